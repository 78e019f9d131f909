/*
 * Empties a table and refills it in one visit to the database thread, flattening the rows
 * beforehand so that the lock is held just for the delete and the insert.
 */
#include "lists/matrix/scratch_table.h"

#include "platform/db/dbthread.h"
#include "platform/db/tablelock.h"

namespace scratch {

void replace(db::Connection& conn, const QString& table, const QStringList& columns,
             std::vector<QVariantList> rows) {
    // Two rows of three columns become six values in sequence, so a row of another length would
    // shift those after it.
    QVariantList values;
    values.reserve(qsizetype(rows.size()) * columns.size());
    for (QVariantList& row : rows)
        values.append(std::move(row));
    db::DbThread::instance().call([&] {
        db::TableLock lock(conn, {table});
        conn.exec(QStringLiteral("DELETE FROM ") + table);
        conn.insertPreparedRows(table, columns, values);
    });
}

} // namespace scratch
