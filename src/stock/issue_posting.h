#pragma once
// Issue documents without a window: the road of the menu issues. A document
// is given as its head's values and its work rows (the recipe's lines
// scaled to the portions); the rows are priced and their nutrients, the
// head's totals and the recipe's allergens are computed here, as the line
// editor's totals do, and the documents go through the posting service:
// numbered, checked, the stock lowered and the daily summary kept, in one
// locked posting with one journal row.
//
// A row whose article is gone is skipped and named in the result (no other
// row or article is held back); anything else that is wrong (an article's
// VAT text that is no whole number, a waste rate out of range, a date in a
// closed month, no number left) refuses the whole call: nothing is written
// and the result says why.
#include "stock/card_writeback.h"
#include "stock/posting.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace stock {

struct IssueDocument {
    // AVKOD, ADAGSZAM, RECEPT, AVNEV, BIZSZAM, UIKOD, DATUM, … as stored.
    // FIZMOD is "Készpénz" and FIZ_HAT, TELJ_DAT and TELJESITVE are DATUM
    // unless given; SZAMLFT, AFA_ERTEK, the nutrient totals and (with a
    // RECEPT) ALER1-ALER9 are computed.
    Values head;
    // Per row CIKKSZAM and KESZLET; NEV, MEGYSEG, ITJ and SZAZALEK1 (waste
    // percentage of the row, 0 = the article's of the month) when given,
    // else the article's. EGYSEGAR and AFA always come from the article.
    // A row of quantity 0 is stored too (a recipe line that rounds to
    // nothing): it moves no stock and gives its article its line in the
    // day's summary.
    std::vector<Values> lines;
    // The day menu's issue: the head's nutrient totals and the rows'
    // nutrients are written as given (the recipe's head × factor, its lines
    // as stored); no waste rate or allergens are computed (the value and
    // VAT of the head are, as for every document).
    bool valuesGiven = false;
};

// The documents as the posting takes them; nothing is written.
struct PreparedIssues {
    bool ok = false;
    QString error;
    std::vector<DocumentChange> changes;
};
// month: the month (yyyy.mm) whose waste rates apply (akthonap).
PreparedIssues prepareIssues(db::Connection& conn, const std::vector<IssueDocument>& documents,
                             const QString& month);

// Posts new documents (numbers in PostResult::numbers, in order). extra:
// the caller's own rows in the same posting (menu lines with the numbers).
PostResult postIssues(db::Connection& conn, const std::vector<IssueDocument>& documents, const QString& month,
                      const ExtraWrites& extra = {});

// Takes stored documents back: their lines return to the stock at their own
// prices and leave the daily summary of their day; heads and lines are
// deleted; no reversing document is made. A closed document or one dated
// in a closed month is refused.
PostResult takeBackIssues(db::Connection& conn, const QStringList& numbers, const ExtraWrites& extra = {});

// A stored document's line set to a new quantity outside the line editor
// (the stock card): that line's nutrients for the quantity (the waste rate
// of the document's month, the line's own when it has one), and the head's
// SZAMLFT, AFA_ERTEK and nutrient totals over the lines that stay (the
// changed one set to 0 goes, other lines of 0 stay), at their stored prices. change.lines are the stored
// lines with the new quantity at `changed`. False with the user's message when the line's waste rate is out
// of range.
bool totalChangedIssue(db::Connection& conn, DocumentChange& change, size_t changed, QString& error);

// The stock card's write-back of an issue line (0 deletes it): the document
// is modified through the posting (its lines taken back and posted anew,
// the daily summary kept in step) with its totals made as above.
LineWriteBack changeIssueLine(db::Connection& conn, const IssueLineChange& change);

} // namespace stock
