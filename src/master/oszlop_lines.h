#pragma once
// Column recipes: one dish written for up to ten consumer columns (age
// groups or diets) side by side, heads in receptfej_oszlop and lines in
// recepttet_oszlop. Here: the column names, the editor's work table and
// what the editor and the browser do to it, without a window.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace colrecipes {

inline constexpr int kColumns = 10;  // columns 01 to 10
inline constexpr int kWorkRows = 40; // rows the editor offers

// "01" to "10" and the per-column field names.
QString columnCode(int nn);
QString quantityField(int nn);   // KESZLETnn
QString recipeCodeField(int nn); // RECKODnn
QString dietField(int nn);       // DIETAnn
QString portionField(int nn);    // ME_1ADAGnn

// The columns a line keeps between the table and the work table.
const QStringList& lineColumns();

// The editor's work table: the line columns, KESZLET11 and KESZLET12 and
// the row number `ssz`. Call on a closed, empty table.
void defineWorkTable(db::MemTable& work);

// The next head code: the highest numeric code + 1, five digits (a code that
// is not a number is passed over). Throws articles::Refused when full.
QString nextHeadCode(db::Connection& conn);

// Stored lines of a head, by whole code.
void deleteLines(db::Connection& conn, const QString& code);
// Empties the work table and loads the head's lines in entry order.
void loadLines(db::Connection& conn, const QString& code, db::MemTable& work);
// Replaces the head's stored lines by the work rows that hold an article
// (occupancy `KESZLET` not 0), all under the head's code.
void writeLines(db::Connection& conn, const QString& code, db::DataSet& work);
// Deletes a column recipe: its lines, then its head.
void deleteRecipe(db::Connection& conn, const QString& code);

// ---- the editor's work rows

// Appends rows until the work table holds `rows`; new rows get the head's
// code and the time code. Rows are numbered in `ssz`.
void padRows(db::DataSet& work, const QString& headCode, const QString& idokod, int rows = kWorkRows);
// "Mennyi ?": every row gets the head's code; the position is kept. A head
// of 0 portions gets 1.
void assignHead(db::DataSet& work, db::DataSet& head);
// "Alaphelyzetbe állitás ": head texts and per-column settings emptied,
// numbers 0; every row keeps only the head's code.
void resetRecipe(db::DataSet& head, db::DataSet& work);
// On closing the editor: rows without an article go, the rest get the date.
void dropEmptyRows(db::DataSet& work, const QDate& date);

struct ArticleChoice {
    QString kod, nev, megyseg;
    double beszar = 0; // pre-calculation price, shown as the line's price
};
// Puts the article into the current work row and raises its occupancy.
void putArticle(db::DataSet& work, const ArticleChoice& article, const QString& headCode);

// The browser's record filter. With a substring text, the chosen column's
// value must hold it; otherwise, with a category filter, the category must
// hold its first ten characters. Only the letters A to Z change case.
bool filterAccepts(const QString& mszuro, const QString& columnValue, const QString& kategoriaszuro,
                   const QString& kategoria);

} // namespace colrecipes
