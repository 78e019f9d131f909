/*
 * Draws one pixmap scaled to the widget and reports left-button clicks. load, setPixmap and clear
 * replace the pixmap and schedule a repaint; paintEvent scales afresh from the unscaled pixmap, so
 * repeated resizing does not degrade it.
 */
#include "platform/ui/picture.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

Picture::Picture(QWidget* parent) : QWidget(parent) {}

bool Picture::load(const QString& path) {
    QImageReader reader(path);
    // Applies the orientation stored in the file, so a photo taken sideways is shown upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // The name is kept even when reading failed, so fileName() can be set while isBlank() is true.
    m_fileName = path;
    m_pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    update();
    return !m_pixmap.isNull();
}

void Picture::setPixmap(const QPixmap& pixmap) {
    m_pixmap = pixmap;
    m_fileName.clear();
    update();
}

void Picture::clear() {
    setPixmap(QPixmap());
}

void Picture::setKeepAspect(bool on) {
    m_keepAspect = on;
    update();
}

void Picture::paintEvent(QPaintEvent*) {
    if (m_pixmap.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QRect target = rect();
    if (m_keepAspect) {
        // A 200x100 picture in a 100x100 widget becomes 100x50 and is then centred, with 25 pixels
        // free above and below.
        const QSize s = m_pixmap.size().scaled(rect().size(), Qt::KeepAspectRatio);
        target = QRect(QPoint(0, 0), s);
        target.moveCenter(rect().center());
    }
    p.drawPixmap(target, m_pixmap);
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged out of the widget and released there does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void Picture::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace ui

#include "moc_picture.cpp"
