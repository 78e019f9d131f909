#include "platform/ui/form.h"

#include "platform/ui/dateedit.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "platform/ui/sessionend.h"
#include "platform/ui/typedrow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace ui {

QPointer<Form> Form::s_active;

namespace {

bool isEnterKey(const QKeyEvent& e) {
    const auto mods = e.modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier && (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter);
}

// Keys of an in-place grid editor belong to the grid.
bool insideItemView(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView*>(w)) return true;
    return false;
}

// An editor whose leaving writes what was typed into it.
bool isTextEditor(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QComboBox*>(w);
}

bool isEscape(const QKeyEvent& e) {
    return e.key() == Qt::Key_Escape && (e.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Both Enter keys count as one; the keypad flag does not matter.
QKeySequence keyOf(const QKeyEvent& e) {
    int key = e.key() == Qt::Key_Enter ? Qt::Key_Return : e.key();
    return QKeySequence(QKeyCombination(e.modifiers() & ~Qt::KeypadModifier, Qt::Key(key)));
}

} // namespace

Form::Form(QWidget* parent) : QDialog(parent) {}

Form::~Form() {
    if (m_filtering) qApp->removeEventFilter(this);
    // The dialog hides the window after this, its own part already gone: an
    // edit losing its focus then must not reach the form's handlers.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

bool Form::runCreate() {
    if (m_created) return true;
    m_created = true;
    return guarded([this] { formCreate(); });
}

int Form::showModal() {
    return runModal(*this);
}

int Form::runModal(QDialog& dialog) {
    QPointer<Form> owner = activeForm();
    if (!owner) owner = qobject_cast<Form*>(QApplication::activeWindow());
    if (owner == &dialog) owner = nullptr;
    const int result = execModal(dialog);
    if (owner && owner->isVisible()) {
        owner->activateWindow();
        owner->activateForm();
    }
    return result;
}

void Form::setModalResult(QAbstractButton* button, int result) {
    connect(button, &QAbstractButton::clicked, this, [this, result] { done(result); });
}

void Form::setDefaultButton(QAbstractButton* button) {
    m_defaultButton = button;
}
void Form::setCancelButton(QAbstractButton* button, EscapeAsks asks) {
    m_cancelButton = button;
    m_escapeAsks = asks;
}

void Form::addShortcut(const QKeySequence& key, std::function<void()> action) {
    QKeySequence k = key;
    if (k.count() == 1 && k[0].key() == Qt::Key_Enter)
        k = QKeySequence(QKeyCombination(k[0].keyboardModifiers(), Qt::Key_Return));
    m_shortcuts.push_back({k, std::move(action)});
}

void Form::setBorder(Border border) {
    m_border = border;
    Qt::WindowFlags flags = Qt::Dialog;
    switch (border) {
    case Border::Sizeable:
    case Border::Single:
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
        break;
    case Border::Dialog:
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case Border::None:
        flags |= Qt::FramelessWindowHint;
        break;
    }
    setWindowFlags(flags);
}

void Form::done(int result) {
    if (m_closing) return; // a close asked for from inside formClose
    // Accepting takes what the focused editor holds; a wrong date keeps the form open.
    if (result == Accepted) {
        commitTyped();
        if (!DateEdit::checkInputs(this)) return;
    }
    // Where every way out stores, a typed row the table refuses keeps the
    // form open (the ending session cancels instead).
    if (m_typedOnClose == TypedOnClose::Store && !SessionEnd::requested() && !storeTyped()) return;
    CloseAction action = CloseAction::Hide;
    m_closing = true;
    const bool ok = guarded([&] { formClose(action); });
    m_closing = false;
    if (!ok || action == CloseAction::None) return;
    QDialog::done(result);
    if (action == CloseAction::Free) deleteLater();
}

void Form::commitTyped() {
    QWidget* focus = focusWidget();
    if (!focus || focus->window() != this) return;
    // A grid's in-place editor writes its value when it loses the focus (in
    // a window that is not active, when it is told so).
    for (QWidget* w = focus->parentWidget(); w; w = w->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            if (isActiveWindow()) {
                view->setFocus(Qt::OtherFocusReason);
            } else {
                QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
                QApplication::sendEvent(focus, &out);
            }
            return;
        }
    if (!isTextEditor(focus)) return;
    // Any other editor is left and entered again: its leaving writes what it holds.
    QPointer<QWidget> editor(focus);
    if (isActiveWindow() && QApplication::focusWidget() == focus) {
        setFocus(Qt::OtherFocusReason);
        if (editor && editor->isVisible() && editor->isEnabled() && QApplication::focusWidget() == this)
            editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(focus, &out);
    if (!editor) return;
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(editor, &in);
}

QList<db::DataSet*> Form::typedDataSets() const {
    QList<db::DataSet*> sets;
    for (TypedRow* typed : findChildren<TypedRow*>()) {
        db::DataSet* ds = typed->pending();
        if (!ds || sets.contains(ds)) continue;
        // Only this form's own controls: a dialog it owns counts for itself.
        const QObject* o = typed->parent();
        while (o && !o->isWidgetType())
            o = o->parent();
        if (o && static_cast<const QWidget*>(o)->window() == this) sets << ds;
    }
    return sets;
}

void Form::setTypedOnClose(TypedOnClose how, const QString& question) {
    m_typedOnClose = how;
    m_dropQuestion = question;
}

QString Form::dropQuestion() const {
    return m_dropQuestion.isEmpty() ? QStringLiteral("Elveti az adatok módosításait?") : m_dropQuestion;
}

bool Form::formCloseQuery() {
    if (!hasTypedValues()) return true;
    if (m_typedOnClose == TypedOnClose::Store) return storeTyped();
    return askYesNoDefaultNo(dropQuestion());
}

bool Form::storeTyped() {
    return guarded([this] {
        for (db::DataSet* ds : typedDataSets())
            ds->post();
    });
}

bool Form::closeAllowed() {
    const quint64 before = messagesShown();
    if (!formCloseQuery()) return false;
    // A question asked covers whatever it would drop.
    if (messagesShown() != before) return true;
    for (DBDateEdit* d : findChildren<DBDateEdit*>())
        if (d->window() == this && d->isVisibleTo(this) && d->isEnabled() && !d->inputProblem().isEmpty())
            return d->checkInput();
    return true;
}

void Form::closeEvent(QCloseEvent* e) {
    if (isVisible() && !m_closing && !SessionEnd::requested()) {
        // What is still in the focused editor counts as typed.
        commitTyped();
        bool go = false;
        // A refusal shown by the query keeps the form open too.
        guarded([&] { go = closeAllowed(); });
        if (!go) {
            e->ignore();
            return;
        }
    }
    QDialog::closeEvent(e);
}

void Form::activateForm() {
    if (s_active == this) return;
    if (Form* previous = s_active) previous->deactivateForm();
    s_active = this;
    // Closing the message of a refusal activates the form again.
    m_activationGuard.run([this] { formActivate(); });
}

void Form::deactivateForm() {
    if (s_active != this) return;
    s_active = nullptr;
    guarded([this] { formDeactivate(); });
}

bool Form::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowActivate:
        activateForm();
        break;
    case QEvent::WindowDeactivate:
        // Another program taking the focus is no deactivation of the form,
        // nor is a message box of the form's own: the form stays active
        // under it, and its closing leaves the focus where the message put
        // it. Another window of this program (a dialog, a picker) is one.
        if (QApplication::activeWindow() && !messageOpen()) deactivateForm();
        break;
    default:
        break;
    }
    return QDialog::event(e);
}

void Form::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    // No button becomes the default on its own: Enter in an edit must not
    // press whichever button happens to come first.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(b == m_defaultButton);
    }
    if (m_border != Border::Sizeable) setFixedSize(size());
    placeOnScreen();
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    m_showGuard.run([this] { formShow(); });
}

void Form::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    if (e->spontaneous()) return;
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    deactivateForm();
    guarded([this] { formHide(); });
}

void Form::placeOnScreen() {
    QRect area;
    if (m_position == Position::ScreenCenter) {
        if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
            area = s->availableGeometry();
    } else if (m_position == Position::OwnerCenter) {
        QWidget* owner = parentWidget() ? parentWidget()->window() : static_cast<QWidget*>(s_active.data());
        if (owner && owner != this) area = owner->frameGeometry();
    }
    if (!area.isValid()) return;
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

const Form::Shortcut* Form::shortcutFor(const QKeyEvent& e) const {
    if (m_shortcuts.empty()) return nullptr;
    const QKeySequence key = keyOf(e);
    for (const Shortcut& s : m_shortcuts)
        if (s.key == key) return &s;
    return nullptr;
}

bool Form::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::Shortcut) {
        // A button acts on what the focused editor shows, also when it is
        // clicked without taking the focus (a tool button) or through its
        // accelerator. (A click that moves the focus has left the editor already.)
        auto* b = qobject_cast<QAbstractButton*>(watched);
        if (b && b->window() == this && b->isEnabled() && !insideItemView(b)) commitTyped();
        return QDialog::eventFilter(watched, e);
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return QDialog::eventFilter(watched, e);
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return false;
    // Only the first receiver counts: a key that a child ignores travels to
    // its parents and would be seen again.
    QWidget* first = QApplication::focusWidget();
    if (!first || first->window() != this) first = this;
    if (w != first) return false;
    auto& key = static_cast<QKeyEvent&>(*e);
    if (type == QEvent::ShortcutOverride) {
        // Claim the key so that no child's shortcut takes it; the key press
        // that follows comes back here.
        if (shortcutFor(key)) {
            e->accept();
            return true;
        }
        return false;
    }
    return previewKey(key);
}

bool Form::previewKey(QKeyEvent& e) {
    if (const Shortcut* s = shortcutFor(e)) {
        auto action = s->action; // the handler may change the list
        // Esc drops what it drops; any other command acts on what was typed.
        if (!isEscape(e)) commitTyped();
        guarded(action);
        return true;
    }
    if (m_keyPreview) {
        bool consumed = false;
        guarded([&] { consumed = formKeyDown(e); });
        if (consumed) return true;
    }
    if (m_enterMovesFocus && isEnterKey(e)) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->window() == this && !qobject_cast<QAbstractButton*>(focus) &&
            !insideItemView(focus)) {
            focusNextChild();
            return true;
        }
    }
    return false;
}

void Form::keyPressEvent(QKeyEvent* e) {
    if (isEnterKey(*e)) {
        auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        QAbstractButton* target = focused && focused->window() == this ? focused : m_defaultButton.data();
        if (target && target->isEnabled() && target->isVisible()) target->click();
        return;
    }
    if (isEscape(*e)) {
        if (!m_cancelButton || !m_cancelButton->isEnabled() || !m_cancelButton->isVisible()) return;
        bool go = m_escapeAsks == EscapeAsks::No;
        if (!go) guarded([&] { go = closeAllowed(); });
        if (go) m_cancelButton->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace ui

#include "moc_form.cpp"
