// The monthly closing at the size of a five-year kitchen: the closing of
// the busiest month (closing stock from the month before's, then the
// closing table) against one set-based aggregate of the same rows by
// article and ledger account; and the purge of the documents of the first
// year and a half against DELETE … JOIN of the same rows, in the same run.
#include "fixtures/gen_stock.h"
#include "fixtures/generator.h"
#include "platform/db/server.h"
#include "stock/closing_stock.h"
#include "stock/closing_table.h"
#include "stock/month_close.h"
#include "support/harness.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>

namespace {

const char* const kPairs[][2] = {
    {"kulbefej", "kbtet"}, {"mszkifej", "mktet"}, {"mszkifej_ossz", "mktet_ossz"}, {"helyfej", "helytet"}};

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_closing"), QDate(2019, 6, 28));

    QElapsedTimer made;
    made.start();
    const fixtures::KitchenSize size = fixtures::fiveYearKitchen();
    const fixtures::KitchenCounts counts = bench::kitchen(conn, size, 23);
    const double generated = made.nsecsElapsed() / 1e9;

    // The busiest closed month by movement lines.
    const QString month =
        conn.scalar(
                "SELECT m FROM (SELECT DATE_FORMAT(DATUM, '%Y.%m') m FROM mktet UNION ALL SELECT "
                "DATE_FORMAT(DATUM, '%Y.%m') FROM kbtet UNION ALL SELECT DATE_FORMAT(DATUM, '%Y.%m') FROM "
                "helytet) t WHERE m < '2019.06' GROUP BY m ORDER BY COUNT(*) DESC, m LIMIT 1")
            .toString();
    const QDate from = QDate::fromString(month + QStringLiteral(".01"), QStringLiteral("yyyy.MM.dd"));
    const QDate until = from.addMonths(1);
    const QString before = from.addMonths(-1).toString(QStringLiteral("yyyy.MM"));
    const qint64 lines =
        conn.scalar("SELECT (SELECT COUNT(*) FROM mktet WHERE DATUM >= ? AND DATUM < ?) + (SELECT "
                    "COUNT(*) FROM kbtet WHERE DATUM >= ? AND DATUM < ?) + (SELECT COUNT(*) FROM "
                    "helytet WHERE DATUM >= ? AND DATUM < ?)",
                    {from, until, from, until, from, until})
            .toLongLong();
    bool ok = true;
    const auto [closing, aggregate] = bench::inTurns(
        [&] {
            ok = stock::buildClosingStock(conn, stock::ClosingBuilder::FromLastClosing, month).ok && ok;
            ok = stock::buildClosingTable(conn, month).ok && ok;
        },
        [&] {
            conn.select(
                "SELECT SQL_NO_CACHE c.SZAMLASZAM, t.CIKKSZAM, SUM(t.q0), SUM(t.v0), SUM(t.q1), SUM(t.v1), "
                "SUM(t.q2), SUM(t.v2), SUM(t.q3), SUM(t.v3), SUM(t.q4), SUM(t.v4) FROM ("
                "SELECT CIKKSZAM, KESZLET q0, KESZLET * EGYSEGAR v0, 0 q1, 0 v1, 0 q2, 0 v2, 0 q3, 0 v3, 0 "
                "q4, 0 v4 "
                "FROM zkeszlet WHERE EVHO = ? "
                "UNION ALL SELECT CIKKSZAM, 0, 0, KESZLET, KESZLET * EGYSEGAR, 0, 0, 0, 0, 0, 0 FROM kbtet "
                "WHERE "
                "DATUM >= ? AND DATUM < ? "
                "UNION ALL SELECT CIKKSZAM, 0, 0, 0, 0, KESZLET, KESZLET * EGYSEGAR, 0, 0, 0, 0 FROM mktet "
                "WHERE "
                "DATUM >= ? AND DATUM < ? "
                "UNION ALL SELECT CIKKSZAM, 0, 0, 0, 0, 0, 0, KESZLET, KESZLET * EGYSEGAR, 0, 0 FROM helytet "
                "WHERE DATUM >= ? AND DATUM < ? "
                "UNION ALL SELECT CIKKSZAM, 0, 0, 0, 0, 0, 0, 0, 0, KESZLET, KESZLET * EGYSEGAR FROM "
                "zkeszlet "
                "WHERE EVHO = ?) t JOIN cikktorzs c ON c.KOD = t.CIKKSZAM GROUP BY c.SZAMLASZAM, t.CIKKSZAM",
                {before, from, until, from, until, from, until, month});
        },
        7); // short beside the purge: more turns steady the median
    // The turns above re-close a closed month whose stored rows are right
    // already; the first closing of the month, with nothing of it stored,
    // writes every row: its time is shown beside the figure.
    auto closeMonth = [&] {
        ok = stock::buildClosingStock(conn, stock::ClosingBuilder::FromLastClosing, month).ok && ok;
        ok = stock::buildClosingTable(conn, month).ok && ok;
    };
    auto forgetMonth = [&] {
        conn.exec("DELETE FROM zkeszlet WHERE EVHO = ?", {month});
        conn.exec("DELETE FROM hozaras WHERE EVHO = ?", {month});
        for (const char* t : {"matrix", "cikkmatrix", "cikkmatrix_keszlet"})
            conn.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    };
    forgetMonth();
    const double first = bench::medianSeconds(closeMonth, 3, false, forgetMonth);
    closeMonth();
    bench::report("closing_busiest_month", closing, aggregate, 2,
                  {QStringLiteral("month=%1").arg(month), QStringLiteral("lines=%1").arg(lines),
                   QStringLiteral("closing_rows=%1").arg(counts.closingRows),
                   QStringLiteral("first_closing_s=%1").arg(first, 0, 'f', 3),
                   QStringLiteral("ok=%1").arg(ok ? 1 : 0),
                   QStringLiteral("generated_s=%1").arg(generated, 0, 'f', 1)});

    // The purge of 2015 (and the half year before it): the year's December
    // carried over first, and the rows put back before every run.
    const QString year = QStringLiteral("2015");
    const QDate cutOff(2015, 12, 31);
    ok = stock::carryOverClosingStock(conn, year).ok;
    // The tables the purge deletes from, kept aside to be put back.
    QStringList purgedTables;
    for (const auto& p : kPairs)
        purgedTables << QLatin1String(p[0]) << QLatin1String(p[1]);
    bench::TableFiles kept(conn, purgedTables);
    const qint64 purged =
        conn.scalar("SELECT (SELECT COUNT(*) FROM mktet WHERE DATUM <= ?) + (SELECT COUNT(*) FROM "
                    "kbtet WHERE DATUM <= ?) + (SELECT COUNT(*) FROM helytet WHERE DATUM <= ?) + "
                    "(SELECT COUNT(*) FROM mktet_ossz WHERE DATUM <= ?)",
                    {cutOff, cutOff, cutOff, cutOff})
            .toLongLong();
    auto restore = [&] { kept.restore(); };
    // Three turns a side: each is the disk's for twenty seconds, and a slow
    // spell of the disk in one turn must not decide the median.
    const auto [purge, joined] = bench::inTurns(
        [&] { ok = stock::purgeYear(conn, year, {}).ok && ok; },
        [&] {
            for (const auto& p : kPairs) {
                conn.exec(
                    QStringLiteral("DELETE %1 FROM %1 JOIN %2 ON %2.KOD = %1.KOD WHERE %2.DATUM IS NULL OR "
                                   "%2.DATUM <= ?")
                        .arg(QLatin1String(p[1]), QLatin1String(p[0])),
                    {cutOff});
                conn.exec(QStringLiteral("DELETE FROM %1 WHERE DATUM IS NULL OR DATUM <= ?")
                              .arg(QLatin1String(p[0])),
                          {cutOff});
            }
        },
        3, restore, false);
    bench::report("closing_purge_year", purge, joined, 1.5,
                  {QStringLiteral("lines=%1").arg(purged), QStringLiteral("ok=%1").arg(ok ? 1 : 0)});

    conn.close();
    db::Server::stop();
    return 0;
}
