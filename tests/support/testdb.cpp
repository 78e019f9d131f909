#include "support/testdb.h"

#include "data/schema.h"
#include "platform/db/server.h"

#include <QDir>
#include <QFile>

#include <filesystem>

#include <QCoreApplication>

namespace testdb {

namespace {
int g_counter = 0;
}

db::Connection& freshDatabase() {
    db::Server::start();
    auto& c = db::Connection::main();
    const QString name = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_counter);
    c.openEmbedded(QString());
    c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db::Connection::quoteIdent(name)));
    c.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(db::Connection::quoteIdent(name)));
    c.selectDatabase(name);
    return c;
}

db::Connection& freshSchemaDatabase() {
    static bool templateReady = false;
    const QString tpl = QStringLiteral("schema_template");
    auto& c = freshDatabase();
    const QString name = c.database();
    if (!templateReady) {
        c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(tpl));
        c.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(tpl));
        c.selectDatabase(tpl);
        schema::ensureSchema(c);
        templateReady = true;
    }
    c.exec(QStringLiteral("FLUSH TABLES"));
    const QDir from(QDir(db::Server::dataDir()).filePath(tpl));
    const QDir to(QDir(db::Server::dataDir()).filePath(name));
    // std::filesystem copies plain files fast; QFile::copy is far slower here.
    for (const QString& f : from.entryList({"*.frm", "*.MYD", "*.MYI"}, QDir::Files))
        std::filesystem::copy_file(from.filePath(f).toStdString(), to.filePath(f).toStdString());
    c.selectDatabase(name);
    return c;
}

void dropDatabase() {
    // The databases stay until the temporary working directory is removed at
    // the end of the run: dropping one costs far more than the test itself.
}

void shutdown() {
    db::Connection::main().close();
    db::Server::stop();
}

} // namespace testdb
