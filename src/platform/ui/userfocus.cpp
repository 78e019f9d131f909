/*
 * Watches a widget's focus events through an event filter and runs the handler for moves between
 * controls, but not for focus changes that come with window activation or a popup. The hook is a
 * child of its widget, so Qt deletes it with the widget.
 */
#include "platform/ui/userfocus.h"

#include "platform/ui/guarded.h"

#include <QEvent>
#include <QFocusEvent>

namespace ui {

namespace {

class FocusHook : public QObject {
  public:
    FocusHook(QWidget* widget, QEvent::Type type, std::function<void()> handler)
        : QObject(widget), m_type(type), m_handler(std::move(handler)) {
        widget->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == m_type && !focusMovesWithWindow(event)) m_guard.run(m_handler);
        // The event goes on to the widget whether or not the handler ran.
        return QObject::eventFilter(watched, event);
    }

  private:
    QEvent::Type m_type;
    std::function<void()> m_handler;
    EchoGuard m_guard;
};

} // namespace

bool focusMovesWithWindow(const QEvent* event) {
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
    // The cast holds only because the types without a focus reason have already returned.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

void onFocusIn(QWidget* widget, std::function<void()> handler) {
    new FocusHook(widget, QEvent::FocusIn, std::move(handler));
}

void onFocusOut(QWidget* widget, std::function<void()> handler) {
    new FocusHook(widget, QEvent::FocusOut, std::move(handler));
}

} // namespace ui
