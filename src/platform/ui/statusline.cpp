/*
 * Shows a text that handlers extend and then take back. push saves the whole text on a stack, so
 * pop also undoes any setMessage made since, and nested calls must be undone in reverse order.
 */
#include "platform/ui/statusline.h"

namespace ui {

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
}

void StatusLine::setMessage(const QString& text) {
    setText(text);
    // Paints right here, as a busy loop does not return to the event loop, where update() would
    // take effect.
    if (isVisible()) repaint();
}

void StatusLine::push(const QString& part) {
    m_saved << text();
    setMessage(text() + part);
}

void StatusLine::pop() {
    if (m_saved.isEmpty()) return;
    setMessage(m_saved.takeLast());
}

StatusLine::Trail::Trail(StatusLine* line, const QString& part) : m_line(line) {
    if (m_line) m_line->push(part);
}

StatusLine::Trail::~Trail() {
    // The pointer is null when the line was destroyed before the trail.
    if (m_line) m_line->pop();
}

} // namespace ui

#include "moc_statusline.cpp"
