#include "data/database.h"

#include "data/schema.h"
#include "platform/db/connection.h"
#include "platform/db/server.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

namespace database {

ConfName readLoginEmbConf(const QString& folder) {
    ConfName r;
    r.name = kDefaultName;
    QFile f(QDir(folder).filePath(QStringLiteral("login_emb.conf")));
    if (!f.exists()) {
        r.notice = QStringLiteral("A login_emb.conf fájl nem található, a program az alapértelmezett "
                                  "adatbázissal indul: %1.")
                       .arg(kDefaultName);
        return r;
    }
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        r.notice = QStringLiteral("Olvasási hiba (login_emb.conf).");
        return r;
    }
    QTextStream in(&f);
    const QString line = in.readLine().trimmed();
    // The name becomes a folder under data/: letters, digits and underscore only.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    if (line.isEmpty()) {
        r.usable = false;
        r.notice = QStringLiteral("A login_emb.conf első sora üres: nincs megadva az adatbázis neve. "
                                  "Írja be az adatbázis nevét a fájl első sorába.");
    } else if (!safe.match(line).hasMatch()) {
        r.usable = false;
        r.notice = QStringLiteral("A login_emb.conf hibás adatbázisnevet tartalmaz: \"%1\". "
                                  "Csak betűk, számjegyek és aláhúzás megengedett.")
                       .arg(line);
    } else {
        r.name = line;
    }
    return r;
}

ServerParams readLoginConf(const QString& folder) {
    ServerParams p;
    QFile f(QDir(folder).filePath(QStringLiteral("login.conf")));
    if (!f.exists()) return p;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        p.error = QStringLiteral("Olvasási hiba (login.conf). A távoli szerver elérhetetlen.");
        return p;
    }
    QTextStream in(&f);
    QString* targets[] = {&p.server, &p.database, &p.user, &p.password, &p.port};
    for (QString* t : targets) {
        if (in.atEnd()) break;
        *t = in.readLine();
    }
    return p;
}

namespace {

// By database (lower case): the tables that did not read after the start's
// repair, and the notices held for the report of a cut posting.
QHash<QString, QStringList> g_unreadable;
QHash<QString, QStringList> g_held;

// What was looked at before a server started early opened the folder.
struct BeforeServer {
    QString database; // lower case
    bool hadDataDir = false;
    QStringList completed, shortFiles;
};
std::optional<BeforeServer> g_beforeServer;

// A file of the database's beside its folder in the data directory.
QString besideDatabase(const QString& database, const char* suffix) {
    const QString dir = db::Server::running() ? db::Server::dataDir()
                                              : QDir::current().absoluteFilePath(QStringLiteral("data"));
    return QDir(dir).filePath(database.toLower() + QLatin1String(suffix));
}

QString repairRecordPath(const QString& database) {
    return besideDatabase(database, ".javitas");
}

// The schema's upkeep as it last ran on the database: what it makes of a
// database (schema::upkeepFingerprint) and every table definition file as
// it left them (name, size, inode, change time). A file changed since then
// (a table altered, replaced by a restore, added or dropped) changes it.
QByteArray schemaState(const QString& database) {
    QByteArray out = schema::upkeepFingerprint();
    const QDir dir(besideDatabase(database, ""));
    for (const QString& frm : dir.entryList({QStringLiteral("*.frm")}, QDir::Files, QDir::Name)) {
        struct stat st {};
        if (::stat(QFile::encodeName(dir.filePath(frm)).constData(), &st) != 0) continue;
        out += '\n' + frm.toUtf8() + ' ' + QByteArray::number(qint64(st.st_size)) + ' ' +
               QByteArray::number(quint64(st.st_ino)) + ' ' + QByteArray::number(qint64(st.st_ctim.tv_sec)) +
               '.' + QByteArray::number(qint64(st.st_ctim.tv_nsec));
    }
    return out;
}

QString schemaRecordPath(const QString& database) {
    return besideDatabase(database, ".sema");
}

// The schema's upkeep, once per change of the schema or of the database's
// table definitions: the state it leaves is recorded, and a start that
// finds the same state has nothing to bring up to date.
void keepSchemaUp(db::Connection& conn, const QString& database) {
    QFile record(schemaRecordPath(database));
    if (record.open(QIODevice::ReadOnly) && record.readAll() == schemaState(database)) return;
    record.close();
    schema::ensureSchema(conn);
    const QByteArray state = schemaState(database);
    const QString temp = record.fileName() + QStringLiteral(".uj");
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(state) != state.size()) return;
    out.close();
    ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(record.fileName()).constData());
}

bool tableReads(const QString& status) {
    return status == QLatin1String("OK") || status == QLatin1String("Table is already up to date");
}

struct AnswerRow {
    QString table; // lower case, without the database
    QString type;  // lower case: status, error, warning, info, note
    QString text;
};

// Runs a table maintenance statement (CHECK or REPAIR TABLE) over tables:
// its rows (Table "database.table", Op, Msg_type, Msg_text). A statement the
// server refuses throws.
std::vector<AnswerRow> maintenanceRows(db::Connection& conn, const QString& statement,
                                       const QStringList& tables, const QString& options = {}) {
    QStringList names;
    for (const QString& t : tables)
        names << db::Connection::quoteIdent(t.toLower());
    const db::ResultPtr r =
        conn.select(QStringLiteral("%1 %2 %3").arg(statement, names.join(QLatin1Char(',')), options));
    std::vector<AnswerRow> out;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString table = r->value(i, 0).toString();
        out.push_back({table.mid(table.indexOf(QLatin1Char('.')) + 1).toLower(),
                       r->value(i, 2).toString().toLower(), r->value(i, 3).toString()});
    }
    return out;
}

// The same read as an answer: by table, the server's words when the table
// does not read (empty when it does); a table's last row carries its status.
QHash<QString, QString> maintenanceAnswer(db::Connection& conn, const QString& statement,
                                          const QStringList& tables, const QString& options = {}) {
    QHash<QString, QString> out;
    if (tables.isEmpty()) return out;
    std::vector<AnswerRow> rows;
    try {
        rows = maintenanceRows(conn, statement, tables, options);
    } catch (const db::DbError& e) {
        for (const QString& t : tables)
            out.insert(t.toLower(), e.text());
        return out;
    }
    QHash<QString, QStringList> errors;
    QHash<QString, QString> status;
    for (const AnswerRow& row : rows) {
        if (row.type == QLatin1String("error")) errors[row.table] << row.text;
        if (row.type == QLatin1String("status")) status.insert(row.table, row.text);
    }
    for (const QString& t : tables) {
        const QString key = t.toLower();
        const QString st = status.value(key);
        if (tableReads(st) && errors.value(key).isEmpty())
            out.insert(key, QString());
        else
            out.insert(key, errors.value(key).isEmpty() ? (st.isEmpty() ? QStringLiteral("?") : st)
                                                        : errors.value(key).join(QStringLiteral("; ")));
    }
    return out;
}

// Whether a check or repair of one table found anything besides the table
// having been left open: a warning, an error, a status other than OK. A
// statement the server refuses counts as found.
bool foundTrouble(db::Connection& conn, const QString& statement, const QString& table) {
    try {
        for (const AnswerRow& row : maintenanceRows(conn, statement, {table})) {
            if (row.type == QLatin1String("status")) {
                if (!tableReads(row.text)) return true;
            } else if (!row.text.contains(QLatin1String("closed the table properly"))) {
                return true;
            }
        }
    } catch (const db::DbError&) {
        return true;
    }
    return false;
}

// The tables among these that do not read (a quick check: only the tables
// not closed properly are read through, and marked closed when they pass).
QStringList tablesThatDoNotRead(db::Connection& conn, const QStringList& tables) {
    QStringList out;
    const auto answer =
        maintenanceAnswer(conn, QStringLiteral("CHECK TABLE"), tables, QStringLiteral("FAST QUICK"));
    for (const QString& t : tables)
        if (!answer.value(t.toLower()).isEmpty()) out << t;
    return out;
}

bool journalHoldsRows(db::Connection& conn) {
    if (QFileInfo::exists(postingTracePath(conn.database()))) return true;
    try {
        return conn.tableExists(QStringLiteral("konyvnaplo")) &&
               conn.scalar(QStringLiteral("SELECT COUNT(*) FROM konyvnaplo")).toLongLong() > 0;
    } catch (const db::DbError&) {
        return true; // the journal does not read: its report tells so
    }
}

// What a start's repairs did, table by table, kept in a file beside the
// database's folder until the start's notices were shown: a start killed
// during its repairs leaves to the next the tables it had repaired (named
// by it) and those it had not finished (repaired by it). Each state is
// written before the step it protects is taken.
class RepairRecord {
  public:
    enum State {
        Damaged,    // to repair, found damaged
        Open,       // to repair, only left open: checked first
        Done,       // reads after its repair
        Unreadable, // does not read after its repair
    };
    struct Entry {
        State state = Damaged;
        bool mended = false; // the check or the repair found something
    };

    explicit RepairRecord(const QString& database) : m_path(repairRecordPath(database)) {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly)) return;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() != 3) continue;
            const int state = parts[1].toInt();
            if (state >= Damaged && state <= Unreadable)
                m_entries[QString::fromUtf8(parts[0])] = {State(state), parts[2] == "1"};
        }
    }

    const std::map<QString, Entry>& entries() const { return m_entries; }

    // A table's new state; one found damaged stays mended.
    void mark(const QString& table, State state, bool mended = false) {
        Entry& e = m_entries[table.toLower()];
        e.state = state;
        e.mended = e.mended || mended || state == Damaged;
    }

    // Written whole under another name and renamed into place.
    void save() {
        QByteArray text;
        for (const auto& [table, e] : m_entries)
            text +=
                table.toUtf8() + ' ' + QByteArray::number(int(e.state)) + ' ' + (e.mended ? '1' : '0') + '\n';
        const QString temp = m_path + QStringLiteral(".uj");
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size()) return;
        f.close();
        ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(m_path).constData());
    }

  private:
    QString m_path;
    std::map<QString, Entry> m_entries;
};

} // namespace

QStringList repairDamagedTables(const QStringList& tables, const QStringList& leftOpen) {
    db::Connection& conn = db::Connection::main();
    RepairRecord record(conn.database());
    // The tables a start killed during its repairs had not finished are
    // repaired now; those it had repaired are named with this start's.
    QStringList damaged = tables, open;
    for (const auto& [table, e] : record.entries()) {
        if (e.state == RepairRecord::Damaged || e.state == RepairRecord::Unreadable) damaged << table;
        if (e.state == RepairRecord::Open) open << table;
    }
    open << leftOpen;
    open.removeIf([&](const QString& t) { return damaged.contains(t, Qt::CaseInsensitive); });
    damaged.removeDuplicates();
    open.removeDuplicates();
    if (damaged.isEmpty() && open.isEmpty() && record.entries().empty()) return {};
    for (const QString& t : damaged)
        record.mark(t, RepairRecord::Damaged);
    for (const QString& t : open)
        record.mark(t, RepairRecord::Open);
    record.save();

    QStringList unreadable, unreadableNames;
    auto repair = [&](const QString& table, bool found) {
        // Always rebuilt from the data file: a program killed while it held a
        // table lock leaves rows in the data file that the index file's header
        // does not know yet.
        found = foundTrouble(conn, QStringLiteral("REPAIR TABLE"), table) || found;
        // What the repair gave is what the check says.
        const QString trouble =
            maintenanceAnswer(conn, QStringLiteral("CHECK TABLE"), {table}).value(table.toLower());
        if (trouble.isEmpty()) {
            record.mark(table, RepairRecord::Done, found);
        } else {
            record.mark(table, RepairRecord::Unreadable, true);
            unreadableNames << table;
            unreadable << QStringLiteral("%1 (%2)").arg(table, trouble);
        }
        record.save();
    };
    for (const QString& table : damaged)
        repair(table, true);
    for (const QString& table : open) {
        // A table only left open is checked first: what the check or the
        // repair finds is what it was mended of. The check marks a table that
        // passes it closed; the record keeps it to be repaired until it is.
        const bool found = foundTrouble(conn, QStringLiteral("CHECK TABLE"), table);
        if (found) {
            record.mark(table, RepairRecord::Damaged);
            record.save();
        }
        repair(table, found);
    }
    g_unreadable.insert(conn.database().toLower(), unreadableNames);

    // One message for the run, naming every table.
    QStringList repaired, clean;
    for (const auto& [table, e] : record.entries())
        if (e.state == RepairRecord::Done) (e.mended ? repaired : clean) << table;
    QStringList out;
    if (repaired.size() == 1)
        out << QStringLiteral("A(z) %1 adattábla sérült volt (a program nem záródott le rendesen). "
                              "A tábla javítása megtörtént.")
                   .arg(repaired.first());
    else if (repaired.size() > 1)
        out << QStringLiteral("A következő %1 adattábla sérült volt (a program nem záródott le rendesen). "
                              "A táblák javítása megtörtént:\n%2")
                   .arg(repaired.size())
                   .arg(repaired.join(QStringLiteral(", ")));
    if (clean.size() == 1)
        out << QStringLiteral("A(z) %1 adattábla nyitva maradt (a program nem záródott le rendesen); az "
                              "ellenőrzés nem talált benne hibát.")
                   .arg(clean.first());
    else if (clean.size() > 1)
        out << QStringLiteral(
                   "A következő %1 adattábla nyitva maradt (a program nem záródott le rendesen); az "
                   "ellenőrzés nem talált bennük hibát:\n%2")
                   .arg(clean.size())
                   .arg(clean.join(QStringLiteral(", ")));
    if (!unreadable.isEmpty())
        out << QStringLiteral("%1 A javítás nem sikerült: %2.")
                   .arg(unreadableTablesMessage(unreadableNames), unreadable.join(QStringLiteral(", ")));
    if (out.isEmpty()) return {};
    return {out.join(QStringLiteral("\n\n"))};
}

QStringList unreadableTables(db::Connection& conn) {
    auto it = g_unreadable.find(conn.database().toLower());
    if (it == g_unreadable.end() || it->isEmpty()) return {};
    *it = tablesThatDoNotRead(conn, *it);
    return *it;
}

QString unreadableTablesMessage(const QStringList& tables) {
    if (tables.size() == 1)
        return QStringLiteral("A(z) %1 adattábla nem olvasható. Töltse vissza a legutóbbi adatmentést; amíg "
                              "a tábla nem olvasható, a program nem könyvel.")
            .arg(tables.first());
    return QStringLiteral("A következő adattáblák nem olvashatók: %1. Töltse vissza a legutóbbi adatmentést; "
                          "amíg a táblák nem olvashatók, a program nem könyvel.")
        .arg(tables.join(QStringLiteral(", ")));
}

QStringList completeInterruptedRepairs(const QString& databaseDir) {
    QStringList out;
    const QDir dir(databaseDir);
    const std::pair<const char*, const char*> kinds[] = {{".TMD", ".MYD"}, {".TMM", ".MYI"}};
    for (const auto& [temp, real] : kinds)
        for (const QString& f :
             dir.entryList({QStringLiteral("*") + QLatin1String(temp)}, QDir::Files, QDir::Name)) {
            const QString base = QFileInfo(f).completeBaseName();
            const QString target = dir.filePath(base + QLatin1String(real));
            if (QFileInfo::exists(target)) {
                QFile::remove(dir.filePath(f));
            } else if (QFile::rename(dir.filePath(f), target) && !out.contains(base)) {
                out << base;
            }
        }
    return out;
}

QString postingTracePath(const QString& database) {
    return besideDatabase(database, ".konyveles");
}

void closeWrittenTables(db::Connection& conn) {
    if (!db::Server::running() || conn.database().isEmpty()) return;
    const QDir dir(QDir(db::Server::dataDir()).filePath(conn.database().toLower()));
    QStringList written;
    for (const QString& myi : dir.entryList({QStringLiteral("*.MYI")}, QDir::Files))
        if (!db::isServerWorkFile(myi) && db::myisamNeedsRepair(dir.filePath(myi)))
            written << db::Connection::quoteIdent(QFileInfo(myi).completeBaseName());
    if (!written.isEmpty()) conn.exec(QStringLiteral("FLUSH TABLES %1").arg(written.join(QLatin1Char(','))));
}

void startNoticesShown(const QString& database) {
    QFile::remove(repairRecordPath(database));
}

QStringList takeHeldNotices(const QString& database) {
    return g_held.take(database.toLower());
}

QStringList tablesWithShortFiles(const QString& databaseDir) {
    QStringList out;
    const QDir dir(databaseDir);
    for (const QString& myi : dir.entryList({QStringLiteral("*.MYI")}, QDir::Files, QDir::Name)) {
        if (db::isServerWorkFile(myi)) continue;
        QFile f(dir.filePath(myi));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray head = f.read(76);
        if (head.size() < 76) continue; // a header this short is the server's to judge
        // MyISAM state block: key file length at byte 60, data file length at
        // byte 68, both 8 bytes big endian.
        auto length = [&](int at) {
            quint64 v = 0;
            for (int i = 0; i < 8; ++i)
                v = (v << 8) | uchar(head[at + i]);
            return v;
        };
        const QString base = QFileInfo(myi).completeBaseName();
        const QFileInfo myd(dir.filePath(base + QStringLiteral(".MYD")));
        if (quint64(f.size()) < length(60) || (myd.exists() && quint64(myd.size()) < length(68))) out << base;
    }
    return out;
}

OpenResult openProgramDatabase(const QString& name, const QDate& today) {
    startStep("database");
    OpenResult r;
    const bool early = g_beforeServer && g_beforeServer->database == name.toLower();
    const bool hadDataDir = early ? g_beforeServer->hadDataDir : QDir(QStringLiteral("data")).exists();
    db::Connection& conn = db::Connection::main();
    try {
        // Repairs a kill cut short are completed, and files cut short found,
        // while the server has not opened them yet.
        QStringList completed, shortFiles;
        if (early) {
            completed = g_beforeServer->completed;
            shortFiles = g_beforeServer->shortFiles;
        } else if (!db::Server::running() && !db::Server::starting()) {
            const QString dir = QDir(QStringLiteral("data")).filePath(name);
            completed = completeInterruptedRepairs(dir);
            shortFiles = tablesWithShortFiles(dir);
        }
        g_beforeServer.reset();
        db::Server::start();
        startStep("server started");
        conn.openEmbedded(QString());
        startStep("server");
        const bool exists = conn.databaseExists(name);
        if (!exists) {
            conn.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4")
                          .arg(db::Connection::quoteIdent(name)));
            r.created = true;
            r.notices << (hadDataDir
                              ? QStringLiteral("A(z) %1 adatbázis nem létezett: új, üres adatbázis készült.")
                              : QStringLiteral("Az adatkönyvtár (data) nem található: új, üres adatbázis "
                                               "készült (%1)."))
                             .arg(name);
        }
        conn.selectDatabase(name);

        // Tables left crashed, cut short, half repaired, or that do not read
        // are repaired and checked, before the schema is brought up to date;
        // those only left open are checked first (repairDamagedTables).
        QStringList damaged, leftOpen;
        const QString prefix = name.toLower() + '/';
        const QStringList crashed = db::Server::crashedAtStart();
        for (const QString& t : db::Server::damagedAtStart())
            if (t.toLower().startsWith(prefix))
                (crashed.contains(t) ? damaged : leftOpen) << t.mid(prefix.size());
        damaged << shortFiles << completed;
        damaged.removeDuplicates();
        leftOpen.removeIf([&](const QString& t) { return damaged.contains(t, Qt::CaseInsensitive); });
        // After an unclean end (the server or a table, the journal's trace or
        // a start's repairs tell it) the others are checked too. They were
        // closed properly, so a quick check reads none of them through and
        // finds only those the server cannot open. A table left open is never
        // checked before its repair is recorded: the check would pass it and
        // mark it closed, hiding rows its index does not know yet.
        const bool unclean = db::Server::endedUncleanly() || !damaged.isEmpty() || !leftOpen.isEmpty() ||
                             QFileInfo::exists(repairRecordPath(name)) ||
                             QFileInfo::exists(postingTracePath(name));
        if (!r.created && unclean) {
            QStringList others = conn.tables();
            others.removeIf([&](const QString& t) {
                return damaged.contains(t, Qt::CaseInsensitive) || leftOpen.contains(t, Qt::CaseInsensitive);
            });
            damaged << tablesThatDoNotRead(conn, others);
        }
        const QStringList repairs = repairDamagedTables(damaged, leftOpen);
        startStep("checks");

        keepSchemaUp(conn, name);
        if (r.created) schema::insertDefaultRows(conn, today);
        startStep("schema");
        // A posting cut short is reported with the repairs in one message.
        if (!repairs.isEmpty() && journalHoldsRows(conn))
            g_held.insert(name.toLower(), repairs);
        else
            r.notices << repairs;

        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM `system`")).toLongLong() == 0) {
            r.error =
                QStringLiteral("Az adatbázis beállítási táblája (system) üres, a program nem indítható. "
                               "Töltsön vissza egy adatmentést.");
            return r;
        }
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM system_plus")).toLongLong() == 0)
            schema::insertDefaultRows(conn, today); // fills the missing settings rows only
    } catch (const db::DbError& e) {
        r.error = QStringLiteral("Az adatbázis nem nyitható meg (%1): %2").arg(name, e.text());
    }
    return r;
}

void startServerEarly(const QString& name) {
    if (db::Server::running() || db::Server::starting()) return;
    const QString dir = QDir(QStringLiteral("data")).filePath(name);
    const bool hadDataDir = QDir(QStringLiteral("data")).exists();
    g_beforeServer =
        BeforeServer{name.toLower(), hadDataDir, completeInterruptedRepairs(dir), tablesWithShortFiles(dir)};
    try {
        db::Server::startInBackground();
    } catch (const db::DbError&) {
        g_beforeServer.reset(); // the start at openProgramDatabase tells why
    }
}

void startStep(const char* step) {
    static const bool on = qEnvironmentVariableIsSet("PELVAR_START_LOG");
    if (!on) return;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("pelvar-start %s %lld\n", step, qint64(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}

namespace {
int g_lockFd = -1;
}

bool lockWorkingDirectory(const QString& dir) {
    if (g_lockFd >= 0) return true;
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true; // nothing to lock: the start says why it cannot go on
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // Only a lock held elsewhere stops the start; a file system without
        // locks does not.
        return error != EWOULDBLOCK;
    }
    g_lockFd = fd;
    return true;
}

void unlockWorkingDirectory() {
    if (g_lockFd < 0) return;
    ::close(g_lockFd);
    g_lockFd = -1;
}

} // namespace database
