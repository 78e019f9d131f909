#include "lists/stock/article_scratch.h"

#include "platform/db/tablelock.h"
#include "stock/movement_journal.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>

namespace lists {

namespace {

// Sums to six decimals, so a period that nets out is 0 and not a rounding rest.
double round6(double v) {
    const double r = std::round(v * 1e6) / 1e6;
    return r == 0 ? 0.0 : r;
}

} // namespace

std::vector<ScratchSum> sumPerArticle(db::Connection& conn, const QString& grouped,
                                      const QVariantList& params, bool withSkipped) {
    // The few groups per code are matched to the articles and summed per article row.
    const QString sums =
        withSkipped ? QStringLiteral("SUM(IF(g.x, 0, g.q)), SUM(IF(g.x, 0, g.v)), SUM(IF(g.x, g.n, 0))")
                    : QStringLiteral("SUM(g.q), SUM(g.v)");
    const QString sql =
        QStringLiteral("SELECT ck.mid, %2 FROM (%1) g "
                       "JOIN (SELECT KOD AS k, MIN(id) AS mid FROM cikktorzs GROUP BY KOD) ck "
                       "ON ck.k = g.k GROUP BY ck.mid ORDER BY ck.mid")
            .arg(grouped, sums);
    auto r = conn.select(sql, params);
    std::vector<ScratchSum> out;
    out.reserve(r->rowCount());
    for (size_t i = 0; i < r->rowCount(); ++i) {
        ScratchSum s;
        s.id = r->value(i, 0).toLongLong();
        const char* q = r->raw(i, 1);
        const char* v = r->raw(i, 2);
        s.quantity = round6(q ? std::strtod(q, nullptr) : 0);
        s.value = round6(v ? std::strtod(v, nullptr) : 0);
        if (withSkipped) s.skipped = r->value(i, 3).toLongLong();
        out.push_back(s);
    }
    return out;
}

QString groupedPerCode(const QString& lines) {
    return QStringLiteral("SELECT m.k, SUM(m.q) AS q, SUM(m.v) AS v FROM (%1) m GROUP BY BINARY m.k")
        .arg(lines);
}

void writeArticleScratch(db::Connection& conn, const std::vector<ScratchSum>& sums) {
    const QString zero =
        QStringLiteral("UPDATE cikktorzs SET MKESZLET = 0, MERTEK = 0 WHERE MKESZLET <> 0 OR "
                       "MERTEK <> 0 OR MKESZLET IS NULL OR MERTEK IS NULL");
    if (sums.empty()) {
        db::TableLock lock(conn, {QStringLiteral("cikktorzs")});
        conn.exec(zero);
        return;
    }
    // The sums go into a work table of this session, then one pass over the
    // articles writes each figure and zeroes the rest: the server reads and
    // writes every article row once, and leaves a row that keeps its
    // figures unwritten.
    stock::IdValues figures({QStringLiteral("q"), QStringLiteral("v")});
    for (const ScratchSum& sum : sums)
        figures.add(sum.id, {sum.quantity, sum.value});
    figures.fill(conn, QStringLiteral("article_scratch_sums"));
    {
        db::TableLock lock(conn, {QStringLiteral("cikktorzs")});
        // Locked tables are named as locked, without aliases.
        conn.exec(QStringLiteral(
            "UPDATE cikktorzs LEFT JOIN article_scratch_sums ON article_scratch_sums.id = cikktorzs.id "
            "SET cikktorzs.MKESZLET = COALESCE(article_scratch_sums.q, 0), "
            "cikktorzs.MERTEK = COALESCE(article_scratch_sums.v, 0)"));
    }
    conn.exec(QStringLiteral("DROP TEMPORARY TABLE article_scratch_sums"));
}

void clearArticleScratch(db::Connection& conn) {
    writeArticleScratch(conn, {});
}

} // namespace lists
