#pragma once
// Document numbers: the two-digit prefix of the year, "-" and a counter of
// five digits (19-00001). The next number of a head table is the highest
// counter of the prefix + 1, so a year's seed head "20-00000" restarts the
// counting; a counter past 99999 is refused and a stored number is never
// given again. One routine for every head table.
#include "platform/db/connection.h"

#include <QString>

namespace stock {

struct NumberResult {
    QString number; // empty when refused
    QString error;  // the user's message when refused
    bool ok() const { return error.isEmpty(); }
};

// The highest counter of the prefix among the head table's numbers (0 when
// it has none); numbers whose counter is not five digits do not count.
int highestCounter(db::Connection& conn, const QString& headTable, const QString& prefix);

// The next free number after `after` (a counter; -1 reads it from the table).
NumberResult nextDocumentNumber(db::Connection& conn, const QString& headTable, const QString& prefix,
                                int after = -1);

// prefix + "-" + counter written with five digits.
QString documentNumber(const QString& prefix, int counter);

// The refusal when the prefix has no number left.
QString counterFullMessage(const QString& prefix);

} // namespace stock
