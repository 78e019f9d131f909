/*
 * Draws a panel in layers and lets the user drag it about or resize it by its edges. The setters
 * store a value and, where it can show, request a repaint; the public fields such as Color,
 * Alignment and BevelWidth are plain data, so a change to one of them shows only at the next
 * repaint. A paint event runs paintPanel, which lays down base colour, background, caption and
 * bevels, each over the last. A drag runs from press through move to release, with m_drag holding
 * the grabbed zone and htClient meaning that no drag is on.
 */
#include "components/controls/gradpan.h"

#include "components/rtools.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

TGradPan::TGradPan(QWidget* parent) : QWidget(parent) {
    m_bitmap = QImage(50, 50, QImage::Format_RGB32);
    m_bitmap.fill(Qt::white);
    QPainter p(&m_bitmap);
    p.setPen(Qt::black);
    // The outline reaches one pixel past the given size, so 49 covers pixels 0 to 49 and lies on
    // the outer edge of the 50-pixel picture.
    p.drawRect(0, 0, 49, 49);
}

void TGradPan::setCaption(const QString& c) {
    m_caption = c;
    update();
}
void TGradPan::setBackGroundEffect(TDirection d) {
    m_dir = d;
    update();
}
void TGradPan::setVertAlign(TVertAlign v) {
    m_vertAlign = v;
    update();
}
void TGradPan::setColorStart(TColor c) {
    m_start = c;
    update();
}
void TGradPan::setColorEnd(TColor c) {
    m_end = c;
    update();
}
void TGradPan::setColorShadow(TColor c) {
    m_shadow = c;
    update();
}
void TGradPan::setTextEffect(TTextEffect e) {
    m_effect = e;
    update();
}
void TGradPan::setTextRotation(TTextRotation r) {
    m_rotation = r;
    update();
}
void TGradPan::setCtl3D(bool on) {
    m_ctl3D = on;
    update();
}
// A null image is accepted: paintBackground then fills with m_start instead.
void TGradPan::setBitmap(const QImage& image) {
    m_bitmap = image;
    if (m_dir == bdStretchImage || m_dir == bdTileImage) update();
}

// Each step is worked out from the two end colours, not from the step before, so rounding does not
// add up. The cast cuts towards zero: a channel going from 0 to 255 holds 2 at step 1 and 252 at
// step 99.
TGradPan::TGrArray TGradPan::ramp(TColor a, TColor b) {
    TGrArray out{};
    auto channel = [](TColor c, int shift) { return int((std::uint32_t(c) >> shift) & 0xFF); };
    for (int i = 0; i < 100; ++i) {
        int v[3];
        for (int k = 0; k < 3; ++k) {
            const int ca = channel(a, 8 * k), cb = channel(b, 8 * k);
            v[k] = int(ca + (double(cb - ca) / 100.0) * i);
        }
        out[size_t(i)] = rgbColor(v[0], v[1], v[2]);
    }
    return out;
}

// Corners are tested before the plain edges, since a corner point also satisfies the edge tests.
// With w = 100 and m = 6, x = 5 is still left and x = 95 is right, while x = 94 falls through to
// the caption zone, which moves the panel. htClient is not returned, so it is free to mean "no
// drag".
TGradPan::HitZone TGradPan::hitTestAt(int x, int y, int w, int h, int m) {
    if (x < m && y < m) return htTopLeft;
    if (x < m && h - y < m) return htBottomLeft;
    if (x < m) return htLeft;
    if (w - x < m && y < m) return htTopRight;
    if (w - x < m && h - y < m) return htBottomRight;
    if (w - x < m) return htRight;
    if (y < m) return htTop;
    if (h - y < m) return htBottom;
    return htCaption;
}

void TGradPan::paintBackground(QPainter& p, int w, int h) {
    auto stripes = [&](const TGrArray& r, bool horizontal, bool mirrored) {
        for (int i = 0; i < 100; ++i) {
            // A mirrored ramp runs there and back at double speed: bands 0 to 49 take the odd
            // entries 1, 3 up to 99, and bands 50 to 99 take the even entries 98, 96 down to 0.
            const TColor c =
                mirrored ? (i < 50 ? r[size_t(2 * i + 1)] : r[size_t(198 - 2 * i)]) : r[size_t(i)];
            const int size = horizontal ? h : w;
            // Both edges come from the same formula, so each band ends exactly where the next
            // begins and no gap shows. On a side shorter than 100 pixels some bands are empty and
            // paint nothing.
            const int a = rlib::MulDiv(i, size, 100), b = rlib::MulDiv(i + 1, size, 100);
            const QRect band = horizontal ? QRect(0, a, w, b - a) : QRect(a, 0, b - a, h);
            p.fillRect(band, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        }
    };
    // Under Ctl3D the picture keeps clear of the border and both bevels; the flat colour and the
    // gradients ignore this inset.
    const int b = m_ctl3D ? BorderWidth + 2 * BevelWidth : 0;
    switch (m_dir) {
    case bdFlat:
        p.fillRect(0, 0, w, h, toQColor(m_start));
        break;
    case bdUp:
        stripes(ramp(m_start, m_end), true, false);
        break;
    case bdDown:
        stripes(ramp(m_end, m_start), true, false);
        break;
    case bdLeft:
        stripes(ramp(m_start, m_end), false, false);
        break;
    case bdRight:
        stripes(ramp(m_end, m_start), false, false);
        break;
    case bdHorzIn:
        stripes(ramp(m_start, m_end), true, true);
        break;
    case bdHorzOut:
        stripes(ramp(m_end, m_start), true, true);
        break;
    case bdVertIn:
        stripes(ramp(m_start, m_end), false, true);
        break;
    case bdVertOut:
        stripes(ramp(m_end, m_start), false, true);
        break;
    case bdStretchImage:
    case bdTileImage:
        // An empty picture would make the tile count below divide by zero, so it falls back to the
        // start colour.
        if (m_bitmap.isNull() || m_bitmap.width() == 0 || m_bitmap.height() == 0) {
            p.fillRect(0, 0, w, h, toQColor(m_start));
        } else if (m_dir == bdStretchImage) {
            p.drawImage(QRect(b, b, w - 2 * b - 1, h - 2 * b - 1), m_bitmap);
        } else {
            const int bw = m_bitmap.width(), bh = m_bitmap.height();
            // The extra tile covers the remainder: 120 pixels with 50-pixel tiles give 120 / 50 +
            // 1 = 3 columns, at 0, 50 and 100. The last one may run past the inner area; the
            // bevels are painted over it later.
            const int cols = (w - 2 * b) / bw + 1, rows = (h - 2 * b) / bh + 1;
            for (int c = 1; c <= cols; ++c)
                for (int r = 1; r <= rows; ++r)
                    p.drawImage(bw * (c - 1) + b, bh * (r - 1) + b, m_bitmap);
        }
        break;
    }
}

// Works out an anchor point (x, y) for the chosen rotation, then draws the text there once per
// effect offset and finally in the font colour.
void TGradPan::paintCaption(QPainter& p, int w, int h) {
    if (m_caption.isEmpty()) return;
    // Rotated captions keep at most 255 characters.
    const QString text = m_rotation == trNone ? m_caption : m_caption.left(255);
    // Measured for the painter's own device, because paintPanel can be handed a painter on
    // something other than the widget.
    const QFontMetrics fm(font(), p.device());
    const int B = BorderWidth + BevelWidth;
    const int th = fm.height();
    int x = 0, y = 0;
    int hAlign = 0; // 0 left, 1 right, 2 centre: where the anchor sits on the text line
    switch (m_rotation) {
    case trNone:
        x = Alignment == taLeftJustify ? B + 2 : (Alignment == taRightJustify ? w - B - 2 : w / 2);
        hAlign = Alignment == taLeftJustify ? 0 : (Alignment == taRightJustify ? 1 : 2);
        y = m_vertAlign == vlTop ? B + 2 : (m_vertAlign == vlCenter ? h / 2 - th / 2 : h - B - th - 1);
        break;
    // Turned by -90 degrees the text runs upwards and its height extends to the right of x. Top
    // alignment therefore puts the end of the text at the anchor (hAlign 1), and bottom alignment
    // its start.
    case TrUp:
        x = Alignment == taLeftJustify ? B + 2
                                       : (Alignment == taRightJustify ? w - B - th - 1 : w / 2 - th / 2);
        y = m_vertAlign == vlTop ? B + 2 : (m_vertAlign == vlCenter ? h / 2 - th / 2 : h - B - 1);
        hAlign = m_vertAlign == vlTop ? 1 : (m_vertAlign == vlCenter ? 2 : 0);
        break;
    // Turned by 90 degrees the text runs downwards and its height extends to the left of x, which
    // is why the left-justified anchor has th added.
    case TrDown:
        x = Alignment == taLeftJustify ? th + B + 1
                                       : (Alignment == taRightJustify ? w - B - 2 : th / 2 + w / 2);
        y = m_vertAlign == vlTop ? B + 1 : (m_vertAlign == vlCenter ? h / 2 - th / 2 : h - B - 2);
        hAlign = m_vertAlign == vlTop ? 0 : (m_vertAlign == vlCenter ? 2 : 1);
        break;
    }
    const int tw = fm.horizontalAdvance(text);
    const int dx = hAlign == 0 ? 0 : (hAlign == 1 ? -tw : -tw / 2);
    // The rotation turns about the anchor, so the translation must come first. Save and restore
    // keep one copy's transform from building up on the next.
    auto draw = [&](int px, int py, const QColor& c) {
        p.save();
        p.translate(px, py);
        if (m_rotation == TrUp)
            p.rotate(-90);
        else if (m_rotation == TrDown)
            p.rotate(90);
        p.setPen(c);
        p.drawText(dx, fm.ascent(), text);
        p.restore();
    };
    const QColor S = toQColor(m_shadow), F = toQColor(FontColor), black(Qt::black);
    // The effect copies go down first, each one pixel off the anchor, so that the caption itself
    // covers their middle and only their rims show.
    switch (m_effect) {
    case tenone:
        break;
    case teShadow:
        draw(x + 1, y + 1, S);
        break;
    case teRaised:
        draw(x - 1, y, S);
        draw(x, y - 1, S);
        draw(x + 1, y, black);
        draw(x, y + 1, black);
        break;
    case teLowered:
        draw(x + 1, y, S);
        draw(x, y + 1, S);
        draw(x - 1, y, black);
        draw(x, y - 1, black);
        break;
    case teEmbossed:
        draw(x - 1, y, S);
        draw(x + 1, y, S);
        draw(x, y - 1, S);
        draw(x, y + 1, S);
        break;
    }
    draw(x, y, F);
}

void TGradPan::paintBevels(QPainter& p, int w, int h) {
    // Lines end one pixel short of their end point, as the platform's line
    // drawing does.
    auto line = [&](int x0, int y0, int x1, int y1, const QColor& c) {
        p.setPen(c);
        const int sx = (x1 > x0) - (x1 < x0), sy = (y1 > y0) - (y1 < y0);
        // Without this return a line of no length would still set one pixel, as both signs are 0.
        if (x0 == x1 && y0 == y1) return;
        p.drawLine(x0, y0, x1 - sx, y1 - sy);
    };
    const QColor white(Qt::white), grey(0x80, 0x80, 0x80);
    // Draws BevelWidth nested frames, the first colour on the top and left, the second on the
    // bottom and right. Cuts other than bvRaised take grey first.
    auto bevel = [&](TBevelCut cut, int inset) {
        const QColor first = cut == bvRaised ? white : grey, second = cut == bvRaised ? grey : white;
        for (int k = 0; k < BevelWidth; ++k) {
            const int i = k + inset;
            line(i, i, w - inset, i, first);
            line(i, i, i, h - inset, first);
            line(i, h - i - 1, w - i, h - i - 1, second);
            line(w - i - 1, h - i - 1, w - i - 1, i, second);
        }
    };
    if (BevelOuter != bvNone) bevel(BevelOuter, 0);
    // The inner bevel starts inside the outer one and the border: with BevelWidth 2 and
    // BorderWidth 3 its inset is 5.
    const int o = (BevelOuter != bvNone ? BevelWidth : 1) + BorderWidth;
    if (BevelInner != bvNone) bevel(BevelInner, o);
    if (m_ctl3D && BevelInner != bvNone) {
        const int o2 = BevelOuter != bvNone ? BevelWidth - 1 : 0;
        p.setPen(toQColor(Color));
        p.setBrush(Qt::NoBrush);
        // Repaints the border strip in the panel colour, one frame per pixel. In the same example
        // o2 is 1 and d runs over 2, 3 and 4, just between the outer bevel at 0 and 1 and the
        // inner one from 5.
        for (int k = 1; k <= BorderWidth; ++k) {
            const int d = o2 + k;
            p.drawRect(d, d, w - 2 * d - 1, h - 2 * d - 1);
        }
    }
}

// The base fill stays visible wherever the background leaves pixels uncovered, such as the inset
// around a picture under Ctl3D.
void TGradPan::paintPanel(QPainter& p) {
    const int w = width(), h = height();
    p.setFont(font());
    p.fillRect(0, 0, w, h, toQColor(Color));
    paintBackground(p, w, h);
    paintCaption(p, w, h);
    paintBevels(p, w, h);
}

void TGradPan::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintPanel(p);
}

// Runs for moves made by code as well as for drags, the callback before the signal. An empty
// std::function must not be called, hence the test.
void TGradPan::moveEvent(QMoveEvent* event) {
    if (OnPanelMove) OnPanelMove(this);
    emit panelMoved();
    QWidget::moveEvent(event);
}

void TGradPan::mousePressEvent(QMouseEvent* event) {
    if (!Moveable || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    m_drag = hitTestAt(p.x(), p.y(), width(), height(), Marge);
    // Global coordinates are kept because local ones shift along with the panel while it is being
    // dragged.
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressGeometry = geometry();
}

void TGradPan::mouseMoveEvent(QMouseEvent* event) {
    if (!Moveable || m_drag == htClient || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    const QPoint d = event->globalPosition().toPoint() - m_pressGlobal;
    // Every move starts again from the geometry at the press and applies the whole distance, so a
    // skipped or refused step leaves no error. Dragging the left edge by 10 turns left 100, width
    // 80 into left 110, width 70; the right edge stays.
    QRect g = m_pressGeometry;
    switch (m_drag) {
    case htCaption:
        g.translate(d);
        break;
    case htLeft:
        g.setLeft(g.left() + d.x());
        break;
    case htRight:
        g.setRight(g.right() + d.x());
        break;
    case htTop:
        g.setTop(g.top() + d.y());
        break;
    case htBottom:
        g.setBottom(g.bottom() + d.y());
        break;
    case htTopLeft:
        g.setTopLeft(g.topLeft() + d);
        break;
    case htTopRight:
        g.setTopRight(g.topRight() + d);
        break;
    case htBottomLeft:
        g.setBottomLeft(g.bottomLeft() + d);
        break;
    case htBottomRight:
        g.setBottomRight(g.bottomRight() + d);
        break;
    case htClient:
        break;
    }
    // A size under two margins (12 pixels by default) is refused, not clamped, and the panel keeps
    // its last accepted geometry. This leaves room for the grab zones on opposite sides.
    if (g.width() >= 2 * Marge && g.height() >= 2 * Marge) setGeometry(g);
}

void TGradPan::mouseReleaseEvent(QMouseEvent* event) {
    m_drag = htClient;
    QWidget::mouseReleaseEvent(event);
}

#include "moc_gradpan.cpp"
