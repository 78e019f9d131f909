#pragma once
// The recipe line editor's work table and the transfer of a recipe's lines
// between the stored table and it: loading, writing back, padding to the
// editor's forty rows, dropping the rows left without a quantity, the
// totals of the rows and the head values they give.
#include "master/recipe_calc.h"

#include "platform/db/memtable.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace recipes {

// Rows the editor shows at least.
inline constexpr int kEditorRows = 40;

// The columns of recepttet that travel between the stored lines and the work table.
const QStringList& transferColumns();

// Declares the work table's fields (the line columns, with their widths and
// display formats) and its calculated fields `ssz` (row position) and
// `nevugrato` (">"). Only on a closed table without fields.
void defineWorkTable(db::MemTable& rows);

// tetelbeolv1: empties the work table and loads every stored line of the
// recipe in entry order (no limit). Returns the number of lines loaded.
int loadLines(db::Connection& conn, const QString& kod, db::MemTable& rows);

// tetelki1: replaces the stored lines of the recipe by the work rows, every
// one under the recipe's code; texts are cut to their column widths. The new
// rows are built first, then the old lines are deleted and the new ones
// written under a write lock. Returns the number of lines written.
int saveLines(db::Connection& conn, const QString& kod, db::DataSet& rows);

// Appends rows until there are `count` (none when there are as many or
// more); each new row gets KOD and IDOKOD.
void padRows(db::DataSet& rows, int count, const QString& kod, const QString& idokod);

// The editor's closing: deletes every row whose KESZLET is 0 and stamps the
// others with the head's date. Returns the rows kept.
int finishRows(db::DataSet& rows, const QDate& datum);

// Fills the current row from a picked article: code, name, unit, the
// recipe's code, EGYSEGAR := the article's BESZAR, its allergens, and a
// quantity of 0 for a new line (asked about at OK unless one is typed). A
// line that already holds a quantity in the article's unit keeps it
// (keepsQuantity): confirming a line's code again loses nothing.
// previousCode: the code the line held before the user typed over it.
void fillRowFromArticle(db::DataSet& rows, const Article& article, const QString& kod,
                        const QString& previousCode = QString());

// The rows that hold an article code or a name but no quantity, 1-based, in row order.
std::vector<int> rowsWithoutQuantity(db::DataSet& rows);

struct RowTotals {
    Nutrients sums;            // nutrients of all calculated rows
    double cost = 0;           // sum of KESZLET x EGYSEGAR
    std::vector<int> badWaste; // 1-based rows skipped for a waste percentage out of range
};

// "Mennyi ?": every row gets KOD := the recipe's code; a row whose article is
// known gets its nutrients (after waste) and its price under the source and
// adds to the totals; other rows keep their values and add nothing. A row of
// waste 0 takes the article's waste it was calculated with, so that its
// stored figures agree with its stored waste; allergens are not changed.
// The current row is kept.
RowTotals recalcRows(db::DataSet& rows, const QString& kod, const ArticleCatalog& articles,
                     PriceSource source);

// The head's per-portion values from the totals: ADAGSZAM 0 becomes 1, the
// nutrients and EGYSEGAR are the totals divided by it. The head must be in
// edit or insert state.
void applyTotals(db::DataSet& head, const RowTotals& totals);

// The distinct allergen codes of the rows with a quantity, in row and column order.
AllergenCollector collectRowAllergens(db::DataSet& rows);
// The head's nine of them.
AllergenCodes rowAllergens(db::DataSet& rows);
// Writes ALER1-ALER9 of the head (in edit or insert state).
void applyAllergens(db::DataSet& head, const AllergenCodes& codes);

} // namespace recipes
