#pragma once
// The one seam every modal interaction goes through: message boxes,
// questions, modal forms, file, folder, colour and printer dialogs. The
// program runs with the desktop handler, which shows the real dialogs; tests
// install a handler that answers and records them.
#include <QColor>
#include <QMessageBox>
#include <QString>

class QDialog;
class QPrinter;
class QWidget;

namespace ui {

enum class MsgIcon { None, Information, Warning, Error, Question };

struct MessageRequest {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

struct FileRequest {
    enum Kind { Open, Save, Folder } kind = Open;
    QString caption;
    QString directory;
    QString filter; // Qt filter text, "Zip (*.zip)"
    // Save dialogs: the filter entry preselected, and the one the user chose (may be null).
    QString* selectedFilter = nullptr;
    // Save dialogs: the dialog asks before an existing file is chosen; off
    // where the caller asks itself (it completes the name first).
    bool confirmOverwrite = true;
};

class ModalHandler {
  public:
    virtual ~ModalHandler() = default;
    // Returns the button pressed (QMessageBox::StandardButton).
    virtual int message(const MessageRequest& request) = 0;
    // Shows a form modally and returns its result (QDialog::Accepted, ...).
    virtual int exec(QDialog& dialog) = 0;
    // Returns the chosen path, or an empty text on cancel.
    virtual QString file(const FileRequest& request) = 0;
    virtual bool printerDialog(QPrinter& printer) = 0;
    // Returns an invalid colour on cancel.
    virtual QColor color(const QColor& initial) = 0;
};

// The handler in force; the desktop handler unless a test installed another.
ModalHandler& modal();
// Installs a handler (nullptr restores the desktop one). Returns the previous.
ModalHandler* setModalHandler(ModalHandler* handler);

// Information box with OK (plain text, never read as markup).
void showMessage(const QString& text, const QString& title = QString());
void showWarning(const QString& text, const QString& title = QString());
void showError(const QString& text, const QString& title = QString());
// Yes/No confirmation; true on Yes.
bool askYesNo(const QString& text, const QString& title = QString());
// Yes/No question whose default (Enter, Esc) is No; true on Yes. For what
// cannot be undone: a reflex press changes nothing.
bool askYesNoDefaultNo(const QString& text, const QString& title = QString(),
                       MsgIcon icon = MsgIcon::Question);
// OK/Cancel question; true on OK.
bool askOkCancel(const QString& text, const QString& title = QString(), MsgIcon icon = MsgIcon::Question);
int execModal(QDialog& dialog);
// How many message boxes and questions went through the seam so far.
quint64 messagesShown();
// True while a message box or question of the seam is open.
bool messageOpen();
// The question of the data grid and the navigator before a row is deleted (OK/Cancel).
inline const QString kDeleteRecordQuestion = QStringLiteral("Törli a rekordot?");
QString chooseOpenFile(const QString& caption, const QString& directory, const QString& filter);
QString chooseSaveFile(const QString& caption, const QString& directory, const QString& filter,
                       QString* selectedFilter = nullptr);
QString chooseFolder(const QString& caption, const QString& directory);

} // namespace ui
