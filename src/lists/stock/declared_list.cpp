/*
 * Builds a printable report from a declaration of columns, groups and sums plus a query. The
 * constructor lays out the whole report through build: page header, group bands, detail row and
 * summary. columnX and columnWidth give captions, values and totals one common horizontal grid.
 * The rows are opened only in beforePrint, once gather has agreed. The sql helpers at the end
 * return MySQL fragments to be pasted into a query's text.
 */
#include "lists/stock/declared_list.h"

#include <algorithm>

using report::Band;
using report::Element;

namespace lists {

namespace {
constexpr double kLine = 4.5;
constexpr double kGap = 1;

// Element names are lower case whatever the field's case: KOD gives "kod" in the detail row and
// "cim_kod" for its caption. Look elements up in that form.
QString elementName(const QString& field) {
    return field.toLower();
}
} // namespace

DeclaredList::DeclaredList(const ListDecl& decl, const QString& sql, const QVariantList& params)
    : ListFrame(decl.reportName), m_decl(decl), m_rows(new db::Query(sql, params)) {
    build();
}

DeclaredList::~DeclaredList() = default;

// Left edge of a field's column. Columns shrink in proportion when they are too wide together but
// never stretch: on a page 190 wide, columns of 100 and 120 take 222 with gaps, so the second
// starts at 101 * 190 / 222, about 86.4. An unknown field gives -1, which callers use as their
// test.
double DeclaredList::columnX(const QString& field) const {
    double x = 0;
    const double scale = [this] {
        double total = 0;
        for (const Col& c : m_decl.cols)
            total += c.width + kGap;
        return total > pageWidth() ? pageWidth() / total : 1.0;
    }();
    for (const Col& c : m_decl.cols) {
        if (c.field.compare(field, Qt::CaseInsensitive) == 0) return x;
        x += (c.width + kGap) * scale;
    }
    return -1;
}

// Uses the same scale as columnX; change both together or columns will overlap or drift from their
// captions. An unknown field gives 30, so only columnX tells whether a column exists.
double DeclaredList::columnWidth(const QString& field) const {
    double total = 0;
    for (const Col& c : m_decl.cols)
        total += c.width + kGap;
    const double scale = total > pageWidth() ? pageWidth() / total : 1.0;
    for (const Col& c : m_decl.cols)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0) return c.width * scale;
    return 30;
}

void DeclaredList::build() {
    setTitle(m_decl.title);
    setLandscape(m_decl.landscape);
    setAddress(m_decl.address);
    setFooter(m_decl.footer, m_decl.stampPrefix, m_decl.stamp);
    // The first subtitle becomes the day text, and the loop below therefore starts at 1. value(0)
    // gives an empty string when there are no subtitles.
    setDayText(m_decl.subtitles.value(0));
    report::Report& r = report();
    r.dataSet = m_rows.get();

    // y moves down past each optional line, and its final value sets the header's height.
    double y = captionTop();
    for (int i = 1; i < m_decl.subtitles.size(); ++i) {
        Element& e = r.pageHeader().label(m_decl.subtitles[i], {0, y, pageWidth(), kLine}, Qt::AlignHCenter);
        e.name = QStringLiteral("alcim%1").arg(i);
        y += kLine;
    }
    if (!m_decl.groupCaption.isEmpty()) {
        caption(m_decl.groupCaption, {0, y, pageWidth(), kLine}).name = QStringLiteral("csoportfelirat");
        y += kLine;
    }
    // One second caption is enough to give every column a two-line caption.
    bool twoRows = false;
    for (const Col& c : m_decl.cols)
        twoRows = twoRows || !c.caption2.isEmpty();
    for (const Col& c : m_decl.cols) {
        // A mask marks a right-aligned column; the detail row applies the same test, so captions
        // stand over their values.
        const Qt::Alignment a = c.mask.isEmpty() ? Qt::AlignLeft : Qt::AlignRight;
        const QRectF box{columnX(c.field), y, columnWidth(c.field), kLine};
        caption(c.caption, box, a).name = QStringLiteral("cim_") + elementName(c.field);
        if (twoRows)
            caption(c.caption2, box.translated(0, kLine), a).name =
                QStringLiteral("cim2_") + elementName(c.field);
    }
    y += twoRows ? 2 * kLine : kLine;
    captionRule(y + 0.5);
    r.pageHeader().height = y + 1.5;

    for (const GroupDecl& g : m_decl.groups) {
        report::Group& group = r.addGroup(g.name, g.key);
        // This switches the whole group, while headerEnabled below affects only its header band.
        group.enabled = g.enabled;
        Band& head = group.header();
        head.name = g.name + QStringLiteral("fej");
        head.height = kLine + 1;
        head.enabled = g.headerEnabled;
        double x = 0;
        // The group's code stands over the first column, its name over the next ones.
        const double firstWidth =
            m_decl.cols.empty() ? 30 : std::max(15.0, columnWidth(m_decl.cols.front().field));
        for (const QString& f : g.headerFields) {
            // x == 0 means the first field. With a first column of 20 the fields start at 0, 21
            // and 112.
            const double w = x == 0 ? firstWidth : 90;
            Element& e = head.dataText(f, {x, 0.5, w, kLine});
            e.name = g.name + QLatin1Char('_') + elementName(f);
            e.font.bold = true;
            x += w + kGap;
        }
        Band& foot = group.footer();
        foot.name = g.name + QStringLiteral("lab");
        foot.height = kLine + 2;
        x = 0;
        if (!g.footerLabel.isEmpty()) {
            Element& l = foot.label(g.footerLabel, {0, 1, 70, kLine});
            l.name = g.name + QStringLiteral("_felirat");
            l.font.bold = true;
            // The label's 70 plus the gap. As x is no longer 0, the footer fields after a label
            // are all 90 wide; without one the first gets 30.
            x = 71;
        }
        for (const QString& f : g.footerFields) {
            const double w = x == 0 ? 30 : 90;
            foot.dataText(f, {x, 1, w, kLine}).name = g.name + QStringLiteral("lab_") + elementName(f);
            x += w + kGap;
        }
        for (const Sum& s : g.sums) {
            const QString under = s.under.isEmpty() ? s.field : s.under;
            double sx = columnX(under);
            double sw = columnWidth(under);
            // The sum's field is not a printed column, so it goes to the last 40 units of the
            // page.
            if (sx < 0) sx = pageWidth() - 40, sw = 40;
            // A sum wider than its column grows to the left.
            const double w = std::max(sw, 34.0);
            // The right edge stays in place: a column at 50, 20 wide, gets a sum 34 wide starting
            // at 36, and both end at 70.
            Element& e =
                foot.aggregate(report::AggregateFunc::Sum, s.field, {sx + sw - w, 1, w, kLine}, s.mask);
            e.name = g.name + QStringLiteral("_ossz_") + elementName(s.field);
            e.font.bold = true;
            if (!s.label.isEmpty()) {
                // The label ends 1 before the sum; the lower limit of 0 keeps it from starting
                // left of the page.
                Element& l =
                    foot.label(s.label, {std::max(0.0, sx + sw - w - 36), 1, 35, kLine}, Qt::AlignRight);
                l.name = g.name + QStringLiteral("_felirat_") + elementName(s.field);
                l.font.bold = true;
            }
        }
    }

    Band& detail = r.detail();
    detail.name = QStringLiteral("tetelek");
    detail.height = kLine;
    detail.enabled = m_decl.detail;
    for (const Col& c : m_decl.cols) {
        const Qt::Alignment a = c.mask.isEmpty() ? Qt::AlignLeft : Qt::AlignRight;
        Element& e = detail.dataText(c.field, {columnX(c.field), 0, columnWidth(c.field), kLine}, c.mask, a);
        e.name = elementName(c.field);
    }

    // Sums without a label still need the band, which then carries an empty label.
    if (!m_decl.summaryLabel.isEmpty() || !m_decl.summary.empty()) {
        Band& sum = r.summary();
        sum.name = QStringLiteral("osszesen");
        sum.height = kLine + 3;
        sum.hLine(0, 0.5, pageWidth(), 0.3);
        Element& l = sum.label(m_decl.summaryLabel, {0, 1.5, 80, kLine});
        l.name = QStringLiteral("osszesen_felirat");
        l.font.bold = true;
        for (const Sum& s : m_decl.summary) {
            const QString under = s.under.isEmpty() ? s.field : s.under;
            double sx = columnX(under);
            double sw = columnWidth(under);
            if (sx < 0) sx = pageWidth() - 40, sw = 40;
            // Same placing as in the group footers, with a wider minimum of 38 and a label of 40.
            const double w = std::max(sw, 38.0);
            Element& e =
                sum.aggregate(report::AggregateFunc::Sum, s.field, {sx + sw - w, 1.5, w, kLine}, s.mask);
            e.name = QStringLiteral("ossz_") + elementName(s.field);
            e.font.bold = true;
            if (!s.label.isEmpty()) {
                Element& sl =
                    sum.label(s.label, {std::max(0.0, sx + sw - w - 41), 1.5, 40, kLine}, Qt::AlignRight);
                sl.name = QStringLiteral("osszesen_felirat_") + elementName(s.field);
                sl.font.bold = true;
            }
        }
    }
}

// gather comes first so that the query sees whatever it prepared; false from it stops before the
// rows are opened. A query still open from an earlier run is closed, so each print reads afresh.
bool DeclaredList::beforePrint() {
    if (!gather()) return false;
    if (m_rows->isActive()) m_rows->close();
    m_rows->open();
    m_rows->first();
    return true;
}

namespace sql {

// ' 27 ' gives 27, while '27%', an empty text and null give 0. The pattern test keeps CAST from
// taking the leading digits of a mixed text.
QString vatInt(const QString& expr) {
    return QStringLiteral("(CASE WHEN TRIM(%1) REGEXP '^-?[0-9]+$' THEN CAST(TRIM(%1) AS SIGNED) ELSE 0 END)")
        .arg(expr);
}

// The subquery picks the lowest id of each key, so the join never multiplies rows; rows without a
// match stay, with nulls. With alias h it also uses the name h_k, so two joins in one query need
// different aliases.
QString firstRowJoin(const QString& table, const QString& key, const QString& alias, const QString& on) {
    return QStringLiteral(
               " LEFT JOIN (SELECT %2 AS k, MIN(id) AS mid FROM %1 GROUP BY %2) %3_k ON %3_k.k = %4"
               " LEFT JOIN %1 %3 ON %3.id = %3_k.mid")
        .arg(table, key, alias, on);
}

// Turns the date into text, such as 2024.03.05.; a null stays null.
QString shortDate(const QString& expr) {
    return QStringLiteral("DATE_FORMAT(%1, '%Y.%m.%d.')").arg(expr);
}

// The sign comes from the first character of AVKOD: with a quantity of 8, '12' gives 8 and '2'
// gives -8. A null or empty code also takes the minus branch.
QString correctionQuantity(const QString& alias) {
    return QStringLiteral("IF(LEFT(TRIM(%1.AVKOD), 1) = '1', %1.KESZLET, -%1.KESZLET)").arg(alias);
}

} // namespace sql

} // namespace lists
