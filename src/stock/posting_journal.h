#pragma once
// The journal of the postings: the statements of one posting (and those
// that take them back) are stored in one row before the first of them runs
// and the row is removed after the last. Every statement sets rows to
// absolute values (REPLACE and DELETE by id, updates with the new values),
// so running a posting's statements again completes it.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace stock::journal {

inline const QString kTable = QStringLiteral("konyvnaplo");

// Runs a posting under the caller's lock (which includes the journal):
// the journal row, each statement, the row's removal; hook runs after each
// of these steps. A failed statement is taken back; false then, with the
// user's message in failure.
bool run(db::Connection& conn, const QString& what, const QStringList& tables, const QStringList& redo,
         const QStringList& undo, const std::function<void(int)>& hook, QString& failure);

// Completes (or, when that fails, takes back) every posting left in the
// journal; a line for each.
QStringList recover(db::Connection& conn);

} // namespace stock::journal
