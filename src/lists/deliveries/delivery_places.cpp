/*
 * Proposes the next free number for a place table and checks a typed number against the existing
 * places. Both methods read the stored numbers through the connection they are given and write
 * nothing.
 */
#include "lists/deliveries/delivery_places.h"

#include "platform/db/dbthread.h"

namespace deliveries {

QString proposedPlaceNumber(db::Connection& conn) {
    return nextPlaceNumber(conn, QStringLiteral("kiszallitasok"));
}

QString nextPlaceNumber(db::Connection& conn, const QString& table) {
    return db::DbThread::instance().call([&] {
        const db::ResultPtr r = conn.select(QStringLiteral("SELECT KOD FROM %1").arg(table));
        // KOD is text, so the maximum is taken over the parsed values: "00009", "12" and "A7" give
        // 12, hence "00013". Five digits is a minimum width, so 99999 is followed by "100000".
        qint64 highest = 0;
        for (size_t i = 0; i < r->rowCount(); ++i) {
            bool ok = false;
            const qint64 n = r->value(i, 0).toString().trimmed().toLongLong(&ok);
            if (ok && n > highest) highest = n;
        }
        return QStringLiteral("%1").arg(highest + 1, 5, 10, QLatin1Char('0'));
    });
}

QString placeNumberProblem(db::Connection& conn, const QString& kod, qint64 selfId) {
    const QString k = kod.trimmed();
    if (k.isEmpty()) return QStringLiteral("A sorszám nem lehet üres.");
    bool ok = false;
    const qint64 n = k.toLongLong(&ok);
    if (!ok || n < 0) return QStringLiteral("A sorszám („%1”) csak szám lehet.").arg(k);
    const qint64 other =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM kiszallitasok WHERE KOD = ? AND id <> ?"),
                    {k, selfId})
            .toLongLong();
    if (other > 0) return QStringLiteral("A(z) %1 sorszámú kiszállítási hely már létezik.").arg(k);
    return QString();
}

} // namespace deliveries
