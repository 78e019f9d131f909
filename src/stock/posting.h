#pragma once
// The posting service: the one road by which documents change the stock.
// A posting takes one or several document changes (a new document, or a
// stored one with its new lines), checks everything and computes every new
// row in memory under LOCK TABLES, and only then writes: the journal row,
// the heads, the new lines, the old lines deleted by id, the articles, any
// counters, and last the journal row removed. The journal row holds what
// takes the posting back: a write that fails is undone from it at once, and
// a posting that a crash cut short is undone at the next start
// (repairUnfinishedPostings), so a document is always wholly old or wholly new.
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

enum class DocKind { Receipt, Correction };

struct KindInfo {
    DocKind kind;
    QString headTable;
    QString lineTable;
    QString closedMessage; // a closed document is refused with this
};
const KindInfo& kindInfo(DocKind kind);

struct DocumentChange {
    enum class Op { New, Modify };
    DocKind kind = DocKind::Receipt;
    Op op = Op::New;
    // Modify: the stored document's number. New: numbered by the posting
    // (the highest counter of the prefix + 1) whatever is given here.
    QString kod;
    // New: the head's columns. Modify: the columns that change.
    Values head;
    // The document's lines after the change (work rows). Rows of quantity 0
    // are dropped; KOD, DATUM and AVKOD (corrections: RAKTARSZAM too) are
    // taken from the head.
    std::vector<Values> lines;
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

class PostingService {
  public:
    explicit PostingService(db::Connection& conn);

    PostResult post(const DocumentChange& change);
    // Several documents in one locked posting and one journal row.
    PostResult post(const std::vector<DocumentChange>& changes);

    // Test seam: runs after each write step of a posting (1 = the journal
    // row, then each statement, last the journal row's removal).
    static std::function<void(int step)>& afterWriteStep();

  private:
    db::Connection& m_conn;
};

// Takes back the postings that a crash left in the journal. Returns a line
// for each one (what it was and what became of it); empty when there was none.
QStringList repairUnfinishedPostings(db::Connection& conn);

// The question after such a completion: the stock may be regenerated.
QString unfinishedPostingsMessage(const QStringList& postings);

} // namespace stock
