#pragma once
// Small SQL text helpers of the menu routines.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace menus {

// "?, ?, ?" for n bound values.
inline QString placeholders(qsizetype n) {
    return db::Connection::placeholders(n);
}

// Prefix of a SELECT with a long IN list over an indexed column: the server
// costs the list from the index statistics instead of looking into the
// index once per value, which took longer than reading the rows.
inline const QString kStatisticsOnly = QStringLiteral("SET STATEMENT eq_range_index_dive_limit = 1 FOR ");

} // namespace menus
