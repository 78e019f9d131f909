#pragma once
// The one-shot maintenance operations of the technical menu: deletions used
// when the program is put into service, repairs of recipe and article data,
// tax conversions, and what the table browser may choose from. Each takes
// the connection and the values the user gave (asked and checked by the
// caller before anything is deleted) and reports progress through callbacks.
// Article codes are matched as whole keys (case and trailing blanks ignored).
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace maintenance {

struct Progress {
    // One row of a walk: the wait-box text and the position among maximum rows.
    std::function<void(const QString& text, int position, int maximum)> step;
    // A message for the user (one box each).
    std::function<void(const QString& text)> notice;
};

// ---- deletions

// The start month typed for the document deletion ("yyyy.mm") and what
// `system` gets from it.
struct StartMonth {
    QString aktev;      // "2019"
    QString aktho;      // "03"
    QString bizeloszam; // "19"
    QDate lezartho;     // the last day of the month before: 2019.02.28
};
std::optional<StartMonth> startMonth(const QString& entry);

// The tables the document deletion empties, in order.
const QStringList& documentTables();
// Empties every document table, zeroes the stock, its value and average
// price of every article, and sets the period of `system` from the start
// month. Refuses (before deleting anything) when a table is missing.
void deleteDocuments(db::Connection& conn, const StartMonth& start);
// Empties the tables in order after checking that each exists.
void emptyTables(db::Connection& conn, const QStringList& tables);
// Delivery notes, their lines and the edited deliveries; the counter of the
// delivery notes starts again.
void deleteDeliveryNotes(db::Connection& conn);
// What a deletion of earlier years did: the rows deleted, and the rows kept
// that one might look for among them, under why they stay (one line each,
// for the closing message).
struct EarlierYears {
    int deleted = 0;
    struct Kept {
        QString why;      // the heading: what the rows were judged by
        QStringList rows; // "étlap „ 2025.1”: 2 sor": the key as stored, quoted
    };
    std::vector<Kept> kept;
};
// Menus and menu lines of a year before the current one. A head's year is
// read from its code when the code begins with a year ("2018.05.01"), else
// from its date; a head with neither (a serial code without a date) is kept.
// A line goes with its head: it stays where a head of its key stays; where
// its heads go, it goes unless its own year (read as a head's) is the
// current one or later; a line without a head goes by its own year, kept
// when that cannot be told. The wait box shows "1/2. " + the head's key,
// then "2/2. " + the line's.
EarlierYears deleteOldMenus(db::Connection& conn, const QString& aktualisev, const Progress& progress = {});
// Closings of months of earlier years ("yyyy.mm"), except the previous
// year's December; a row whose month shows no year is kept. The wait box
// shows "1/2. " + the month and the article.
EarlierYears deleteOldClosings(db::Connection& conn, const QString& aktualisev,
                               const Progress& progress = {});
// The closing message of such a deletion: "Elkészült." and the rows kept.
QString earlierYearsMessage(const EarlierYears& result);

// ---- repairs

// The supplier of each article's last receipt line (by receipt number, then
// line) into the article master. Returns the articles changed.
int lastSupplierToArticles(db::Connection& conn, const Progress& progress);
// An article for every code of the recipe lines (plain and column recipes)
// that the article master lacks, named "#TOROLT# " + the line's name.
// Returns the codes added.
QStringList addMissingArticles(db::Connection& conn, const Progress& progress);
// Names and units of the recipe lines from the article master. Returns the lines changed.
int refreshRecipeLineNames(db::Connection& conn, const Progress& progress);
// The age group of each recipe as "code name" from the age-group table.
int refreshAgeGroupNames(db::Connection& conn, const Progress& progress);
// Shelf life of every recipe: 3 hours.
int setShelfLife3Hours(db::Connection& conn);
// Recipes without a date, or dated before 2000, get the day.
int fillRecipeDates(db::Connection& conn, const QDate& day);
// Tax rates 25, 20 and 15 become 27.
int vatTo27(db::Connection& conn);
// Every tax rate becomes 0.
int vatToZero(db::Connection& conn);
// The tax rate of each line's article into the lines of the tables given
// ("mktet", "kbtet"). Every rate used is checked before the first write: a
// rate that is no whole number refuses the transfer. Lines whose article is
// unknown keep their rate. Returns the lines changed.
int vatIntoLines(db::Connection& conn, const QStringList& tables, const Progress& progress);
// Meal texts beginning with "2" become "2 Tizórai".
int fixTizorai(db::Connection& conn);
// Names of the "*.dbf" files of a legacy folder.
QStringList legacyFiles(const QString& folder);
// Deletes the files of a folder that match the mask (no folders). Returns how many.
int deleteMatchingFiles(const QString& folder, const QString& mask);

// ---- table browser

// The tables of the database, by name.
QStringList tableNames(db::Connection& conn);
// The columns of a table (which must be one of tableNames).
QStringList columnNames(db::Connection& conn, const QString& table);
// True when every ";"-separated name of the order is a column (any case).
bool validOrder(const QStringList& columns, const QString& order);

} // namespace maintenance
