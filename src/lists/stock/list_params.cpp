/*
 * Fills the parameter set that the lists read. paramsFromSettings copies the session's values, the
 * setters keep a date and its dialog text in step, and the month and year bounds are worked out
 * from `akthonap` at each call.
 */
#include "lists/stock/list_params.h"

#include "common/settings.h"
#include "platform/base/huformat.h"

namespace lists {

void ListParams::setRange(const QDate& f, const QDate& t) {
    from = f;
    to = t;
    fromText = hu::editDate(f);
    toText = hu::editDate(t);
}

void ListParams::setDay(const QDate& d) {
    day = d;
    dayText = hu::editDate(d);
}

QDate ListParams::monthStart() const {
    const QDate d =
        QDate::fromString(akthonap.trimmed() + QStringLiteral(".01"), QStringLiteral("yyyy.MM.dd"));
    return d;
}

// The end is the first day of the next month: "2024.12" gives 2025.01.01. A month that doesn't
// parse stays an invalid date.
QDate ListParams::monthEnd() const {
    const QDate s = monthStart();
    return s.isValid() ? s.addMonths(1) : s;
}

QDate ListParams::yearStart() const {
    return QDate(akthonap.left(4).toInt(), 1, 1);
}

QDate ListParams::yearEnd() const {
    return QDate(akthonap.left(4).toInt() + 1, 1, 1);
}

QString ListParams::stockTitleByFilter() const {
    return mainStoreOnly() ? QStringLiteral("Főraktár aktuális készlete elszámolói áron.")
                           : QStringLiteral("Összkészlet listája elszámolói áron.");
}

ListParams paramsFromSettings() {
    ListParams p;
    p.akthonap = session::current().akthonap;
    p.foraktarszam = session::current().foraktarszam;
    p.bruttoar = session::current().bruttoar;
    return p;
}

} // namespace lists
