/*
 * Works out how much of each material group a work number used in one menu, over a day or a
 * period, and lays it out as a printed list. Printing goes through beforePrint, which asks for the
 * menu, has collectWorkGroups sum the recipe needs into rows and copies them into m_mszwork, the
 * table the report reads. For a period the sums are first averaged per served day and then
 * compared with the recommendations; the order matters because the deviations are taken from the
 * averages. The constructor sets up the fields, group names and layout, whose handlers read the
 * current record while printing.
 */
#include "lists/norms/workgroup_lists.h"

#include "common/code_key.h"
#include "common/list_support.h"
#include "lists/norms/material_rules.h"
#include "lists/precalc.h"
#include "platform/base/huformat.h"
#include "platform/ui/modal.h"

#include <QSet>

#include <algorithm>

using lists::kRow;
using report::Band;
using report::Element;

namespace norms {

// Only the first character decides: '1' to '5' is menu A and '6' is menu B. A text starting with
// anything else, a blank included, belongs to neither menu, so its line is left out of both lists.
bool inMenu(Menu menu, const QString& etknapszak) {
    if (etknapszak.isEmpty()) return false;
    const QChar c = etknapszak.at(0);
    return menu == Menu::A ? (c >= QLatin1Char('1') && c <= QLatin1Char('5')) : c == QLatin1Char('6');
}

// Turns a group code into a column number counted from 1, or 0 when it has no column. "7" and "07"
// both give 7; "00", "123", "7a" and a number above kGroupColumns give 0. Callers must test for 0
// before they use the result minus one as an index.
int groupColumn(const QString& fokszam) {
    QString code = fokszam.trimmed();
    if (code.size() == 1) code.prepend(QLatin1Char('0'));
    // The digit test is needed besides toInt, which would read "+5" as 5.
    if (code.size() != 2 || !code.at(0).isDigit() || !code.at(1).isDigit()) return 0;
    const int n = code.toInt();
    return n >= 1 && n <= kGroupColumns ? n : 0;
}

// Percentage above or below the recommendation: 120 against 100 gives 20, and 80 gives -20. A
// recommendation of 0 gives 0 to avoid dividing by it, so a 0 result can also mean that there was
// nothing to compare with.
double deviation(double figure, double recommendation) {
    if (recommendation == 0) return 0;
    return figure / recommendation * 100 - 100;
}

// Expands the menus of the period into recipe needs and adds them up per work number and group
// column. Lines whose work numbers have the same codeKey share a row, which keeps the code and
// name of the first one met. A work number without a line in the chosen menu gets no row.
std::vector<WorkRow> collectWorkGroups(db::Connection& conn, const WorkGroupRun& run) {
    const precalc::Expansion e =
        precalc::expand(conn, precalc::Selection::range(run.from, run.to), precalc::variants::needList);
    const Articles articles(conn);
    const lists::WorkNumberNames names(conn);
    std::vector<WorkRow> rows;
    QHash<QString, size_t> rowOf;
    // Runs parallel to rows: served[i] holds the distinct dates of rows[i], so both must grow
    // together.
    std::vector<QSet<QDate>> served;
    for (const precalc::MenuNeed& m : e.menuLines) {
        if (!inMenu(run.menu, m.meal)) continue;
        const QString key = codes::codeKey(m.workNumber);
        auto it = rowOf.constFind(key);
        // The hash stores an index and not a pointer, because push_back may move the rows.
        if (it == rowOf.constEnd()) {
            it = rowOf.insert(key, rows.size());
            WorkRow r;
            r.kod = m.workNumber;
            r.nev = names.name(m.workNumber);
            rows.push_back(std::move(r));
            served.emplace_back();
        }
        WorkRow& row = rows[*it];
        served[*it].insert(m.date);
        // Dates are counted once each, so three meals on one day make 1 day. The day counts even
        // if none of the line's articles reaches a column below.
        row.days = int(served[*it].size());
        const double divisor = portionDivisor(m.adagszam);
        for (const precalc::NeedLine& n : m.lines) {
            const ArticleFacts* a = articles.find(n.article);
            // Articles that are not found, and those whose group code has no column, are left out
            // of the figures without a message.
            if (!a) continue;
            const int col = groupColumn(a->fokszam);
            if (col == 0) continue;
            // The quantity is divided by the menu line's portion divisor, converted from its unit
            // and put through afterWaste before it is added. Column 7 is kept in n[6].
            row.n[size_t(col - 1)] += afterWaste(grams(n.recipeQuantity / divisor, n.unit, *a), *a);
        }
    }
    // Both the day and the period list read by work number.
    std::stable_sort(rows.begin(), rows.end(), [](const WorkRow& a, const WorkRow& b) {
        return codes::codeKey(a.kod) < codes::codeKey(b.kod);
    });
    return rows;
}

// Overwrites the sums with averages, so it must run only once on the same rows. The divisor is the
// number of days served, not the length of the period: 600 over 4 served days gives 150 even in a
// period of 10. The lower limit of 1 keeps a row with no days from being divided by zero.
void perServedDay(std::vector<WorkRow>& rows) {
    for (WorkRow& row : rows)
        for (double& n : row.n)
            n /= std::max(1, row.days);
}

// Fills the recommendations and deviations of each row and returns the trimmed codes that have no
// recommendation row. It reads the figures as they stand, so for a daily comparison perServedDay
// must have run before it.
QStringList applyRecommendations(db::Connection& conn, std::vector<WorkRow>& rows) {
    QStringList cols;
    for (int i = 1; i <= kRecommendedGroups; ++i)
        cols << QStringLiteral("AG%1").arg(i, 2, 10, QLatin1Char('0'));
    const db::ResultPtr r =
        conn.select(QStringLiteral("SELECT MUNKASZAM, ") + cols.join(QStringLiteral(", ")) +
                    QStringLiteral(" FROM msz_agcsoport_norma ORDER BY MUNKASZAM, id"));
    QHash<QString, size_t> first; // by whole code
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const QString key = codes::codeKey(r->value(i, 0).toString());
        // The first row of a code wins; for rows with the same MUNKASZAM that is the one with the
        // lowest id, thanks to the ORDER BY.
        if (!first.contains(key)) first.insert(key, i);
    }
    QStringList missing;
    for (WorkRow& row : rows) {
        const auto it = first.constFind(codes::codeKey(row.kod));
        row.recommended = it != first.constEnd();
        // Cleared before the test, so a row without a recommendation keeps no values from an
        // earlier call.
        row.ag = {};
        row.e = {};
        if (!row.recommended) {
            missing << row.kod.trimmed();
            continue;
        }
        for (int g = 0; g < kRecommendedGroups; ++g) {
            // Result column 0 is MUNKASZAM, so AG01 is read from column 1 and kept in ag[0].
            row.ag[size_t(g)] = r->value(*it, g + 1).toDouble();
            row.e[size_t(g)] = deviation(row.n[size_t(g)], row.ag[size_t(g)]);
        }
    }
    return missing;
}

QString missingRecommendationMessage(const QStringList& codes) {
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("Ismeretlen munkaszám.") + cr +
           QStringLiteral("A megadott munkaszám nem szerepel a törvényi ajánlások táblázatban.") + cr +
           QStringLiteral("A további hibaüzenetek elkerülése érdekében kérem rögzítse le ") + cr +
           QStringLiteral(
               " a hiányzó munkaszámot a törzsadatok 1.15 Munkaszám->anyagcsoport->xxx pontjában.") +
           cr + QStringLiteral("Híányzó munkaszám : ") + codes.join(QStringLiteral(", "));
}

} // namespace norms

namespace {

// Gives 7 as "07". The same form ends the field names of m_mszwork and is the key of m_groupNames,
// so changing it here changes both lookups.
QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// For a period the end is the start plus days, so 1 March with 30 gives 31 March, and dayText is
// not used. For a single day it is the days argument that is ignored and both ends are the same
// date.
WorkGroupList::WorkGroupList(bool period, const QDate& from, int days, const QString& dayText)
    : m_period(period), m_from(from), m_to(period ? from.addDays(days) : from) {
    setLandscape(true);
    setFooter(Footer::FooterLine, QStringLiteral("Készült:"));
    setTitle(period ? QStringLiteral("Élelmiszer felhasználás munkaszám szerint")
                    : QStringLiteral("Napi élelmiszer felhasználás munkszám szerint"));
    // The period prints its two short dates joined by a dot.
    setDayText(period ? hu::shortDate(m_from) + QLatin1Char('.') + hu::shortDate(m_to) : dayText);
    using db::FieldType;
    // The names given here are the ones layout binds its elements to and beforePrint writes by:
    // N01 and on for the figures, e01 for the deviations, ag01 for the recommendations.
    m_mszwork.setObjectName(QStringLiteral("mszwork"));
    m_mszwork.addField(QStringLiteral("KOD"), FieldType::String, 11);
    m_mszwork.addField(QStringLiteral("NEV"), FieldType::String, 40);
    m_mszwork.addField(QStringLiteral("NAPOK"), FieldType::Integer);
    for (int i = 1; i <= norms::kGroupColumns; ++i)
        m_mszwork.addField(QStringLiteral("N") + two(i), FieldType::Float);
    for (int i = 1; i <= norms::kGroupColumns; ++i)
        m_mszwork.addField(QStringLiteral("e") + two(i), FieldType::Float);
    for (int i = 1; i <= norms::kRecommendedGroups; ++i)
        m_mszwork.addField(QStringLiteral("ag") + two(i), FieldType::Float);
    m_mszwork.open();
    // The group names by whole code, the first row of a code.
    const norms::MaterialGroups groups(db::Connection::main());
    for (const norms::MaterialGroup& g : groups.rows()) {
        const int col = norms::groupColumn(g.kod);
        // A name is taken only from a code of two characters. groupColumn alone would also accept
        // "7", which must not claim the name of "07".
        if (col == 0 || g.kod.trimmed().size() != 2) continue;
        if (!m_groupNames.contains(two(col))) m_groupNames.insert(two(col), g.nev);
    }
    layout();
}

WorkGroupList::~WorkGroupList() = default;

// Runs the whole calculation again for the menu chosen, then refills the table. A No answer means
// menu B. Missing recommendations are reported in a single message and do not stop the list.
bool WorkGroupList::beforePrint() {
    const bool a = ui::askYesNo(QStringLiteral("Az A menüt kell kiértékelni ?"));
    report().element(QStringLiteral("QRLabel28"))->text =
        a ? QStringLiteral("A menü") : QStringLiteral("B menü");
    db::Connection& c = db::Connection::main();
    std::vector<norms::WorkRow> rows =
        norms::collectWorkGroups(c, {m_from, m_to, a ? norms::Menu::A : norms::Menu::B});
    if (m_period) {
        norms::perServedDay(rows);
        const QStringList missing = norms::applyRecommendations(c, rows);
        if (!missing.isEmpty()) ui::showMessage(norms::missingRecommendationMessage(missing));
    }
    // Empties the table first, so that printing again does not add a second set of rows.
    m_mszwork.emptyTable();
    if (!m_mszwork.isActive()) m_mszwork.open();
    for (const norms::WorkRow& r : rows) {
        m_mszwork.append();
        m_mszwork.field(QStringLiteral("KOD")).setAsString(r.kod);
        m_mszwork.field(QStringLiteral("NEV")).setAsString(r.nev);
        m_mszwork.field(QStringLiteral("NAPOK")).setAsInteger(r.days);
        for (int i = 0; i < norms::kGroupColumns; ++i) {
            m_mszwork.field(QStringLiteral("N") + two(i + 1)).setAsFloat(r.n[size_t(i)]);
            m_mszwork.field(QStringLiteral("e") + two(i + 1)).setAsFloat(r.e[size_t(i)]);
        }
        // Without a recommendation row the recommendations print empty.
        if (r.recommended)
            for (int i = 0; i < norms::kRecommendedGroups; ++i)
                m_mszwork.field(QStringLiteral("ag") + two(i + 1)).setAsFloat(r.ag[size_t(i)]);
        m_mszwork.post();
    }
    // Filling leaves the table at its last row; the report is to start from the first.
    m_mszwork.first();
    return true;
}

// Places the group columns in blocks side by side: two for a period, where each group has more
// figures to show, and three for a day. With 30 groups that makes 15 or 10 lines a block.
// kGroupColumns must be divisible by the number of blocks, or the last groups would fall into a
// block beyond the page.
void WorkGroupList::layout() {
    report::Report& r = report();
    r.dataSet = &m_mszwork;
    const double y = captionTop();
    const double w = pageWidth();
    // beforePrint finds this label by its name and replaces the text with the menu chosen.
    r.pageHeader().label(QStringLiteral("A menü"), {w - 40, y - kRow - 0.5, 40, kRow}, Qt::AlignRight).name =
        QStringLiteral("QRLabel28");
    const int blocks = m_period ? 2 : 3;
    const int perBlock = norms::kGroupColumns / blocks;
    const double x0 = 45, bw = (w - x0) / blocks;
    caption(m_period ? QStringLiteral("Munkaszám  ") : QStringLiteral("Munkaszám  és megnevezése"),
            {0, y, 44, kRow});
    if (m_period) caption(QStringLiteral("és megnevezése"), {0, y + kRow, 44, kRow});
    for (int b = 0; b < blocks; ++b) {
        caption(QStringLiteral("Kategória és mennyiség %1-%2").arg(b * perBlock + 1).arg((b + 1) * perBlock),
                {x0 + b * bw, y, bw - 2, kRow});
        if (m_period) {
            caption(QStringLiteral("Megnevezés"), {x0 + b * bw, y + kRow, 50, kRow});
            caption(QStringLiteral("előírt,   tényleges, eltérés %"),
                    {x0 + b * bw + 50, y + kRow, bw - 52, kRow});
        }
    }
    captionRule(y + 2 * kRow + 0.5);
    r.pageHeader().height = y + 2 * kRow + 1.5;

    Band& d = r.detail();
    d.name = QStringLiteral("tetelek");
    d.height = perBlock * kRow + 1;
    d.dataText(QStringLiteral("KOD"), {0, 0, 44, kRow}).name = QStringLiteral("kod");
    d.dataText(QStringLiteral("NEV"), {0, kRow, 44, 2 * kRow}).name = QStringLiteral("nev");
    d.element(QStringLiteral("nev"))->wordWrap = true;
    if (m_period) {
        // The figures are a day's: say of how many days.
        Element& days = d.expression(
            [this]() -> QVariant {
                return QStringLiteral("%1 nap átlaga")
                    .arg(m_mszwork.field(QStringLiteral("NAPOK")).asInteger());
            },
            {0, 3 * kRow, 44, kRow});
        days.name = QStringLiteral("napok");
        days.font.italic = true;
    }
    // What a line of a block prints: a group of the kitchen, or a figure of
    // a code the kitchen has no group for. The rest of the 30 codes stays blank.
    auto lineUsed = [this](const QString& code) {
        // Reads the current record, so the answer can differ from one work number to the next.
        return m_groupNames.contains(code) || m_mszwork.field(QStringLiteral("N") + code).asFloat() != 0;
    };
    auto blankUnless = [](Element& e, std::function<bool()> shown) {
        // Only the text is cleared here; whether the element takes part at all is set through
        // enabled in the band's beforePrint.
        e.onPrint = [shown = std::move(shown)](report::PrintEvent& ev) {
            if (!shown()) ev.text.clear();
        };
    };
    std::vector<std::pair<Element*, int>> lineItems; // with their line in the block
    for (int g = 1; g <= norms::kGroupColumns; ++g) {
        const int b = (g - 1) / perBlock, line = (g - 1) % perBlock;
        const double x = x0 + b * bw, top = line * kRow;
        const QString code = two(g);
        Element& name = d.expression([this, code]() -> QVariant { return m_groupNames.value(code); },
                                     {x, top, m_period ? 48 : bw - 30, kRow});
        name.name = QStringLiteral("nev") + code;
        lineItems.emplace_back(&name, line);
        if (m_period) {
            const QString agField = QStringLiteral("ag") + code;
            const bool recommendable = g <= norms::kRecommendedGroups;
            // No recommendation (none entered, or 0): neither it nor a deviation prints.
            auto recommended = [this, agField, recommendable] {
                // Codes above kRecommendedGroups have no ag field, so the first test must stop the
                // lookup.
                return recommendable && m_mszwork.field(agField).asFloat() != 0;
            };
            if (recommendable) {
                Element& ag =
                    d.dataText(agField, {x + 48, top, 16, kRow}, QStringLiteral("0."), Qt::AlignRight);
                ag.name = agField;
                blankUnless(ag, recommended);
                lineItems.emplace_back(&ag, line);
            }
            Element& n = d.dataText(QStringLiteral("N") + code, {x + 65, top, 16, kRow}, QStringLiteral("0."),
                                    Qt::AlignRight);
            n.name = QStringLiteral("n") + code;
            blankUnless(n, [lineUsed, code] { return lineUsed(code); });
            lineItems.emplace_back(&n, line);
            Element& e = d.dataText(QStringLiteral("e") + code, {x + 82, top, bw - 84, kRow},
                                    QStringLiteral("0.00 %"), Qt::AlignRight);
            e.name = QStringLiteral("e") + code;
            blankUnless(e, recommended);
            lineItems.emplace_back(&e, line);
            // The rule under every third line belongs to the line after it.
            if (line % 3 == 2 && line + 1 < perBlock)
                lineItems.emplace_back(&d.hLine(x, top + kRow, bw - 2, 0.1), line + 1);
        } else {
            Element& n = d.dataText(QStringLiteral("N") + code, {x + bw - 28, top, 24, kRow},
                                    QStringLiteral("0.00 "), Qt::AlignRight);
            n.name = QStringLiteral("n") + code;
            blankUnless(n, [lineUsed, code] { return lineUsed(code); });
            lineItems.emplace_back(&n, line);
        }
    }
    Element* bottom = &d.hLine(0, perBlock * kRow + 0.5, w, 0.2);
    // The band is as tall as its lines in use (the name takes its own lines).
    const int nameLines = m_period ? 4 : 3;
    d.beforePrint = [perBlock, nameLines, lineUsed, lineItems, bottom](Band& band, bool&) {
        int lines = nameLines;
        for (int g = 1; g <= norms::kGroupColumns; ++g)
            if (lineUsed(two(g))) lines = std::max(lines, (g - 1) % perBlock + 1);
        // Sets enabled both ways, so a line hidden for one work number comes back for the next
        // that needs it.
        for (const auto& [item, line] : lineItems)
            item->enabled = line < lines;
        bottom->box.moveTop(lines * kRow + 0.5);
        band.height = lines * kRow + 1;
    };
}
