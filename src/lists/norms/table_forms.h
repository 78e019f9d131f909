#pragma once
// What the table editors of the norms share: their table kept in MUNKASZAM
// order, the grid's edit posted before a step or on closing, and the table
// read again at its first row.
#include "platform/db/table.h"
#include "platform/ui/form.h"

namespace norms {

// The form's "Table1" over the table, in MUNKASZAM order.
db::Table* workNumberTable(QObject* owner, const QString& table);
// Posts what the grid still edits; false (after the message) when it cannot be kept.
bool settle(db::Table* t);
// Closing hides the form, or holds it open while the edit cannot be posted.
void keepOpen(ui::Form::CloseAction& action, db::Table* t);
// Opens the table or reads it again, then goes to its first row.
void reopen(db::Table* t);

} // namespace norms
