#pragma once
// Saving the cells of the day menu editor as menu lines (etlaptet) under the
// day's head (etlapok). Saving is split in two so that a caller holding its
// own table locks (the material issue) can save in the same locked step:
//
//   DayPlan plan = menus::planDay(conn, request);   // reads, checks, computes; writes nothing
//   ... ask, issue documents, fill the cells' document numbers ...
//   menus::savePlan(conn, plan);                     // locks the menu tables and writes
//   // or, inside a caller's lock that includes menus::menuTables():
//   menus::writePlan(conn, plan);
//
// A line's per-portion nutrients are the sums over its recipe's lines of
// their nutrients with waste applied once (the article's rate of the open
// month in place of the line's own, waste_once.h) ÷ portions of the recipe
// (0 portions count as 1). Recipes, articles, heads and lines are found by
// whole key (case and trailing blanks ignored), never by prefix. A cell
// whose recipe is not there is not saved, nor is a cell of 0 portions (the
// dish is cancelled); a cell's issue number is written only when its
// document is the cell's own (numbersBelong).
#include "master/recipe_calc.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace menus {

// One cell as the editor holds it.
struct CellEntry {
    int cell = 0;
    QString recipeText; // code (5 characters), a blank, name
    QString portions;   // as typed; an empty text means the cell is not saved
    QString meal;       // meal text
    QString docNumber;  // issue document number; empty when not issued
};

struct SaveRequest {
    QDate date;
    QString workNumber;
    QString akthonap; // open month "yyyy.mm": the month of the waste rates
    std::vector<CellEntry> cells;
    // Numbers the same posting gives the cells (their documents are not
    // stored yet): taken as the cells' own.
    QStringList givenNow = {};
    // Numbers the grid showed that its cells no longer carry (a cell whose
    // recipe was swapped loses the old dish's number): the stored line that
    // carries one was seen, it is not among the lost lines.
    QStringList shownNumbers = {};
};

// The nutrient columns of a menu line and the recipe-line column each sums
// (calcium: the recipes' T3 goes into the line's T1).
struct MenuNutrient {
    const char* line;
    const char* recipe;
};
inline constexpr int kMenuNutrients = 11;
const std::array<MenuNutrient, kMenuNutrients>& menuNutrients();

// One menu line as saving writes it.
struct MenuLine {
    qint64 id = 0; // the stored line it rewrites in place; 0 = a new line
    int cell = 0;
    QString kod; // day key
    QDate datum;
    QString receptkod, nev, etknapszak, munkaszam, bizszam;
    QString megyseg = QStringLiteral("adag");
    double keszlet = 1; // the portions
    int portions = 0;   // as the cell holds them
    recipes::AllergenCodes allergens;
    std::array<double, kMenuNutrients> nutrients{}; // of one portion, in menuNutrients() order
};

struct DayPlan {
    QDate date;
    QString dayKey;
    QString workNumber;
    bool wholeDay = false;             // planDay: the day's lines are all new lines
    std::vector<MenuLine> lines;       // in cell order
    std::vector<qint64> replacedLines; // stored lines the new ones take the place of
    // Stored lines that no line of the plan saves: neither a line of their
    // dish (recipe and meal) nor one carrying their document, nor one the
    // grid shows otherwise (a cancelled dish, a number the grid showed). The
    // whole day's rewrite deletes them.
    std::vector<qint64> lostLines;
    qint64 headId = 0;             // the day's head found by whole key; 0 = a new head is written
    std::vector<int> skippedCells; // portions without a recipe: not saved
    // 0 portions: the dish is cancelled, no line (a stored line of its dish
    // goes, and its document is taken back as a removed dish's is).
    std::vector<int> zeroCells;
    std::vector<int> missingRecipeCells; // a recipe code that no recipe has: not saved
    // Issue numbers whose document is not the cell's own (another day, work
    // number or recipe, or gone): the cell is saved without it.
    struct DroppedNumber {
        int cell = 0;
        QString number;
    };
    std::vector<DroppedNumber> droppedNumbers;
    // A dish's stored line keeps the live issue document of its own that it
    // carries: a cell of the dish without a number (or with one dropped)
    // takes that number (the cell, the number).
    std::vector<DroppedNumber> keptNumbers;
    // Two documents of one dish, each shown by a cell of its own (a dish
    // issued, its number forgotten and issued again): the dish's one line
    // carries one of them (the one its stored line carried, else the earlier
    // cell's); each other stays with its cell, beside the line, never taken
    // back for want of a line (cell, number, portions and meal as the cell
    // holds them).
    std::vector<MenuLine> beside;
    // Numbers given by the same posting to dishes whose stored line carries
    // another live document (the cell, the stored number): the posting is
    // refused, a line never moves from one live document to another.
    std::vector<DroppedNumber> displacedNumbers;
    // The live documents of their own that the stored lines of the day and
    // work number carry, each with its first line's dish (entry order); then
    // the documents of the day and work number that the grid shows (a cell's
    // number, or one in shownNumbers) and no stored line carries, each with
    // its own recipe and meal: a document the grid shows is its dish's.
    struct CarriedDocument {
        QString number, receptkod, nev, etknapszak;
    };
    std::vector<CarriedDocument> carried;
    QHash<int, QString> recipeTexts; // each saved or named cell's recipe text, for the messages
    QHash<int, QString> meals;       // and its meal box
};

// A portions text as saving reads it: a whole number from 0 to kMaxPortions,
// blanks around allowed.
inline constexpr int kMaxPortions = 999999;
bool parsePortions(const QString& text, int* portions);

// Checks what a save needs before anything is read or written: a date, a
// work number, and a whole number of portions in every cell whose portions
// edit is not empty. The message names the first fault and ends with what
// did not happen (nothing saved, or with forIssue nothing issued); empty
// when all is right.
QString checkRequest(const SaveRequest& request, bool forIssue = false);

// A meal holds a dish once: a cell that repeats the dish (recipe and meal)
// of another cell with portions is refused before anything is asked or
// written. Two cells that each show a document of their own (two documents
// of one dish on an older day) are no repeat. typed: the cell that repeats
// the dish (of the two, the one without a number, else the later); other:
// the cell that holds it. Nullopt when no dish is repeated.
struct RepeatedDish {
    int typed = 0, other = 0;
};
std::optional<RepeatedDish> repeatedDish(const std::vector<CellEntry>& cells);
// The refusal naming both cells; forIssue: nothing issued, else nothing saved.
QString repeatedDishMessage(const RepeatedDish& repeated, const std::vector<CellEntry>& cells,
                            const QDate& day, bool forIssue);

// Whether each cell's issue number belongs to it: its document is dated on
// the day, issued to the work number (its whole code or, as the register
// issues, its first three characters) for the cell's recipe. Empty numbers
// belong. Runs on the caller's thread (the database thread).
struct NumberCheck {
    QString recipeCode;
    QString number;
};
std::vector<bool> numbersBelong(db::Connection& conn, const QDate& date, const QString& workNumber,
                                const std::vector<NumberCheck>& cells);

// The key of a dish of the day and work number, one menu line each: its
// recipe code and its meal as stored (ten characters), case and trailing
// blanks ignored.
QString dishKey(const QString& recipeCode, const QString& meal);

// The whole day of the work number: the plan replaces every stored line of
// the day key and the work number (lines of other work numbers stay). Cells
// whose portions edit is empty or 0 are not saved; two cells of the same recipe
// and meal make one line, the later cell's (its number when it has one,
// else the earlier cell's), unless both show documents of their own: then
// the later one stays beside the line (DayPlan::beside). A line whose stored line of the same recipe and
// meal carries a live document of its own keeps that number (keptNumbers,
// displacedNumbers). Throws db::DbError with checkRequest's message, or the
// server's.
// shared: recipe values read once for several saves (sharedRecipeValues).
struct SharedRecipeValues;
DayPlan planDay(db::Connection& conn, const SaveRequest& request, const SharedRecipeValues* shared = nullptr);
// Single cells (a cell's own save after its issue): each line rewrites the
// stored line of the same date, recipe, meal and work number, or is added.
DayPlan planCells(db::Connection& conn, const SaveRequest& request,
                  const SharedRecipeValues* shared = nullptr);
// The recipes' heads and nutrient sums of every cell of several saves of one
// month, read once for all of them (the day's issue saves each work number
// in one posting). A save of another month reads its own. Null when the
// reads refuse: each save then reads its own and says why.
std::shared_ptr<const SharedRecipeValues> sharedRecipeValues(db::Connection& conn,
                                                             const std::vector<SaveRequest>& requests);

// The tables writePlan writes; a caller that writes under its own lock
// includes them in it.
QStringList menuTables();
// Writes the plan: the head, then every line in one multi-row statement in
// which the stored lines the plan replaces are rewritten in place by id (in
// order) and further lines are added; replaced lines left over are deleted
// last. A failed write never leaves the day without its lines. The caller
// holds write locks on menuTables().
void writePlan(db::Connection& conn, const DayPlan& plan);
// Appends new lines in one multi-row INSERT (their ids ignored); returns the
// id of the first, 0 when there were none. Part of writePlan.
qint64 insertLines(db::Connection& conn, const std::vector<MenuLine>& lines);
// The rows writePlan writes: the lines with the ids of the stored rows they
// rewrite (0 = added) and the replaced rows left over (deleted).
struct PlacedLines {
    std::vector<MenuLine> lines;
    std::vector<qint64> removed;
};
PlacedLines placeLines(const DayPlan& plan);
// The columns of a line as writePlan writes them; emptyOthers: the columns
// saving does not write are emptied too (a whole day's rewritten rows).
QVariantMap lineValues(const MenuLine& line, bool emptyOthers);
// writePlan under its own lock of the menu tables.
void savePlan(db::Connection& conn, const DayPlan& plan);

// The texts of what the plan leaves out or saves without its issue number,
// each dish named by the day, where it stands and its recipe; empty when
// there is nothing to tell.
QString missingRecipesMessage(const DayPlan& plan);
QString skippedCellsMessage(const DayPlan& plan);
QString zeroCellsMessage(const DayPlan& plan);
QString droppedNumbersMessage(const DayPlan& plan);
// The documents that stay beside their dish's line (DayPlan::beside), each
// with the number its line carries; empty when none.
QString besideMessage(const DayPlan& plan);
// The refusal of a posting whose new numbers would displace the live ones
// of stored lines; empty when there are none.
QString displacedNumbersMessage(const DayPlan& plan);

// The question asked before stored lines of the day and work number are replaced.
QString overwriteQuestion();

} // namespace menus
