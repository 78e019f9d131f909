#pragma once
// The scratch tables the lists print from keep the last run only.
#include "platform/db/connection.h"

#include <QStringList>
#include <QVariantList>

#include <vector>

namespace scratch {

// Replaces every row of `table` by `rows` (each one value per column of
// `columns`, taken over), under the table's lock; throws db::DbError.
void replace(db::Connection& conn, const QString& table, const QStringList& columns,
             std::vector<QVariantList> rows);

} // namespace scratch
