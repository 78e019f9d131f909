// Generating the delivery documents of a day from the day planner's saved
// distribution: 200 places × 30 dishes (about 6,000 lines), replacing the
// open documents of the previous run, against one multi-row INSERT of the
// same heads and lines. The two sides are measured in turns.
#include "common/settings.h"
#include "fixtures/gen_deliveries.h"
#include "fixtures/generator.h"
#include "lists/deliveries/day_planner.h"
#include "platform/db/server.h"
#include "support/harness.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

const int kSamples = 9;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_deliveries"));
    fixtures::KitchenSize size;
    size.articles = 300;
    size.recipes = 300;
    size.workNumbers = 12;
    bench::kitchen(conn, size, 7);
    fixtures::DeliverySize deliveries;
    deliveries.day = QDate(2019, 6, 28);
    const fixtures::DeliveryCounts counts = fixtures::generateDeliveries(conn, deliveries, 7);
    deliveries::buildDayPlan(
        conn, {deliveries.day, deliveries.meals, QStringLiteral("00000"), QString(), QString()});

    int minute = 0;
    deliveries::Generation last;
    auto generate = [&] {
        last = deliveries::generateDocuments(conn, deliveries.day, deliveries.meals,
                                             QTime(6, 0).addSecs(60 * minute++));
        if (!last.ok) {
            qWarning("%s", qPrintable(last.message));
            std::abort();
        }
    };
    generate();
    // The baseline writes copies of the same rows into tables of the same shape.
    bench::RowCopies copies(conn, {QStringLiteral("mszkifej_kiszal2"), QStringLiteral("mktet_kiszal2")});
    const bench::TableRows& heads = copies.rows(0);
    const bench::TableRows& lines = copies.rows(1);
    copies.insert();
    copies.empty();
    const auto [generated, inserted] = bench::interleavedMedians(
        generate, [&] { copies.insert(); }, kSamples, [&] { copies.empty(); });
    // Each run replaced the previous one's documents.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mszkifej_kiszal2")).toInt() !=
            int(heads.rows.size()) ||
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mktet_kiszal2")).toInt() != int(lines.rows.size()))
        std::abort();
    bench::report("delivery_generate", generated, inserted, 3,
                  {QStringLiteral("places=%1").arg(counts.places),
                   QStringLiteral("heads=%1").arg(heads.rows.size()),
                   QStringLiteral("lines=%1").arg(lines.rows.size())});
    conn.close();
    db::Server::stop();
    return 0;
}
