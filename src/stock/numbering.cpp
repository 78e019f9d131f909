#include "stock/numbering.h"

#include <QRegularExpression>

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

int highestCounter(db::Connection& conn, const QString& headTable, const QString& prefix) {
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

NumberResult nextDocumentNumber(db::Connection& conn, const QString& headTable, const QString& prefix,
                                int after) {
    // Every stored number of the prefix counts in the highest counter, so the
    // one after it is free.
    NumberResult r;
    const int counter = (after < 0 ? highestCounter(conn, headTable, prefix) : after) + 1;
    if (counter > kLastCounter)
        r.error = counterFullMessage(prefix);
    else
        r.number = documentNumber(prefix, counter);
    return r;
}

} // namespace stock
