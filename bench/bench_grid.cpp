// The filtering grid's core over 100,000 issue heads: a month typed into the
// date column's filter bar together with a five-value funnel on the work
// number, and the footer summaries of ten columns; each against the same
// question asked of the server as SQL through the C API in the same run.
#include "components/grid/columnfilters.h"
#include "components/grid/filtervalues.h"
#include "components/grid/summaries.h"
#include "data/schema.h"
#include "fixtures/generator.h"
#include "platform/db/dbthread.h"
#include "platform/db/server.h"
#include "platform/db/table.h"
#include "support/harness.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <mysql.h>

#include <cstdlib>

namespace {

MYSQL* g_raw = nullptr;

// Runs the statement and reads every field of every row.
size_t rawSelect(const QByteArray& sql) {
    return db::DbThread::instance().call([&] {
        if (mysql_real_query(g_raw, sql.constData(), sql.size())) std::abort();
        MYSQL_RES* res = mysql_store_result(g_raw);
        if (!res) std::abort();
        const unsigned fields = mysql_num_fields(res);
        size_t rows = 0;
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long* len = mysql_fetch_lengths(res);
            for (unsigned f = 0; f < fields; ++f)
                if (row[f] && len[f] == 0xFFFFFFFF) std::abort();
            ++rows;
        }
        mysql_free_result(res);
        return rows;
    });
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QDir::setCurrent(bench::scratchDir());
    db::Server::start();
    db::Connection& conn = db::Connection::main();
    conn.openEmbedded("bench_grid", true);
    schema::ensureSchema(conn);
    // 96 issue heads on each working day of four years: about 100,000.
    fixtures::KitchenSize size;
    size.workNumbers = 288;
    size.recipes = 0;
    size.years = 4;
    const fixtures::KitchenCounts counts = fixtures::generateKitchen(conn, size, 13);
    db::DbThread::instance().call([&] {
        g_raw = mysql_init(nullptr);
        mysql_options(g_raw, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
        if (!mysql_real_connect(g_raw, nullptr, nullptr, nullptr, "bench_grid", 0, nullptr, 0)) std::abort();
        mysql_set_character_set(g_raw, "utf8mb4");
    });

    // The issue documents and the heads that start each year's numbering.
    const int written = conn.scalar("SELECT COUNT(*) FROM mszkifej").toInt();
    db::Table heads("mszkifej");
    heads.open();
    if (heads.recordCount() != written || counts.issues < 100000) std::abort();

    // The bar holds a month of the date column; the funnel's five work
    // numbers are then added to the filter in force. The first filter on the
    // date column sorts it once (first_s); later ones use that order.
    TColumnFilters filters(&heads);
    QElapsedTimer first;
    first.start();
    if (!filters.ApplyTextFilter(heads.field("DATUM"), "2019.05", TTextFilterOptions())) std::abort();
    const double firstFilter = first.nsecsElapsed() / 1e9;
    const QStringList five{"003", "017", "042", "058", "090"};
    const QString funnel = BuildValueFilter(heads.field("AVKOD"), five, false);
    int shown = 0;
    const double filterLayer = bench::medianSeconds(
        [&] {
            if (!filters.SetFilterForField("AVKOD", funnel, true, true, true)) std::abort();
            shown = heads.recordCount();
        },
        7);
    const size_t rawRows =
        rawSelect("SELECT SQL_NO_CACHE * FROM mszkifej WHERE DATUM >= '2019-05-01' AND DATUM < '2019-06-01' "
                  "AND AVKOD IN ('003','017','042','058','090') ORDER BY id");
    if (rawRows != size_t(shown) || shown == 0) std::abort();
    const double filterRaw = bench::medianSeconds(
        [] {
            rawSelect(
                "SELECT SQL_NO_CACHE * FROM mszkifej WHERE DATUM >= '2019-05-01' AND DATUM < '2019-06-01' "
                "AND AVKOD IN ('003','017','042','058','090') ORDER BY id");
        },
        7);
    bench::report("grid_filter", filterLayer, filterRaw, 2,
                  {QStringLiteral("heads=%1").arg(counts.issues), QStringLiteral("shown=%1").arg(shown),
                   QStringLiteral("first_s=%1").arg(firstFilter, 0, 'f', 6)});

    // Footer summaries of ten columns over every head.
    filters.SetFilterForField(QString(), QString(), true, true, true);
    const char* const columns[] = {"DATUM",   "ADAGSZAM",   "SZAMLFT", "NORMA", "ZSIR",
                                   "FEHERJE", "SZENHIDRAT", "KALORIA", "AVKOD", "LEZARVA"};
    std::vector<TSummaryResults> results(std::size(columns));
    for (size_t i = 0; i < std::size(columns); ++i)
        results[i].Field = heads.field(columns[i]);
    QStringList footer;
    const double sumLayer = bench::medianSeconds(
        [&] {
            CalculateSummaries(results, heads);
            footer.clear();
            for (const TSummaryResults& r : results) {
                QString values;
                footer << ReplaceSummaryTags("%sum %min %max %countval", r.Field, true, r, values);
            }
        },
        7);
    QByteArray sql = "SELECT SQL_NO_CACHE ";
    for (size_t i = 0; i < std::size(columns); ++i) {
        const QByteArray c = columns[i];
        sql += (i ? ", " : "") + ("SUM(" + c + "), MIN(" + c + "), MAX(" + c + "), COUNT(" + c + ")");
    }
    sql += " FROM mszkifej";
    const double sumRaw = bench::medianSeconds([&] { rawSelect(sql); }, 7);
    if (results[1].CountValues != counts.issues) std::abort();
    bench::report(
        "grid_summaries", sumLayer, sumRaw, 2,
        {QStringLiteral("heads=%1").arg(counts.issues), QStringLiteral("columns=%1").arg(results.size())});

    heads.close();
    db::DbThread::instance().call([] { mysql_close(g_raw); });
    conn.close();
    db::Server::stop();
    return 0;
}
