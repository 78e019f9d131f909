#pragma once
// A coloured border drawn around a frame, as the search boxes show which of
// them has the focus. Painted directly: a style sheet per frame would make
// every form that carries one slow to create.
#include <QColor>

class QFrame;

namespace ui {

// Draws a border of `width` pixels in `color` around `frame` from now on.
void setFrameBorder(QFrame* frame, const QColor& color, int width = 2);
// The colour set last, or an invalid colour when none was set.
QColor frameBorder(const QFrame* frame);

} // namespace ui
