#pragma once
// The code columns that the program's own forms keep unique (the code
// tables, the work numbers, the articles, the delivery places and the
// ticket recipients), so that the table browser keeps them unique too.
#include "platform/db/connection.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace maintenance {

struct UniqueCode {
    QString column; // as the table names it
    // Why the code may not be stored (empty: it may), as the form says it;
    // ownId is the row's own id (null for a new row).
    std::function<QString(db::Connection& conn, const QString& code, const QVariant& ownId)> refusal;
};

// The unique code column of a table, or nothing when no form keeps one.
std::optional<UniqueCode> uniqueCodeOf(const QString& table);

} // namespace maintenance
