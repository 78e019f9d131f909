#pragma once
// The week table: its codes ("01 hét" to "53 hét") and the dates of a week,
// which are computed for a chosen year, never stored.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

#include <optional>

namespace weeks {

// "07 hét" for 7.
QString weekCode(int week);
// The week number at the front of a code ("07 hét" gives 7); 0 when none.
int weekOf(const QString& code);

// The Monday of ISO 8601 week `week` of `year` (week 1 holds the year's
// first Thursday); none when the year has no such week (53 in a 52-week
// year, or out of 1..53).
std::optional<QDate> isoMonday(int year, int week);

// Fills an empty week table with its 53 rows; a table that has any row is
// left alone. Returns the rows added.
int fillWeeks(db::Connection& conn);

} // namespace weeks
