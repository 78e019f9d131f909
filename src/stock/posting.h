#pragma once
// The posting service: the one road by which documents change the stock.
// A posting takes one or several document changes (a new document, or a
// stored one with its new lines), checks everything and computes every new
// row in memory under LOCK TABLES, and only then writes: the journal row,
// the heads, the new lines, the old lines deleted by id, the articles, any
// counters, and last the journal row removed. The journal row holds the
// whole before-image of every row the posting touches (common/journal.h):
// a write that fails is undone from it at once, and a posting that a crash
// cut short is undone at the next start (reportUnfinishedPostings), so a
// document is always wholly old or wholly new, its articles whole. A posting
// that would touch a table that did not read at start is refused.
//
// Issues keep the daily summary document of their day (mszkifej_ossz found by
// its date text cdatum, one mktet_ossz line per article) in step: a posted
// line adds its quantity there, a line taken back subtracts it from the
// summary of the day the line was posted on.
//
// Lines are posted by the kind's stock rule (stock_rules.h). Articles are
// found by their whole code on the unfiltered article table; a line whose
// article is gone is neither stored nor posted (nor reversed) and is named
// in the result. Dates on or before the last closed day, changes of a closed
// ("L") document and a number past the counter's end are refused with the
// user's message; nothing is written then.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace stock {

// Column values by column name (any case); columns the table lacks are ignored.
using Values = QVariantMap;

enum class DocKind { Receipt, Correction, Issue };

struct KindInfo {
    DocKind kind;
    QString headTable;
    QString lineTable;
    QString closedMessage; // a closed document is refused with this
};
const KindInfo& kindInfo(DocKind kind);

struct DocumentChange {
    // Remove: the stored document's lines are taken back out of the stock
    // (and the daily summary) and the document goes, head and lines.
    enum class Op { New, Modify, Remove };
    DocKind kind = DocKind::Receipt;
    Op op = Op::New;
    // Modify, Remove: the stored document's number. New: numbered by the posting
    // (the highest counter of the prefix + 1) whatever is given here.
    QString kod;
    // New: the head's columns. Modify: the columns that change.
    Values head;
    // The document's lines after the change (work rows). Rows of quantity 0
    // are dropped (but see keepsZeroLines); KOD, DATUM and AVKOD
    // (corrections: RAKTARSZAM too) are taken from the head.
    std::vector<Values> lines;
    // Issues: rows of quantity 0 are stored too, as the menu issues keep a
    // recipe line that rounds to nothing; they move no stock and give their
    // article its line in the day's summary.
    bool keepsZeroLines = false;
    // Modify: only the head columns given change; the stored lines and the
    // stock stay as they are (lines is not read).
    bool headOnly = false;
    // Receipts from a primary producer: DCSEKKSZAM := producerYear + "-" +
    // the next producer counter of the settings, drawn by this posting only.
    QString producerYear;
};

// A line that was left out because its article is not in the article table.
struct SkippedLine {
    QString kod; // document number
    QString cikkszam;
    QString nev;
};

struct PostResult {
    bool ok = false;
    QString error;               // the user's message when not ok
    QStringList numbers;         // the number of each change's document, in order
    QStringList producerNumbers; // DCSEKKSZAM drawn for each change ("" when none)
    std::vector<SkippedLine> skipped;
    // One paragraph naming the skipped lines; empty when none.
    QString skippedText() const;
};

// Rows of tables outside the documents, written by the same posting (under
// its lock, in its journal row), e.g. lines that take the new documents'
// numbers. Values are fitted to their columns as the documents' are.
class RowWrites {
  public:
    void insert(const QString& table, const Values& values);
    void update(const QString& table, qint64 id, const Values& values);
    void remove(const QString& table, qint64 id);

    struct Write {
        enum class Op { Insert, Update, Remove } op;
        QString table;
        qint64 id = 0;
        Values values;
    };
    const std::vector<Write>& writes() const { return m_writes; }

  private:
    std::vector<Write> m_writes;
};

struct ExtraWrites {
    QString what;           // the journal's text when no document is posted
    QStringList tables;     // written (locked with the posting's own tables)
    QStringList readTables; // only read while the lock is held
    // Runs under the lock once every document is checked and numbered
    // (numbers as PostResult::numbers); reads only locked tables. A
    // non-empty return is the user's message: nothing is written then.
    std::function<QString(const QStringList& numbers, RowWrites& writes)> build;
};

class PostingService {
  public:
    explicit PostingService(db::Connection& conn);

    PostResult post(const DocumentChange& change);
    // Several documents in one locked posting and one journal row; extra
    // rows, when given, in the same posting (also with no document).
    PostResult post(const std::vector<DocumentChange>& changes, const ExtraWrites& extra = {});

    // Test seam: runs after each write step of a posting (1 = the journal
    // row, then each statement, last the journal row's removal).
    static std::function<void(int step)>& afterWriteStep();

  private:
    db::Connection& m_conn;
};

// Takes back the postings and other work that a crash left in the journal
// (journal::recover). Returns a line for each one (what it was and what
// became of it); empty when there was none.
// The lines are forgotten at once (reportUnfinishedPostings keeps them until shown).
QStringList repairUnfinishedPostings(db::Connection& conn);

// The question after such a completion: the start's notices held for it
// (the tables it repaired), what became of the postings and of other cut
// work (during: what each line's work was, "" for a posting; see
// journal::recover), and whether the stock is to be regenerated.
QString unfinishedPostingsMessage(const QStringList& postings, const QStringList& notices = {},
                                  const QStringList& during = {});

// The start's report: takes back the postings left in the journal and asks
// the question above, in one message, through ask; what became of the
// postings and the start's repairs stay recorded until ask has returned, so
// a start that dies before showing them leaves them to the next; then they
// are forgotten and the tables the start wrote closed, so one that dies in
// the regeneration asked for leaves the next only that to tell.
// Returns ask's answer (false when there was nothing to report).
bool reportUnfinishedPostings(db::Connection& conn, const std::function<bool(const QString&)>& ask);

} // namespace stock
