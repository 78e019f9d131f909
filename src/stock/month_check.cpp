#include "stock/month_check.h"

#include "platform/base/huformat.h"

namespace stock {

MonthCheck checkMonth(const QDate& datum, const QString& openMonth) {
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

QString earlierMonthError() {
    return QStringLiteral("Hibás a bizonylat kiállitási dátuma. ");
}

QString closedMonthError(const QDate& datum, const QDate& lastClosedDay) {
    if (!datum.isValid()) return QStringLiteral("A bizonylatnak nincs dátuma, ezért nem könyvelhető.");
    if (!lastClosedDay.isValid() || lastClosedDay <= hu::zeroDate() || datum > lastClosedDay)
        return QString();
    return QStringLiteral(
               "A bizonylat dátuma (%1) lezárt hónapra esik (lezárva: %2-ig), ezért nem könyvelhető.")
        .arg(hu::shortDate(datum), hu::shortDate(lastClosedDay));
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
