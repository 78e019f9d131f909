#pragma once
// A line's quantity changed from the stock card: the document is changed
// through its posting (old lines taken back, new lines posted), never by a
// bare edit of the line, so stock, line and (for issues) the daily summary
// move together; a closed document or a closed month is refused by the
// posting. The posting stores the document's lines anew, so the result
// tells the new id of each line that stayed.
#include "platform/db/connection.h"
#include "stock/movement_journal.h"
#include "stock/posting.h"

#include <QHash>
#include <QString>

#include <functional>

namespace stock {

struct LineWriteBack {
    bool ok = false;
    QString error;                    // the user's message when not ok
    QString notice;                   // lines the posting left out (articles gone), when ok
    QHash<qint64, qint64> renumbered; // old id -> new id of the document's lines that stayed
};

// One stored line of a receipt or correction set to a quantity (0 deletes it).
LineWriteBack changeDocumentLine(db::Connection& conn, DocKind kind, const QString& kod, qint64 lineId,
                                 double quantity);

// The change of an issue line, made by the issue posting (the line taken
// back and posted anew, the daily summary kept in step).
struct IssueLineChange {
    QString kod;
    qint64 lineId = 0;
    double quantity = 0;
};
using IssueLineChanger = std::function<LineWriteBack(db::Connection&, const IssueLineChange&)>;
// Set by the issue documents; while it is empty, issue lines are refused.
IssueLineChanger& issueLineChanger();
QString issueLinesNotChangeableText();

// A card row written back: receipts, corrections and issues through their
// postings; opening stock rows are refused.
LineWriteBack writeBackLine(db::Connection& conn, MoveSource source, const QString& kod, qint64 lineId,
                            double quantity);

} // namespace stock
