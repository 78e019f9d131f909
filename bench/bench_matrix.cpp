// The material matrices and the frequency list on a kitchen with five years
// of planned menus (12 work numbers, 300 recipes):
// - the work-number matrix of a day of 10 work numbers (build and write of
//   napikiadas_matrix), against one SQL aggregate by article and work number;
// - the recipe frequency of a month (collection and write of gyakorisag),
//   against one SQL GROUP BY recipe and day.
// The two sides of a figure are measured in turns; the report's own
// preparation is given beside the figure.
#include "common/settings.h"
#include "fixtures/gen_stock.h"
#include "fixtures/generator.h"
#include "lists/matrix/gyakorisaglista.h"
#include "lists/matrix/matrix_lists.h"
#include "platform/db/server.h"
#include "support/harness.h"

#include <QApplication>

#include <cmath>
#include <cstdlib>

namespace {

const int kSamples = 15;

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_matrix"), QDate(2019, 6, 28));
    const fixtures::KitchenSize size = bench::menuKitchen();
    const fixtures::KitchenCounts counts = bench::kitchen(conn, size, 23);

    // ---- the work-number matrix of a day of 10 work numbers
    const QDate day =
        conn.scalar(QStringLiteral("SELECT DATUM FROM etlaptet GROUP BY DATUM "
                                   "HAVING COUNT(DISTINCT MUNKASZAM) >= 10 ORDER BY DATUM DESC LIMIT 1"))
            .toDate();
    if (!day.isValid()) std::abort();
    const QString dayText = day.toString(QStringLiteral("yyyy.MM.dd"));
    size_t articles = 0;
    auto build = [&] {
        Tnapikiadaslistaelokalk_ciksz_matrix_msz list(day, dayText);
        articles = list.matrix().rows().size();
    };
    size_t cells = 0;
    auto aggregate = [&] {
        cells = conn.select(QStringLiteral("SELECT SQL_NO_CACHE t.CIKKSZAM, LEFT(l.MUNKASZAM, 3), "
                                           "SUM(t.KESZLET / IF(IFNULL(h.ADAGSZAM, 0) = 0, 1, h.ADAGSZAM) * "
                                           "IF(IFNULL(l.KESZLET, 0) = 0, 1, l.KESZLET)) "
                                           "FROM etlaptet l JOIN recepttet t ON t.KOD = l.RECEPTKOD "
                                           "LEFT JOIN receptfej h ON h.KOD = l.RECEPTKOD "
                                           "WHERE l.DATUM = ? GROUP BY t.CIKKSZAM, LEFT(l.MUNKASZAM, 3)"),
                            {day})
                    ->rowCount();
    };
    build();
    aggregate();
    const size_t distinctArticles =
        conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT t.CIKKSZAM) FROM etlaptet l "
                                   "JOIN recepttet t ON t.KOD = l.RECEPTKOD WHERE l.DATUM = ?"),
                    {day})
            .toULongLong();
    if (articles == 0 || articles != distinctArticles) std::abort();
    const auto [made, base] = bench::interleavedMedians(build, aggregate, kSamples);
    const double printed = bench::medianSeconds(
        [&] {
            Tnapikiadaslistaelokalk_ciksz_matrix_msz list(day, dayText);
            list.report().prepare();
        },
        3);
    const int dayLines =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM etlaptet WHERE DATUM = ?"), {day}).toInt();
    bench::report("matrix_worknumber", made, base, 2,
                  {QStringLiteral("menu_lines=%1").arg(dayLines), QStringLiteral("articles=%1").arg(articles),
                   QStringLiteral("cells=%1").arg(cells),
                   QStringLiteral("with_report_s=%1").arg(printed, 0, 'f', 4)});

    // ---- the frequency of a month
    const QString monthText = QStringLiteral("2019.05.15");
    size_t recipes = 0;
    auto collect = [&] {
        const frequency::Month m = frequency::collect(conn, monthText);
        frequency::write(conn, m);
        recipes = m.rows.size();
    };
    size_t grouped = 0;
    auto groupBy = [&] {
        grouped = conn.select(QStringLiteral("SELECT SQL_NO_CACHE RECEPTKOD, KOD, COUNT(*) FROM etlaptet "
                                             "WHERE KOD LIKE '2019.05.%' GROUP BY RECEPTKOD, KOD"))
                      ->rowCount();
    };
    collect();
    groupBy();
    if (recipes == 0 || recipes > grouped) std::abort();
    const auto [freq, freqBase] = bench::interleavedMedians(collect, groupBy, kSamples);
    const double listed = bench::medianSeconds(
        [&] {
            Tgyakorisaglista list(monthText);
            list.report().prepare();
        },
        3);
    const int monthLines =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM etlaptet WHERE KOD LIKE '2019.05.%'")).toInt();
    bench::report("frequency_month", freq, freqBase, 2,
                  {QStringLiteral("menu_lines=%1").arg(monthLines), QStringLiteral("recipes=%1").arg(recipes),
                   QStringLiteral("menu_lines_total=%1").arg(counts.menuLines),
                   QStringLiteral("with_report_s=%1").arg(listed, 0, 'f', 4)});
    conn.close();
    db::Server::stop();
    return 0;
}
