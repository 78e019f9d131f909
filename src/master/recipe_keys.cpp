/*
 * Turns key presses into the actions of the recipe forms. A grid's key code hands its event to
 * headGridKey or lineGridKey, which call the handlers directly; KeyTap and TabAsEnter listen as
 * event filters and run theirs through ui::guarded. An Enter that closes a cell editor does not
 * walk on by itself: afterCellConfirmed picks up the editor's closing and takes the step from
 * there.
 */
#include "master/recipe_keys.h"

#include "platform/ui/guarded.h"
#include "platform/ui/userfocus.h"

#include <QAbstractItemDelegate>
#include <QApplication>

namespace recipes {

bool isKey(const QKeyEvent& e, int key, Qt::KeyboardModifiers mods) {
    // The keypad's Enter becomes Return here, so callers must ask for Key_Return; asking for
    // Key_Enter would never match.
    const int k = e.key() == Qt::Key_Enter ? int(Qt::Key_Return) : e.key();
    return k == key && (e.modifiers() & ~Qt::KeypadModifier) == mods;
}

bool headGridKey(QKeyEvent& e, const HeadGridKeys& keys) {
    if (isKey(e, Qt::Key_Return)) {
        keys.choose();
        return true;
    }
    if (isKey(e, Qt::Key_Escape)) {
        keys.cancel();
        return true;
    }
    if (isKey(e, Qt::Key_Insert)) {
        keys.insert();
        return true;
    }
    const QString text = e.text();
    // Ctrl and Alt combinations stay with the grid, and isPrint keeps out keys such as Backspace
    // whose text is a control character.
    if ((e.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier && !text.isEmpty() &&
        text.at(0).isPrint()) {
        keys.typeAhead(text.at(0));
        return true;
    }
    return false;
}

KeyTap::KeyTap(QWidget* w, std::function<bool(QKeyEvent&)> keys, std::function<void()> left)
    : QObject(w), m_keys(std::move(keys)) {
    w->installEventFilter(this);
    if (left) ui::onFocusOut(w, std::move(left));
}

bool KeyTap::eventFilter(QObject*, QEvent* e) {
    if (e->type() == QEvent::KeyPress && m_keys) {
        bool consumed = false;
        // When the handler fails, consumed is still false and the key goes on to the widget.
        ui::guarded([&] { consumed = m_keys(static_cast<QKeyEvent&>(*e)); });
        return consumed;
    }
    return false;
}

void afterCellConfirmed(ui::DBGrid* grid, QObject* context, std::function<void()> step) {
    QObject::connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, context,
                     [context, step = std::move(step)](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                         // Enter closes an editor with this hint; Tab and Esc give others and must
                         // not start the walk.
                         if (hint != QAbstractItemDelegate::SubmitModelCache) return;
                         // Queued, so the step runs after the slots of closeEditor have finished,
                         // and is dropped if context is destroyed first.
                         QMetaObject::invokeMethod(
                             context, [step] { ui::guarded(step); }, Qt::QueuedConnection);
                     });
}

namespace {

// Seen before the widgets and their delegates: the editor's delegate would
// otherwise take Tab to the next cell, the grid would pass it to the next control.
class TabAsEnter : public QObject {
  public:
    TabAsEnter(ui::DBGrid* grid, std::function<void()> gridEnter)
        : QObject(grid), m_grid(grid), m_gridEnter(std::move(gridEnter)) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !isKey(static_cast<QKeyEvent&>(*e), Qt::Key_Tab)) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // A filter on the application sees the same key for several receivers; only the focus
        // widget counts, so one Tab acts once.
        if (!w || w != QApplication::focusWidget()) return false;
        if (w == m_grid) {
            ui::guarded(m_gridEnter);
            return true;
        }
        if (!m_grid->isAncestorOf(w)) return false;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        return true;
    }

  private:
    ui::DBGrid* m_grid;
    std::function<void()> m_gridEnter;
};

} // namespace

void tabActsAsEnter(ui::DBGrid* grid, std::function<void()> gridEnter) {
    // The grid is the parent and deletes the filter.
    new TabAsEnter(grid, std::move(gridEnter));
}

bool lineGridKey(QKeyEvent& e, ui::DBGrid* grid, const std::function<void()>& gridEnter,
                 const std::function<void()>& escape) {
    if (isKey(e, Qt::Key_Return)) {
        // Enter in the in-place editor reaches the grid before the typed value
        // is written; the walk then follows the editor's closing.
        QWidget* focus = QApplication::focusWidget();
        const bool fromEditor = focus && focus != grid && grid->isAncestorOf(focus);
        if (!fromEditor) gridEnter();
        return true;
    }
    if (isKey(e, Qt::Key_Escape)) {
        escape();
        return true;
    }
    return false;
}

void onEnter(QWidget* w, std::function<void()> handler) {
    new KeyTap(w, [handler = std::move(handler)](QKeyEvent& e) {
        if (!isKey(e, Qt::Key_Return)) return false;
        handler();
        return true;
    });
}

} // namespace recipes
