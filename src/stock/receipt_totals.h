#pragma once
// The receipt browser's recomputation of its documents' totals.
#include "platform/db/connection.h"

#include <QList>

namespace stock {

// SZAMLFT and AFA_ERTEK of the receipt heads of the ids from their lines,
// kept whole by the journal (common/journal.h): a failure or a kill leaves
// the heads as they were.
void retotalReceipts(db::Connection& conn, const QList<qint64>& headIds);

} // namespace stock
