// The pre-calculation lists on a kitchen with five years of planned menus
// (2,000 articles, 300 recipes, 12 work numbers):
// - the need by day and article (2.9.2) for a month: the collection through
//   the expansion rule, against one SQL aggregate of menu lines x recipe
//   lines by article and day;
// - the withdrawal voucher (2.8.3) of a day of 10 work numbers: collection
//   and the work column cikktorzs.SZAM1 set for the whole article master,
//   against one SQL aggregate by article.
// The two sides of a figure are measured in turns; the report's own
// preparation is given beside the figure.
#include "common/settings.h"
#include "fixtures/gen_stock.h"
#include "fixtures/generator.h"
#include "lists/napikiadaslistaelokalk_ciksz.h"
#include "lists/napikiadaslistaelokalk_naponta.h"
#include "lists/precalc.h"
#include "platform/db/server.h"
#include "support/harness.h"

#include <QApplication>

#include <cstdlib>

namespace {

const int kSamples = 15;

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_lists"), QDate(2019, 6, 28));
    const fixtures::KitchenSize size = bench::menuKitchen();
    const fixtures::KitchenCounts counts = bench::kitchen(conn, size, 23);

    // ---- need by day and article, a month
    const QDate from(2019, 5, 1), to(2019, 5, 31);
    size_t rows = 0;
    auto collect = [&] { rows = precalc::collectNeedByDay(conn, from, to).rows.size(); };
    size_t grouped = 0;
    auto aggregate = [&] {
        grouped = conn.select(QStringLiteral(
                                  "SELECT SQL_NO_CACHE t.CIKKSZAM, l.KOD, "
                                  "SUM(t.KESZLET / IF(IFNULL(h.ADAGSZAM, 0) = 0, 1, h.ADAGSZAM) * l.KESZLET) "
                                  "FROM etlaptet l JOIN recepttet t ON t.KOD = l.RECEPTKOD "
                                  "LEFT JOIN receptfej h ON h.KOD = l.RECEPTKOD "
                                  "WHERE l.DATUM BETWEEN ? AND ? GROUP BY t.CIKKSZAM, l.KOD"),
                              {from, to})
                      ->rowCount();
    };
    collect();
    aggregate();
    const auto [need, needBase] = bench::interleavedMedians(collect, aggregate, kSamples);
    const double listed = bench::medianSeconds(
        [&] {
            Tnapikiadaslistaelokalk_naponta list(from, to, QStringLiteral("2019.05.01"),
                                                 QStringLiteral("2019.05.31"));
            list.report().prepare();
        },
        3);
    const int monthLines =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM etlaptet WHERE DATUM BETWEEN ? AND ?"), {from, to})
            .toInt();
    bench::report("precalc_need_by_day", need, needBase, 2,
                  {QStringLiteral("menu_lines=%1").arg(monthLines), QStringLiteral("rows=%1").arg(rows),
                   QStringLiteral("menu_lines_total=%1").arg(counts.menuLines),
                   QStringLiteral("with_report_s=%1").arg(listed, 0, 'f', 4)});

    // ---- the voucher of a day of 10 work numbers
    const QDate day =
        conn.scalar(QStringLiteral("SELECT DATUM FROM etlaptet GROUP BY DATUM "
                                   "HAVING COUNT(DISTINCT MUNKASZAM) = 10 ORDER BY DATUM DESC LIMIT 1"))
            .toDate();
    if (!day.isValid()) std::abort();
    const QString meals = precalc::mealList(true, true, true, true, true);
    const Tnapikiadaslistaelokalk_ciksz::Choice choice{day, day.toString(QStringLiteral("yyyy.MM.dd")), meals,
                                                       QStringLiteral("000"), QStringLiteral("999")};
    size_t articles = 0;
    auto voucher = [&] {
        Tnapikiadaslistaelokalk_ciksz v(choice);
        articles = v.sums().rows().size();
    };
    size_t summed = 0;
    auto byArticle = [&] {
        summed = conn.select(QStringLiteral("SELECT SQL_NO_CACHE t.CIKKSZAM, "
                                            "SUM(t.KESZLET / IF(IFNULL(h.ADAGSZAM, 0) = 0, 1, h.ADAGSZAM) * "
                                            "IF(IFNULL(l.KESZLET, 0) = 0, 1, l.KESZLET)) "
                                            "FROM etlaptet l JOIN recepttet t ON t.KOD = l.RECEPTKOD "
                                            "LEFT JOIN receptfej h ON h.KOD = l.RECEPTKOD "
                                            "WHERE l.DATUM = ? AND l.MUNKASZAM BETWEEN '000' AND '999' "
                                            "AND LEFT(l.ETKNAPSZAK, 1) <> '7' GROUP BY t.CIKKSZAM"),
                             {day})
                     ->rowCount();
    };
    voucher();
    byArticle();
    if (articles != summed || articles == 0) std::abort();
    const auto [made, base] = bench::interleavedMedians(voucher, byArticle, kSamples);
    const double printed = bench::medianSeconds(
        [&] {
            Tnapikiadaslistaelokalk_ciksz v(choice);
            v.report().prepare();
        },
        3);
    const int dayLines =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM etlaptet WHERE DATUM = ?"), {day}).toInt();
    bench::report("precalc_voucher", made, base, 2,
                  {QStringLiteral("menu_lines=%1").arg(dayLines), QStringLiteral("articles=%1").arg(articles),
                   QStringLiteral("with_report_s=%1").arg(printed, 0, 'f', 4)});
    conn.close();
    db::Server::stop();
    return 0;
}
