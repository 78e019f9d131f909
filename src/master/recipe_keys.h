#pragma once
// Key and focus hooks the recipe forms hang on their controls.
#include "platform/ui/dbgrid.h"

#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <functional>

namespace recipes {

// The key with exactly these modifiers; Enter counts as Return, the keypad flag is ignored.
bool isKey(const QKeyEvent& e, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);

// What the keys of a recipe browser's heads grid do.
struct HeadGridKeys {
    std::function<void()> choose;         // Enter
    std::function<void()> cancel;         // Esc
    std::function<void()> insert;         // Insert
    std::function<void(QChar)> typeAhead; // a printable character, Shift allowed
};
// Runs the handler of the key; returns whether the key was one of them.
bool headGridKey(QKeyEvent& e, const HeadGridKeys& keys);

// Hands the keys and the focus loss of a widget to handlers; an error of a
// handler is shown, not passed on. A key handler returns whether it used the key;
// the focus loss is the user's leaving (ui::onFocusOut).
class KeyTap : public QObject {
  public:
    KeyTap(QWidget* w, std::function<bool(QKeyEvent&)> keys, std::function<void()> left = {});

  protected:
    bool eventFilter(QObject*, QEvent* e) override;

  private:
    std::function<bool(QKeyEvent&)> m_keys;
};

// Runs the handler (guarded) when Enter is pressed in the widget.
void onEnter(QWidget* w, std::function<void()> handler);

// Runs step (guarded) once the value of a cell editor that Enter closed is in
// the row, so that the grid's Enter walk goes on from the written value.
void afterCellConfirmed(ui::DBGrid* grid, QObject* context, std::function<void()> step);

// Tab in the grid, or in its cell editor, walks on exactly as Enter does and
// keeps the focus in the grid: a plain Tab would leave the row half done and
// send the next typed number into another control. gridEnter is the grid's
// Enter; in the editor Tab becomes an Enter of the editor.
void tabActsAsEnter(ui::DBGrid* grid, std::function<void()> gridEnter);

// A key in a line editor's grid: Enter walks on (`gridEnter`), but not when
// it closes the grid's cell editor (the walk follows the written value,
// afterCellConfirmed); Esc runs `escape`. Whether the key was one of them.
bool lineGridKey(QKeyEvent& e, ui::DBGrid* grid, const std::function<void()>& gridEnter,
                 const std::function<void()>& escape);

} // namespace recipes
