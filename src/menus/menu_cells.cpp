/*
 * Derives everything about the 42-cell menu grid from one fixed table: cell numbers, the two
 * walking orders, meal texts, component names, the key walk and the cells that reloaded records go
 * to. A cell number is row digit × 10 + position, so 23 is the third cell of the row with digit 2.
 * Screen order follows the table; cell order is the same list sorted, and the occupied flags are
 * indexed by it. The number texts at the end do not depend on the grid.
 */
#include "menus/menu_cells.h"

#include "platform/base/huformat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace menus {

// The positions add up to 42 and must agree with kCellCount, which sizes the occupied arrays. The
// T buttons of a row are numbered on from its first one: row 2 has 10 to 14, row 3 starts at 15.
// Moving a row here changes screenOrder() and so the key walk.
const std::array<GridRow, 8>& gridRows() {
    static const std::array<GridRow, 8> rows = {{
        {1, 5, "1 Reggeli", "", 5},
        {2, 5, "2 Tizórai", "", 10},
        {3, 6, "3 Ebéd ", "A menü", 15},
        {6, 6, "6 Ebéd B ", "B menü", 21},
        {4, 5, "4 Uzsonna", "", 27},
        {5, 5, "5 Vacsora", "", 32},
        {7, 5, "7 Utóvacsora ", "", 47},
        {8, 5, "8 Ebéd C", "", 57},
    }};
    return rows;
}

const std::vector<int>& screenOrder() {
    static const std::vector<int> order = [] {
        std::vector<int> out;
        for (const GridRow& r : gridRows())
            for (int p = 1; p <= r.positions; ++p)
                out.push_back(r.digit * 10 + p);
        return out;
    }();
    return order;
}

const std::vector<int>& cellOrder() {
    static const std::vector<int> order = [] {
        std::vector<int> out = screenOrder();
        std::sort(out.begin(), out.end());
        return out;
    }();
    return order;
}

// The binary search relies on cellOrder() being sorted. 11 gives 0, 21 gives 5, and 16 gives -1
// because row 1 has five positions.
int cellIndex(int cell) {
    const auto& order = cellOrder();
    const auto it = std::lower_bound(order.begin(), order.end(), cell);
    return it != order.end() && *it == cell ? int(it - order.begin()) : -1;
}

namespace {

// Null for a number outside the grid: 36 lies in the six positions of row 3, but 26 is past the
// end of row 2.
const GridRow* rowOf(int cell) {
    for (const GridRow& r : gridRows())
        if (r.digit == cell / 10 && cell % 10 >= 1 && cell % 10 <= r.positions) return &r;
    return nullptr;
}

int screenIndex(int cell) {
    const auto& order = screenOrder();
    const auto it = std::find(order.begin(), order.end(), cell);
    return it == order.end() ? -1 : int(it - order.begin());
}

} // namespace

QString rowMeal(int cell) {
    const GridRow* r = rowOf(cell);
    return r ? QString::fromUtf8(r->meal) : QString();
}

// Goes by digit, not by table order, so meal code n stands at index n - 1; headMeal() picks its
// item that way.
QStringList mealTexts() {
    QStringList out;
    for (int digit = 1; digit <= 8; ++digit)
        for (const GridRow& r : gridRows())
            if (r.digit == digit) out << QString::fromUtf8(r.meal);
    return out;
}

QString cellPlace(int cell, const QString& mealBox) {
    const GridRow* r = rowOf(cell);
    if (!r) return QString();
    // "3 Ebéd " without its digit; a reloaded line may stand in another
    // meal's row, its box saying which meal it is.
    QString meal = mealBox.trimmed();
    if (meal.size() > 1 && meal[0].isDigit() && meal[1].isSpace()) meal = meal.mid(2).trimmed();
    if (meal.isEmpty()) meal = QString::fromUtf8(r->meal).mid(2).trimmed();
    return QStringLiteral("%1 %2. sor").arg(meal).arg(cell % 10);
}

QString dishName(int cell, const QString& recipeText, const QDate& day, const QString& meal) {
    QString place = cellPlace(cell, meal);
    if (place.isEmpty()) place = meal.trimmed();
    QStringList parts;
    if (day.isValid()) parts << hu::shortDate(day);
    if (!place.isEmpty()) parts << place;
    QString out = parts.join(QLatin1Char(' '));
    const QString recipe = recipeText.trimmed();
    if (!recipe.isEmpty()) out += (out.isEmpty() ? QString() : QStringLiteral(": ")) + recipe;
    return out;
}

// Object names are case-sensitive, so the irregular ones (edit43, edit71, but23, Ener in rows 2
// and 3) must keep their spelling.
QString componentName(Part part, int cell) {
    const QString n = QString::number(cell);
    switch (part) {
    case Part::Meal:
        return QStringLiteral("etk") + n;
    case Part::Recipe:
        return (cell == 43 || cell == 71 ? QStringLiteral("edit") : QStringLiteral("Edit")) + n;
    case Part::Portions:
        return QStringLiteral("adag") + n;
    case Part::KButton:
        return (cell == 23 ? QStringLiteral("but") : QStringLiteral("But")) + n;
    case Part::DocNumber:
        return QStringLiteral("kod") + n;
    // Cell 23 gives 10 + 3 - 1, so Button12.
    case Part::TButton: {
        const GridRow* r = rowOf(cell);
        return r ? QStringLiteral("Button%1").arg(r->firstTButton + cell % 10 - 1) : QString();
    }
    case Part::Salt:
        return QStringLiteral("so") + n;
    case Part::Cost:
        return QStringLiteral("onk") + n;
    case Part::Energy:
        return (cell / 10 == 2 || cell / 10 == 3 ? QStringLiteral("Ener") : QStringLiteral("ener")) + n;
    case Part::Carb:
        return QStringLiteral("szen") + n;
    case Part::Protein:
        return QStringLiteral("feh") + n;
    case Part::Fat:
        return QStringLiteral("zs") + n;
    case Part::Calcium:
        return QStringLiteral("ca") + n;
    }
    return QString();
}

// The order must stay that of kValueParts.
QString valueHeading(int valueIndex) {
    static const char* headings[] = {"Só (g)",  "Önk.eár",  "E (Kcal)", "Szénh.(g)",
                                     "Feh.(g)", "Zsír.(g)", "Ca.(mg)"};
    return valueIndex >= 0 && valueIndex < 7 ? QString::fromUtf8(headings[valueIndex]) : QString();
}

// An empty step means that the key moves nothing, which is also the answer for a number that is no
// cell.
WalkStep walk(Part from, int cell, Key key) {
    const int at = screenIndex(cell);
    if (at < 0) return {};
    const auto& order = screenOrder();
    const int row = cell / 10;
    const bool last = at + 1 == int(order.size());
    switch (from) {
    case Part::Meal:
        if (key != Key::Enter) return {};
        // The meal boxes of rows 7 and 8 lead to the row-5 cell of their position.
        return {WalkStep::Focus, Part::Recipe, row >= 7 ? 50 + cell % 10 : cell};
    case Part::Recipe:
        return key == Key::Enter ? WalkStep{WalkStep::Pick, Part::Recipe, cell} : WalkStep{};
    case Part::Portions:
        if (key == Key::Down)
            return last ? WalkStep{} : WalkStep{WalkStep::Focus, Part::Portions, order[at + 1]};
        if (key == Key::Up) {
            // Up from the first cell jumps to the end of row 5, not to the last cell of the grid.
            if (cell == 11) return {WalkStep::Focus, Part::Portions, 55};
            return at == 0 ? WalkStep{} : WalkStep{WalkStep::Focus, Part::Portions, order[at - 1]};
        }
        // Only Enter gets here. It leads to the next meal box, as from 36 to 61, but from 55 to
        // the recipe edit of 71, and in rows 7 and 8 it opens the next cell's pick. 85 ends the
        // walk.
        if (last) return {};
        if (cell == 55) return {WalkStep::Focus, Part::Recipe, 71};
        if (row >= 7) return {WalkStep::Pick, Part::Recipe, order[at + 1]};
        return {WalkStep::Focus, Part::Meal, order[at + 1]};
    default:
        return {};
    }
}

// The position only moves forward, so no cell is given twice. With 11 and 12 occupied, two records
// get 13 and 14.
std::vector<int> freeCells(const std::array<bool, kCellCount>& occupied, int count) {
    std::vector<int> out;
    out.reserve(size_t(std::max(count, 0)));
    size_t next = 0;
    const auto& order = cellOrder();
    for (int i = 0; i < count; ++i) {
        while (next < order.size() && occupied[next])
            ++next;
        out.push_back(next < order.size() ? order[next++] : 0);
    }
    return out;
}

// Records whose meal names a row are placed first, so the others cannot take their cells: on an
// empty grid "3 Ebéd" and "" get 31 and 11.
std::vector<int> mealCells(const std::array<bool, kCellCount>& occupied, const QStringList& meals) {
    std::array<bool, kCellCount> taken = occupied;
    std::vector<int> out(size_t(meals.size()), 0);
    std::vector<size_t> rest;
    for (qsizetype i = 0; i < meals.size(); ++i) {
        const QString meal = meals[i].trimmed();
        const GridRow* row = nullptr;
        if (!meal.isEmpty() && meal[0].isDigit())
            for (const GridRow& r : gridRows())
                if (r.digit == meal[0].digitValue()) row = &r;
        if (!row) {
            rest.push_back(size_t(i));
            continue;
        }
        // When the row is full the record keeps 0; it is not moved to another meal's row.
        for (int p = 1; p <= row->positions; ++p) {
            const size_t at = size_t(cellIndex(row->digit * 10 + p));
            if (taken[at]) continue;
            taken[at] = true;
            out[size_t(i)] = row->digit * 10 + p;
            break;
        }
    }
    const std::vector<int> free = freeCells(taken, int(rest.size()));
    for (size_t k = 0; k < rest.size(); ++k)
        out[rest[k]] = free[k];
    return out;
}

namespace {

// "%9.<decimals>f" (0 or 2 decimals) as QString::asprintf writes it. Qt's
// formatter builds the text a character at a time, a list's hot spot; the C
// library gives the same digits except on exact halves (Qt rounds them away
// from zero), negative zero and huge values, which keep Qt's way.
QString cellFixedText(double x, int decimals) {
    const char* format = decimals == 0 ? "%9.0f" : "%9.2f";
    // 2.5 × 2 is 5 and 0.125 × 8 is 1, both odd, so both are halves; 0.25 × 8 is 2 and is none.
    const double twice = std::ldexp(x, decimals == 0 ? 1 : 3); // an odd whole number: x is a half
    const bool half = twice == std::floor(twice) && std::fmod(twice, 2.0) != 0;
    if (!std::isfinite(x) || std::fabs(x) >= 1e15 || (x == 0 && std::signbit(x)) || half)
        return QString::asprintf(format, x);
    char text[32];
    const int n = std::snprintf(text, sizeof text, format, x);
    return QString::fromLatin1(text, n);
}

} // namespace

// Rounding comes before formatting, so 2.125 becomes 212.5, then 212, and reads "2,12" after five
// blanks. Nine characters is a minimum width; longer numbers are not cut.
QString floattostr_kz(double x) {
    const double r = hu::roundHalfEven(x * 100) / 100;
    return cellFixedText(r, 2).replace('.', ',');
}

QString wholeText(double x) {
    QString s = cellFixedText(x, 0);
    // No negative zero: a tiny negative value reads " -0".
    if (s.trimmed() == QLatin1String("-0")) s = QString::asprintf("%9.0f", 0.0);
    return s;
}

QString generalText(double x) {
    return hu::number(x);
}

} // namespace menus
