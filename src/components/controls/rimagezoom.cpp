/*
 * Shows a picture zoomed, turned and scrolled, and offers a menu for zooming, clipboard, files and
 * editing. m_zoom is the zoom asked for and m_internalZoom the one in effect after fitting;
 * m_zoomOffset is the first visible point in pixels of the turned picture. A change of picture or
 * zoom setting runs recomputeZoom, which calls updateScrollState to limit the offset, set the bars
 * and request painting. Painting and coordinate conversion both take their rectangles from
 * ScaleInfo. Code that changes m_picture has to call PictureChanged afterwards, or old cached
 * images stay on screen.
 */
#include "components/controls/rimagezoom.h"

#include "components/pictures/metafile.h"
#include "components/controls/rimageedit.h"
#include "components/propsave/propsavefile.h"
#include "components/rcustomglyphs.h"
#include "components/rdlg.h"
#include "components/rtools.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

using rlib::RoundEven;

namespace {

// Clipboard formats a metafile travels in, the one written first.
const QStringList& metafileMimeTypes() {
    static const QStringList types = {QStringLiteral("image/x-emf"), QStringLiteral("image/emf")};
    return types;
}

} // namespace

TrImageZoom::TrImageZoom(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // Both bars start hidden; updateScrollState switches them on and off together.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    resize(105, 105);
    viewport()->setCursor(Qt::ArrowCursor);
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar* bar = o == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        bar->setSingleStep(1);
        connect(bar, &QScrollBar::actionTriggered, this, [this, o](int action) { scrollAction(o, action); });
        connect(bar, &QScrollBar::valueChanged, this, [this, o](int v) {
            // Values set by updateScrollState come back through this signal and must not be taken
            // for scrolling by the user.
            if (m_updatingBars) return;
            QPoint p = m_zoomOffset;
            (o == Qt::Horizontal ? p.rx() : p.ry()) = v;
            if (p != m_zoomOffset) SetZoomOffset(p);
        });
    }
    buildMenu();
    setShowPopupMenu(true);
    recomputeZoom();
}

TrImageZoom::~TrImageZoom() = default;

// The tag stored in each action is the link between the menu methods: PopupMenuPopup finds items
// by it to set their state, and PopupMenuItemClick chooses the operation by it. The item with the
// empty caption, tag 32, gets its text from PictureInfo at each opening.
void TrImageZoom::buildMenu() {
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(objectName() + QStringLiteral("_ImagePopup"));
    struct Item {
        const char* caption;
        int tag;
    };
    const Item items[] = {
        {"", 32},
        {"Felbontás változtatás", 21},
        {"Szerkesztés másik ablakban (vilégosság, kontraszt)", 22},
        {"-", 0},
        {"Nagyítás - az ablakhoz", 11},
        {"Nagyítás", 12},
        {"Kicsinyítés", 13},
        {"-", 0},
        {"Mentés JPG formátumban", 31},
        {"Kivágás", 1},
        {"Másolás", 2},
        {"Beilleszt", 3},
        {"-", 0},
        {"Fájlba mentés...", 5},
        {"Fájlból betöltés...", 4},
    };
    for (const Item& it : items) {
        if (qstrcmp(it.caption, "-") == 0) {
            m_popupMenu->addSeparator();
            continue;
        }
        QAction* a = m_popupMenu->addAction(QString::fromUtf8(it.caption));
        a->setData(it.tag);
        // Qt switches the check mark before it sends triggered, so PopupMenuItemClick already
        // reads the new state.
        if (it.tag == 31) {
            a->setCheckable(true);
            a->setVisible(rlib::JPEGAvailable());
        }
        if (it.tag == 11) a->setCheckable(true);
        // The lambda needs its own copy, because the table is gone by the time an item is clicked.
        const int tag = it.tag;
        connect(a, &QAction::triggered, this, [this, tag] { PopupMenuItemClick(tag); });
    }
}

// --- picture and properties

void TrImageZoom::setPicture(const TPicture& picture) {
    m_picture = picture;
    PictureChanged();
}

void TrImageZoom::PictureChanged() {
    // Both caches were made from the old picture: the turned bitmap and the metafile part drawn
    // last. The zoom follows, since a picture of another size may fit differently.
    m_turnedValid = false;
    m_partValid = false;
    recomputeZoom();
}

void TrImageZoom::setTransparent(bool on) {
    if (on == m_transparent) return;
    m_transparent = on;
    PictureChanged();
}

void TrImageZoom::SetZoomOffset(const QPoint& offset) {
    // The offset counts picture pixels, not screen pixels. Callers may pass values outside the
    // picture, as dragging does, because updateScrollState brings them back into range.
    if (offset == m_zoomOffset) return;
    m_zoomOffset = offset;
    updateScrollState();
}

void TrImageZoom::setScrollBar(bool on) {
    if (on == m_scrollBar) return;
    m_scrollBar = on;
    updateScrollState();
}

void TrImageZoom::setLockOriginalZoom(bool on) {
    if (on == m_lockOriginalZoom) return;
    // While locked, the picture is shown at 100 percent, but m_zoom is kept and applies again
    // after unlocking.
    m_lockOriginalZoom = on;
    recomputeZoom();
}

void TrImageZoom::setZoom(int zoom) {
    // Zero and negative values are ignored, and ZoomOut and Fit rely on this when their result
    // rounds down to 0.
    if (zoom <= 0 || zoom == m_zoom) return;
    m_zoom = zoom;
    recomputeZoom();
}

void TrImageZoom::setEnlargeToFit(bool on) {
    if (on == m_enlargeToFit) return;
    m_enlargeToFit = on;
    recomputeZoom();
}

void TrImageZoom::setReduceToFit(bool on) {
    if (on == m_reduceToFit) return;
    m_reduceToFit = on;
    recomputeZoom();
}

void TrImageZoom::setStretch(bool on) {
    if (on == m_stretch) return;
    m_stretch = on;
    recomputeZoom();
}

void TrImageZoom::setRotateType(TRotateType r) {
    if (r == m_rotateType) return;
    m_rotateType = r;
    // Both caches hold turned pixels, so a new angle makes them useless. Width and height may also
    // change places, hence the new zoom.
    m_turnedValid = false;
    m_partValid = false;
    recomputeZoom();
}

void TrImageZoom::setBorderColor(TColor c) {
    if (c == m_borderColor) return;
    m_borderColor = c;
    viewport()->update();
}

void TrImageZoom::setBackgroundColor(TColor c) {
    if (c == m_backgroundColor) return;
    m_backgroundColor = c;
    viewport()->update();
}

void TrImageZoom::setBackgroundText(const QString& text) {
    if (text == m_backgroundText) return;
    m_backgroundText = text;
    viewport()->update();
}

void TrImageZoom::setShowBackgroundText(bool on) {
    if (on == m_showBackgroundText) return;
    m_showBackgroundText = on;
    viewport()->update();
}

void TrImageZoom::setShowPopupMenu(bool on) {
    m_showPopupMenu = on;
    setContextMenuPolicy(on ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

void TrImageZoom::setAutoFit(bool on) {
    // Sets both directions together, so the picture shrinks or grows to the control as needed.
    m_reduceToFit = on;
    m_enlargeToFit = on;
    recomputeZoom();
}

// --- zoom and scaling

QSize TrImageZoom::PictureSize() const {
    const QSize s(m_picture.width(), m_picture.height());
    // A quarter turn swaps the sides: a picture of 400 x 300 counts as 300 x 400. The zoom and
    // scroll calculations work with this turned size.
    return m_rotateType == rt090 || m_rotateType == rt270 ? s.transposed() : s;
}

QSize TrImageZoom::ClientSize() const {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Worked out from the control's own size and m_typeScrollBar, so the result is right even
    // before Qt has laid out the bars that updateScrollState is about to show.
    const bool bars = m_typeScrollBar == tsBoth && m_scrollBar;
    return QSize(std::max(0, width() - (bars ? extent : 0)), std::max(0, height() - (bars ? extent : 0)));
}

void TrImageZoom::recomputeZoom() {
    // Fitting changes only m_internalZoom, so m_zoom takes effect again once fitting is switched
    // off.
    m_internalZoom = m_zoom;
    if (m_lockOriginalZoom) {
        m_internalZoom = 100;
    } else {
        const QSize ps = PictureSize();
        const double w = ps.width() * double(m_zoom) / 100, h = ps.height() * double(m_zoom) / 100;
        // The first test also keeps the divisions below away from an empty picture. Reducing needs
        // one side too large, enlarging needs both too small. A picture of 800 x 600 in a control
        // of 400 x 400 gives the smaller of 66.7 and 50, so it is shown at 50 percent.
        if (w > 1 && h > 1 &&
            ((m_reduceToFit && (w > width() || h > height())) ||
             (m_enlargeToFit && w < width() && h < height())))
            m_internalZoom = std::min(height() * 100.0 / ps.height(), width() * 100.0 / ps.width());
    }
    updateScrollState();
    // Comes after updateScrollState, so the handler sees the final offset. It is also called when
    // the zoom has come out the same.
    DoChangeZoom();
}

// Gives the part of the picture to show, in picture pixels, and the place for it, in control
// pixels. With 1000 x 800 at 50 percent in a control of 400 x 300 without bars, the full size
// would be 500 x 400, so DstSize is 400 x 300 and SrcSize 800 x 600.
TScaleInfo TrImageZoom::ScaleInfo() const {
    TScaleInfo info;
    const QSize ps = PictureSize();
    // Stands in for a zoom of 0, which would lead to a division by zero at the end.
    const double z = m_internalZoom > 0 ? m_internalZoom : 100;
    const int b = RoundEven(ps.width() * z / 100), e = RoundEven(ps.height() * z / 100);
    info.DstOffset = QPoint(0, 0);
    info.SrcOffset = m_zoomOffset;
    info.DstSize = QSize(b, e);
    // The fit test uses the control's size; the placement the client area.
    const bool fits = (width() >= b && height() >= e) || m_stretch;
    const QSize client = fits ? size() : ClientSize();
    if (fits) {
        info.SrcSize = ps;
        info.SrcOffset = QPoint(0, 0);
        // Stretching fills the whole control and does not keep the proportions; otherwise a
        // picture that fits is centred.
        if (m_stretch && b > 0 && e > 0)
            info.DstSize = client;
        else
            info.DstOffset = QPoint((client.width() - b) / 2, (client.height() - e) / 2);
        return info;
    }
    // Each direction is settled on its own: one that is too large is cut to the client area, the
    // other is centred and starts at 0. A picture drawn 300 wide in a client area of 400 gets 50
    // free pixels on each side.
    if (client.width() < b) {
        info.DstSize.setWidth(client.width());
    } else {
        info.SrcOffset.setX(0);
        info.DstOffset.setX((client.width() - b) / 2);
    }
    if (client.height() < e) {
        info.DstSize.setHeight(client.height());
    } else {
        info.SrcOffset.setY(0);
        info.DstOffset.setY((client.height() - e) / 2);
    }
    info.SrcSize =
        QSize(RoundEven(info.DstSize.width() * 100 / z), RoundEven(info.DstSize.height() * 100 / z));
    return info;
}

void TrImageZoom::updateScrollState() {
    const QSize ps = PictureSize();
    const double z = m_internalZoom > 0 ? m_internalZoom : 100;
    const int b = RoundEven(ps.width() * z / 100), e = RoundEven(ps.height() * z / 100);
    // Has to be the same test as in ScaleInfo. m_typeScrollBar must be set before ScaleInfo is
    // called, because ClientSize subtracts the bars according to it.
    const bool fits = (width() >= b && height() >= e) || m_stretch;
    m_canDrag = !fits;
    m_typeScrollBar = !fits && m_scrollBar ? tsBoth : tsNone;

    const TScaleInfo info = ScaleInfo();
    QPoint offset(std::max(0, info.SrcOffset.x()), std::max(0, info.SrcOffset.y()));
    // The largest useful offset is the size of the picture less the part shown. With 1000 pixels
    // of which 800 are visible, an offset of 250 is pulled back to 200.
    const int dx = ps.width() - info.SrcSize.width(), dy = ps.height() - info.SrcSize.height();
    if (dx > 0 && dx < offset.x()) offset.setX(dx);
    if (dy > 0 && dy < offset.y()) offset.setY(dy);
    m_zoomOffset = offset;

    // During painting only the offset is corrected; touching the bars or asking for another update
    // would start new painting from within it.
    if (!m_drawing) {
        m_updatingBars = true;
        const bool bars = m_typeScrollBar == tsBoth;
        const Qt::ScrollBarPolicy policy = bars ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        // Set only when it differs, because a new policy makes Qt lay out the area again, which
        // can lead back here through resizeEvent.
        if (horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
        if (verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
        if (bars) {
            QScrollBar* h = horizontalScrollBar();
            QScrollBar* v = verticalScrollBar();
            // The bars count picture pixels, so their value can be used directly as the offset.
            // With 800 of 1000 pixels shown, the range is 0 to 200.
            h->setRange(0, std::max(0, ps.width() - info.SrcSize.width()));
            h->setPageStep(std::max(1, info.SrcSize.width()));
            h->setValue(offset.x());
            v->setRange(0, std::max(0, ps.height() - info.SrcSize.height()));
            v->setPageStep(std::max(1, info.SrcSize.height()));
            v->setValue(offset.y());
        }
        m_updatingBars = false;
        viewport()->update();
    }
}

void TrImageZoom::scrollAction(Qt::Orientation o, int action) {
    QScrollBar* bar = o == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    const QSize client = ClientSize();
    const int half = (o == Qt::Horizontal ? client.width() : client.height()) / 2;
    const int current = o == Qt::Horizontal ? m_zoomOffset.x() : m_zoomOffset.y();
    // Qt sends actionTriggered after moving the slider position but before changing the value, so
    // a position set here replaces the one Qt chose. Other actions keep Qt's position.
    int pos = bar->sliderPosition();
    // A page moves by half the client area, not by the bar's page.
    if (action == QAbstractSlider::SliderPageStepAdd) pos = current + half;
    if (action == QAbstractSlider::SliderPageStepSub) pos = current - half;
    // With a client width of 400 and an offset of 100, a page forward asks for 300; the clamp then
    // keeps it within the bar's range.
    pos = std::clamp(pos, bar->minimum(), bar->maximum());
    bar->setSliderPosition(pos);
}

void TrImageZoom::scrollContentsBy(int, int) {
    viewport()->update();
}

// x counts from the left edge of the drawn picture, as DstOffset is not subtracted. With 800
// picture pixels shown on 400 and an offset of 100, x = 50 gives 50 * 800 / 400 + 100 = 200.
int TrImageZoom::XSrc2Pict(int x) const {
    const TScaleInfo i = ScaleInfo();
    return rlib::MulDiv(x, i.SrcSize.width(), i.DstSize.width()) + i.SrcOffset.x();
}

int TrImageZoom::YSrc2Pict(int y) const {
    const TScaleInfo i = ScaleInfo();
    return rlib::MulDiv(y, i.SrcSize.height(), i.DstSize.height()) + i.SrcOffset.y();
}

// The reverse of XSrc2Pict: with the same numbers, 200 becomes (200 - 100) * 400 / 800 = 50.
// Points left of the visible part come out negative.
int TrImageZoom::XPict2Src(int x) const {
    const TScaleInfo i = ScaleInfo();
    return rlib::MulDiv(x - i.SrcOffset.x(), i.DstSize.width(), i.SrcSize.width());
}

int TrImageZoom::YPict2Src(int y) const {
    const TScaleInfo i = ScaleInfo();
    return rlib::MulDiv(y - i.SrcOffset.y(), i.DstSize.height(), i.SrcSize.height());
}

void TrImageZoom::Fit() {
    m_zoomOffset = QPoint(0, 0);
    const QSize ps = PictureSize();
    // Cut to whole percents so that the picture does not outgrow the control: 1000 x 800 in 632 x
    // 322 gives the smaller of 63 and 40.
    if (ps.width() > 0 && ps.height() > 0)
        setZoom(std::min(int(width() * 100.0 / ps.width()), int(height() * 100.0 / ps.height())));
    // Needed because setZoom does nothing when the zoom is unchanged, and the offset reset above
    // would then not reach the bars.
    updateScrollState();
}

void TrImageZoom::ZoomIn(int percent) {
    // Starts from the zoom in effect, so the step builds on the size the user sees. Rounding up
    // makes sure that small values grow: 1 percent plus 25 gives 1.25 and becomes 2.
    setZoom(int(std::ceil((100 + percent) * m_internalZoom / 100)));
}

void TrImageZoom::ZoomOut(int percent) {
    // Rounding down lets small values shrink: 2 less 25 percent gives 1.5 and becomes 1. From 1
    // the result is 0, which setZoom ignores, so 1 is the lowest zoom reached.
    setZoom(int(std::floor((100 - percent) * m_internalZoom / 100)));
}

QString TrImageZoom::PictureInfo() {
    using G = TrGraphicType;
    // Besides building the text, this settles the kind of a picture that has none yet: JPG and EMF
    // are kept and anything else counts as BMP. PopupMenuPopup depends on this.
    if (m_imgGraphicType == G::gtNone && !m_picture.isEmpty())
        m_imgGraphicType = m_picture.graphic() == G::gtJPG || m_picture.graphic() == G::gtEMF
                               ? m_picture.graphic()
                               : G::gtBMP;
    if (m_imgGraphicType == G::gtNone) return QString::fromUtf8("(üres)");
    if (m_imgGraphicType == G::gtError) return QString::fromUtf8("(sérült)");
    return rlib::GraphicTypeName(m_imgGraphicType) + QStringLiteral(": ") +
           QStringLiteral("%1 x %2; %3: %4%")
               .arg(m_picture.width())
               .arg(m_picture.height())
               .arg(QString::fromUtf8("Méretezés"))
               .arg(RoundEven(m_internalZoom));
}

void TrImageZoom::DoChangeZoom() {
    if (OnChangeZoom) OnChangeZoom(this);
}

void TrImageZoom::DoResize() {
    // The zoom is brought up to date first, so the OnResize handler finds values that match the
    // new size.
    recomputeZoom();
    if (OnResize) OnResize(this);
}

// --- painting

const QImage& TrImageZoom::turnedBitmap() const {
    // The picture is converted and turned at the first painting after a change and then reused. A
    // null result is remembered as well, so an empty picture is not converted again at each
    // painting.
    if (!m_turnedValid) {
        m_turned = rlib::PictureToBitmap(m_picture);
        if (!m_turned.isNull() && m_rotateType != rt0)
            rlib::RotateBitmap(m_turned, m_rotateType == rt090 ? 90 : m_rotateType == rt180 ? 180 : 270);
        m_turnedValid = true;
    }
    return m_turned;
}

// Draws only the visible part of the metafile, at the size it has on screen. The last part is kept
// and reused while source and target size stay the same, for example when only the focus frame
// changes. A null result never matches the size asked for, so it is tried again.
QImage TrImageZoom::metafilePart(const TScaleInfo& info) const {
    if (info.DstSize.isEmpty() || info.SrcSize.isEmpty()) return QImage();
    if (m_partValid && m_partSource == QRect(info.SrcOffset, info.SrcSize) && m_part.size() == info.DstSize)
        return m_part;
    // The part shown, in the coordinates of the picture before the turn.
    const QRect turned(info.SrcOffset, info.SrcSize);
    const int w = m_picture.width(), h = m_picture.height();
    QRect source = turned;
    QSize target = info.DstSize;
    int angle = 0;
    switch (m_rotateType) {
    case rt090:
        // For a turn of 90 degrees the top left of the view comes from the bottom left of the
        // picture. With a picture of 400 x 300, a view part of 100 x 50 at 0,0 comes from 0,200
        // and is 50 x 100 there. The target is transposed too, because the turn follows the
        // drawing and swaps the sides back.
        source = QRect(turned.top(), h - turned.left() - turned.width(), turned.height(), turned.width());
        target.transpose();
        angle = 90;
        break;
    case rt180:
        // A half turn mirrors both positions and leaves the sizes alone.
        source = QRect(w - turned.left() - turned.width(), h - turned.top() - turned.height(), turned.width(),
                       turned.height());
        angle = 180;
        break;
    case rt270:
        // Here the top left of the view comes from the top right of the picture: the same 100 x 50
        // part is taken from 350,0 as 50 x 100.
        source = QRect(w - turned.top() - turned.height(), turned.left(), turned.height(), turned.width());
        target.transpose();
        angle = 270;
        break;
    case rt0:
        break;
    }
    QImage part = m_picture.rendered(source, target);
    if (angle != 0 && !part.isNull()) part = part.transformed(QTransform().rotate(angle));
    m_part = part;
    m_partSource = turned;
    m_partValid = true;
    return part;
}

void TrImageZoom::paintView(QPainter& p) {
    // The earlier value is put back at the end, so a nested call does not clear the flag too soon.
    // While it is set, updateScrollState leaves the bars alone.
    const bool wasDrawing = m_drawing;
    m_drawing = true;
    p.save();
    const QSize client = ClientSize();
    // clNone means the window colour of the parent, or clBtnFace when there is no parent.
    const QColor background = m_backgroundColor == clNone && parentWidget()
                                  ? parentWidget()->palette().color(QPalette::Window)
                                  : toQColor(m_backgroundColor == clNone ? clBtnFace : m_backgroundColor);
    p.fillRect(QRect(QPoint(0, 0), client), background);
    if (m_picture.isMetafile()) {
        // Drawn from the metafile at the size shown: sharp at any zoom.
        const TScaleInfo info = ScaleInfo();
        QImage part = metafilePart(info);
        if (!part.isNull()) {
            if (m_transparent) part = TrCustomGlyphs::makeTransparent(part);
            p.drawImage(QRect(info.DstOffset, info.DstSize), part);
        }
    } else if (const QImage& bmp = turnedBitmap(); !bmp.isNull()) {
        const TScaleInfo info = ScaleInfo();
        // Cut out before scaling, so the cost of drawing follows the visible part and not the
        // whole picture.
        QImage part = bmp.copy(QRect(info.SrcOffset, info.SrcSize));
        if (m_transparent) part = TrCustomGlyphs::makeTransparent(part);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRect(info.DstOffset, info.DstSize), part);
    }
    if (m_borderColor != clNone) {
        p.setPen(toQColor(m_borderColor));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen covers one pixel more than the rectangle's width, so 1 is taken off to
        // keep the right and bottom lines inside. The focus frame below lies one pixel further in
        // on each side.
        p.drawRect(QRect(0, 0, client.width() - 1, client.height() - 1));
    }
    if (UseFocus && hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        p.drawRect(QRect(1, 1, client.width() - 3, client.height() - 3));
    }
    if (m_showBackgroundText && !m_backgroundText.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        p.drawText(QRect(QPoint(0, 0), client), Qt::AlignCenter | Qt::TextWordWrap, m_backgroundText);
    }
    p.restore();
    m_drawing = wasDrawing;
}

void TrImageZoom::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    paintView(p);
    // Runs after everything above has been drawn, while p is still open on the viewport.
    if (OnPaint) OnPaint(this);
}

void TrImageZoom::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Also reached when showing or hiding the bars changes the viewport, as QAbstractScrollArea
    // reports the viewport's resizing here.
    DoResize();
}

// --- mouse and focus

void TrImageZoom::mousePressEvent(QMouseEvent* event) {
    // When focus is in use it has to be gained first; if it is refused, the click starts no drag.
    if (event->button() == Qt::LeftButton && UseFocus && !hasFocus()) {
        setFocus(Qt::MouseFocusReason);
        if (!hasFocus()) return;
    }
    if (event->button() == Qt::LeftButton && DragAndMove) {
        // Start point and start offset are both kept, so each move is worked out from the
        // beginning of the drag and rounding errors do not add up.
        m_dragging = true;
        m_dragStartPoint = event->position().toPoint();
        m_dragStartOffset = m_zoomOffset;
        if (m_canDrag) viewport()->setCursor(Qt::SizeAllCursor);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void TrImageZoom::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && DragAndMove && m_canDrag && m_internalZoom > 0) {
        // Start minus current position, so the picture follows the mouse. Screen pixels become
        // picture pixels: at 50 percent, moving 10 to the left raises the offset by 20.
        const QPoint d = m_dragStartPoint - event->position().toPoint();
        SetZoomOffset(m_dragStartOffset + QPoint(RoundEven(d.x() * 100 / m_internalZoom),
                                                 RoundEven(d.y() * 100 / m_internalZoom)));
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TrImageZoom::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        viewport()->setCursor(Qt::ArrowCursor);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TrImageZoom::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The dotted frame is drawn only with UseFocus, so otherwise there is nothing to repaint.
    if (UseFocus) viewport()->update();
}

void TrImageZoom::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    if (UseFocus) viewport()->update();
}

// --- menu

void TrImageZoom::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_showPopupMenu) return;
    // Texts, check marks and enabled states are refreshed just before showing, so other code need
    // not keep the menu up to date.
    PopupMenuPopup();
    m_popupMenu->popup(event->globalPos());
}

QAction* TrImageZoom::FindPopupItem(int tag) const {
    // Looks through submenus as well and gives null when no item has the tag, so callers test the
    // result. Separators are left out because their missing data reads as 0.
    std::function<QAction*(QMenu*)> find = [&](QMenu* menu) -> QAction* {
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator() && a->data().toInt() == tag) return a;
            if (a->menu())
                if (QAction* sub = find(a->menu())) return sub;
        }
        return nullptr;
    };
    return find(m_popupMenu);
}

void TrImageZoom::PopupMenuPopup() {
    // SaveInJPG can be set after construction, so it is copied to the check mark at the first
    // opening. Later the item leads, and its click writes SaveInJPG.
    if (m_firstOpenMenu) {
        m_firstOpenMenu = false;
        if (QAction* a = FindPopupItem(31)) a->setChecked(SaveInJPG);
    }
    // Has to come before hasPicture is worked out, because PictureInfo may fill in
    // m_imgGraphicType.
    if (QAction* a = FindPopupItem(32)) a->setText(PictureInfo());
    if (QAction* a = FindPopupItem(11)) a->setChecked(m_reduceToFit);
    const bool modifiable = CanModify();
    const bool hasPicture = rlib::GraphicTypeValid(m_imgGraphicType);
    auto enable = [this](std::initializer_list<int> tags, bool on) {
        for (int t : tags)
            if (QAction* a = FindPopupItem(t)) a->setEnabled(on);
    };
    // Cutting and resizing need both a picture and the right to change it; copying, saving,
    // zooming and the editor need only a picture; pasting and loading need only the right.
    enable({1, 21}, modifiable && hasPicture);
    enable({2, 5, 12, 13, 22}, hasPicture);
    enable({3, 4}, modifiable);
    if (QAction* a = FindPopupItem(22)) a->setVisible(ShowEditor != ieNone);
}

void TrImageZoom::PopupMenuItemClick(int tag) {
    switch (tag) {
    case 21:
        ResizePic(0);
        break;
    case 22:
        ShowEditorWindow();
        break;
    case 11:
        setAutoFit(!AutoFit());
        break;
    case 12:
        // The order matters: the step has to start from the fitted zoom. Fitted at 50 percent with
        // m_zoom at 100, ZoomIn stores 63, and switching off the fit then shows that. Done the
        // other way round, the picture would first jump to 100 and then to 125.
        ZoomIn(25);
        setAutoFit(false);
        break;
    case 13:
        ZoomOut(25);
        setAutoFit(false);
        break;
    case 31:
        if (QAction* a = FindPopupItem(31)) SaveInJPG = a->isChecked();
        break;
    case 1:
        CutImageToClipboard();
        break;
    case 2:
        CopyImageToClipboard();
        break;
    case 3:
        PasteImageFromClipboard();
        break;
    case 5:
        SaveAsFile(QString());
        break;
    case 4:
        LoadFromFile(QString());
        break;
    default:
        break;
    }
}

// --- clipboard

bool TrImageZoom::CutImageToClipboard() {
    if (!CanModify()) return false;
    // Nothing is cleared unless the copy succeeded, so a failed cut does not lose the picture.
    if (!CopyImageToClipboard()) return false;
    m_imgGraphicType = TrGraphicType::gtNone;
    m_picture.clear();
    PictureChanged();
    return true;
}

bool TrImageZoom::CopyImageToClipboard() {
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard || m_picture.isEmpty()) return false;
    if (!m_picture.isMetafile()) {
        clipboard->setImage(m_picture.image());
        return true;
    }
    // A metafile goes as itself and as a bitmap for programs that read no metafile.
    auto* mime = new QMimeData;
    mime->setImageData(m_picture.image());
    mime->setData(metafileMimeTypes().first(), m_picture.metafile()->bytes());
    // The clipboard takes ownership of mime, so it is not deleted here.
    clipboard->setMimeData(mime);
    return true;
}

bool TrImageZoom::PasteImageFromClipboard() {
    if (!CanModify()) return false;
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard) return false;
    // A metafile comes before its bitmap form, which would lose its drawing.
    if (const QMimeData* mime = clipboard->mimeData())
        for (const QString& format : metafileMimeTypes()) {
            if (!mime->hasFormat(format)) continue;
            // Decoded into a local picture, so data that cannot be read leaves the current one
            // unchanged and the next format is tried.
            TPicture pic;
            if (rlib::DecodePicture(mime->data(format), pic) == TrGraphicType::gtEMF) {
                m_picture = pic;
                PictureChanged();
                return true;
            }
        }
    const QImage img = clipboard->image();
    if (!img.isNull()) {
        // The clipboard hands over plain pixels here, whatever format they were copied from, so
        // they are stored as BMP.
        m_picture.assign(img, TrGraphicType::gtBMP);
        PictureChanged();
        return true;
    }
    // Another picture format the decoders read.
    if (const QMimeData* mime = clipboard->mimeData())
        for (const QString& format : mime->formats()) {
            if (!format.startsWith(QStringLiteral("image/"))) continue;
            TPicture pic;
            if (rlib::GraphicTypeValid(rlib::DecodePicture(mime->data(format), pic))) {
                m_picture = pic;
                PictureChanged();
                return true;
            }
        }
    return false;
}

// --- files

QString TrImageZoom::dialogFolder() const {
    // The file used last by this control comes first, then the one in the shared settings. With
    // neither, the dialogs get an empty folder.
    const QString last = LastFileName.isEmpty() ? GlobalCfg().rDBToolCfg.rpictool_LastFileName : LastFileName;
    return last.isEmpty() ? QString() : QFileInfo(last).absolutePath();
}

bool TrImageZoom::SaveAsFile(const QString& fileName) {
    using G = TrGraphicType;
    const int previous = rlib::SetHourGlassCursor();
    // A picture of unknown kind takes the one chosen by SaveInJPG, so both ways of saving below
    // have a kind to start from.
    if (m_imgGraphicType == G::gtNone) m_imgGraphicType = SaveInJPG ? G::gtJPG : G::gtBMP;
    G kind;
    if (fileName.isEmpty()) {
        kind = rlib::ExecuteSavePictureDialog(m_picture, dialogFolder(), m_imgGraphicType);
    } else {
        // A named file is written in the kind of its extension; an unknown
        // extension keeps the picture's kind.
        G wanted = rlib::GraphicTypeFromFileName(fileName);
        // The name alone does not turn a bitmap into a metafile: a BMP saved under an EMF name is
        // still written as BMP, while a picture already of kind EMF stays EMF.
        if (wanted == G::gtOther || wanted == G::gtEMF) wanted = m_imgGraphicType;
        kind = rlib::SavePictureToFile(m_picture, fileName, wanted);
    }
    rlib::SetScreenCursor(previous);
    if (!rlib::GraphicTypeValid(kind)) return false;
    m_imgGraphicType = kind;
    LastFileName = GlobalCfg().rDBToolCfg.rpictool_LastFileName;
    return true;
}

bool TrImageZoom::LoadFromFile(const QString& fileName) {
    using G = TrGraphicType;
    if (!CanModify()) return false;
    const int previous = rlib::SetHourGlassCursor();
    const G defaultKind = m_imgGraphicType != G::gtNone ? m_imgGraphicType : SaveInJPG ? G::gtJPG : G::gtBMP;
    // The loader works on a copy, so a cancelled dialog or an unreadable file leaves m_picture and
    // its kind as they were.
    TPicture loaded = m_picture;
    const G kind = fileName.isEmpty() ? rlib::ExecuteOpenPictureDialog(loaded, dialogFolder(), defaultKind)
                                      : rlib::LoadPictureFromFile(loaded, fileName, true);
    rlib::SetScreenCursor(previous);
    if (!rlib::GraphicTypeValid(kind)) return false;
    m_picture = loaded;
    m_imgGraphicType = kind;
    LastFileName = GlobalCfg().rDBToolCfg.rpictool_LastFileName;
    PictureChanged();
    // Paints at once and does not wait for the event loop, as update would.
    viewport()->repaint();
    return true;
}

bool TrImageZoom::ResizePic(double ratio) {
    if (!CanModify()) return false;
    // The ratio is in percent, and 0 means asking the user, with 50 as the suggestion. Only the
    // value typed in is held to 1 to 500; one passed by the caller is used as it is.
    if (ratio == 0) {
        int value = 50;
        if (!rlib::InputIntegerDlg(QStringLiteral("Bevitel"),
                                   QString::fromUtf8("Szükséges méret százalékban (1% - 500%):"), value))
            return false;
        if (value < 1 || value > 500) return false;
        ratio = value;
    }
    if (m_picture.isEmpty()) return false;
    const int previous = rlib::SetHourGlassCursor();
    const int w = m_picture.width(), h = m_picture.height();
    // For 800 x 600 at 50 percent the limits handed over are 400 and 300. The lower limit of 1
    // keeps a small picture from being asked to shrink to nothing.
    const QSize size =
        rlib::FitSize(w, h, std::max(1, int(w * ratio / 100)), std::max(1, int(h * ratio / 100)), true);
    // A metafile is drawn afresh at the new size; a bitmap is resized.
    m_picture.assign(size == QSize(w, h) ? rlib::PictureToBitmap(m_picture)
                                         : rlib::PictureAtSize(m_picture, size),
                     TrGraphicType::gtBMP);
    PictureChanged();
    rlib::SetScreenCursor(previous);
    return true;
}

bool TrImageZoom::ShowEditorWindow() {
    if (ShowEditor == ieNone) return false;
    // Two modes open the dialog modally, but only ieEditModal together with CanModify lets the
    // user keep changes. In the other modes the method returns false.
    const bool modal = ShowEditor == ieShowModal || ShowEditor == ieEditModal;
    const bool canEdit = ShowEditor == ieEditModal && CanModify();
    if (ShowImageEditor(nullptr, &m_picture, GlobalCfg().Global_PropSaveFile, modal, canEdit)) {
        // The editor has written straight into m_picture, so the caches and the zoom have to be
        // renewed here.
        PictureChanged();
        return true;
    }
    return false;
}

#include "moc_rimagezoom.cpp"
