/*
 * Draws 36 small images in code and hands out the one that belongs to an index, at a size that
 * suits the screen. One numbering runs through everything: the name table, the sizes, the drawing
 * routines and the replacement slots all have to agree on it. LoadGlyphs fills the array and has
 * to run before built-in glyphs can be found. BmpFromIndex then prefers a replacement image to the
 * built-in one, and scales the result into a single shared image. The remaining methods choose an
 * index or measure a width and draw nothing.
 */
#include "components/glyphs.h"

#include "components/rcustomglyphs.h"
#include "components/zelkcompconfig.h"
#include "platform/base/huformat.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

// The position in this table is the glyph index, so an entry can't be moved without changing
// glyphSize, drawGlyph and customSlot as well. ButtonIndex searches the last eight names.
const char* const TrGlyphsRec::GlyphResNames[36] = {
    "RDBMARKUP",        "RDBMARKDOWN",      "RDBCHECKEMPTY",      "RDBCHECKED",        "RDBMEMOEMPTY1",
    "RDBMEMOEMPTY2",    "RDBMEMOEMPTY3",    "RDBMEMO1",           "RDBMEMO2",          "RDBMEMO3",
    "RDBPICTUREEMPTY1", "RDBPICTUREEMPTY2", "RDBPICTUREEMPTY3",   "RDBPICTURE1",       "RDBPICTURE2",
    "RDBPICTURE3",      "RDBTITLEEXSUM",    "RDBTITLEEXFILTERED", "RDBINDICBROWSE",    "RDBINDICEDIT",
    "RDBINDICINSERT",   "RDBINDICREADONLY", "RDBINDICSELECTED",   "RDBINDICSELACTIVE", "RDBFILTERBTN",
    "RDBFILTERBTNA",    "RDBFILTERBAR",     "RDBFILTERBARC",      "RBTNCBADD12",       "RBTNCBINS12",
    "RBTNFORMAT10",     "RBTNEDITWIN10",    "RBTNSEEK16",         "RBTNERASE16",       "RDBLOOKUPDETAIL12",
    "RDBLOOKUPSELECT12"};

namespace {

// The tests run in rising order, so each one needs only its upper bound. SortWidth and FilterWidth
// repeat the widths 11 and 12 as their fallbacks; change them together.
QSize glyphSize(int i) {
    if (i <= 3) return {11, 11};
    if (i <= 15) return {16, 11};
    if (i <= 23) return {6, 11};
    if (i <= 25) return {12, 10};
    if (i <= 27) return {8, 8};
    if (i <= 29) return {12, 12};
    if (i <= 31) return {12, 10};
    if (i <= 33) return {16, 16};
    return {12, 12};
}

// Ink of the three glyph look styles: standard, flat black, flat grey.
QColor ink(int style) {
    switch (style) {
    case 1:
        return Qt::black;
    case 2:
        return QColor(128, 128, 128);
    default:
        return QColor(0, 0, 128);
    }
}

// A glyph's painter with its size, and its filled polygons.
struct Canvas {
    // A reference, so the painter has to outlive the canvas.
    QPainter& p;
    int w, h;
    // Needs at least one point, because the first is read before the loop tests for the end. The
    // path is filled without an outline, so the current pen plays no part.
    void poly(std::initializer_list<QPointF> pts, const QColor& c) {
        QPainterPath path;
        auto it = pts.begin();
        path.moveTo(*it);
        for (++it; it != pts.end(); ++it)
            path.lineTo(*it);
        path.closeSubpath();
        p.fillPath(path, c);
    }
};

// 0, 1: the sort marks; 2, 3: the check boxes, empty and ticked.
void drawSortOrCheck(Canvas& c, int i) {
    if (i == 0) return c.poly({{1, 8}, {9, 8}, {5, 2}}, QColor(64, 64, 64));
    if (i == 1) return c.poly({{1, 2}, {9, 2}, {5, 8}}, QColor(64, 64, 64));
    c.p.setPen(QColor(96, 96, 96));
    // A one-pixel outline covers one pixel more than the width and height given, hence the minus
    // one: on the 11 by 11 box it runs from pixel 0 to pixel 10.
    c.p.drawRect(0, 0, c.w - 1, c.h - 1);
    if (i == 3) {
        c.p.setPen(QPen(Qt::black, 2));
        c.p.drawPolyline(QPolygon({QPoint(2, 5), QPoint(4, 8), QPoint(8, 2)}));
    }
}

// 4 to 9: memos, empty then with text; 10 to 15: pictures, empty then with
// one; each in the three look styles.
void drawMemoOrPicture(Canvas& c, int i) {
    if (i <= 9) {
        // Each group of three repeats the look styles in the same order: 4 and 7 give style 0, 5
        // and 8 style 1, 6 and 9 style 2.
        c.p.setPen(ink((i - 4) % 3));
        c.p.drawRect(2, 0, 11, 10);
        if (i >= 7)
            for (int y = 3; y <= 7; y += 2)
                c.p.drawLine(4, y, 11, y);
        return;
    }
    const QColor color = ink((i - 10) % 3);
    c.p.setPen(color);
    c.p.drawRect(1, 0, 13, 10);
    if (i >= 13) c.poly({{3, 9}, {7, 4}, {10, 7}, {12, 5}, {13, 9}}, color);
}

// 16, 17: the title's summary and filtered marks; 18 to 23: the row
// indicators (browse, edit, insert, read-only, selected, selected active).
void drawTitleMarkOrIndicator(Canvas& c, int i) {
    switch (i) {
    case 16:
    case 17:
        c.poly({{0, 4}, {5, 4}, {2.5, 8}}, i == 17 ? QColor(200, 0, 0) : QColor(64, 64, 64));
        break;
    case 18:
        c.poly({{1, 2}, {1, 9}, {5, 5.5}}, Qt::black);
        break;
    case 19:
        c.p.setPen(Qt::black);
        c.p.drawLine(3, 1, 3, 9);
        c.p.drawLine(1, 1, 5, 1);
        c.p.drawLine(1, 9, 5, 9);
        break;
    case 20:
        c.p.setPen(Qt::black);
        c.p.drawLine(0, 5, 5, 5);
        c.p.drawLine(3, 2, 3, 8);
        break;
    case 21:
        c.poly({{1, 2}, {1, 9}, {5, 5.5}}, QColor(128, 128, 128));
        break;
    case 22:
        c.p.fillRect(1, 3, 4, 5, QColor(0, 0, 128));
        break;
    // Reached with 23 only, since drawGlyph sends 16 to 23 here.
    default:
        c.poly({{1, 2}, {1, 9}, {5, 5.5}}, QColor(0, 0, 128));
        break;
    }
}

// 24 to 27: the filter button (plain, active) and the filter bar's box and clear mark.
void drawFilterGlyph(Canvas& c, int i) {
    if (i <= 25) {
        c.poly({{1, 1}, {11, 1}, {7, 5}, {7, 9}, {5, 9}, {5, 5}},
               i == 25 ? QColor(0, 0, 255) : QColor(96, 96, 96));
    } else if (i == 26) {
        c.p.setPen(QColor(96, 96, 96));
        c.p.drawRect(0, 0, 7, 7);
    } else {
        c.p.setPen(QPen(QColor(200, 0, 0), 1.5));
        c.p.drawLine(1, 1, 6, 6);
        c.p.drawLine(6, 1, 1, 6);
    }
}

// 28 to 35: the buttons (add, insert, format, edit window, seek, erase,
// lookup detail, lookup select).
void drawButtonGlyph(Canvas& c, int i) {
    switch (i) {
    case 28:
        c.p.fillRect(5, 1, 2, 10, QColor(0, 128, 0));
        c.p.fillRect(1, 5, 10, 2, QColor(0, 128, 0));
        break;
    case 29:
        c.p.setPen(QColor(0, 0, 128));
        c.p.drawRect(1, 1, 9, 9);
        c.p.fillRect(5, 3, 2, 6, QColor(0, 0, 128));
        break;
    case 30:
        c.p.setPen(Qt::black);
        c.p.drawText(QRect(0, 0, c.w, c.h), Qt::AlignCenter, QStringLiteral("F"));
        break;
    case 31:
        c.p.setPen(Qt::black);
        c.p.drawRect(1, 1, 9, 7);
        c.p.fillRect(1, 1, 10, 2, QColor(0, 0, 128));
        break;
    case 32:
        c.p.setPen(QPen(Qt::black, 2));
        c.p.drawEllipse(2, 2, 8, 8);
        c.p.drawLine(9, 9, 14, 14);
        break;
    case 33:
        c.p.setPen(QPen(QColor(200, 0, 0), 2));
        c.p.drawLine(3, 3, 12, 12);
        c.p.drawLine(12, 3, 3, 12);
        break;
    case 34:
        c.p.setPen(Qt::black);
        c.p.drawRect(1, 1, 9, 9);
        c.p.drawLine(3, 4, 8, 4);
        c.p.drawLine(3, 7, 8, 7);
        break;
    case 35:
        c.poly({{2, 4}, {10, 4}, {6, 9}}, Qt::black);
        break;
    default:
        break;
    }
}

QImage drawGlyph(int i) {
    const QSize size = glyphSize(i);
    QImage img(size, QImage::Format_ARGB32);
    // The check boxes get a white ground of their own; the other glyphs stay transparent, so the
    // cell colour shows through.
    const bool opaque = i == 2 || i == 3;
    img.fill(opaque ? Qt::white : Qt::transparent);
    QPainter p(&img);
    Canvas c{p, size.width(), size.height()};
    // Without this a negative index would pass the first range test below and be drawn as a check
    // box.
    if (i < 0) return img;
    if (i <= 3)
        drawSortOrCheck(c, i);
    else if (i <= 15)
        drawMemoOrPicture(c, i);
    else if (i <= 23)
        drawTitleMarkOrIndicator(c, i);
    else if (i <= 27)
        drawFilterGlyph(c, i);
    else
        drawButtonGlyph(c, i);
    return img;
}

// Replacement slot of a built-in glyph index; -1 when it has none.
int customSlot(int i) {
    switch (i) {
    case 0:
        return TrCustomGlyphs::SortUp;
    case 1:
        return TrCustomGlyphs::SortDown;
    case 2:
        return TrCustomGlyphs::CheckFalse;
    case 3:
        return TrCustomGlyphs::CheckTrue;
    case 24:
        return TrCustomGlyphs::Filter;
    case 25:
        return TrCustomGlyphs::FilterActive;
    case 26:
        return TrCustomGlyphs::FilterBar;
    case 27:
        return TrCustomGlyphs::FilterBarClear;
    case 30:
        return TrCustomGlyphs::BtnFormat;
    case 31:
        return TrCustomGlyphs::BtnEditWin;
    case 34:
        return TrCustomGlyphs::BtnLookupDetail;
    case 35:
        return TrCustomGlyphs::BtnLookupSelect;
    // This index has no built-in image, so it yields a glyph only when a replacement is set.
    case 101:
        return TrCustomGlyphs::BtnEllipsis;
    default:
        break;
    }
    // The three look styles share one slot, so a replacement looks the same in each of them.
    if (i >= 4 && i <= 6) return TrCustomGlyphs::MemoEmpty;
    if (i >= 7 && i <= 9) return TrCustomGlyphs::Memo;
    if (i >= 10 && i <= 12) return TrCustomGlyphs::PictureEmpty;
    if (i >= 13 && i <= 15) return TrCustomGlyphs::Picture;
    return -1;
}

// An image of zero width counts as not set, which lets BmpFromIndex go on to its next source.
const QImage* replacement(int i, const TrCustomGlyphs* custom) {
    const int slot = customSlot(i);
    if (!custom || slot < 0) return nullptr;
    const QImage& img = custom->glyph(TrCustomGlyphs::Slot(slot));
    return img.width() > 0 ? &img : nullptr;
}

} // namespace

// Clearing first lets a repeated call rebuild the set instead of appending to it. Pointers handed
// out earlier by BmpFromIndex for built-in glyphs are invalid afterwards.
void TrGlyphsRec::LoadGlyphs() {
    MinScaleRatioWhenResized = 1.5;
    ScaleRatioStepForResize = 0.5;
    BmpArray.clear();
    for (int i = 0; i < 36; ++i)
        BmpArray.push_back(drawGlyph(i));
    ResizedBmp = QImage();
}

void TrGlyphsRec::FreeGlyphs() {
    BmpArray.clear();
    ResizedBmp = QImage();
}

double TrGlyphsRec::RecalcScaleRatio(double r) const {
    // Written as a negated comparison so that a NaN ratio also ends up as 1.0.
    if (!(r >= MinScaleRatioWhenResized)) return 1.0;
    // Rounds down to a whole step: 1.75 / 0.5 = 3.5, cut to 3, gives 1.5, while 2.0 stays 2.0.
    return std::trunc(r / ScaleRatioStepForResize) * ScaleRatioStepForResize;
}

// The caller's replacement wins over the global one, and that over the built-in glyph. The size
// test covers the time before LoadGlyphs and after FreeGlyphs, when the array is empty.
const QImage* TrGlyphsRec::BmpFromIndex(int i, double scaleRatio, const TrCustomGlyphs* custom) {
    const QImage* found = replacement(i, custom);
    if (!found) found = replacement(i, GlobalCfg().Global_CustomGlyphs.data());
    if (!found && i >= 0 && i < 36 && i < int(BmpArray.size())) found = &BmpArray[i];
    if (!found) return nullptr;
    const double d = RecalcScaleRatio(scaleRatio);
    // An unscaled result points at the source image itself and leaves ResizedBmp untouched.
    if (d <= 1) return found;
    const int w = int(hu::roundHalfEven(found->width() * d));
    const int h = int(hu::roundHalfEven(found->height() * d));
    // Both sides are already computed from the same ratio, so the aspect ratio needn't be enforced
    // again: a 16 by 11 glyph at 1.5 becomes 24 wide, and its height of 16.5 is rounded.
    ResizedBmp = found->scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return &ResizedBmp;
}

// Takes the wider of the two sort marks, so the space reserved doesn't depend on the direction. At
// a ratio of 2.0 the built-in marks need 22 pixels.
int TrGlyphsRec::SortWidth(double scaleRatio) const {
    const int w = BmpArray.size() > 1 ? std::max(BmpArray[0].width(), BmpArray[1].width()) : 11;
    return int(hu::roundHalfEven(w * RecalcScaleRatio(scaleRatio)));
}

// Same rule for the plain and active filter button: 12 pixels at a ratio of 1.5 become 18.
int TrGlyphsRec::FilterWidth(double scaleRatio) const {
    const int w = BmpArray.size() > 25 ? std::max(BmpArray[24].width(), BmpArray[25].width()) : 12;
    return int(hu::roundHalfEven(w * RecalcScaleRatio(scaleRatio)));
}

int TrGlyphsRec::RecordIndicatorIndex(bool activeRecord, bool multiselected, bool readOnly,
                                      db::DataSetState state) {
    // The order of the tests is the priority: an active row being edited shows the edit mark even
    // when it is also selected or read-only. Selection in turn hides the read-only mark.
    if (activeRecord) {
        if (state == db::DataSetState::Edit) return 19;
        if (state == db::DataSetState::Insert) return 20;
        if (multiselected) return 23;
        if (readOnly) return 21;
        return 18;
    }
    // For -1 BmpFromIndex returns nullptr, so a plain inactive row has no indicator.
    return multiselected ? 22 : -1;
}

int TrGlyphsRec::ButtonIndex(const QString& buttonName) {
    // An empty text is contained in every name, so without this test the loop would end with 35.
    if (buttonName.isEmpty()) return -1;
    const QString name = buttonName.toUpper();
    int result = -1;
    for (int i = 28; i <= 35; ++i)
        if (QString::fromLatin1(GlyphResNames[i]).contains(name)) result = i;
    return result;
}

TrGlyphsRec& GlobalGlyphs() {
    // Built on the first call with an empty array; LoadGlyphs still has to be called on it. Its
    // users also share the one ResizedBmp.
    static TrGlyphsRec glyphs;
    return glyphs;
}
