// The material-group and norm lists on a kitchen with five years of planned
// menus and issue documents:
// - the 30-day material-group list by age group (2.7.3): the walk of the
//   menu lines through the expansion rule, summed in memory and written once
//   per group row, against one SQL aggregate (group x age column, here the
//   work number's name) of the same recipe lines;
// - the issue-based norm list (4.6.2) for a month: the day loop with the
//   largest portions per meal and the scratch columns written, against one
//   SQL query of the largest portions per work number, day and meal, summed.
// The two sides of a figure are measured in turns.
#include "common/settings.h"
#include "fixtures/gen_norms.h"
#include "fixtures/gen_stock.h"
#include "fixtures/generator.h"
#include "lists/norms/agegroup_lists.h"
#include "lists/norms/norm_lists.h"
#include "platform/db/server.h"
#include "support/harness.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const int kSamples = 11;

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_norms"), QDate(2019, 6, 28));
    const fixtures::KitchenSize size = bench::menuKitchen();
    const fixtures::KitchenCounts counts = bench::kitchen(conn, size, 23);
    fixtures::generateNormData(conn, size.lastDay, 30, 23);

    // ---- material groups by age group, 30 days of menus
    const QDate from(2019, 5, 1), to = from.addDays(30);
    const norms::MaterialGroups groups(conn);
    norms::AgeGroupRun run;
    run.from = from;
    run.to = to;
    double collected = 0;
    auto walk = [&] {
        const norms::AgeGroupResult r = norms::collectAgeGroups(conn, run, groups);
        if (r.stopped) std::abort();
        norms::writeAccumulators(conn, groups, r);
        collected = 0;
        for (const auto& g : r.sums)
            for (double v : g)
                collected += v;
    };
    double summed = 0;
    auto aggregate = [&] {
        const db::ResultPtr r = conn.select(
            QStringLiteral(
                "SELECT SQL_NO_CACHE c.FOKSZAM, w.nev, SUM(t.KESZLET / IF(IFNULL(h.ADAGSZAM, 0) = "
                "0, 1, h.ADAGSZAM) "
                "* IF(c.SZAM <> 0, c.SZAM, CASE LOWER(t.MEGYSEG) WHEN 'dkg' THEN 10 WHEN 'kg' "
                "THEN 1000 WHEN 'dl' "
                "THEN 100 WHEN 'l' THEN 1000 ELSE 1 END) * (100 - IFNULL(c.HULLADEK, 0)) / 100) "
                "FROM etlaptet l JOIN recepttet t ON t.KOD = l.RECEPTKOD "
                "LEFT JOIN receptfej h ON h.KOD = l.RECEPTKOD "
                "JOIN cikktorzs c ON c.KOD = t.CIKKSZAM JOIN anyagcsoportok g ON g.KOD = c.FOKSZAM "
                "JOIN munkaszamok w ON w.kod = l.MUNKASZAM "
                "WHERE l.DATUM BETWEEN ? AND ? GROUP BY c.FOKSZAM, w.nev"),
            {from, to});
        summed = 0;
        for (size_t i = 0; i < r->rowCount(); ++i)
            summed += r->value(i, 2).toDouble();
    };
    walk();
    aggregate();
    // Both sides sum the same lines.
    if (std::abs(collected - summed) > 1e-6 * std::max(1.0, summed)) std::abort();
    const auto [ages, agesBase] = bench::interleavedMedians(walk, aggregate, kSamples);
    const int lines =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM etlaptet WHERE DATUM BETWEEN ? AND ?"), {from, to})
            .toInt();
    bench::report("agegroup_30day", ages, agesBase, 2,
                  {QStringLiteral("menu_lines=%1").arg(lines),
                   QStringLiteral("menu_lines_total=%1").arg(counts.menuLines),
                   QStringLiteral("grams=%1").arg(collected, 0, 'f', 0),
                   QStringLiteral("sql_grams=%1").arg(summed, 0, 'f', 0)});

    // ---- the issue-based norm list, a month
    const QDate month(2019, 5, 1), monthEnd(2019, 5, 31);
    double heads = 0;
    auto norm = [&] {
        const norms::NormRun r = norms::collectFromIssues(conn, month, monthEnd);
        norms::writeScratch(conn, r);
        heads = 0;
        for (const norms::NormRow& w : r.rows)
            for (double v : w.fo)
                heads += v;
    };
    double sqlHeads = 0;
    auto query = [&] {
        const db::ResultPtr r = conn.select(
            QStringLiteral(
                "SELECT SQL_NO_CACHE AVKOD, meal, SUM(most), SUM(money) FROM (SELECT AVKOD, DATUM, CASE "
                "WHEN BIZSZAM LIKE '%egg%' THEN 0 WHEN BIZSZAM LIKE '%rai%' THEN 1 WHEN BIZSZAM LIKE '%éd%' "
                "THEN 2 "
                "WHEN BIZSZAM LIKE '%zso%' THEN 3 WHEN BIZSZAM LIKE '%acs%' THEN 4 END AS meal, "
                "MAX(ADAGSZAM) AS most, "
                "SUM(SZAMLFT) AS money FROM mszkifej WHERE DATUM BETWEEN ? AND ? GROUP BY AVKOD, DATUM, "
                "meal) d "
                "JOIN munkaszamok w ON w.kod = d.AVKOD GROUP BY AVKOD, meal"),
            {month, monthEnd});
        sqlHeads = 0;
        for (size_t i = 0; i < r->rowCount(); ++i)
            sqlHeads += r->value(i, 2).toDouble();
    };
    norm();
    query();
    if (heads != sqlHeads) std::abort();
    const auto [normed, normBase] = bench::interleavedMedians(norm, query, kSamples);
    const int docs = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mszkifej WHERE DATUM BETWEEN ? AND ?"),
                                 {month, monthEnd})
                         .toInt();
    bench::report("norm_msz_month", normed, normBase, 2,
                  {QStringLiteral("issue_heads=%1").arg(docs),
                   QStringLiteral("headcount=%1").arg(heads, 0, 'f', 0),
                   QStringLiteral("sql_headcount=%1").arg(sqlHeads, 0, 'f', 0)});
    conn.close();
    db::Server::stop();
    return 0;
}
