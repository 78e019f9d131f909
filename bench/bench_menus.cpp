// The day menu editor on a kitchen with five years of planned menus:
// - saving a full 42-cell day (reads of recipes, lines, waste, head and the
//   day's lines, then the locked write that replaces them), against one
//   multi-row INSERT of the same computed lines;
// - reloading one day's menu lines of a work number, against a bare
//   indexed SELECT of those lines.
// Each sample works on a series of different days; the two sides of a
// figure are measured in turns.
#include "app/settings.h"
#include "data/schema.h"
#include "fixtures/generator.h"
#include "menus/menu_cells.h"
#include "menus/menu_reload.h"
#include "menus/menu_save.h"
#include "platform/db/server.h"
#include "support/harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>

namespace {

const int kDaysPerSample = 20;
const int kSamples = 15;
const QString kWorkNumber = QStringLiteral("003");

// The working days of the last months of the generated years.
std::vector<QDate> sampleDays(const QDate& last, int count, int offset) {
    std::vector<QDate> out;
    for (QDate d = last.addDays(-offset); int(out.size()) < count; d = d.addDays(-1))
        if (d.dayOfWeek() <= 5) out.push_back(d);
    return out;
}

// A full grid: every cell with a recipe, portions and its row's meal.
std::vector<menus::CellEntry> fullDay(db::Connection& conn, std::mt19937& rng) {
    static QStringList recipes;
    if (recipes.isEmpty()) {
        const auto r = conn.select(QStringLiteral("SELECT KOD, NEV FROM receptfej ORDER BY id"));
        for (size_t i = 0; i < r->rowCount(); ++i)
            recipes << r->value(i, 0).toString() + QLatin1Char(' ') + r->value(i, 1).toString();
    }
    std::vector<menus::CellEntry> cells;
    for (int n : menus::cellOrder()) {
        const QString recipe = recipes[int(rng() % unsigned(recipes.size()))];
        cells.push_back({n, recipe, QString::number(5 + rng() % 60), menus::rowMeal(n), QString()});
    }
    return cells;
}

// Median times of the two sides, measured in turns so that both see the
// same load of the machine; after is run untimed after each baseline sample.
std::pair<double, double> interleavedMedians(const std::function<void()>& measured,
                                             const std::function<void()>& baseline,
                                             const std::function<void()>& after) {
    std::vector<double> a, b;
    for (int i = 0; i < kSamples; ++i) {
        QElapsedTimer t;
        t.start();
        measured();
        a.push_back(t.nsecsElapsed() / 1e9);
        t.restart();
        baseline();
        b.push_back(t.nsecsElapsed() / 1e9);
        after();
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDir::setCurrent(bench::scratchDir());
    db::Server::start();
    db::Connection& conn = db::Connection::main();
    conn.openEmbedded("bench_menus", true);
    schema::ensureSchema(conn);
    fixtures::KitchenSize size;
    size.articles = 800;
    size.recipes = 400;
    size.workNumbers = 10;
    size.years = 5;
    size.menus = true;
    const fixtures::KitchenCounts counts = fixtures::generateKitchen(conn, size, 11);
    ufooldal::akthonap = size.lastDay.toString(QStringLiteral("yyyy.MM"));

    // ---- saving
    std::mt19937 rng(5);
    std::vector<std::vector<menus::CellEntry>> grids;
    const std::vector<QDate> saveDays = sampleDays(size.lastDay, kDaysPerSample, 0);
    for (size_t i = 0; i < saveDays.size(); ++i)
        grids.push_back(fullDay(conn, rng));
    size_t linesWritten = 0;
    auto saveAll = [&] {
        linesWritten = 0;
        for (size_t i = 0; i < saveDays.size(); ++i) {
            const menus::DayPlan plan =
                menus::planDay(conn, {saveDays[i], kWorkNumber, ufooldal::akthonap, grids[i]});
            menus::savePlan(conn, plan);
            linesWritten += plan.lines.size();
        }
    };
    saveAll();
    // The same computed lines, written by one INSERT a day (taken out again untimed).
    std::vector<std::vector<menus::MenuLine>> computed;
    for (size_t i = 0; i < saveDays.size(); ++i)
        computed.push_back(
            menus::planDay(conn, {saveDays[i], kWorkNumber, ufooldal::akthonap, grids[i]}).lines);
    std::vector<qint64> firstIds(saveDays.size());
    auto insertAll = [&] {
        for (size_t i = 0; i < computed.size(); ++i)
            firstIds[i] = menus::insertLines(conn, computed[i]);
    };
    auto removeInserted = [&] {
        for (size_t i = 0; i < computed.size(); ++i)
            conn.exec(QStringLiteral("DELETE FROM etlaptet WHERE id >= ? AND id < ?"),
                      {firstIds[i], firstIds[i] + qint64(computed[i].size())});
    };
    insertAll();
    removeInserted();
    const auto [save, insert] = interleavedMedians(saveAll, insertAll, removeInserted);
    // Saving again gives the same number of lines for the day.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM etlaptet WHERE KOD = ? AND MUNKASZAM = ?"),
                    {menus::dayKey(saveDays[0]), kWorkNumber})
            .toInt() != int(computed[0].size()))
        std::abort();
    bench::report("menu_day_save", save, insert, 3,
                  {QStringLiteral("days=%1").arg(saveDays.size()),
                   QStringLiteral("lines=%1").arg(linesWritten),
                   QStringLiteral("menu_lines_total=%1").arg(counts.menuLines),
                   QStringLiteral("per_day_ms=%1").arg(save / double(saveDays.size()) * 1000, 0, 'f', 3)});

    // ---- reloading
    const std::vector<QDate> loadDays = sampleDays(size.lastDay.addYears(-2), 100, 0);
    int placed = 0, selected = 0;
    auto reloadAll = [&] {
        placed = 0;
        for (const QDate& d : loadDays)
            placed += int(menus::menuLinesOfDay(conn, d, kWorkNumber).size());
    };
    auto selectAll = [&] {
        selected = 0;
        for (const QDate& d : loadDays)
            selected +=
                int(conn.select(QStringLiteral("SELECT * FROM etlaptet WHERE KOD = ? AND MUNKASZAM = ?"),
                                {menus::dayKey(d), kWorkNumber})
                        ->rowCount());
    };
    reloadAll();
    selectAll();
    const auto [reload, select] = interleavedMedians(reloadAll, selectAll, [] {});
    if (placed != selected || placed == 0) std::abort();
    bench::report("menu_day_reload", reload, select, 2,
                  {QStringLiteral("days=%1").arg(loadDays.size()), QStringLiteral("lines=%1").arg(placed),
                   QStringLiteral("per_day_us=%1").arg(reload / double(loadDays.size()) * 1e6, 0, 'f', 1)});
    conn.close();
    db::Server::stop();
    return 0;
}
