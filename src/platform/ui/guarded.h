#pragma once
// Runs an event handler the way the program's handlers expect: an exception
// that escapes it is shown as an error message (through the modal seam) and
// never leaves the Qt event that ran it.
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ui {

// Returns false when the handler threw (the error was shown).
bool guarded(const std::function<void()>& handler);

// Runs the handler of an event that a message box brings back by itself:
// a window's activation, a control's focus, its showing or painting. Closing
// the box activates, focuses and paints the window again, so a handler that
// refuses the same state every time would raise its box for ever. Its error
// is shown once: the same error again is not shown until the handler has
// run through without one, and while the box is open the handler does not
// run at all.
class EchoGuard {
  public:
    EchoGuard() = default;
    ~EchoGuard() { *m_alive = false; }
    EchoGuard(const EchoGuard&) = delete;
    EchoGuard& operator=(const EchoGuard&) = delete;

    // Returns false when the handler threw or did not run.
    bool run(const std::function<void()>& handler);
    // True while the box of this guard's error is open.
    bool showing() const { return m_showing; }

  private:
    std::optional<QString> m_shown; // the error shown since the handler last ran through
    bool m_showing = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace ui
