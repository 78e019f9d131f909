/*
 * Paints a caption as an underlined link and turns a left-button release over it into a signal and
 * the opening of its address. Enter and leave events only flip the hover flag and ask for a
 * repaint; the paint code then picks the colour from that flag.
 */
#include "components/html/rurllabel.h"

#include "components/shellopen.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

TrURLLabel::TrURLLabel(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void TrURLLabel::setCaption(const QString& caption) {
    m_caption = caption;
    resize(sizeHint());
    update();
}

void TrURLLabel::setURLCommand(const QString& url) {
    // Compared before m_url is overwritten. On a fresh label both are empty, so the first address
    // also becomes the hint.
    if (toolTip() == m_url) setToolTip(url);
    m_url = url;
}

QSize TrURLLabel::sizeHint() const {
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(m_caption.isEmpty() ? QStringLiteral(" ") : m_caption) + 1,
                 fm.height());
}

void TrURLLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont f = font();
    f.setUnderline(true);
    p.setFont(f);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    if (!isEnabled()) {
        p.setPen(toQColor(clBtnHighlight));
        p.drawText(rect().translated(1, 1), flags, m_caption);
        p.setPen(toQColor(clBtnShadow));
        p.drawText(rect(), flags, m_caption);
        return;
    }
    p.setPen(toQColor(m_mouseOver ? HotColor : FontColor));
    p.drawText(rect(), flags, m_caption);
}

void TrURLLabel::enterEvent(QEnterEvent* event) {
    m_mouseOver = true;
    update();
    QWidget::enterEvent(event);
}

void TrURLLabel::leaveEvent(QEvent* event) {
    m_mouseOver = false;
    update();
    QWidget::leaveEvent(event);
}

void TrURLLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A release after dragging off the label does nothing, so a press can still be called off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        if (!m_url.isEmpty()) rlib::shellOpenLink(m_url);
    }
    QWidget::mouseReleaseEvent(event);
}

#include "moc_rurllabel.cpp"
