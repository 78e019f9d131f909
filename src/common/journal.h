#pragma once
// The journal of the writes that must not be cut in half: the postings, and
// the work that rewrites many rows of a master or summary table (the stock
// regeneration, the repricing, a unit change, a code swap, the closing's
// tables, the year change). Before the first write one row holds, read
// under the writer's lock, the whole before-image of every row the writer
// will change or delete (every column, NULL as NULL), the ids of the rows it
// will add (or the highest id of a table it appends to), the whole of a
// table it rewrites whole, and the row count of each table it writes. Work
// cut short is taken back from these alone: its new rows are deleted and
// every touched row is put back whole, also one that a table repair dropped
// or left half written; run twice, this gives the same tables. After taking
// back, the tables are compared with the images, so the journal says
// "visszavonva" only of what it found equal. Work whose images would be too
// large to keep (a year's documents deleted) is instead completed: its row
// holds the statements that finish it, each safe to run again, and the next
// start runs them. Before the journal row a small trace file names the work:
// a kill before its row is whole (which the table repair then drops) still
// leaves it named, as not done.
//
// Journaled writes are INSERT ... VALUES, UPDATE, DELETE and REPLACE, never
// INSERT ... SELECT into a table of the database: that statement ends by
// marking the table's index file closed while the lock still holds its
// changes, so that a kill leaves an index that does not match the data and
// that no start repairs.
//
// What became of cut work stays recorded (a message row in place of the
// journal row) until a start has shown it: a start killed before its
// message cannot swallow it.
#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <map>
#include <vector>

namespace journal {

inline const QString kTable = QStringLiteral("konyvnaplo");

// What one posting or piece of work writes.
struct Entry {
    QString what; // the whole description, any length
    // What stands when the posting is left as before, as the start tells it
    // ("a módosítás nem történt meg, a bizonylat a módosítás előtti
    // állapotában van"); empty: a new document, "a bizonylat a könyvelés
    // előtti állapotában van" when taken back, "nem történt meg" when none
    // of it was written.
    QString undone;
    // What the program was doing, as the start and the failure messages
    // name it ("a raktárkészlet újragenerálása"); empty: a posting.
    QString during;
    QStringList tables;                       // the tables the caller has locked for writing
    std::map<QString, QList<qint64>> changed; // rows updated or deleted, by table and id
    std::map<QString, QList<qint64>> added;   // rows inserted under these ids
    // Rows the posting read whole (every column) under its lock, by table:
    // the images take the changed rows from these instead of reading them again.
    std::map<QString, std::vector<db::ResultPtr>> readWhole;
    // Tables imaged whole: taken back, each holds exactly its rows again.
    QStringList whole;
    // Tables whose new rows take ids above the highest one under the lock:
    // taken back, the rows above it go.
    QStringList appended;
    // Work that is completed, not taken back: the statements that finish it
    // (each gives the same tables when run again). The journal row holds
    // these, and images only of the rows in changed: the start puts those
    // back whole first (also one a table repair dropped), then runs the
    // statements. finished says what stands once they ran ("a 2018. év
    // bizonylatai törlődtek").
    QStringList finish;
    QString finished;
};

// The journal of one posting or piece of work while it writes, under the
// caller's lock (which includes the journal), step by step: hook runs after
// each step.
class Record {
  public:
    Record(db::Connection& conn, const Entry& entry, const std::function<void(int)>& hook);

    // The trace (step 0, see database::postingTracePath), then the journal
    // row (1). False, with the user's message in failure, when neither is
    // left written.
    bool begin(QString& failure);
    // Each statement of redo (steps 2 …). A failed statement is taken back
    // at once from the journal row (work to be finished is left to the next
    // start); false then, with the user's message.
    bool write(const QStringList& redo, QString& failure);
    // The same for writes made by the caller: a DbError they throw is a
    // failed statement.
    bool write(const std::function<void()>& writes, QString& failure);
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

    bool failed(const QString& error, QString& failure);
};

// Work that did not go through: the user's whole message (nothing changed,
// or what the next start will do with it).
class Failure : public db::DbError {
  public:
    using db::DbError::DbError;
};

// Work of many rows, under the caller's lock of entry.tables (with kTable):
// the journal row, the writes, the row removed. Throws Failure when the work
// did not go through.
void keepWhole(db::Connection& conn, const Entry& entry, const std::function<void()>& writes);

// The ids of the rows of table that condition selects (with its bound
// values), for Entry::changed; under the caller's lock.
QList<qint64> idsWhere(db::Connection& conn, const QString& table, const QString& condition,
                       const QVariantList& params = {});

// Takes back every posting and piece of work left in the journal (finishes
// the work to be finished), and names the one whose trace is left without a
// whole journal row as not done. Returns a line for each whose outcome no
// start has shown yet (also those an earlier start took back and died
// before showing); the lines stay recorded until shown(). during, when
// given, takes Entry::during of each line ("" for a posting).
QStringList recover(db::Connection& conn, QStringList* during = nullptr);
// The lines of the last recover() were shown: they are forgotten.
void shown(db::Connection& conn);

// True when a line of recover() says the posting left the tables as they
// were before it (taken back whole, or none of it written).
bool leftAsBefore(const QString& line);
// True when a line of recover() says cut work was finished by the start.
bool finishedByStart(const QString& line);

} // namespace journal
