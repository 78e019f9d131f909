#pragma once
// What the day menu editor shows of a recipe and a work number: the texts of
// a cell's seven value edits, the day totals over the cells, the norms of
// the chosen work number, and the same-name recipe of another age group.
#include "master/recipe_calc.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace menus {

// A recipe head as the editor reads it (values of one portion).
struct RecipeHead {
    qint64 id = 0;
    QString kod, nev, korcsoport;
    int adagszam = 0;
    double egysegar = 0, energia = 0, szenhidrat = 0, feherje = 0, zsir = 0, so = 0, t2 = 0, t3 = 0;
    recipes::AllergenCodes allergens;
};
// The recipe edit's text of a recipe: code, a blank, name.
QString recipeText(const RecipeHead& head);
// The recipe code of a recipe edit's text: its first five characters.
QString recipeCodeOf(const QString& recipeText);

// Recipe heads found by whole code (case and trailing blanks ignored); the
// first head of a code wins.
class RecipeHeads {
  public:
    // What a head is read for: the values the cells show, or only what a
    // saved line takes from it (code, portions and allergens).
    enum class Read { Values, ForSaving };
    static RecipeHeads load(db::Connection& conn, const QStringList& codes, Read read = Read::Values);
    const RecipeHead* find(const QString& code) const;

  private:
    std::vector<RecipeHead> m_heads;
    QHash<QString, int> m_index;
};
std::optional<RecipeHead> findRecipe(db::Connection& conn, const QString& code);

// The seven value edits of a cell, in the order salt, cost, energy (kcal),
// carbohydrate, protein, fat, calcium.
using CellValues = std::array<QString, 7>;
CellValues zeroValues();
// As a recipe pick fills them: salt = sodium × 2.5 / 1000 + salt, energy in
// whole kcal, calcium from T3, each through floattostr_kz.
CellValues pickValues(const RecipeHead& head);

// A stored menu line's values as the menu-line reload shows them: energy
// and cost without decimals, salt from the line's sodium and salt, calcium
// from T1.
struct LineValues {
    double energia = 0, szenhidrat = 0, feherje = 0, egysegar = 0, zsir = 0, so = 0, t1 = 0, t2 = 0;
};
CellValues reloadValues(const LineValues& line);

// ---- day totals

struct DayTotals {
    bool ok = false;
    std::array<double, 7> sums{}; // in the order of CellValues
    std::array<QString, 7> texts; // floattostr_kz of the sums
    QString message;              // when not ok: the cell and text that is no number
};
// A cell's value edits, with its recipe text for the messages.
struct TotalsCell {
    int cell = 0;
    CellValues values;
    QString recipeText = {};
};
// Sums the value edits of the cells; an empty edit counts 0, a text that is
// no number stops with a message naming the dish and where it stands.
DayTotals szamoldossze(const std::vector<TotalsCell>& cells);

// ---- norms

struct Norms {
    double cost = 0;   // SZAM of the work number
    double energy = 0; // ENER_IG of the reference row of the work number
};
// Both looked up by the whole work number; a work number without a
// reference row of its own takes the common first row; what is missing
// gives 0.
Norms workNumberNorms(db::Connection& conn, const QString& workNumber);

// ---- age-group swap

// The recipe edit's text of the recipe whose name is exactly the name in
// the given text (from its seventh character, blanks around dropped) and
// whose age-group code is ageGroup as the age-group table holds it
// (recipes::inAgeGroup); the first such recipe in stored order. Empty when there is none.
class SameNameRecipes {
  public:
    static SameNameRecipes load(db::Connection& conn, const QStringList& cellTexts);
    std::optional<RecipeHead> find(const QString& cellText, const QString& ageGroup) const;

  private:
    std::vector<RecipeHead> m_heads; // in stored order
};

// The swap of the filled cells to the age group's recipes of the same name.
// A cell without such a recipe keeps its own; an issued cell (it has a
// document number) keeps its recipe too, as its document was issued for it.
struct SwapCell {
    int cell = 0;
    QString recipeText;
    bool issued = false;
    QString meal = {}; // its meal box, for the message
};
struct SwapPlan {
    std::vector<std::pair<int, RecipeHead>> swapped; // cell and its new recipe, in the order given
    std::vector<int> already;                        // the recipe found is the cell's own
    std::vector<int> unmatched;                      // no recipe of the name in the age group
    std::vector<int> issued;                         // issued cells, left as they are
    QHash<int, QString> texts;                       // each cell's recipe text before the swap
    QHash<int, QString> meals;                       // and its meal box
    // "Ahol lehetett, ..." with the dishes swapped and those kept, each named
    // by where it stands and its recipe; when none was swapped, that nothing
    // changed.
    QString message() const;
};
SwapPlan planSwap(const SameNameRecipes& recipes, const std::vector<SwapCell>& cells,
                  const QString& ageGroup);

} // namespace menus
