// The commands that rewrite many rows of a master or head table, kept whole
// by the journal, at the size of a five-year kitchen: each against the bare
// statements that write the same rows without a journal, in the same run,
// each run from the same rows (put back untimed before it): the month's
// accept and the unlock of every head, the last supplier into every
// article, the issue heads' totals and the receipt heads' totals of the
// five years, and the tax rate of a quarter's issue and receipt lines.
#include "app/maintenance.h"
#include "fixtures/gen_stock.h"
#include "fixtures/generator.h"
#include "platform/db/server.h"
#include "stock/issue_documents.h"
#include "stock/month_close.h"
#include "stock/receipt_totals.h"
#include "support/harness.h"

#include <QApplication>

namespace {

const char* const kHeads[] = {"kulbefej", "mszkifej", "mszkifej_ossz", "helyfej"};

// Turns of the figures whose journal flushes are a large part of a turn of
// under a second: the disk's slow spells come and go, and three turns let
// one of them decide the median.
const int kFlushedTurns = 7;

// A table's column saved aside, to put back before each run.
struct Saved {
    db::Connection& conn;
    QString table, column;
    // `rows`: a FROM clause and condition that pick only the rows a run may
    // change (the table named l); all of them when empty.
    Saved(db::Connection& c, const QString& t, const QString& col, const QString& rows = QString())
        : conn(c), table(t), column(col) {
        conn.exec(QStringLiteral("DROP TABLE IF EXISTS saved_%1").arg(table));
        conn.exec(QStringLiteral("CREATE TABLE saved_%1 (id INT PRIMARY KEY, v VARCHAR(80)) ENGINE=MyISAM "
                                 "SELECT l.id, l.%2 AS v %3")
                      .arg(table, column, rows.isEmpty() ? QStringLiteral("FROM %1 l").arg(table) : rows));
    }
    // Only the rows `where` picks, when given.
    void restore(const QString& where = QString()) const {
        conn.exec(QStringLiteral("UPDATE %1 JOIN saved_%1 ON saved_%1.id = %1.id SET %1.%2 = saved_%1.v%3")
                      .arg(table, column, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    }
};

qint64 count(db::Connection& conn, const QString& sql, const QVariantList& params = {}) {
    return conn.scalar(sql, params).toLongLong();
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_rewrites"), QDate(2019, 6, 28));
    const fixtures::KitchenCounts counts = bench::kitchen(conn, fixtures::fiveYearKitchen(), 29);
    conn.exec("UPDATE `system` SET AKTEV = '2019', AKTHO = '06', LEZARTHO = '2019-05-31'");
    const QString open = QStringLiteral("2019.06");
    const QDate next(2019, 7, 1);
    bool ok = true;

    // The heads' locks: every head of the five years unlocked (flag ' ', as
    // long as the flag it had), and the open month accepted (NULL to "L": its
    // heads grow).
    {
        std::vector<Saved> flags;
        qint64 heads = 0;
        for (const char* t : kHeads) {
            flags.emplace_back(conn, QLatin1String(t), QStringLiteral("LEZARVA"));
            heads += count(conn,
                           QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DATUM IS NULL OR DATUM < ?")
                               .arg(QLatin1String(t)),
                           {next});
        }
        auto lockAll = [&] {
            for (const char* t : kHeads)
                conn.exec(QStringLiteral("UPDATE %1 SET LEZARVA = 'L'").arg(QLatin1String(t)));
        };
        auto bareFlags = [&](const QString& flag) {
            for (const char* t : kHeads)
                conn.exec(QStringLiteral("UPDATE %1 SET LEZARVA = ? WHERE DATUM IS NULL OR DATUM < ?")
                              .arg(QLatin1String(t)),
                          {flag, next});
        };
        const auto [unlock, bareUnlock] =
            bench::inTurns([&] { ok = stock::unlockMonths(conn, open).ok && ok; },
                           [&] { bareFlags(QStringLiteral(" ")); }, kFlushedTurns, lockAll, false);
        bench::report("rewrite_month_unlock", unlock, bareUnlock, 3, {QStringLiteral("heads=%1").arg(heads)});

        // The open month's heads without a flag, the months before locked.
        auto openMonth = [&] {
            lockAll();
            for (const char* t : kHeads)
                conn.exec(QStringLiteral("UPDATE %1 SET LEZARVA = NULL WHERE DATUM >= '2019-06-01'")
                              .arg(QLatin1String(t)));
            conn.exec("UPDATE `system` SET AKTHO = '06', LEZARTHO = '2019-05-31'");
        };
        qint64 month = 0;
        for (const char* t : kHeads)
            month += count(conn,
                           QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DATUM >= '2019-06-01' AND DATUM < ?")
                               .arg(QLatin1String(t)),
                           {next});
        const auto [accept, bareAccept] =
            bench::inTurns([&] { ok = stock::acceptMonth(conn, open).ok && ok; },
                           [&] {
                               bareFlags(QStringLiteral("L"));
                               conn.exec("UPDATE `system` SET AKTHO = '07', LEZARTHO = '2019-06-30'");
                           },
                           3, openMonth, false);
        bench::report("rewrite_month_accept", accept, bareAccept, 3, {QStringLiteral("heads=%1").arg(month)});
        for (const Saved& s : flags)
            s.restore();
        conn.exec("UPDATE `system` SET AKTHO = '06', LEZARTHO = '2019-05-31'");
    }

    // The last supplier of each article (every article's AVKOD NULL first: its row grows).
    {
        Saved suppliers(conn, QStringLiteral("cikktorzs"), QStringLiteral("AVKOD"));
        auto none = [&] { conn.exec("UPDATE cikktorzs SET AVKOD = NULL"); };
        const auto [journaled, bare] = bench::inTurns(
            [&] { maintenance::lastSupplierToArticles(conn, {}); },
            [&] {
                conn.exec(
                    "UPDATE cikktorzs c JOIN (SELECT l.CIKKSZAM, l.AVKOD FROM kbtet l JOIN (SELECT "
                    "CIKKSZAM, MAX(id) id FROM kbtet GROUP BY CIKKSZAM) m ON m.id = l.id) s ON s.CIKKSZAM "
                    "= c.KOD SET c.AVKOD = s.AVKOD");
            },
            3, none, false);
        bench::report("rewrite_last_supplier", journaled, bare, 3,
                      {QStringLiteral("articles=%1").arg(counts.articles)});
        suppliers.restore();
    }

    // The issue heads' totals and the receipt heads' totals of the five years.
    {
        const QString first = conn.scalar("SELECT MIN(KOD) FROM mszkifej").toString();
        Saved values(conn, QStringLiteral("mszkifej"), QStringLiteral("SZAMLFT"));
        auto zero = [&] { conn.exec("UPDATE mszkifej SET SZAMLFT = 0, AFA_ERTEK = 0"); };
        const auto [journaled, bare] = bench::inTurns(
            [&] { stock::issue::recomputeFrom(conn, first, stock::issue::HeadValues::ValueAndVat); },
            [&] {
                conn.exec(
                    "UPDATE mszkifej LEFT JOIN (SELECT KOD AS k, SUM(KESZLET * EGYSEGAR) AS n, SUM(KESZLET "
                    "* EGYSEGAR / 100 * AFA) AS v FROM mktet WHERE KOD >= ? GROUP BY KOD) t ON t.k = "
                    "mszkifej.KOD SET mszkifej.SZAMLFT = COALESCE(t.n, 0), mszkifej.AFA_ERTEK = "
                    "COALESCE(t.v, 0) WHERE mszkifej.KOD >= ?",
                    {first, first});
            },
            3, zero, false);
        bench::report("rewrite_issue_totals", journaled, bare, 3,
                      {QStringLiteral("heads=%1").arg(count(conn, "SELECT COUNT(*) FROM mszkifej"))});
        values.restore();

        QList<qint64> ids;
        auto r = conn.select("SELECT id FROM kulbefej");
        for (size_t i = 0; i < r->rowCount(); ++i)
            ids << r->value(i, 0).toLongLong();
        auto zeroReceipts = [&] { conn.exec("UPDATE kulbefej SET SZAMLFT = 0, AFA_ERTEK = 0"); };
        const auto [receipts, bareReceipts] = bench::inTurns(
            [&] { stock::retotalReceipts(conn, ids); },
            [&] {
                conn.exec(
                    "UPDATE kulbefej h LEFT JOIN (SELECT KOD, SUM(KESZLET * EGYSEGAR) n, SUM(KESZLET * "
                    "EGYSEGAR / 100 * AFA) v FROM kbtet GROUP BY KOD) t ON t.KOD = h.KOD SET h.SZAMLFT = "
                    "COALESCE(t.n, 0), h.AFA_ERTEK = COALESCE(t.v, 0)");
            },
            kFlushedTurns, zeroReceipts, false);
        bench::report("rewrite_receipt_totals", receipts, bareReceipts, 3,
                      {QStringLiteral("heads=%1").arg(ids.size())});
    }

    // The article's tax rate into the lines of a quarter (2018 Q1) whose rate was 0;
    // only the lines a run changed are put back before the next.
    {
        auto inQuarter = [](const QString& column) {
            return QStringLiteral("%1 >= '2018-01-01' AND %1 < '2018-04-01'").arg(column);
        };
        // A run changes the quarter's lines and any whose rate is not their
        // article's: only those are kept aside, so that putting them back
        // reads them and not the five years.
        auto changeable = [&](const char* t) {
            return QStringLiteral("FROM %1 l LEFT JOIN cikktorzs c ON c.KOD = l.CIKKSZAM WHERE (%2) OR NOT "
                                  "(l.AFA <=> c.AFA)")
                .arg(QLatin1String(t), inQuarter(QStringLiteral("l.DATUM")));
        };
        Saved issueVat(conn, QStringLiteral("mktet"), QStringLiteral("AFA"), changeable("mktet"));
        Saved receiptVat(conn, QStringLiteral("kbtet"), QStringLiteral("AFA"), changeable("kbtet"));
        auto zero = [&] {
            issueVat.restore(QStringLiteral("NOT (mktet.AFA <=> saved_mktet.v)"));
            receiptVat.restore(QStringLiteral("NOT (kbtet.AFA <=> saved_kbtet.v)"));
            for (const char* t : {"mktet", "kbtet"})
                conn.exec(QStringLiteral("UPDATE %1 SET AFA = 0 WHERE %2")
                              .arg(QLatin1String(t), inQuarter(QStringLiteral("DATUM"))));
        };
        zero();
        const qint64 lines =
            count(conn, "SELECT (SELECT COUNT(*) FROM mktet WHERE AFA = 0) + (SELECT COUNT(*) "
                        "FROM kbtet WHERE AFA = 0)");
        const auto [journaled, bare] = bench::inTurns(
            [&] {
                maintenance::vatIntoLines(conn, {QStringLiteral("mktet"), QStringLiteral("kbtet")}, {});
            },
            [&] {
                for (const char* t : {"mktet", "kbtet"})
                    conn.exec(QStringLiteral("UPDATE %1 l JOIN cikktorzs c ON c.KOD = l.CIKKSZAM SET l.AFA = "
                                             "c.AFA WHERE NOT (l.AFA <=> c.AFA)")
                                  .arg(QLatin1String(t)));
            },
            3, zero, false);
        bench::report("rewrite_vat_lines", journaled, bare, 3, {QStringLiteral("lines=%1").arg(lines)});
    }

    if (!ok) std::printf("BENCH rewrite_failed ratio=0 goal=0\n");

    conn.close();
    db::Server::stop();
    return ok ? 0 : 1;
}
