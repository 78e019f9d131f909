#pragma once
// A control's entering and leaving as the forms' handlers are written against
// them: the focus going to another window (a message box, a popup, a dialog)
// and coming back with it is neither a leaving nor an entering, and a refusal
// of the handler is shown once (EchoGuard), never raised again by the focus
// that the closing of its message gives back.
#include <QWidget>

#include <functional>

class QEvent;

namespace ui {

// True for a focus event that comes with a window opening or closing over the control.
bool focusMovesWithWindow(const QEvent* event);

// Runs the handler when the user moves into the control.
void onFocusIn(QWidget* widget, std::function<void()> handler);
// Runs the handler when the user moves out of the control to another one of its window.
void onFocusOut(QWidget* widget, std::function<void()> handler);

} // namespace ui
