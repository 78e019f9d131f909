// The filtering grid's core over 100,000 issue heads: a month typed into the
// date column's filter bar together with a five-value funnel on the work
// number, and the footer summaries of ten columns; each against the same
// question asked of the server as SQL through the C API in the same run.
// Then the grid itself paging through every screen of the heads, against a
// plain table view with the default delegate over the same cursor model.
// Then the funnel's value list of a column with 5,000 distinct values
// against SELECT DISTINCT ... ORDER BY of the same column; last, a range of
// Hungarian words as that column's condition against the server's WHERE.
#include "components/grid/columnfilters.h"
#include "components/grid/rdbgrid.h"
#include "components/grid/filtervalues.h"
#include "components/grid/rdbgridfilterform.h"
#include "components/controls/rchecklistbox.h"
#include "components/grid/summaries.h"
#include "fixtures/generator.h"
#include "platform/db/query.h"
#include "platform/db/server.h"
#include "platform/db/table.h"
#include "platform/ui/datasetmodel.h"
#include "support/harness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>

#include <cstdlib>
#include <optional>

namespace {

// The plain client of the baselines.
std::optional<bench::RawClient> g_raw;

// Runs the statement and reads every field of every row.
size_t rawSelect(const QByteArray& sql) {
    return g_raw->select(sql).rows;
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_grid"));
    // 96 issue heads on each working day of four years: about 100,000.
    fixtures::KitchenSize size;
    size.workNumbers = 288;
    size.recipes = 0;
    size.years = 4;
    const fixtures::KitchenCounts counts = bench::kitchen(conn, size, 13);
    g_raw.emplace("bench_grid");

    db::Table heads("mszkifej");
    heads.open();
    // The kitchen's other steps add a few heads of their own: every head counts.
    const int headCount = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mszkifej")).toInt();
    if (heads.recordCount() != headCount || headCount < counts.issues || headCount < 100000) std::abort();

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
                  {QStringLiteral("heads=%1").arg(headCount), QStringLiteral("shown=%1").arg(shown),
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
    if (results[1].CountValues != conn.scalar(QStringLiteral("SELECT COUNT(ADAGSZAM) FROM mszkifej")).toInt())
        std::abort();
    bench::report(
        "grid_summaries", sumLayer, sumRaw, 2,
        {QStringLiteral("heads=%1").arg(headCount), QStringLiteral("columns=%1").arg(results.size())});

    // Paging through every screen: the grid against a plain view.
    const char* const paged[] = {"KOD",      "DATUM", "AVKOD",   "AVNEV",   "BIZSZAM",
                                 "ADAGSZAM", "NORMA", "SZAMLFT", "KALORIA", "LEZARVA"};
    std::vector<ui::GridColumn> plainColumns;
    for (const char* c : paged)
        plainColumns.emplace_back(c, QString(), 80);
    TrDBGrid grid;
    grid.resize(1000, 600);
    grid.SetOptions(GridOpt(dgTitles) | GridOpt(dgColumnResize) | GridOpt(dgColLines) | GridOpt(dgRowLines) |
                    GridOpt(dgRowSelect) | GridOpt(dgAlwaysShowSelection));
    grid.setDataSet(&heads);
    for (const char* c : paged)
        grid.AddColumn(c, QString(), 80);
    grid.FieldsAsBoolean << "LEZARVA=L;";
    grid.OptionsEx2().Filters.SetTextBar(true);
    grid.Loaded();
    grid.show();
    QTableView plain;
    ui::DataSetModel plainModel;
    plainModel.setDataSet(&heads);
    plainModel.setColumns(plainColumns);
    plain.setModel(&plainModel);
    plain.resize(1000, 600);
    // The same rows on each screen: the grid's row height, no row header.
    plain.verticalHeader()->hide();
    plain.verticalHeader()->setMinimumSectionSize(1);
    plain.verticalHeader()->setDefaultSectionSize(grid.DataRowHeight());
    plain.horizontalHeader()->setFixedHeight(grid.TitleRowHeight());
    for (int i = 0; i < int(std::size(paged)); ++i)
        plain.setColumnWidth(i, 80);
    plain.show();
    QApplication::processEvents();
    // Renders every screen of the view's rows from the first to the last.
    auto pageThrough = [](QTableView& view) {
        QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        QScrollBar* vs = view.verticalScrollBar();
        const int page = std::max(vs->pageStep(), 1);
        int screens = 0;
        for (int top = 0;; top += page) {
            vs->setValue(std::min(top, vs->maximum()));
            view.viewport()->render(&image);
            ++screens;
            if (top >= vs->maximum()) break;
        }
        return screens;
    };
    int gridScreens = 0, plainScreens = 0;
    // Each pass paints about 3,000 screens: one measured pass of each.
    const double paintGrid = bench::medianSeconds([&] { gridScreens = pageThrough(grid); }, 1, false);
    const double paintPlain = bench::medianSeconds([&] { plainScreens = pageThrough(plain); }, 1, false);
    if (heads.recordCount() != headCount || gridScreens != plainScreens) std::abort();
    bench::report("grid_paint", paintGrid, paintPlain, 2,
                  {QStringLiteral("heads=%1").arg(headCount), QStringLiteral("screens=%1").arg(gridScreens),
                   QStringLiteral("plain_screens=%1").arg(plainScreens)});

    // The funnel of a column with 5,000 distinct texts (five words in two
    // cases, a thousand numbers each) over every head: scan, de-duplicate
    // without case, sort; the server's DISTINCT folds case as well.
    heads.close();
    conn.exec(QStringLiteral("ALTER TABLE mszkifej ADD COLUMN TALALAT VARCHAR(20)"));
    conn.exec(QStringLiteral("UPDATE mszkifej SET TALALAT = CONCAT(ELT(1 + id % 10, 'alma', 'Alma', 'körte', "
                             "'Körte', 'szilva', 'Szilva', 'barack', 'Barack', 'dió', 'Dió'), ' ', "
                             "(id DIV 10 * 7919) % 1000)"));
    db::Query talalat(QStringLiteral("SELECT id, TALALAT FROM mszkifej ORDER BY id"), {});
    talalat.open();
    const db::Field column = talalat.field("TALALAT");
    TFilterValueList values;
    const double funnelLayer = bench::medianSeconds([&] { values = LoadFilterValues(column, column); }, 7);
    const QByteArray distinct = "SELECT SQL_NO_CACHE DISTINCT TALALAT FROM mszkifej ORDER BY TALALAT";
    const size_t rawValues = rawSelect(distinct);
    if (values.Items.size() != 5000 || rawValues != 5000) std::abort();
    const double funnelRaw = bench::medianSeconds([&] { rawSelect(distinct); }, 7);
    // The whole drop-down: the values and its check list of 5,001 lines.
    TrDBGrid funnelGrid;
    funnelGrid.setDataSet(&talalat);
    funnelGrid.AddColumn("TALALAT", QString(), 120);
    funnelGrid.Loaded();
    TrDBGridFilterForm form;
    const double formLoad = bench::medianSeconds([&] { form.LoadList(&funnelGrid, 0); }, 3);
    if (form.CheckBoxList->count() != 5001) std::abort();
    bench::report("funnel_list", funnelLayer, funnelRaw, 2,
                  {QStringLiteral("rows=%1").arg(talalat.recordCount()), QStringLiteral("values=5000"),
                   QStringLiteral("form_s=%1").arg(formLoad, 0, 'f', 6)});
    talalat.close();

    // A range of Hungarian words typed as the column's condition: every head
    // compared with its literal by the collation (accented letters, ö and ü
    // letters of their own), against the server's WHERE under the same
    // collation.
    conn.invalidateColumns(QStringLiteral("mszkifej")); // the column added above
    db::Table words("mszkifej");
    words.open();
    TColumnFilters wordFilters(&words);
    const QString range = QStringLiteral("(TALALAT >= 'k') AND (TALALAT < 'sz')");
    int wordsShown = 0;
    const double textLayer = bench::medianSeconds(
        [&] {
            if (!wordFilters.SetFilterForField("TALALAT", range, true, true, true)) std::abort();
            wordsShown = words.recordCount();
        },
        7);
    const QByteArray textSql = "SELECT SQL_NO_CACHE * FROM mszkifej WHERE TALALAT >= 'k' AND TALALAT < 'sz' "
                               "COLLATE utf8mb4_uca1400_hungarian_as_ci ORDER BY id";
    if (rawSelect(textSql) != size_t(wordsShown) || wordsShown == 0) std::abort();
    const double textRaw = bench::medianSeconds([&] { rawSelect(textSql); }, 7);
    bench::report("grid_text_filter", textLayer, textRaw, 2,
                  {QStringLiteral("heads=%1").arg(words.recordCount() + int(words.filteredOutRows().size())),
                   QStringLiteral("shown=%1").arg(wordsShown)});
    words.close();

    g_raw.reset();
    conn.close();
    db::Server::stop();
    return 0;
}
