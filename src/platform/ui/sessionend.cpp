/*
 * Turns termination signals and the session manager's request into one orderly end of the program.
 * The signal handler writes a byte to a socket pair, a notifier reads it in the event loop, and
 * request() then puts the quiet modal handler in place and queues the stored handler. install()
 * needs the application object to exist, as the notifier and the connections hang on it.
 */
#include "platform/ui/sessionend.h"

#include <QApplication>
#include <QDialog>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace ui {

namespace {

std::function<void()> g_handler;
bool g_requested = false;
int g_pipe[2] = {-1, -1};
QuietModal g_quiet;

// Only a write is safe in a signal handler: the event loop reads it.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &c, 1);
}

void watchSignals() {
    // A second call finds the pair open and leaves the signals as they are.
    if (g_pipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char c = 0;
        // Takes one byte per activation; bytes from further signals activate the notifier again,
        // and request() ignores the repeats.
        [[maybe_unused]] const ssize_t n = ::read(g_pipe[1], &c, 1);
        SessionEnd::request();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // Lets interrupted system calls resume where the system supports it, rather than fail with
    // EINTR in unrelated code.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

// A later call replaces the handler even for a request already queued, since the queued lambda
// looks up g_handler only when it runs.
void SessionEnd::install(std::function<void()> handler) {
    g_handler = std::move(handler);
    watchSignals();
    static bool connected = false;
    if (!connected) {
        connected = true;
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                         [](QSessionManager&) { request(); });
    }
}

void SessionEnd::request() {
    if (g_requested) return;
    g_requested = true;
    // Done at once and not in the queued call, so a question asked before the handler runs is
    // already turned away.
    setModalHandler(&g_quiet);
    QTimer::singleShot(0, qApp, [] {
        if (g_handler) g_handler();
    });
}

bool SessionEnd::requested() {
    return g_requested;
}

void SessionEnd::reset() {
    g_requested = false;
    // Removes only the quiet handler; another one installed since then stays.
    if (&modal() == &g_quiet) setModalHandler(nullptr);
}

int QuietModal::message(const MessageRequest& r) {
    // The order is the preference: with Yes, No and Cancel offered the answer is Cancel, with Yes
    // and No it is No.
    for (auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort, QMessageBox::Ignore})
        if (r.buttons & b) return b;
    if (r.defaultButton != QMessageBox::NoButton) return r.defaultButton;
    // Each button is a single bit, so shifting left tries them from the lowest up and takes the
    // first one offered.
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1)
        if (r.buttons & b) return b;
    return QMessageBox::Ok;
}

int QuietModal::exec(QDialog&) {
    return QDialog::Rejected;
}

QString QuietModal::file(const FileRequest&) {
    return QString();
}

bool QuietModal::printerDialog(QPrinter&) {
    return false;
}

QColor QuietModal::color(const QColor&) {
    return QColor();
}

void rejectOpenWindows(QWidget* keep) {
    // Closing a popup can make the one beneath it active, so the active popup is asked for anew
    // each round. The limit of 20 ends the loop when a popup will not close.
    for (int i = 0; i < 20 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog || dialog == keep || !dialog->isVisible()) continue;
        dialog->reject();
        // A form that refuses to close still ends its modal loop.
        if (dialog->isVisible()) dialog->hide();
    }
}

} // namespace ui
