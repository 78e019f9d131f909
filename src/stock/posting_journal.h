#pragma once
// The journal of the postings. Before the first write of a posting one row
// holds, read under the posting's lock, the whole before-image of every row
// the posting will change or delete (every column, NULL as NULL), the ids of
// the rows it will add and the row count of each table it writes. A posting
// cut short is taken back from these alone: its new rows are deleted by id
// and every touched row is put back whole, also one that a table repair
// dropped or left half written; run twice, this gives the same tables.
// After taking back, the tables are compared with the images, so the
// journal says "visszavonva" only of what it found equal.
//
// What became of a cut posting stays recorded (a message row in place of
// the journal row) until a start has shown it: a start killed before its
// message cannot swallow it.
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace stock::journal {

inline const QString kTable = QStringLiteral("konyvnaplo");

// What one posting writes.
struct Entry {
    QString what;                             // the whole description, any length
    QStringList tables;                       // the tables the caller has locked for writing
    std::map<QString, QList<qint64>> changed; // rows updated or deleted, by table and id
    std::map<QString, QList<qint64>> added;   // rows inserted under these ids
    // Rows the posting read whole (every column) under its lock, by table:
    // the images take the changed rows from these instead of reading them again.
    std::map<QString, std::vector<db::ResultPtr>> readWhole;
};

// Runs a posting under the caller's lock (which includes the journal): the
// journal row, each statement of redo, the row's removal; hook runs after
// each of these steps. A failed statement is taken back at once; false then,
// with the user's message in failure.
bool run(db::Connection& conn, const Entry& entry, const QStringList& redo,
         const std::function<void(int)>& hook, QString& failure);

// Takes back every posting left in the journal. Returns a line for each
// posting whose outcome no start has shown yet (also those an earlier start
// took back and died before showing); the lines stay recorded until shown().
QStringList recover(db::Connection& conn);
// The lines of the last recover() were shown: they are forgotten.
void shown(db::Connection& conn);

// True when a line of recover() says the posting left the tables as they
// were before it (taken back whole, or never begun).
bool leftAsBefore(const QString& line);

} // namespace stock::journal
