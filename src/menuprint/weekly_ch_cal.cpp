/*
 * Sums menu lines into carbohydrate and kcal figures per day and meal, then replaces the whole
 * content of etlap_plus with them. buildPlusDays works in memory only, and writePlusTable turns
 * its result into one multi-row INSERT. The column names and the bound values come from separate
 * loops that must run in the same order.
 */
#include "menuprint/weekly_ch_cal.h"

#include "master/exact_keys.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/db/dbthread.h"

namespace menuprint {

const QString kPlusWriteFailed = QStringLiteral("A heti CH és CAL tábla írása nem sikerült.");

QString plusMealPrefix(int meal) {
    static const char* const prefixes[kPlusMeals] = {"REG", "TIZ", "EBED", "UZSI", "VACSI"};
    if (meal < 1 || meal > kPlusMeals) return QString();
    return QString::fromLatin1(prefixes[meal - 1]);
}

std::vector<PlusDay> buildPlusDays(const std::vector<MenuLine>& lines, GatherWarnings& warnings) {
    std::vector<PlusDay> days;
    for (const MenuLine& l : lines) {
        // Only the last day is compared, so lines must come sorted by date; a date that returned
        // later would get a second row. This runs before the meal checks, so a day whose lines are
        // all skipped still gets a row.
        if (days.empty() || days.back().date != l.date) {
            days.emplace_back();
            days.back().date = l.date;
        }
        if (!l.validMeal()) {
            warnings.add(GatherWarnings::kBadMeal, GatherWarnings::lineText(l));
            continue;
        }
        if (l.meal > kPlusMeals) continue;
        PlusMeal& meal = days.back().meals[size_t(l.meal - 1)];
        const double cal = kcalOf(l.energia);
        // When all slots are taken nothing is stored, yet the totals below still grow: six dishes
        // of 10 g list five and give 60.
        for (PlusDish& d : meal.dishes)
            if (!d.taken) {
                d = {true, l.storedName, l.szenhidrat, cal};
                break;
            }
        meal.any = true;
        meal.ch += l.szenhidrat;
        meal.cal += cal;
    }
    return days;
}

void writePlusTable(db::Connection& conn, const std::vector<PlusDay>& days) {
    QStringList columns{QStringLiteral("DATUM")};
    // The order is meal, part, slot: REG1_NEV to REG5_NEV, REG1_CH to REG5_CH, REG1_CAL to
    // REG5_CAL, then TIZ. With the date and the ten totals that makes 86 columns.
    for (int m = 1; m <= kPlusMeals; ++m)
        for (const char* part : {"NEV", "CH", "CAL"})
            for (int k = 1; k <= kPlusSlots; ++k)
                columns << QStringLiteral("%1%2_%3").arg(plusMealPrefix(m)).arg(k).arg(QLatin1String(part));
    for (int m = 1; m <= kPlusMeals; ++m)
        columns << plusMealPrefix(m) + QStringLiteral("_CH") << plusMealPrefix(m) + QStringLiteral("_CAL");

    QVariantList params;
    QStringList rows;
    const QString marks =
        QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(',') + ')';
    for (const PlusDay& day : days) {
        // The day as its short-date text, cut to the column's ten characters.
        params << hu::shortDate(day.date).left(10);
        for (const PlusMeal& meal : day.meals) {
            // A free slot binds NULL, so each row keeps its full number of values.
            for (const PlusDish& d : meal.dishes)
                params << (d.taken ? QVariant(d.name.left(40)) : QVariant());
            for (const PlusDish& d : meal.dishes)
                params << (d.taken ? QVariant(d.ch) : QVariant());
            for (const PlusDish& d : meal.dishes)
                params << (d.taken ? QVariant(d.cal) : QVariant());
        }
        // The flag decides, not the sum: a meal whose dishes add up to 0 writes 0, one without
        // lines NULL.
        for (const PlusMeal& meal : day.meals)
            params << (meal.any ? QVariant(meal.ch) : QVariant())
                   << (meal.any ? QVariant(meal.cal) : QVariant());
        rows << marks;
    }
    try {
        // The lock, the emptying and the filling in one visit of the database thread.
        db::DbThread::instance().call([&] {
            // Emptied and filled in one step: no one sees a half table.
            articles::TableLock lock(conn, {QStringLiteral("etlap_plus")});
            // Runs without days too, which leaves the table empty; an INSERT needs at least one
            // row.
            conn.exec(QStringLiteral("DELETE FROM etlap_plus"));
            if (!rows.isEmpty())
                conn.exec(QStringLiteral("INSERT INTO etlap_plus (%1) VALUES %2")
                              .arg(columns.join(QStringLiteral(", ")), rows.join(QStringLiteral(", "))),
                          params);
        });
    } catch (const db::DbError& e) {
        throw db::DbError(kPlusWriteFailed + QLatin1Char('\n') + e.text(), e.code());
    }
}

} // namespace menuprint
