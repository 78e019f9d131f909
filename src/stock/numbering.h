#pragma once
// Document numbers: the two-digit prefix of the year, "-" and a counter of
// five digits (19-00001). The next number of a head table is the highest
// counter of the prefix + 1, so a year's seed head "20-00000" restarts the
// counting; a counter past 99999 is refused. One routine for every head
// table.
//
// A number once given out is never given again, also after its document
// was taken back or deleted: the postings keep the highest counter they
// gave per head table and prefix in kCounterTable, and the highest counter
// is the larger of that and the stored heads' highest.
#include "platform/db/connection.h"

#include <QString>

namespace stock {

struct NumberResult {
    QString number; // empty when refused
    QString error;  // the user's message when refused
    bool ok() const { return error.isEmpty(); }
};

// The table of the counters given out: TABLA (head table, lower case),
// ELOTAG (prefix), SZAMLALO (the highest counter given). A posting that
// numbers holds it under its lock and writes it in the same step.
inline const QString kCounterTable = QStringLiteral("bizszamlalo");

// The kept counter of a head table and prefix; id 0 when none is kept.
struct GivenCounter {
    qint64 id = 0;
    int counter = 0;
};
GivenCounter givenCounter(db::Connection& conn, const QString& headTable, const QString& prefix);

// The row values that keep `counter` as the highest given (a new row of
// kCounterTable; an existing row takes only SZAMLALO).
QVariantMap givenCounterRow(const QString& headTable, const QString& prefix, int counter);

// The highest counter of the prefix among the head table's numbers and the
// kept counter (0 when neither has one); numbers whose counter is not five
// digits do not count.
int highestCounter(db::Connection& conn, const QString& headTable, const QString& prefix);

// The next free number after `after` (a counter; -1 reads it from the table).
NumberResult nextDocumentNumber(db::Connection& conn, const QString& headTable, const QString& prefix,
                                int after = -1);

// prefix + "-" + counter written with five digits.
QString documentNumber(const QString& prefix, int counter);

// The refusal when the prefix has no number left.
QString counterFullMessage(const QString& prefix);

} // namespace stock
