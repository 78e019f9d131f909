#include "platform/db/server.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/dbthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mysql.h>

#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace db {

namespace {
bool g_running = false;
QString g_dataDir;
QStringList g_damaged;
QStringList g_crashed;
bool g_unclean = false;

// Present in the data directory while a server runs on it.
QString runningMark(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("kiszolgalo.fut"));
}

// However the process ends by exit() (the end of main, or the display
// going away under a message box), the program's connection is closed and
// the server shut down, so that the tables are closed properly and the next
// start repairs none. Registered after the database thread came to be.
void closeAtExit() {
    if (!g_running) return;
    try {
        Connection::main().close();
    } catch (...) {
    }
    try {
        Server::stop();
    } catch (...) {
    }
}

// A MyISAM index file's state after its 24-byte file header: open count
// (2 bytes, big endian) and the "changed" flags, where 2 and 4 mean crashed.
// nullopt when the file does not open; a header too short reads as crashed.
struct State {
    bool open = false;
    bool crashed = false;
};
std::optional<State> stateOf(const QString& myiPath) {
    QFile f(myiPath);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray head = f.read(27);
    if (head.size() < 27) return State{false, true};
    return State{((uchar(head[24]) << 8) | uchar(head[25])) != 0, (uchar(head[26]) & 0x06) != 0};
}

void scanDamaged(const QString& dataDir) {
    g_damaged.clear();
    g_crashed.clear();
    QDir data(dataDir);
    for (const QString& dbName : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir dbDir(data.filePath(dbName));
        for (const QString& f : dbDir.entryList({QStringLiteral("*.MYI")}, QDir::Files)) {
            if (isServerWorkFile(f)) continue;
            const std::optional<State> state = stateOf(dbDir.filePath(f));
            if (!state || (!state->open && !state->crashed)) continue;
            const QString table = dbName + '/' + QFileInfo(f).completeBaseName();
            g_damaged << table;
            if (state->crashed) g_crashed << table;
        }
    }
}
} // namespace

bool isServerWorkFile(const QString& fileName) {
    return fileName.startsWith(QLatin1String("#sql"));
}

bool myisamNeedsRepair(const QString& myiPath) {
    const std::optional<State> state = stateOf(myiPath);
    return state && (state->open || state->crashed);
}

namespace {

// The server's start begun in the background (Server::startInBackground):
// its data directory, and the start itself, which Server::start waits for.
QString g_startingDir;
std::future<void> g_starting;

// Looks at the data directory before the server opens it and returns the
// directory's path: the tables to repair, and whether the last server on it
// was stopped.
QString prepare(const ServerOptions& options) {
    QDir base(options.baseDir);
    const QString dataPath = QDir::cleanPath(base.absoluteFilePath(options.dataDir));
    if (!QDir().mkpath(dataPath))
        throw DbError(QStringLiteral("Az adatkönyvtár nem hozható létre: %1").arg(dataPath));
    scanDamaged(dataPath);
    g_unclean = QFileInfo::exists(runningMark(dataPath));
    return dataPath;
}

// The embedded library's start, on the database thread.
void initLibrary(const ServerOptions& options) {
    const std::vector<std::string> args = {
        "pelvar",
        // Only these options count, whatever option files the machine holds.
        "--no-defaults",
        "--basedir=" + options.baseDir.toStdString(),
        "--datadir=" + options.dataDir.toStdString(),
        "--default-storage-engine=MyISAM",
        "--default-tmp-storage-engine=MyISAM",
        "--skip-innodb",
        "--skip-grant-tables",
        "--lower-case-table-names=1",
        "--character-set-server=utf8mb4",
        "--collation-server=utf8mb4_general_ci",
        "--sql-mode=NO_ENGINE_SUBSTITUTION",
        "--myisam-recover-options=BACKUP,FORCE",
        "--log-warnings=0",
        // No statistics tables: without this, every table a statement opens
        // first looks for mysql.table_stats on the disk.
        "--use-stat-tables=NEVER",
    };
    DbThread::instance().call([&] {
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        static char group0[] = "embedded";
        static char* groups[] = {group0, nullptr};
        if (mysql_library_init(int(args.size()), argv.data(), groups) != 0)
            throw DbError(QStringLiteral("Az adatbázis-kiszolgáló nem indítható el."));
    });
}

} // namespace

void Server::startInBackground(const ServerOptions& options) {
    if (g_running || g_starting.valid()) return;
    g_startingDir = prepare(options);
    g_starting = std::async(std::launch::async, [options] { initLibrary(options); });
}

bool Server::starting() {
    return g_starting.valid();
}

void Server::start(const ServerOptions& options) {
    if (g_running) return;
    QString dataPath;
    if (g_starting.valid()) {
        // Begun in the background: waited for here; its failure is this start's.
        dataPath = g_startingDir;
        std::future<void> started = std::move(g_starting);
        started.get();
    } else {
        dataPath = prepare(options);
        initLibrary(options);
    }
    g_dataDir = dataPath;
    g_running = true;
    {
        QFile mark(runningMark(dataPath));
        if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
            mark.write(QByteArray::number(qint64(::getpid())));
    }
    static const bool closesAtExit = std::atexit(closeAtExit) == 0;
    Q_UNUSED(closesAtExit)
}

void Server::stop() {
    // A start begun in the background and never used is ended all the same.
    if (g_starting.valid()) {
        try {
            start();
        } catch (const DbError&) {
        }
    }
    if (!g_running) return;
    DbThread::instance().call([] { mysql_library_end(); });
    g_running = false;
    QFile::remove(runningMark(g_dataDir));
}

bool Server::running() {
    return g_running;
}
QString Server::dataDir() {
    return g_dataDir;
}
QStringList Server::damagedAtStart() {
    return g_damaged;
}
QStringList Server::crashedAtStart() {
    return g_crashed;
}
bool Server::endedUncleanly() {
    return g_unclean;
}

} // namespace db
