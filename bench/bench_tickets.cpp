// The delivery tickets. "Tábla mentése" for 1,000 recipients × 5 meals
// (about 15,000 lines), replacing the previous run's tickets, against one
// multi-row INSERT of the same heads and lines; and the period summary by
// eater over a year of stored tickets against one SQL GROUP BY of the same
// heads. The two sides of each figure are measured in turns.
#include "fixtures/gen_tickets.h"
#include "fixtures/generator.h"
#include "lists/deliveries/ticket_prints.h"
#include "lists/deliveries/tickets.h"
#include "platform/db/dbthread.h"
#include "platform/db/server.h"
#include "support/harness.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

const int kSamples = 7;
// A pair of the period summary's turns takes under 0.3 s: fifteen of them, so
// that the machine turning slow or fast halfway through does not decide the
// median.
const int kPeriodSamples = 15;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_tickets"));
    fixtures::KitchenSize size;
    size.articles = 300;
    size.recipes = 300;
    size.workNumbers = 12;
    bench::kitchen(conn, size, 7);
    fixtures::TicketSize tickets;
    const fixtures::TicketCounts counts = fixtures::generateRecipients(conn, tickets, 7);

    // ---- tickets_generate
    auto generate = [&] {
        const deliveries::tickets::Generation g =
            deliveries::tickets::generate(conn, QStringLiteral("RTEUV"));
        if (!g.ok) {
            qWarning("%s", qPrintable(g.message));
            std::abort();
        }
    };
    generate();
    // The baseline writes copies of the same rows into tables of the same shape.
    bench::RowCopies copies(conn, {QStringLiteral("mszkifej_kiszal3"), QStringLiteral("mktet_kiszal3")});
    const bench::TableRows& heads = copies.rows(0);
    const bench::TableRows& lines = copies.rows(1);
    copies.insert();
    copies.empty();
    const auto [generated, inserted] = bench::interleavedMedians(
        generate, [&] { copies.insert(); }, kSamples, [&] { copies.empty(); });
    // Each run replaced the previous one's tickets.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mszkifej_kiszal3")).toInt() !=
            int(heads.rows.size()) ||
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mktet_kiszal3")).toInt() != int(lines.rows.size()))
        std::abort();
    bench::report("tickets_generate", generated, inserted, 3,
                  {QStringLiteral("recipients=%1").arg(counts.recipients),
                   QStringLiteral("heads=%1").arg(heads.rows.size()),
                   QStringLiteral("lines=%1").arg(lines.rows.size())});

    // ---- tickets_period: 100 recipients, a year of tickets
    conn.exec(QStringLiteral("DELETE FROM mszkifej_kiszal3"));
    conn.exec(QStringLiteral("DELETE FROM mktet_kiszal3"));
    conn.exec(QStringLiteral("DELETE FROM kiszallitasok3 WHERE KOD > '00020'"));
    const QDate from(2023, 1, 1), to(2023, 12, 31);
    const int yearHeads = db::DbThread::instance().call(
        [&] { return fixtures::generateTicketYear(conn, from, from.daysTo(to) + 1, 7); });
    size_t summaryRows = 0;
    auto summary = [&] {
        summaryRows =
            deliveries::tickets::periodRows(conn, from, to, deliveries::tickets::PeriodKey::Eater).size();
    };
    size_t groups = 0;
    auto groupBy = [&] {
        db::DbThread::instance().call([&] {
            auto r =
                conn.select(QStringLiteral("SELECT etkezokod, etk_tip, SUM(osszadag) FROM mszkifej_kiszal3 "
                                           "WHERE datum >= ? AND datum <= ? GROUP BY etkezokod, etk_tip"),
                            {from, to});
            groups = r->rowCount();
        });
    };
    summary();
    groupBy();
    const auto [summed, grouped] = bench::interleavedMedians(summary, groupBy, kPeriodSamples);
    if (summaryRows != 100 || groups != 500) {
        qWarning("period rows %d, groups %d", int(summaryRows), int(groups));
        std::abort();
    }
    bench::report("tickets_period", summed, grouped, 2,
                  {QStringLiteral("heads=%1").arg(yearHeads), QStringLiteral("eaters=%1").arg(summaryRows)});
    conn.close();
    db::Server::stop();
    return 0;
}
