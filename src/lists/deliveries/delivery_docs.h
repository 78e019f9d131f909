#pragma once
// The delivery documents of both versions: heads and lines joined by `KOD`,
// the line editor's rules, correcting, closing under a running number,
// deleting, the first version's numbering and its import from the menus.
// Forms hand values in and show the messages that come back.
#include "common/code_key.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace deliveries {

enum class Version { First, Second };

QString headTable(Version v);
QString lineTable(Version v);

// A row by upper-case column name.
using Row = QVariantMap;

struct Result {
    bool ok = false;
    QString message; // the user's message (refusal, failure or the counts written)
    int lines = 0;   // lines written
    QString number;  // number given (closing, new first-version document)
};

// Rows of a query, by upper-case column name.
std::vector<Row> rowsOf(db::Connection& conn, const QString& sql, const QVariantList& params = {});
std::optional<Row> headById(db::Connection& conn, Version v, qint64 id);
std::vector<Row> linesOf(db::Connection& conn, Version v, const QString& kod);

// ---- line editor

constexpr int kEditorRows = 40;

// Total in delivery units: portions × one portion × delivery factor.
double lineTotal(double portions, double onePortion, double factor);
// Recomputes the row's `KESZLET` from its portions, one portion and factor.
void recomputeTotal(Row& line);

struct Recipe {
    QString kod, nev, megyseg, kiszMegys;
    double me1adag = 0, kiszValto = 0;
};
// The recipe with exactly this code (case and trailing blanks ignored).
std::optional<Recipe> recipeByCode(db::Connection& conn, const QString& code);
// The recipes of many codes (given trimmed) in one pass, keyed by
// codes::codeKey of the stored code; the first row of a code wins.
QHash<QString, Recipe> recipesByCodes(db::Connection& conn, const QStringList& codes);
// The recipe code typed into a line: the whole code (case and trailing
// blanks ignored) is the recipe chosen without the list; a code that begins
// recipe codes opens the list on the first of them; one that begins none is
// refused by name.
struct TypedRecipe {
    enum class Match { Empty, Exact, Prefix, Unknown };
    Match match = Match::Empty;
    QString typed;                // trimmed
    std::optional<Recipe> recipe; // the exact one
};
TypedRecipe lookUpTypedRecipe(db::Connection& conn, const QString& typed);
// "A(z) „<kód>” kódú recept nincs a receptek között."
QString unknownRecipeMessage(const QString& code);
// A chosen recipe fills the row: the second version takes one portion, its
// unit and the factor and recomputes the total; the first version sets the
// total to 1 and leaves those for the user.
void applyRecipe(Row& line, const Recipe& recipe, Version v);
// A blank editor row of the document.
Row blankLine(const QString& kod, const QString& idokod);
// Pads the rows with blank ones up to the editor's 40 rows.
void padRows(std::vector<Row>& rows, const QString& kod, const QString& idokod);
// Rows kept when the editor closes: the second version drops rows without
// portions, the first version rows without a total.
std::vector<Row> keptRows(const std::vector<Row>& rows, Version v);

// The save counter after one more save: "" -> "1", "1" ... "8" -> next, "9" -> "1"
// (the one-character field keeps the first digit of 10).
QString nextUttores(const QString& current);

// ---- commands

// Saves a corrected (or, first version, a new) document: the head's values
// (edits of the editor) and the editor's rows replace the stored lines.
// A closed head is refused.
Result saveDocument(db::Connection& conn, Version v, qint64 headId, const Row& headValues,
                    const std::vector<Row>& rows);
// "Lezárás" of a second-version document: the running number from the
// counter `system_plus.SZOVEG4`. A closed document stays as it is (ok, no
// message).
Result closeDocument(db::Connection& conn, qint64 headId, const QString& year);
// "Törlés" of a second-version document: refused once it has a number.
Result deleteDocument(db::Connection& conn, qint64 headId);

// The next first-version number: the highest counter under the prefix + 1
// ("19-00012" -> "19-00013", none -> "20-00001"); nothing (and a message)
// when the counter would pass five digits.
std::optional<QString> nextFirstNumber(db::Connection& conn, const QString& prefix,
                                       QString* message = nullptr);
// A new first-version document with its lines; numbered when it is written.
Result createFirstDocument(db::Connection& conn, const QString& prefix, const QDate& today,
                           const Row& headValues, const std::vector<Row>& rows);

// ---- first version: import from the menus

// Menu lines of the day and meal for the selected work numbers, as editor rows.
std::vector<Row> importFromMenus(db::Connection& conn, const QString& dayKey, const QString& mealCode,
                                 const QStringList& workNumbers, const QString& kod);
// Puts imported rows into the editor: the filled rows at the top are blanked,
// the imported ones written from the first row, and rows are appended when
// the editor has too few.
void placeImported(std::vector<Row>& editorRows, const std::vector<Row>& imported, const QString& kod,
                   const QString& idokod);
// Work numbers whose `SZURO` is set (the editor's "Kell" selection).
QStringList selectedWorkNumbers(db::Connection& conn);
void setWorkNumberSelected(db::Connection& conn, const QString& kod, bool on);
void clearWorkNumberSelection(db::Connection& conn);

} // namespace deliveries
