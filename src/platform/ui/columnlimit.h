#pragma once
// A plain edit whose text goes into a text column takes no more characters
// than the column holds, as an edit bound to the column does: what it shows
// is what is stored, never cut at the save.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QLineEdit>
#include <QString>

namespace ui {

// The edit stops at the width of table.column (any case); a column that is
// no text (or not found) leaves it without a limit.
void limitToColumn(QLineEdit* edit, db::Connection& conn, const QString& table, const QString& column);
// The edit stops at width characters; 0 or less: no limit.
void limitToWidth(QLineEdit* edit, int width);
// The characters a text field holds; 0 for any other field, or none.
int fieldWidth(const db::Field& f);

} // namespace ui
