#include "support/testdb.h"

#include "platform/db/server.h"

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

void dropDatabase() {
    auto& c = db::Connection::main();
    if (!c.isOpen()) return;
    const QString name = c.database();
    if (!name.isEmpty()) c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db::Connection::quoteIdent(name)));
}

void shutdown() {
    db::Connection::main().close();
    db::Server::stop();
}

} // namespace testdb
