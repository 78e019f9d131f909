#pragma once
// The in-process database server (embedded library), started once per process
// with the working directory as base directory and its "data" folder as data
// directory; one subfolder per database, MyISAM table files.
#include <QString>
#include <QStringList>

namespace db {

struct ServerOptions {
    QString baseDir = QStringLiteral(".");
    QString dataDir = QStringLiteral("data");
};

class Server {
  public:
    // Starts the server (idempotent). Throws DbError when it cannot start.
    // A missing data directory is created.
    static void start(const ServerOptions& options = {});
    // Begins the start on the database thread and returns at once; start()
    // (with the same options) waits for it and raises its failure. Nothing
    // of the data directory may change meanwhile: what start() looks at
    // before the server opens the directory is looked at here.
    static void startInBackground(const ServerOptions& options = {});
    // A start begun in the background that start() has not waited for yet.
    static bool starting();
    static void stop();
    static bool running();
    // Absolute path of the data directory.
    static QString dataDir();
    // Tables ("database/table") whose files were marked crashed or not closed
    // properly before this start; the server repairs them when they are opened.
    static QStringList damagedAtStart();
    // Of those, the tables marked crashed (or whose state does not read); the
    // others were only left open.
    static QStringList crashedAtStart();
    // Whether the last server on this data directory was not stopped (its
    // process was killed or died): while a server runs, a file in the data
    // directory says so, and stop() removes it.
    static bool endedUncleanly();
};

// Reads a MyISAM index file's state header: true when the table was left
// crashed or open (not closed properly).
bool myisamNeedsRepair(const QString& myiPath);

// True for the files of the server's own work copy of a table ("#sql-..."),
// which a statement that changes a table's columns leaves when it is killed:
// no table of the database, never repaired, checked or opened.
bool isServerWorkFile(const QString& fileName);

} // namespace db
