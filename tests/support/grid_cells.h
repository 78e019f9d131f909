#pragma once
// Typing into a data grid's cells as a person does: the cell's own editor,
// left by Enter, Tab or a click on another cell; a double click.
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace gridcells {

enum class Leave { Enter, Tab, Click };
inline const char* name(Leave l) {
    return l == Leave::Enter ? "Enter" : l == Leave::Tab ? "Tab" : "click";
}

// What a closed cell editor queued: its deletion, then what follows it.
inline void settleEvents() {
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The grid's open cell editor, or null.
inline QLineEdit* openEditor(ui::DBGrid& grid) {
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        if (e->isVisible()) return e;
    return nullptr;
}

inline void mouse(ui::DBGrid& grid, int row, int column, std::initializer_list<QEvent::Type> events) {
    const QPoint at = grid.visualRect(grid.model()->index(row, column)).center();
    for (QEvent::Type t : events) {
        const bool down = t != QEvent::MouseButtonRelease;
        QMouseEvent e(t, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &e);
    }
}

inline void click(ui::DBGrid& grid, int row, int column) {
    mouse(grid, row, column, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
}

inline void doubleClick(ui::DBGrid& grid, int row, int column) {
    mouse(grid, row, column,
          {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
           QEvent::MouseButtonRelease});
}

// Types text into the current row's cell of the column and leaves it; a
// click lands on the cell of the next row (of clickColumn when given).
inline void typeCell(ui::DBGrid& grid, int column, const QString& text, Leave how, int clickColumn = -1) {
    ASSERT_TRUE(grid.editCell(column));
    QLineEdit* editor = openEditor(grid);
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    if (how == Leave::Click) {
        click(grid, grid.dataSet()->recNo(), clickColumn < 0 ? column : clickColumn);
    } else {
        QKeyEvent key(QEvent::KeyPress, how == Leave::Enter ? Qt::Key_Return : Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(editor, &key);
    }
    settleEvents();
}

} // namespace gridcells
