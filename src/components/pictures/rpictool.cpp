/*
 * Holds the picture value that controls share and the routines that paint, scale, turn and name
 * things for them. A picture keeps a bitmap for each kind and, for a metafile, also the shared
 * object that can draw it afresh at another size. Drawing and tiling first reduce a picture to a
 * plain image in one of three pixel formats, which the smooth scaler also reads directly.
 * Rectangles passed around as left, top, right and bottom have exclusive right and bottom edges,
 * and several shapes are built from such helpers.
 */
#include "components/pictures/rpictool.h"

#include "components/pictures/metafile.h"
#include "components/rcustomglyphs.h"
#include "components/rtools.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <latch>

TrGraphicType TPicture::graphic() const {
    if (isEmpty()) return TrGraphicType::gtNone;
    // A metafile is stored with m_graphic set to gtBMP, so the pointer has to be asked first.
    return m_metafile ? TrGraphicType::gtEMF : m_graphic;
}

void TPicture::assign(const QImage& image, TrGraphicType graphic) {
    m_image = image;
    m_metafile.reset();
    switch (graphic) {
    case TrGraphicType::gtJPG:
    case TrGraphicType::gtPNG:
        m_graphic = graphic;
        break;
    // Any kind other than JPG and PNG is recorded as a bitmap, so a caller passing gtEMF here gets
    // gtBMP back.
    default:
        m_graphic = TrGraphicType::gtBMP;
    }
}

void TPicture::assignMetafile(std::shared_ptr<const rlib::Metafile> metafile) {
    if (!metafile) {
        clear();
        return;
    }
    // The drawing at the metafile's own size serves code that only knows bitmaps. It is taken
    // before the move below empties the pointer.
    m_image = metafile->image();
    m_graphic = TrGraphicType::gtBMP;
    m_metafile = std::move(metafile);
}

QImage TPicture::rendered(const QRectF& source, const QSize& target) const {
    if (isEmpty() || target.isEmpty() || source.isEmpty()) return QImage();
    if (m_metafile) return m_metafile->render(source, target);
    // toAlignedRect() rounds outwards: a source from 0.5 to 2.5 takes the whole pixels 0 to 2. The
    // part is then stretched to the target without keeping its proportions.
    const QImage part = m_image.copy(source.toAlignedRect());
    return part.size() == target ? part
                                 : part.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TPicture::clear() {
    m_image = QImage();
    m_metafile.reset();
}

namespace rlib {

namespace {

QColor qc(TColor c) {
    return toQColor(c);
}

int roundEven(double v) {
    return RoundEven(v);
}

// The filled rectangle of the edges left, top, right, bottom (right and bottom exclusive).
void fillLTRB(QPainter& p, int l, int t, int r, int b, const QColor& c) {
    if (r > l && b > t) p.fillRect(QRect(l, t, r - l, b - t), c);
}

void ellipseLTRB(QPainter& p, int l, int t, int r, int b) {
    // A one-pixel outline covers one pixel more than the rectangle's size, so the size passed on
    // is one less: edges 0 and 10 give a width of 9, and the outline touches pixels 0 to 9.
    if (r - l < 1 || b - t < 1) return;
    p.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
}

void frameLTRB(QPainter& p, int l, int t, int r, int b, const QColor& c) {
    if (r - l < 1 || b - t < 1) return;
    // Saved and restored because callers such as DrawStatusBar go on using their own pen and
    // brush.
    p.save();
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
    p.restore();
}

// The order is part of the contract: GetColorListItems takes 0 to 15 as the basic colours, 16 to
// 19 as the extended ones and 20 as the choose entry. Values carry red in the lowest byte, so
// 0x0000FF is Vörös. Both name fields receive the same text.
const std::array<TColorDefMap, 21>& table() {
    static const std::array<TColorDefMap, 21> maps = [] {
        const std::pair<TColor, const char*> defs[21] = {
            {0x000000, "Fekete"},    {0x000080, "Gesztenyebarna"}, {0x008000, "Zöld"},
            {0x008080, "Oliva"},     {0x800000, "Tengerészkék"},   {0x800080, "Lila"},
            {0x808000, "Kékeszöld"}, {0x808080, "Szürke"},         {0xC0C0C0, "Ezüst"},
            {0x0000FF, "Vörös"},     {0x00FF00, "Citrom"},         {0x00FFFF, "Sárga"},
            {0xFF0000, "Kék"},       {0xFF00FF, "Sötétlila"},      {0xFFFF00, "Víz"},
            {0xFFFFFF, "Fehér"},     {0xC0DCC0, "Bankózöld"},      {0xF0CAA6, "Égkék"},
            {0xF0FBFF, "Krém"},      {0xA4A0A0, "Középszürke"},    {clNone, "Válsztható..."},
        };
        std::array<TColorDefMap, 21> out;
        for (size_t i = 0; i < out.size(); ++i) {
            const QString name = QString::fromUtf8(defs[i].second);
            out[i] = TColorDefMap{defs[i].first, name, name};
        }
        return out;
    }();
    return maps;
}

} // namespace

int RoundEven(double v) {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

const std::array<TColorDefMap, 21>& ColorDefMaps() {
    return table();
}

QString GraphicTypeName(TrGraphicType kind) {
    static const char* const names[] = {"None", "Error", "BMP", "JPG", "PNG", "EMF", "Other"};
    const int i = int(kind);
    return i >= 0 && i < 7 ? QString::fromLatin1(names[i]) : QString();
}

int GetColorListItems(QStringList& items, QList<int>& indexes, bool withExtended, bool withChoose,
                      bool localized) {
    items.clear();
    indexes.clear();
    // Rows and table indexes can differ, which is why both lists are filled together: with the
    // choose entry but no extended colours, row 16 stands for index 20.
    auto add = [&](int from, int to) {
        for (int i = from; i <= to; ++i) {
            items << ColorDefName(i, localized);
            indexes << i;
        }
    };
    add(0, 15);
    if (withExtended) add(16, 19);
    if (withChoose) add(20, 20);
    return int(items.size());
}

TColor ColorDefColor(int index) {
    // clNone is the answer both for index 20 and for an index out of range.
    return index >= 0 && index <= 20 ? table()[size_t(index)].Value : clNone;
}

QString ColorDefName(int index, bool localized) {
    if (index < 0 || index > 20) return QString();
    const TColorDefMap& m = table()[size_t(index)];
    return localized ? m.LocalizedName : m.Name;
}

int FindColorDef(TColor color) {
    for (int i = 0; i <= 20; ++i)
        if (table()[size_t(i)].Value == color) return i;
    return -1;
}

int FindColorDefName(const QString& name) {
    for (int i = 0; i <= 20; ++i) {
        const TColorDefMap& m = table()[size_t(i)];
        if (name.compare(m.Name, Qt::CaseInsensitive) == 0 ||
            name.compare(m.LocalizedName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString ColorToDefName(TColor color, bool localized) {
    const int i = FindColorDef(color);
    if (i >= 0) return ColorDefName(i, localized);
    TColor rgb = color;
    // A system colour without a name of its own is resolved to the colour it shows now, so the
    // text no longer follows the system setting.
    if (isSystemColor(color)) rgb = fromQColor(toQColor(color));
    // Eight hexadecimal digits, padded with zeros: 0x00ABCDEF becomes $00ABCDEF, a form that
    // DefNameToColor reads back.
    return QStringLiteral("$%1").arg(quint32(rgb), 8, 16, QChar(u'0')).toUpper();
}

TColor DefNameToColor(const QString& text) {
    const int i = FindColorDefName(text);
    if (i >= 0) return ColorDefColor(i);
    const QString t = text.trimmed();
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(u'$'))
        v = t.mid(1).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // The range admits signed and unsigned spellings of the same 32 bits: -1 and $FFFFFFFF both
    // end as the bits FFFFFFFF. Other text gives clNone, just as the choose entry does.
    if (!ok || v < INT32_MIN || v > UINT32_MAX) return clNone;
    return TColor(std::uint32_t(v));
}

// --- painting

void DrawGradient(QPainter& p, const QRect& r, TColor start, TColor end, bool vertical, int bands) {
    const QColor a = qc(start), b = qc(end);
    if (!a.isValid()) return;
    // Equal colours, a missing end colour or a side under 3 pixels get a flat fill in the start
    // colour.
    if (a == b || !b.isValid() || r.width() < 3 || r.height() < 3) {
        p.fillRect(r, a);
        return;
    }
    const int extent = vertical ? r.height() : r.width();
    // No more bands than pixels, so that each band can be at least one pixel wide.
    bands = std::min(bands, extent);
    if (bands <= 0) return;
    // The last band is still one step short of the end colour: from 0 to 200 in 100 bands the step
    // is 2 and the last value 198.
    const double sr = double(b.red() - a.red()) / bands, sg = double(b.green() - a.green()) / bands,
                 sb = double(b.blue() - a.blue()) / bands;
    auto channel = [](int base, double step, int f) {
        return std::clamp(base + int(std::ceil(f * step)), 0, 255);
    };
    for (int f = 0; f < bands; ++f) {
        const QColor c(channel(a.red(), sr, f), channel(a.green(), sg, f), channel(a.blue(), sb, f));
        // Each band ends where the next begins, which leaves no gaps: 250 pixels in 100 bands give
        // edges 0, 3, 5, 8 and so on.
        const int from = int(std::ceil(double(extent) * f / bands));
        const int to = std::min(extent, int(std::ceil(double(extent) * (f + 1) / bands)));
        if (to <= from) continue;
        if (vertical)
            p.fillRect(QRect(r.left(), r.top() + from, r.width(), to - from), c);
        else
            p.fillRect(QRect(r.left() + from, r.top(), to - from, r.height()), c);
    }
}

void DrawGradient(QPainter& p, const QRect& r, TColor start, TColor end) {
    DrawGradient(p, r, start, end, false, 100);
}

double DrawDataBar(QPainter& p, const QRect& r, double value, double minimum, double maximum,
                   TColor colorFrom, TColor colorTo) {
    if (colorFrom == clNone) colorFrom = clSkyBlue;
    if (colorTo == clNone) colorTo = clWhite;
    value = std::max(minimum, std::min(value, maximum));
    // An empty range counts as 0 and draws nothing, which also avoids a division by zero. A value
    // of 30 between 0 and 120 gives 0.25, and in a rectangle 102 wide the bar is 25 of the 100
    // inner pixels.
    const double fraction = maximum == minimum ? 0.0 : (value - minimum) / (maximum - minimum);
    if (fraction > 0) {
        const int l = r.left() + 1, t = r.top() + 1, b = r.top() + r.height() - 1;
        const int w = r.width() - 2;
        const int right = l + roundEven(w * fraction);
        if (qc(colorFrom) == qc(colorTo)) {
            fillLTRB(p, l, t, right, b, qc(colorFrom));
        } else {
            DrawGradient(p, QRect(l, t, right - l, b - t), colorFrom, colorTo, false, 100);
            frameLTRB(p, l, t, right, b, qc(colorFrom));
        }
    }
    return fraction;
}

// Cuts the longer side down to the shorter and centres the result: 50 by 20 at left 0 becomes 20
// by 20 at left 15.
void MakeSquareRect(QRect& r) {
    const int w = r.width(), h = r.height();
    if (w > h)
        r = QRect(r.left() + (w - h) / 2, r.top(), h, h);
    else if (h > w)
        r = QRect(r.left(), r.top() + (h - w) / 2, w, w);
}

void DrawStatusBar(QPainter& p, const QRect& rect, int value, int steps, TrStatusBarType style,
                   TColor colorOff, TColor colorOn) {
    if (steps <= 0) return;
    const QColor off = qc(colorOff == clNone ? clSilver : colorOff);
    const QColor on = qc(colorOn == clNone ? clTeal : colorOn);
    value = std::clamp(value, 0, steps);
    const int l = rect.left() + 1, t = rect.top() + 1, r = rect.left() + rect.width() - 1,
              b = rect.top() + rect.height() - 1;
    const int w = r - l, h = b - t;
    p.save();
    p.setPen(QPen(off, 1));
    for (int i = 0; i < steps; ++i) {
        const QColor brush = i + 1 <= value ? on : off;
        p.setBrush(brush);
        // Whole pixels only: 100 pixels for 3 steps give cells of 33, and the remaining pixel
        // stays unused at the right.
        const int cell = w / steps;
        switch (style) {
        case sbtProgressBar: {
            const int split = l + roundEven(double(w) * value / steps);
            fillLTRB(p, l, t, split, b, on);
            fillLTRB(p, split, t, r, b, off);
            frameLTRB(p, l, t, r, b, off);
            // Setting i to steps ends the loop, since this style and the pie draw everything in
            // one pass.
            i = steps; // one bar only
            break;
        }
        case sbtDots:
            fillLTRB(p, l + i * cell + 1, t + 1, l + (i + 1) * cell - 2, b - 1, brush);
            break;
        case sbtCircles: {
            const int cl = l + i * cell + 1, cr = l + (i + 1) * cell - 1;
            QRect c(cl, t + 1, cr - cl, b - 1 - (t + 1));
            MakeSquareRect(c);
            ellipseLTRB(p, c.left(), c.top(), c.left() + c.width(), c.top() + c.height());
            break;
        }
        case sbtEllipses:
            ellipseLTRB(p, l + i * cell + 1, t + 1, l + (i + 1) * cell - 2, b - 1);
            break;
        case sbtSignalStrength: {
            // Each bar is 2 pixels wide with a gap of 1, so the group takes 3 pixels a step and is
            // centred. Heights grow towards the right: with a height of 20 and 5 steps they are 4,
            // 8, 12, 16 and 20.
            const int x = l + (w - 3 * steps) / 2 + 3 * i;
            fillLTRB(p, x, b - (i + 1) * h / steps, x + 2, b, brush);
            break;
        }
        case sbtPie: {
            QRect sq(rect);
            MakeSquareRect(sq);
            // A partly filled pie is a disc in the off colour with the slice painted over it; none
            // and all need only the disc.
            p.setBrush(value == steps ? on : off);
            ellipseLTRB(p, sq.left(), sq.top(), sq.left() + sq.width(), sq.top() + sq.height());
            if (value > 0 && value < steps) {
                p.setBrush(on);
                // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock.
                // Starting at 90 * 16 and spanning negatively fills clockwise from the top: 1 of 4
                // steps spans -1440, a quarter turn.
                const int span = roundEven(-360.0 * 16 * value / steps);
                p.drawPie(QRect(sq.left(), sq.top(), sq.width() - 1, sq.height() - 1), 90 * 16, span);
            }
            i = steps;
            break;
        }
        }
    }
    p.restore();
}

QRect AnimateStepRect(const QRect& start, const QRect& target, int step) {
    // Each edge is computed from the start, not from the step before, so rounding does not add up:
    // from 0 to 25, step 1 gives 2 and step 10 exactly 25. The right and bottom edges move on
    // their own, and the size follows from them.
    auto edge = [step](int a, int b) { return a + roundEven(double(b - a) / 10.0 * step); };
    const int l = edge(start.left(), target.left()), t = edge(start.top(), target.top());
    const int r = edge(start.left() + start.width(), target.left() + target.width());
    const int b = edge(start.top() + start.height(), target.top() + target.height());
    return QRect(l, t, r - l, b - t);
}

// Moves the control in ten steps, 10 ms apart, and then calls done. Replacing a running animation
// deletes its timer, so the done of the replaced one is not called; the new one starts from
// wherever the control stands at that moment.
void AnimateBoundsRect(QWidget* control, const QRect& target, std::function<void()> done) {
    if (!control) return;
    // A new animation of the control replaces a running one.
    if (QTimer* old =
            control->findChild<QTimer*>(QStringLiteral("rpictool_animate"), Qt::FindDirectChildrenOnly))
        delete old;
    // As a child of the control the timer is deleted with it, so no step runs on a control that is
    // gone.
    auto* timer = new QTimer(control);
    timer->setObjectName(QStringLiteral("rpictool_animate"));
    timer->setInterval(10);
    const QRect start = control->geometry();
    // The lambda's captures are copies it cannot change, so the step counter lives behind a shared
    // pointer.
    auto step = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, control, [=] {
        ++*step;
        control->setGeometry(AnimateStepRect(start, target, *step));
        control->repaint();
        if (*step >= 10) {
            timer->stop();
            // Deleted later because this code runs inside the timer's own signal.
            timer->deleteLater();
            if (done) done();
        }
    });
    timer->start();
}

// --- bitmaps

QImage PictureToBitmap(const TPicture& picture) {
    if (picture.isEmpty()) return QImage();
    const QImage& img = picture.image();
    // These formats pass through without a conversion; the others become 32 bits a pixel, with
    // alpha kept where the image has it.
    if (img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32 ||
        img.format() == QImage::Format_RGB888)
        return img;
    return img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

void DrawBitmap(QPainter& p, const QRect& r, const QImage& bitmap, bool stretch, bool transparent) {
    if (bitmap.width() == 0 || r.width() <= 2 || r.height() <= 2) return;
    const QImage img = transparent ? TrCustomGlyphs::makeTransparent(bitmap) : bitmap;
    if (stretch) {
        p.drawImage(r, img);
        return;
    }
    const int bw = img.width(), bh = img.height();
    // A bitmap larger than the rectangle is cropped around its middle, a smaller one is centred:
    // 100 pixels in a width of 60 show source columns 20 to 79.
    const int vw = std::min(bw, r.width()), vh = std::min(bh, r.height());
    const int dx = std::max(r.left(), r.left() + (r.width() - bw) / 2);
    const int dy = std::max(r.top(), r.top() + (r.height() - bh) / 2);
    p.drawImage(QPoint(dx, dy), img, QRect((bw - vw) / 2, (bh - vh) / 2, vw, vh));
}

void DrawBitmapCentered(QPainter& p, const QRect& r, const QImage& bitmap, bool transparent) {
    if (bitmap.isNull()) return;
    const QImage img = transparent ? TrCustomGlyphs::makeTransparent(bitmap) : bitmap;
    // Unlike DrawBitmap there is no cropping: a bitmap larger than the rectangle sticks out evenly
    // on both sides.
    p.drawImage(QPoint(r.left() + (r.width() - img.width()) / 2, r.top() + (r.height() - img.height()) / 2),
                img);
}

void DrawPicture(QPainter& p, const QRect& r, const TPicture& picture, bool stretch, bool transparent) {
    if (picture.isEmpty()) return;
    DrawBitmap(p, r, PictureToBitmap(picture), stretch, transparent);
}

void TileBitmap(QPainter& p, const QRect& r, const QImage& bitmap) {
    const int bw = bitmap.width(), bh = bitmap.height();
    if (bw == 0 || bh == 0) return;
    // The count includes one tile beyond the whole ones, to cover a remainder: a width of 100 with
    // tiles of 30 takes four. Tiles may pass the right and bottom edges, as no clip is set here.
    for (int c = 0; c <= r.width() / bw; ++c)
        for (int row = 0; row <= r.height() / bh; ++row)
            p.drawImage(QPoint(r.left() + c * bw, r.top() + row * bh), bitmap);
}

void TilePicture(QPainter& p, const QRect& r, const TPicture& picture, bool transparent) {
    if (picture.isEmpty()) return;
    const QImage bmp = PictureToBitmap(picture);
    TileBitmap(p, r, transparent ? TrCustomGlyphs::makeTransparent(bmp) : bmp);
}

// A maximum of 0 means no limit on that side. Width is fitted first, then height if it is still
// too large: 200 by 400 into 100 by 100 goes to 100 by 200 and then to 50 by 100. With enlarge, a
// smaller picture grows until it meets a limit.
QSize FitSize(int w, int h, int maxWidth, int maxHeight, bool enlarge) {
    if (w <= 0 || h <= 0) return QSize(std::max(w, 0), std::max(h, 0));
    int nw = w;
    if (maxWidth > 0 && (w > maxWidth || enlarge)) nw = maxWidth;
    int nh = MulDiv(nw, h, w);
    if (maxHeight > 0 && (nh > maxHeight || (maxWidth == 0 && enlarge))) {
        nh = maxHeight;
        nw = MulDiv(maxHeight, w, h);
    }
    // A thin picture keeps at least one pixel on each side.
    return QSize(std::max(1, nw), std::max(1, nh));
}

// True only when the bitmap was replaced. The replacement has the format RGB888, so an alpha
// channel does not survive a resize.
bool ResizeBitmap(QImage& bitmap, int maxWidth, int maxHeight, bool enlarge) {
    if (bitmap.isNull() || bitmap.width() == 0 || bitmap.height() == 0) return false;
    const QSize s = FitSize(bitmap.width(), bitmap.height(), maxWidth, maxHeight, enlarge);
    if (s == bitmap.size()) return false;
    bitmap = SmoothResized(bitmap, s.width(), s.height());
    return true;
}

namespace {

// Source pixels are read as they are stored: 3 bytes R, G, B or 4 bytes B, G, R, X.
// Large pictures are cut into bands of rows that the thread pool shares.
template <int Bpp, int R, int G, int B> void smoothRows(const QImage& src, QImage& dst) {
    const int sw = src.width(), sh = src.height(), dw = dst.width(), dh = dst.height();
    // Positions are fixed-point numbers with 16 fraction bits: from 101 to 50 columns the step is
    // 100 * 65536 / 50 = 131072, which is 2.0. The upper bits pick the source column, the lower
    // ones the share of its right neighbour.
    const int xstep = MulDiv(sw - 1, 65536, dw), ystep = MulDiv(sh - 1, 65536, dh);
    // Column offsets (in bytes) and fractions are the same for each row, so they are worked out
    // once and only read by the workers. The neighbour of the last column is that column itself.
    std::vector<int> col0(static_cast<size_t>(dw)), col1(static_cast<size_t>(dw));
    std::vector<std::uint32_t> fxs(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x) {
        const int xp = x * xstep;
        const int c0 = std::min(xp >> 16, sw - 1);
        col0[size_t(x)] = c0 * Bpp;
        col1[size_t(x)] = std::min(c0 + 1, sw - 1) * Bpp;
        fxs[size_t(x)] = std::uint32_t(xp & 0xFFFF);
    }
    auto rows = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const int yp = y * ystep;
            const int r0 = std::min(yp >> 16, sh - 1);
            const int r1 = r0 >= sh - 1 ? r0 : r0 + 1;
            // The two row weights add up to 65537: a fraction of 16384 gives 16385 and 49152. The
            // one extra keeps full brightness after the shift, as 255 * 65537 >> 16 is still 255.
            const std::uint32_t wy1 = std::uint32_t(yp & 0xFFFF) + 1, wy0 = std::uint32_t(~yp & 0xFFFF) + 1;
            const uchar* row0 = src.constScanLine(r0);
            const uchar* row1 = src.constScanLine(r1);
            // scanLine() checks for a detach on each call, which threads sharing the image must
            // not do; constScanLine() does not. Bands cover separate rows, so no two threads write
            // the same bytes.
            uchar* out = const_cast<uchar*>(dst.constScanLine(y));
            for (int x = 0; x < dw; ++x) {
                const std::uint32_t fx = fxs[size_t(x)];
                // The second weight is what the first leaves over, so rounding cannot change the
                // sum of the four. At most fx * wy0 + 32768 is 4294934528, which still fits 32
                // unsigned bits.
                const std::uint32_t w01 = (fx * wy0 + 32768) >> 16, w00 = wy0 - w01;
                const std::uint32_t w11 = (fx * wy1 + 32768) >> 16, w10 = wy1 - w11;
                const uchar* p00 = row0 + col0[size_t(x)];
                const uchar* p01 = row0 + col1[size_t(x)];
                const uchar* p10 = row1 + col0[size_t(x)];
                const uchar* p11 = row1 + col1[size_t(x)];
                out[0] = uchar((p00[R] * w00 + p01[R] * w01 + p10[R] * w10 + p11[R] * w11) >> 16);
                out[1] = uchar((p00[G] * w00 + p01[G] * w01 + p10[G] * w10 + p11[G] * w11) >> 16);
                out[2] = uchar((p00[B] * w00 + p01[B] * w01 + p10[B] * w10 + p11[B] * w11) >> 16);
                out += 3;
            }
        }
    };
    const qint64 pixels = qint64(dw) * dh;
    const int bands = pixels < 200000 ? 1 : std::clamp(QThread::idealThreadCount(), 1, std::min(8, dh / 32));
    if (bands <= 1) {
        rows(0, dh);
        return;
    }
    dst.scanLine(0); // detach once here, not from the workers
    // The calling thread does band 0 itself, so the latch counts the others. The wait is
    // essential: the workers use this function's tables and lambda by reference.
    std::latch done(bands - 1);
    for (int b = 1; b < bands; ++b)
        QThreadPool::globalInstance()->start([&, b] {
            // Neighbouring bands share the same computed limit, so no row is lost or done twice:
            // 1000 rows in 3 bands split at 333 and 666.
            rows(dh * b / bands, dh * (b + 1) / bands);
            done.count_down();
        });
    rows(0, dh / bands);
    done.wait();
}

} // namespace

void SmoothResize(const QImage& source, QImage& destination) {
    // The destination's size is the request and its old pixels are ignored. The result is RGB888,
    // plain white when the source is null.
    const QSize size = destination.size();
    if (source.isNull() || size.isEmpty()) {
        destination = QImage(size, QImage::Format_RGB888);
        if (!destination.isNull()) destination.fill(Qt::white);
        return;
    }
    if (size == source.size()) {
        destination = source.convertToFormat(QImage::Format_RGB888);
        return;
    }
    QImage dst(size, QImage::Format_RGB888);
    switch (source.format()) {
    case QImage::Format_RGB888:
        smoothRows<3, 0, 1, 2>(source, dst);
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        // A 32-bit pixel lies in memory as B, G, R, X only on little-endian machines; elsewhere
        // the case falls through to the conversion.
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            smoothRows<4, 2, 1, 0>(source, dst);
            break;
        }
        [[fallthrough]];
    default:
        smoothRows<3, 0, 1, 2>(source.convertToFormat(QImage::Format_RGB888), dst);
    }
    destination = dst;
}

QImage SmoothResized(const QImage& source, int width, int height) {
    QImage dst(std::max(width, 0), std::max(height, 0), QImage::Format_RGB888);
    SmoothResize(source, dst);
    return dst;
}

QImage PictureAtSize(const TPicture& picture, const QSize& size) {
    if (picture.isEmpty() || size.isEmpty()) return QImage();
    if (picture.isMetafile()) return picture.rendered(QRectF(0, 0, picture.width(), picture.height()), size);
    return SmoothResized(PictureToBitmap(picture), size.width(), size.height());
}

void ResizePicture(TPicture& picture, int maxWidth, int maxHeight, bool enlarge) {
    if (picture.isEmpty()) return;
    if (picture.isMetafile()) {
        // Drawn afresh at the new size rather than stretched; a bitmap from then on.
        const QSize s = FitSize(picture.width(), picture.height(), maxWidth, maxHeight, enlarge);
        // At an unchanged size the picture stays a metafile and can still be drawn afresh later.
        if (s != QSize(picture.width(), picture.height()))
            picture.assign(PictureAtSize(picture, s), TrGraphicType::gtBMP);
        return;
    }
    QImage bmp = PictureToBitmap(picture);
    if (ResizeBitmap(bmp, maxWidth, maxHeight, enlarge)) picture.assign(bmp, picture.graphic());
}

void RotateBitmap(const QImage& source, QImage& destination, double angle) {
    if (source.isNull()) {
        destination = QImage();
        return;
    }
    const double theta = angle * M_PI / 180.0;
    double c = std::cos(theta), s = std::sin(theta);
    // Right angles turn exactly.
    const double quarter = angle / 90.0;
    // sin and cos of a right angle carry tiny rounding errors, so exact values come from a table.
    // The double remainder handles negative turns: -90 degrees gives quarter -1 and row 3.
    if (quarter == std::floor(quarter)) {
        const int q = ((int(quarter) % 4) + 4) % 4;
        const double cs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        c = cs[q][0];
        s = cs[q][1];
    }
    // Turning the corner pixels gives the size of the result. For 100 by 50 at 90 degrees, x runs
    // from -49 to 0 and y from 0 to 99, so the result is 50 by 100. The corner (0, 0) stays in
    // place, which is why the limits start at 0.
    const int W = source.width() - 1, H = source.height() - 1;
    const int xs[4] = {0, W, 0, W}, ys[4] = {0, 0, H, H};
    int minx = 0, miny = 0, maxx = 0, maxy = 0;
    for (int i = 0; i < 4; ++i) {
        const int x = int(std::lround(xs[i] * c - ys[i] * s)), y = int(std::lround(xs[i] * s + ys[i] * c));
        minx = std::min(minx, x);
        miny = std::min(miny, y);
        maxx = std::max(maxx, x);
        maxy = std::max(maxy, y);
    }
    const QImage src = source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
    QImage out(maxx - minx + 1, maxy - miny + 1, src.format());
    const int sw = src.width(), sh = src.height();
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Works backwards, from each target pixel to its source pixel, so the result has no
            // holes. In the 90 degree example target (0, 0) reads source (0, 49): the bottom left
            // corner moves to the top left, a clockwise turn. Targets outside the source become
            // opaque white.
            const int sx = int(std::lround(c * (minx + x) + s * (miny + y)));
            const int sy = int(std::lround(c * (miny + y) - s * (minx + x)));
            line[x] = sx >= 0 && sy >= 0 && sx < sw && sy < sh
                          ? reinterpret_cast<const QRgb*>(src.constScanLine(sy))[sx]
                          : 0xFFFFFFFFu;
        }
    }
    destination = out;
}

void RotateBitmap(QImage& bitmap, double angle) {
    QImage out;
    RotateBitmap(bitmap, out, angle);
    bitmap = out;
}

QIcon BitmapToIcon(const QImage& bitmap, int size) {
    if (size <= 0) return QIcon();
    QImage work(size, size, QImage::Format_RGB32);
    work.fill(qc(clBtnFace));
    {
        // The inner block ends the painter before the image is read. The bitmap is centred and
        // cropped, not scaled, and a size of 1 or 2 leaves only the background, because DrawBitmap
        // draws nothing that small.
        QPainter p(&work);
        DrawBitmap(p, work.rect(), bitmap, false, false);
    }
    return QIcon(QPixmap::fromImage(TrCustomGlyphs::makeTransparent(work)));
}

} // namespace rlib
