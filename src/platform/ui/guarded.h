#pragma once
// Runs an event handler the way the program's handlers expect: an exception
// that escapes it is shown as an error message (through the modal seam) and
// never leaves the Qt event that ran it.
#include <functional>

namespace ui {

// Returns false when the handler threw (the error was shown).
bool guarded(const std::function<void()>& handler);

} // namespace ui
