/*
 * Prints a week's menu as a list of meal blocks, with one column per day and nutrient sums under
 * each block. A static table describes the layouts: their days, blocks, dish font and how the last
 * day is found. The constructor works out the period, declares and opens Table1, fills it from the
 * database and then describes a report that reads from that table. Many texts, the row heights and
 * the kcal sums are given as functions that capture this object, so it must stay alive and in
 * place as long as its report is used.
 */
#include "menuprint/etlapnyomkulsomsz_uj.h"

#include "common/dolgozom.h"
#include "common/settings.h"
#include "common/allergen_names.h"
#include "common/list_support.h"
#include "menuprint/print_parts.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"
#include "platform/report/preview.h"
#include "platform/report/renderer.h"

#include <memory>
#include <string_view>

namespace menuprint {

namespace {

// The day count also decides the end of the period: seven days use the week's given last day, any
// other count means the first day plus four. A new layout with another length would therefore need
// its own End rule.
NewStyleMember member(const char* form, const char* handler, int days, std::vector<int> blocks, bool small) {
    NewStyleMember m;
    m.form = QString::fromLatin1(form);
    m.handler = QString::fromLatin1(handler);
    m.days = days;
    m.end = days == 7 ? NewStyleMember::End::WeekEnd : NewStyleMember::End::FourDaysOn;
    m.blocks = std::move(blocks);
    m.dishFont = small ? textStyle("Arial", 8) : textStyle("Arial", 9, true);
    return m;
}

} // namespace

// Built on the first call and never changed afterwards, so references and pointers to its entries
// stay valid for the rest of the run.
const std::vector<NewStyleMember>& newStyleMembers() {
    static const std::vector<NewStyleMember> members = {
        member("Tetlapnyomkulsomsz_uj", "N231tlapnyomtatsa7napos1Click", 7, {1, 2, 3, 4, 5, 6, 7, 8}, true),
        member("Tetlapnyomkulsomsz_uj5", "N232tlapnyomtatsa5napos1Click", 5, {1, 2, 3, 4, 5, 6, 7, 8}, true),
        member("Tetlapnyomkulsomsz_uj5_ebed_abc_5", "N234EbdABC5napos1Click", 5, {3, 6, 8}, false),
        member("Tetlapnyomkulsomsz_uj5_teu_5", "N235Tzraiuzsonna5napos1Click", 5, {2, 3, 4}, false),
        member("Tetlapnyomkulsomsz_uj5_rev_5", "N236Reggeliebdvacsora5napos1Click", 5, {1, 3, 5}, false),
        member("Tetlapnyomkulsomsz_uj_rteuv_7", "N237Reggelitzraiebduzsonnavacsora7napos1Click", 7,
               {1, 2, 3, 4, 5}, false),
        // Four blocks: its dinner lines are not printed.
        member("Tetlapnyomkulsomsz_uj5_rteuv_5", "N238Reggelitzraiebduzsonnavacsora5napos1Click", 5,
               {1, 2, 3, 4}, false),
        member("Tetlapnyomkulsomsz_uj7", "N239Hatrkezs7napos1Click", 7, {1, 2, 3, 4, 5, 7}, false),
        member("Tetlapnyomkulsomsz_uj_w78", "N231tlapnyomtatsa7napos2Click", 7, {1, 2, 3, 4, 5, 6, 7, 8},
               false),
    };
    return members;
}

// The form name must match exactly, including case. An unknown name gives null, which the caller
// has to check before using the layout.
const NewStyleMember* newStyleMember(const QString& form) {
    for (const NewStyleMember& m : newStyleMembers())
        if (m.form == form) return &m;
    return nullptr;
}

} // namespace menuprint

using namespace menuprint;
using report::Element;

namespace {

constexpr double kPageWidth = 277;   // A4 landscape between the 10 mm margins
// The captions take this strip at the left; dayWidth() and dayLeft() share out what remains, so
// changing it moves each day column.
constexpr double kCaptionWidth = 24; // captions of the sums, left of the day columns
const QColor kNewStyleGrey(230, 230, 230);

struct SumLine {
    const char* caption;
    const char* column; // day column suffix; "kcal" = the kJ sum in kcal
    const char* format;
};
// Printed from top to bottom in this order. Each suffix is joined to a day's prefix and must name
// a column of Table1, except "kcal", which is a marker: both energy rows read the ENER column.
const SumLine kSums[] = {
    {"Energia", "ENER", "0.0 Kj"},         {"Energia", "kcal", "0.0 Kcal"},
    {"Zsír", "ZSIR", "0.000 g"},           {"Fehérje", "FEHE", "0.000 g"},
    {"Szénhidrát", "SZEN", "0.000 g"},     {"Só", "SO", "0.000 g"},
    {"Cukor", "CUKO", "0.000 g"},          {"Koleszterin", "KOLE", "0.000 g"},
    {"Telített zsír", "TEZSI", "0.000 g"}, {"Transz-zsír", "TAZSI", "0.000 g"},
};

} // namespace

// Keeps the first day both as typed text, for printing, and as a date, for reckoning. The table
// has to be declared and open before gather() fills it, and the warnings are shown last, when the
// steps that add to them are done.
Tetlapnyomkulsomsz_uj::Tetlapnyomkulsomsz_uj(const NewStyleMember& member, const WeekChoice& week)
    : m_member(member), m_week(week) {
    // Text that cannot be read as a date becomes a null date instead of an error; gather() then
    // asks for no lines and the later day columns print no date.
    m_from = hu::parseDate(week.hetdatumtol).value_or(QDate());
    // A WeekEnd layout takes the last day's text as given. The others reckon it: a first day on
    // Monday plus four gives Friday.
    if (m_member.end == NewStyleMember::End::WeekEnd)
        m_lastDay = week.hetdatumig;
    else
        m_lastDay = m_from.isValid() ? hu::shortDate(m_from.addDays(4)) : QString();
    declareBlockTable(Table1);
    Table1.open();
    gather();
    build();
    m_warnings.show();
}

// Reads the lines and names on the database thread and places them into Table1 afterwards.
// Database errors are not caught here, so they leave through the constructor and no half-filled
// print comes into being.
void Tetlapnyomkulsomsz_uj::gather() {
    WaitBox wait;
    db::Connection& conn = db::Connection::main();
    const QString code = workNumberOfBox(m_week.workNumberBox);
    m_workNumberName = menuprint::workNumberName(code);
    std::vector<MenuLine> lines;
    AllergenNames names;
    // The last day is kept as text and parsed back here, so both kinds of layout go through the
    // same check. If it cannot be read the result is empty and no lines are gathered.
    const auto to = hu::parseDate(m_lastDay);
    // The lines and the allergen names in one visit of the database thread.
    db::DbThread::instance().call([&] {
        if (m_from.isValid() && to) {
            WeekRequest request;
            request.portions = false;
            request.from = m_from;
            request.to = *to;
            request.workNumber = code;
            lines = gatherWeek(conn, request);
        }
        names = AllergenNames::load(conn);
    });
    // Only the blocks listed for the layout are passed on for placing, and problems found on the
    // way go into m_warnings. With no lines gathered this still runs, with an empty list.
    fillBlockTable(Table1, placeInBlocks(lines, m_member.blocks, names, m_warnings));
}

// The captions leave 277 - 24 = 253 mm for the days: 50.6 mm each for five days, about 36.1 mm for
// seven.
double Tetlapnyomkulsomsz_uj::dayWidth() const {
    return (kPageWidth - kCaptionWidth) / m_member.days;
}
// Columns count from 0: in a five-day layout column 2 starts at 24 + 2 * 50.6 = 125.2 mm.
double Tetlapnyomkulsomsz_uj::dayLeft(int column) const {
    return kCaptionWidth + column * dayWidth();
}

// Describes the bands only; the rows come from Table1 when the report runs. The vertical steps in
// the header, the detail cell and the sums are added up by hand, so a changed height must be
// carried into the band height as well.
void Tetlapnyomkulsomsz_uj::build() {
    report::Report& r = szamlanyomtatas;
    r.name = QStringLiteral("szamlanyomtatas");
    r.title = QStringLiteral("Étlap");
    r.landscape = true;
    r.printIfEmpty = true;
    r.font = textStyle("Arial", 8);
    // The report holds a pointer to the member table, so Table1 must not go away before the report
    // is done with it.
    r.dataSet = &Table1;
    const int days = m_member.days;
    const double w = dayWidth();

    // ---- page header
    report::Band& head = r.pageHeader();
    head.name = QStringLiteral("PageHeader");
    Element& notice = head.label(QStringLiteral("A változtatás jogát fenntartjuk."), {0, 0, 100, 5.5});
    notice.name = QStringLiteral("QRLabel1");
    notice.font = textStyle("Arial", 11);
    Element& title = head.label(QString(), {50, 0, kPageWidth - 100, 8.5}, Qt::AlignHCenter);
    title.name = QStringLiteral("QRLabel5");
    title.font = textStyle("Times New Roman", 18, true);
    // Given as a function on this object and not as a finished string; the same holds for the
    // other bindText() calls that capture this.
    bindText(title, [this] { return QStringLiteral("Étlap ( ") + m_workNumberName + QStringLiteral(" )"); });
    Element& period = head.label(QString(), {50, 8.5, kPageWidth - 100, 7.5}, Qt::AlignHCenter);
    period.name = QStringLiteral("QRdatumtoldatumig");
    period.font = textStyle("Times New Roman", 16);
    bindText(period, [this] { return m_week.hetdatumtol + QStringLiteral(" -  ") + m_lastDay; });
    Element& owner = head.label(QString(), {kPageWidth - 70, 0, 70, 4}, Qt::AlignRight);
    owner.name = QStringLiteral("QRLtulajnev");
    owner.font = textStyle("Arial", 8, true);
    bindText(owner, [] { return session::current().tulajnev; });
    Element& town = head.label(QString(), {kPageWidth - 70, 4, 70, 4}, Qt::AlignRight);
    town.name = QStringLiteral("QRLtulajvaros");
    town.font = textStyle("Arial", 8, true);
    bindText(town, [] { return session::current().tulajvaros; });
    constexpr double stripTop = 17.5, stripHeight = 12;
    // One rectangle spans all day columns. It starts at 17.5, below the period line that ends at
    // 16, and leaves the caption strip at the left white.
    head.rect({kCaptionWidth, stripTop, w * days, stripHeight}).fill = kNewStyleGrey;
    static const char* const dateNames[kWeekDays] = {"QRLabel2",  "QRLabel9",  "QRLabel10", "QRLabel11",
                                                     "QRLabel12", "QRLabel14", "QRLabel16"};
    for (int i = 0; i < days; ++i) {
        // Rules are drawn only between columns: the first column has no neighbour on its left.
        if (i > 0) head.vLine(dayLeft(i), stripTop, stripHeight);
        // Day names follow the column number and dates follow m_from, so the two agree only when
        // the first day is a Monday.
        Element& name = head.label(dayName(i + 1), {dayLeft(i), stripTop + 0.5, w, 6.5}, Qt::AlignHCenter);
        name.name = QStringLiteral("napnev%1").arg(i + 1);
        name.font = textStyle("Times New Roman", 14, true, true);
        Element& date = head.label(QString(), {dayLeft(i), stripTop + 7, w, 4.5}, Qt::AlignHCenter);
        date.name = QString::fromLatin1(dateNames[i]);
        date.font = textStyle("Times New Roman", 9, true);
        bindText(date, [this, i] {
            // Monday prints the chosen day's text as it stands.
            if (i == 0) return m_week.hetdatumtol;
            return m_from.isValid() ? hu::shortDate(m_from.addDays(i)) : QString();
        });
    }
    head.height = stripTop + stripHeight + 1;

    // ---- group header: the block's meal text as stored
    report::Group& group = r.addGroup(QStringLiteral("QRGroup1"), QStringLiteral("SSZETKTIP"));
    // The group is keyed on SSZETKTIP while the heading prints ETKTIP. The rows of a block have to
    // stand together in Table1, because a change of the key starts a new group with its own
    // heading and sums.
    report::Band& gh = group.header();
    gh.name = QStringLiteral("QRGroup1");
    Element& meal = gh.dataText(QStringLiteral("ETKTIP"), {(kPageWidth - 90) / 2, 1, 90, 7}, QString(),
                                Qt::AlignHCenter | Qt::AlignVCenter);
    meal.name = QStringLiteral("ETKTIP");
    meal.font = textStyle("Arial", 14, true);
    meal.background = kNewStyleGrey;
    gh.height = 9;

    // ---- detail: one framed cell per day
    report::Band& detail = r.detail();
    detail.name = QStringLiteral("QRBand1");
    // Keeps the elements of a day's cell at hand so that their boxes can be moved for each row. It
    // relies on the band keeping its elements at fixed addresses while more are added.
    struct Cell {
        Element *name, *kcal, *kj, *alerg;
    };
    // Shared ownership lets the list outlive build(), as the beforePrint function goes on using it
    // while the report prints.
    auto cells = std::make_shared<std::vector<Cell>>();
    for (int i = 0; i < days; ++i) {
        const int day = i + 1;
        const QString p = dayPrefix(day) + QLatin1Char('_');
        const double x = dayLeft(i);
        // The height of 1 is only a start value; the frame follows the band, whose height is set
        // anew for each row.
        Element& frame = detail.rect({x, 0, w, 1});
        frame.stretchToBand = true;
        Element& name = detail.memo(QString(), {x + 0.8, 0.5, w - 1.6, 4}, false);
        name.field = p + QStringLiteral("NEV");
        name.name = name.field;
        name.font = m_member.dishFont;
        // Captured by value below, because this string belongs to one turn of the loop while the
        // print functions run much later.
        const QString taken = p + QStringLiteral("VAN");
        // Energy prints only under a dish.
        auto onlyTaken = [this, taken](report::PrintEvent& ev) {
            // Looks at the current row's flag and empties the text, so a day without a dish shows
            // a blank and not a zero with its unit.
            if (!Table1.field(taken).asBoolean()) ev.text.clear();
        };
        Element& kcal =
            detail.dataText(kcalColumn(day), {x + 0.8, 4.5, w / 2 - 0.8, 3.6}, QStringLiteral("0. Kcal"));
        kcal.name = kcalColumn(day);
        kcal.font = textStyle("Arial", 8, false, true);
        kcal.onPrint = onlyTaken;
        Element& kj = detail.dataText(p + QStringLiteral("ENER"), {x + w / 2, 4.5, w / 2 - 0.8, 3.6},
                                      QStringLiteral("0. Kj"), Qt::AlignRight);
        kj.name = kj.field;
        kj.font = textStyle("Arial", 8, false, true);
        kj.onPrint = onlyTaken;
        Element& alerg = detail.memo(QString(), {x + 0.8, 8.1, w - 1.6, 3.6}, true);
        alerg.field = p + QStringLiteral("ALERG");
        alerg.name = alerg.field;
        alerg.font = textStyle("Arial", 8, false, true);
        // The list wraps after its commas, never inside an allergen's name.
        alerg.onPrint = [style = alerg.font, width = alerg.box.width()](report::PrintEvent& ev) {
            // Font and width were copied when the element was made. If either is changed later,
            // this function must be given the new value, or the list would wrap for the old one.
            ev.text = lists::breakAfter(ev.text, QLatin1Char(','), style, width);
        };
        cells->push_back({&name, &kcal, &kj, &alerg});
    }
    // The names of a row share one height, as tall as the longest needs;
    // energy and allergens follow under it.
    detail.beforePrint = [this, cells](report::Band& band, bool&) {
        // Runs before each row is laid out, so the names are measured from the current record of
        // Table1 and not from the elements. The steps are to find the greatest height, move the
        // boxes under it and set the band to match.
        double nameHeight = 0;
        // The sample text has an accent above and a descender below, so it stands for a full line
        // in the dish font.
        for (const Cell& c : *cells) {
            // At least one line, also when the row has no name at all.
            report::PageItem line;
            line.rect = QRectF(0, 0, c.name->box.width(), 1);
            line.text = QStringLiteral("Ág");
            line.style = c.name->font;
            nameHeight = std::max(nameHeight, report::textHeight(line));
        }
        // Measures with the same width and font as the real box and with word wrap on; the
        // rectangle's height of 1 is only a start value.
        for (const Cell& c : *cells) {
            report::PageItem item;
            item.rect = QRectF(0, 0, c.name->box.width(), 1);
            item.text = Table1.field(c.name->field).asString();
            item.style = c.name->font;
            item.wordWrap = true;
            nameHeight = std::max(nameHeight, report::textHeight(item));
        }
        for (const Cell& c : *cells) {
            // With a name height of 8 mm, energy moves to 8.5 and the allergens to 12.1, and the
            // band becomes 0.5 + 8 + 3.6 + 3.6 + 0.5 = 16.2 mm. The boxes keep these values after
            // the row, so each one must be set again for the next.
            c.name->box.setHeight(nameHeight);
            c.kcal->box.moveTop(0.5 + nameHeight);
            c.kj->box.moveTop(0.5 + nameHeight);
            c.alerg->box.moveTop(0.5 + nameHeight + 3.6);
        }
        band.height = 0.5 + nameHeight + 3.6 + 3.6 + 0.5;
    };

    // ---- group footer: the block's sums per day
    report::Band& gf = group.footer();
    gf.name = QStringLiteral("QRBosszesen");
    constexpr double line = 4;
    double y = 0.5;
    for (const SumLine& s : kSums) {
        Element& caption = gf.label(QString::fromUtf8(s.caption), {0, y, kCaptionWidth - 1, line});
        // The comparison goes through string_view to compare the characters; two plain char
        // pointers would be compared by address.
        caption.font = textStyle("Arial", s.caption == std::string_view("Szénhidrát") ? 10 : 9);
        for (int i = 0; i < days; ++i) {
            const int day = i + 1;
            const bool kcal = std::string_view(s.column) == "kcal";
            const QString column =
                dayPrefix(day) + QLatin1Char('_') + QString::fromLatin1(kcal ? "ENER" : s.column);
            // A kcal sum has no column of its own to name, so the field is left empty and the
            // value function below supplies each row's amount.
            Element& sum = gf.aggregate(report::AggregateFunc::Sum, kcal ? QString() : column,
                                        {dayLeft(i), y, w - 1, line}, QString::fromLatin1(s.format));
            sum.name = QStringLiteral("ossz_") + (kcal ? kcalColumn(day) : column);
            sum.font = textStyle("Arial", 9);
            // Converts the row's kJ before it is added up, reading the same ENER column as the kJ
            // sum above it.
            if (kcal) sum.value = [this, column] { return kcalOf(Table1.field(column).asFloat()); };
        }
        y += line;
    }
    gf.hLine(0, 0.2, kPageWidth);
    // Ten sums of 4 mm from 0.5 bring y to 40.5, so the band is 42 mm high. A further entry in
    // kSums makes it grow by itself.
    gf.height = y + 1.5;

    // ---- page footer
    report::Band& foot = r.pageFooter();
    foot.name = QStringLiteral("PageFooter");
    Element& footer = foot.label(QString(), {0, 0.5, kPageWidth, 3.5});
    footer.name = QStringLiteral("QRLabel35");
    footer.font = textStyle("Arial", 7);
    // The footer text is read from the session through a function that captures nothing, so it
    // does not depend on this object.
    bindText(footer, [] { return session::current().lablecszoveg; });
    foot.height = 4.5;
}

bool Tetlapnyomkulsomsz_uj::preview(QWidget* parent) {
    return report::preview(szamlanyomtatas, parent);
}

bool Tetlapnyomkulsomsz_uj::print() {
    return report::printReport(szamlanyomtatas);
}
