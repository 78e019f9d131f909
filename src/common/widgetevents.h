#pragma once
// Small event hooks the forms of the shell hang on their controls: entering
// and leaving a control (focus in and out) and pressing the mouse on it.
#include <QWidget>

class QEvent;

#include <functional>

namespace wevents {

void onEnter(QWidget* widget, std::function<void()> handler);
void onLeave(QWidget* widget, std::function<void()> handler);
void onPress(QWidget* widget, std::function<void()> handler);

// True for a focus-out that leaves the control for another one of its window
// (not for a message box or popup taking the focus).
bool leavesControl(const QEvent* event);

// True when the widget is w or lies inside it.
bool within(const QWidget* widget, const QWidget* w);

} // namespace wevents
