#include "support/echo_modal.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// The window active when a box opens; the activation asked for before the
// box (a closed dialog's owner) comes first.
QPointer<QWidget> windowUnder() {
    QApplication::processEvents();
    return QApplication::activeWindow();
}

void giveBack(const QPointer<QWidget>& under) {
    if (under && under->isVisible()) under->activateWindow();
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace

int EchoModal::message(const ui::MessageRequest& request) {
    const int answer = ScriptedModal::message(request);
    if (boxes() > limit) return answer;
    const QPointer<QWidget> under = windowUnder();
    {
        QWidget box;
        box.setWindowTitle(request.text);
        box.show();
        box.activateWindow();
        QApplication::processEvents();
    }
    giveBack(under);
    return answer;
}

int EchoModal::exec(QDialog& dialog) {
    const QPointer<QWidget> under = windowUnder();
    const int result = ScriptedModal::exec(dialog);
    if (boxes() <= limit) giveBack(under);
    return result;
}
