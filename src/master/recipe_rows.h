#pragma once
// Row deletes shared by the recipe tables.
#include "platform/db/connection.h"

#include <QString>

#include <vector>

namespace recipes {

// "DELETE FROM table WHERE id IN (...)", in slices, so that no statement grows too long.
void deleteIds(db::Connection& conn, const QString& table, const std::vector<qint64>& ids);

} // namespace recipes
