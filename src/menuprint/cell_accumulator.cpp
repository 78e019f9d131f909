/*
 * Sorts menu lines into a fixed grid of meals and days and keeps running totals in each cell.
 * add() does all the filling: it checks the position, appends the dish, sums the nutrients, then
 * merges the recipe's allergens into the cell's text. Sums and texts grow until clear(), so it
 * must be called before another week is gathered.
 */
#include "menuprint/cell_accumulator.h"

#include "master/recipe_calc.h"
#include "common/allergen_names.h"

#include <stdexcept>

namespace menus {

using menuprint::GatherWarnings;
using menuprint::MenuLine;

MenuCellAccumulator::MenuCellAccumulator(const QString& separator) : m_separator(separator) {}

void MenuCellAccumulator::clear() {
    for (auto& meal : m_cells)
        for (Cell& c : meal)
            c = Cell();
    m_skipped = 0;
    m_warnings = GatherWarnings();
}

// Reading outside the grid throws, while add() only counts and notes such a line.
const MenuCellAccumulator::Cell& MenuCellAccumulator::cell(int meal, int day) const {
    if (meal < 1 || meal > kMeals || day < 1 || day > kDays)
        throw std::out_of_range("menu cell outside meals 1-8 and days 1-7");
    return m_cells[size_t(meal - 1)][size_t(day - 1)];
}

bool MenuCellAccumulator::add(const MenuLine& line, const menuprint::AllergenNames& names) {
    if (!line.validMeal() || line.day < 1 || line.day > kDays) {
        ++m_skipped;
        m_warnings.add(GatherWarnings::kBadMeal, GatherWarnings::lineText(line));
        return false;
    }
    Cell& c = m_cells[size_t(line.meal - 1)][size_t(line.day - 1)];
    c.dishes += line.dishName() + m_separator;
    c.dishList.push_back(
        {line.dishName(), line.recipeFound ? line.allergenCodes : QStringList(), line.recipeFound});

    auto& tp = c.tp;
    tp[penergia - 1] += line.energia;
    tp[pfeherje - 1] += line.feherje;
    tp[pkoleszteri - 1] += line.koleszteri;
    tp[pszenhidrat - 1] += line.szenhidrat;
    tp[pzsir - 1] += line.zsir;
    tp[pcukor - 1] += line.cukor;
    tp[pso - 1] += line.so; // the sodium's salt is in it already
    tp[ptele_zsir - 1] += line.teleZsir;
    tp[ptran_zsir - 1] += line.kalcium;
    tp[pkcal - 1] += recipes::kcal(line.energia);

    // The name and nutrients are already in the cell, so the line counts as taken and only its
    // allergens are passed over.
    if (!line.recipeFound) {
        m_warnings.add(GatherWarnings::kMissingRecipe, GatherWarnings::recipeText(line));
        return true;
    }
    // A recipe names a code once; the cell lists a code (and a short name) once.
    recipes::AllergenCollector own;
    for (const QString& code : line.allergenCodes) {
        if (!own.add(code)) continue;
        const QString key = menuprint::codeKey(code.trimmed());
        if (c.codes.contains(key)) continue;
        c.codes.insert(key);
        if (!names.knows(code))
            m_warnings.add(GatherWarnings::kUnknownAllergen,
                           QStringLiteral("%1 (%2)").arg(code.trimmed(), GatherWarnings::recipeText(line)));
        // Different codes can share a short name, as unknown ones do with "ism.". Each such code
        // is still warned about above, but the text shows the name once.
        const QString shortName = names.shortName(code);
        if (c.shortNames.contains(shortName)) continue;
        c.shortNames.insert(shortName);
        c.allergens += shortName + QLatin1Char(',');
    }
    return true;
}

} // namespace menus
