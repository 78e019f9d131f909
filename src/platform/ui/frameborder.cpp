/*
 * Draws a coloured border by hooking a child object into the frame's paint events. The first call
 * for a frame creates that child, and later calls find it again by its object name and change its
 * colour and width. The frame owns the child, so both go together.
 */
#include "platform/ui/frameborder.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>

namespace ui {

namespace {

class BorderPainter : public QObject {
  public:
    explicit BorderPainter(QFrame* frame) : QObject(frame), m_frame(frame) {
        setObjectName(QLatin1String(kName));
        frame->installEventFilter(this);
    }
    static constexpr const char* kName = "ui_frame_border";
    QColor color;
    int width = 2;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != m_frame || e->type() != QEvent::Paint) return false;
        QPainter p(m_frame);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const QRect r = m_frame->rect();
        // At most half the shorter side, so the side bars get no negative height: a frame 3 pixels
        // high with width 2 gives w = 1 and side bars 1 pixel high.
        const int w = qMin(width, qMin(r.width(), r.height()) / 2);
        p.drawRect(QRect(r.left(), r.top(), r.width(), w));
        // bottom() is the last row inside the rectangle, hence the + 1: with height 20 and w = 2
        // the bar covers rows 18 and 19.
        p.drawRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w));
        p.drawRect(QRect(r.left(), r.top() + w, w, r.height() - 2 * w));
        p.drawRect(QRect(r.right() - w + 1, r.top() + w, w, r.height() - 2 * w));
        // Ends the event here, so the frame's own paintEvent does not run.
        return true;
    }

  private:
    QFrame* m_frame;
};

BorderPainter* painterOf(const QFrame* frame) {
    // By name and dynamic_cast: the class has no meta-object of its own.
    return dynamic_cast<BorderPainter*>(
        frame->findChild<QObject*>(QLatin1String(BorderPainter::kName), Qt::FindDirectChildrenOnly));
}

} // namespace

void setFrameBorder(QFrame* frame, const QColor& color, int width) {
    if (!frame) return;
    BorderPainter* b = painterOf(frame);
    if (!b) {
        b = new BorderPainter(frame);
        frame->setFrameShape(QFrame::NoFrame);
        // Keeps the children clear of the border.
        frame->setContentsMargins(width, width, width, width);
    }
    b->color = color;
    b->width = width;
    frame->update();
}

QColor frameBorder(const QFrame* frame) {
    const BorderPainter* b = frame ? painterOf(frame) : nullptr;
    return b ? b->color : QColor();
}

} // namespace ui
