/*
 * Connects the layout engine, which computes with plain font records, to Qt's fonts and painters.
 * A call copies its arguments and the painter's font and pen colour into layout parameters, lets
 * layoutHtml compute lines and runs with the metrics of the painter's device, and then either
 * returns the extent or paints the result.
 */
#include "components/html/drawhtmltext.h"

#include "components/rtools.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

QFont rlib::toQFont(const HtmlFont& f) {
    QFont font(f.family);
    font.setPointSize(std::max(1, f.pointSize));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

HtmlFont rlib::fromQFont(const QFont& font, TColor color) {
    HtmlFont f;
    f.family = font.family();
    // A font set in pixels reports no point size (-1), so it is converted: 16 pixels at 96 per
    // inch give 12 points.
    f.pointSize = font.pointSize() > 0 ? font.pointSize()
                                       : std::max(1, qRound(font.pixelSize() * 72.0 / ScreenPixelsPerInch()));
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikeOut = font.strikeOut();
    f.color = color;
    return f;
}

int QtHtmlFontMetrics::textWidth(const HtmlFont& font, const QString& text) const {
    return QFontMetrics(rlib::toQFont(font), m_device).horizontalAdvance(text);
}

int QtHtmlFontMetrics::textHeight(const HtmlFont& font) const {
    return QFontMetrics(rlib::toQFont(font), m_device).height();
}

void rlib::paintHtmlLayout(QPainter& painter, const HtmlLayoutResult& layout) {
    painter.save();
    // Bevel lines come before the runs because each run then replaces the clip; the final restore
    // gives the caller back its own clip, pen and font.
    for (const HtmlLine& l : layout.lines) {
        painter.setPen(toQColor(l.color));
        painter.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    for (const HtmlRun& run : layout.runs) {
        painter.setClipRect(run.clip.toQRect());
        const QRect r = run.rect.toQRect();
        if (run.background != clNone) painter.fillRect(r, toQColor(run.background));
        painter.setFont(toQFont(run.font));
        painter.setPen(toQColor(run.font.color));
        // The text rectangle is one pixel wider than the measured run; the background above keeps
        // the exact width.
        painter.drawText(QRect(r.left(), r.top(), r.width() + 1, r.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, run.text);
    }
    painter.restore();
}

void rlib::DrawHTMLText(QWidget* /*control*/, QPainter& painter, const QString& text, TRect& rect,
                        bool calcOnly, bool enabled, bool wordWrap, bool beveled, TAlignment alignment,
                        TTextLayout layout, int innerSpace, int tabGridWidth, THTMLDrawMode mode,
                        TColor anchorColor, std::vector<TAnchorInfo>* anchors, int activeAnchor,
                        TColor brush) {
    HtmlLayoutParams p;
    p.text = text;
    p.rect = rect;
    p.calcOnly = calcOnly;
    p.enabled = enabled;
    p.wordWrap = wordWrap;
    p.beveled = beveled;
    p.alignment = alignment;
    p.layout = layout;
    p.innerSpace = innerSpace;
    p.tabGridWidth = tabGridWidth;
    p.mode = mode;
    p.anchorColor = anchorColor;
    p.collectAnchors = anchors != nullptr;
    p.activeAnchor = activeAnchor;
    p.font = fromQFont(painter.font(), fromQColor(painter.pen().color()));
    p.brush = brush;
    const QtHtmlFontMetrics metrics(painter.device());
    const HtmlLayoutResult result = layoutHtml(p, metrics);
    // Assigned before the empty check, so a text without content also clears the caller's list.
    // Measuring clears it too, since anchors are collected only while drawing.
    if (anchors) *anchors = result.anchors;
    // An empty text leaves rect untouched, even when measuring.
    if (result.empty) return;
    if (calcOnly)
        rect = result.rect;
    else
        paintHtmlLayout(painter, result);
}
