/*
 * Turns a day count and a meal count into a layout code and two form names, then uses one of those
 * names to look up the dynamic print.
 */
#include "menuprint/print_selection.h"

#include "menuprint/dynamic_grid.h"

namespace menuprint {

std::optional<WeeklyLayout> weeklyLayout(int dayCount, int mealCount) {
    if (mealCount < 3 || mealCount > 5) return std::nullopt;
    WeeklyLayout l;
    l.meals = mealCount;
    l.days = mealCount == 5 || (dayCount != 5 && dayCount != 6) ? 7 : dayCount;
    l.code = QStringLiteral("%1nap%2etk").arg(l.days).arg(l.meals);
    // Three meals and seven days are the unmarked defaults: 5 days with 4 meals give "_b4_5napos",
    // while 6 days with 5 meals become seven days and give "_b5".
    const QString meals = mealCount == 3 ? QString() : QString::number(mealCount);
    const QString days = l.days == 7 ? QString() : QStringLiteral("_%1napos").arg(l.days);
    l.plainForm = QStringLiteral("Tetlapnyomkulsomsz_b") + meals + days;
    l.allergenForm = QStringLiteral("Tetlapnyomkulsomsz_c") + meals + days;
    return l;
}

const DynamicMember* dynamicMemberFor(int dayCount, int mealCount, bool allergens) {
    const auto layout = weeklyLayout(dayCount, mealCount);
    if (!layout) return nullptr;
    return dynamicMember(allergens ? layout->allergenForm : layout->plainForm);
}

} // namespace menuprint
