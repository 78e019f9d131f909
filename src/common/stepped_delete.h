#pragma once
// A long DELETE run in ranges of its table's ids, each a fraction of a
// second, so that the wait box is painted between them and shows where the
// work is. The ranges together delete exactly what the statement deletes
// whole: work kept by the journal names the whole statement as the one
// that finishes it.
#include "platform/db/connection.h"

#include <QString>

#include <functional>

namespace stepped {

struct Delete {
    // "DELETE ... WHERE (condition)": each range adds its bounds to the
    // WHERE clause, so nothing may follow the condition.
    QString statement;
    QString table; // whose ids the ranges take, as the statement names it
    QString key;   // an expression of the table's row told before each range ("KOD")
};

// Told before each range: the key of its first row and how far the ids have come.
using Tell = std::function<void(const QString& key, int position, int maximum)>;

// Runs the statement range by range under the caller's lock; the rows deleted.
int run(db::Connection& conn, const Delete& d, const Tell& tell);

} // namespace stepped
