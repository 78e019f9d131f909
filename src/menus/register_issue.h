#pragma once
// The material issue of stored menu lines (the menu register's
// "Aktiv sor kiadási bizonylatának készítése" and "Ősszes  -->"): each line
// not yet issued becomes one issue document of its recipe scaled to its
// portions, through the day-wide issue (day_issue.h) and so through the
// issue API: all the lines of a call in one locked posting, with the
// lines' BIZSZAM written in the same posting, once the documents are posted.
//
// The register's own rules: AVKOD is the first three characters of the
// line's work number; quantities are always rounded to the issue unit; the
// rows' nutrients come from the articles with their waste rates, and their
// sums with the recipe's allergens go into the head; DATUM, FIZ_HAT and
// TELJ_DAT are the menu head's date, TELJESITVE the line's (the rows take
// the head's date, as the posting gives every issue's rows). Recipes and articles are found by whole key in
// the whole tables. A line whose recipe is unknown (or that has no recipe, no work number or no whole number
// of portions) is refused and named; the others go on. A row whose article is gone is skipped and named by
// the posting.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace menus {

struct RegisterIssueResult {
    bool ok = false;     // the posting went through (or there was nothing to issue)
    QString error;       // the refusal of the whole call: nothing was written
    QStringList numbers; // the new documents, in line order
    QStringList refused; // the lines that were not issued, each with its reason
    QString skippedText; // rows whose article is gone
    int alreadyIssued = 0;
    // The run's closing message: "A kiadások elészültek." with what was
    // refused or skipped, or the error.
    QString message() const;
};

// Issues the given lines of the day (menu line ids; lines with a BIZSZAM
// are passed over). headDate: the menu head's date; month: the open month
// (akthonap), whose waste rates apply.
RegisterIssueResult issueMenuLines(db::Connection& conn, const std::vector<qint64>& lineIds,
                                   const QDate& headDate, const QString& month);

// The ids of a day's lines not yet issued, in stored order; with a work
// number only the lines of its first three characters.
std::vector<qint64> unissuedLines(db::Connection& conn, const QString& dayKey,
                                  const QString& workNumber = QString());

} // namespace menus
