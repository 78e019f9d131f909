/*
 * Turns a prepared page model into printer output or a saved PDF, HTML, CSV or xlsx file. Printer
 * and PDF share the same drawing call and page layout, with only the pixels per millimetre
 * differing, while HTML places each item by its millimetre box. CSV and xlsx first rebuild a
 * table: texts are grouped by printed row number, the fullest record line sets the columns, and
 * each text is then assigned to one of them. The dispatcher picks a writer by format, and a writer
 * reports failure by returning false with a message for the user.
 */
#include "platform/report/exporters.h"

#include "platform/report/formatter.h"
#include "platform/report/renderer.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/streamwriter.h"
#include "platform/sheet/workbook.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace report {

namespace {

// Zero margins and full page mode put the origin at the paper's corner, from which the item
// rectangles are measured. The orientation, not the paper size, carries the turning: Landscape
// makes QPageLayout swap the sides.
QPageLayout layoutOf(const Document& doc) {
    QPageLayout layout(QPageSize(doc.paperSize, QPageSize::Millimeter),
                       doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

// Returns false so that a caller can set the message and leave in one statement; a null error
// pointer just drops the message.
bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// Writes data beside path and renames it over path: a failed write leaves
// the old file whole. Not forced to disk (unlike QSaveFile): a print's file
// is opened right away, and a sync per file cost more than drawing a page.
bool replaceFile(const QString& path, const QByteArray& data, QString* error) {
    // A link is followed: its target gets the new content, the link stays.
    const QFileInfo link(path);
    // From here on info names the file that is really replaced; messages still show the path the
    // caller gave.
    const QFileInfo info(link.isSymLink() ? link.symLinkTarget() : path);
    // The temporary file sits in the target's own directory because a rename cannot cross file
    // systems.
    QTemporaryFile tmp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                       QStringLiteral(".XXXXXX"));
    // The flush is part of the test: write may only fill a buffer, so a full disk can show up as
    // late as here. On return the destructor removes the temporary file.
    if (!tmp.open() || tmp.write(data) != data.size() || !tmp.flush())
        return fail(error, QStringLiteral("A fájl nem írható: %1").arg(path));
    // The temporary file is private: the old file's rights, or a new file's.
    const QFile::Permissions rights = info.exists()
                                          ? info.permissions()
                                          : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    tmp.setPermissions(rights);
    tmp.close();
    // On POSIX systems rename replaces an existing target in one step, so a reader finds either
    // the old content or the new, never a part.
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(),
                    QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
        return fail(error, QStringLiteral("A fájl nem írható: %1").arg(path));
    // Switched off only after the rename; until then every early return relies on auto-removal to
    // clear the temporary file away.
    tmp.setAutoRemove(false);
    return true;
}

// The target changes only at commit. The result of write needs no check of its own, since
// QSaveFile remembers a write error and commit then fails.
bool saveText(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return fail(error, QStringLiteral("A fájl nem írható: %1").arg(path));
    f.write(data);
    if (!f.commit()) return fail(error, QStringLiteral("A fájl nem írható: %1").arg(path));
    return true;
}

// QString::number ignores the user's locale, so the decimal sign is the point that CSS requires:
// 12.5 gives "12.50mm".
QString css(double mm) {
    return QString::number(mm, 'f', 2) + QStringLiteral("mm");
}

QString htmlEscape(const QString& s) {
    return s.toHtmlEscaped();
}

// The family stands in single quotes because the result goes into a style attribute delimited by
// double quotes.
QString fontCss(const TextStyle& s) {
    QString out = QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;")
                      .arg(mappedFamily(s.family), QString::number(s.pointSize));
    if (s.bold) out += QStringLiteral("font-weight:bold;");
    if (s.italic) out += QStringLiteral("font-style:italic;");
    if (s.underline) out += QStringLiteral("text-decoration:underline;");
    // Black is left out, being what a browser uses anyway; this keeps the many plain texts short.
    if (s.color.isValid() && s.color != QColor(Qt::black))
        out += QStringLiteral("color:%1;").arg(s.color.name());
    return out;
}

// Returns finished markup, already escaped run by run, so the caller must not escape it again.
QString runsHtml(const PageItem& it) {
    QString out;
    for (const TextRun& r : it.runs) {
        QString text = htmlEscape(r.text);
        // The pair goes first: replacing single carriage returns before it would turn one line
        // break into two.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
        out += QStringLiteral("<span style=\"%1\">%2</span>").arg(fontCss(r.style), text);
    }
    return out;
}

// Quotes a field only when a comma, quote or line break would otherwise split it, doubling inner
// quotes: 5" pipe becomes "5"" pipe".
QString csvField(const QString& s) {
    if (!s.contains(',') && !s.contains('"') && !s.contains('\n') && !s.contains('\r')) return s;
    return '"' + QString(s).replace('"', QStringLiteral("\"\"")) + '"';
}

} // namespace

ExportFormat formatOfFile(const QString& path) {
    // Only the part after the last dot counts, in any case: "list.old.CSV" is taken as CSV.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("htm") || ext == QLatin1String("html")) return ExportFormat::Html;
    if (ext == QLatin1String("csv")) return ExportFormat::Csv;
    if (ext == QLatin1String("xlsx")) return ExportFormat::Xlsx;
    return ExportFormat::Pdf;
}

// The patterns use the same extensions as extensionOf; formatOfFile accepts "htm" besides.
QString exportFilter() {
    return QStringLiteral(
        "PDF dokumentum (*.pdf);;HTML weblap (*.html);;CSV fájl (*.csv);;Excel munkafüzet (*.xlsx)");
}

QString extensionOf(ExportFormat format) {
    switch (format) {
    case ExportFormat::Html:
        return QStringLiteral("html");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    // Leaves the switch for the return below, which also serves as the fallback for a value
    // outside the enumeration.
    case ExportFormat::Pdf:
        break;
    }
    return QStringLiteral("pdf");
}

bool writePdf(const Document& doc, const QString& path, QString* error) {
    // Drawn into memory first, so that a failed drawing leaves the file alone.
    QByteArray pdf;
    {
        // The inner block ends the painter, the writer and the buffer, in that order, before the
        // bytes in pdf are handed on.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        // Resolution and layout must be set before the painter begins, because begin opens the
        // first page with them.
        writer.setPageLayout(layoutOf(doc));
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Pelvar"));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(error, QStringLiteral("A PDF nem készíthető el: %1").arg(path));
        // At 1200 dots per inch this is about 47.24 dots per millimetre; it is read back from the
        // writer, so it follows a change of the resolution.
        const double pxPerMm = writer.resolution() / 25.4;
        for (int p = 0; p < doc.pageCount(); ++p) {
            // The painter's begin has already opened page one; a new page before each later one
            // avoids a blank sheet at either end.
            if (p > 0) writer.newPage();
            drawPage(painter, doc, p, pxPerMm);
        }
        painter.end();
    }
    return replaceFile(path, pdf, error);
}

QString toHtml(const Document& doc) {
    const QSizeF page = doc.pageSize();
    QString h;
    // All three values go in with one arg call, so a title that itself contains "%2" is not taken
    // for a place marker.
    h += QStringLiteral(
             "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n<style>\n"
             "body{background:#888;margin:0;padding:8mm 0}\n"
             ".page{position:relative;overflow:hidden;background:#fff;margin:0 auto 8mm;"
             "width:%2;height:%3}\n"
             ".page div{position:absolute;overflow:hidden;white-space:pre;line-height:1.15}\n"
             ".page div.w{white-space:pre-wrap}\n"
             "@media print{body{background:none;padding:0}.page{margin:0;page-break-after:always}}\n"
             "</style></head><body>\n")
             .arg(htmlEscape(doc.title), css(page.width()), css(page.height()));
    for (const Page& p : doc.pages) {
        h += QStringLiteral("<div class=\"page\">\n");
        for (const PageItem& it : p.items) {
            const QRectF& r = it.rect;
            const QString box = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                    .arg(css(r.left()), css(r.top()), css(r.width()), css(r.height()));
            switch (it.kind) {
            case ItemKind::Text: {
                // The box fixes the place on the page; the item's own font applies to plain text,
                // while runs override it with their own spans.
                QString style = box + fontCss(it.style);
                if (it.alignment & Qt::AlignRight)
                    style += QStringLiteral("text-align:right;");
                else if (it.alignment & Qt::AlignHCenter)
                    style += QStringLiteral("text-align:center;");
                if (it.background.isValid())
                    style += QStringLiteral("background:%1;").arg(it.background.name());
                // Exactly one of the two paths escapes the text: plain text here, runs inside
                // runsHtml.
                QString text = it.runs.empty() ? htmlEscape(it.text) : runsHtml(it);
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
                h += QStringLiteral("<div%1 style=\"%2\">%3</div>\n")
                         .arg(it.wordWrap ? QStringLiteral(" class=\"w\"") : QString(), style, text);
                break;
            }
            case ItemKind::Line: {
                // The longer side decides the direction, and a line with equal sides counts as
                // horizontal.
                const bool vertical = r.width() < r.height();
                // A pen thinner than 0.1 mm, zero included, is raised to 0.1 mm so that the line
                // stays visible.
                const QString border =
                    QStringLiteral("%1 solid %2").arg(css(std::max(it.penWidth, 0.1)), it.penColor.name());
                // The line is an empty block with one border. A vertical one 20 mm long gets
                // "width:0;height:0;height:20.00mm;border-left:..."; the later height wins over
                // the earlier zero.
                h += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:0;%4\"></div>\n")
                         .arg(css(r.left()), css(r.top()), vertical ? QStringLiteral("0") : css(r.width()),
                              vertical
                                  ? QStringLiteral("height:%1;border-left:%2").arg(css(r.height()), border)
                                  : QStringLiteral("border-top:") + border);
                break;
            }
            case ItemKind::Rect: {
                // With border-box the border is counted inside the rectangle; otherwise the block
                // would grow by the pen width on each side.
                QString style = box + QStringLiteral("box-sizing:border-box;");
                if (it.penWidth > 0)
                    style += QStringLiteral("border:%1 solid %2;").arg(css(it.penWidth), it.penColor.name());
                if (it.fill.isValid()) style += QStringLiteral("background:%1;").arg(it.fill.name());
                h += QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
                break;
            }
            case ItemKind::Picture: {
                // A null image gives no block at all, rather than a broken picture.
                if (it.image.isNull()) break;
                // The picture is encoded into the page itself, so the HTML stays a single file
                // with nothing beside it.
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                it.image.save(&buf, "PNG");
                // The percent signs of "100%" have no digit after them, so arg leaves them as they
                // are.
                h += QStringLiteral("<div style=\"%1\"><img style=\"width:100%;height:100%\" "
                                    "src=\"data:image/png;base64,%2\"></div>\n")
                         .arg(box, QString::fromLatin1(png.toBase64()));
                break;
            }
            }
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    return h;
}

bool writeHtml(const Document& doc, const QString& path, QString* error) {
    return saveText(path, toHtml(doc).toUtf8(), error);
}

std::vector<QStringList> bandRows(const Document& doc) {
    // The map's order by row number gives the document order. The pointers refer into doc, which
    // outlives them here.
    std::map<int, std::vector<const PageItem*>> rows;
    for (const Page& p : doc.pages)
        for (const PageItem& it : p.items)
            if (it.kind == ItemKind::Text) rows[it.row].push_back(&it);
    std::vector<QStringList> out;
    for (auto& [row, items] : rows) {
        // Reading order inside the band: texts whose tops lie within 2 mm of
        // a line's first text share that line, left to right.
        std::stable_sort(items.begin(), items.end(),
                         [](const PageItem* a, const PageItem* b) { return a->rect.top() < b->rect.top(); });
        // Each text gets its line's top as sort key. Comparing tops with a tolerance inside the
        // sort would not give a consistent order, which std::stable_sort requires.
        std::vector<std::pair<double, const PageItem*>> keyed;
        double lineTop = -1e9;
        for (const PageItem* it : items) {
            // Measured from the line's first text, not the previous one, so small steps do not
            // chain: tops 10, 11.5 and 12.3 give the lines {10, 11.5} and {12.3}.
            if (it->rect.top() - lineTop >= 2.0) lineTop = it->rect.top();
            keyed.emplace_back(lineTop, it);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first < b.first;
            return a.second->rect.left() < b.second->rect.left();
        });
        for (size_t i = 0; i < items.size(); ++i)
            items[i] = keyed[i].second;
        QStringList cells;
        for (const PageItem* it : items)
            cells << it->text;
        out.push_back(cells);
    }
    return out;
}

namespace {

// ---- the printed list as a table, for CSV and xlsx

struct TableCell {
    QString text;   // as printed
    QVariant value; // a number or a date; invalid = text
    QString format; // spreadsheet format code of a value ("" = general)
    bool bold = false;
};
using TableRow = std::map<int, TableCell>; // by column from 0

// The horizontal extent of a column on the page, in millimetres.
struct Span {
    double left, right;
    double width() const { return right - left; }
};

// The bands that become one table row each, however many lines they are printed on.
bool isRecordBand(BandKind k) {
    return k == BandKind::Detail || k == BandKind::SubDetail;
}

// Bands kept from the first page only, and never used to find the columns.
bool isHeaderBand(BandKind k) {
    return k == BandKind::PageHeader || k == BandKind::Title || k == BandKind::ColumnHeader;
}

// The texts of a band split into lines: texts whose tops lie within 2 mm of
// a line's first text share it; each line left to right.
std::vector<std::vector<const PageItem*>> linesOf(std::vector<const PageItem*> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const PageItem* a, const PageItem* b) { return a->rect.top() < b->rect.top(); });
    std::vector<std::vector<const PageItem*>> lines;
    // Far above any page, so the first text opens a line and lines.back() below has something to
    // refer to.
    double lineTop = -1e9;
    for (const PageItem* it : items) {
        if (it->rect.top() - lineTop >= 2.0) {
            lineTop = it->rect.top();
            lines.emplace_back();
        }
        lines.back().push_back(it);
    }
    for (auto& line : lines)
        std::stable_sort(line.begin(), line.end(), [](const PageItem* a, const PageItem* b) {
            return a->rect.left() < b->rect.left();
        });
    return lines;
}

// Negative when the two are apart, by the size of the gap: 10 to 20 against 25 to 40 gives -5.
// That still ranks a near column above a far one.
double overlap(const QRectF& r, const Span& s) {
    return std::min(r.right(), s.right) - std::max(r.left(), s.left);
}

// The column an item belongs to, and how well it fits there (shared width
// over joint width). A text over several columns goes by its left edge,
// any other by the edge or centre it is aligned on.
int preferredColumn(const PageItem& it, const std::vector<Span>& columns, double* share) {
    // Counts the columns of which the text covers more than half the width; from two on it is
    // treated as spanning, and its alignment is ignored.
    int spanned = 0;
    for (const Span& c : columns)
        if (overlap(it.rect, c) > 0.5 * c.width()) ++spanned;
    double anchor = it.rect.left();
    if (spanned < 2) {
        if (it.alignment & Qt::AlignRight)
            anchor = it.rect.right();
        else if (it.alignment & Qt::AlignHCenter)
            anchor = it.rect.center().x();
    }
    int best = -1;
    double bestOverlap = -1e9, bestDistance = 1e9;
    for (int i = 0; i < int(columns.size()); ++i) {
        const Span& c = columns[size_t(i)];
        // Zero inside the column and up to 1 mm beyond it; further out, the full distance to the
        // edge. For a column from 10 to 30, an anchor at 30.8 gives 0 and one at 32 gives 2.
        const double distance = anchor < c.left - 1    ? c.left - anchor
                                : anchor > c.right + 1 ? anchor - c.right
                                                       : 0;
        const double o = overlap(it.rect, c);
        // The nearest column wins, and at equal distance the larger overlap. A right-aligned text
        // ending at 30 is at distance 0 from both 10 to 30 and 30 to 50, and goes to the first.
        if (distance < bestDistance - 1e-9 ||
            (std::fabs(distance - bestDistance) <= 1e-9 && o > bestOverlap)) {
            best = i;
            bestDistance = distance;
            bestOverlap = o;
        }
    }
    // Happens only without columns; *share is then not written, so the caller must have set it.
    if (best < 0) return 0;
    const Span& c = columns[size_t(best)];
    // The width from the leftmost to the rightmost edge of both. A text from 12 to 28 in a column
    // from 10 to 30 scores 16 / 20 = 0.8.
    const double joint = std::max(it.rect.right(), c.right) - std::min(it.rect.left(), c.left);
    *share = joint > 0 ? std::max(0.0, bestOverlap) / joint : 0;
    return best;
}

QString numberFormatOf(const PageItem& it) {
    static const QRegularExpression spec(QStringLiteral("%[-0-9.:]*[dufnmgesxDUFNMGESX]"));
    // A format with a percent placeholder such as "%2.2n" is not passed on as a pattern; the
    // format is then worked out from the printed text. "0.00%" has no letter after the sign and
    // does go through.
    if (!it.format.isEmpty() && !spec.match(it.format).hasMatch()) {
        const QString code = spreadsheetFormat(it.format);
        if (!code.isEmpty()) return code;
    }
    // Second source: the number as printed. If that cannot be read either, the empty code means
    // the general format.
    if (const std::optional<PrintedNumber> n = readPrintedNumber(it.text)) return spreadsheetFormat(*n);
    return QString();
}

TableCell cellOf(const PageItem& it) {
    TableCell c;
    // Blanks that placed a text within its box mean nothing in a cell.
    c.text = it.text.trimmed();
    c.bold = it.style.bold;
    if (isNumeric(it.value)) {
        c.value = it.value.toDouble();
        c.format = numberFormatOf(it);
    } else if (it.value.typeId() == QMetaType::QDate || it.value.typeId() == QMetaType::QDateTime) {
        const bool withTime = it.value.typeId() == QMetaType::QDateTime;
        // A plain date becomes midnight of that day, so every date cell holds a QDateTime, the one
        // type writeXlsx checks for.
        const QDateTime dt = withTime ? it.value.toDateTime() : QDateTime(it.value.toDate(), QTime(0, 0));
        // An invalid date leaves the value unset, and the cell stays a text.
        if (dt.isValid()) {
            c.value = dt;
            c.format = QStringLiteral("yyyy.mm.dd");
            // The final dot is kept in the format when the printed text ends with one, so the cell
            // looks like the print.
            if (it.text.trimmed().endsWith(QLatin1Char('.'))) c.format += QLatin1Char('.');
            if (withTime) c.format += QStringLiteral(" h:mm:ss");
        }
    }
    return c;
}

// The columns of the list: the texts of the fullest line of its records
// (or, without records, of any body band), left to right.
std::vector<Span> columnsOf(const std::vector<std::vector<const PageItem*>>& bands) {
    std::vector<const PageItem*> fullest;
    // The second pass runs only if the first found no record; it then looks at every band that is
    // not a header.
    for (bool records : {true, false}) {
        for (const auto& band : bands) {
            // A band holds at least one text, since tableOf creates an entry only when adding to
            // it, and its first text stands for the whole band.
            const BandKind kind = band.front()->band;
            if (records ? !isRecordBand(kind) : isHeaderBand(kind)) continue;
            // Strictly more texts are needed to replace the fullest line, so among equals the
            // first printed sets the columns.
            for (auto& line : linesOf(band))
                if (line.size() > fullest.size()) fullest = std::move(line);
        }
        if (!fullest.empty()) break;
    }
    std::vector<Span> columns;
    for (const PageItem* it : fullest)
        columns.push_back({it->rect.left(), it->rect.right()});
    std::stable_sort(columns.begin(), columns.end(),
                     [](const Span& a, const Span& b) { return a.left < b.left; });
    return columns;
}

// One table row from texts of one printed band (a record) or one line.
TableRow rowOf(const std::vector<std::vector<const PageItem*>>& lines, const std::vector<Span>& columns) {
    struct Placing {
        const PageItem* item;
        int line, column;
        double share;
    };
    std::vector<Placing> items;
    for (int l = 0; l < int(lines.size()); ++l)
        for (const PageItem* it : lines[size_t(l)]) {
            // Blank texts have done their work in columnsOf; here they must not occupy a column.
            if (it->text.trimmed().isEmpty()) continue;
            double share = 0;
            const int column = columns.empty() ? 0 : preferredColumn(*it, columns, &share);
            // Items are stored in reading order, line by line and left to right; the index sort
            // further down relies on that.
            items.push_back({it, l, column, share});
        }
    // The best fitting texts take their columns first.
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable, so texts that fit equally well are served in reading order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return items[a].share > items[b].share; });
    TableRow row;
    // Points into items, which must not grow from here on.
    std::map<int, const Placing*> owner;
    std::vector<size_t> later;
    for (size_t i : order) {
        const Placing& p = items[i];
        const auto taken = owner.find(p.column);
        if (taken == owner.end()) {
            row[p.column] = cellOf(*p.item);
            owner[p.column] = &p;
            continue;
        }
        // Two texts of one line in one column: a label and its words share the cell.
        TableCell& cell = row[p.column];
        // Only texts of the same printed line are joined, and only if neither is a number or date,
        // because a value cannot share its cell. "Total" and "paid" become "Total paid".
        if (taken->second->line == p.line && !cell.value.isValid() && !cellOf(*p.item).value.isValid()) {
            cell.text = p.item->rect.left() < taken->second->item->rect.left()
                            ? p.item->text + QLatin1Char(' ') + cell.text
                            : cell.text + QLatin1Char(' ') + p.item->text;
            continue;
        }
        // A text from another line, or one that collides with a value, waits until every column
        // has its best fitting text.
        later.push_back(i);
    }
    // The rest, in reading order, in the next free columns to the right.
    std::sort(later.begin(), later.end());
    for (size_t i : later) {
        // The search may run past the last column: with 0 and 1 taken, a text that wanted 0 lands
        // in 2, even if the list has only two columns.
        int column = items[i].column + 1;
        while (row.count(column))
            ++column;
        row[column] = cellOf(*items[i].item);
    }
    return row;
}

// The list as rows of cells: the header of the first page in its own rows,
// line by line, then a row per record (each line of any other band its own
// row), every text in the column of the records' text under it. The page
// footers and the headers repeated on later pages are left out.
std::vector<TableRow> tableOf(const Document& doc) {
    std::map<int, std::vector<const PageItem*>> printed;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const PageItem& it : doc.pages[size_t(p)].items) {
            // Empty texts still mark their columns; they give no cells.
            if (it.kind != ItemKind::Text || it.pageNumber) continue;
            // Repeated headers would otherwise appear as rows in the middle of the records.
            if (it.band == BandKind::PageFooter || (p > 0 && isHeaderBand(it.band))) continue;
            printed[it.row].push_back(&it);
        }
    std::vector<std::vector<const PageItem*>> bands;
    for (auto& entry : printed)
        bands.push_back(std::move(entry.second));
    // Found once for the whole document, so that all rows, header included, line up in the same
    // columns.
    const std::vector<Span> columns = columnsOf(bands);
    std::vector<TableRow> rows;
    for (const auto& band : bands) {
        const auto lines = linesOf(band);
        // A record printed on several lines stays one row; rowOf gets all its lines and moves
        // colliding texts to the right.
        if (isRecordBand(band.front()->band)) {
            rows.push_back(rowOf(lines, columns));
            continue;
        }
        for (const auto& line : lines)
            rows.push_back(rowOf({line}, columns));
    }
    // A band or line of nothing but blank texts gives an empty map, which would otherwise become
    // an empty line.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const TableRow& r) { return r.empty(); }),
               rows.end());
    return rows;
}

// A number in a CSV field: its printed decimals, no thousands blanks, no unit.
QString csvNumber(const TableCell& c) {
    // The printed text supplies only the number of decimals; the digits come from the value. "1
    // 234,50 Ft" has two decimals, so the pattern is "0.00".
    const std::optional<PrintedNumber> n = readPrintedNumber(c.text);
    const double v = c.value.toDouble();
    if (n)
        return formatFloat(
            n->decimals ? QStringLiteral("0.") + QString(n->decimals, '0') : QStringLiteral("0"), v);
    return printText(QString(), v);
}

} // namespace

QString toCsv(const Document& doc) {
    QString out;
    for (const TableRow& row : tableOf(doc)) {
        if (row.empty()) continue;
        QStringList fields;
        for (const auto& [column, cell] : row) {
            // Fills skipped columns with empty fields, relying on the map's ascending order: cells
            // in columns 0 and 3 give "a,,,b". Nothing is added after the last cell, so rows may
            // differ in length.
            while (fields.size() < column)
                fields << QString();
            // Dates go out as printed. A number with decimals contains a comma and therefore ends
            // up quoted, as in "1234,50".
            fields << csvField(isNumeric(cell.value) ? csvNumber(cell) : cell.text);
        }
        out += fields.join(',') + QStringLiteral("\r\n");
    }
    return out;
}

bool writeCsv(const Document& doc, const QString& path, QString* error) {
    // A byte order mark lets spreadsheets read the Hungarian letters as UTF-8.
    return saveText(path, QByteArray("\xEF\xBB\xBF") + toCsv(doc).toUtf8(), error);
}

bool writeXlsx(const Document& doc, const QString& path, QString* error) {
    // Turns the sheet writer's errors into the false-and-message form of the other writers;
    // exceptions of other types pass through.
    try {
        sheet::StreamWriter w(path);
        // Longest text of each column, keyed from 1 like the sheet's columns, while TableRow
        // counts from 0.
        std::map<int, int> widest;
        int r = 0;
        for (const TableRow& row : tableOf(doc)) {
            ++r;
            for (const auto& [column, cell] : row) {
                const int style = w.style({cell.bold, cell.format});
                if (isNumeric(cell.value))
                    w.number(r, column + 1, cell.value.toDouble(), style);
                else if (cell.value.typeId() == QMetaType::QDateTime)
                    w.number(r, column + 1, sheet::dateSerial(cell.value.toDateTime()), style);
                else
                    w.text(r, column + 1, cell.text, style);
                // Measured on the printed text, not the value, since the cell's format shows it
                // much like the print.
                widest[column + 1] = std::max(widest[column + 1], int(cell.text.trimmed().size()));
            }
        }
        // Two characters are added and the sum is capped at 60: 12 characters give 14 * 256 =
        // 3584, and 80 give 60 * 256 = 15360.
        for (const auto& [col, chars] : widest)
            w.setColumnWidth(col, std::min(chars + 2, 60) * 256);
        // Comes after all cells and widths, and inside the try block so that an error on closing
        // is reported too.
        w.finish();
    } catch (const sheet::SheetError& e) {
        return fail(error, e.text());
    }
    return true;
}

// The format argument alone decides; the extension in path is not looked at.
bool exportDocument(const Document& doc, const QString& path, ExportFormat format, QString* error) {
    switch (format) {
    case ExportFormat::Pdf:
        return writePdf(doc, path, error);
    case ExportFormat::Html:
        return writeHtml(doc, path, error);
    case ExportFormat::Csv:
        return writeCsv(doc, path, error);
    case ExportFormat::Xlsx:
        return writeXlsx(doc, path, error);
    }
    return false;
}

bool printDocument(const Document& doc, QPrinter& printer, QString* error, int fromPage, int toPage) {
    // The printer belongs to the caller. There is no early return below, so the saved setup is put
    // back after a failed start as well.
    const QPageLayout saved = printer.pageLayout();
    const bool savedFull = printer.fullPage();
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(doc));
    printer.setDocName(doc.title);
    bool ok = true;
    QPainter painter;
    if (!painter.begin(&printer)) {
        // An empty name means that no printer is set up at all, which gets its own message.
        ok = fail(error, printer.printerName().isEmpty()
                             ? QStringLiteral("Nincs beállított nyomtató.")
                             : QStringLiteral("A nyomtató nem érhető el: %1").arg(printer.printerName()));
    } else {
        // Turns the 1-based range into indexes and cuts the end to the page count: pages 2 to 9 of
        // a five-page document give 1 to 4.
        const int first = fromPage > 0 ? fromPage - 1 : 0;
        const int last = toPage > 0 ? std::min(toPage, doc.pageCount()) - 1 : doc.pageCount() - 1;
        const double pxPerMm = printer.resolution() / 25.4;
        for (int p = first; p <= last; ++p) {
            // Compared with first, not 0, because a range may start later in the document and
            // begin has already opened its first sheet.
            if (p > first) printer.newPage();
            drawPage(painter, doc, p, pxPerMm);
        }
        // Printing must end before the layout is put back, as QPrinter does not take a new page
        // setup in the middle of a job.
        painter.end();
    }
    printer.setPageLayout(saved);
    printer.setFullPage(savedFull);
    return ok;
}

} // namespace report
