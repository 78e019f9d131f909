/*
 * Turns a table of texts into a report layout and the data set it prints from. Widths are measured
 * first, because they decide the orientation, the scaling and the columns' places; then the rows
 * go into the memory table and the bands are laid out. Titles, rows and sums share the same places
 * and widths, which keeps them in line. The report is given a pointer to the memory table, so that
 * table has to live as long as the report prints from it.
 */
#include "components/controls/xlsprint.h"

#include "platform/db/memtable.h"
#include "platform/report/report.h"

#include <algorithm>

namespace {

constexpr double kRowHeight = 4.2;  // mm
constexpr double kCharWidth = 1.7;  // mm of an average character at 8 points
constexpr double kPadding = 2.0;    // mm between columns
constexpr double kMinColumn = 8.0;  // mm
constexpr double kMaxColumn = 80.0; // mm; a longer text shrinks or is cut

// Lines may differ in length; the longest of titles, sums and rows sets the count, so no cell is
// dropped.
int columnCount(const TXLSPrintTable& t) {
    qsizetype n = std::max(t.titles.size(), t.sums.size());
    for (const QStringList& r : t.rows)
        n = std::max(n, r.size());
    return int(n);
}

// Each column's width in mm for its longest line of text.
std::vector<double> columnWidths(const TXLSPrintTable& t, int n) {
    std::vector<double> w(size_t(n), kMinColumn);
    auto take = [&](const QStringList& line) {
        for (int i = 0; i < std::min(n, int(line.size())); ++i) {
            // Only the text before the first line break is measured: 20 characters need 20 * 1.7 +
            // 2 = 36 mm.
            const double need = line[i].section('\n', 0, 0).size() * kCharWidth + kPadding;
            // The lower bound is the width reached so far, so a column only grows, from 8 mm up to
            // 80 mm.
            w[size_t(i)] = std::clamp(need, w[size_t(i)], kMaxColumn);
        }
    };
    take(t.titles);
    take(t.sums);
    for (const QStringList& r : t.rows)
        take(r);
    return w;
}

bool hasLineBreaks(const TXLSPrintTable& t, int column) {
    for (const QStringList& r : t.rows)
        if (column < r.size() && r[column].contains('\n')) return true;
    return false;
}

void fillRows(db::MemTable& rows, const TXLSPrintTable& t, int n) {
    rows.close();
    rows.emptyTable();
    // The detail band finds its data by these names, C0, C1 and so on; change both places
    // together.
    for (int i = 0; i < n; ++i)
        rows.addField(QStringLiteral("C%1").arg(i), db::FieldType::String);
    rows.open();
    for (const QStringList& line : t.rows) {
        rows.append();
        for (int i = 0; i < std::min(n, int(line.size())); ++i)
            rows.field(i).setValue(line[i]);
        rows.post();
    }
    rows.first();
}

// One band's texts at the columns' places, bold or not, with a rule.
void lineOfTexts(report::Band& band, const QStringList& texts, const std::vector<double>& x,
                 const std::vector<double>& w, const std::vector<bool>& right, bool ruleBelow) {
    for (int i = 0; i < std::min(int(texts.size()), int(w.size())); ++i) {
        const Qt::Alignment a = i < int(right.size()) && right[size_t(i)] ? Qt::AlignRight : Qt::AlignLeft;
        report::Element& e =
            band.label(texts[i], {x[size_t(i)], 0.5, w[size_t(i)] - kPadding, kRowHeight - 0.5}, a);
        e.font.bold = true;
    }
    // Needs at least one column, since back() on an empty vector is undefined; both calls test n >
    // 0 first.
    const double width = x.back() + w.back();
    if (ruleBelow)
        band.hLine(0, kRowHeight + 0.5, width);
    else
        band.hLine(0, 0, width);
    band.height = kRowHeight + 1;
}

} // namespace

void BuildTablePrint(report::Report& r, db::MemTable& rows, const TXLSPrintTable& t) {
    const int n = columnCount(t);
    std::vector<double> w = columnWidths(t, n);
    double total = 0;
    for (double v : w)
        total += v;
    const double portrait = r.paperSize.width() - r.margins.left() - r.margins.right();
    // Turned paper uses its height as width, while the left and right margins stay the same.
    const double landscape = r.paperSize.height() - r.margins.left() - r.margins.right();
    r.landscape = total > portrait;
    const double room = r.landscape ? landscape : portrait;
    // One factor for all columns keeps their proportions: 320 mm of columns in 240 mm of room are
    // multiplied by 0.75, so 80 mm becomes 60 mm.
    if (total > room)
        for (double& v : w)
            v *= room / total;
    // Widths of 8, 20 and 30 mm give the places 0, 8 and 28.
    std::vector<double> x(size_t(n), 0.0);
    for (int i = 1; i < n; ++i)
        x[size_t(i)] = x[size_t(i - 1)] + w[size_t(i - 1)];
    fillRows(rows, t, n);

    r.title = t.title;
    r.dataSet = &rows;
    r.font.pointSize = 8;
    report::Band& head = r.titleBand();
    report::Element& title = head.label(t.title, {0, 0, room, 7});
    title.font.pointSize = 12;
    title.font.bold = true;
    head.height = 9;
    if (!t.titles.isEmpty() && n > 0) lineOfTexts(r.columnHeader(), t.titles, x, w, t.rightAligned, true);
    report::Band& detail = r.detail();
    detail.height = kRowHeight;
    for (int i = 0; i < n; ++i) {
        const Qt::Alignment a =
            i < int(t.rightAligned.size()) && t.rightAligned[size_t(i)] ? Qt::AlignRight : Qt::AlignLeft;
        // The padding is taken off the element's width, not its place, and so forms the gap before
        // the next column.
        report::Element& e =
            detail.dataText(QStringLiteral("C%1").arg(i),
                            {x[size_t(i)], 0, w[size_t(i)] - kPadding, kRowHeight}, QString(), a);
        // A column of texts in several lines prints them all; its row grows.
        if (hasLineBreaks(t, i)) {
            e.autoStretch = true;
            e.wordWrap = true;
        }
    }
    if (!t.sums.isEmpty() && n > 0) lineOfTexts(r.summary(), t.sums, x, w, t.rightAligned, false);
    report::Band& foot = r.pageFooter();
    foot.systemData(report::SystemData::PageNumber, {room - 40, 1, 40, 4}, QStringLiteral("Oldal: "),
                    Qt::AlignRight);
    foot.height = 6;
}
