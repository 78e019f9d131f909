#pragma once
// The article master's scratch columns of the period lists (MKESZLET, the
// collected quantity, and MERTEK, the collected value). The figures are
// computed first by the server, grouped by the article row that stands for
// a code (the first row of the code, whole key, case and trailing blanks
// ignored); then every article is zeroed and the figures written in one
// locked step, so a failure leaves no partial sums.
#include "platform/db/connection.h"

#include <QString>
#include <QVariantList>

#include <vector>

namespace lists {

struct ScratchSum {
    qint64 id = 0; // cikktorzs.id
    double quantity = 0, value = 0;
    qint64 skipped = 0; // lines left out (the column `x` of the lines, when asked)
};

// The sums of a SELECT of (code, quantity, value) rows per article row:
// `lines` is a SELECT giving the columns `k`, `q` and `v` (and `x`, a count
// of lines left out, when withSkipped).
std::vector<ScratchSum> sumPerArticle(db::Connection& conn, const QString& lines, const QVariantList& params,
                                      bool withSkipped = false);
// Zeroes every article's scratch columns and writes the sums, under one table lock.
void writeArticleScratch(db::Connection& conn, const std::vector<ScratchSum>& sums);
void clearArticleScratch(db::Connection& conn);

} // namespace lists
