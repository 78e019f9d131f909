#pragma once
// Writes that replace rows of the delivery tables. MyISAM has no
// transactions, so the new rows go in first and the old ones are deleted by
// id afterwards; a failure removes what this write inserted, which leaves
// the stored rows as they were. The caller holds the table locks.
#include "platform/db/connection.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace deliveries {

// New rows of one table, all with the same columns.
struct RowBatch {
    QString table;
    QStringList columns;
    std::vector<QVariantList> rows;
};

struct OldRows {
    QString table;
    std::vector<qint64> ids;
};

// Test hook, called after each step of a replacing write (1 = every new
// row inserted, 2 = the old rows deleted); a throw there is a failing write.
std::function<void(int step)>& afterWriteStep();

// Inserts the rows in multi-row statements and returns their ids in order.
std::vector<qint64> insertRows(db::Connection& conn, const RowBatch& batch);
void deleteIds(db::Connection& conn, const QString& table, const std::vector<qint64>& ids);

// Inserts every batch, runs `update` (head changes), then deletes the old
// rows. On an error the inserted rows are removed again and the error is
// rethrown.
void replaceRows(db::Connection& conn, const std::vector<RowBatch>& inserts,
                 const std::vector<OldRows>& deletes, const std::function<void()>& update = {});

// Ids of the rows a query finds (the query selects the id alone).
std::vector<qint64> idsOf(db::Connection& conn, const QString& sql, const QVariantList& params);

} // namespace deliveries
