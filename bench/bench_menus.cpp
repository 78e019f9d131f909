// The day menu editor on a kitchen with five years of planned menus:
// - saving a full 42-cell day (reads of recipes, lines, waste, head and the
//   day's lines, then the locked write that replaces them), against one
//   multi-row INSERT of the same computed lines;
// - reloading one day's menu lines of a work number, against a bare
//   indexed SELECT of those lines;
// - the weekly outputs and the day's material issue (below).
// Each sample works on a series of different days; the two sides of a
// figure are measured in turns.
#include "common/settings.h"
#include "data/schema.h"
#include "fixtures/generator.h"
#include "menus/day_issue.h"
#include "menus/flyer.h"
#include "menus/menu_cells.h"
#include "menus/menu_reload.h"
#include "menus/menu_save.h"
#include "menus/print_dispatch.h"
#include "menus/sheet_templates.h"
#include "menus/week_sheet.h"
#include "platform/base/huformat.h"
#include "platform/db/server.h"
#include "platform/sheet/workbook.h"
#include "support/harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>

#include <unistd.h>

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

} // namespace

void benchWeeklyOutputs(db::Connection& conn, const QDate& lastDay);
void benchDayIssue(db::Connection& conn, const fixtures::KitchenSize& size);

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
    const fixtures::KitchenCounts counts = bench::kitchen(conn, size, 11);
    session::current().akthonap = size.lastDay.toString(QStringLiteral("yyyy.MM"));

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
                menus::planDay(conn, {saveDays[i], kWorkNumber, session::current().akthonap, grids[i]});
            menus::savePlan(conn, plan);
            linesWritten += plan.lines.size();
        }
    };
    saveAll();
    // The same computed lines, written by one INSERT a day (taken out again untimed).
    std::vector<std::vector<menus::MenuLine>> computed;
    for (size_t i = 0; i < saveDays.size(); ++i)
        computed.push_back(
            menus::planDay(conn, {saveDays[i], kWorkNumber, session::current().akthonap, grids[i]}).lines);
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
    const auto [save, insert] = bench::interleavedMedians(saveAll, insertAll, kSamples, removeInserted);
    // Saving again gives the same number of lines for the day.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM etlaptet WHERE KOD = ? AND MUNKASZAM = ?"),
                    {hu::dayKey(saveDays[0]), kWorkNumber})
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
                                {hu::dayKey(d), kWorkNumber})
                        ->rowCount());
    };
    reloadAll();
    selectAll();
    const auto [reload, select] = bench::interleavedMedians(reloadAll, selectAll, kSamples, [] {});
    if (placed != selected || placed == 0) std::abort();
    bench::report("menu_day_reload", reload, select, 2,
                  {QStringLiteral("days=%1").arg(loadDays.size()), QStringLiteral("lines=%1").arg(placed),
                   QStringLiteral("per_day_us=%1").arg(reload / double(loadDays.size()) * 1e6, 0, 'f', 1)});
    benchWeeklyOutputs(conn, size.lastDay);
    benchDayIssue(conn, size);
    conn.close();
    db::Server::stop();
    return 0;
}

// ---- the weekly menu outputs
// - the weekly landscape spreadsheet of one work number, against a bare
//   SELECT of the week's lines and a fill of the same cells into the same
//   template;
// - the two-week flyer's collection into its work tables, against one query
//   grouping the same lines by day and lunch.

void benchWeeklyOutputs(db::Connection& conn, const QDate& lastDay) {
    menus::writeAllTemplates(QStringLiteral("excelbe"));
    const int kWeeks = 20;
    std::vector<QDate> mondays;
    for (int k = 0; k < kWeeks; ++k)
        mondays.push_back(menus::weekStart(lastDay.addDays(-7 * ((k * 37) % 250) - 3)));

    // ---- the weekly spreadsheet
    menus::WeekSheetRequest request;
    request.layout = QStringLiteral("7nap5etk");
    request.meals = {true, true, true, true, true, false, false, false};
    request.workNumber = kWorkNumber;
    request.workNumberName = QStringLiteral("Konyha");
    request.ownerName = QStringLiteral("Próba Konyha");
    request.ownerAddress = QStringLiteral("Fő utca 1.");
    menus::MenuCellAccumulator cells;
    int dishes = 0;
    std::vector<QString> written;
    auto sheets = [&] {
        dishes = 0;
        written.clear();
        for (const QDate& monday : mondays) {
            request.from = monday;
            request.to = monday.addDays(6);
            const menus::SheetResult r = menus::writeWeekSheet(conn, request, cells);
            if (!r.ok) std::abort();
            written.push_back(r.path);
            for (int m = 1; m <= 8; ++m)
                for (int d = 1; d <= 7; ++d)
                    dishes += int(cells.nap(m, d).count(cells.separator()));
        }
    };
    sheets();
    // The cells each file got, read back once.
    struct CellText {
        int row, column;
        QString text;
    };
    std::vector<std::vector<CellText>> filled;
    for (const QString& path : written) {
        const sheet::Workbook book(path);
        const sheet::Workbook tpl(QStringLiteral("excelbe/7nap5etk.xlsx"));
        std::vector<CellText> texts;
        for (int r = 1; r <= book.lastRow(); ++r)
            for (int c = 1; c <= book.lastColumn(); ++c)
                if (book.text(r, c) != tpl.text(r, c)) texts.push_back({r, c, book.text(r, c)});
        filled.push_back(std::move(texts));
    }
    int selected = 0;
    auto bare = [&] {
        selected = 0;
        for (size_t i = 0; i < mondays.size(); ++i) {
            selected +=
                int(conn.select(QStringLiteral("SELECT * FROM etlaptet WHERE DATUM BETWEEN ? AND ? AND "
                                               "LEFT(MUNKASZAM, 3) = ?"),
                                {mondays[i], mondays[i].addDays(6), kWorkNumber})
                        ->rowCount());
            sheet::Workbook book(QStringLiteral("excelbe/7nap5etk.xlsx"));
            for (const CellText& c : filled[i])
                book.setText(c.row, c.column, c.text);
            book.save(QStringLiteral("excelbe/bare_%1.xlsx").arg(i));
        }
    };
    bare();
    if (selected != dishes || dishes == 0) std::abort();
    const auto [sheet, fill] = bench::interleavedMedians(sheets, bare, kSamples, [] {});
    bench::report("menu_week_xlsx", sheet, fill, 2,
                  {QStringLiteral("weeks=%1").arg(kWeeks), QStringLiteral("lines=%1").arg(dishes),
                   QStringLiteral("per_week_ms=%1").arg(sheet / kWeeks * 1000, 0, 'f', 2)});

    // ---- the flyer's collection
    int landed = 0;
    auto collect = [&] {
        landed = 0;
        for (const QDate& monday : mondays) {
            const menus::FlyerCollection c = menus::collectFlyer(conn, monday, kWorkNumber);
            menus::storeFlyer(conn, c.weeks);
            landed += c.lines;
        }
    };
    int grouped = 0;
    auto group = [&] {
        grouped = 0;
        for (const QDate& monday : mondays) {
            const db::ResultPtr rows = conn.select(
                QStringLiteral(
                    "SELECT KOD, LEFT(ETKNAPSZAK, 1), GROUP_CONCAT(NEV ORDER BY id SEPARATOR ','), "
                    "COUNT(*), SUM(ZSIR), SUM(KOLESZTERI), SUM(ENERGIA), SUM(FEHERJE), SUM(SZENHIDRAT), "
                    "SUM(CUKOR), SUM(SO), SUM(TELE_ZSIR), SUM(TRAN_ZSIR), SUM(T1), SUM(T2), SUM(T3) "
                    "FROM etlaptet WHERE KOD BETWEEN ? AND ? AND LEFT(MUNKASZAM, 3) = ? AND "
                    "SUBSTRING(ETKNAPSZAK, 3, 4) = 'Ebéd' AND DAYOFWEEK(DATUM) <> 1 "
                    "GROUP BY KOD, LEFT(ETKNAPSZAK, 1)"),
                {monday.toString(QStringLiteral("yyyy.MM.dd")), hu::shortDate(monday.addDays(13)),
                 kWorkNumber});
            for (size_t i = 0; i < rows->rowCount(); ++i)
                grouped += rows->value(i, 3).toInt();
        }
    };
    collect();
    group();
    if (landed != grouped || landed == 0) std::abort();
    const auto [flyer, query] = bench::interleavedMedians(collect, group, kSamples, [] {});
    bench::report("menu_flyer_collect", flyer, query, 2,
                  {QStringLiteral("windows=%1").arg(kWeeks), QStringLiteral("lines=%1").arg(landed),
                   QStringLiteral("per_window_ms=%1").arg(flyer / kWeeks * 1000, 0, 'f', 2)});
}

// ---- the day's material issue
// - a day of 10 work numbers × 5 meals × 3 dishes issued from the cells
//   (plan, documents, stock, daily summary, menu lines in one posting),
//   against the raw SQL of the same rows: multi-row INSERTs of the heads,
//   lines and menu lines, set-based UPDATEs of the stock and the summary;
// - the same issue on the five-year database against a fresh one that holds
//   only the articles, recipes and work numbers.

namespace {

struct IssueKitchen {
    QStringList recipes, workNumbers;
    static IssueKitchen load(db::Connection& conn) {
        IssueKitchen k;
        auto r = conn.select(QStringLiteral("SELECT KOD, NEV FROM receptfej ORDER BY KOD"));
        for (size_t i = 0; i < r->rowCount(); ++i)
            k.recipes << r->value(i, 0).toString() + QLatin1Char(' ') + r->value(i, 1).toString();
        r = conn.select(QStringLiteral("SELECT kod FROM munkaszamok ORDER BY kod LIMIT 10"));
        for (size_t i = 0; i < r->rowCount(); ++i)
            k.workNumbers << r->value(i, 0).toString();
        return k;
    }
};

struct IssueDay {
    menus::DayIssueRequest request;
    std::vector<menus::MenuLineSave> saves;
};

IssueDay issueDay(const IssueKitchen& k, const QDate& day, quint32 seed) {
    std::mt19937 rng(seed);
    IssueDay d;
    d.request.date = day;
    for (const QString& wn : k.workNumbers) {
        menus::MenuLineSave save;
        save.wholeDay = true;
        save.request = {day, wn, day.toString(QStringLiteral("yyyy.MM")), {}};
        for (int row = 1; row <= 5; ++row)
            for (int p = 1; p <= 3; ++p) {
                const int cell = row * 10 + p;
                const menus::CellEntry e{cell, k.recipes[int(rng() % unsigned(k.recipes.size()))],
                                         QString::number(5 + rng() % 60), menus::rowMeal(cell), QString()};
                save.request.cells.push_back(e);
                d.request.cells.push_back({cell, wn, e.recipeText, e.portions, e.meal});
            }
        d.saves.push_back(std::move(save));
    }
    return d;
}

size_t issue(db::Connection& conn, const IssueDay& d) {
    const menus::DayIssuePlan plan = menus::planDayIssue(conn, d.request);
    const menus::DayIssueResult r =
        menus::postDayIssue(conn, plan, d.request.date.toString(QStringLiteral("yyyy.MM")), d.saves);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.error));
        std::abort();
    }
    size_t lines = 0;
    for (const menus::PlannedIssue& p : plan.issues)
        lines += p.document.lines.size();
    return lines;
}

// The rows the posting writes, by the least SQL that writes them: the
// plan's heads and lines by multi-row INSERTs (numbers 90-…), the stock
// lowered by one UPDATE, the day's summary lines raised and the missing ones
// added from the new lines, its head's value summed again, and the day's
// menu lines carrying the new numbers by one INSERT. prepare() makes the
// rows untimed (the numbers, the menu lines, the summary's number);
// undo() takes them out again.
struct RawIssue {
    QStringList numbers;
    int counter = 0;
    std::vector<menus::MenuLine> menuLines;
    qint64 firstMenuLine = 0;
    QString summary;               // the day's summary document
    qint64 summaryLinesBefore = 0; // its lines' highest id before the write

    void prepare(db::Connection& conn, const menus::DayIssuePlan& plan,
                 const std::vector<menus::MenuLineSave>& saves, const QDate& day) {
        numbers.clear();
        for (size_t i = 0; i < plan.issues.size(); ++i)
            numbers << QStringLiteral("90-%1").arg(++counter, 5, 10, QChar('0'));
        menuLines.clear();
        for (const menus::MenuLineSave& s : saves) {
            menus::SaveRequest request = s.request;
            request.givenNow = numbers;
            for (menus::CellEntry& e : request.cells)
                for (size_t i = 0; i < plan.issues.size(); ++i)
                    if (plan.issues[i].cell.cell == e.cell &&
                        plan.issues[i].cell.workNumber == request.workNumber)
                        e.docNumber = numbers[int(i)];
            for (const menus::MenuLine& l : menus::planDay(conn, request).lines)
                menuLines.push_back(l);
        }
        summary =
            conn.scalar(QStringLiteral("SELECT KOD FROM mszkifej_ossz WHERE cdatum = ? ORDER BY id LIMIT 1"),
                        {hu::shortDate(day)})
                .toString();
        // The measured side's issues of the month made it.
        if (summary.isEmpty()) std::abort();
        summaryLinesBefore =
            conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM mktet_ossz")).toLongLong();
        // The summary's lines as the new lines leave them: stored ones raised, missing ones added.
        QHash<QString, qint64> lineOf;
        QHash<qint64, double> stored;
        const auto r = conn.select(
            QStringLiteral("SELECT id, CIKKSZAM, KESZLET, EGYSEGAR FROM mktet_ossz WHERE KOD = ?"),
            {summary});
        double total = 0;
        for (size_t i = 0; i < r->rowCount(); ++i) {
            lineOf.insert(r->value(i, 1).toString(), r->value(i, 0).toLongLong());
            stored.insert(r->value(i, 0).toLongLong(), r->value(i, 2).toDouble());
            total += r->value(i, 2).toDouble() * r->value(i, 3).toDouble();
        }
        summaryTotalBefore =
            conn.scalar(QStringLiteral("SELECT SZAMLFT FROM mszkifej_ossz WHERE KOD = ?"), {summary});
        raisedPrice.clear();
        QHash<qint64, double> raised;
        QHash<QString, double> added;
        QHash<QString, QString> addedText;
        for (const menus::PlannedIssue& p : plan.issues)
            for (const stock::Values& l : p.document.lines) {
                const QString code = l.value(QStringLiteral("CIKKSZAM")).toString();
                const double q = l.value(QStringLiteral("KESZLET")).toDouble();
                const double price = l.value(QStringLiteral("EGYSEGAR"), 0.0).toDouble();
                total += q * price;
                if (const auto it = lineOf.constFind(code); it != lineOf.constEnd()) {
                    raised[*it] = raised.value(*it, stored.value(*it)) + q;
                    raisedPrice[*it] = price;
                } else {
                    added[code] += q;
                    addedText[code] =
                        QStringLiteral("%1,%2,%3")
                            .arg(conn.quote(l.value(QStringLiteral("NEV"))),
                                 conn.quote(l.value(QStringLiteral("MEGYSEG"))), conn.quote(price));
                }
            }
        summaryUpdates.clear();
        summaryRestores.clear();
        for (auto it = raised.cbegin(); it != raised.cend(); ++it) {
            summaryUpdates << QStringLiteral("(%1,%2,%3)")
                                  .arg(it.key())
                                  .arg(conn.quote(it.value()), conn.quote(raisedPrice.value(it.key())));
            summaryRestores << QStringLiteral("(%1,%2)").arg(it.key()).arg(
                conn.quote(stored.value(it.key())));
        }
        summaryInserts.clear();
        for (auto it = added.cbegin(); it != added.cend(); ++it)
            summaryInserts << QStringLiteral("(%1,%2,%3,%4)")
                                  .arg(conn.quote(summary), conn.quote(it.key()), conn.quote(it.value()),
                                       addedText.value(it.key()));
        summaryTotal = total;
    }
    QHash<qint64, double> raisedPrice;
    QStringList summaryUpdates, summaryRestores, summaryInserts;
    double summaryTotal = 0;
    QVariant summaryTotalBefore;

    void write(db::Connection& conn, const menus::DayIssuePlan& plan) {
        QStringList headCols, lineCols, heads, lines;
        for (size_t i = 0; i < plan.issues.size(); ++i) {
            const menus::PlannedIssue& p = plan.issues[i];
            const QString kod = numbers[int(i)];
            stock::Values h = p.document.head;
            h.insert(QStringLiteral("KOD"), kod);
            if (headCols.isEmpty()) headCols = h.keys();
            QStringList v;
            for (const QString& c : headCols)
                v << conn.quote(h.value(c));
            heads << QLatin1Char('(') + v.join(',') + QLatin1Char(')');
            for (stock::Values l : p.document.lines) {
                l.insert(QStringLiteral("KOD"), kod);
                l.insert(QStringLiteral("EGYSEGAR"), l.value(QStringLiteral("EGYSEGAR"), 0.0));
                if (lineCols.isEmpty()) lineCols = l.keys();
                QStringList lv;
                for (const QString& c : lineCols)
                    lv << conn.quote(l.value(c));
                lines << QLatin1Char('(') + lv.join(',') + QLatin1Char(')');
            }
        }
        conn.exec(
            QStringLiteral("INSERT INTO mszkifej (%1) VALUES %2").arg(headCols.join(','), heads.join(',')));
        conn.exec(
            QStringLiteral("INSERT INTO mktet (%1) VALUES %2").arg(lineCols.join(','), lines.join(',')));
        const QVariantList range{numbers.first(), numbers.last()};
        conn.exec(
            QStringLiteral("UPDATE cikktorzs a JOIN (SELECT CIKKSZAM, SUM(KESZLET) q FROM mktet WHERE KOD "
                           "BETWEEN ? AND ? GROUP BY CIKKSZAM) s ON s.CIKKSZAM = a.KOD SET a.KESZLET = "
                           "a.KESZLET - s.q, a.OKESZLET = a.OKESZLET - s.q, a.OERTEK = a.OERTEK - s.q * "
                           "a.EGYSEGAR"),
            range);
        if (!summaryUpdates.isEmpty())
            conn.exec(
                QStringLiteral("INSERT INTO mktet_ossz (id, KESZLET, EGYSEGAR) VALUES %1 ON DUPLICATE KEY "
                               "UPDATE KESZLET = VALUES(KESZLET), EGYSEGAR = VALUES(EGYSEGAR)")
                    .arg(summaryUpdates.join(',')));
        if (!summaryInserts.isEmpty())
            conn.exec(QStringLiteral(
                          "INSERT INTO mktet_ossz (KOD, CIKKSZAM, KESZLET, NEV, MEGYSEG, EGYSEGAR) VALUES %1")
                          .arg(summaryInserts.join(',')));
        conn.exec(QStringLiteral("UPDATE mszkifej_ossz SET SZAMLFT = ? WHERE KOD = ?"),
                  {summaryTotal, summary});
        firstMenuLine = menus::insertLines(conn, menuLines);
    }
    void undo(db::Connection& conn) {
        const QVariantList range{numbers.first(), numbers.last()};
        conn.exec(QStringLiteral("DELETE FROM etlaptet WHERE id >= ? AND id < ?"),
                  {firstMenuLine, firstMenuLine + qint64(menuLines.size())});
        conn.exec(QStringLiteral("DELETE FROM mktet_ossz WHERE id > ?"), {summaryLinesBefore});
        if (!summaryRestores.isEmpty())
            conn.exec(QStringLiteral("INSERT INTO mktet_ossz (id, KESZLET) VALUES %1 ON DUPLICATE KEY UPDATE "
                                     "KESZLET = VALUES(KESZLET)")
                          .arg(summaryRestores.join(',')));
        conn.exec(QStringLiteral("UPDATE mszkifej_ossz SET SZAMLFT = ? WHERE KOD = ?"),
                  {summaryTotalBefore, summary});
        conn.exec(
            QStringLiteral("UPDATE cikktorzs a JOIN (SELECT CIKKSZAM, SUM(KESZLET) q FROM mktet WHERE KOD "
                           "BETWEEN ? AND ? GROUP BY CIKKSZAM) s ON s.CIKKSZAM = a.KOD SET a.KESZLET = "
                           "a.KESZLET + s.q, a.OKESZLET = a.OKESZLET + s.q, a.OERTEK = a.OERTEK + s.q * "
                           "a.EGYSEGAR"),
            range);
        conn.exec(QStringLiteral("DELETE FROM mktet WHERE KOD BETWEEN ? AND ?"), range);
        conn.exec(QStringLiteral("DELETE FROM mszkifej WHERE KOD BETWEEN ? AND ?"), range);
    }
};

// The issues of a series of days on one database, and the raw writes of
// the same plans, a sample at a time, so that two databases can be measured
// in turns and meet the same state of the machine and its disk.
class IssueRun {
  public:
    IssueRun(db::Connection& conn, const QDate& lastDay) : m_conn(conn) {
        // What the kitchen's generation left unwritten reaches the disk first:
        // its write-back would otherwise fall into one side's timing.
        conn.exec(QStringLiteral("FLUSH TABLES"));
        ::sync();
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM `system`")).toInt() == 0)
            schema::insertDefaultRows(conn, lastDay);
        conn.exec(QStringLiteral("UPDATE `system` SET BIZELOSZAM = '19', LEZARTHO = ?"),
                  {QDate(lastDay.year(), lastDay.month(), 1).addDays(-1)});
        m_kitchen = IssueKitchen::load(conn);
        for (QDate d = QDate(lastDay.year(), lastDay.month(), 1); d <= lastDay; d = d.addDays(1))
            if (d.dayOfWeek() <= 5) m_days.push_back(d);
        issueNext(); // warm-up
    }
    double issueSample() {
        QElapsedTimer t;
        t.start();
        issueNext();
        return t.nsecsElapsed() / 1e9;
    }
    double rawSample() {
        const IssueDay d = issueDay(m_kitchen, m_days[0], quint32(m_next));
        const menus::DayIssuePlan plan = menus::planDayIssue(m_conn, d.request);
        m_raw.prepare(m_conn, plan, d.saves, m_days[0]);
        QElapsedTimer t;
        t.start();
        m_raw.write(m_conn, plan);
        const double s = t.nsecsElapsed() / 1e9;
        m_raw.undo(m_conn);
        return s;
    }
    size_t lines() const { return m_lines; }
    size_t days() const { return m_days.size(); }

  private:
    void issueNext() {
        const QDate d = m_days[m_next % m_days.size()];
        m_lines = issue(m_conn, issueDay(m_kitchen, d, quint32(m_next) + 1));
        ++m_next;
    }
    db::Connection& m_conn;
    IssueKitchen m_kitchen;
    std::vector<QDate> m_days;
    RawIssue m_raw;
    size_t m_next = 0;
    size_t m_lines = 0;
};

} // namespace

void benchDayIssue(db::Connection& conn, const fixtures::KitchenSize& size) {
    // The fresh kitchen: only the articles, recipes and work numbers.
    db::Connection freshConn;
    freshConn.openEmbedded(QStringLiteral("bench_menus_fresh"), true);
    schema::ensureSchema(freshConn);
    fixtures::KitchenSize fresh = size;
    fresh.years = 0;
    fresh.months = 0;
    fresh.menus = false;
    bench::kitchen(freshConn, fresh, 11);
    // The issue rewrites the day's stored menu lines: the fresh kitchen
    // holds the same month's lines as the five years, so that both sides
    // write the same rows and only the years differ.
    freshConn.exec(QStringLiteral("INSERT INTO etlaptet SELECT * FROM bench_menus.etlaptet "
                                  "WHERE DATUM BETWEEN ? AND ?"),
                   {QDate(size.lastDay.year(), size.lastDay.month(), 1), size.lastDay});

    IssueRun fiveYears(conn, size.lastDay);
    IssueRun empty(freshConn, size.lastDay);
    // In turns: the five years' issue and its raw writes, then the same on the
    // fresh kitchen. The raw writes are taken out again by DELETEs, which leave
    // gaps in the data files that the next inserts fill row by row (no write
    // cache): both kitchens get them, so that only the years differ.
    // Every weekday of the month after the warm-up's is issued once: the
    // more turns, the less a burst of another program's work moves the median.
    const size_t samples = std::min(fiveYears.days(), empty.days()) - 1;
    std::vector<double> issue5y, raw5y, issueFresh, rawFresh;
    for (size_t i = 0; i < samples; ++i) {
        issue5y.push_back(fiveYears.issueSample());
        raw5y.push_back(fiveYears.rawSample());
        issueFresh.push_back(empty.issueSample());
        rawFresh.push_back(empty.rawSample());
    }
    const auto [issue, raw] = bench::middleTurn(issue5y, raw5y);
    const auto [issueOf5y, freshIssue] = bench::middleTurn(issue5y, issueFresh);
    const qint64 heads = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM mszkifej")).toLongLong();
    bench::report("menu_day_issue", issue, raw, 3,
                  {QStringLiteral("cells=150"), QStringLiteral("lines=%1").arg(fiveYears.lines()),
                   QStringLiteral("issue_ms=%1").arg(issue * 1000, 0, 'f', 1),
                   QStringLiteral("raw_ms=%1").arg(raw * 1000, 0, 'f', 1)});
    bench::report("menu_day_issue_5y", issueOf5y, freshIssue, 1.3,
                  {QStringLiteral("issue_heads_5y=%1").arg(heads),
                   QStringLiteral("fresh_ms=%1").arg(freshIssue * 1000, 0, 'f', 1),
                   QStringLiteral("five_years_ms=%1").arg(issueOf5y * 1000, 0, 'f', 1),
                   QStringLiteral("fresh_lines=%1").arg(empty.lines()),
                   QStringLiteral("raw_fresh_ms=%1").arg(bench::median(rawFresh) * 1000, 0, 'f', 1)});
    freshConn.close();
}
