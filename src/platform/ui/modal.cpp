/*
 * Sends message boxes, questions and dialogs to whichever handler is installed, falling back to
 * the desktop one. The message and question helpers all pass through ask(), which builds the
 * request, keeps the counters and calls the handler; each helper then reduces the returned button
 * to its own result. File choosers and execModal() go straight to the handler, so they change
 * neither messagesShown() nor messageOpen(). The handler pointer and the counters are plain
 * globals without locking.
 */
#include "platform/ui/modal.h"

#include <QAbstractButton>
#include <QApplication>

#include <utility>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QPrintDialog>

namespace ui {

namespace {

QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

class DesktopModal : public ModalHandler {
  public:
    int message(const MessageRequest& r) override {
        QMessageBox box(qtIcon(r.icon), r.title.isEmpty() ? QApplication::applicationName() : r.title, r.text,
                        r.buttons, QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        // NoButton leaves the choice of default to Qt.
        if (r.defaultButton != QMessageBox::NoButton) box.setDefaultButton(r.defaultButton);
        const std::pair<QMessageBox::StandardButton, const char*> names[] = {
            {QMessageBox::Yes, "Igen"}, {QMessageBox::No, "Nem"}, {QMessageBox::Cancel, "Mégsem"}};
        // button() gives null for a button the box does not have, so one table serves every
        // combination. OK is not in it and keeps Qt's own caption.
        for (const auto& [button, name] : names)
            if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf8(name));
        return box.exec();
    }
    int exec(QDialog& dialog) override { return dialog.exec(); }
    QString file(const FileRequest& r) override {
        QWidget* parent = QApplication::activeWindow();
        switch (r.kind) {
        case FileRequest::Open:
            return QFileDialog::getOpenFileName(parent, r.caption, r.directory, r.filter);
        case FileRequest::Save:
            return QFileDialog::getSaveFileName(parent, r.caption, r.directory, r.filter, r.selectedFilter,
                                                r.confirmOverwrite ? QFileDialog::Options()
                                                                   : QFileDialog::DontConfirmOverwrite);
        case FileRequest::Folder:
            return QFileDialog::getExistingDirectory(parent, r.caption, r.directory);
        }
        // Reached only by a kind outside the three enumerators; callers read the empty text as a
        // cancel.
        return QString();
    }
    bool printerDialog(QPrinter& printer) override {
        QPrintDialog dlg(&printer, QApplication::activeWindow());
        return dlg.exec() == QDialog::Accepted;
    }
    QColor color(const QColor& initial) override {
        return QColorDialog::getColor(initial, QApplication::activeWindow());
    }
};

// Holds no widgets, so it can be a global that exists before the application object; each dialog
// is created in the call that shows it.
DesktopModal g_desktop;
// Null means the desktop handler is in force. The pointer is not owned: an installed handler must
// stay alive until it is replaced.
ModalHandler* g_handler = nullptr;
quint64 g_messages = 0;
int g_open = 0; // message boxes open (nested ones counted)

int ask(const QString& text, const QString& title, MsgIcon icon, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton def) {
    MessageRequest r;
    r.title = title;
    r.text = text;
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = def;
    // Counted before the handler runs, so messagesShown() already includes a box that is still
    // open.
    ++g_messages;
    // Lowers the count in a destructor so that it also drops when the handler throws; otherwise
    // messageOpen() would stay true. A count rather than a flag keeps it true when an inner box
    // closes: 2 falls to 1.
    struct Open {
        Open() { ++g_open; }
        ~Open() { --g_open; }
    } open;
    return modal().message(r);
}

} // namespace

ModalHandler& modal() {
    return g_handler ? *g_handler : g_desktop;
}

ModalHandler* setModalHandler(ModalHandler* handler) {
    // Gives null when the desktop handler was in force, so passing the result back later restores
    // the earlier state in either case.
    return std::exchange(g_handler, handler);
}

void showMessage(const QString& text, const QString& title) {
    ask(text, title, MsgIcon::Information, QMessageBox::Ok, QMessageBox::Ok);
}
void showWarning(const QString& text, const QString& title) {
    ask(text, title, MsgIcon::Warning, QMessageBox::Ok, QMessageBox::Ok);
}
void showError(const QString& text, const QString& title) {
    ask(text, title, MsgIcon::Error, QMessageBox::Ok, QMessageBox::Ok);
}
bool askYesNo(const QString& text, const QString& title) {
    // Anything but Yes counts as a refusal, including a box closed without an answer.
    return ask(text, title, MsgIcon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}
bool askYesNoDefaultNo(const QString& text, const QString& title, MsgIcon icon) {
    return ask(text, title, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
bool askOkCancel(const QString& text, const QString& title, MsgIcon icon) {
    return ask(text, title, icon, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}
quint64 messagesShown() {
    return g_messages;
}
bool messageOpen() {
    return g_open > 0;
}
int execModal(QDialog& dialog) {
    return modal().exec(dialog);
}

QString chooseOpenFile(const QString& caption, const QString& directory, const QString& filter) {
    return modal().file({FileRequest::Open, caption, directory, filter});
}
QString chooseSaveFile(const QString& caption, const QString& directory, const QString& filter,
                       QString* selectedFilter) {
    // Fields are filled by position, so their order in FileRequest matters. confirmOverwrite is
    // left out and stays true: the dialog itself asks before an existing file is taken.
    return modal().file({FileRequest::Save, caption, directory, filter, selectedFilter});
}
QString chooseFolder(const QString& caption, const QString& directory) {
    return modal().file({FileRequest::Folder, caption, directory, QString()});
}

} // namespace ui
