#pragma once
// Type-ahead of the partner and article browsers (the guarded search that
// keeps the order of the column where the text was found).
#include "master/code_rules.h"
#include "platform/db/dataset.h"

namespace articles {

// Same outcome as coderules::searchStep with the guarded rules that keep the
// found order (rows, cursor, order and text), without its re-ordering on
// every character: whether a column holds a row beginning with the text does
// not depend on the order, so the table is ordered by a column only once a
// match there is known, and not at all when it already is. Re-ordering a
// large table and rebuilding its look-up index is what a keystroke costs.
coderules::Found guardedTypeAhead(db::DataSet& table, QString& text, const QString& codeField,
                                  const QString& nameField, const QString& restoreOrder);

} // namespace articles
