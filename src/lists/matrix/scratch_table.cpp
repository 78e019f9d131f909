#include "lists/matrix/scratch_table.h"

#include "platform/db/dbthread.h"
#include "platform/db/tablelock.h"

namespace scratch {

namespace {

// Rows per statement, a power of two: the rest goes in ever halved
// statements, so that a table needs a handful of prepared texts whatever
// the count of its rows.
constexpr size_t kMostRows = 64;

} // namespace

void replace(db::Connection& conn, const QString& table, const QStringList& columns,
             std::vector<QVariantList> rows) {
    const QString tuple = db::Connection::rowPlaceholders(columns.size());
    const QString head =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QLatin1Char(',')));
    // The values are bound to prepared statements kept by the connection:
    // nothing of them is parsed, and the texts are parsed once a session.
    db::DbThread::instance().call([&] {
        db::TableLock lock(conn, {table});
        conn.exec(QStringLiteral("DELETE FROM ") + table);
        size_t start = 0;
        for (size_t n = kMostRows; n > 0; n /= 2) {
            if (rows.size() - start < n) continue;
            const QString sql = head + QStringList(qsizetype(n), tuple).join(QLatin1Char(','));
            for (; rows.size() - start >= n; start += n) {
                QVariantList params;
                params.reserve(qsizetype(n) * columns.size());
                for (size_t r = start; r < start + n; ++r)
                    params.append(std::move(rows[r]));
                conn.execPrepared(sql, params);
            }
        }
    });
}

} // namespace scratch
