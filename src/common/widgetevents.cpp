#include "common/widgetevents.h"

#include "platform/ui/userfocus.h"

#include <QEvent>

namespace wevents {

namespace {

// Calls its handler for the mouse presses on the widget it watches.
class PressHook : public QObject {
  public:
    PressHook(QWidget* widget, std::function<void()> handler)
        : QObject(widget), m_handler(std::move(handler)) {
        widget->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) m_handler();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_handler;
};

} // namespace

// Focus moving between a combo box and its own edit, or to another window (a
// message box), is no enter or leave.
void onEnter(QWidget* widget, std::function<void()> handler) {
    ui::onFocusIn(widget, std::move(handler));
}

void onLeave(QWidget* widget, std::function<void()> handler) {
    ui::onFocusOut(widget, std::move(handler));
}

void onPress(QWidget* widget, std::function<void()> handler) {
    new PressHook(widget, std::move(handler));
}

bool leavesControl(const QEvent* event) {
    return event->type() == QEvent::FocusOut && !ui::focusMovesWithWindow(event);
}

bool within(const QWidget* widget, const QWidget* w) {
    return widget && w && (widget == w || w->isAncestorOf(widget));
}

} // namespace wevents
