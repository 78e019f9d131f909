#pragma once
// Replacing one article by another in the lines that refer to it by code:
// the issue lines of the open month, or the lines of every recipe and
// column recipe. Stock, summaries and totals are not touched. The lines are
// rewritten under a lock, journaled: a kill leaves them as they were.
#include "platform/db/connection.h"

#include <QString>

#include <functional>

namespace articles {

struct CodeSwapRequest {
    QString from; // the code to replace
    QString to;   // the code it becomes
};

struct CodeSwapResult {
    QString toName; // the new article's name, written into the lines
    int issueLines = 0;
    int recipeLines = 0;
    int columnRecipeLines = 0;
};

// Both codes must be filled, differ, and name articles of the article
// master; otherwise Refused is thrown before anything is written.
// Returns the new article's name.
QString checkCodeSwap(db::Connection& conn, const CodeSwapRequest& request);

// The units of measure of the two articles ({from, to}) when they differ,
// else an empty list: the swap keeps the quantities of the lines.
QStringList differingUnits(db::Connection& conn, const CodeSwapRequest& request);

// Issue lines (mktet) of the open month akthonap ("yyyy.mm") whose article
// code is request.from as a whole key get request.to and its name.
CodeSwapResult swapInIssueLines(db::Connection& conn, const CodeSwapRequest& request,
                                const QString& akthonap);

// Lines of recipes and column recipes whose article code is request.from
// as a whole key get request.to and its name. progress receives a text per
// table walked.
CodeSwapResult swapInRecipes(db::Connection& conn, const CodeSwapRequest& request,
                             const std::function<void(const QString&)>& progress = {});

} // namespace articles
