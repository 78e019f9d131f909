#pragma once
// The 42 cells of the day menu editor: their rows and meals, the names of
// their components, the two orders they are walked in, the Enter/Up/Down
// walk between them, and the number texts their edits hold.
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace menus {

inline constexpr int kCellCount = 42;

// One row of the grid, in screen order.
struct GridRow {
    int digit;         // first digit of its cells' numbers
    int positions;     // cells in the row
    const char* meal;  // meal text its meal boxes start with
    const char* label; // caption above the row, or empty
    int firstTButton;  // number of the T button of its first cell ("Button5")
};
const std::array<GridRow, 8>& gridRows();

// Cell numbers: ascending (11 … 85), the order in which cells are saved and
// filled by the reloads; and screen order (rows 1, 2, 3, 6, 4, 5, 7, 8).
const std::vector<int>& cellOrder();
const std::vector<int>& screenOrder();
// Position of a cell number in cellOrder(); -1 when it is no cell.
int cellIndex(int cell);
// The meal text a cell's row starts with.
QString rowMeal(int cell);
// The items of the meal boxes, with their trailing blanks.
QStringList mealTexts();

// Where the grid shows a cell, as messages name it: its meal and its line in
// its row ("Ebéd 2. sor"); the meal is the cell's own meal box when given
// ("3 Ebéd"), else its row's. Empty for a number that is no cell.
QString cellPlace(int cell, const QString& mealBox = QString());
// A dish as messages name it: the day when given, where the grid shows it
// and its recipe text ("2019.06.03. Ebéd 2. sor: 00001 Rakott krumpli").
// A number that is no cell is named by its meal text instead.
QString dishName(int cell, const QString& recipeText, const QDate& day = QDate(),
                 const QString& meal = QString());

// The components of a cell; the seven value edits follow the recipe's edits
// in the order of the value columns.
enum class Part {
    Meal,
    Recipe,
    Portions,
    KButton,
    DocNumber,
    TButton,
    Salt,
    Cost,
    Energy,
    Carb,
    Protein,
    Fat,
    Calcium
};
inline constexpr std::array<Part, 7> kValueParts = {Part::Salt,    Part::Cost, Part::Energy, Part::Carb,
                                                    Part::Protein, Part::Fat,  Part::Calcium};
// Object name of a component ("etk11", "Edit11", "edit43", "but23", "Ener21", "Button5").
QString componentName(Part part, int cell);
// Column heading of a value edit ("Só (g)", "E (Kcal)", ...).
QString valueHeading(int valueIndex);

// ---- keyboard walk

enum class Key { Enter, Up, Down };
struct WalkStep {
    enum Kind { Stay, Focus, Pick } kind = Stay; // Pick: open the recipe pick of the cell
    Part part = Part::Meal;
    int cell = 0;
};
// Where a key in a component leads (the meal box, recipe edit and portions
// edit react; Enter in a recipe edit opens its own pick).
WalkStep walk(Part from, int cell, Key key);

// ---- the reloads' placing

// For each of count records, the free cell it goes to in cell order, or 0
// when no cell is left; occupied is indexed like cellOrder().
std::vector<int> freeCells(const std::array<bool, kCellCount>& occupied, int count);
// The same for records of known meals: a record with a meal text goes to a
// free cell of its meal's row (the row whose digit is the meal code); one
// without (an empty text, or a meal that names no row) to the first cell
// left free in cell order once every meal has its cells; 0 when none is left.
std::vector<int> mealCells(const std::array<bool, kCellCount>& occupied, const QStringList& meals);

// ---- number texts

// x rounded to two decimals (halves to even) in "%9.2f" with a decimal comma.
QString floattostr_kz(double x);
// x without decimals, right-aligned in nine characters ("%9.0f").
QString wholeText(double x);
// The shortest text of a number (general format, decimal comma).
QString generalText(double x);

} // namespace menus
