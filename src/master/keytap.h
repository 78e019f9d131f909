#pragma once
// Hands the key presses of a widget to a handler before the widget sees
// them; the handler returns true to consume the key. Used where Enter walks
// from edit to edit: a consumed Enter does not travel on to the window,
// where it would press a button or close the form.
#include "platform/ui/guarded.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <functional>

namespace master {

class KeyTap : public QObject {
  public:
    KeyTap(QWidget* w, std::function<bool(QKeyEvent&)> handler) : QObject(w), m_handler(std::move(handler)) {
        w->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        bool consumed = false;
        ui::guarded([&] { consumed = m_handler(static_cast<QKeyEvent&>(*e)); });
        return consumed;
    }

  private:
    std::function<bool(QKeyEvent&)> m_handler;
};

inline bool isEnterKey(const QKeyEvent& e) {
    return (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) &&
           (e.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Enter in the widget runs the action and goes no further.
inline void onEnter(QWidget* w, std::function<void()> action) {
    new KeyTap(w, [action = std::move(action)](QKeyEvent& e) {
        if (!isEnterKey(e)) return false;
        action();
        return true;
    });
}

} // namespace master
