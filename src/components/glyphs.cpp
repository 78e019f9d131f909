#include "components/glyphs.h"

#include "components/rcustomglyphs.h"
#include "components/zelkcompconfig.h"
#include "platform/base/huformat.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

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

QImage drawGlyph(int i) {
    const QSize size = glyphSize(i);
    QImage img(size, QImage::Format_ARGB32);
    const bool opaque = i == 2 || i == 3;
    img.fill(opaque ? Qt::white : Qt::transparent);
    QPainter p(&img);
    const int w = size.width(), h = size.height();
    auto poly = [&](std::initializer_list<QPointF> pts, const QColor& c) {
        QPainterPath path;
        auto it = pts.begin();
        path.moveTo(*it);
        for (++it; it != pts.end(); ++it)
            path.lineTo(*it);
        path.closeSubpath();
        p.fillPath(path, c);
    };
    switch (i) {
    case 0:
        poly({{1, 8}, {9, 8}, {5, 2}}, QColor(64, 64, 64));
        break;
    case 1:
        poly({{1, 2}, {9, 2}, {5, 8}}, QColor(64, 64, 64));
        break;
    case 2:
    case 3:
        p.setPen(QColor(96, 96, 96));
        p.drawRect(0, 0, w - 1, h - 1);
        if (i == 3) {
            p.setPen(QPen(Qt::black, 2));
            p.drawPolyline(QPolygon({QPoint(2, 5), QPoint(4, 8), QPoint(8, 2)}));
        }
        break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: {
        const QColor c = ink((i - 4) % 3);
        p.setPen(c);
        p.drawRect(2, 0, 11, 10);
        if (i >= 7)
            for (int y = 3; y <= 7; y += 2)
                p.drawLine(4, y, 11, y);
        break;
    }
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: {
        const QColor c = ink((i - 10) % 3);
        p.setPen(c);
        p.drawRect(1, 0, 13, 10);
        if (i >= 13) poly({{3, 9}, {7, 4}, {10, 7}, {12, 5}, {13, 9}}, c);
        break;
    }
    case 16:
    case 17:
        poly({{0, 4}, {5, 4}, {2.5, 8}}, i == 17 ? QColor(200, 0, 0) : QColor(64, 64, 64));
        break;
    case 18:
        poly({{1, 2}, {1, 9}, {5, 5.5}}, Qt::black);
        break;
    case 19:
        p.setPen(Qt::black);
        p.drawLine(3, 1, 3, 9);
        p.drawLine(1, 1, 5, 1);
        p.drawLine(1, 9, 5, 9);
        break;
    case 20:
        p.setPen(Qt::black);
        p.drawLine(0, 5, 5, 5);
        p.drawLine(3, 2, 3, 8);
        break;
    case 21:
        poly({{1, 2}, {1, 9}, {5, 5.5}}, QColor(128, 128, 128));
        break;
    case 22:
        p.fillRect(1, 3, 4, 5, QColor(0, 0, 128));
        break;
    case 23:
        poly({{1, 2}, {1, 9}, {5, 5.5}}, QColor(0, 0, 128));
        break;
    case 24:
    case 25:
        poly({{1, 1}, {11, 1}, {7, 5}, {7, 9}, {5, 9}, {5, 5}},
             i == 25 ? QColor(0, 0, 255) : QColor(96, 96, 96));
        break;
    case 26:
        p.setPen(QColor(96, 96, 96));
        p.drawRect(0, 0, 7, 7);
        break;
    case 27:
        p.setPen(QPen(QColor(200, 0, 0), 1.5));
        p.drawLine(1, 1, 6, 6);
        p.drawLine(6, 1, 1, 6);
        break;
    case 28:
        p.fillRect(5, 1, 2, 10, QColor(0, 128, 0));
        p.fillRect(1, 5, 10, 2, QColor(0, 128, 0));
        break;
    case 29:
        p.setPen(QColor(0, 0, 128));
        p.drawRect(1, 1, 9, 9);
        p.fillRect(5, 3, 2, 6, QColor(0, 0, 128));
        break;
    case 30:
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QStringLiteral("F"));
        break;
    case 31:
        p.setPen(Qt::black);
        p.drawRect(1, 1, 9, 7);
        p.fillRect(1, 1, 10, 2, QColor(0, 0, 128));
        break;
    case 32:
        p.setPen(QPen(Qt::black, 2));
        p.drawEllipse(2, 2, 8, 8);
        p.drawLine(9, 9, 14, 14);
        break;
    case 33:
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
        break;
    case 34:
        p.setPen(Qt::black);
        p.drawRect(1, 1, 9, 9);
        p.drawLine(3, 4, 8, 4);
        p.drawLine(3, 7, 8, 7);
        break;
    case 35:
        poly({{2, 4}, {10, 4}, {6, 9}}, Qt::black);
        break;
    default:
        break;
    }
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
    case 101:
        return TrCustomGlyphs::BtnEllipsis;
    default:
        break;
    }
    if (i >= 4 && i <= 6) return TrCustomGlyphs::MemoEmpty;
    if (i >= 7 && i <= 9) return TrCustomGlyphs::Memo;
    if (i >= 10 && i <= 12) return TrCustomGlyphs::PictureEmpty;
    if (i >= 13 && i <= 15) return TrCustomGlyphs::Picture;
    return -1;
}

const QImage* replacement(int i, const TrCustomGlyphs* custom) {
    const int slot = customSlot(i);
    if (!custom || slot < 0) return nullptr;
    const QImage& img = custom->glyph(TrCustomGlyphs::Slot(slot));
    return img.width() > 0 ? &img : nullptr;
}

} // namespace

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
    if (!(r >= MinScaleRatioWhenResized)) return 1.0;
    return std::trunc(r / ScaleRatioStepForResize) * ScaleRatioStepForResize;
}

const QImage* TrGlyphsRec::BmpFromIndex(int i, double scaleRatio, const TrCustomGlyphs* custom) {
    const QImage* found = replacement(i, custom);
    if (!found) found = replacement(i, GlobalCfg().Global_CustomGlyphs.data());
    if (!found && i >= 0 && i < 36 && i < int(BmpArray.size())) found = &BmpArray[i];
    if (!found) return nullptr;
    const double d = RecalcScaleRatio(scaleRatio);
    if (d <= 1) return found;
    const int w = int(hu::roundHalfEven(found->width() * d));
    const int h = int(hu::roundHalfEven(found->height() * d));
    ResizedBmp = found->scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return &ResizedBmp;
}

int TrGlyphsRec::SortWidth(double scaleRatio) const {
    const int w = BmpArray.size() > 1 ? std::max(BmpArray[0].width(), BmpArray[1].width()) : 11;
    return int(hu::roundHalfEven(w * RecalcScaleRatio(scaleRatio)));
}

int TrGlyphsRec::FilterWidth(double scaleRatio) const {
    const int w = BmpArray.size() > 25 ? std::max(BmpArray[24].width(), BmpArray[25].width()) : 12;
    return int(hu::roundHalfEven(w * RecalcScaleRatio(scaleRatio)));
}

int TrGlyphsRec::RecordIndicatorIndex(bool activeRecord, bool multiselected, bool readOnly,
                                      db::DataSetState state) {
    if (activeRecord) {
        if (state == db::DataSetState::Edit) return 19;
        if (state == db::DataSetState::Insert) return 20;
        if (multiselected) return 23;
        if (readOnly) return 21;
        return 18;
    }
    return multiselected ? 22 : -1;
}

int TrGlyphsRec::ButtonIndex(const QString& buttonName) {
    if (buttonName.isEmpty()) return -1;
    const QString name = buttonName.toUpper();
    int result = -1;
    for (int i = 28; i <= 35; ++i)
        if (QString::fromLatin1(GlyphResNames[i]).contains(name)) result = i;
    return result;
}

TrGlyphsRec& GlobalGlyphs() {
    static TrGlyphsRec glyphs;
    return glyphs;
}
