// Generating the delivery documents of a day from the day planner's saved
// distribution: 200 places × 30 dishes (about 6,000 lines), replacing the
// open documents of the previous run, against one multi-row INSERT of the
// same heads and lines. The two sides are measured in turns.
#include "app/settings.h"
#include "data/schema.h"
#include "fixtures/batch_insert.h"
#include "fixtures/gen_deliveries.h"
#include "fixtures/generator.h"
#include "lists/deliveries/day_planner.h"
#include "platform/db/dbthread.h"
#include "platform/db/server.h"
#include "support/harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>

namespace {

const int kSamples = 9;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDir::setCurrent(bench::scratchDir());
    db::Server::start();
    db::Connection& conn = db::Connection::main();
    conn.openEmbedded("bench_deliveries", true);
    schema::ensureSchema(conn);
    fixtures::KitchenSize size;
    size.articles = 300;
    size.recipes = 300;
    size.workNumbers = 12;
    fixtures::generateKitchen(conn, size, 7);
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
    const bench::TableRows heads = bench::tableRows(conn, QStringLiteral("mszkifej_kiszal2"));
    const bench::TableRows lines = bench::tableRows(conn, QStringLiteral("mktet_kiszal2"));
    // The baseline writes copies of the same rows into tables of the same shape.
    for (const char* t : {"mszkifej_kiszal2", "mktet_kiszal2"})
        conn.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS base_%1 LIKE %1").arg(QLatin1String(t)));
    auto insert = [&] {
        db::DbThread::instance().call([&] {
            fixtures::BatchInsert h(conn, QStringLiteral("base_mszkifej_kiszal2"), heads.columns);
            for (const QVariantList& r : heads.rows)
                h.add(r);
            h.flush();
            fixtures::BatchInsert l(conn, QStringLiteral("base_mktet_kiszal2"), lines.columns);
            for (const QVariantList& r : lines.rows)
                l.add(r);
        });
    };
    auto empty = [&] {
        conn.exec(QStringLiteral("DELETE FROM base_mszkifej_kiszal2"));
        conn.exec(QStringLiteral("DELETE FROM base_mktet_kiszal2"));
    };
    insert();
    empty();
    std::vector<double> a, b;
    for (int i = 0; i < kSamples; ++i) {
        QElapsedTimer t;
        t.start();
        generate();
        a.push_back(t.nsecsElapsed() / 1e9);
        t.restart();
        insert();
        b.push_back(t.nsecsElapsed() / 1e9);
        empty();
    }
    // Each run replaced the previous one's documents.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mszkifej_kiszal2")).toInt() !=
            int(heads.rows.size()) ||
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mktet_kiszal2")).toInt() != int(lines.rows.size()))
        std::abort();
    bench::report("delivery_generate", bench::median(a), bench::median(b), 3,
                  {QStringLiteral("places=%1").arg(counts.places),
                   QStringLiteral("heads=%1").arg(heads.rows.size()),
                   QStringLiteral("lines=%1").arg(lines.rows.size())});
    conn.close();
    db::Server::stop();
    return 0;
}
