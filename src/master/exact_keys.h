#pragma once
// Rewrites of rows found by a whole key: the rows are found by the server
// and checked once more here (case and trailing blanks ignored, accents
// counted), then updated by their id under a write lock.
#include "platform/db/connection.h"
#include "platform/db/tablelock.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace articles {

// Ids of the rows whose column holds code as a whole key; extraCondition
// (with "?" placeholders for extraParams) narrows them further.
std::vector<qint64> rowsWithKey(db::Connection& conn, const QString& table, const QString& column,
                                const QString& code, const QString& extraCondition = QString(),
                                const QVariantList& extraParams = {});

// "UPDATE table SET assignments WHERE id IN (...)", in slices.
void updateRows(db::Connection& conn, const QString& table, const QString& assignments,
                const QVariantList& params, const std::vector<qint64>& ids);

// The text cut to the declared width of a text column (as a post would cut it).
QString fitColumn(db::Connection& conn, const QString& table, const QString& column, const QString& text);

// Write locks on the tables while it lives (the lock of the database layer).
using TableLock = db::TableLock;

} // namespace articles
