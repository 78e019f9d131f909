#include "stock/numbering.h"

namespace stock {

namespace {
constexpr int kLastCounter = 99999;

QString likeEscaped(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    out.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return out;
}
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
    // Only a whole five-digit counter counts; the text order of such counters is their number order.
    const QVariant top = conn.scalar(
        QStringLiteral("SELECT MAX(SUBSTRING(TRIM(KOD), ?, 5)) FROM %1 WHERE KOD LIKE ? AND TRIM(KOD) REGEXP ?")
            .arg(db::Connection::quoteIdent(headTable)),
        {int(prefix.size()) + 2, likeEscaped(prefix) + QStringLiteral("-%"),
         QStringLiteral("^.{%1}-[0-9]{5}$").arg(prefix.size())});
    return top.isNull() ? 0 : top.toString().toInt();
}

NumberResult nextDocumentNumber(db::Connection& conn, const QString& headTable, const QString& prefix,
                                int after) {
    NumberResult r;
    int counter = after < 0 ? highestCounter(conn, headTable, prefix) : after;
    for (;;) {
        if (++counter > kLastCounter) {
            r.error = counterFullMessage(prefix);
            return r;
        }
        const QString candidate = documentNumber(prefix, counter);
        const qint64 taken =
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE KOD = ?").arg(db::Connection::quoteIdent(headTable)),
                        {candidate})
                .toLongLong();
        if (taken == 0) {
            r.number = candidate;
            return r;
        }
    }
}

} // namespace stock
