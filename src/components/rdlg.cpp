/*
 * Gives the library one set of calls for messages, queries, progress, errors and the choice of
 * files and fonts. The message, input and progress calls end in four entry points that forward to
 * the function table held here, and give a neutral answer while their slot is empty. The table
 * must therefore be set before the first call that should show something. File and font dialogs
 * bypass it and go through the modal seam, the file dialogs taking their setup from the global
 * configuration as they are constructed.
 */
#include "components/rdlg.h"

#include "components/liberror.h"
#include "components/rtools.h"
#include "components/zelkcompconfig.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QFontDialog>

namespace rlib {

namespace {
// Empty until the dialogs' layer installs its builder as the library loads.
constinit TDlgBuilder g_dlgBuilder{};
} // namespace

// Replaces the whole table, so slots left null in the new builder lose their former function. The
// table is initialised at compile time, so a builder installed during static initialisation is not
// overwritten later.
void SetDlgBuilder(const TDlgBuilder& builder) {
    g_dlgBuilder = builder;
}

int MsgDialog(int iconKind, int buttonKind, const QList<MsgItem>& items, bool wordWrap) {
    return g_dlgBuilder.msgDialog ? g_dlgBuilder.msgDialog(iconKind, buttonKind, items, wordWrap) : mrNone;
}

// Without a builder the value stays untouched and the answer is the same as for a cancelled query.
bool InputQueryList(const QString& caption, const QString& prompt, QString& value, bool listOnly,
                    const QStringList* items, QChar passwordChar, int width) {
    return g_dlgBuilder.inputQueryList &&
           g_dlgBuilder.inputQueryList(caption, prompt, value, listOnly, items, passwordChar, width);
}

void ShowProgressEx(const QString& text, QWidget* control, int percent, std::function<void()> onCancel) {
    if (g_dlgBuilder.showProgressEx) g_dlgBuilder.showProgressEx(text, control, percent, std::move(onCancel));
}

QWidget* ProgressForm() {
    return g_dlgBuilder.progressForm ? g_dlgBuilder.progressForm() : nullptr;
}

// Codes are taken from the front until the text no longer starts with "^". With skipPrefix,
// "@1^B^LTitle" loses "@1", sets bold, adds 2 pt and returns "Title". An unknown code is removed
// without effect, a lone "^" stays as text, and the outer blanks are trimmed in any case.
QString ApplyTextCodes(QFont& font, bool skipPrefix, const QString& input) {
    QString text = skipPrefix ? input.mid(2) : input;
    while (text.size() > 1 && text.startsWith(u'^')) {
        switch (text.at(1).unicode()) {
        case u'B':
            font.setBold(true);
            break;
        case u'I':
            font.setItalic(true);
            break;
        case u'U':
            font.setUnderline(true);
            break;
        case u'L':
        case u'X': {
            const int add = text.at(1) == u'L' ? 2 : 4;
            // A font sized in pixels reports a point size of -1, so the step is converted: 4 pt at
            // 96 pixels per inch is 5.33, rounded to 5 pixels.
            if (font.pointSize() > 0)
                font.setPointSize(font.pointSize() + add);
            else
                font.setPixelSize(font.pixelSize() + qRound(add * ScreenPixelsPerInch() / 72.0));
            break;
        }
        default:
            break;
        }
        text.remove(0, 2);
    }
    return text.trimmed();
}

// The text is passed as a Text item, whose markup and prefixes count. Data that must appear as it
// stands needs MsgItem::plain, as in ShowErrorDescription.
int MsgInfo(const QString& text, bool wordWrap) {
    return MsgDialog(1, 0, {MsgItem(text)}, wordWrap);
}
int MsgWarning(const QString& text, bool wordWrap) {
    return MsgDialog(3, 0, {MsgItem(text)}, wordWrap);
}
int MsgError(const QString& text, bool wordWrap) {
    return MsgDialog(4, 0, {MsgItem(text)}, wordWrap);
}
int MsgQuestion(const QString& headline, const QString& text, bool wordWrap) {
    return MsgDialog(2, 2, {MsgItem(QStringLiteral("^B") + headline), MsgItem(text)}, wordWrap);
}
int MsgErrorTitled(const QString& headline, const QString& text, bool wordWrap) {
    return MsgDialog(4, 0, {MsgItem(QStringLiteral("^B") + headline), MsgItem(text)}, wordWrap);
}

bool InputQueryEx(const QString& caption, const QString& prompt, QString& value, QChar passwordChar,
                  int width) {
    return InputQueryList(caption, prompt, value, false, nullptr, passwordChar, width);
}

bool InputQueryDlg(const QString& caption, const QString& prompt, QString& value) {
    return InputQueryEx(caption, prompt, value, QChar(), 350);
}

bool InputIntegerDlg(const QString& caption, const QString& prompt, int& value) {
    while (true) {
        // Each round starts from the caller's value again, so a rejected entry is not offered for
        // correction. The value changes only on success; numbers beyond the int range, such as
        // 3000000000, are rejected like letters.
        QString text = QString::number(value);
        if (!InputQueryEx(caption, prompt, text, QChar(), 240)) return false;
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok) {
            value = v;
            return true;
        }
        MsgErrorTitled(QStringLiteral("Hiba a bemeneti paraméterekben."),
                       QString::fromUtf8("Rossz számformátum."), true);
    }
}

void ShowProgress(const QString& text, QWidget* control) {
    // The negative percent leaves out the bar, and the null handler the cancel link.
    ShowProgressEx(text, control, -1, nullptr);
}

void ShowProgressCancel(const QString& text, QWidget* control, std::function<void()> onCancel) {
    ShowProgressEx(text, control, -1, std::move(onCancel));
}

void ShowErrorDescription(const QString& headline, const QString& message, bool terminate) {
    // No dialog is opened once the application object is being destroyed.
    if (QCoreApplication::closingDown()) return;
    QApplication::beep();
    // The message may hold data (names, values from the database): plain text.
    const MsgItem text = MsgItem::plain(QString::fromUtf8("Hibaleírás:") + u'\r' + message);
    if (headline.isEmpty())
        MsgDialog(4, 0, {text}, true);
    else
        MsgDialog(4, 0, {MsgItem(QStringLiteral("^B") + headline), text}, true);
    // Comes after the modal message has returned. quit only asks the event loop to end, so the
    // caller's code still runs on.
    if (terminate) QCoreApplication::quit();
}

void ShowErrorDescription(const QString& headline, const std::exception& error, bool terminate) {
    // ELibError carries its message as a QString; for other exceptions what() is read as UTF-8.
    const auto* lib = dynamic_cast<const ELibError*>(&error);
    ShowErrorDescription(headline, lib ? lib->message() : QString::fromUtf8(error.what()), terminate);
}

TrFileDialog::TrFileDialog(QObject* owner, bool save) : QObject(owner), m_save(save) {
    // Copied once, so a later change of the configuration does not reach an existing dialog.
    Options = GlobalCfg().rDBToolCfg.FileDialog_Options;
}

TrOpenDialog::TrOpenDialog(QObject* owner) : TrFileDialog(owner, false) {
    // Called here and not in the base constructor, so that the handler sees a finished
    // TrOpenDialog with its options already set.
    if (const TNotifyEvent& init = GlobalCfg().rDBToolCfg.FileDialog_InitDialogEvent) init(this);
}

TrSaveDialog::TrSaveDialog(QObject* owner) : TrFileDialog(owner, true) {
    if (const TNotifyEvent& init = GlobalCfg().rDBToolCfg.FileDialog_InitDialogEvent) init(this);
}

bool TrFileDialog::Execute() {
    ui::FileRequest r;
    r.kind = m_save ? ui::FileRequest::Save : ui::FileRequest::Open;
    r.caption = Title;
    // An earlier choice takes precedence over InitialDir, so a dialog shown again starts from the
    // last file. Cancelling leaves FileName as it was.
    r.directory = FileName.isEmpty() ? InitialDir : FileName;
    r.filter = Filter;
    // A save always asks before it replaces a file, whatever the options.
    r.confirmOverwrite = true;
    const QString chosen = ui::modal().file(r);
    if (chosen.isEmpty()) return false;
    FileName = chosen;
    return true;
}

namespace {

QString executeFileDialog(TrFileDialog& d, const QString& caption, const QString& directory,
                          const QString& filter) {
    // These assignments follow the constructor, so they override a title, directory or filter set
    // by the init event. A FileName set there stays and takes precedence over the directory.
    d.Title = caption;
    d.InitialDir = directory;
    d.Filter = filter;
    return d.Execute() ? d.FileName : QString();
}

} // namespace

QString OpenDialogExecute(const QString& caption, const QString& directory, const QString& filter) {
    TrOpenDialog d;
    return executeFileDialog(d, caption, directory, filter);
}

QString SaveDialogExecute(const QString& caption, const QString& directory, const QString& filter) {
    TrSaveDialog d;
    return executeFileDialog(d, caption, directory, filter);
}

bool SelectFontDlg(QFont& font) {
    QFontDialog dialog(font, QApplication::activeWindow());
    // The caller's font is written only after acceptance, so a cancelled dialog leaves it
    // unchanged.
    if (ui::execModal(dialog) != QDialog::Accepted) return false;
    font = dialog.selectedFont();
    return true;
}

} // namespace rlib
