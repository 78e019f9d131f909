#pragma once
// Which weekly output the day menu editor's print panel opens for a number
// of checked meals and a day count: the dynamic print (plain and with
// allergens: dynamic_grid.h) and the layout code of the weekly spreadsheet ("7nap3etk" …
// "5nap5etk"). Five meals always take the seven-day layout.
#include <QString>

#include <optional>

namespace menuprint {

struct DynamicMember;

struct WeeklyLayout {
    int days = 7;         // day columns of the layout: 5, 6 or 7
    int meals = 3;        // meal rows: 3, 4 or 5
    QString code;         // "7nap3etk": days, "nap", meals, "etk"
    QString plainForm;    // "Tetlapnyomkulsomsz_b"
    QString allergenForm; // "Tetlapnyomkulsomsz_c"
};

// The layout for a day count (5, 6 or 7; anything else counts as 7) and a
// meal count; none when the meal count is not 3 to 5.
std::optional<WeeklyLayout> weeklyLayout(int dayCount, int mealCount);
// The dynamic print of the layout, plain or with allergens; null when the
// meal count is not 3 to 5.
const DynamicMember* dynamicMemberFor(int dayCount, int mealCount, bool allergens);

} // namespace menuprint
