#include "data/database.h"

#include "data/schema.h"
#include "platform/db/connection.h"
#include "platform/db/server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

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

QStringList repairDamagedTables(const QStringList& tables) {
    db::Connection& conn = db::Connection::main();
    for (const QString& table : tables) {
        const QString ident = db::Connection::quoteIdent(table.toLower());
        // Always rebuilt from the data file: a program killed while it held a
        // table lock leaves rows in the data file that the index file's header
        // does not know yet, and CHECK TABLE passes such a table.
        conn.exec(QStringLiteral("REPAIR TABLE %1").arg(ident));
    }
    // One message for the run, naming every table.
    if (tables.isEmpty()) return {};
    if (tables.size() == 1)
        return {QStringLiteral("A(z) %1 adattábla sérült volt (a program nem záródott le rendesen). "
                               "A tábla javítása megtörtént.")
                    .arg(tables.first())};
    return {QStringLiteral("A következő %1 adattábla sérült volt (a program nem záródott le rendesen). "
                           "A táblák javítása megtörtént:\n%2")
                .arg(tables.size())
                .arg(tables.join(QStringLiteral(", ")))};
}

QStringList tablesWithShortFiles(const QString& databaseDir) {
    QStringList out;
    const QDir dir(databaseDir);
    for (const QString& myi : dir.entryList({QStringLiteral("*.MYI")}, QDir::Files, QDir::Name)) {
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
    OpenResult r;
    const bool hadDataDir = QDir(QStringLiteral("data")).exists();
    db::Connection& conn = db::Connection::main();
    try {
        // Files cut short, found while the server has not opened them yet.
        const QStringList shortFiles =
            db::Server::running() ? QStringList()
                                  : tablesWithShortFiles(QDir(QStringLiteral("data")).filePath(name));
        db::Server::start();
        conn.openEmbedded(QString());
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
        schema::ensureSchema(conn);
        if (r.created) schema::insertDefaultRows(conn, today);

        // Tables left crashed are repaired when opened; tell the user.
        QStringList damaged;
        const QString prefix = name.toLower() + '/';
        for (const QString& t : db::Server::damagedAtStart())
            if (t.toLower().startsWith(prefix)) damaged << t.mid(prefix.size());
        for (const QString& t : shortFiles)
            if (!damaged.contains(t, Qt::CaseInsensitive)) damaged << t;
        r.notices << repairDamagedTables(damaged);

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

} // namespace database
