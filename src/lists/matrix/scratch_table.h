#pragma once
// The scratch tables the lists print from keep the last run only.
#include "platform/db/connection.h"

#include <QStringList>

namespace scratch {

// Replaces every row of `table` by `rows` (each a quoted "(...)" tuple of
// `columns`) in one INSERT, under the table's lock; throws db::DbError.
void replace(db::Connection& conn, const QString& table, const QString& columns, const QStringList& rows);

} // namespace scratch
