// The movement history at the size of a five-year kitchen: the repricing
// of the articles over the last year of documents against one ordered
// SELECT of the same lines plus one UPDATE … JOIN writing the issue prices
// from a temporary table, and the stock card of the busiest article
// against an indexed SELECT of its lines, in the same run.
#include "fixtures/gen_stock.h"
#include "fixtures/generator.h"
#include "platform/db/server.h"
#include "stock/forakkarton.h"
#include "stock/movement_journal.h"
#include "stock/price_checks.h"
#include "stock/stock_card.h"
#include "support/harness.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>

int main(int argc, char** argv) {
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_stock_history"), QDate(2019, 6, 28));

    QElapsedTimer made;
    made.start();
    const fixtures::KitchenSize size = fixtures::fiveYearKitchen();
    bench::kitchen(conn, size, 17);
    const double generated = made.nsecsElapsed() / 1e9;

    // The last year: documents from July 2018 on, opening from June's closing stock.
    const stock::PriceCheckMonths months{QStringLiteral("2018.07"), QStringLiteral("2018.06")};
    const QDate from(2018, 7, 1);
    conn.exec("DELETE FROM zkeszlet WHERE EVHO = '2018.06'");
    conn.exec(
        "INSERT INTO zkeszlet (EVHO, CIKKSZAM, KESZLET, EGYSEGAR, ERTEK, RAKTARSZAM, AVCIKKSZAM) "
        "SELECT '2018.06', KOD, OKESZLET, EGYSEGAR, OERTEK, '00001', CONCAT('00001', KOD) FROM cikktorzs");
    const qint64 issueLines = conn.scalar("SELECT COUNT(*) FROM mktet WHERE DATUM >= ?", {from}).toLongLong();
    const qint64 lines = issueLines +
                         conn.scalar("SELECT COUNT(*) FROM kbtet WHERE DATUM >= ?", {from}).toLongLong() +
                         conn.scalar("SELECT COUNT(*) FROM helytet WHERE DATUM >= ?", {from}).toLongLong();

    // The first repricing after the generation writes nearly every issue
    // price; the samples then reprice documents that did not change, as a
    // kitchen's repeated month-end check mostly does.
    stock::RepriceResult firstResult;
    const double first =
        bench::medianSeconds([&] { firstResult = stock::repriceArticles(conn, months); }, 1, false);
    if (firstResult.issueLines != issueLines) std::abort();
    const auto [reprice, ordered] = bench::inTurns(
        [&] { stock::repriceArticles(conn, months); },
        [&] {
            auto rows = conn.select("SELECT SQL_NO_CACHE 'k', id, CIKKSZAM, DATUM, KOD, KESZLET, EGYSEGAR "
                                    "FROM kbtet WHERE DATUM >= ? "
                                    "UNION ALL SELECT 'm', id, CIKKSZAM, DATUM, KOD, KESZLET, EGYSEGAR FROM "
                                    "mktet WHERE DATUM >= ? "
                                    "UNION ALL SELECT 'h', id, CIKKSZAM, DATUM, KOD, KESZLET, EGYSEGAR FROM "
                                    "helytet WHERE DATUM >= ? "
                                    "ORDER BY CIKKSZAM, DATUM",
                                    {from, from, from});
            stock::IdValues prices({QStringLiteral("EGYSEGAR")});
            for (size_t i = 0; i < rows->rowCount(); ++i)
                if (*rows->raw(i, 0) == 'm')
                    prices.add(std::strtoll(rows->raw(i, 1), nullptr, 10),
                               {std::strtod(rows->raw(i, 6), nullptr)});
            prices.fill(conn, QStringLiteral("bench_prices"));
            stock::IdValues::update(conn, QStringLiteral("mktet"), QStringLiteral("bench_prices"),
                                    {QStringLiteral("EGYSEGAR")});
            conn.exec("DROP TEMPORARY TABLE bench_prices");
        },
        3);
    bench::report("stock_repricing_year", reprice, ordered, 2,
                  {QStringLiteral("lines=%1").arg(lines), QStringLiteral("issue_lines=%1").arg(issueLines),
                   QStringLiteral("first_run_s=%1").arg(first, 0, 'f', 3),
                   QStringLiteral("generated_s=%1").arg(generated, 0, 'f', 1)});

    // The card of the article with the most lines over the five years.
    const QString busiest =
        conn.scalar("SELECT CIKKSZAM FROM mktet GROUP BY CIKKSZAM ORDER BY COUNT(*) DESC, CIKKSZAM LIMIT 1")
            .toString();
    const qint64 cardLines =
        conn.scalar(
                "SELECT (SELECT COUNT(*) FROM kbtet WHERE CIKKSZAM = ?) + (SELECT COUNT(*) FROM mktet WHERE "
                "CIKKSZAM = ?) + (SELECT COUNT(*) FROM helytet WHERE CIKKSZAM = ?)",
                {busiest, busiest, busiest})
            .toLongLong();
    const stock::CardRange year{QDate(2019, 1, 1), QDate(2019, 12, 31)};
    const auto [card, indexed] = bench::inTurns(
        [&] {
            const stock::Card c = stock::gatherCard(conn, busiest, 2019);
            stock::balanceCard(c.rows, year);
        },
        [&] {
            conn.select(
                "SELECT SQL_NO_CACHE id, KOD, AVKOD, KESZLET, EGYSEGAR, DATUM FROM kbtet WHERE CIKKSZAM = ? "
                "UNION ALL SELECT id, KOD, AVKOD, KESZLET, EGYSEGAR, DATUM FROM mktet WHERE CIKKSZAM = ? "
                "UNION ALL SELECT id, KOD, AVKOD, KESZLET, EGYSEGAR, DATUM FROM helytet WHERE CIKKSZAM = ?",
                {busiest, busiest, busiest});
        },
        31);
    // For the record: the whole card window, gathered, filled and balanced.
    const double form = bench::medianSeconds(
        [&] {
            TForakkarton f({busiest, QString(), year.from, year.to, "2019.01.01", "2019.12.31", 2019});
            f.runCreate();
            f.show();
            f.hide();
        },
        3);
    bench::report(
        "stock_card_busiest", card, indexed, 3,
        {QStringLiteral("lines=%1").arg(cardLines), QStringLiteral("window_s=%1").arg(form, 0, 'f', 6)});

    conn.close();
    db::Server::stop();
    return 0;
}
