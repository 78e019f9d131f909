#include "platform/db/tablelock.h"

namespace db {

TableLock::TableLock(Connection& conn, const QStringList& written, const QStringList& read) : m_conn(conn) {
    QStringList parts;
    for (const QString& t : written)
        parts << Connection::quoteIdent(t) + QStringLiteral(" WRITE");
    for (const QString& t : read)
        if (!written.contains(t, Qt::CaseInsensitive))
            parts << Connection::quoteIdent(t) + QStringLiteral(" READ");
    conn.exec(QStringLiteral("LOCK TABLES ") + parts.join(QStringLiteral(", ")));
}

TableLock::~TableLock() {
    try {
        m_conn.exec(QStringLiteral("UNLOCK TABLES"));
    } catch (...) {
        // The lock ends with the session anyway; a destructor must not throw.
    }
}

} // namespace db
