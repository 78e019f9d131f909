#pragma once
// The receipt browser's recomputation of its documents' totals.
#include "platform/db/connection.h"

#include <QList>

namespace stock {

// SZAMLFT and AFA_ERTEK of the receipt heads of the ids from their lines
// (each line at the value it was given; one stored before lines kept it at
// its quantity × price), kept whole by the journal (common/journal.h): a failure or a kill leaves
// the heads as they were.
void retotalReceipts(db::Connection& conn, const QList<qint64>& headIds);

} // namespace stock
