// The filtering grid's sorting and cell conditions. grid_sort: 100,000
// generated rows ordered through the grid and the sorter of our cursor (a
// text column ascending, a number descending), against ORDER BY of the same
// rows fetched through the C API. grid_conditions: one screen of a 20-column
// grid painted offscreen with five cell conditions (one against the column
// average), against the same grid without conditions.
#include "components/grid/rdbgrid.h"
#include "components/grid/rdbgridsort.h"
#include "platform/db/table.h"
#include "support/harness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    bench::openBareDatabase(QStringLiteral("bench_grid_features"));
    bench::RawClient raw("bench_grid_features");

    // 100,000 rows: 20 columns of codes, names, numbers and dates.
    constexpr int kRows = 100000, kCols = 20;
    QByteArray create = "CREATE TABLE cikkek (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(10), "
                        "NEV VARCHAR(40), DATUM DATE";
    for (int c = 3; c < kCols; ++c)
        create += ", N" + QByteArray::number(c) + " DOUBLE";
    create += ") ENGINE=MyISAM";
    raw.exec(create);
    const char* const words[] = {"alma",  "Barack",    "citrom",     "Dió",     "eper",
                                 "Füge",  "gesztenye", "Hagyma",     "körte",   "Lencse",
                                 "málna", "Narancs",   "őszibarack", "Paprika", "retek"};
    unsigned seed = 7;
    auto rnd = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    };
    for (int start = 0; start < kRows; start += 1000) {
        QByteArray sql = "INSERT INTO cikkek (KOD, NEV, DATUM";
        for (int c = 3; c < kCols; ++c)
            sql += ", N" + QByteArray::number(c);
        sql += ") VALUES ";
        for (int i = start; i < start + 1000; ++i) {
            sql += i > start ? ",(" : "(";
            sql += "'K" + QByteArray::number(i) + "','" + QByteArray(words[rnd() % 15]) + " " +
                   QByteArray::number(rnd() % 500) + "','2019-" + QByteArray::number(1 + rnd() % 12) + "-" +
                   QByteArray::number(1 + rnd() % 28) + "'";
            for (int c = 3; c < kCols; ++c)
                sql += "," + QByteArray::number(double(rnd() % 100000) / 100.0, 'f', 2);
            sql += ")";
        }
        raw.exec(sql);
    }

    db::Table items("cikkek");
    items.open();
    if (items.recordCount() != kRows) std::abort();
    TrDBGrid grid;
    grid.resize(1200, 600);
    grid.setDataSet(&items);
    grid.AddColumn("KOD", QString(), 60);
    grid.AddColumn("NEV", QString(), 120);
    grid.AddColumn("DATUM", QString(), 80);
    for (int c = 3; c < kCols; ++c)
        grid.AddColumn(QStringLiteral("N%1").arg(c), QString(), 60);
    grid.Loaded();
    TrDBGridDataSetSorter sorter;
    grid.SetSorter(&sorter);

    // The sort: each run starts from the stored order.
    std::vector<double> sortTimes;
    for (int run = 0; run < 6; ++run) {
        items.setIndexFieldNames(QString());
        QElapsedTimer t;
        t.start();
        if (!grid.ChangeSortEx("NEV,N3", "A,D")) std::abort();
        if (run > 0) sortTimes.push_back(t.nsecsElapsed() / 1e9);
    }
    const double sortLayer = bench::median(sortTimes);
    const QByteArray orderSql = "SELECT SQL_NO_CACHE * FROM cikkek ORDER BY NEV, N3 DESC";
    if (raw.select(orderSql).rows != size_t(kRows)) std::abort();
    const double sortRaw = bench::medianSeconds([&] { raw.select(orderSql); }, 5);
    bench::report("grid_sort", sortLayer, sortRaw, 2,
                  {QStringLiteral("rows=%1").arg(kRows), QStringLiteral("order=NEV,N3_DESC")});

    // One screen painted, the cached results dropped before each paint.
    items.setIndexFieldNames(QString());
    items.first();
    grid.show();
    QApplication::processEvents();
    QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    auto paint = [&] {
        grid.Invalidate();
        grid.viewport()->render(&image);
    };
    const int screens = 50;
    auto add = [&](const char* field, TCellParamsCondOperators op, const char* value,
                   TCellParamsCondActions a, TColor font, bool bold, bool wholeRow) {
        TCellParamsCond c;
        c.FieldName = field;
        c.CondOperator = op;
        c.Value = value;
        c.Action = a;
        c.FontColor = font;
        c.Bold = bold;
        c.WholeRow = wholeRow;
        grid.CellParamsCondList().Add(c);
    };
    add("N3", cpoGreater, "=AVG(N3)", cpaSet, clRed, false, false);
    add("N4", cpoLess, "100", cpaAND, clNone, false, false);
    add("NEV", cpoStart, "alma", cpaSet, clBlue, true, true);
    add("DATUM", cpoGreaterOrEq, "2019.06.01.", cpaSet, clGreen, false, false);
    add("KOD", cpoContain, "7", cpaSet, clNone, true, false);
    // The same screens with the conditions on and off, in turns, so that both
    // sides meet the same load of the machine; short turns, and many of them,
    // so that a burst of another program's work moves the median little.
    auto screensWith = [&](bool conditions) {
        return [&, conditions] {
            grid.OptionsEx2().CellCondition.SetActive(conditions);
            for (int i = 0; i < screens; ++i)
                paint();
        };
    };
    const auto [withConds, plain] = bench::inTurns(screensWith(true), screensWith(false), 15);
    for (int i = 0; i < grid.CellParamsCondList().Count(); ++i)
        if (grid.CellParamsCondList()[i].Deactive) std::abort();
    bench::report("grid_conditions", withConds, plain, 1.5,
                  {QStringLiteral("columns=%1").arg(kCols), QStringLiteral("conditions=5"),
                   QStringLiteral("screens=%1").arg(screens),
                   QStringLiteral("rows_shown=%1").arg(grid.VisibleRowCount())});
    return 0;
}
