#pragma once
// What loading a recipe transfer would do, told before anything is written:
// the archive's table files are read through a scratch database beside the
// kitchen's and compared with its tables by whole code (recipes, column
// recipes, articles and partners replaced, added and removed; menu lines
// that would lose their recipe; recipe and document lines whose article
// would be missing). The kitchen's tables are only read.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace recipeload {

// One table of codes: the file's rows against the kitchen's, by whole code.
struct KeyDiff {
    int inFile = 0;            // distinct codes in the file
    int replaced = 0;          // codes in both: the kitchen's row is overwritten
    int added = 0;             // codes only in the file
    int removed = 0;           // codes only in the kitchen: they disappear
    QStringList removedSample; // a few of them, "code name"
};

// Lines that name something the load leaves without it.
struct Orphans {
    int count = 0;
    QStringList sample; // a few of them
};

struct Impact {
    QStringList tables; // the tables the archive carries
    std::optional<KeyDiff> recipes, columnRecipes, articles, partners;
    int menuLines = 0;                   // menu lines after the load
    Orphans menuLinesLost;               // menu lines whose recipe exists now and not after the load
    Orphans recipeLinesMissingArticle;   // recipe and column-recipe lines after the load
    Orphans documentLinesMissingArticle; // stock lines, when the article master is replaced

    bool changesAnything() const { return !tables.isEmpty(); }
    // The question asked before the load (its answer defaults to No).
    QString question(const QString& fileName) const;
};

// Reads the table files of the folder (names as the archive holds them)
// through the scratch database `scratch`, created in the server's data
// directory dataDir and dropped again, and compares them with the tables of
// conn's database. Throws db::DbError when the files cannot be read as
// tables (a file of another program, another table layout).
Impact inspect(db::Connection& conn, const QString& dataDir, const QString& folder, const QStringList& files,
               const QString& scratch);

} // namespace recipeload
