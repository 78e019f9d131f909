/*
 * Implements a framed box with a caption bar that can be minimised, can take dropped files and can
 * lay out its children. Sizes and spacings are kept unscaled and multiplied by the scale ratio
 * when used. A change that affects the inside goes through realign(), which turns the client
 * rectangle into contents margins. A resize asks for a layout, at once or after a delay; the
 * layout places child group boxes in a percentage grid, then named controls by their text codes.
 * Minimising and restoring each have a second half that runs when the new size is reached.
 */
#include "components/controls/rgroupbox.h"

#include "components/rtools.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTabWidget>

#include <cmath>

namespace {

// Edges with the right and bottom one past the last pixel, unlike QRect::right() and bottom():
// QRect(10, 0, 50, 20) becomes l = 10, r = 60, b = 20. Widths are then plain differences and edges
// can be moved one by one.
struct LTRB {
    int l = 0, t = 0, r = 0, b = 0;
    int w() const { return r - l; }
    int h() const { return b - t; }
    QRect q() const { return QRect(l, t, r - l, b - t); }
    static LTRB of(const QRect& q) {
        return LTRB{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
    }
};

// The position in each table is the enum value: ParseChildCompPos casts the index to the enum and
// ChildCompPosText looks the code up by it. Reordering a table or its enum alone would change the
// meaning of stored layouts.
const char* const kVerticalCodes[] = {"0", "C", "CL", "CR", "L", "R", "E"};
const char* const kHorizontalCodes[] = {"0", "E", "B"};

// Text that is empty or no number gives 0, which the layout code takes as "not given".
int toInt(const QString& s) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Margins above 1000 count as 1000 - m, so that negative ones can be given.
int marginValue(int m) {
    // So 1005 means -5, while 1000 itself stays 1000.
    return m > 1000 ? 1000 - m : m;
}

} // namespace

// --- option classes

void TAutoResizePos::changed() {
    // Only the direct parent is asked, and only when it is a group box; in any other parent the
    // grid position has no effect.
    if (auto* parent = qobject_cast<TrGroupBox*>(m_box->parentWidget()))
        parent->AutoResizeChild().UpdateChildComp();
}

void TAutoResizePos::setColumnIndexFrom(int v) {
    m_colFrom = std::max(0, v);
    // Keeps from <= to by dragging the other end along: from = 3 on a range 1..1 gives 3..3.
    // setColumnIndexTo does the same downwards, so setting it to 0 clears both. The row setters
    // follow the same rule.
    if (m_colFrom > m_colTo) m_colTo = m_colFrom;
    changed();
}

void TAutoResizePos::setColumnIndexTo(int v) {
    m_colTo = std::max(0, v);
    if (m_colTo < m_colFrom) m_colFrom = m_colTo;
    changed();
}

void TAutoResizePos::setRowIndexFrom(int v) {
    m_rowFrom = std::max(0, v);
    if (m_rowFrom > m_rowTo) m_rowTo = m_rowFrom;
    changed();
}

void TAutoResizePos::setRowIndexTo(int v) {
    m_rowTo = std::max(0, v);
    if (m_rowTo < m_rowFrom) m_rowFrom = m_rowTo;
    changed();
}

void TAutoResizePos::setLastColumn(bool on) {
    m_lastColumn = on;
    changed();
}

void TAutoResizePos::setLastRow(bool on) {
    m_lastRow = on;
    changed();
}

void TAutoResizeChild::UpdateChildComp() {
    // Lays out at once, without the delay that resizes may have. While the automatic layout is
    // off, changed settings are just stored.
    if (m_active) m_box->RefreshAutoPosition();
}

void TAutoResizeChild::setAutoResizeActive(bool on) {
    m_active = on;
    UpdateChildComp();
    m_box->update();
}

// The generated setters differ in the member and its type alone. Each stores the value, lays the
// children out again and repaints the box.
#define SETTER(name, member, type)                                                                           \
    void TAutoResizeChild::name(type v) {                                                                    \
        member = v;                                                                                          \
        UpdateChildComp();                                                                                   \
        m_box->update();                                                                                     \
    }
SETTER(setColSpacing, m_colSpacing, int)
SETTER(setRowSpacing, m_rowSpacing, int)
SETTER(setBorderSpacing, m_borderSpacing, int)
SETTER(setBorderLeftAddSpacing, m_borderLeft, int)
SETTER(setColWidthsPercent, m_cols, const QStringList&)
SETTER(setRowHeightsPercent, m_rows, const QStringList&)
#undef SETTER

void TAutoResizeChild::setChildCompsPos(const QStringList& v) {
    m_childCompsPos = v;
    UpdateChildComp();
}

int TAutoResizeChild::GetColWidthPercent(int colIndex) const {
    // Columns count from 1. An index outside the list, or an entry that is no number, gives 0, and
    // placeChildBoxes then leaves the box's horizontal place alone.
    return colIndex >= 1 && colIndex <= m_cols.size() ? toInt(m_cols[colIndex - 1]) : 0;
}

int TAutoResizeChild::GetRowHeightPercent(int rowIndex) const {
    return rowIndex >= 1 && rowIndex <= m_rows.size() ? toInt(m_rows[rowIndex - 1]) : 0;
}

namespace rlib {

// Reads "vertical;from;to;reduceWidth;horizontal;reduceHeight", for example "CL;1;3;0;E;10".
// Missing fields at the end read as 0, letter case and blanks around a field do not matter, and an
// unknown code leaves the default of TChildCompPos.
TChildCompPos ParseChildCompPos(const QString& text) {
    const QStringList f = text.split(u';');
    TChildCompPos p;
    const QString v = f.value(0).trimmed().toUpper();
    for (int i = 0; i < 7; ++i)
        if (v == QLatin1String(kVerticalCodes[i])) p.vertical = TrGroupBoxVerticalAlignment(i);
    p.columnFrom = toInt(f.value(1));
    p.columnTo = toInt(f.value(2));
    p.reduceWidth = toInt(f.value(3));
    const QString h = f.value(4).trimmed().toUpper();
    for (int i = 0; i < 3; ++i)
        if (h == QLatin1String(kHorizontalCodes[i])) p.horizontal = TrGroupBoxHorizontalAlignment(i);
    p.reduceHeight = toInt(f.value(5));
    return p;
}

// The inverse of ParseChildCompPos. The enum values index the code tables directly, so they must
// be valid ones.
QString ChildCompPosText(const TChildCompPos& p) {
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(QLatin1String(kVerticalCodes[p.vertical]))
        .arg(p.columnFrom)
        .arg(p.columnTo)
        .arg(p.reduceWidth)
        .arg(QLatin1String(kHorizontalCodes[p.horizontal]))
        .arg(p.reduceHeight);
}

QRect GroupBoxClientRect(const QSize& size, const QMargins& padding, int h, TCaptionPosition position,
                         TFrameType frame, int clientRectTop) {
    // Starts one pixel inside every edge, takes off the caption, then corrects for the frame. A
    // box of 185 x 105 with a caption of 20 on top and a 3D frame gives the rectangle (2, 23) of
    // 181 x 80.
    LTRB r{padding.left() + 1, padding.top() + 1, size.width() - padding.right() - 1,
           size.height() - padding.bottom() - 1};
    if (h > 0) {
        switch (position) {
        case cpTop:
            r.t = padding.top() + 1 + h + 1;
            break;
        case cpBottom:
            r.b -= h + 1;
            break;
        case cpLeft:
            r.l += h + 1;
            break;
        case cpRight:
            r.r -= h + 1;
            break;
        }
    }
    // The two-pixel frames take one pixel more than the one already allowed for; without a frame
    // that pixel is given back.
    const int d = frame == ft3D || frame == ftDoubleLine ? 1 : frame == ftNone ? -1 : 0;
    r = LTRB{r.l + d, r.t + d, r.r - d, r.b - d};
    // Set last, so a top of 0 or more replaces what caption and frame gave. A negative value means
    // the computed top.
    if (clientRectTop >= 0) r.t = clientRectTop;
    return r.q();
}

// The thickness of the strip a minimised box shrinks to: the caption plus its frame. A caption of
// 20 gives 25, 23 or 21 for a double, a single or no frame.
int GroupBoxMinimizedSize(int h, TFrameType frame) {
    switch (frame) {
    case ft3D:
    case ftDoubleLine:
        return h + 5;
    case ftSingleLine:
        return h + 3;
    case ftNone:
        return h + 1;
    }
    return h + 5;
}

} // namespace rlib

// --- the box

TrGroupBox::TrGroupBox(QWidget* parent) : QWidget(parent), m_autoResizePos(this), m_autoResizeChild(this) {
    const TrGroupBoxCfg& cfg = GlobalCfg().rGroupBoxCfg;
    m_captionHeight = cfg.DefaultCaptionHeight;
    m_scaledCaptionHeight = m_captionHeight;
    m_captionColor = cfg.DefaultCaptionColor;
    m_captionFontColor = cfg.DefaultFontColor;
    m_captionFont = font();
    m_layoutTimer.setSingleShot(true);
    // Single shot, and restarted by each resize that asks for a delayed layout, so a run of
    // resizes ends in one layout.
    connect(&m_layoutTimer, &QTimer::timeout, this, &TrGroupBox::RefreshAutoPosition);
    m_clock.start();
    resize(185, 105);
    // A hidden widget gets its resize event only when it is shown, so the margins are set here
    // directly.
    realign();
}

TrGroupBox::~TrGroupBox() {
    if (m_autoHint) qApp->removeEventFilter(this);
}

int TrGroupBox::scaled(int v) const {
    return rlib::RoundEven(v * m_scaleRatio);
}

void TrGroupBox::realign() {
    const QRect c = AdjustedClientRect();
    // Qt layouts inside the box respect the contents margins, which keeps them off the caption and
    // frame. The client rectangle (2, 23) of 181 x 80 in a box of 185 x 105 gives margins of 2,
    // 23, 2 and 2.
    setContentsMargins(c.left(), c.top(), width() - c.left() - c.width(), height() - c.top() - c.height());
}

QRect TrGroupBox::AdjustedClientRect() const {
    return rlib::GroupBoxClientRect(size(), QMargins(), m_scaledCaptionHeight, m_captionPosition, m_frameType,
                                    m_clientRectTop);
}

void TrGroupBox::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void TrGroupBox::setAutoHint(bool on) {
    // Leaves the event filter alone when nothing changes, so installing and removing stay in
    // pairs.
    if (on == m_autoHint) return;
    m_autoHint = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TrGroupBox::eventFilter(QObject* watched, QEvent* event) {
    // The application's current hint (a status tip) becomes the caption.
    if (m_autoHint && event->type() == QEvent::StatusTip)
        setCaption(static_cast<QStatusTipEvent*>(event)->tip());
    // The event is passed on, so other receivers of the status tip still get it.
    return QWidget::eventFilter(watched, event);
}

void TrGroupBox::setClientRectTop(int v) {
    m_clientRectTop = v;
    realign();
}

void TrGroupBox::setFrameType(TFrameType t) {
    m_frameType = t;
    realign();
    update();
}

void TrGroupBox::setFrameColor(TColor c) {
    m_frameColor = c;
    update();
}

void TrGroupBox::setCaptionHeight(int h) {
    // The unscaled height is kept and the scaled one derived from it. 0 means no caption bar;
    // values above 255 become 255.
    m_captionHeight = std::clamp(h, 0, 255);
    m_scaledCaptionHeight = scaled(m_captionHeight);
    realign();
    update();
}

void TrGroupBox::setCaptionColor(TColor c) {
    m_captionColor = c;
    update();
}

void TrGroupBox::setCaptionFontColor(TColor c) {
    m_captionFontColor = c;
    update();
}

void TrGroupBox::setCaptionDisableFontColor(TColor c) {
    m_captionDisableFontColor = c;
    update();
}

void TrGroupBox::setCaptionFont(const QFont& f) {
    m_captionFont = f;
    // An own font ends following the widget's font; otherwise the next font change in changeEvent
    // would overwrite it.
    m_captionParentFont = false;
    update();
}

void TrGroupBox::setCaptionParentFont(bool on) {
    m_captionParentFont = on;
    if (on) m_captionFont = font();
    update();
}

void TrGroupBox::setCaptionAlignment(TAlignment a) {
    m_captionAlignment = a;
    update();
}

void TrGroupBox::setCaptionPosition(TCaptionPosition p) {
    m_captionPosition = p;
    realign();
    update();
}

void TrGroupBox::setGradientColorFrom(TColor c) {
    m_gradientFrom = c;
    update();
}

void TrGroupBox::setGradientColorTo(TColor c) {
    m_gradientTo = c;
    update();
}

void TrGroupBox::setGradientType(TGradientType t) {
    m_gradientType = t;
    update();
}

void TrGroupBox::setMinMaxBtnType(TMinMaxBtnType t) {
    m_minMaxBtnType = t;
    update();
}

void TrGroupBox::setBackgroundPicture(const TPicture& p) {
    m_backgroundPicture = p;
    update();
}

void TrGroupBox::setBackgroundPictureType(TBackgroundPictureType t) {
    m_backgroundPictureType = t;
    update();
}

void TrGroupBox::setUseTabColor(bool on) {
    m_useTabColor = on;
    // Replaces the box's colour with the configured one. Switching the option off keeps that
    // colour until setColor is called.
    if (on) m_color = GlobalCfg().rGroupBoxCfg.DefaultBkColor;
    update();
}

void TrGroupBox::setColor(TColor c) {
    m_color = c;
    update();
}

void TrGroupBox::setShowSizeGrip(bool on) {
    m_showSizeGrip = on;
    update();
}

void TrGroupBox::setEnableDropFile(bool on) {
    m_enableDropFile = on;
    updateDropAcceptance();
}

void TrGroupBox::updateDropAcceptance() {
    // Depends on the option and on the enabled state, so it is worked out again whenever either of
    // them changes.
    setAcceptDrops(m_enableDropFile && isEnabled());
}

void TrGroupBox::Loaded() {
    if (GlobalCfg().rGroupBoxCfg.UseSimpleTabColor) {
        QWidget* p = parentWidget();
        // Nested group boxes are skipped to reach the page they stand on. A QTabWidget keeps its
        // pages in a QStackedWidget, hence the test of the page's parent and grandparent. The box
        // must already be in its final parent by now.
        while (qobject_cast<TrGroupBox*>(p))
            p = p->parentWidget();
        const bool onTab = p && qobject_cast<QStackedWidget*>(p->parentWidget()) &&
                           qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget());
        if (onTab) m_useTabColor = true;
    }
    if (m_useTabColor) setUseTabColor(true);
}

void TrGroupBox::ChangeScale(int m, int d, bool isDpiChange) {
    if (d == 0) return;
    // The ratio accumulates over calls: 3/2 followed by 2/3 is back at 1. The caption height is
    // derived from its unscaled value each time, so its rounding errors do not add up.
    m_scaleRatio = m * m_scaleRatio / d;
    m_scaledCaptionHeight = scaled(m_captionHeight);
    if (!m_captionParentFont) {
        // A QFont set in points has a pixel size of -1, so the size is scaled in the unit it was
        // given in. A font taken from the widget is left out, since changeEvent copies it again
        // when it changes.
        if (m_captionFont.pixelSize() > 0)
            m_captionFont.setPixelSize(std::max(1, rlib::MulDiv(m_captionFont.pixelSize(), m, d)));
        else
            m_captionFont.setPointSizeF(m_captionFont.pointSizeF() * m / d);
    }
    realign();
    if (OnChangeScale) OnChangeScale(m, d, isDpiChange, m_scaleRatio);
}

void TrGroupBox::SetAllChildren(TSetChildrenValueType kind, const QVariant& value, int excludeTag) {
    std::function<void(QWidget*)> walk = [&](QWidget* parent) {
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // Child dialogs and other windows of their own are left out, along with everything
            // inside them.
            if (!w || w->isWindow()) continue;
            // Skips the widget with its whole subtree. A widget without a "tag" property counts as
            // 0, so excludeTag = 0 leaves out all the untagged ones.
            if (w->property("tag").toInt() == excludeTag) continue;
            switch (kind) {
            case chvSetVisibility:
                w->setVisible(value.toBool());
                break;
            case chvSetEnability:
                w->setEnabled(value.toBool());
                break;
            case chvSetColor: {
                QPalette pal = w->palette();
                pal.setColor(w->backgroundRole(), toQColor(TColor(value.toInt())));
                w->setPalette(pal);
                break;
            }
            case chvSetDataSource:
                break;
            }
            walk(w);
        }
    };
    walk(this);
}

// Answers for the point of the last drop, which DoDropFiles has stored. Only direct children are
// looked at, and the first in child order wins where several overlap.
QWidget* TrGroupBox::DropControl() const {
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->geometry().contains(m_dropPoint)) return w;
    return nullptr;
}

bool TrGroupBox::MinimizesSideways() const {
    return m_captionPosition == cpLeft || m_captionPosition == cpRight || Align == alLeft || Align == alRight;
}

// --- minimising

void TrGroupBox::setMinimized(bool on) {
    // A box that fills its parent (alClient) has no edge to shrink towards, so both directions are
    // refused for it.
    if (on == m_minimized || Align == alClient) return;
    if (on)
        minimize();
    else
        restore();
}

// Changes the width or the height and keeps the other extent and the top left corner. The
// follow-up work is passed as a callback because an animated change is not finished when this
// returns.
void TrGroupBox::setThickness(bool sideways, int value, std::function<void()> done) {
    const QRect target = sideways ? QRect(x(), y(), value, height()) : QRect(x(), y(), width(), value);
    if (MinimizeAnimate) {
        rlib::AnimateBoundsRect(this, target, std::move(done));
    } else {
        setGeometry(target);
        done();
    }
}

void TrGroupBox::minimize() {
    // Set until finishMinimize, so that the resizes on the way do not make the layout squeeze the
    // child controls into the shrinking box.
    m_minimizing = true;
    m_controlsVisibility.clear();
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) {
            // Notes whether the child itself was hidden. isVisible() would not do: it is also
            // false when merely the box or a parent is not shown.
            m_controlsVisibility.push_back({w, !w->isHidden()});
            if (w->property("align").toInt() != alNone) w->hide();
        }
    const bool sideways = MinimizesSideways();
    // Kept unscaled, so the box comes back at the right size even if the scale changes meanwhile:
    // 300 pixels at a ratio of 1.5 are stored as 200.
    OriginSize = rlib::RoundEven((sideways ? width() : height()) / m_scaleRatio);
    const int thickness = rlib::GroupBoxMinimizedSize(m_scaledCaptionHeight, m_frameType);
    setThickness(sideways, thickness, [this, sideways, thickness] { finishMinimize(sideways, thickness); });
}

void TrGroupBox::finishMinimize(bool sideways, int thickness) {
    m_minimized = true;
    // Children that fit in the caption strip stay.
    for (auto& [w, visible] : m_controlsVisibility)
        if (w &&
            (sideways || w->property("align").toInt() != alNone || w->geometry().bottom() + 1 > thickness))
            w->hide();
    realign();
    update();
    m_minimizing = false;
    if (OnMinimizeChange) OnMinimizeChange(this);
}

void TrGroupBox::restore() {
    m_minimizing = true;
    const int h = m_scaledCaptionHeight;
    const bool sideways = MinimizesSideways();
    // A size that hardly exceeds the caption cannot be a real one. With a caption of 20 at scale 1
    // and children reaching down to 90 the box opens to 98, and without children to 44.
    if (OriginSize < h + 4) {
        // Never set: large enough for the children.
        int extent = h + 16;
        for (QObject* o : children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
                extent = std::max(extent, sideways ? w->x() + w->width() : w->y() + w->height());
        OriginSize = extent + 8;
    }
    // Cleared before the size changes, so the box is painted open while it grows. m_minimizing is
    // still set and holds back the placing of child controls.
    m_minimized = false;
    setThickness(sideways, scaled(OriginSize), [this] { finishRestore(); });
}

void TrGroupBox::finishRestore() {
    // Brings back the noted state, so children that were hidden before minimising stay hidden.
    for (auto& [w, visible] : m_controlsVisibility)
        if (w) w->setVisible(visible);
    realign();
    update();
    m_minimizing = false;
    if (OnMinimizeChange) OnMinimizeChange(this);
    // Has to follow the clearing of m_minimizing, or the child controls would be skipped in this
    // layout.
    RefreshAutoPosition();
}

void TrGroupBox::CheckAutoMinimize() {
    // Has to be called repeatedly, as nothing here starts a timer for it. The 1 is added because a
    // stored tick of 0 means that no waiting is under way.
    CheckAutoMinimizeAt(QCursor::pos(), m_clock.elapsed() + 1);
}

void TrGroupBox::CheckAutoMinimizeAt(const QPoint& globalCursor, qint64 tickMs) {
    if (AutoMinimizeTime == 0 && AutoMaximizeTime == 0) return;
    const bool inside = QRect(mapToGlobal(QPoint(0, 0)), size()).contains(globalCursor);
    // Something is due only when the cursor is over a minimised box or outside an open one. Any
    // other state clears the waiting time, so a short excursion of the cursor starts the count
    // afresh.
    if ((m_minimized && inside) || (!m_minimized && !inside)) {
        if (m_lastTickCount == 0) {
            m_lastTickCount = std::max<qint64>(tickMs, 1);
        } else if (tickMs - m_lastTickCount > qint64(m_minimized ? AutoMaximizeTime : AutoMinimizeTime)) {
            m_lastTickCount = 0;
            setMinimized(!m_minimized);
        }
    } else {
        m_lastTickCount = 0;
    }
}

// --- events

void TrGroupBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The margins come first, then the layout, then the handler, which thus sees the children in
    // place unless the layout is delayed.
    realign();
    RequestLayout();
    if (OnResize) OnResize(this);
}

void TrGroupBox::RequestLayout() {
    if (!m_autoResizeChild.AutoResizeActive()) return;
    // The flag is set by a parent box that has just resized this one and is used up here. It makes
    // nested boxes settle together instead of one delay after another.
    if (m_refPosImmediately || m_autoResizeChild.AutoResizeDelay <= 0) {
        m_refPosImmediately = false;
        RefreshAutoPosition();
    } else {
        m_layoutTimer.start(m_autoResizeChild.AutoResizeDelay);
    }
}

void TrGroupBox::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // The button's rectangle is recorded by the last painting and is empty when no button was
    // drawn, so clicks then do nothing here.
    if (m_minMaxBtnType != mmbNone && event->button() == Qt::LeftButton &&
        m_btnRect.contains(event->position().toPoint()))
        setMinimized(!m_minimized);
}

void TrGroupBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    if (m_minMaxBtnType != mmbNone &&
        QRect(0, 0, width(), m_scaledCaptionHeight).contains(event->position().toPoint()))
        setMinimized(!m_minimized);
}

void TrGroupBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_captionParentFont) m_captionFont = font();
    if (event->type() == QEvent::EnabledChange) {
        updateDropAcceptance();
        // Sets the state on the descendants themselves, at every depth. Enabling the box again
        // therefore also enables controls that had been disabled on their own.
        if (AutoEnableChildren)
            for (QWidget* w : findChildren<QWidget*>())
                if (!w->isWindow()) w->setEnabled(isEnabled());
        update();
    }
}

void TrGroupBox::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* m = event->mimeData();
    if (m_enableDropFile && m && m->hasUrls()) {
        // One address that is not a local file refuses the whole drag.
        for (const QUrl& u : m->urls())
            if (!u.isLocalFile()) return;
        event->acceptProposedAction();
    }
}

void TrGroupBox::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    DoDropFiles(event->mimeData() ? event->mimeData()->urls() : QList<QUrl>(), event->position().toPoint());
}

void TrGroupBox::DoDropFiles(const QList<QUrl>& urls, const QPoint& at) {
    // The files and the point are stored before the handler runs, so it can read them and ask
    // DropControl for the child that was hit.
    m_dropFiles.clear();
    for (const QUrl& u : urls)
        if (u.isLocalFile()) m_dropFiles << u.toLocalFile();
    m_dropPoint = at;
    if (OnDropFiles) OnDropFiles(this, m_dropPoint.x(), m_dropPoint.y());
}

// --- layout

// The spacings of the automatic layout, scaled.
struct TrGroupBox::Spacing {
    int border, borderLeft, col, row;
};

void TrGroupBox::RefreshAutoPosition() {
    // A delayed layout still waiting is covered by this one.
    m_layoutTimer.stop();
    if (!m_autoResizeChild.AutoResizeActive()) return;
    ++m_layoutCount;
    const TAutoResizeChild& o = m_autoResizeChild;
    const QRect area = AdjustedClientRect();
    const Spacing spacing{scaled(o.BorderSpacing()), scaled(o.BorderLeftAddSpacing()), scaled(o.ColSpacing()),
                          scaled(o.RowSpacing())};
    // Child boxes are placed even while this box is minimised, but child controls are not: the
    // strip left over would give them meaningless sizes.
    placeChildBoxes(area, spacing);
    if (!m_minimized && !m_minimizing) placeChildComponents(area, spacing);
    if (OnRefreshAutoPosition) OnRefreshAutoPosition(this);
}

// The child group boxes in the grid of columns and rows (in percents of the area).
void TrGroupBox::placeChildBoxes(const QRect& area, const Spacing& spacing) {
    const TAutoResizeChild& o = m_autoResizeChild;
    const int cols = int(o.ColWidthsPercent().size()), rows = int(o.RowHeightsPercent().size());
    const LTRB A = LTRB::of(area);
    const int BS = spacing.border, BL = spacing.borderLeft, CS = spacing.col, RS = spacing.row;

    for (QObject* obj : children()) {
        auto* box = qobject_cast<TrGroupBox*>(obj);
        if (!box) continue;
        const TAutoResizePos& p = box->m_autoResizePos;
        LTRB r = LTRB::of(box->geometry());
        // The range counts from 1 and its end is cut to the columns that exist. With a start of 0
        // the box keeps its left and right edges, unless LastColumn is set.
        const int F = p.ColumnIndexFrom(), T = std::min(p.ColumnIndexTo(), cols);
        if (F >= 1 && F <= cols && o.GetColWidthPercent(F) > 0) {
            // The percentages apply to what borders and gaps leave. An area of 400 from 0, border
            // 10, gap 5 and columns of 50, 25 and 25 percent give W = 370; column 2 then runs from
            // 10 + 5 + 185 = 200 to 292.
            const int W = A.w() - 2 * BS - BL - CS * (cols - 1);
            r.l = A.l + BS + BL + CS * (F - 1);
            for (int c = 1; c < F; ++c)
                r.l += o.GetColWidthPercent(c) * W / 100;
            // A box over several columns also covers the gaps between them.
            r.r = r.l + (T > F ? CS * (T - F) : 0);
            for (int c = F; c <= T; ++c)
                r.r += o.GetColWidthPercent(c) * W / 100;
        }
        // Pins the right edge to the border and so takes up what the integer divisions lost:
        // column 3 of the example above would end at 389 and now ends at 390.
        if (p.LastColumn()) r.r = A.r - BS;
        const int G = p.RowIndexFrom(), U = std::min(p.RowIndexTo(), rows);
        if (G >= 1 && G <= rows && o.GetRowHeightPercent(G) > 0) {
            const int H = A.h() - 2 * BS - RS * (rows - 1);
            r.t = A.t + BS + RS * (G - 1);
            for (int c = 1; c < G; ++c)
                r.t += o.GetRowHeightPercent(c) * H / 100;
            r.b = r.t + (U > G ? RS * (U - G) : 0);
            for (int c = G; c <= U; ++c)
                r.b += o.GetRowHeightPercent(c) * H / 100;
        }
        if (p.LastRow()) r.b = A.b - BS;
        if (!box->Minimized()) {
            // Makes the child's resize event, sent from within setGeometry, lay out its own
            // children at once.
            box->m_refPosImmediately = true;
            const QRect before = box->geometry();
            box->setGeometry(r.q());
            // Its own layout runs now rather than after its delay.
            if (box->geometry().size() == before.size() || !box->isVisible()) {
                box->m_refPosImmediately = false;
                box->RefreshAutoPosition();
            }
        } else if (Align == alLeft || Align == alRight) {
            // A minimised box keeps its thin extent. The size its cell would give is stored for
            // restore() to open to, and just the other direction is applied. The direction follows
            // this box's Align, not the child's.
            box->OriginSize = r.w();
            box->setGeometry(box->x(), r.t, box->width(), r.h());
        } else {
            box->OriginSize = r.h();
            box->setGeometry(r.l, box->y(), r.w(), box->height());
        }
    }
}

// The named child controls where their lines of ChildCompsPos put them, in
// that order (the tab order too, when asked).
void TrGroupBox::placeChildComponents(const QRect& area, const Spacing& spacing) {
    const TAutoResizeChild& o = m_autoResizeChild;
    const LTRB A = LTRB::of(area);
    const int BS = spacing.border, BL = spacing.borderLeft, CS = spacing.col;
    QWidget* previous = nullptr;
    const QStringList& lines = o.ChildCompsPos();
    for (int k = 0; k < lines.size(); ++k) {
        const int eq = int(lines[k].indexOf(u'='));
        // A line has the form "name=codes"; one without an equals sign is passed over.
        if (eq < 0) continue;
        const QString name = lines[k].left(eq).trimmed();
        QWidget* child = nullptr;
        // The exact name is tried first and a match without regard to case second, so two names
        // that differ in case alone still find their own controls.
        for (QObject* c : children())
            if (auto* w = qobject_cast<QWidget*>(c); w && w->objectName() == name) {
                child = w;
                break;
            }
        if (!child)
            for (QObject* c : children())
                if (auto* w = qobject_cast<QWidget*>(c);
                    w && w->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                    child = w;
                    break;
                }
        if (!child) continue;
        if (o.AutoSetTabOrder && (child->focusPolicy() & Qt::TabFocus)) {
            // Chains each control to the one before it in the list. Controls that do not take the
            // focus by Tab are left out of the chain but still placed.
            if (previous) QWidget::setTabOrder(previous, child);
            previous = child;
        }
        const TChildCompPos pos = rlib::ParseChildCompPos(lines[k].mid(eq + 1));
        LTRB r = LTRB::of(child->geometry());
        const int cw = child->width(), ch = child->height();
        switch (pos.vertical) {
        case gbvaColumn:
        case gbvaColumnLeft:
        case gbvaColumnRight: {
            // For these codes columnFrom is the column and columnTo the number of equal columns,
            // not the end of a range.
            const int n = pos.columnTo, i = pos.columnFrom;
            if (i == 0 || n == 0 || n < i) continue; // the child stays where it is
            const int W = A.w() - 2 * BS - BL - CS * (n - 1);
            // Column 2 of 3 in an area of 400 from 0, with border 10 and gap 5: W = 370, so the
            // child starts at 10 + 5 + 123 = 138 and ends at 261.
            r.l = A.l + BS + BL + CS * (i - 1) + (i - 1) * W / n;
            r.r = r.l + W / n - scaled(pos.reduceWidth);
            // The left and right variants keep the child's width and put it at that side of its
            // column.
            if (pos.vertical == gbvaColumnLeft) r.r = r.l + cw;
            if (pos.vertical == gbvaColumnRight) r.l = r.r - cw;
            break;
        }
        case gbvaLeft:
            r.l = A.l + BS + BL;
            r.r = r.l + cw;
            break;
        case gbvaRight:
            r.r = A.r - BS - scaled(pos.reduceWidth);
            r.l = r.r - cw;
            break;
        case gbvaExpand:
            // The left edge stays and the right one moves to the border, so the child grows with
            // the area.
            r.r = A.r - BS - scaled(pos.reduceWidth);
            break;
        case gbvaNothing:
            break;
        }
        // Expand keeps the top edge and stretches the child down to the border; bottom keeps its
        // height and moves it there. Any other value leaves the vertical place alone.
        if (pos.horizontal == gbhaExpand || pos.horizontal == gbhaBottom) {
            r.b = A.b - BS - scaled(pos.reduceHeight);
            if (pos.horizontal == gbhaBottom) r.t = r.b - ch;
        }
        if (child->property("AlignWithMargins").toBool()) {
            const QMargins m = child->property("Margins").value<QMargins>();
            const int ml = marginValue(m.left()), mr = marginValue(m.right()), mt = marginValue(m.top()),
                      mb = marginValue(m.bottom());
            if (pos.vertical != gbvaNothing) {
                r.l += ml;
                // The right edge moves along, so the left margin shifts the child instead of
                // narrowing it. The line for right-aligned children does the same for the right
                // margin.
                if (pos.vertical == gbvaColumnLeft || pos.vertical == gbvaLeft) r.r += ml;
                r.r -= mr;
                if (pos.vertical == gbvaColumnRight || pos.vertical == gbvaRight) r.l -= mr;
            }
            if (pos.horizontal != gbhaNothing) {
                r.b -= mb;
                if (pos.horizontal == gbhaBottom) r.t += mt;
            }
        }
        // In an area that is too small the edges can meet or cross; the child then keeps its old
        // place instead of getting an empty rectangle.
        if (r.t < r.b && r.l < r.r) child->setGeometry(r.q());
    }
}

QString TrGroupBox::SetAutoResizeChildComponentPos(const QString& compName,
                                                   TrGroupBoxVerticalAlignment verticalAlign,
                                                   int columnIndexFrom, int columnIndexTo, int reduceWidth,
                                                   TrGroupBoxHorizontalAlignment horizontalAlign,
                                                   int reduceHeight) {
    const QString text = rlib::ChildCompPosText(TChildCompPos{verticalAlign, columnIndexFrom, columnIndexTo,
                                                              reduceWidth, horizontalAlign, reduceHeight});
    // With an empty name just the text is built and returned, and no line is stored.
    if (!compName.isEmpty()) {
        QStringList lines = m_autoResizeChild.ChildCompsPos();
        bool replaced = false;
        // Names are compared without regard to case, and a matching line is replaced in place,
        // which keeps its rank in the layout and tab order. A new name goes to the end.
        for (QString& l : lines)
            if (l.section(u'=', 0, 0).trimmed().compare(compName, Qt::CaseInsensitive) == 0) {
                l = compName + u'=' + text;
                replaced = true;
            }
        if (!replaced) lines << compName + u'=' + text;
        m_autoResizeChild.setChildCompsPos(lines);
    }
    return text;
}

bool TrGroupBox::GetAutoResizeChildComponentPos(const QString& compName, TChildCompPos& pos) const {
    QString text;
    // After a "*" the argument holds the codes themselves, so "*C;1;2" is parsed without a lookup.
    if (compName.startsWith(u'*')) {
        text = compName.mid(1);
    } else {
        for (const QString& l : m_autoResizeChild.ChildCompsPos())
            if (l.section(u'=', 0, 0).trimmed().compare(compName, Qt::CaseInsensitive) == 0) {
                text = l.section(u'=', 1);
                break;
            }
    }
    // A name that is not found and a line without codes both end here, with pos left as it was.
    if (text.isEmpty()) return false;
    pos = rlib::ParseChildCompPos(text);
    return true;
}

// --- painting

void TrGroupBox::drawCaptionText(QPainter& p, const QRect& barRect, bool sideways, const QColor& color) {
    if (m_caption.isEmpty()) return;
    p.setFont(m_captionFont);
    p.setPen(color);
    const QFontMetrics fm(m_captionFont);
    const int s4 = scaled(4), h = m_scaledCaptionHeight;
    const LTRB bar = LTRB::of(barRect);
    if (sideways) {
        const int tw = fm.horizontalAdvance(m_caption), th = fm.height();
        const int x = bar.l + (bar.w() - th - 1) / 2 - 1;
        // The point where the rotated text begins; it runs upwards from there. Left-justified text
        // therefore starts at the bottom of the bar, and right-justified text ends at the top,
        // below the button if there is one.
        int y;
        if (m_captionAlignment == taLeftJustify)
            y = bar.b - s4;
        else if (m_captionAlignment == taRightJustify)
            y = bar.t + s4 + tw + 1 + (m_minMaxBtnType != mmbNone ? h : 0);
        else
            y = bar.t + (tw + 1) + (bar.h() - (tw + 1)) / 2;
        // A caption longer than the bar still starts inside it and runs out at the top, so its
        // beginning stays readable.
        y = std::min(y, bar.b - s4);
        p.save();
        // Moves the origin to the start of the text before rotating, so the text turns around that
        // point.
        p.translate(x, y);
        p.rotate(-90);
        p.drawText(QPoint(0, fm.ascent()), m_caption);
        p.restore();
        return;
    }
    LTRB r{bar.l + s4, bar.t, bar.r - s4, bar.b};
    // The button sits at the right end of the bar, so right-justified text has to stop before it.
    if (m_captionAlignment == taRightJustify && m_minMaxBtnType != mmbNone) r.r -= h;
    const Qt::Alignment a = m_captionAlignment == taLeftJustify    ? Qt::AlignLeft
                            : m_captionAlignment == taRightJustify ? Qt::AlignRight
                                                                   : Qt::AlignHCenter;
    p.drawText(r.q(), a | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
}

// The gradient and the background picture of the content area.
void TrGroupBox::paintBackground(QPainter& p, const QRect& content) {
    const bool pictureShown = !m_backgroundPicture.isEmpty() && m_backgroundPictureType != bkpNone;
    // Under a picture the gradient is drawn just for the centred kind, which can leave part of the
    // area uncovered.
    if (m_gradientType != gtNone && (!pictureShown || m_backgroundPictureType == bkpCenter))
        rlib::DrawGradient(p, content, m_gradientFrom, m_gradientTo, m_gradientType == gtVertical, 100);
    if (pictureShown) {
        if (m_backgroundPictureType == bkpTile)
            rlib::TilePicture(p, content, m_backgroundPicture, false);
        else
            rlib::DrawPicture(p, content, m_backgroundPicture, m_backgroundPictureType == bkpStretch, false);
    }
}

// The minimize/restore button at the caption bar's end; its place into m_btnRect.
void TrGroupBox::paintMinMaxButton(QPainter& p, const QRect& barRect, const QColor& textColor) {
    const int h = m_scaledCaptionHeight, s3 = scaled(3), s4 = scaled(4);
    const LTRB bar = LTRB::of(barRect);
    LTRB b{bar.r - (h + 1), bar.t, bar.r, bar.t + h + 1};
    if (m_minMaxBtnType != mmbPicture)
        while (b.w() > scaled(15)) {
            if (b.w() % 2 == 1) {
                ++b.l;
                ++b.t;
            } else {
                --b.r;
                --b.b;
            }
        }
    // mousePressEvent tests clicks against this rectangle.
    m_btnRect = b.q();
    p.setPen(toQColor(m_captionColor));
    p.setBrush(textColor);
    const int cx = b.l + b.w() / 2, cy = b.t + b.h() / 2;
    if (m_minMaxBtnType == mmbRound) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawEllipse(QRect(b.l, b.t, b.w() - 1, b.h() - 1));
        p.setPen(QPen(toQColor(m_captionColor), 2));
        auto chevron = [&](int x1, int y1, int x2, int y2, int x3, int y3) {
            const QPoint pts[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
            p.drawPolyline(pts, 3);
        };
        // The pair of chevrons points down on a minimised box and up on an open one.
        if (m_minimized) {
            chevron(cx - s3, cy - s3, cx, cy, cx + s3, cy - s3);
            chevron(cx - s3, cy + 1, cx, cy + s4, cx + s3, cy + 1);
        } else {
            chevron(cx - s3, cy - 1, cx, cy - s4, cx + s3, cy - 1);
            chevron(cx - s3, cy + s3, cx, cy, cx + s3, cy + s3);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    } else if (m_minMaxBtnType == mmbRect) {
        p.fillRect(b.q(), textColor);
        const LTRB inner{b.l + s3, b.t + s3, b.r - s3, b.b - s3};
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(inner.l, inner.t, inner.w() - 1, inner.h() - 1));
        // The filled bar lies low in the inner square when minimised and high when open. In a
        // button of 15 at scale 1 the inner square is 9 high and the bar covers its rows 4 to 7 or
        // 1 to 4.
        const int top = m_minimized ? inner.t + s4 : inner.t + 1;
        const int bottom = m_minimized ? inner.b - 1 : inner.b - s4;
        if (bottom > top) p.fillRect(QRect(inner.l, top, inner.w(), bottom - top), toQColor(m_captionColor));
    } else {
        const TPicture& pic = m_minimized ? MinBtnPicture : MaxBtnPicture;
        rlib::DrawPicture(p, b.q(), pic, true, true);
    }
}

// The frame of the type chosen around the whole box (W × H).
void TrGroupBox::paintFrame(QPainter& p, int W, int H) {
    switch (m_frameType) {
    case ft3D:
        // The highlight is drawn one pixel down and right, then the shadow over it, which gives
        // the etched look; the order decides the pixels they share.
        p.setPen(toQColor(clBtnHighlight));
        p.drawRect(QRect(1, 1, W - 2, H - 2));
        p.setPen(toQColor(clBtnShadow));
        p.drawRect(QRect(0, 0, W - 2, H - 2));
        break;
    case ftSingleLine:
        p.setPen(toQColor(m_frameColor));
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width, so W - 1
        // ends exactly on the last column.
        p.drawRect(QRect(0, 0, W - 1, H - 1));
        break;
    case ftDoubleLine:
        p.setPen(toQColor(m_frameColor));
        p.drawRect(QRect(0, 0, W - 1, H - 1));
        p.drawRect(QRect(1, 1, W - 3, H - 3));
        break;
    case ftNone:
        break;
    }
}

void TrGroupBox::paintBox(QPainter& p) {
    p.save();
    const int h = m_scaledCaptionHeight, s4 = scaled(4);
    const int W = width(), H = height();
    LTRB in{0, 0, W, H};
    // The thickness of the frame that paintFrame draws at the end; bar and content stay inside it.
    const int shrink = m_frameType == ftNone ? 0 : m_frameType == ftSingleLine ? 1 : 2;
    in = LTRB{in.l + shrink, in.t + shrink, in.r - shrink, in.b - shrink};
    if (m_color != clNone) p.fillRect(rect(), toQColor(m_color));

    // For a minimised box the bar keeps the whole inside and no background is painted.
    LTRB bar = in, content = in;
    if (!m_minimized) {
        switch (m_captionPosition) {
        case cpTop:
            // The bar is one pixel deeper than the content's offset. It is painted later and so
            // covers the pixel they share.
            bar.b = in.t + h + 1;
            content.t += h;
            break;
        case cpBottom:
            bar.t = in.b - h - 1;
            content.b -= h;
            break;
        case cpLeft:
            bar.r = in.l + h + 1;
            content.l += h;
            break;
        case cpRight:
            bar.l = in.r - h - 1;
            content.r -= h;
            break;
        }
        paintBackground(p, content.q());
    }

    QColor textColor =
        m_captionFontColor == clNone ? palette().color(QPalette::WindowText) : toQColor(m_captionFontColor);
    if (!isEnabled()) textColor = toQColor(m_captionDisableFontColor);
    // Cleared before each painting, so the place of a button that is no longer drawn does not
    // react to clicks.
    m_btnRect = QRect();
    if (h > 0) {
        p.fillRect(bar.q(), toQColor(m_captionColor));
        const bool sideways = m_captionPosition == cpLeft || m_captionPosition == cpRight ||
                              (m_minimized && (Align == alLeft || Align == alRight));
        drawCaptionText(p, bar.q(), sideways, textColor);
        if (m_minMaxBtnType != mmbNone) paintMinMaxButton(p, bar.q(), textColor);
    } else if (!m_caption.isEmpty()) {
        drawCaptionText(p, content.q(), false, textColor);
    }

    // The grip is shown on a box placed directly in a window, and not while that window is
    // maximised.
    if (m_showSizeGrip && !m_minimized && parentWidget() && parentWidget()->isWindow() &&
        !parentWidget()->isMaximized()) {
        const int g = scaled(12);
        p.setPen(QPen(toQColor(m_frameColor), 2));
        const int R = in.r, B = in.b;
        // Three diagonals into the bottom right corner; at scale 1 they cut off 12, 8 and 4
        // pixels.
        p.drawLine(R - g, B, R, B - g);
        p.drawLine(R + s4 - g, B, R, B + s4 - g);
        p.drawLine(R + 2 * s4 - g, B, R, B + 2 * s4 - g);
    }

    p.setBrush(Qt::NoBrush);
    // Drawn after the fills, so none of them covers the frame's edge.
    paintFrame(p, W, H);
    p.restore();
    // The handler is called last, once the painter's state is restored, with the rectangle of the
    // whole box.
    if (OnDrawControl) OnDrawControl(this, QRect(0, 0, W, H));
}

void TrGroupBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintBox(p);
}

#include "moc_rgroupbox.cpp"
