#pragma once
// Opening the program's database: the name from login_emb.conf, the embedded
// server, a new database with its schema and default rows on first start,
// missing tables and columns added to an older one, tables left crashed
// repaired, and a database without its settings row refused.
#include <QDate>
#include <QString>
#include <QStringList>

namespace database {

inline const QString kDefaultName = QStringLiteral("pelvar_22x_2019");

struct ConfName {
    QString name;       // database name to use
    QString notice;     // message for the user (empty when all is well)
    bool usable = true; // false: no database can be chosen; the program stops
};
// Reads the first line of login_emb.conf in the given folder. A missing file
// gives the default name; an empty or unsafe line is refused.
ConfName readLoginEmbConf(const QString& folder);

// Parameters of the client connection read from login.conf (up to five lines).
struct ServerParams {
    QString server = QStringLiteral("localhost");
    QString database = kDefaultName;
    QString user = QStringLiteral("root");
    QString password = QStringLiteral("gorbulint");
    QString port = QStringLiteral("3306");
    QString error; // "Olvasási hiba (login.conf). A távoli szerver elérhetetlen." on a read error
};
ServerParams readLoginConf(const QString& folder);

struct OpenResult {
    bool created = false; // a new database was made
    QStringList notices;  // messages to show (repairs, new database)
    QString error;        // non-empty: the program cannot go on
    bool ok() const { return error.isEmpty(); }
};
// Makes sure tables that were left crashed are sound again (the server
// repairs them when they are opened); returns one message naming them all
// (none when the list is empty).
QStringList repairDamagedTables(const QStringList& tables);

// Tables of a database folder whose data or index file is shorter than its
// index header records (a file cut short by a crash or a bad copy). The
// server opens such a table without complaint and fails only when it reads
// the missing part, so they are looked for before it starts.
QStringList tablesWithShortFiles(const QString& databaseDir);

// Starts the server in the working directory and opens (or creates) the
// database on the main connection.
OpenResult openProgramDatabase(const QString& name, const QDate& today);

} // namespace database
