// The menu register on a kitchen with a year of planned menus:
// - "Étlapon felhasznált receptek adatainak pontositása" from the year's
//   first day, against one UPDATE … JOIN that writes the same line values;
// - "Ősszes  -->" for a day of 60 lines, against the day editor's whole-day
//   issue of the same dishes.
// The two sides of a figure are measured in turns; what a sample wrote is
// taken back untimed.
#include "common/settings.h"
#include "data/schema.h"
#include "fixtures/generator.h"
#include "menus/day_issue.h"
#include "menus/menu_cells.h"
#include "menus/register_days.h"
#include "menus/register_issue.h"
#include "platform/db/server.h"
#include "support/harness.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

const int kSamples = 9;

// Both sides start from the same `first` and must leave the same line values, so a column added to
// one has to be added to the other for the ratio to stay meaningful.
void benchRefresh(db::Connection& conn) {
    // The smallest KOD makes both sides cover every menu day. KOD is text in yyyy.MM.dd form,
    // zero-padded, so comparing it as text with >= follows the calendar.
    const QString first = conn.scalar(QStringLiteral("SELECT MIN(KOD) FROM etlapok")).toString();
    const int lines = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM etlaptet")).toInt();
    const int days = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM etlapok")).toInt();
    // Each sample finds other recipe values, so both sides write every line.
    int step = 0;
    // The step alternates +1 and -1, so values never drift: step 1 adds 1 and step 2 takes it off
    // again. The braced list is evaluated left to right, so the second value sees the step already
    // incremented and gets the same sign as the first.
    auto change = [&] {
        conn.exec(QStringLiteral("UPDATE receptfej SET ENERGIA = ENERGIA + ?, EGYSEGAR = EGYSEGAR + ?"),
                  {(++step % 2) ? 1 : -1, (step % 2) ? 1 : -1});
    };
    auto refresh = [&] {
        const menus::RefreshResult r = menus::refreshDays(conn, first, false);
        // A refresh that skipped days would look fast, so a count other than that of etlapok ends
        // the run instead of giving a figure.
        if (r.days != days) std::abort();
    };
    auto update = [&] {
        conn.exec(QStringLiteral(
                      "UPDATE etlaptet l JOIN receptfej r ON r.KOD = l.RECEPTKOD "
                      "SET l.ENERGIA = r.ENERGIA, l.ZSIR = r.ZSIR, l.KOLESZTERI = r.KOLESZTERI, l.SZENHIDRAT "
                      "= r.SZENHIDRAT, "
                      "l.FEHERJE = r.FEHERJE, l.CUKOR = r.CUKOR, l.SO = r.SO, l.TELE_ZSIR = r.TELE_ZSIR, "
                      "l.TRAN_ZSIR = r.TRAN_ZSIR, l.T1 = r.T3, l.T2 = r.T2, l.EGYSEGAR = r.EGYSEGAR, l.ALER1 "
                      "= r.ALER1, "
                      "l.ALER2 = r.ALER2, l.ALER3 = r.ALER3, l.ALER4 = r.ALER4, l.ALER5 = r.ALER5, l.ALER6 = "
                      "r.ALER6, "
                      "l.ALER7 = r.ALER7, l.ALER8 = r.ALER8, l.ALER9 = r.ALER9 WHERE l.KOD >= ?"),
                  {first});
    };
    // One run outside the samples brings the lines level with the recipes, so each later change
    // leaves them exactly one step apart.
    refresh();
    const auto [measured, baseline] = bench::inTurns(refresh, update, kSamples, change, false);
    bench::report(QStringLiteral("menu_refresh_year"), measured, baseline, 3,
                  {QStringLiteral("days=%1").arg(days), QStringLiteral("lines=%1").arg(lines),
                   QStringLiteral("refresh_s=%1").arg(measured),
                   QStringLiteral("update_s=%1").arg(baseline)});
}

void benchIssue(db::Connection& conn, const QDate& lastDay) {
    // The first of lastDay's month minus one day is the end of the month before: 2019-06-28 gives
    // 2019-05-31. The day issued below thus falls after that date.
    conn.exec(QStringLiteral("UPDATE `system` SET BIZELOSZAM = '19', LEZARTHO = ?"),
              {QDate(lastDay.year(), lastDay.month(), 1).addDays(-1)});
    QStringList recipes, workNumbers;
    auto r = conn.select(QStringLiteral("SELECT KOD, NEV FROM receptfej ORDER BY KOD"));
    // The text is code, space, name. The insert below cuts it at fixed places, which relies on
    // codes of exactly five characters.
    for (size_t i = 0; i < r->rowCount(); ++i)
        recipes << r->value(i, 0).toString() + QLatin1Char(' ') + r->value(i, 1).toString();
    r = conn.select(QStringLiteral("SELECT kod FROM munkaszamok ORDER BY kod LIMIT 4"));
    for (size_t i = 0; i < r->rowCount(); ++i)
        workNumbers << r->value(i, 0).toString();

    // 4 work numbers × 15 cells: the same 60 dishes for both sides.
    const QDate day = lastDay;
    // A fixed seed gives the same portions, 5 to 64, on every run.
    std::mt19937 rng(3);
    int n = 0;
    menus::DayIssueRequest request{day, true, {}};
    std::vector<menus::MenuLineSave> saves;
    for (const QString& wn : workNumbers) {
        menus::MenuLineSave save;
        save.wholeDay = true;
        save.request = {day, wn, day.toString(QStringLiteral("yyyy.MM")), {}};
        for (int row = 1; row <= 5; ++row)
            for (int p = 1; p <= 3; ++p) {
                // Cells run from 11 to 53, the row in the tens and p in the units. Stepping by 7
                // through 400 recipes repeats only after 400 dishes, as 7 and 400 share no factor;
                // the 60 used here start 0, 7, 14 and end at 413 % 400 = 13.
                const int cell = row * 10 + p;
                // Distinct dishes, so that the editor's save keeps one line per cell.
                const menus::CellEntry e{cell, recipes[(n++ * 7) % int(recipes.size())],
                                         QString::number(5 + rng() % 60), menus::rowMeal(cell), QString()};
                save.request.cells.push_back(e);
                // The same entry goes into the per-work-number save and the whole-day request, so
                // the two cannot differ in dish or portions.
                request.cells.push_back({cell, wn, e.recipeText, e.portions, e.meal});
            }
        saves.push_back(std::move(save));
    }
    const QString key = day.toString(QStringLiteral("yyyy.MM.dd"));
    // The register's day: its lines as stored menu lines, not issued.
    conn.exec(QStringLiteral("DELETE FROM etlaptet WHERE KOD = ?"), {key});
    for (const menus::IssueCell& c : request.cells)
        conn.exec(
            QStringLiteral(
                "INSERT INTO etlaptet (KOD, DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV, KESZLET) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {key, day, c.workNumber, c.meal, c.recipeText.left(5), c.recipeText.mid(6), c.portions.toInt()});

    QStringList issued;
    auto takeBack = [&] {
        // Makes a second call harmless: the numbers are cleared once taken back, so none is taken
        // back twice.
        if (issued.isEmpty()) return;
        const menus::TakeBackResult t = menus::takeBackDayIssues(conn, issued);
        if (!t.ok) std::abort();
        issued.clear();
    };
    size_t documents = 0;
    auto all = [&] {
        // The lines are read inside the timed part, as the editor's side also plans inside its
        // own.
        const menus::RegisterIssueResult res = menus::issueMenuLines(
            conn, menus::unissuedLines(conn, key), day, day.toString(QStringLiteral("yyyy.MM")));
        if (!res.ok || res.numbers.size() != 60) {
            std::fprintf(stderr, "%s\n", qPrintable(res.message()));
            std::abort();
        }
        // Kept apart from `issued`, which the last reset empties before the report is written.
        documents = size_t(res.numbers.size());
        issued = res.numbers;
    };
    auto editor = [&] {
        const menus::DayIssuePlan plan = menus::planDayIssue(conn, request);
        const menus::DayIssueResult res =
            menus::postDayIssue(conn, plan, day.toString(QStringLiteral("yyyy.MM")), saves);
        if (!res.ok) std::abort();
        issued = res.numbers;
    };
    // The editor's save rewrites the day: put the register's lines back afterwards.
    auto reset = [&] {
        takeBack();
        // Runs after takeBack and covers the whole day, because `all` aborts unless it finds all
        // 60 lines unissued again.
        conn.exec(QStringLiteral("UPDATE etlaptet SET BIZSZAM = '' WHERE KOD = ?"), {key});
    };
    // An untimed round shows that the day yields its 60 documents and can be reset before any
    // sample counts.
    all();
    reset();
    const auto [measured, baseline] = bench::inTurns(all, editor, kSamples, reset, false);
    // Takes back what the last sample issued, so the day ends with no documents from the
    // benchmark.
    reset();
    bench::report(QStringLiteral("menu_register_issue"), measured, baseline, 1.5,
                  {QStringLiteral("documents=%1").arg(documents), QStringLiteral("all_s=%1").arg(measured),
                   QStringLiteral("editor_s=%1").arg(baseline)});
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    db::Connection& conn = bench::openDatabase(QStringLiteral("bench_register"));
    fixtures::KitchenSize size;
    size.articles = 800;
    size.recipes = 400;
    size.workNumbers = 10;
    size.years = 1;
    size.issueLinesPerDay = 10;
    size.menus = true;
    bench::kitchen(conn, size, 11);
    schema::insertDefaultRows(conn, size.lastDay);
    // The same yyyy.MM text that benchIssue passes as the month when it issues.
    session::current().akthonap = size.lastDay.toString(QStringLiteral("yyyy.MM"));

    // Runs first because benchIssue replaces the last day's menu lines with its own 60, which
    // would change the line count measured here.
    benchRefresh(conn);
    benchIssue(conn, size.lastDay);
    conn.close();
    db::Server::stop();
    return 0;
}
