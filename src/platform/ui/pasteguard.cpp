#include "platform/ui/pasteguard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace ui {

namespace {

bool isTextField(QWidget* w) {
    if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QLineEdit*>(w) ||
        qobject_cast<QAbstractSpinBox*>(w))
        return true;
    auto* combo = qobject_cast<QComboBox*>(w);
    return combo && combo->isEditable();
}

// The text field an event to `receiver` is for: the field itself, or the one
// whose viewport receives it (mouse and drop events go to the viewport).
QWidget* textFieldOf(QObject* receiver) {
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w) return nullptr;
    if (isTextField(w)) return w;
    auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
    if (area && area->viewport() == w && isTextField(area)) return area;
    return nullptr;
}

// The clipboard a paste key reads: Ctrl+Shift+Insert takes the selection
// where there is one, as Qt's text controls do.
QClipboard::Mode pasteKeyMode(const QKeyEvent& e) {
    const bool selectionKey =
        e.key() == Qt::Key_Insert && e.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    return selectionKey && QGuiApplication::clipboard()->supportsSelection() ? QClipboard::Selection
                                                                             : QClipboard::Clipboard;
}

// The paste item of a text field's standard context menu: the multi-line
// edits name it, a single-line field's has only its (translated) caption.
bool isPasteItem(const QAction& a) {
    if (a.objectName() == QLatin1String("edit-paste")) return true;
    return a.text().section(QLatin1Char('\t'), 0, 0) == QCoreApplication::translate("QLineEdit", "&Paste");
}

// A context menu's paste item was enabled when the menu opened; the
// clipboard may have lost its owner since.
void disablePasteItems(QMenu& menu) {
    bool checked = false, empty = false;
    for (QAction* a : menu.actions()) {
        if (!a->isEnabled() || !isPasteItem(*a)) continue;
        if (!checked) {
            checked = true;
            empty = !clipboardHasData();
        }
        if (empty) a->setEnabled(false);
    }
}

class PasteGuard : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override { return refusesPaste(receiver, event); }
};

QPointer<PasteGuard> g_guard;

} // namespace

bool pastable(const QMimeData* data) {
    return data && !data->formats().isEmpty();
}

bool clipboardHasData(QClipboard::Mode mode) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && pastable(clipboard->mimeData(mode));
}

std::optional<QString> clipboardText(QClipboard::Mode mode) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(mode) : nullptr;
    if (!pastable(data) || !data->hasText()) return std::nullopt;
    return data->text();
}

bool refusesPaste(QObject* receiver, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (auto* menu = qobject_cast<QMenu*>(receiver)) disablePasteItems(*menu);
        const auto& key = static_cast<const QKeyEvent&>(*event);
        return key.matches(QKeySequence::Paste) && textFieldOf(receiver) &&
               !clipboardHasData(pasteKeyMode(key));
    }
    case QEvent::MouseButtonRelease: {
        if (auto* menu = qobject_cast<QMenu*>(receiver)) disablePasteItems(*menu);
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        return mouse.button() == Qt::MiddleButton && textFieldOf(receiver) &&
               !clipboardHasData(QClipboard::Selection);
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(*event);
        if (!textFieldOf(receiver) || pastable(drop.mimeData())) return false;
        drop.ignore();
        return true;
    }
    default:
        return false;
    }
}

void installPasteGuard() {
    QCoreApplication* app = QCoreApplication::instance();
    if (g_guard || !app) return;
    g_guard = new PasteGuard(app);
    app->installEventFilter(g_guard);
}

bool pasteGuardInstalled() {
    return g_guard;
}

// Every program and test that has an application object has the guard.
Q_COREAPP_STARTUP_FUNCTION(installPasteGuard)

} // namespace ui
