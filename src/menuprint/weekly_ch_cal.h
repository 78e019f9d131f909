#pragma once
// The weekly carbohydrate and calorie table (`etlap_plus`): one row per day
// that has menu lines, with up to five dishes of each main meal (name,
// carbohydrate in g, energy in kcal) and the meal's totals. The days are
// built in memory, then the table is emptied and written in one step.
#include "menuprint/week_lines.h"

#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace menuprint {

inline constexpr int kPlusMeals = 5; // Reggeli … Vacsora (meal codes 1–5)
inline constexpr int kPlusSlots = 5; // dishes listed per meal and day
inline constexpr int kPlusDays = 8;  // the first day and the seven after it

// The column prefix of a meal 1–5: REG, TIZ, EBED, UZSI, VACSI.
QString plusMealPrefix(int meal);

struct PlusDish {
    bool taken = false; // a dish is here, whatever its name
    QString name;
    double ch = 0, cal = 0;
};

struct PlusMeal {
    std::array<PlusDish, kPlusSlots> dishes;
    bool any = false; // the meal had a line (its totals are written)
    double ch = 0, cal = 0;
};

struct PlusDay {
    QDate date;
    std::array<PlusMeal, kPlusMeals> meals;
};

// The days of the lines, in their order (day, meal text, entry). Every day
// with a line gets a row. A dish of meals 1–5 takes the next free slot of
// its meal (a sixth and later dish is not listed) and counts in the meal's
// totals; lunch B, second dinner and lunch C change nothing; a meal code
// outside 1–8 is named in the warnings.
std::vector<PlusDay> buildPlusDays(const std::vector<MenuLine>& lines, GatherWarnings& warnings);

// The heading of a failed write.
extern const QString kPlusWriteFailed;

// Empties `etlap_plus` and writes the days, under a write lock. Throws
// db::DbError with kPlusWriteFailed and the server's reason.
void writePlusTable(db::Connection& conn, const std::vector<PlusDay>& days);

} // namespace menuprint
