#include "support/echo_modal.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

int EchoModal::message(const ui::MessageRequest& request) {
    const int answer = ScriptedModal::message(request);
    if (int(messages.size()) > limit) return answer;
    // The activation asked for before the box (a closed dialog's owner) comes first.
    QApplication::processEvents();
    QPointer<QWidget> under = QApplication::activeWindow();
    {
        QWidget box;
        box.setWindowTitle(request.text);
        box.show();
        box.activateWindow();
        QApplication::processEvents();
    }
    if (under && under->isVisible()) under->activateWindow();
    QApplication::processEvents();
    return answer;
}
