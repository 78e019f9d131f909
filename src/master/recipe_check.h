#pragma once
// The article check of the column recipes: every line is priced from its
// article under the price source and every head gets the cost of one
// portion; lines whose article is missing are marked "(#) ", priced 0 and
// listed as problems.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace colrecipes {

struct CheckResult {
    int recipes = 0;      // heads checked
    int lines = 0;        // lines checked
    QStringList problems; // one text per line whose article is missing
};

// Called before each head with its code and name, its position (1-based) and the head count.
using CheckProgress = std::function<void(const QString& text, int position, int maximum)>;

// Checks every column recipe in code order. A line's value is its
// occupancy `KESZLET` times the price; the head's cost is the sum of the
// values over its portions (unchanged for 0 portions). The sign goes once
// before a line's or head's name, never again on a later run.
CheckResult checkColumnRecipes(db::Connection& conn, const QString& arforras,
                               const CheckProgress& progress = {});

} // namespace colrecipes
