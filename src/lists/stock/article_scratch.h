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

// The sums per article row of `grouped`, a SELECT of the lines already
// summed per code: columns `k` (the code), `q` and `v` (the sums); several
// groups may stand for one code (grouped by its exact bytes). With
// withSkipped it also gives `x`, 1 on a group of lines to leave out, and
// `n`, the lines of the group; such a group is counted, not summed. The
// server groups the lines itself: summing the few groups per article is
// cheap, matching a million lines to the articles is not.
std::vector<ScratchSum> sumPerArticle(db::Connection& conn, const QString& grouped,
                                      const QVariantList& params, bool withSkipped = false);
// `lines` (a SELECT of `k`, `q` and `v` rows, a UNION ALL of several tables
// too) grouped per code, for sumPerArticle.
QString groupedPerCode(const QString& lines);
// Zeroes every article's scratch columns and writes the sums, under one table lock.
void writeArticleScratch(db::Connection& conn, const std::vector<ScratchSum>& sums);
void clearArticleScratch(db::Connection& conn);

} // namespace lists
