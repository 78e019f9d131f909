#include "platform/report/renderer.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace report {

namespace {

// Texts are measured on a 1200 dpi image, fine enough that hinting and
// pixel rounding play no part.
QPaintDevice& measureDevice() {
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(47244);
        img.setDotsPerMeterY(47244);
        return img;
    }();
    return image;
}

bool sameFont(const TextStyle& a, const TextStyle& b) {
    return a.pointSize == b.pointSize && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.family == b.family;
}

QFont scaledFont(const TextStyle& style, double scale) {
    // Lists print long runs of texts in one style: keep the last font.
    static thread_local TextStyle lastStyle;
    static thread_local double lastScale = -1;
    static thread_local QFont last;
    if (scale != lastScale || !sameFont(style, lastStyle)) {
        last = fontFor(style);
        last.setPointSizeF(std::max(1.0, style.pointSize) * scale);
        lastStyle = style;
        lastScale = scale;
    }
    return last;
}

// Splits the item's text into paragraphs with their formats.
struct Paragraph {
    QString text;
    QList<QTextLayout::FormatRange> formats;
};

std::vector<Paragraph> paragraphsOf(const PageItem& item, double scale) {
    std::vector<Paragraph> out(1);
    auto addText = [&](const QString& text, const TextStyle* style) {
        int i = 0;
        while (i <= text.size()) {
            int br = i;
            while (br < text.size() && text.at(br) != '\r' && text.at(br) != '\n')
                ++br;
            const QString piece = text.mid(i, br - i);
            if (!piece.isEmpty()) {
                Paragraph& p = out.back();
                if (style) {
                    QTextLayout::FormatRange r;
                    r.start = int(p.text.size());
                    r.length = int(piece.size());
                    r.format.setFont(scaledFont(*style, scale));
                    r.format.setForeground(style->color);
                    p.formats << r;
                }
                p.text += piece;
            }
            if (br >= text.size()) break;
            // "\r\n" is one break.
            if (text.at(br) == '\r' && br + 1 < text.size() && text.at(br + 1) == '\n') ++br;
            out.emplace_back();
            i = br + 1;
        }
    };
    if (item.runs.empty())
        addText(item.text, nullptr);
    else
        for (const TextRun& run : item.runs)
            addText(run.text, &run.style);
    return out;
}

// Lays the item's text out into lines at the given width; returns the
// total height in device pixels.
double layoutText(const PageItem& item, QPaintDevice& device, double scale, double widthPx,
                  std::vector<std::unique_ptr<QTextLayout>>* layouts) {
    QTextOption option;
    option.setAlignment(Qt::Alignment(int(item.alignment & Qt::AlignHorizontal_Mask)));
    option.setWrapMode(item.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    const QFont base = scaledFont(item.style, scale);
    double y = 0;
    for (Paragraph& p : paragraphsOf(item, scale)) {
        auto layout = std::make_unique<QTextLayout>(p.text, base, &device);
        layout->setTextOption(option);
        layout->setFormats(p.formats);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(widthPx);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        if (layouts) layouts->push_back(std::move(layout));
    }
    return y;
}

} // namespace

QString mappedFamily(const QString& family) {
    const QString f = family.trimmed();
    if (f.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Sans");
    if (f.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (f.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    if (f.isEmpty() || f.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        static const QString sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        return sans.isEmpty() ? QStringLiteral("Liberation Sans") : sans;
    }
    return f;
}

QFont fontFor(const TextStyle& style) {
    QFont f(mappedFamily(style.family));
    f.setPointSizeF(std::max(1.0, style.pointSize));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

namespace {

void addStyleKey(QString& key, const TextStyle& s) {
    key += s.family;
    key += QLatin1Char('|');
    key += QString::number(s.pointSize);
    key += QLatin1Char(s.bold ? 'b' : '-');
    key += QLatin1Char(s.italic ? 'i' : '-');
    key += QLatin1Char(s.underline ? 'u' : '-');
    key += QLatin1Char('|');
}

// The text of an item, its runs with their styles.
void addTextKey(QString& key, const PageItem& item) {
    if (item.runs.empty()) {
        key += item.text;
    } else {
        for (const TextRun& r : item.runs) {
            addStyleKey(key, r.style);
            key += QString::number(r.text.size());
            key += QLatin1Char(':');
            key += r.text;
        }
    }
}

// What decides an item's text height.
QString heightKey(const PageItem& item) {
    QString key = QString::number(item.rect.width(), 'g', 12);
    key += QLatin1Char(item.wordWrap ? 'w' : '-');
    key += QString::number(int(item.alignment & Qt::AlignHorizontal_Mask));
    key += QLatin1Char('|');
    addStyleKey(key, item.style);
    addTextKey(key, item);
    return key;
}

} // namespace

double quickTextWidth(const PageItem& item) {
    // The advances of the Latin letters in each of the last few fonts, each
    // found once: without kerning (see fontFor()) a text of them is as wide
    // as their sum, and shaping every text again cost more than its drawing.
    // A list's bands take turns with a few fonts.
    struct Measured {
        TextStyle style;
        std::unique_ptr<QFontMetricsF> metrics;
        std::array<double, 0x250> advances;
    };
    static thread_local std::vector<std::unique_ptr<Measured>> fonts;
    static const double pxPerMm = measureDevice().logicalDpiX() / 25.4;
    auto found = std::find_if(fonts.begin(), fonts.end(), [&](const std::unique_ptr<Measured>& m) {
        return sameFont(item.style, m->style);
    });
    if (found == fonts.end()) {
        if (fonts.size() >= 8) fonts.erase(fonts.begin());
        auto m = std::make_unique<Measured>();
        m->style = item.style;
        m->metrics = std::make_unique<QFontMetricsF>(fontFor(item.style), &measureDevice());
        m->advances.fill(-1);
        fonts.push_back(std::move(m));
        found = fonts.end() - 1;
    }
    Measured& m = **found;
    double w = 0;
    for (const QChar c : item.text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= m.advances.size()) return m.metrics->horizontalAdvance(item.text) / pxPerMm;
        double& a = m.advances[u];
        if (a < 0) a = m.metrics->horizontalAdvance(c);
        w += a;
    }
    return w / pxPerMm;
}

namespace {

// The width of a text on one line, remembered by its style and text key.
double measuredWidth(QString&& key, const PageItem& item) {
    static thread_local QHash<QString, double> known;
    const auto found = known.constFind(key);
    if (found != known.constEnd()) return *found;
    QPaintDevice& dev = measureDevice();
    const double pxPerMm = dev.logicalDpiX() / 25.4;
    PageItem line;
    line.text = item.text;
    line.runs = item.runs;
    line.style = item.style;
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    layoutText(line, dev, 1.0, 1e7, &layouts);
    double w = 0;
    for (const auto& layout : layouts)
        for (int i = 0; i < layout->lineCount(); ++i)
            w = std::max(w, layout->lineAt(i).naturalTextWidth());
    w /= pxPerMm;
    if (known.size() > 4096) known.clear();
    known.insert(std::move(key), w);
    return w;
}

} // namespace

double textWidth(const PageItem& item) {
    QString key;
    addStyleKey(key, item.style);
    addTextKey(key, item);
    return measuredWidth(std::move(key), item);
}

double widestTextWidth(const QStringList& texts, const TextStyle& style) {
    // The style's part of the key is made once for all the texts.
    QString head;
    addStyleKey(head, style);
    PageItem item;
    item.style = style;
    double w = 0;
    for (const QString& t : texts) {
        if (t.isEmpty()) continue;
        QString key;
        key.reserve(head.size() + t.size());
        key += head;
        key += t;
        item.text = t;
        w = std::max(w, measuredWidth(std::move(key), item));
    }
    return w;
}

double textHeight(const PageItem& item) {
    // A text made to fit its box is measured again when the report is
    // prepared: remember the last heights.
    static thread_local QHash<QString, double> known;
    QString key = heightKey(item);
    const auto found = known.constFind(key);
    if (found != known.constEnd()) return *found;
    QPaintDevice& dev = measureDevice();
    const double pxPerMm = dev.logicalDpiY() / 25.4;
    const double h = layoutText(item, dev, 1.0, item.rect.width() * pxPerMm, nullptr) / pxPerMm;
    if (known.size() > 4096) known.clear();
    known.insert(std::move(key), h);
    return h;
}

void drawItem(QPainter& painter, const PageItem& item, double pxPerMm) {
    const QRectF r(item.rect.x() * pxPerMm, item.rect.y() * pxPerMm, item.rect.width() * pxPerMm,
                   item.rect.height() * pxPerMm);
    switch (item.kind) {
    case ItemKind::Line: {
        QPen pen(item.penColor, std::max(item.penWidth * pxPerMm, 0.5));
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QLineF(r.topLeft(), r.bottomRight()));
        break;
    }
    case ItemKind::Rect: {
        painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        if (item.penWidth > 0)
            painter.setPen(QPen(item.penColor, std::max(item.penWidth * pxPerMm, 0.5)));
        else
            painter.setPen(Qt::NoPen);
        painter.drawRect(r);
        painter.setBrush(Qt::NoBrush);
        break;
    }
    case ItemKind::Picture:
        if (!item.image.isNull()) painter.drawImage(r, item.image);
        break;
    case ItemKind::Text: {
        if (item.background.isValid()) painter.fillRect(r, item.background);
        if (item.text.isEmpty()) break;
        // One layout for every device: the text is laid out at the measuring
        // resolution, where the report measured it, and drawn scaled, so the
        // preview, the printer and the PDF break and clip it alike.
        QPaintDevice& dev = measureDevice();
        const double mPx = dev.logicalDpiY() / 25.4;
        const QRectF box(0, 0, item.rect.width() * mPx, item.rect.height() * mPx);
        std::vector<std::unique_ptr<QTextLayout>> layouts;
        const double h = layoutText(item, dev, 1.0, box.width(), &layouts);
        double top = 0;
        if (item.alignment & Qt::AlignVCenter)
            top = (box.height() - h) / 2;
        else if (item.alignment & Qt::AlignBottom)
            top = box.height() - h;
        const double slack = 0.1 * mPx; // glyphs that overhang their advance (italics)
        // The clip and the change of transform each cost a graphics state in
        // a PDF or on a printer: a text that fits its box needs no clip, and
        // where the device measures like the measuring image no scaling.
        bool fits = top >= -slack && top + h <= box.height() + slack;
        for (size_t i = 0; fits && i < layouts.size(); ++i)
            for (int l = 0; fits && l < layouts[i]->lineCount(); ++l) {
                const QRectF t = layouts[i]->lineAt(l).naturalTextRect();
                fits = t.left() >= -slack && t.right() <= box.width() + slack;
            }
        const double scale = pxPerMm / mPx;
        painter.setPen(item.style.color);
        if (fits && std::abs(scale - 1.0) < 1e-9) {
            for (const auto& layout : layouts)
                layout->draw(&painter, r.topLeft() + QPointF(0, top));
            break;
        }
        painter.save();
        painter.translate(r.topLeft());
        painter.scale(scale, scale);
        if (!fits) painter.setClipRect(box.adjusted(-slack, -slack, slack, slack), Qt::IntersectClip);
        for (const auto& layout : layouts)
            layout->draw(&painter, QPointF(0, top));
        painter.restore();
        break;
    }
    }
}

void drawPage(QPainter& painter, const Document& doc, int page, double pxPerMm) {
    if (page < 0 || page >= doc.pageCount()) return;
    for (const PageItem& item : doc.pages[size_t(page)].items)
        drawItem(painter, item, pxPerMm);
}

} // namespace report
