/*
 * Decides whether a document's date fits the open month and words the refusals. It reads no
 * database: dates and months come from the caller, and an empty text from a posting check means no
 * objection. The one state kept is the pair of examined and open month, set by setExaminedMonth()
 * and compared by examinedMonthError().
 */
#include "stock/month_check.h"

#include "platform/base/huformat.h"

namespace stock {

MonthCheck checkMonth(const QDate& datum, const QString& openMonth) {
    // Year first and two-digit months make the text order the date order: "2024.10" sorts after
    // "2024.09". A missing date takes part as hu::zeroDate().
    const QString t = hu::shortDate(datum.isValid() ? datum : hu::zeroDate()).left(7);
    const int c = t.compare(openMonth.left(7));
    if (c > 0) return MonthCheck::Later;
    if (c < 0) return MonthCheck::Earlier;
    return MonthCheck::Ok;
}

QString laterMonthNotice() {
    return QStringLiteral(
        "A bizonylat kiállítási dátuma, a tárgyhón túlra mutat.Ha tudatosan dolgozik előre, ne "
        "vegye figyelembe ezt az üzenetet.");
}

QString earlierMonthError(const QDate& datum, const QString& openMonth) {
    const QString text = QStringLiteral("Hibás a bizonylat kiállitási dátuma. ");
    if (!datum.isValid())
        return text +
               QStringLiteral("\nA bizonylatnak nincs dátuma; a nyitott hónap: %1.").arg(openMonth.trimmed());
    return text +
           QStringLiteral("\nA dátum (%1) a nyitott hónap (%2) előtti, lezárt hónapra esik; a bizonylat "
                          "dátuma a nyitott hónapba vagy későbbre eshet.")
               .arg(hu::shortDate(datum), openMonth.trimmed());
}

QString closedMonthError(const QDate& datum, const QDate& lastClosedDay) {
    if (!datum.isValid()) return QStringLiteral("A bizonylatnak nincs dátuma, ezért nem könyvelhető.");
    // The closed day itself counts as closed: with 31 March as last closed day, 31 March is
    // refused and 1 April passes. A last closed day at or below zeroDate() counts as none.
    if (!lastClosedDay.isValid() || lastClosedDay <= hu::zeroDate() || datum > lastClosedDay)
        return QString();
    return QStringLiteral(
               "A bizonylat dátuma (%1) lezárt hónapra esik (lezárva: %2-ig), ezért nem könyvelhető.")
        .arg(hu::shortDate(datum), hu::shortDate(lastClosedDay));
}

QString closedStoredError(const QDate& storedDay, const QList<QDate>& lineDays, const QDate& lastClosedDay) {
    if (!lastClosedDay.isValid() || lastClosedDay <= hu::zeroDate()) return QString();
    QDate closed;
    // Missing dates are skipped and the earliest closed day is reported: with 31 March closed, a
    // stored date of 5 April and lines of 30 and 28 March name 28 March.
    for (const QDate& d : QList<QDate>{storedDay} + lineDays)
        if (d.isValid() && d <= lastClosedDay && (!closed.isValid() || d < closed)) closed = d;
    if (!closed.isValid()) return QString();
    return QStringLiteral(
               "A bizonylat (vagy egy tétele) lezárt hónapban kelt (%1; lezárva: %2-ig), ezért nem "
               "módosítható és nem vihető át másik hónapba: a lezárt hónap készlete és napi "
               "összesítője nem változhat.")
        .arg(hu::shortDate(closed), hu::shortDate(lastClosedDay));
}

namespace {
QString g_examined, g_open;
}

void setExaminedMonth(const QString& examined, const QString& open) {
    g_examined = examined.trimmed();
    g_open = open.trimmed();
}

QString examinedMonthError() {
    if (g_examined.isEmpty() || g_open.isEmpty() || g_examined == g_open) return QString();
    return QStringLiteral("A vizsgált hónap (%1) nem a nyitott hónap (%2): amíg korábbi időszakot vizsgál, "
                          "bizonylat nem könyvelhető. Állítsa vissza a tárgyhónapot a nyitott hónapra.")
        .arg(g_examined, g_open);
}

} // namespace stock
