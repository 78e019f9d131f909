#pragma once
// The journal of the postings. Before the first write of a posting one row
// holds, read under the posting's lock, the whole before-image of every row
// the posting will change or delete (every column, NULL as NULL), the ids of
// the rows it will add and the row count of each table it writes. A posting
// cut short is taken back from these alone: its new rows are deleted by id
// and every touched row is put back whole, also one that a table repair
// dropped or left half written; run twice, this gives the same tables.
// After taking back, the tables are compared with the images, so the
// journal says "visszavonva" only of what it found equal. Before the journal
// row a small trace file names the posting: a kill before its row is whole
// (which the table repair then drops) still leaves the posting named, as
// not done.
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
    QString what; // the whole description, any length
    // What stands when the posting is left as before, as the start tells it
    // ("a módosítás nem történt meg, a bizonylat a módosítás előtti
    // állapotában van"); empty: a new document, "a bizonylat a könyvelés
    // előtti állapotában van" when taken back, "nem történt meg" when none
    // of it was written.
    QString undone;
    QStringList tables;                       // the tables the caller has locked for writing
    std::map<QString, QList<qint64>> changed; // rows updated or deleted, by table and id
    std::map<QString, QList<qint64>> added;   // rows inserted under these ids
    // Rows the posting read whole (every column) under its lock, by table:
    // the images take the changed rows from these instead of reading them again.
    std::map<QString, std::vector<db::ResultPtr>> readWhole;
};

// One posting's journal while the posting writes, under the caller's lock
// (which includes the journal), step by step: hook runs after each step.
class Record {
  public:
    Record(db::Connection& conn, const Entry& entry, const std::function<void(int)>& hook);

    // The trace (step 0, see database::postingTracePath), then the journal
    // row (1). False, with the user's message in failure, when neither is
    // left written.
    bool begin(QString& failure);
    // Each statement of redo (steps 2 …). A failed statement is taken back
    // at once from the journal row; false then, with the user's message.
    bool write(const QStringList& redo, QString& failure);
    // The trace's and then the row's removal (the last step). A row whose
    // taking back left the tables unlike before stays: the next start takes
    // the posting back again and tells.
    void end();

  private:
    db::Connection& m_conn;
    const Entry& m_entry;
    const std::function<void(int)>& m_hook;
    QByteArray m_payload;
    qint64 m_id = 0;
    int m_lastStep = 2;
    bool m_keepRow = false;
};

// Takes back every posting left in the journal, and names the one whose
// trace is left without a whole journal row as not done. Returns a line for
// each posting whose outcome no start has shown yet (also those an earlier
// start took back and died before showing); the lines stay recorded until
// shown().
QStringList recover(db::Connection& conn);
// The lines of the last recover() were shown: they are forgotten.
void shown(db::Connection& conn);

// True when a line of recover() says the posting left the tables as they
// were before it (taken back whole, or none of it written).
bool leftAsBefore(const QString& line);

} // namespace stock::journal
