/*
 * Shows the current time as label text, rewritten by a one-second timer that runs only between the
 * show and hide events.
 */
#include "platform/ui/clock.h"

#include <QTime>

namespace ui {

Clock::Clock(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &Clock::tick);
    tick();
}

void Clock::setFormat(const QString& format) {
    m_format = format;
    tick();
}

void Clock::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    // The text may be stale after hiding, and the first timeout is a second away.
    tick();
    m_timer.start();
}

void Clock::hideEvent(QHideEvent* event) {
    QLabel::hideEvent(event);
    m_timer.stop();
}

void Clock::tick() {
    setText(QTime::currentTime().toString(m_format));
}

} // namespace ui

#include "moc_clock.cpp"
