#pragma once
// Base of every form. Gives the life cycle the forms are written against as
// virtuals (create, show, activate, deactivate, close, hide), modal showing
// through the modal seam, key preview, form-wide shortcuts and "Enter moves
// to the next control".
//
// Activation: a form counts as active from the moment the platform activates
// it (or it is re-activated below) until another form becomes active, it is
// hidden, or another window of the program (a plain dialog) takes the focus.
// A message box or question of the modal seam is no other window: the form
// stays active under it, so its activation handler (which may move the
// focus to a first field) does not run when the box closes, and the focus
// stays where the message put it. formActivate/formDeactivate fire once per
// change, never twice in a row. When a modal child shown by showModal() or
// runModal() closes, the form that was active before it is activated again
// explicitly, so its formActivate runs after every modal child on every
// platform (the offscreen platform does not re-activate the owner by
// itself). A refusal of
// formActivate or formShow is shown once (ui::EchoGuard): the activation that
// the closing of its message brings does not raise it again.
//
// Keys: buttons never become default by themselves. Enter clicks the focused
// button, else the default button if one was set; Esc clicks the cancel
// button if one was set (where the cancel drops typed values, after the
// close's question: EscapeAsks::First); otherwise both keys do nothing
// unless the form handles them in formKeyDown (key preview) or a shortcut.
// Form shortcuts pre-empt every child, also grids and their own shortcuts.
//
// Typed input: what a person typed counts as soon as the form acts on it.
// Before an accept (done(Accepted)), a close, a click on a button that
// leaves the focus where it is (a navigator's ✔, a tool button), a button's
// accelerator and a form shortcut other than Esc, the focused editor is
// left as Enter or a click elsewhere would leave it (commitTyped): a grid's
// cell editor writes its cell, an edit its field (editingFinished), a date
// edit its date; the focus then comes back to it. What the window shows is
// so what it stores or asks about.
//
// Closing: a close by the window manager (the title bar's close button,
// Alt+F4) or by close() first takes the focused editor's text (above), then
// asks formCloseQuery; false keeps the form open. By default a form whose
// data-aware controls or grids hold typed values not stored yet (their row
// still in edit, typedDataSets) asks whether to drop them, "Nem" being the
// default and keeping the form with what was typed; a form that stores them
// on a close instead says so (setTypedOnClose). An editor with more to
// compare (lines, a head) asks the same in its own formCloseQuery, and its
// Esc goes through the same routine (closeAllowed: a cancel button set with
// EscapeAsks::First, or the form's own Esc), so no way out but an explicit
// cancel button loses typed values without the question. A data-aware date
// edit left with a text that is no date (its row cannot take it) is covered
// by that question when one was asked; else it is named ("'2026.13.45' nem
// érvényes dátum.") and the form stays open with the focus on it. Once the
// session ends nothing is asked.
#include "platform/ui/guarded.h"

#include <QDialog>
#include <QKeySequence>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractButton;
class QCloseEvent;
class QKeyEvent;

namespace db {
class DataSet;
}

namespace ui {

class Form : public QDialog {
    Q_OBJECT
  public:
    enum class CloseAction { None, Hide, Free }; // None refuses the close
    enum class Position { Designed, ScreenCenter, OwnerCenter };
    enum class Border { Sizeable, Single, Dialog, None };
    // What a close does with typed values not stored yet: asks before it
    // drops them, or stores them as a scroll would, whichever way the form
    // closes (a refusal keeps the form open).
    enum class TypedOnClose { Ask, Store };

    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Runs formCreate once. An exception inside is shown as an error message,
    // the rest of the handler is skipped and false is returned.
    bool runCreate();
    bool isCreated() const { return m_created; }

    // Shows the form modally through the modal seam and returns its result.
    int showModal();
    // Shows any dialog modally through the seam, then re-activates the form
    // that was active before it.
    static int runModal(QDialog& dialog);

    // Clicking the button closes the form with the result (after the
    // button's handlers connected earlier have run).
    void setModalResult(QAbstractButton* button, int result);
    int modalResult() const { return result(); }
    void setDefaultButton(QAbstractButton* button);
    // What Esc does before it clicks the cancel button: nothing, or (First)
    // the close's question (closeAllowed), whose refusal keeps the form open
    // with what was typed. The button itself acts without asking.
    enum class EscapeAsks { No, First };
    void setCancelButton(QAbstractButton* button, EscapeAsks asks = EscapeAsks::No);

    // Key preview: formKeyDown sees every key before the focused control.
    void setKeyPreview(bool on) { m_keyPreview = on; }
    bool keyPreview() const { return m_keyPreview; }
    // Enter (not on a button or grid) moves the focus to the next control.
    void setEnterMovesFocus(bool on) { m_enterMovesFocus = on; }
    bool enterMovesFocus() const { return m_enterMovesFocus; }
    // A form-wide shortcut, handled before the focused control sees the key.
    void addShortcut(const QKeySequence& key, std::function<void()> action);

    QString caption() const { return windowTitle(); }
    void setCaption(const QString& text) { setWindowTitle(text); }
    void setPosition(Position position) { m_position = position; }
    void setBorder(Border border);

    bool isActiveForm() const { return s_active == this; }
    static Form* activeForm() { return s_active; }

    void done(int result) override;

    // Leaves the focused editor as Enter or a click elsewhere would (see above).
    void commitTyped();
    // The datasets whose rows hold values typed into this form's controls
    // and grids, not posted yet.
    QList<db::DataSet*> typedDataSets() const;
    bool hasTypedValues() const { return !typedDataSets().isEmpty(); }
    // Ask (the default) with the form's question ("Elveti a … módosításait?"), or Store.
    void setTypedOnClose(TypedOnClose how, const QString& question = QString());
    QString dropQuestion() const;

  protected:
    virtual void formCreate() {}
    virtual void formShow() {}
    virtual void formActivate() {}
    virtual void formDeactivate() {}
    // Set action to None to keep the form open, Free to delete it after closing.
    virtual void formClose(CloseAction& action) { Q_UNUSED(action) }
    // Whether a close by the window manager or close() may go on (see above).
    virtual bool formCloseQuery();
    // Posts every row that holds typed values; false (the refusal shown) when one is refused.
    bool storeTyped();
    // formCloseQuery, then the date edits' texts that no question covered (see above).
    bool closeAllowed();
    virtual void formHide() {}
    // Key preview hook; return true to consume the key.
    virtual bool formKeyDown(QKeyEvent& event) {
        Q_UNUSED(event)
        return false;
    }

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Shortcut {
        QKeySequence key;
        std::function<void()> action;
    };
    void activateForm();
    void deactivateForm();
    bool previewKey(QKeyEvent& event);
    const Shortcut* shortcutFor(const QKeyEvent& event) const;
    void placeOnScreen();

    static QPointer<Form> s_active;

    bool m_created = false;
    bool m_closing = false;
    bool m_keyPreview = false;
    bool m_enterMovesFocus = false;
    bool m_filtering = false;
    Position m_position = Position::Designed;
    Border m_border = Border::Sizeable;
    TypedOnClose m_typedOnClose = TypedOnClose::Ask;
    QString m_dropQuestion;
    QPointer<QAbstractButton> m_defaultButton, m_cancelButton;
    EscapeAsks m_escapeAsks = EscapeAsks::No;
    std::vector<Shortcut> m_shortcuts;
    EchoGuard m_activationGuard, m_showGuard;
};

} // namespace ui
