#include "common/widgetevents.h"

#include <QEvent>
#include <QFocusEvent>

namespace wevents {

namespace {

bool withinWindow(const QEvent* event) {
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

// Calls its handler for one event type of the widget it watches.
class Hook : public QObject {
  public:
    Hook(QWidget* widget, QEvent::Type type, std::function<void()> handler)
        : QObject(widget), m_type(type), m_handler(std::move(handler)) {
        widget->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == m_type) {
            // Focus moving between a combo box and its own edit, or to another
            // window (a message box), is no enter or leave.
            if ((m_type == QEvent::FocusIn || m_type == QEvent::FocusOut) && !withinWindow(event))
                return false;
            m_handler();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QEvent::Type m_type;
    std::function<void()> m_handler;
};

} // namespace

void onEnter(QWidget* widget, std::function<void()> handler) {
    new Hook(widget, QEvent::FocusIn, std::move(handler));
}

void onLeave(QWidget* widget, std::function<void()> handler) {
    new Hook(widget, QEvent::FocusOut, std::move(handler));
}

void onPress(QWidget* widget, std::function<void()> handler) {
    new Hook(widget, QEvent::MouseButtonPress, std::move(handler));
}

bool leavesControl(const QEvent* event) {
    return event->type() == QEvent::FocusOut && withinWindow(event);
}

bool within(const QWidget* widget, const QWidget* w) {
    return widget && w && (widget == w || w->isAncestorOf(widget));
}

} // namespace wevents
