/*
 * Turns a declaration of columns, groups and sums into a printed list over one SQL query. The
 * constructor creates the query and lays out the bands at once; layColumns fills m_widths and
 * m_gap, and what is placed afterwards takes its position from them through columnX and
 * columnWidth. The query is opened only in beforePrint, once gather has agreed. The sql functions
 * at the end only compose text for such queries and run nothing themselves.
 */
#include "lists/declared_list.h"

#include "common/list_support.h"
#include "platform/ui/modal.h"

#include <algorithm>

using report::Band;
using report::Element;

namespace lists {

namespace {
constexpr double kLine = 4.5;
// The gap before scaling; placed columns are m_gap apart, which layColumns may make smaller.
constexpr double kGap = 1;

QString elementName(const QString& field) {
    return field.toLower();
}
} // namespace

DeclaredList::DeclaredList(const ListDecl& decl, const QString& sql, const QVariantList& params)
    : ListFrame(decl.reportName), m_decl(decl), m_rows(new db::Query(sql, params)) {
    setRowsRequired();
    build();
}

DeclaredList::~DeclaredList() = default;

// Case is ignored and the first match wins; -1 means that no column shows the field.
int DeclaredList::columnIndex(const QString& field) const {
    for (size_t i = 0; i < m_decl.cols.size(); ++i)
        if (m_decl.cols[i].field.compare(field, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// Left edge of a column, or -1 for an unknown field; valid only after layColumns. Widths 20 and 30
// with a gap of 1 put the third column at 52.
double DeclaredList::columnX(const QString& field) const {
    const int at = columnIndex(field);
    if (at < 0) return -1;
    double x = 0;
    for (int i = 0; i < at; ++i)
        x += m_widths[size_t(i)] + m_gap;
    return x;
}

double DeclaredList::columnWidth(const QString& field) const {
    const int at = columnIndex(field);
    return at < 0 ? 30 : m_widths[size_t(at)];
}

// A caption stands over its column and over the columns after it that have
// none ("Anyagkód és megnevezése" over the code and the name).
int DeclaredList::captionSpan(size_t column) const {
    // The result is at least 1 and stops at the last column: captions "A", "", "", "B" give 3 for
    // the first column.
    size_t end = column + 1;
    while (end < m_decl.cols.size() && m_decl.cols[end].caption.isEmpty() &&
           m_decl.cols[end].caption2.isEmpty())
        ++end;
    return int(end - column);
}

void DeclaredList::layColumns() {
    // The declared widths; a caption that needs more room gets it while the
    // page has room to spare, else the widths shrink together to the page.
    const double page = pageWidth();
    const report::TextStyle bold = boldFont();
    m_widths.clear();
    double total = 0;
    for (const Col& c : m_decl.cols) {
        m_widths.push_back(c.width);
        // A gap is counted after the last column too, so the total is one gap more than the
        // columns cover.
        total += c.width + kGap;
    }
    for (size_t i = 0; i < m_decl.cols.size(); ++i) {
        const Col& c = m_decl.cols[i];
        const int span = c.mask.isEmpty() ? captionSpan(i) : 1; // as the captions are placed below
        // Starts one gap below zero because n columns have only n - 1 gaps between them: widths 10
        // and 20 give -1 + 11 + 21 = 31.
        double room = -kGap;
        for (int k = 0; k < span; ++k)
            room += m_widths[i + size_t(k)] + kGap;
        const double needed = std::max(textWidth(c.caption, bold), textWidth(c.caption2, bold)) + 0.5;
        // The first column of the span takes the whole growth. With 36 needed, 31 there, a page of
        // 190 and a total of 187, it gains 3, not 5, and later captions gain nothing. A total
        // already over the page makes this negative, so no column grows.
        const double extra = std::min(needed - room, page - total);
        if (extra > 0) {
            m_widths[i] += extra;
            total += extra;
        }
    }
    // Only ever shrinks: a total of 200 on a page of 190 gives 0.95, so a width of 40 becomes 38
    // and the gap shrinks with it.
    const double scale = total > page ? page / total : 1.0;
    for (double& w : m_widths)
        w *= scale;
    m_gap = kGap * scale;
}

void DeclaredList::build() {
    setTitle(m_decl.title);
    // The orientation is set before layColumns asks for the page width.
    setLandscape(m_decl.landscape);
    setAddress(m_decl.address);
    setFooter(m_decl.footer, m_decl.stampPrefix, m_decl.stamp);
    // The first subtitle goes to the day text and the others get a line each below; value(0) gives
    // an empty text when there are none.
    setDayText(m_decl.subtitles.value(0));
    report::Report& r = report();
    r.dataSet = m_rows.get();
    layColumns();

    // y runs down the page header, and the header's height is taken from its last value: a new
    // line of header must advance y before the rule is drawn.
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
    // A single second caption makes the header two rows high for all columns.
    bool twoRows = false;
    for (const Col& c : m_decl.cols)
        twoRows = twoRows || !c.caption2.isEmpty();
    for (size_t i = 0; i < m_decl.cols.size(); ++i) {
        const Col& c = m_decl.cols[i];
        // The mask decides the alignment: a column with one stands right, in its caption as in its
        // detail text.
        const Qt::Alignment a = c.mask.isEmpty() ? Qt::AlignLeft : Qt::AlignRight;
        // A left-aligned caption may run on over the captionless columns after it.
        double width = columnWidth(c.field);
        if (a == Qt::AlignLeft)
            for (int k = 1; k < captionSpan(i); ++k)
                width += m_gap + m_widths[i + size_t(k)];
        const QRectF box{columnX(c.field), y, width, kLine};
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
        group.enabled = g.enabled;
        Band& head = group.header();
        head.name = g.name + QStringLiteral("fej");
        head.height = kLine + 1;
        head.enabled = g.headerEnabled;
        double x = 0;
        // The group's code stands over the first column (wide enough for a
        // code of 11 characters), its name over the next ones; a long name wraps.
        const double firstWidth = m_decl.cols.empty()
                                      ? 30
                                      : std::max({15.0, columnWidth(m_decl.cols.front().field),
                                                  lists::codeFieldWidth(boldFont()) + 1});
        std::vector<Element*> names;
        for (const QString& f : g.headerFields) {
            // x is 0 only for the first field. With a first width of 25 on a page of 190, the
            // second field starts at 26 and is 90 wide, the third starts at 117 and gets the
            // remaining 73.
            const double w = x == 0 ? firstWidth : std::min(90.0, pageWidth() - x);
            Element& e = head.dataText(f, {x, 0.5, w, kLine});
            e.name = g.name + QLatin1Char('_') + elementName(f);
            e.font.bold = true;
            if (x > 0) names.push_back(&e);
            x += w + kGap;
        }
        lists::growingRow(head, names);
        Band& foot = group.footer();
        foot.name = g.name + QStringLiteral("lab");
        foot.height = kLine + 2;
        x = 0;
        if (!g.footerLabel.isEmpty()) {
            Element& l = foot.label(g.footerLabel, {0, 1, 70, kLine});
            l.name = g.name + QStringLiteral("_felirat");
            l.font.bold = true;
            x = 71;
        }
        for (const QString& f : g.footerFields) {
            // The narrow width is for a first field at the left edge; after a label x is already
            // 71, so each field gets 90.
            const double w = x == 0 ? 30 : 90;
            foot.dataText(f, {x, 1, w, kLine}).name = g.name + QStringLiteral("lab_") + elementName(f);
            x += w + kGap;
        }
        // What the footer prints at its left keeps its room on the first line.
        double reserved = x;
        // Without fields only the measured text of the label is kept free, not its box of 70, so
        // sums may stand closer to it.
        if (g.footerFields.isEmpty())
            reserved = g.footerLabel.isEmpty() ? 0 : lists::textWidth(g.footerLabel, boldFont()) + 1;
        const int lines = placeSums(foot, g.sums, 1, reserved, g.name + QStringLiteral("_ossz_"),
                                    g.name + QStringLiteral("_felirat_"), 34, 36);
        // Replaces the height set above once the number of sum lines is known: three lines give 3
        // * 4.5 + 2 = 15.5.
        foot.height = lines * kLine + 2;
    }

    Band& detail = r.detail();
    detail.name = QStringLiteral("tetelek");
    detail.height = kLine;
    detail.enabled = m_decl.detail;
    std::vector<Element*> texts;
    for (const Col& c : m_decl.cols) {
        const Qt::Alignment a = c.mask.isEmpty() ? Qt::AlignLeft : Qt::AlignRight;
        Element& e = detail.dataText(c.field, {columnX(c.field), 0, columnWidth(c.field), kLine}, c.mask, a);
        e.name = elementName(c.field);
        // Only columns without a mask may wrap.
        if (c.mask.isEmpty()) texts.push_back(&e);
    }
    // A code or a name longer than its column wraps rather than losing its end.
    lists::growingRow(detail, texts);

    if (!m_decl.summaryLabel.isEmpty() || !m_decl.summary.empty()) {
        Band& sum = r.summary();
        sum.name = QStringLiteral("osszesen");
        sum.height = kLine + 3;
        sum.hLine(0, 0.5, pageWidth(), 0.3);
        Element& l = sum.label(m_decl.summaryLabel, {0, 1.5, 80, kLine});
        l.name = QStringLiteral("osszesen_felirat");
        l.font.bold = true;
        const double reserved =
            m_decl.summaryLabel.isEmpty() ? 0 : lists::textWidth(m_decl.summaryLabel, boldFont()) + 1;
        const int lines = placeSums(sum, m_decl.summary, 1.5, reserved, QStringLiteral("ossz_"),
                                    QStringLiteral("osszesen_felirat_"), 38, 41);
        sum.height = lines * kLine + 3;
    }
}

// Works on a copy, so the report's own font stays as it is.
report::TextStyle DeclaredList::boldFont() {
    report::TextStyle bold = report().font;
    bold.bold = true;
    return bold;
}

// Returns the number of lines used, at least 1 even without sums, from which the callers set the
// band's height. The boxes in taken serve only to compare horizontal extents, hence their nominal
// height of 1.
int DeclaredList::placeSums(Band& band, const std::vector<Sum>& sums, double top, double reserved,
                            const QString& sumPrefix, const QString& labelPrefix, double minWidth,
                            double labelRoom) {
    // Each sum stands under its column (growing to the left when its column is
    // narrow), its label left of it. A sum or label that would print over what
    // an earlier one printed on that line goes to the next line.
    std::vector<std::vector<QRectF>> taken(1);
    if (reserved > 0) taken[0].push_back(QRectF(0, 0, reserved, 1));
    for (const Sum& s : sums) {
        const QString under = s.under.isEmpty() ? s.field : s.under;
        double sx = columnX(under);
        double sw = columnWidth(under);
        // A sum whose column is not in the list stands at the right edge of the page.
        if (sx < 0) sx = pageWidth() - 40, sw = 40;
        // The right edge stays at the column's. A column at 100 of width 20 with a minimum of 34
        // gives a box from 86 to 120; near the left margin the width stops at the page edge.
        const double w = std::min(std::max(sw, minWidth), sx + sw);
        const QRectF sumBox(sx + sw - w, 0, w, 1);
        const double labelW =
            s.label.isEmpty() ? 0 : std::min(labelRoom, lists::textWidth(s.label, boldFont()) + 1);
        const QRectF labelBox(std::max(0.0, sumBox.left() - labelW - 1), 0, labelW, 1);
        size_t line = 0;
        auto clashes = [&](const QRectF& box) {
            // The tolerance lets boxes that merely touch share a line in spite of rounding.
            for (const QRectF& t : taken[line])
                if (box.left() < t.right() - 0.01 && t.left() < box.right() - 0.01) return true;
            return false;
        };
        // Sum and label move down together. The search starts at the first line for each sum, so a
        // later one can still fill a free place higher up, and it ends at the latest on a new,
        // empty line.
        while (clashes(sumBox) || (labelW > 0 && clashes(labelBox))) {
            ++line;
            if (line == taken.size()) taken.emplace_back();
        }
        taken[line].push_back(sumBox);
        const double y = top + double(line) * kLine;
        Element& e =
            band.aggregate(report::AggregateFunc::Sum, s.field, {sumBox.left(), y, w, kLine}, s.mask);
        e.name = sumPrefix + elementName(s.field);
        e.font.bold = true;
        if (labelW > 0) {
            taken[line].push_back(labelBox);
            Element& l = band.label(s.label, {labelBox.left(), y, labelW, kLine}, Qt::AlignRight);
            l.name = labelPrefix + elementName(s.field);
            l.font.bold = true;
        }
    }
    return int(taken.size());
}

// gather runs before the query opens and can call off the print. An open query is closed first, so
// that printing again reads the rows anew.
bool DeclaredList::beforePrint() {
    if (!gather()) return false;
    if (m_rows->isActive()) m_rows->close();
    m_rows->open();
    m_rows->first();
    if (!m_decl.emptyMessage.isEmpty() && m_rows->isEmpty()) {
        // A list of nothing would read as a month of zeros: say what is missing.
        ui::showMessage(m_decl.emptyMessage);
        return false;
    }
    return true;
}

namespace sql {

namespace {
// The condition that a VAT text is a whole number (blanks around it aside).
QString wholeNumber(const QString& expr) {
    // "27", " 5 " and "-1" pass; "", "5.5" and letters do not. A NULL gives NULL, which sends the
    // CASE expressions below to their ELSE.
    return QStringLiteral("TRIM(%1) REGEXP '^-?[0-9]+$'").arg(expr);
}
} // namespace

// A VAT text that is no whole number counts as 0. Both texts go into one arg call, so a percent
// sign inside the expression is not taken for a placeholder.
QString vatInt(const QString& expr) {
    return QStringLiteral("(CASE WHEN %1 THEN CAST(TRIM(%2) AS SIGNED) ELSE 0 END)")
        .arg(wholeNumber(expr), expr);
}

// VAT "27" on a net 1000 gives 127 * 1000 / 100 = 1270. Other VAT texts give NULL, which SUM
// skips. The brackets keep a net expression such as a - b whole.
QString grossOrNull(const QString& vatExpr, const QString& netExpr) {
    return QStringLiteral("(CASE WHEN %1 THEN (CAST(TRIM(%2) AS SIGNED) + 100) * (%3) / 100 ELSE NULL END)")
        .arg(wholeNumber(vatExpr), vatExpr, netExpr);
}

// Grouping leaves one row per key, so the join cannot multiply the outer rows; without a match mid
// is NULL. The leading blank lets the text be appended to a FROM clause.
QString firstRowIdJoin(const QString& table, const QString& key, const QString& alias, const QString& on) {
    return QStringLiteral(
               " LEFT JOIN (SELECT %2 AS k, MIN(id) AS mid FROM %1 GROUP BY %2) %3_k ON %3_k.k = %4")
        .arg(table, key, alias, on);
}

// Of rows with the same key, say ids 7 and 12, the one with id 7 is joined. The id join must come
// first, as the second condition refers to it.
QString firstRowJoin(const QString& table, const QString& key, const QString& alias, const QString& on) {
    return firstRowIdJoin(table, key, alias, on) +
           QStringLiteral(" LEFT JOIN %1 %2 ON %2.id = %2_k.mid").arg(table, alias);
}

QString shortDate(const QString& expr) {
    return QStringLiteral("DATE_FORMAT(%1, '%Y.%m.%d.')").arg(expr);
}

// A movement code starting with 1 adds its quantity, any other subtracts it: 5 under "111" counts
// as 5, under "231" as -5. A NULL code subtracts too.
QString correctionQuantity(const QString& alias) {
    return QStringLiteral("IF(LEFT(TRIM(%1.AVKOD), 1) = '1', %1.KESZLET, -%1.KESZLET)").arg(alias);
}

// The setting holds for this one statement only. The prefix must stand first, so a complete select
// is expected here.
QString sortedWhole(const QString& select) {
    return QStringLiteral("SET STATEMENT max_length_for_sort_data = 65536 FOR ") + select;
}

} // namespace sql

} // namespace lists
