#pragma once
// The desktop session ending the program: SIGTERM, SIGHUP, SIGINT and the
// session manager's close request. From the moment one arrives the program
// asks nothing more (every question gets its cancelling answer, modal forms
// are turned away unshown), and the handler runs once from the event loop to
// leave as the program's own closing does. SIGPIPE is ignored: a display
// connection that broke must not kill the program before its data is closed.
#include "platform/ui/modal.h"

#include <functional>

class QWidget;

namespace ui {

class SessionEnd {
  public:
    // Sets up the signals and the session manager's request; the handler
    // runs once, from the event loop, after the first of them.
    static void install(std::function<void()> handler);
    // What a signal or the session manager's request does.
    static void request();
    static bool requested();
    // Back to the start state (tests).
    static void reset();
};

// Answers without showing anything: a message gets its Cancel, No or only
// button, a modal form is rejected, file, colour and printer dialogs are
// cancelled.
class QuietModal : public ModalHandler {
  public:
    int message(const MessageRequest& request) override;
    int exec(QDialog& dialog) override;
    QString file(const FileRequest& request) override;
    bool printerDialog(QPrinter& printer) override;
    QColor color(const QColor& initial) override;
};

// Closes every open popup and modal window (forms, message boxes) as if
// cancelled, but `keep`.
void rejectOpenWindows(QWidget* keep);

} // namespace ui
