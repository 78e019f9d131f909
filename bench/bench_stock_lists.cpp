// The stock lists at the size of a five-year kitchen: the usage collection
// walking the lines (5.11 (B)) over the whole five years against one
// SELECT … GROUP BY of the same lines, and the busiest month's usage list by
// ledger account (gathered into its work table, then into the page model)
// against the same report made from one SQL join of the same rows.
#include "fixtures/gen_stock.h"
#include "fixtures/generator.h"
#include "lists/stock/closing_lists.h"
#include "lists/stock/collections.h"
#include "support/harness.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>

int main(int argc, char** argv) {
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_stock_lists"), QDate(2019, 6, 28));

    QElapsedTimer made;
    made.start();
    bench::kitchen(conn, fixtures::fiveYearKitchen(), 23);
    const double generated = made.nsecsElapsed() / 1e9;

    const QDate from = conn.scalar("SELECT MIN(DATUM) FROM mktet").toDate();
    const QDate to = conn.scalar("SELECT MAX(DATUM) FROM mktet").toDate();
    const qint64 issueLines = conn.scalar("SELECT COUNT(*) FROM mktet").toLongLong();
    const auto [collection, grouped] = bench::inTurns(
        [&] {
            lists::collect(conn, lists::Collection::UsageByLines, from, to);
            lists::clearCollection(conn);
        },
        [&] {
            conn.select("SELECT SQL_NO_CACHE CIKKSZAM, SUM(KESZLET), SUM(EGYSEGAR * KESZLET) FROM mktet "
                        "WHERE DATUM >= ? AND DATUM <= ? GROUP BY CIKKSZAM",
                        {from, to});
        },
        // Seven turns: a side takes about a second, and a slow spell of the
        // machine over one of three turns decided the median.
        7);
    bench::report("lists_usage_collection_5y", collection, grouped, 2,
                  {QStringLiteral("issue_lines=%1").arg(issueLines),
                   QStringLiteral("generated_s=%1").arg(generated, 0, 'f', 1)});

    // The busiest month's usage list by ledger account.
    const QString month = conn.scalar("SELECT DATE_FORMAT(DATUM, '%Y.%m') AS m FROM mktet GROUP BY m ORDER "
                                      "BY COUNT(*) DESC, m LIMIT 1")
                              .toString();
    lists::ListParams p;
    p.akthonap = month;
    p.foraktarszam = QStringLiteral("00001");
    p.listaszuro = QStringLiteral("xxxxx");
    const qint64 monthLines = conn.scalar("SELECT COUNT(*) FROM mktet WHERE DATUM >= ? AND DATUM < ?",
                                          {p.monthStart(), p.monthEnd()})
                                  .toLongLong();
    const lists::ListSource usage = lists::closingList(lists::ClosingMember::Usage, p);
    const QString join =
        QStringLiteral(
            "SELECT SQL_NO_CACHE l.KOD, l.CIKKSZAM, l.KESZLET, l.EGYSEGAR, l.KESZLET * l.EGYSEGAR AS ERTEK, "
            "COALESCE(ROUND(l.AFA), 0) AS AFA, h.AVKOD AS MUNKASZAM, m.nev AS AVNEV, c.NEV AS CIKKNEV, "
            "c.MEGYSEG, "
            "c.SZAMLASZAM, f.NEV AS SZAMLANEV, l.EGYSEGAR AS akt_egysegar, l.KESZLET * l.EGYSEGAR AS "
            "akt_ertek "
            "FROM mktet l %1 %2 %3 %4 WHERE l.DATUM >= ? AND l.DATUM < ? ORDER BY c.SZAMLASZAM, l.KOD, l.id")
            .arg(lists::sql::firstRowJoin("mszkifej", "KOD", "h", "l.KOD"),
                 lists::sql::firstRowJoin("munkaszamok", "kod", "m", "h.AVKOD"),
                 lists::sql::firstRowJoin("cikktorzs", "KOD", "c", "l.CIKKSZAM"),
                 lists::sql::firstRowJoin("fokszamok", "KOD", "f", "c.SZAMLASZAM"));
    int pages = 0;
    const auto [list, direct] = bench::inTurns(
        [&] {
            Thozarfelhlista l(p);
            l.report().prepare();
            pages = int(l.report().document().pages.size());
        },
        [&] {
            lists::DeclaredList l(usage.decl, join, {p.monthStart(), p.monthEnd()});
            l.report().prepare();
        },
        3);
    bench::report("lists_usage_by_account_busiest_month", list, direct, 1.5,
                  {QStringLiteral("month=%1").arg(month), QStringLiteral("lines=%1").arg(monthLines),
                   QStringLiteral("pages=%1").arg(pages)});
    return 0;
}
