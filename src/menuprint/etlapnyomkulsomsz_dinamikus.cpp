/*
 * Lays out one week's menu as a landscape grid and keeps the prepared report for preview or
 * printing. The constructor drives everything in a fixed order: it picks the printed meal rows,
 * gathers the week into the cell accumulator, builds the report bands, prepares the pages, looks
 * for cut cells and then shows the collected warnings. The row list and its captions are the
 * shared key, since gathering uses the meal codes to decide what is worth a warning, building uses
 * both to place the boxes, and the cut check uses the captions to name cells. Nearly the whole
 * print sits in the page header; the detail band and footer add a few lines under it.
 */
#include "menuprint/etlapnyomkulsomsz_dinamikus.h"

#include "common/dolgozom.h"
#include "common/list_support.h"
#include "common/settings.h"
#include "menuprint/print_parts.h"
#include "menuprint/print_selection.h"
#include "menuprint/week_blocks.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/db/dbthread.h"
#include "platform/report/preview.h"
#include "platform/ui/guarded.h"

#include <QDir>
#include <QHash>
#include <QImage>

#include <algorithm>

namespace menuprint {

// Returns whether a preview was reached, not what the preview answered: the result of
// print.preview() is not used. The print object lives inside the guarded call, so it is gone when
// this returns.
bool previewDynamicWeek(const menus::PrintOptions& options, bool allergens, QWidget* parent) {
    bool shown = false;
    ui::guarded([&] {
        const DynamicMember* member = dynamicMemberFor(options.dayCount, options.mealCount(), allergens);
        if (!member) return;
        Tetlapnyomkulsomsz_dinamikus print(*member, options);
        print.preview(parent);
        // Set last on purpose: an exception from the constructor or the preview skips it, and the
        // caller then gets false.
        shown = true;
    });
    return shown;
}

} // namespace menuprint

using namespace menuprint;
using report::Element;

namespace {

// Grid positions are written in drawing units. Boxes go through box(), while rules and band
// heights must be multiplied by kDynamicUnit by hand; a bare number there would be taken in the
// report's own unit.
constexpr double kDynamicUnit = kDrawingUnit;
constexpr double kDynamicBandHeight = 681;
constexpr double kStripLeft = 2, kStripRight = 1038, kDynamicStripTop = 64, kDynamicStripHeight = 53;
constexpr double kCaptionHeight = 15;
const QColor kDynamicGrey(230, 230, 230);

QRectF box(double x, double y, double w, double h) {
    return units(x, y, w, h);
}

// Day and row are both single digits and 1-based, which keeps the names unique: day 2, row 3 gives
// QRMemo23. build() and noteCutCells() must both take the name from here, or cut cells would no
// longer be matched.
QString dishBoxName(int day, int row) {
    return QStringLiteral("QRMemo%1%2").arg(day).arg(row);
}

// Indexed by printed row, so a layout may have at most five rows; the date names below are indexed
// by day and cover seven.
const char* const kCaptionNames[] = {"QRL_elso", "QRL_masodik", "QR_harmadik", "QR_negyedik", "QRotodik"};
const char* const kDateNames[] = {"QRLabel2",  "QRLabel9",  "QRLabel10", "QRLabel11",
                                  "QRLabel12", "QRLabel14", "QRLabel16"};

} // namespace

const QString Tetlapnyomkulsomsz_dinamikus::kCutHeading = QStringLiteral(
    "Nem fért ki minden étel a rovatba, az ételnevek vége lemaradt (az allergének mind látszanak):");
const QString Tetlapnyomkulsomsz_dinamikus::kLogoHeading =
    QStringLiteral("A logo.jpg képfájl hiányzik vagy nem olvasható, az étlap logó nélkül készült:");

// The member is kept by reference and must outlive the print, while the options are copied. The
// accumulator gets its dish separator at once because gather() fills it before build() runs.
Tetlapnyomkulsomsz_dinamikus::Tetlapnyomkulsomsz_dinamikus(const DynamicMember& member,
                                                           const menus::PrintOptions& options,
                                                           const QString& workDir)
    : m_member(member), m_options(options), m_workDir(workDir.isEmpty() ? QDir::currentPath() : workDir),
      m_cells(dishSeparator(member, options.compact)) {
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday moves by 1 - 3 = -2 days
    // and a Sunday by -6. An invalid date leaves m_monday null: no lines are read and the dates
    // print empty.
    if (options.date.isValid()) m_monday = options.date.addDays(1 - options.date.dayOfWeek());
    // Rows in ascending meal code, as many as the layout has.
    for (int meal = 1; meal <= int(options.meals.size()) && int(m_menuk.size()) < member.rows; ++meal)
        if (options.meals[size_t(meal - 1)]) {
            // Meal codes are 1-based positions in options.meals: ticks at the first, third and
            // fifth place give {1, 3, 5}. Ticks beyond the layout's row count are dropped. Code
            // and caption are added together, so one row index serves both lists.
            m_menuk.push_back(meal);
            m_cmenuk << dynamicRowCaption(member, meal);
        }
    // The order matters: build() reads the gathered cells and names, noteCutCells() reads the
    // pages that prepare() makes, and show() comes last so that one message holds the warnings of
    // all these steps.
    gather();
    build();
    szamlanyomtatas.prepare();
    noteCutCells();
    m_warnings.show();
}

// Reads the lines, the work number's name and the allergen names, then sorts the lines into cells
// and collects warnings. The cells and warnings are filled only after the database visit has
// ended.
void Tetlapnyomkulsomsz_dinamikus::gather() {
    WaitBox wait;
    std::vector<MenuLine> lines;
    try {
        db::Connection& conn = db::Connection::main();
        // The editor found the name by the code when the work number was chosen.
        m_workNumberName = m_options.workNumberName;
        // The statements below run in one visit of the database thread:
        // each hand-over costs a wake-up, more on a busy machine.
        db::DbThread::instance().call([&] {
            // The lookup is only a fallback for options that came without a name.
            if (m_workNumberName.isEmpty())
                m_workNumberName = workNumberNameByWholeCode(conn, m_options.workNumber);
            // Without a valid Monday the lines stay empty and the grid prints blank. The allergen
            // names are loaded all the same, as the footer legend is made from them.
            if (m_monday.isValid()) {
                // Every layout gathers Monday to Sunday, whatever it prints.
                WeekRequest request;
                request.portions = false;
                request.from = m_monday;
                request.to = m_monday.addDays(6);
                request.workNumber = m_options.workNumber;
                lines = gatherWeek(conn, request);
            }
            m_names = AllergenNames::load(conn);
        });
    } catch (const db::DbError& e) {
        // The Hungarian sentence is put before the database text, and the error code is passed on
        // so that callers can still tell errors apart.
        throw db::DbError(QStringLiteral("Az étlap sorait nem sikerült beolvasni.\n%1").arg(e.text()),
                          e.code());
    }
    m_cells.clear();
    QStringList skipped;
    for (const MenuLine& l : lines) {
        // A refused line is only remembered here, because the warning's heading states how many
        // there were and that is known after the loop.
        if (!m_cells.add(l, m_names)) {
            skipped << GatherWarnings::lineText(l);
            continue;
        }
        // What the print shows is named; lines of other meals and days are only collected.
        const bool printed =
            l.day <= m_member.days && std::find(m_menuk.begin(), m_menuk.end(), l.meal) != m_menuk.end();
        // Lines outside the printed rows and days stay in the accumulator but raise no warning,
        // since the reader could not find them on the page.
        if (!printed) continue;
        if (!l.recipeFound) {
            // A line without its recipe gets this one warning and skips the allergen check below.
            m_warnings.add(GatherWarnings::kMissingRecipe, GatherWarnings::recipeText(l));
            continue;
        }
        // The code is looked up exactly as stored and trimmed only for the message.
        for (const QString& code : l.allergenCodes)
            if (!m_names.knows(code))
                m_warnings.add(GatherWarnings::kUnknownAllergen,
                               QStringLiteral("%1 (%2)").arg(code.trimmed(), GatherWarnings::recipeText(l)));
    }
    // With two refused lines the heading reads "Ismeretlen étkezés, 2 menüsor kimaradt:". With
    // none, the loop below adds nothing and the heading is never used.
    const QString heading = QStringLiteral("Ismeretlen étkezés, %1 menüsor kimaradt:").arg(skipped.size());
    for (const QString& s : skipped)
        m_warnings.add(heading, s);
    // Takes the date of the first line as gathered, also when that line is not printed; with no
    // lines the text under the grid stays empty.
    if (!lines.empty()) m_detailDate = hu::shortDate(lines.front().date);
}

// Describes the page header with the full grid, the single detail line and the footer. Texts are
// put in as finished strings, so gather() must have run before, and later changes to the cells
// would not reach the report.
void Tetlapnyomkulsomsz_dinamikus::build() {
    const DynamicMember& m = m_member;
    const DynamicGeometry& g = m.geometry;
    // Allergen codes need both a per-dish layout and the option. This one flag also switches the
    // footer from text and notice to the code legend, so codes and their key appear together.
    const bool coded = m.perDish() && m_options.allergensCoded;
    report::Report& r = szamlanyomtatas;
    r.name = QStringLiteral("szamlanyomtatas");
    r.title = m.caption;
    r.landscape = true;
    r.printIfEmpty = true;
    r.margins = QMarginsF(10, 5, 10, 5);
    r.font = textStyle("Arial", 8);

    // ---- page header: owner, title, period, logo and the whole grid
    report::Band& head = r.pageHeader();
    head.name = QStringLiteral("PageHeader");
    const char* const ownerNames[] = {"QRLtulajnev", "QRLtulajvaros", "QRLabel17"};
    const QString owner[] = {session::current().tulajnev, session::current().tulajvaros,
                             session::current().tulajcim};
    for (int i = 0; i < (m.ownerAddress ? 3 : 2); ++i) {
        const double tops[] = {4, 22, 41};
        Element& e = head.label(owner[i], box(8, tops[i], 267, 16), Qt::AlignHCenter);
        e.name = QString::fromLatin1(ownerNames[i]);
        e.font = textStyle("Arial", 8, true);
    }
    // A heading, blanks too, replaces the title.
    const QString title = m_options.heading.isEmpty()
                              ? QStringLiteral("Étlap ( ") + m_workNumberName + QStringLiteral(" )")
                              : m_options.heading;
    Element& t = head.label(title, box(276, 4, 495, 32), Qt::AlignHCenter);
    t.name = QStringLiteral("QRLabel5");
    t.font = textStyle("Times New Roman", 18, true);
    // For an invalid Monday both ends are empty and only the dash between them prints.
    const QString firstDay = m_monday.isValid() ? hu::editDate(m_monday) : QString();
    const QString lastDay = m_monday.isValid() ? hu::shortDate(m_monday.addDays(6)) : QString();
    Element& period = head.label(firstDay + QStringLiteral(" -  ") + lastDay, box(276, g.periodTop, 495, 26),
                                 Qt::AlignHCenter);
    period.name = QStringLiteral("QRdatumtoldatumig");
    period.font = textStyle("Times New Roman", 16);
    if (session::current().logokell) {
        const QString path = QDir(m_workDir).filePath(QStringLiteral("logo.jpg"));
        QImage logo;
        // load() fails for a missing file as well as an unreadable one; either way the print goes
        // on without the picture and the path is named in the warning.
        if (logo.load(path)) {
            Element& pic = head.picture(logo, box(g.logoLeft, 8, 61, 49));
            pic.name = QStringLiteral("QR_logo");
        } else {
            m_warnings.add(kLogoHeading, QDir::toNativeSeparators(path));
        }
    }

    // The strip is 1038 - 2 = 1036 units wide and reaches from 64 to 117. The day names (68 to 94)
    // and dates (96 to 114) below are placed to stay inside it.
    head.rect(box(kStripLeft, kDynamicStripTop, kStripRight - kStripLeft, kDynamicStripHeight)).fill =
        kDynamicGrey;
    // Here d counts from 0 to match the geometry arrays, while dayName() and the element names
    // count from 1.
    for (int d = 0; d < m.days; ++d) {
        const double x = g.columnLefts[size_t(d)];
        Element& name = head.label(dayName(d + 1), box(x, 68, g.columnWidth, 26), Qt::AlignHCenter);
        name.name = QStringLiteral("napnev%1").arg(d + 1);
        name.font = textStyle("Times New Roman", 14, true, true);
        // Monday shows the first day's text as the date dialog holds it.
        const QString text =
            d == 0 ? firstDay : (m_monday.isValid() ? hu::shortDate(m_monday.addDays(d)) : QString());
        Element& date = head.label(text, box(x, 96, g.columnWidth, 18), Qt::AlignHCenter);
        date.name = QString::fromLatin1(kDateNames[d]);
        date.font = textStyle("Times New Roman", 8);
    }
    // The third argument is a length, not an end point: with a ruleBottom of 600 the rule is 600 -
    // 64 = 536 units long.
    for (double x : g.vRules)
        head.vLine(x * kDynamicUnit, kDynamicStripTop * kDynamicUnit,
                   (g.ruleBottom - kDynamicStripTop) * kDynamicUnit);
    for (double y : g.hRules)
        head.hLine(kStripLeft * kDynamicUnit, y * kDynamicUnit, (kStripRight - kStripLeft) * kDynamicUnit);

    // Must be the same separator that the constructor gave to m_cells, so it is made from the same
    // two inputs.
    const QString separator = dishSeparator(m, m_options.compact);
    const report::TextStyle nutrientFont = textStyle("Times New Roman", m.nutrientSize);
    for (size_t row = 0; row < m_menuk.size(); ++row) {
        const int meal = m_menuk[row];
        Element& caption =
            head.label(m_cmenuk.value(qsizetype(row)),
                       box(g.columnLefts[0], g.captionTops[row], g.columnWidth, kCaptionHeight));
        caption.name = QString::fromLatin1(kCaptionNames[row]);
        caption.font = textStyle("Times New Roman", 9, true);
        for (int day = 1; day <= m.days; ++day) {
            const double x = g.columnLefts[size_t(day - 1)];
            // The dishes start under the row's caption.
            const double drawnTop = g.dishTops[row][size_t(day - 1)];
            // Moves the box below the caption and takes the shift off its height, so the bottom
            // edge stays where it was. With a drawn top of 130 and a caption at 120, the top
            // becomes 135 and the height shrinks by 5; a drawn top of 140 is left alone.
            const double top = std::max(drawnTop, g.captionTops[row] + kCaptionHeight);
            const QRectF dishBox = box(x, top, g.columnWidth, g.dishHeight - (top - drawnTop));
            const QString name = dishBoxName(day, int(row) + 1);
            if (m.perDish()) {
                // Fitting happens before the report sees the text: the result holds the runs to
                // print and tells whether something had to be left out.
                const FittedDishes fitted =
                    fitDishes(dishEntries(m_cells.dishes(meal, day), m_names, coded, m.listSeparator),
                              separator, dishBox.size());
                Element& dishes = head.richText(fitted.runs, dishBox, Qt::AlignHCenter);
                dishes.wordWrap = true;
                dishes.name = name;
                if (fitted.cut) {
                    // The runs are already shortened, so the box is marked as clipped by hand.
                    // noteCutCells() looks for this mark on the prepared pages.
                    dishes.onPrint = [](report::PrintEvent& ev) { ev.clipped = true; };
                }
            } else {
                QString text = m_cells.nap(meal, day);
                // The last dish's break would only add an empty line.
                if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
                Element& dishes = head.memo(text, dishBox, false);
                dishes.name = name;
                dishes.font = textStyle("Times New Roman", 7, true);
            }
            // The nutrient block has its own box under the dishes, with tops that may differ by
            // row and day.
            QString nutrients = tapszerk(m_cells, meal, day, m);
            if (nutrients.endsWith(QLatin1Char('\r'))) nutrients.chop(1);
            const QRectF nutrientBox =
                box(x, g.nutrientTops[row][size_t(day - 1)], g.columnWidth, g.nutrientHeight);
            Element& block = head.memo(nutrients, nutrientBox, false);
            // The added "t" keeps this name apart from the dish box; noteCutCells() registers the
            // same suffix.
            block.name = name + QLatin1Char('t');
            block.font = nutrientFont;
            block.alignment = Qt::AlignHCenter | Qt::AlignTop;
            // The plain layouts' allergen line is never cut and breaks only
            // between its names: the block shrinks instead.
            if (!nutrients.isEmpty()) {
                const double width = nutrientBox.width();
                // The line breaks depend on the font size, so the text is broken anew for each
                // style that fittingText() passes in.
                const FittedText fitted = fittingText(
                    [&](const report::TextStyle& s) { return breakAllergenLine(nutrients, s, width); },
                    nutrientFont, nutrientBox.size(), block.alignment);
                // Text and size belong together: these breaks were made for this size, and taking
                // only one of them could overflow the box.
                block.text = fitted.text;
                block.font.pointSize = fitted.pointSize;
            }
        }
    }
    head.height = kDynamicBandHeight * kDynamicUnit;

    // ---- detail: printed once, under the grid
    report::Band& detail = r.detail();
    detail.name = QStringLiteral("QRBand1");
    Element& date = detail.label(m_detailDate, box(4, 0, 300, 14));
    date.name = QStringLiteral("QRDBText1");
    detail.height = 16 * kDynamicUnit;

    // ---- page footer: footer line or the code legend, notice, signatory
    report::Band& foot = r.pageFooter();
    foot.name = QStringLiteral("PageFooter");
    QString legend;
    // Builds pairs such as "1=X,", each ending in a comma, which is where the fitting below may
    // break the line. The legend stays empty in the other modes.
    if (coded)
        for (const AllergenNames::Row& a : m_names.rows())
            legend += a.kod.trimmed() + QLatin1Char('=') + a.rovidites.trimmed() + QLatin1Char(',');
    // The legend is the key to the codes: it takes the notice's place and
    // shrinks rather than lose a code.
    const QRectF lineBox = box(4, 3, coded ? 820 : g.noticeLeft - 12, coded ? 30 : 14);
    // In plain mode the box starts at 4 and is noticeLeft - 12 wide, which leaves 8 units before
    // the notice: for 440 it ends at 432. In coded mode it ends at 824, just short of the
    // signatory's rule at 832, and at 33 of the band's 36 units in height.
    Element& line = foot.memo(coded ? legend : session::current().lablecszoveg, lineBox, !coded);
    line.name = QStringLiteral("QRLabel35");
    line.font = textStyle("Arial", 7);
    if (coded && !legend.isEmpty()) {
        const FittedText fitted = fittingText(
            [&](const report::TextStyle& s) {
                // Breaking only after commas keeps a code and its name on one line.
                return lists::breakAfter(legend, QLatin1Char(','), s, lineBox.width());
            },
            line.font, lineBox.size(), line.alignment);
        line.text = fitted.text;
        line.font.pointSize = fitted.pointSize;
    }
    Element& notice = foot.label(m.notice, box(g.noticeLeft, 8, 380, 16));
    notice.name = QStringLiteral("QRLvaltoztatas_jog");
    notice.font = textStyle("Times New Roman", 8);
    // The coded legend runs across the notice's place, so the notice is switched off instead of
    // printed over it.
    notice.enabled = !coded;
    foot.hLine(832 * kDynamicUnit, 4 * kDynamicUnit, 181 * kDynamicUnit);
    Element& signatory =
        foot.label(m_options.signatory.isEmpty() ? QStringLiteral("Élelmezésvezető") : m_options.signatory,
                   box(832, 8, 181, 16), Qt::AlignHCenter);
    signatory.name = QStringLiteral("QRLabel18");
    signatory.font = textStyle("Arial", 8);
    foot.height = 36 * kDynamicUnit;
}

// Turns clipped boxes on the prepared pages back into places a reader knows, such as the day name
// and the row caption. It needs prepare() to have run, as there are no page items before that.
void Tetlapnyomkulsomsz_dinamikus::noteCutCells() {
    QHash<QString, QString> cellOf;
    for (size_t row = 0; row < m_menuk.size(); ++row)
        for (int day = 1; day <= m_member.days; ++day) {
            // The dish box and the nutrient box of a cell share one description, so the warning
            // names the cell and not the box.
            const QString where = dayName(day) + QStringLiteral(", ") + m_cmenuk.value(qsizetype(row));
            cellOf.insert(dishBoxName(day, int(row) + 1), where);
            cellOf.insert(dishBoxName(day, int(row) + 1) + QLatin1Char('t'), where);
        }
    // Other clipped items, such as a long title, are not in the map and raise no warning here.
    for (const report::Page& page : szamlanyomtatas.document().pages)
        for (const report::PageItem& it : page.items)
            if (it.clipped && cellOf.contains(it.name)) m_warnings.add(kCutHeading, cellOf.value(it.name));
}

bool Tetlapnyomkulsomsz_dinamikus::preview(QWidget* parent) {
    return report::preview(szamlanyomtatas, parent);
}

bool Tetlapnyomkulsomsz_dinamikus::print() {
    return report::printReport(szamlanyomtatas);
}
