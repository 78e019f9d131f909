/*
 * Prints a weekly menu as a fixed grid, with weekdays as columns and meals as rows. The
 * constructor moves the date back to Monday, asks about the energy figures, reads the lines,
 * collects them into cell texts, lays out the page and prepares it, then looks through the
 * finished pages for cells whose text was cut off. The whole grid sits in the page header band
 * with its texts already filled in, so the report needs no table behind it. Previewing and
 * printing then work on the prepared report. The layout itself comes from a member record, which
 * picks the geometry, rows, font and footer.
 */
#include "menuprint/etlapnyomkulsomsz.h"

#include "common/settings.h"
#include "common/list_support.h"
#include "menuprint/print_parts.h"
#include "menuprint/week_blocks.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/report/preview.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QHash>

namespace menuprint {

// The day travels as text, because the print classes parse it again and also print it as it
// stands.
DayChoice DayChoice::of(const QDate& day, const QString& workNumber) {
    return {hu::editDate(day), workNumber};
}

namespace {

// Gives false for an unknown form name or an invalid day, and when something throws before the
// preview has returned. The print object lives only inside the lambda, so the preview must be done
// with it by the time preview() returns.
bool previewWeek(const QString& form, const QDate& day, const QString& workNumber) {
    bool shown = false;
    ui::guarded([&] {
        const FixedGridMember* member = fixedGridMember(form);
        if (!member || !day.isValid()) return;
        // dayOfWeek() is 1 for Monday, so a Thursday (4) moves by 1 - 4 = -3 days.
        const QDate monday = day.addDays(1 - day.dayOfWeek());
        Tetlapnyomkulsomsz print(*member, DayChoice::of(monday, workNumber));
        print.preview();
        shown = true;
    });
    return shown;
}

} // namespace

// The form name has to match an entry that fixedGridMember() knows; otherwise nothing is shown and
// the answer is false.
bool previewTeuWeek(const QDate& day, const QString& workNumber) {
    return previewWeek(QStringLiteral("Tetlapnyomkulsomsz_teu"), day, workNumber);
}

bool previewRevWeek(const QDate& day, const QString& workNumber) {
    return previewWeek(QStringLiteral("Tetlapnyomkulsomsz_rev"), day, workNumber);
}

} // namespace menuprint

using namespace menuprint;
using report::Element;

namespace {

// Positions are given in 1/96 inch, as the layouts were drawn; the page
// header band is 1047 wide (A4 landscape between 10 mm margins).
constexpr double kUnit = kDrawingUnit;

// Leaves room for the vertical rules, which end at 64 + 615 = 679.
constexpr double kBandHeight = 681;
// The meal rows begin where the strip ends, at 64 + 53 = 117.
constexpr double kStripTop = 64, kStripHeight = 53;
constexpr double kGridBottom = 676;
constexpr double kRuleTop = 64, kRuleHeight = 615;
constexpr double kRuleLeft = 2, kRuleRight = 1038;
const QColor kGrey(230, 230, 230);

// Where the grid's parts lie, in units.
struct Geometry {
    QRectF period, owner, town;
    double periodSize = 16, dateSize = 8;
    Qt::Alignment ownerAlignment = Qt::AlignRight;
    Qt::Alignment dayAlignment = Qt::AlignHCenter;
    // build() indexes these lists without checking, so there must be a name and a date box for
    // each day, and a caption and a list of cells for each row of the layout.
    std::vector<QRectF> dayNames, dayDates;
    std::vector<double> vRules, hRules;     // hRules: between the rows and at the bottom
    std::vector<QRectF> captions;           // by row
    std::vector<std::vector<QRectF>> cells; // [row][day column]
};

// Columns and rows spread evenly over the grid; the row caption sits at the
// top left of its row, above the first column's cell.
Geometry evenFixedGeometry(int days, int rows) {
    // Both arguments are divisors below and must not be 0. Seven days give columns of 1036 / 7 =
    // 148 units, with rules at 2, 150, 298 and so on up to 1038; five rows give a height of (676 -
    // 117) / 5 = 111.8.
    Geometry g;
    g.period = {222, 34, 603, 28};
    g.owner = {700, 6, 341, 16};
    g.town = {700, 24, 341, 16};
    const double cw = (kRuleRight - kRuleLeft) / days;
    const double rh = (kGridBottom - (kStripTop + kStripHeight)) / rows;
    // One rule more than there are columns, so that the right edge is closed too.
    for (int d = 0; d <= days; ++d)
        g.vRules.push_back(kRuleLeft + d * cw);
    for (int d = 0; d < days; ++d) {
        g.dayNames.push_back({kRuleLeft + d * cw, 68, cw, 24});
        g.dayDates.push_back({kRuleLeft + d * cw, 95, cw, 18});
    }
    for (int r = 0; r < rows; ++r) {
        const double top = kStripTop + kStripHeight + r * rh;
        g.hRules.push_back(top + rh);
        g.captions.push_back({kRuleLeft + 8, top + 3, cw - 16, 16});
        std::vector<QRectF> row;
        for (int d = 0; d < days; ++d) {
            const double left = kRuleLeft + d * cw + 6;
            // The first column starts 19 units down to clear the caption, which takes 3 + 16. Its
            // height is less by the same 15 units, so the cells of a row all end 3 units above the
            // rule.
            row.push_back(d == 0 ? QRectF(left, top + 19, cw - 12, rh - 22)
                                 : QRectF(left, top + 4, cw - 12, rh - 7));
        }
        g.cells.push_back(std::move(row));
    }
    return g;
}

// The five-day layout's own positions.
Geometry fiveDayGeometry() {
    // Holds five columns and six rows, so a layout that uses it may not have more of either.
    Geometry g;
    g.period = {350, 36, 346, 24};
    g.periodSize = 12;
    g.dateSize = 10;
    g.owner = {796, 8, 221, 16};
    g.town = {796, 26, 221, 16};
    g.ownerAlignment = Qt::AlignHCenter;
    g.dayAlignment = Qt::AlignLeft;
    for (double left : {128, 276, 496, 708, 936})
        g.dayNames.push_back({left, 68, 110, 24});
    for (double left : {124, 276, 492, 716, 938})
        g.dayDates.push_back({left, 96, 100, 18});
    g.vRules = {2, 206, 414, 626, 838, 1038};
    g.hRules = {208, 304, 396, 492, 584, 676};
    const double captionTops[] = {122, 218, 306, 402, 502, 590};
    const double firstTops[] = {140, 236, 324, 416, 520, 608};
    // The first column begins lower, under the caption, but ends level with the others: in the
    // first row 140 + 65 and 120 + 85 both give 205.
    const double firstHeights[] = {65, 57, 65, 69, 57, 61};
    const double tops[] = {120, 212, 312, 404, 500, 592};
    const double heights[] = {85, 81, 77, 81, 77, 77};
    for (int r = 0; r < 6; ++r) {
        g.captions.push_back({10, captionTops[r], 150, 16});
        std::vector<QRectF> row{{12, firstTops[r], 190, firstHeights[r]}};
        // The last column stands 4 units further left in the second to fourth rows.
        const double lefts[] = {216, 424, 644, (r >= 1 && r <= 3) ? 844.0 : 848.0};
        for (double left : lefts)
            row.push_back({left, tops[r], 190, heights[r]});
        g.cells.push_back(std::move(row));
    }
    return g;
}

// Links a cell in the laid-out page to its day and meal: build() gives the name and
// noteClippedCells() looks it up again. The day is a single digit, so day and memo cannot run
// together ambiguously, but the memo values must differ between rows.
QString cellName(int day, const FixedRow& row) {
    return QStringLiteral("QRMemo%1%2").arg(day).arg(row.memo);
}

const QString kClippedHeading = QStringLiteral("Nem fért ki minden étel a rovatba, a szöveg vége lemaradt:");

} // namespace

// The order is binding: gather() needs the answer about energy, build() needs the gathered texts,
// and the search for cut cells needs the prepared pages. A database error in gather() leaves the
// constructor as an exception.
Tetlapnyomkulsomsz::Tetlapnyomkulsomsz(const FixedGridMember& member, const DayChoice& choice)
    : m_member(member), m_choice(choice) {
    m_from = hu::parseDate(choice.dayText).value_or(QDate());
    // The columns are the weekdays from Monday: a day later in the week
    // prints its own week, so every column's date is its weekday's.
    if (m_from.isValid() && m_from.dayOfWeek() != 1) {
        // A Wednesday (3) moves back two days. The text is rewritten as well, since build() prints
        // it in the period line and above the first column; a date that is already a Monday keeps
        // the text it came with.
        m_from = m_from.addDays(1 - m_from.dayOfWeek());
        m_choice.dayText = hu::editDate(m_from);
    }
    m_energy = ui::askYesNo(QStringLiteral(" Kell az energiatartalom a listában ?"));
    gather();
    build();
    szamlanyomtatas.prepare();
    noteClippedCells();
    m_warnings.show();
}

// With an invalid date only the work number's name is read; the cells are then collected from an
// empty list, so build() still has a grid to lay out.
void Tetlapnyomkulsomsz::gather() {
    const QString code = workNumberOfBox(m_choice.workNumberBox);
    std::vector<MenuLine> lines;
    try {
        m_workNumberName = menuprint::workNumberName(code);
        if (m_from.isValid()) {
            WeekRequest request;
            request.portions = false;
            request.from = m_from;
            // The span read, the closing date printed (`period`) and the number of columns
            // (`days`) are separate settings of the layout; changing one does not change the
            // others.
            request.to = m_from.addDays(m_member.window);
            request.workNumber = code;
            lines = gatherWeek(db::Connection::main(), request);
        }
    } catch (const db::DbError& e) {
        throw db::DbError(QStringLiteral("Az étlap sorait nem sikerült beolvasni.\n%1").arg(e.text()),
                          e.code());
    }
    m_cells = collectFixedGrid(lines, m_member, m_energy, m_warnings);
    // Without lines m_detailDate stays empty, and front() and back() must not be called.
    if (!lines.empty()) {
        const MenuLine& l =
            m_member.detailDate == FixedGridMember::DetailDate::FirstLine ? lines.front() : lines.back();
        m_detailDate = hu::shortDate(l.date);
    }
}

void Tetlapnyomkulsomsz::build() {
    report::Report& r = szamlanyomtatas;
    r.name = QStringLiteral("szamlanyomtatas");
    r.title = m_member.caption;
    r.landscape = true;
    // No data set is given to this report, so it has to be allowed to print without rows.
    r.printIfEmpty = true;
    r.margins = QMarginsF(10, 5, 10, 5);
    r.font = textStyle("Arial", 8);
    const Geometry g = m_member.geometry == FixedGridMember::Geometry::FiveDay
                           ? fiveDayGeometry()
                           : evenFixedGeometry(m_member.days, int(m_member.rows.size()));

    // ---- page header: title, owner, period and the whole grid
    report::Band& head = r.pageHeader();
    head.name = QStringLiteral("PageHeader");
    Element& title = head.label(QString(), units(222, 0, 603, 32), Qt::AlignHCenter);
    title.name = QStringLiteral("QRLabel5");
    title.font = textStyle("Times New Roman", 18, true);
    // Bound texts are supplied by a callback instead of being fixed here; this one reads a member,
    // so the object must outlive the report's use of it.
    bindText(title, [this] { return QStringLiteral("Étlap ( ") + m_workNumberName + QStringLiteral(" )"); });
    Element& owner = head.label(QString(), units(g.owner.x(), g.owner.y(), g.owner.width(), g.owner.height()),
                                g.ownerAlignment);
    owner.name = QStringLiteral("QRLtulajnev");
    owner.font = textStyle("Arial", 8, true);
    bindText(owner, [] { return session::current().tulajnev; });
    Element& town = head.label(QString(), units(g.town.x(), g.town.y(), g.town.width(), g.town.height()),
                               g.ownerAlignment);
    town.name = QStringLiteral("QRLtulajvaros");
    town.font = textStyle("Arial", 8, true);
    bindText(town, [] { return session::current().tulajvaros; });
    // Counted from Monday: a period of 6 gives Sunday's date. An invalid start leaves the end
    // blank.
    const QString lastDay = m_from.isValid() ? hu::shortDate(m_from.addDays(m_member.period)) : QString();
    Element& period =
        head.label(m_choice.dayText + QStringLiteral(" -  ") + lastDay,
                   units(g.period.x(), g.period.y(), g.period.width(), g.period.height()), Qt::AlignHCenter);
    period.name = QStringLiteral("QRdatumtoldatumig");
    period.font = textStyle("Times New Roman", g.periodSize);

    Element& strip = head.rect(units(kRuleLeft, kStripTop, kRuleRight - kRuleLeft, kStripHeight));
    strip.fill = kGrey;
    static const char* const dateNames[kFixedDays] = {"QRLabel2",  "QRLabel9",  "QRLabel10", "QRLabel11",
                                                      "QRLabel12", "QRLabel14", "QRLabel16"};
    // i counts from 0 for the boxes, while dayName() takes 1 for Monday.
    for (int i = 0; i < m_member.days; ++i) {
        const QRectF& n = g.dayNames[size_t(i)];
        Element& name =
            head.label(dayName(i + 1), units(n.x(), n.y(), n.width(), n.height()), g.dayAlignment);
        name.name = QStringLiteral("napnev%1").arg(i + 1);
        name.font = textStyle("Times New Roman", 14, true, true);
        // Monday shows the chosen day's text as it stands; the others count on from it.
        const QString text =
            i == 0 ? m_choice.dayText : (m_from.isValid() ? hu::shortDate(m_from.addDays(i)) : QString());
        const QRectF& d = g.dayDates[size_t(i)];
        Element& date = head.label(text, units(d.x(), d.y(), d.width(), d.height()), g.dayAlignment);
        date.name = QString::fromLatin1(dateNames[i]);
        date.font = textStyle("Times New Roman", g.dateSize);
    }
    for (double x : g.vRules)
        head.vLine(x * kUnit, kRuleTop * kUnit, kRuleHeight * kUnit);
    for (double y : g.hRules)
        head.hLine(kRuleLeft * kUnit, y * kUnit, (kRuleRight - kRuleLeft) * kUnit);

    for (size_t row = 0; row < m_member.rows.size(); ++row) {
        const FixedRow& fr = m_member.rows[row];
        const QRectF& c = g.captions[row];
        Element& caption = head.label(fr.caption, units(c.x(), c.y(), c.width(), c.height()));
        caption.name = QStringLiteral("sorfelirat%1").arg(fr.memo);
        caption.font = textStyle("Times New Roman", 8, false, true);
        for (int day = 1; day <= m_member.days; ++day) {
            // Cells are looked up by the row's meal and not by its position, so a layout may order
            // its rows freely.
            QString text = m_cells.cell(fr.meal, day);
            // The last dish line's break would only add an empty line.
            if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
            const QRectF& b = g.cells[row][size_t(day - 1)];
            // The memo does not grow, because the grid's rules are fixed; text that is too long is
            // cut at the box.
            Element& cell = head.memo(text, units(b.x(), b.y(), b.width(), b.height()), false);
            cell.name = cellName(day, fr);
            // The layout's size is only the start for the loop below. A cell at 8 pt tries 7.5, 7,
            // 6.5 and 6 and stops as soon as the text fits; if it is still too tall at 6,
            // noteClippedCells() reports it.
            cell.font = m_member.cellFont;
            cell.alignment = (fr.leftAligned ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop;
            // A full cell prints in a smaller type rather than losing its last dishes.
            while (cell.font.pointSize > 6 &&
                   lists::wrappedHeight(text, cell.font, cell.box.width()) > cell.box.height())
                cell.font.pointSize -= 0.5;
        }
    }
    head.height = kBandHeight * kUnit;

    // ---- detail: printed once, under the grid
    report::Band& detail = r.detail();
    detail.name = QStringLiteral("QRBand1");
    // The text is copied in here, so gather() must already have set the date.
    Element& date = detail.label(m_detailDate, units(4, 0, 300, 14));
    date.name = QStringLiteral("QRDBText1");
    detail.height = 16 * kUnit;

    // ---- page footer: the footer line and the menu text, which grows
    report::Band& foot = r.pageFooter();
    foot.name = QStringLiteral("PageFooter");
    Element& line = foot.label(QString(), units(4, 4, 560, 14));
    line.name = QStringLiteral("QRLabel35");
    line.font = textStyle("Arial", 7);
    // One kind of footer is bound and read through a callback; the other is fixed at this point
    // with what footerText() gives.
    if (m_member.footer == FixedGridMember::Footer::FooterLine)
        bindText(line, [] { return session::current().lablecszoveg; });
    else
        line.text = session::footerText();
    // Unlike the grid cells this memo may grow, so a long menu text is not held to its 14 units.
    Element& menuText = foot.memo(QString(), units(568, 4, 473, 14), true);
    menuText.name = QStringLiteral("QRMemo2");
    bindText(menuText, [] { return session::current().etlapszoveg; });
    foot.height = 36 * kUnit;
}

void Tetlapnyomkulsomsz::noteClippedCells() {
    // Maps each cell's element name to a readable place, such as the day's name, a comma and the
    // meal's caption. Cut items with other names, such as the footer's, are passed over.
    QHash<QString, QString> cellOf;
    for (const FixedRow& row : m_member.rows)
        for (int day = 1; day <= m_member.days; ++day)
            cellOf.insert(cellName(day, row), dayName(day) + QStringLiteral(", ") + row.caption);
    // Reads the pages made by prepare(), as only the laid-out items know whether their text was
    // cut.
    const report::Document& doc = szamlanyomtatas.document();
    for (const report::Page& page : doc.pages)
        for (const report::PageItem& it : page.items)
            if (it.clipped && cellOf.contains(it.name))
                m_warnings.add(kClippedHeading, cellOf.value(it.name));
}

// Shows the report the constructor prepared, without gathering anything again, and hands back the
// result of report::preview().
bool Tetlapnyomkulsomsz::preview(QWidget* parent) {
    return report::preview(szamlanyomtatas, parent);
}

bool Tetlapnyomkulsomsz::print() {
    return report::printReport(szamlanyomtatas);
}
