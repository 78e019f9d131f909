/*
 * Stands in for the user while it exists: the constructor installs the object as the modal handler
 * and the destructor puts the previous one back. Requests for messages, forms, files and colors
 * take the front entry of the queue the test filled, or a fallback once it is empty. Messages and
 * form titles are recorded for the test to check.
 */
#include "support/scripted_modal.h"

#include <QCoreApplication>

ScriptedModal::ScriptedModal() {
    m_previous = ui::setModalHandler(this);
}
ScriptedModal::~ScriptedModal() {
    // Nested handlers must be destroyed in reverse order of construction, or a stale one is
    // installed.
    ui::setModalHandler(m_previous);
}

QStringList ScriptedModal::texts() const {
    QStringList out;
    for (const auto& m : messages)
        out << m.text;
    return out;
}

bool ScriptedModal::saw(const QString& fragment) const {
    for (const auto& m : messages)
        if (m.text.contains(fragment)) return true;
    return false;
}

int ScriptedModal::message(const ui::MessageRequest& request) {
    messages.push_back(request);
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    if (request.defaultButton != QMessageBox::NoButton) return request.defaultButton;
    // Standard buttons are single bits, tried from the lowest: Yes|No gives Yes (0x4000) before No
    // (0x10000).
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1)
        if (request.buttons & b) return b;
    return QMessageBox::Ok;
}

int ScriptedModal::exec(QDialog& dialog) {
    ++dialogCount;
    dialogTitles << dialog.windowTitle();
    std::function<int(QDialog&)> handler;
    if (!dialogs.empty()) {
        // Removed before it runs, so a form opened inside the handler takes the next entry.
        handler = std::move(dialogs.front());
        dialogs.pop_front();
    } else {
        handler = onDialog;
    }
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QCoreApplication::processEvents();
    int result = QDialog::Rejected;
    if (handler) {
        result = handler(dialog);
    } else {
        dialog.reject();
    }
    // A handler that closed the form (by its buttons) leaves the form's own result.
    if (dialog.isVisible())
        dialog.done(result);
    else if (handler)
        result = dialog.result();
    QCoreApplication::processEvents();
    return result;
}

QString ScriptedModal::file(const ui::FileRequest& request) {
    if (files.empty()) return onFile ? onFile(request) : QString();
    QString f = files.front();
    files.pop_front();
    return f;
}

bool ScriptedModal::printerDialog(QPrinter&) {
    return printerAccept;
}

QColor ScriptedModal::color(const QColor&) {
    if (colors.empty()) return QColor();
    QColor c = colors.front();
    colors.pop_front();
    return c;
}
