/*
 * Small calculations and look-ups shared across the program. The text and number helpers depend on
 * their arguments alone, while szarkereso and the two counter functions go to the database through
 * the connection they are given. szarkereso is composed of szarkeresoColumn and szarkeresoRate, so
 * bulk readers using those two get the same rule. Both counters run through nextCounter, which
 * reads the settings row, adds one and stores the result before returning it.
 */
#include "common/shared_routines.h"

#include "common/alap.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"

#include <cmath>

namespace routines {

double otrekerekites(double beszam) {
    if (beszam == 0) return 0;
    // Works on the absolute value and puts the sign back at the end, so both signs round alike:
    // -17.6 becomes 18, splits into 10 and 8, goes up to 20 and returns -20.
    const double a = std::fabs(beszam);
    const double x = hu::roundHalfEven(a);
    const double tens = std::floor(x / 10.0) * 10.0;
    const int d = int(x - tens);
    const double add = d <= 2 ? 0 : (d <= 7 ? 5 : 10);
    const double r = tens + add;
    return beszam < 0 ? -r : r;
}

int od(const QString& foszlop) {
    if (foszlop.size() == 1) {
        const QChar c = foszlop.at(0);
        if (c >= 'A' && c <= 'Z') return c.unicode() - 'A' + 1;
        return 0;
    }
    if (foszlop.size() == 2 && foszlop.at(0) == 'A') {
        const QChar c = foszlop.at(1);
        // "AQ" gives 26 + 16 + 1 = 43. Lower-case letters match no branch and give 0.
        if (c >= 'A' && c <= 'Q') return 26 + c.unicode() - 'A' + 1;
    }
    return 0;
}

QString szarkeresoColumn(const QString& akthonap) {
    const QString month = akthonap.mid(5, 2);
    bool ok = false;
    const int m = month.toInt(&ok);
    // The month becomes part of a column name in SQL text, so anything but 1 to 12 is refused
    // here. "2024.03" yields 3, padded back to "SZAR03".
    if (!ok || m < 1 || m > 12) throw db::DbError(QStringLiteral("Hibás hónap: %1").arg(akthonap));
    return QStringLiteral("SZAR%1").arg(m, 2, 10, QChar('0'));
}

double szarkeresoRate(const QVariant& monthly, const QVariant& hulladek) {
    // Only NULL falls back to HULLADEK; a stored 0 counts as a real monthly rate.
    return monthly.isNull() ? hulladek.toDouble() : monthly.toDouble();
}

double szarkereso(db::Connection& conn, const QString& cikkszam, const QString& akthonap) {
    const QString col = szarkeresoColumn(akthonap);
    auto r =
        conn.select(QStringLiteral("SELECT %1, HULLADEK FROM cikktorzs WHERE KOD = ? ORDER BY id LIMIT 1")
                        .arg(db::Connection::quoteIdent(col)),
                    {cikkszam});
    if (r->rowCount() == 0) return 0;
    return szarkeresoRate(r->value(0, 0), r->value(0, 1));
}

namespace {
QString nextCounter(db::Connection& conn, const char* column, int width, const QString& suffix) {
    auto r = conn.select(
        QStringLiteral("SELECT id, %1 FROM `system` ORDER BY id LIMIT 1").arg(QLatin1String(column)));
    if (r->rowCount() == 0) throw db::DbError(QStringLiteral("A system tábla üres."));
    const QString text = r->value(0, 1).toString().trimmed();
    qint64 n = 0;
    // An empty or NULL counter counts as 0, so the first number handed out is 1.
    if (!text.isEmpty()) {
        bool ok = false;
        n = text.toLongLong(&ok);
        if (!ok) throw db::DbError(QStringLiteral("'%1' nem érvényes egész szám.").arg(text));
    }
    const QString next = nullakkal_kiegeszites(n + 1, width);
    conn.exec(QStringLiteral("UPDATE `system` SET %1 = ? WHERE id = ?").arg(QLatin1String(column)),
              {next.left(width), r->value(0, 0)});
    // The suffix goes to the caller but not into the table: with "00041" stored, idokodker stores
    // "00042" and returns "000420".
    return next + suffix;
}
} // namespace

QString ostermkodker(db::Connection& conn) {
    return nextCounter(conn, "OSTERMKOD", 5, QString());
}

QString idokodker(db::Connection& conn) {
    return nextCounter(conn, "IDOKOD", 5, QStringLiteral("0"));
}

QString idezojel_vagas(const QString& smnev) {
    // The lower bound of 0 covers a lone quote, which gives an empty string.
    if (smnev.startsWith('"')) return smnev.mid(1, std::max<qsizetype>(0, smnev.size() - 2));
    return smnev;
}

QString vagas(const QString& mfilenev) {
    if (!mfilenev.startsWith('"')) return mfilenev;
    // The cut to 200 characters comes before the last one is dropped, so a longer text ends up
    // with 199.
    QString s = mfilenev.mid(1, 200);
    s.chop(1);
    return s;
}

QStringList datumforma_uzenetek(const QString& formattedToday) {
    QStringList out;
    if (formattedToday.size() != 11)
        out << QStringLiteral("Hibás az operációs rendszer dátum formátuma.\n"
                              "Állítsa be a magyar formátumot az operációs rendszerben. (EEEE.HH.NN) \n"
                              "Indítsa újra a programot.");
    // The length test must come first, because at(4) needs at least five characters. Both messages
    // can be returned together.
    if (formattedToday.size() < 5 || formattedToday.at(4) != '.')
        out << QStringLiteral("Hibás az operációs rendszer dátum formátumában az elválasztó jel (.)\n"
                              "Indítsa újra a programot.");
    return out;
}

} // namespace routines
