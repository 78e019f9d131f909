#pragma once
// The journal of the postings: the statements that take a posting back are
// stored in one row before the first of its statements runs, and the row is
// removed after the last. They set rows to absolute values (new rows deleted
// by id, deleted rows put back whole, changed columns set to their old
// values), so they restore the state before the posting from any point of
// it, also when run twice.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace stock::journal {

inline const QString kTable = QStringLiteral("konyvnaplo");

// Runs a posting under the caller's lock (which includes the journal):
// the journal row (with undo), each statement of redo, the row's removal;
// hook runs after each of these steps. A failed statement is taken back;
// false then, with the user's message in failure.
bool run(db::Connection& conn, const QString& what, const QStringList& tables, const QStringList& redo,
         const QStringList& undo, const std::function<void(int)>& hook, QString& failure);

// Takes back every posting left in the journal; a line for each.
QStringList recover(db::Connection& conn);

} // namespace stock::journal
