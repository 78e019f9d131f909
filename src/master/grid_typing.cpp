/*
 * Decides, letter by letter, whether a key typed in a grid extends the search text or replaces it,
 * by comparing the box with what the previous grid letter left there.
 */
#include "master/grid_typing.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

void GridTyping::watch(QWidget* grid) {
    grid->installEventFilter(this);
}

void GridTyping::type(QLineEdit* box, QChar typed, const std::function<void(QChar)>& step) {
    if (!m_active || box->text() != m_left) box->clear();
    step(typed);
    // Read back after the step, which may itself change the text.
    m_left = box->text();
    m_active = true;
}

bool GridTyping::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The focus coming back from a message or a popup is no new start.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) restart();
    }
    return QObject::eventFilter(watched, event);
}
