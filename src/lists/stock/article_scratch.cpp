#include "lists/stock/article_scratch.h"

#include "platform/db/tablelock.h"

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

QString number(double v) {
    return QString::number(v, 'g', 17);
}

} // namespace

std::vector<ScratchSum> sumPerArticle(db::Connection& conn, const QString& lines, const QVariantList& params,
                                      bool withSkipped) {
    const QString sql =
        // The lines are summed per code first, then the few sums are matched to the articles.
        QStringLiteral("SELECT ck.mid, SUM(g.q), SUM(g.v)%2 FROM (SELECT m.k, SUM(m.q) AS q, SUM(m.v) AS v%3 "
                       "FROM (%1) m GROUP BY m.k) g "
                       "JOIN (SELECT KOD AS k, MIN(id) AS mid FROM cikktorzs GROUP BY KOD) ck ON ck.k = g.k "
                       "GROUP BY ck.mid ORDER BY ck.mid")
            .arg(lines, withSkipped ? QStringLiteral(", SUM(g.x)") : QString(),
                 withSkipped ? QStringLiteral(", SUM(m.x) AS x") : QString());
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

void writeArticleScratch(db::Connection& conn, const std::vector<ScratchSum>& sums) {
    db::TableLock lock(conn, {QStringLiteral("cikktorzs")});
    conn.exec(
        QStringLiteral("UPDATE cikktorzs SET MKESZLET = 0, MERTEK = 0 WHERE MKESZLET <> 0 OR MERTEK <> 0 "
                       "OR MKESZLET IS NULL OR MERTEK IS NULL"));
    const size_t slice = 500;
    for (size_t from = 0; from < sums.size(); from += slice) {
        QString q = QStringLiteral("UPDATE cikktorzs SET MKESZLET = CASE id");
        QString v = QStringLiteral(", MERTEK = CASE id");
        QStringList ids;
        for (size_t i = from; i < std::min(sums.size(), from + slice); ++i) {
            const QString id = QString::number(sums[i].id);
            q += QStringLiteral(" WHEN %1 THEN %2").arg(id, number(sums[i].quantity));
            v += QStringLiteral(" WHEN %1 THEN %2").arg(id, number(sums[i].value));
            ids << id;
        }
        conn.exec(q + QStringLiteral(" END") + v + QStringLiteral(" END WHERE id IN (") +
                  ids.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
}

void clearArticleScratch(db::Connection& conn) {
    writeArticleScratch(conn, {});
}

} // namespace lists
