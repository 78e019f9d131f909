#include "stock/numbering.h"

#include <QRegularExpression>

#include <algorithm>

namespace stock {

namespace {
constexpr int kLastCounter = 99999;
} // namespace

QString documentNumber(const QString& prefix, int counter) {
    return prefix + QLatin1Char('-') + QStringLiteral("%1").arg(counter, 5, 10, QLatin1Char('0'));
}

QString counterFullMessage(const QString& prefix) {
    return QStringLiteral("Elfogytak a(z) \"%1\" kezdetű bizonylatszámok: %2 után nincs következő szám.\n"
                          "Új bizonylat ebben az évben nem készíthető.")
        .arg(prefix, documentNumber(prefix, kLastCounter));
}

GivenCounter givenCounter(db::Connection& conn, const QString& headTable, const QString& prefix) {
    GivenCounter out;
    const auto r =
        conn.select(QStringLiteral("SELECT id, TABLA, ELOTAG, SZAMLALO FROM %1 WHERE TABLA = ? AND "
                                   "ELOTAG = ? ORDER BY id")
                        .arg(db::Connection::quoteIdent(kCounterTable)),
                    {headTable.toLower(), prefix});
    // Whole keys; should a row be doubled, the highest counter holds.
    for (size_t i = 0; i < r->rowCount(); ++i) {
        if (r->value(i, 1).toString().trimmed().compare(headTable, Qt::CaseInsensitive) != 0 ||
            r->value(i, 2).toString().trimmed() != prefix.trimmed())
            continue;
        const int c = r->value(i, 3).toInt();
        if (out.id == 0 || c > out.counter) out = {r->value(i, 0).toLongLong(), c};
    }
    return out;
}

QVariantMap givenCounterRow(const QString& headTable, const QString& prefix, int counter) {
    return {{QStringLiteral("TABLA"), headTable.toLower()},
            {QStringLiteral("ELOTAG"), prefix},
            {QStringLiteral("SZAMLALO"), counter}};
}

namespace {

// The highest counter among the stored heads.
int storedCounter(db::Connection& conn, const QString& headTable, const QString& prefix) {
    static const QRegularExpression counter(QStringLiteral("^(\\d{5})$"));
    // The last number in key order is usually the highest: read through the index.
    const QString last =
        conn.scalar(QStringLiteral("SELECT KOD FROM %1 WHERE KOD LIKE ? ORDER BY KOD DESC LIMIT 1")
                        .arg(db::Connection::quoteIdent(headTable)),
                    {db::Connection::likeEscaped(prefix) + QStringLiteral("-%")})
            .toString()
            .trimmed();
    if (last.isEmpty()) return 0;
    if (const auto m = counter.match(last.mid(prefix.size() + 1));
        m.hasMatch() && last.at(prefix.size()) == '-')
        return m.captured(1).toInt();
    // A malformed number sorts last: only whole five-digit counters count, and
    // the text order of such counters is their number order.
    const QVariant top = conn.scalar(
        QStringLiteral(
            "SELECT MAX(SUBSTRING(TRIM(KOD), ?, 5)) FROM %1 WHERE KOD LIKE ? AND TRIM(KOD) REGEXP ?")
            .arg(db::Connection::quoteIdent(headTable)),
        {int(prefix.size()) + 2, db::Connection::likeEscaped(prefix) + QStringLiteral("-%"),
         QStringLiteral("^.{%1}-[0-9]{5}$").arg(prefix.size())});
    return top.isNull() ? 0 : top.toString().toInt();
}

} // namespace

int highestCounter(db::Connection& conn, const QString& headTable, const QString& prefix) {
    return std::max(storedCounter(conn, headTable, prefix), givenCounter(conn, headTable, prefix).counter);
}

NumberResult nextDocumentNumber(db::Connection& conn, const QString& headTable, const QString& prefix,
                                int after) {
    // Every number of the prefix ever given counts in the highest counter, so
    // the one after it is free.
    NumberResult r;
    const int counter = (after < 0 ? highestCounter(conn, headTable, prefix) : after) + 1;
    if (counter > kLastCounter)
        r.error = counterFullMessage(prefix);
    else
        r.number = documentNumber(prefix, counter);
    return r;
}

} // namespace stock
