#pragma once
// The library's dialogs: message boxes and input queries built on TrDlgForm
// (by the builder below) and shown through the modal seam, the one progress
// window, the error display used after caught errors, file and font dialogs.
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QWidget;

namespace rlib {

inline constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7;

// One item of a message dialog: a text line (mini-HTML, with the "^C",
// "@1".."@3" and "^B".. prefixes), a plain line (data: shown as it stands) or
// a help context number.
struct MsgItem {
    enum Kind { Text, Plain, HelpContext };
    Kind kind = Text;
    QString text;
    int helpContext = 0;
    MsgItem(const QString& t) : text(t) {}
    MsgItem(const char* t) : text(QString::fromUtf8(t)) {}
    MsgItem(int help) : kind(HelpContext), helpContext(help) {}
    static MsgItem plain(const QString& t) {
        MsgItem i(t);
        i.kind = Plain;
        return i;
    }
};

// Icon kinds 0 none, 1 information, 2 question, 3 warning, 4 error; button
// kinds 0 OK, 1 OK/Cancel, 2 Yes/No, 3 Yes/No/Cancel, 4 and 5 two or three
// buttons with the caller's captions. Returns the modal result.
int MsgDialog(int iconKind, int buttonKind, const QList<MsgItem>& items, bool wordWrap);
int MsgInfo(const QString& text, bool wordWrap = true);
int MsgWarning(const QString& text, bool wordWrap = true);
int MsgError(const QString& text, bool wordWrap = true);
// Yes/No with a bold headline; callers treat mrYes as consent.
int MsgQuestion(const QString& headline, const QString& text, bool wordWrap = true);
int MsgErrorTitled(const QString& headline, const QString& text, bool wordWrap = true);

bool InputQueryList(const QString& caption, const QString& prompt, QString& value, bool listOnly,
                    const QStringList* items, QChar passwordChar, int width);
bool InputQueryEx(const QString& caption, const QString& prompt, QString& value, QChar passwordChar,
                  int width);
bool InputQueryDlg(const QString& caption, const QString& prompt, QString& value);
// Asks again after "Rossz számformátum." until a whole number or Cancel.
bool InputIntegerDlg(const QString& caption, const QString& prompt, int& value);

// Shows, updates or (with an empty text) hides the progress window; a
// percent of 0 or more shows the bar, a cancel handler the "Elvetél" link.
void ShowProgressEx(const QString& text, QWidget* control, int percent, std::function<void()> onCancel);
void ShowProgress(const QString& text, QWidget* control = nullptr);
void ShowProgressCancel(const QString& text, QWidget* control, std::function<void()> onCancel);
// The progress window while it is shown (for tests and for positioning).
QWidget* ProgressForm();

// "Hibaleírás:" and the error's message (shown as plain text), under the
// headline when one is given; with terminate the application is asked to quit.
void ShowErrorDescription(const QString& headline, const QString& message, bool terminate);
void ShowErrorDescription(const QString& headline, const std::exception& error, bool terminate);

// The widgets of the message, input and progress dialogs belong to the
// library's controls (controls/rdlgbuilder.cpp), which install them here when
// the library loads; the routines above go through them. Without a builder
// nothing is shown: mrNone, false, no progress window.
struct TDlgBuilder {
    int (*msgDialog)(int iconKind, int buttonKind, const QList<MsgItem>& items, bool wordWrap) = nullptr;
    bool (*inputQueryList)(const QString& caption, const QString& prompt, QString& value, bool listOnly,
                           const QStringList* items, QChar passwordChar, int width) = nullptr;
    void (*showProgressEx)(const QString& text, QWidget* control, int percent,
                           std::function<void()> onCancel) = nullptr;
    QWidget* (*progressForm)() = nullptr;
};
void SetDlgBuilder(const TDlgBuilder& builder);

// Removes the leading "^B", "^I", "^U", "^L" (+2 pt), "^X" (+4 pt) codes,
// applying them to the font; skipPrefix first drops the "@n" prefix.
QString ApplyTextCodes(QFont& font, bool skipPrefix, const QString& text);

// The library's file dialogs: a new one takes its options from
// FileDialog_Options of the configuration, and FileDialog_InitDialogEvent
// sees it (it may set any member). Execute shows it through the modal seam
// and, when a file was chosen, leaves it in FileName; a save always asks
// before it replaces a file.
class TrFileDialog : public QObject {
  public:
    QString Title, InitialDir, Filter, FileName;
    int Options = 0; // TOpenOption bits
    bool Execute();
    bool IsSave() const { return m_save; }

  protected:
    TrFileDialog(QObject* owner, bool save);

  private:
    bool m_save;
};
class TrOpenDialog : public TrFileDialog {
  public:
    explicit TrOpenDialog(QObject* owner = nullptr);
};
class TrSaveDialog : public TrFileDialog {
  public:
    explicit TrSaveDialog(QObject* owner = nullptr);
};

// File dialogs through the modal seam; an empty text on cancel.
QString OpenDialogExecute(const QString& caption, const QString& directory, const QString& filter);
QString SaveDialogExecute(const QString& caption, const QString& directory, const QString& filter);
// A font dialog through the modal seam; on OK the font takes the choice.
bool SelectFontDlg(QFont& font);

} // namespace rlib
