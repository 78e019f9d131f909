/*
 * Fills one work number's weekly menu into a template workbook and saves it as a new file.
 * writeWeekSheet drives the run: it clears the caller's accumulator, gathers the week's lines and
 * the allergen names on the database thread, adds line after line, then opens the template and
 * hands it to fillWeekSheet. The accumulator links the two halves, so it has to be filled before
 * fillWeekSheet or cellNutrientText reads it. Which blocks appear follows from the checked meal
 * boxes, how many fit from the layout.
 */
#include "menus/week_sheet.h"

#include "common/allergen_names.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"
#include "platform/report/formatter.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"

namespace menus {

namespace {

// Indexed by meal code less one: meal 3 is entry 2, Ebéd. The texts are UTF-8 and are read with
// fromUtf8.
const char* const kBlockLabels[8] = {"Reggeli", "Tízórai", "Ebéd",       "Uzsonna",
                                     "Vacsora", "Ebéd B",  "Utóvacsora", "Ebéd C"};
constexpr int kDateRow = 5;
constexpr int kFirstBlockRow = 6; // block i (from 1) starts at 4 + 2i

QString num(const char* format, double v) {
    return report::formatText(QString::fromLatin1(format), {v});
}

} // namespace

const std::vector<SheetLayout>& sheetLayouts() {
    // Built on the first call and kept for the rest of the run, so the pointers sheetLayout()
    // gives out stay valid.
    static const std::vector<SheetLayout> layouts = [] {
        std::vector<SheetLayout> out;
        for (int days : {7, 6, 5})
            for (int blocks : {5, 4, 3})
                out.push_back({QStringLiteral("%1nap%2etk").arg(days).arg(blocks), days, blocks});
        return out;
    }();
    return layouts;
}

const SheetLayout* sheetLayout(const QString& code) {
    for (const SheetLayout& l : sheetLayouts())
        if (l.code == code) return &l;
    return nullptr;
}

QString weekSheetName(const WeekSheetRequest& r) {
    // At most three characters of the code go into the name: of 00123 the part 001 is passed on.
    const QString code = safeBaseName(r.workNumber.left(3), QString());
    return r.folder + QStringLiteral("/etlap_") + safeBaseName(r.layout, QStringLiteral("etlap")) +
           QLatin1Char('_') + hu::shortDate(r.from) + QLatin1Char('-') + hu::shortDate(r.to) +
           QStringLiteral("_msz") + code + QStringLiteral(".xlsx");
}

std::vector<SheetBlock> weekSheetBlocks(const std::array<bool, 8>& meals) {
    std::vector<SheetBlock> out;
    // Boxes 1, 3 and 6 checked give Reggeli, Ebéd and Ebéd B with the codes 1, 3 and 6; an
    // unchecked box leaves no gap between the blocks.
    for (int m = 1; m <= 8; ++m)
        if (meals[size_t(m - 1)]) out.push_back({m, QString::fromUtf8(kBlockLabels[m - 1])});
    return out;
}

QString cellNutrientText(const MenuCellAccumulator& c, int meal, int day) {
    using A = MenuCellAccumulator;
    auto tp = [&](int slot) { return c.tp(meal, day, slot); };
    const QChar cr(13);
    QString t;
    t += QStringLiteral("E:") + num("%4.0N", tp(A::penergia)) + QStringLiteral("(Kj)") + QLatin1Char(' ') +
         num("%4.0N", tp(A::pkcal)) + QStringLiteral("(KCal)") + cr;
    t += QStringLiteral("F:") + num("%3.0N", tp(A::pfeherje)) + QStringLiteral("(g)") +
         QStringLiteral("Kol:") + num("%3.0N", tp(A::pkoleszteri)) + QStringLiteral("(g)") +
         QStringLiteral("Sz:") + num("%3.0N", tp(A::pszenhidrat)) + QStringLiteral("(g)") + cr;
    t += QStringLiteral("Zsir:") + num("%3.0N", tp(A::pzsir)) + QStringLiteral("(g)") +
         QStringLiteral("Cuk:") + num("%3.0N", tp(A::pcukor)) + QStringLiteral("(g)") +
         QStringLiteral("Só:") + num("%3.2N", tp(A::pso)) + QStringLiteral("(g)") + cr;
    t += QStringLiteral("Tel.Zs:") + num("%3.0N", tp(A::ptele_zsir)) + QStringLiteral("(g)") +
         QStringLiteral("Ca: ") + num("%3.0N", tp(A::ptran_zsir)) + QStringLiteral("(mg)") + cr;
    t += QStringLiteral("Allergén:") + c.aler(meal, day) + cr;
    return t;
}

void fillWeekSheet(sheet::Workbook& book, const WeekSheetRequest& r, const SheetLayout& layout,
                   const MenuCellAccumulator& cells) {
    // Header: owner, heading, period and the dates over the day columns.
    book.setText(1, 2, r.ownerName);
    book.setText(2, 2, r.ownerAddress);
    book.setText(1, 3, r.heading.isEmpty() ? QStringLiteral("Étlap ") + r.workNumberName : r.heading);
    book.setText(2, 3, hu::shortDate(r.from) + QStringLiteral(" - ") + hu::shortDate(r.to));
    // Day d stands in column 1 + d: for seven days from 2019.06.03 the last date, 2019.06.09, goes
    // into column 8.
    for (int d = 1; d <= layout.days; ++d)
        book.setText(kDateRow, 1 + d, hu::shortDate(r.from.addDays(d - 1)));

    const std::vector<SheetBlock> blocks = weekSheetBlocks(r.meals);
    // Checked meals beyond the layout's blocks are left out; with fewer meals than blocks the
    // remaining template rows are not written to. The third block (i = 2) has its dishes in row 6
    // + 2 · 2 = 10 and its nutrients in row 11.
    for (int i = 0; i < layout.blocks && i < int(blocks.size()); ++i) {
        const SheetBlock& b = blocks[size_t(i)];
        const int row = kFirstBlockRow + 2 * i;
        book.setText(row, 1, b.label);
        for (int d = 1; d <= layout.days; ++d) {
            book.setText(row, 1 + d, cells.nap(b.meal, d));
            book.setText(row + 1, 1 + d, cellNutrientText(cells, b.meal, d));
        }
    }
}

SheetResult writeWeekSheet(db::Connection& conn, const WeekSheetRequest& r, MenuCellAccumulator& cells,
                           const std::function<void(const QString&)>& progress) {
    SheetResult result;
    result.path = weekSheetName(r);
    cells.clear();

    menuprint::WeekRequest week;
    week.from = r.from;
    // Seven days are gathered for a five-day layout too, and fillWeekSheet then takes the first
    // five from the accumulator.
    week.to = r.from.addDays(6);
    week.workNumber = r.workNumber;
    week.match = menuprint::WorkNumberMatch::WholeCode;
    week.order = menuprint::LineOrder::DateId;
    // The week and the allergen table in one visit of the database thread.
    std::vector<menuprint::MenuLine> lines;
    menuprint::AllergenNames names;
    db::DbThread::instance().call([&] {
        lines = menuprint::gatherWeek(conn, week);
        names = menuprint::AllergenNames::load(conn);
    });

    for (const menuprint::MenuLine& line : lines) {
        if (progress) progress(line.storedName);
        cells.add(line, names);
    }

    // Looked up after the lines were added, so the accumulator holds the week even when the layout
    // is unknown.
    const SheetLayout* layout = sheetLayout(r.layout);
    if (!layout) {
        result.reason = QStringLiteral("Ismeretlen étlapforma: „%1”.").arg(r.layout);
        return result;
    }
    try {
        sheet::Workbook book = openTemplate(r.folder, layout->templateName());
        fillWeekSheet(book, r, *layout, cells);
        saveWorkbook(book, result.path);
        // Reached once the file is saved: a SheetError from the template, the filling or the
        // saving skips this line and gives its text as the reason.
        result.ok = true;
    } catch (const sheet::SheetError& e) {
        result.reason = e.text();
    }
    return result;
}

} // namespace menus
