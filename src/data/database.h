#pragma once
// Opening the program's database: the name from login_emb.conf, the embedded
// server, a new database with its schema and default rows on first start,
// missing tables and columns added to an older one, tables left crashed
// repaired and checked, and a database without its settings row refused.
#include "platform/db/connection.h"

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
// Repairs the tables of the main connection's database (REPAIR TABLE, its
// answer read), then checks each (CHECK TABLE). A table in leftOpen was
// only not closed properly: it is checked before its repair, and named as
// repaired only when the check or the repair found something, else as left
// open. Returns one message (none when there is nothing to tell) naming the
// tables repaired, those left open and those that do not read, with the
// advice to restore the last backup. A table that does not read takes no
// posting (unreadableTables). What the repairs did is recorded beside the
// database until startNoticesShown: a start killed during its repairs
// leaves them to the next, which finishes them and names them too.
QStringList repairDamagedTables(const QStringList& tables, const QStringList& leftOpen = {});

// Closes the tables of the connection's database that this run has written
// so far (their index files say they are open): a kill afterwards finds
// them closed properly and the next start has nothing to repair.
void closeWrittenTables(db::Connection& conn);

// The start's notices were shown: the record of its repairs is forgotten.
void startNoticesShown(const QString& database);

// The file (beside the database's folder) that a posting writes before its
// first write and removes when it ends: a start that finds it knows the
// posting a kill cut short, also when its journal row was never whole.
QString postingTracePath(const QString& database);

// The tables of the connection's database that did not read after the
// start's repair and still do not: each is checked again, and one that reads
// now is forgotten.
QStringList unreadableTables(db::Connection& conn);
// The advice for such tables.
QString unreadableTablesMessage(const QStringList& tables);

// Completes the table repairs that a kill cut short. A repair writes the new
// data file as t.TMD (a new index as t.TMM), deletes t.MYD and renames t.TMD
// into its place: a .TMD without its .MYD is the whole repaired data and
// takes the place; one beside its .MYD is from a repair that never reached
// the delete, and goes. Run before the server opens the folder; returns the
// tables completed (to be repaired again: their index may not match).
QStringList completeInterruptedRepairs(const QString& databaseDir);

// The notices of the start that openProgramDatabase held back because the
// journal holds a posting cut short: they are shown in one message with
// what became of it. Taking them empties the store.
QStringList takeHeldNotices(const QString& database);

// Tables of a database folder whose data or index file is shorter than its
// index header records (a file cut short by a crash or a bad copy). The
// server opens such a table without complaint and fails only when it reads
// the missing part, so they are looked for before it starts.
QStringList tablesWithShortFiles(const QString& databaseDir);

// Starts the server in the working directory and opens (or creates) the
// database on the main connection.
OpenResult openProgramDatabase(const QString& name, const QDate& today);

// Begins the server's start in the background (db::Server::startInBackground)
// for the database the program will open, once what must happen to its files
// before the server opens them has happened (the repairs a kill cut short
// completed, the files cut short found); openProgramDatabase waits for it.
// Only where nothing else changes the files meanwhile (no restore waiting).
void startServerEarly(const QString& name);

// The start's timed log: with PELVAR_START_LOG set in the environment, each
// step of the start writes a line "pelvar-start <step> <ns>" (the monotonic
// clock) to the standard output; nothing otherwise.
void startStep(const char* step);

// Takes the exclusive lock of a working directory for the rest of the
// process: a lock of the directory itself, so it goes with the process (a
// kill leaves nothing stale) and is not handed to programs this one starts.
// False when another process holds it.
bool lockWorkingDirectory(const QString& dir);
// Gives the lock back.
void unlockWorkingDirectory();

} // namespace database
