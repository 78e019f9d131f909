#include "platform/report/exporters.h"

#include "platform/report/renderer.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/streamwriter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <map>

namespace report {

namespace {

QPageLayout layoutOf(const Document& doc) {
    QPageLayout layout(QPageSize(doc.paperSize, QPageSize::Millimeter),
                       doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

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
    const QFileInfo info(link.isSymLink() ? link.symLinkTarget() : path);
    QTemporaryFile tmp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!tmp.open() || tmp.write(data) != data.size() || !tmp.flush())
        return fail(error, QStringLiteral("A fájl nem írható: %1").arg(path));
    // The temporary file is private: the old file's rights, or a new file's.
    const QFile::Permissions rights = info.exists() ? info.permissions()
                                                    : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                          QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    tmp.setPermissions(rights);
    tmp.close();
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(),
                    QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
        return fail(error, QStringLiteral("A fájl nem írható: %1").arg(path));
    tmp.setAutoRemove(false);
    return true;
}

bool saveText(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return fail(error, QStringLiteral("A fájl nem írható: %1").arg(path));
    f.write(data);
    if (!f.commit()) return fail(error, QStringLiteral("A fájl nem írható: %1").arg(path));
    return true;
}

QString css(double mm) {
    return QString::number(mm, 'f', 2) + QStringLiteral("mm");
}

QString htmlEscape(const QString& s) {
    return s.toHtmlEscaped();
}

QString fontCss(const TextStyle& s) {
    QString out = QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;")
                      .arg(mappedFamily(s.family), QString::number(s.pointSize));
    if (s.bold) out += QStringLiteral("font-weight:bold;");
    if (s.italic) out += QStringLiteral("font-style:italic;");
    if (s.underline) out += QStringLiteral("text-decoration:underline;");
    if (s.color.isValid() && s.color != QColor(Qt::black))
        out += QStringLiteral("color:%1;").arg(s.color.name());
    return out;
}

QString runsHtml(const PageItem& it) {
    QString out;
    for (const TextRun& r : it.runs) {
        QString text = htmlEscape(r.text);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
        out += QStringLiteral("<span style=\"%1\">%2</span>").arg(fontCss(r.style), text);
    }
    return out;
}

QString csvField(const QString& s) {
    if (!s.contains(',') && !s.contains('"') && !s.contains('\n') && !s.contains('\r')) return s;
    return '"' + QString(s).replace('"', QStringLiteral("\"\"")) + '"';
}

} // namespace

ExportFormat formatOfFile(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("htm") || ext == QLatin1String("html")) return ExportFormat::Html;
    if (ext == QLatin1String("csv")) return ExportFormat::Csv;
    if (ext == QLatin1String("xlsx")) return ExportFormat::Xlsx;
    return ExportFormat::Pdf;
}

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
    case ExportFormat::Pdf:
        break;
    }
    return QStringLiteral("pdf");
}

bool writePdf(const Document& doc, const QString& path, QString* error) {
    // Drawn into memory first, so that a failed drawing leaves the file alone.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setPageLayout(layoutOf(doc));
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Pelvar"));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(error, QStringLiteral("A PDF nem készíthető el: %1").arg(path));
        const double pxPerMm = writer.resolution() / 25.4;
        for (int p = 0; p < doc.pageCount(); ++p) {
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
                QString style = box + fontCss(it.style);
                if (it.alignment & Qt::AlignRight)
                    style += QStringLiteral("text-align:right;");
                else if (it.alignment & Qt::AlignHCenter)
                    style += QStringLiteral("text-align:center;");
                if (it.background.isValid())
                    style += QStringLiteral("background:%1;").arg(it.background.name());
                QString text = it.runs.empty() ? htmlEscape(it.text) : runsHtml(it);
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
                h += QStringLiteral("<div%1 style=\"%2\">%3</div>\n")
                         .arg(it.wordWrap ? QStringLiteral(" class=\"w\"") : QString(), style, text);
                break;
            }
            case ItemKind::Line: {
                const bool vertical = r.width() < r.height();
                const QString border =
                    QStringLiteral("%1 solid %2").arg(css(std::max(it.penWidth, 0.1)), it.penColor.name());
                h += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:0;%4\"></div>\n")
                         .arg(css(r.left()), css(r.top()), vertical ? QStringLiteral("0") : css(r.width()),
                              vertical
                                  ? QStringLiteral("height:%1;border-left:%2").arg(css(r.height()), border)
                                  : QStringLiteral("border-top:") + border);
                break;
            }
            case ItemKind::Rect: {
                QString style = box + QStringLiteral("box-sizing:border-box;");
                if (it.penWidth > 0)
                    style += QStringLiteral("border:%1 solid %2;").arg(css(it.penWidth), it.penColor.name());
                if (it.fill.isValid()) style += QStringLiteral("background:%1;").arg(it.fill.name());
                h += QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
                break;
            }
            case ItemKind::Picture: {
                if (it.image.isNull()) break;
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                it.image.save(&buf, "PNG");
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
        std::vector<std::pair<double, const PageItem*>> keyed;
        double lineTop = -1e9;
        for (const PageItem* it : items) {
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

QString toCsv(const Document& doc) {
    QString out;
    for (const QStringList& row : bandRows(doc)) {
        QStringList fields;
        for (const QString& c : row)
            fields << csvField(c);
        out += fields.join(',') + QStringLiteral("\r\n");
    }
    return out;
}

bool writeCsv(const Document& doc, const QString& path, QString* error) {
    // A byte order mark lets spreadsheets read the Hungarian letters as UTF-8.
    return saveText(path, QByteArray("\xEF\xBB\xBF") + toCsv(doc).toUtf8(), error);
}

bool writeXlsx(const Document& doc, const QString& path, QString* error) {
    try {
        sheet::StreamWriter w(path);
        std::map<int, int> widest;
        int r = 0;
        for (const QStringList& row : bandRows(doc)) {
            ++r;
            for (int c = 0; c < row.size(); ++c) {
                if (row[c].isEmpty()) continue;
                w.text(r, c + 1, row[c]);
                widest[c + 1] = std::max(widest[c + 1], int(row[c].size()));
            }
        }
        for (const auto& [col, chars] : widest)
            w.setColumnWidth(col, std::min(chars + 2, 60) * 256);
        w.finish();
    } catch (const sheet::SheetError& e) {
        return fail(error, e.text());
    }
    return true;
}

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
    const QPageLayout saved = printer.pageLayout();
    const bool savedFull = printer.fullPage();
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(doc));
    printer.setDocName(doc.title);
    bool ok = true;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ok = fail(error, printer.printerName().isEmpty()
                             ? QStringLiteral("Nincs beállított nyomtató.")
                             : QStringLiteral("A nyomtató nem érhető el: %1").arg(printer.printerName()));
    } else {
        const int first = fromPage > 0 ? fromPage - 1 : 0;
        const int last = toPage > 0 ? std::min(toPage, doc.pageCount()) - 1 : doc.pageCount() - 1;
        const double pxPerMm = printer.resolution() / 25.4;
        for (int p = first; p <= last; ++p) {
            if (p > first) printer.newPage();
            drawPage(painter, doc, p, pxPerMm);
        }
        painter.end();
    }
    printer.setPageLayout(saved);
    printer.setFullPage(savedFull);
    return ok;
}

} // namespace report
