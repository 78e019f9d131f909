// The nutrient intake on a kitchen with five years of planned menus
// (12 work numbers):
// - the 30-day intake list of every work number for a month: its rows with
//   their derived values, against one SQL aggregate of the same lines by
//   work number;
// - one category (energy) of the 30-day chart: loading the range's lines and
//   the day values of one work number, against one SQL GROUP BY day of the
//   same lines summing that work number's.
// The two sides of a figure are measured in turns; the report's own
// preparation is given beside the first figure.
#include "common/settings.h"
#include "fixtures/gen_stock.h"
#include "fixtures/generator.h"
#include "lists/nutrition/intake_chart.h"
#include "lists/nutrition/menu_intake.h"
#include "support/harness.h"

#include <QApplication>

#include <algorithm>
#include <cstdlib>

namespace {

const int kSamples = 15;

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_nutrition"), QDate(2019, 6, 28));
    const fixtures::KitchenSize size = bench::menuKitchen();
    const fixtures::KitchenCounts counts = bench::kitchen(conn, size, 29);

    // ---- the month's intake list, every work number
    nutrition::MenuChoice choice;
    choice.first = QDate(2019, 5, 1);
    choice.days = 30;
    choice.labelDays = 30;
    const QDate last = choice.first.addDays(choice.days);
    size_t rows = 0;
    double kcal = 0;
    auto listed = [&] {
        nutrition::Tnapienergialistarecept30 list(choice);
        db::Query& q = list.openRows();
        rows = size_t(q.recordCount());
        const int f = q.fieldIndex(QStringLiteral("energia_kcal"));
        kcal = 0;
        for (int r = 0; r < q.recordCount(); ++r)
            kcal += q.rowValue(r, f).toDouble();
    };
    size_t groups = 0;
    auto aggregate = [&] {
        groups =
            conn.select(
                    QStringLiteral(
                        "SELECT SQL_NO_CACHE MUNKASZAM, SUM(ENERGIA / 4.18), SUM(ENERGIA), SUM(FEHERJE), "
                        "SUM(ZSIR), SUM(SZENHIDRAT), SUM(CUKOR), SUM(KOLESZTERI), SUM(SO + T2 * 2.5 / 1000), "
                        "SUM(T2), SUM(TELE_ZSIR), SUM(T1) FROM etlaptet WHERE DATUM BETWEEN ? AND ? "
                        "GROUP BY MUNKASZAM"),
                    {choice.first, last})
                ->rowCount();
    };
    listed();
    aggregate();
    if (rows == 0 || groups == 0) std::abort();
    const auto [list, listBase] = bench::interleavedMedians(listed, aggregate, kSamples);
    const double printed = bench::medianSeconds(
        [&] {
            nutrition::Tnapienergialistarecept30 l(choice);
            l.report().prepare();
        },
        3);
    bench::report("intake_month", list, listBase, 2,
                  {QStringLiteral("menu_lines=%1").arg(rows), QStringLiteral("work_numbers=%1").arg(groups),
                   QStringLiteral("menu_lines_total=%1").arg(counts.menuLines),
                   QStringLiteral("with_report_s=%1").arg(printed, 0, 'f', 4)});

    // ---- one category of the 30-day chart
    const QString wn =
        conn.scalar(QStringLiteral("SELECT MUNKASZAM FROM etlaptet WHERE DATUM BETWEEN ? AND ? LIMIT 1"),
                    {choice.first, last})
            .toString();
    double total = 0;
    auto charted = [&] {
        nutrition::IntakeChart c(30, choice.first, 30);
        c.load();
        total = c.compute(1, wn).total;
    };
    double summed = 0;
    auto byDay = [&] {
        const db::ResultPtr r =
            // The chart loads every line of the range for its grid: the
            // baseline reads the same lines (the day and work-number key
            // would let it skip the other work numbers' ones).
            conn.select(QStringLiteral("SELECT SQL_NO_CACHE DATUM, SUM(IF(LEFT(MUNKASZAM, 3) = LEFT(?, 3), "
                                       "ENERGIA / 4.18, NULL)) FROM etlaptet "
                                       "WHERE DATUM BETWEEN ? AND ? GROUP BY DATUM"),
                        {wn, choice.first, last});
        summed = 0;
        for (size_t i = 0; i < r->rowCount(); ++i)
            summed += r->value(i, 1).toDouble();
    };
    charted();
    byDay();
    if (std::abs(total - summed) > 1e-6 * std::max(1.0, summed)) std::abort();
    const auto [chart, chartBase] = bench::interleavedMedians(charted, byDay, kSamples);
    bench::report(
        "intake_chart30", chart, chartBase, 2,
        {QStringLiteral("work_number=%1").arg(wn), QStringLiteral("kcal=%1").arg(total, 0, 'f', 1)});
    return 0;
}
