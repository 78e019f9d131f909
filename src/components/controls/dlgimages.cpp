/*
 * Paints the small dialog, zoom and filter icons with QPainter at run time, so no image files are
 * loaded here. Each painter function draws one picture in 16 x 16 coordinates, and glyph gives it
 * a fresh canvas and returns the result. The Fill functions add these images to the caller's list
 * in a fixed order, which fixes the index numbers given in the header.
 */
#include "components/controls/dlgimages.h"

#include "components/controls/rimagelistex.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// The canvas is cleared first because a new QImage holds uninitialised pixels. Each call has its
// own painter, so pen, brush and font settings never carry over between glyphs.
QImage glyph(const std::function<void(QPainter&)>& draw) {
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return img;
}

// Round caps add half the width at each end: a 2.4 wide line from 3 to 13 covers 1.8 to 14.2,
// still inside the 16 pixels.
QPen pen(const QColor& c, double w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

const QColor kGreen(0, 140, 40), kRed(200, 30, 30), kBlue(30, 80, 170), kGrey(90, 90, 90);

void tick(QPainter& p) {
    p.setPen(pen(kGreen, 2.6));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
}
void cross(QPainter& p) {
    p.setPen(pen(kRed, 2.4));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}
void no(QPainter& p) {
    p.setPen(pen(kRed, 2));
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    p.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
}
void plus(QPainter& p) {
    p.setPen(pen(kGreen, 2.4));
    p.drawLine(QPointF(8, 3), QPointF(8, 13));
    p.drawLine(QPointF(3, 8), QPointF(13, 8));
}
void minus(QPainter& p) {
    p.setPen(pen(kRed, 2.4));
    p.drawLine(QPointF(3, 8), QPointF(13, 8));
}
void disk(QPainter& p) {
    p.setPen(pen(kBlue, 1.2));
    p.setBrush(QColor(120, 150, 210));
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 2.5, 6, 4));
}
void folder(QPainter& p) {
    p.setPen(pen(QColor(160, 120, 20), 1.2));
    p.setBrush(QColor(240, 200, 90));
    QPainterPath path;
    path.moveTo(2, 4);
    path.lineTo(6, 4);
    path.lineTo(7.5, 5.5);
    path.lineTo(14, 5.5);
    path.lineTo(14, 13);
    path.lineTo(2, 13);
    path.closeSubpath();
    p.drawPath(path);
}
void refresh(QPainter& p) {
    p.setPen(pen(kBlue, 2));
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: from 60 through
    // 280 to 340 degrees, leaving a gap at the right. The arrow head below covers the 60 degree
    // end.
    p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(10, 1.5), QPointF(13.5, 4.5), QPointF(9, 6)}));
}
void calendar(QPainter& p) {
    p.setPen(pen(kGrey, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.fillRect(QRectF(2, 3, 12, 3), kRed);
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    // Columns start at x 3, 6, 9 and 12 and rows at y 7.5, 9.8 and 12.1, so the last cell ends at
    // 13.6, 13.5, within the frame.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.drawRect(QRectF(3 + c * 3, 7.5 + r * 2.3, 1.6, 1.4));
}
void lens(QPainter& p) {
    p.setPen(pen(kGrey, 1.6));
    p.drawEllipse(QRectF(2, 2, 9, 9));
    p.setPen(pen(kGrey, 2.6));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
}
void funnel(QPainter& p) {
    p.setPen(pen(kGrey, 1));
    p.setBrush(QColor(90, 130, 200));
    p.drawPolygon(QPolygonF({QPointF(2, 3), QPointF(14, 3), QPointF(9.5, 8.5), QPointF(9.5, 13.5),
                             QPointF(6.5, 12), QPointF(6.5, 8.5)}));
}

} // namespace

void FillDialogImages(TrImageList& list) {
    list.SetSize(16, 16);
    // The order here is the image index, tick 0 to calendar 8; add new glyphs at the end.
    for (auto* f : {tick, cross, no, plus, minus, disk, folder, refresh, calendar})
        list.Add(glyph(f));
}

void FillZoomImages(TrImageList& list) {
    list.SetSize(16, 16);
    list.Add(glyph([](QPainter& p) {
        lens(p);
        // Replaces the 2.6 pen that lens leaves set; both strokes cross at 6.5, 6.5, the centre of
        // the lens.
        p.setPen(pen(kGrey, 1.4));
        p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
        p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
    }));
    list.Add(glyph([](QPainter& p) {
        lens(p);
        p.setPen(pen(kGrey, 1.4));
        p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
    }));
    list.Add(glyph([](QPainter& p) {
        p.setPen(pen(kBlue, 1.4));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
    }));
    list.Add(glyph([](QPainter& p) {
        p.setPen(pen(kBlue, 1.4));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        QFont f = p.font();
        // Sized in pixels, not points, so the text doesn't grow with the screen's DPI.
        f.setPixelSize(7);
        p.setFont(f);
        p.drawText(QRectF(2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("1:1"));
    }));
}

void FillFilterToolImages(TrImageList& list) {
    list.SetSize(16, 16);
    list.Add(glyph(funnel));
    list.Add(glyph([](QPainter& p) {
        funnel(p);
        p.setPen(pen(kRed, 2));
        p.drawLine(QPointF(9, 9), QPointF(14, 14));
        p.drawLine(QPointF(14, 9), QPointF(9, 14));
    }));
}
