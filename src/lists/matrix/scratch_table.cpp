#include "lists/matrix/scratch_table.h"

#include "platform/db/dbthread.h"
#include "platform/db/tablelock.h"

namespace scratch {

void replace(db::Connection& conn, const QString& table, const QString& columns, const QStringList& rows) {
    const QString insert = rows.isEmpty() ? QString()
                                          : QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                                .arg(table, columns, rows.join(QLatin1Char(',')));
    db::DbThread::instance().call([&] {
        db::TableLock lock(conn, {table});
        conn.exec(QStringLiteral("DELETE FROM ") + table);
        if (!insert.isEmpty()) conn.exec(insert);
    });
}

} // namespace scratch
