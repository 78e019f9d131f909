// A paste of mime data without formats (what an X clipboard with no owner
// offers) into any kind of text field, by any road, leaves the field as it
// was and the program running; text on the clipboard still pastes.
#include "platform/db/memtable.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/pasteguard.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using db::FieldType;

// Serves as the starting text of the widgets and of both table fields, and as the text expected
// after each refused paste.
const QString kBefore = QStringLiteral("eredeti szöveg");

void clearClipboard() {
    // The clipboard takes ownership of the object, so each call has to give it a new one.
    QApplication::clipboard()->setMimeData(new QMimeData); // no formats, as an ownerless X clipboard
}

// One kind of text field: the widget, where mouse and drop events land, its
// text, and how all of it is selected (a paste of nothing would delete it).
struct Field {
    // Takes the keys and the focus, and is what goes into the window's layout. For a drop-down
    // this is the combo box, while its surface is the line edit inside.
    QWidget* widget = nullptr;
    // Mouse and drop events are sent here. A text edit is a scroll area that gets them through its
    // viewport; a single-line field is its own surface.
    QWidget* surface = nullptr;
    std::function<QString()> text;
    std::function<void(const QString&)> setText;
    std::function<void()> selectAll;
    // The caller owns the menu it returns and has to delete it.
    std::function<QMenu*()> contextMenu;
};

// A template because QPlainTextEdit and QTextEdit have the same text methods but no common base
// that declares them. The lambdas keep the bare pointer, so the Field must not be used after its
// widget is gone.
template <class Edit> Field multiLine(Edit* e) {
    return {e,
            e->viewport(),
            [e] { return e->toPlainText(); },
            [e](const QString& s) { e->setPlainText(s); },
            [e] { e->selectAll(); },
            [e] { return e->createStandardContextMenu(); }};
}
// Without a second argument the line edit is both widget and surface. dropDown() passes the combo
// box, so keys go in through the box while text, selection and menu are still those of the line
// edit.
Field singleLine(QLineEdit* e, QWidget* widget = nullptr) {
    return {widget ? widget : e,       e,
            [e] { return e->text(); }, [e](const QString& s) { e->setText(s); },
            [e] { e->selectAll(); },   [e] { return e->createStandardContextMenu(); }};
}
Field dropDown(QComboBox* c) {
    // Has to come first: a combo box that is not editable has no line edit, and lineEdit() would
    // return null.
    c->setEditable(true);
    return singleLine(c->lineEdit(), c);
}

void key(QWidget* w, int k, Qt::KeyboardModifiers mods) {
    QKeyEvent e(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(w, &e);
}

class PasteGuard : public ::testing::Test {
  protected:
    // The row is posted with the known text and then put back into edit, so the two data-aware
    // widgets stand on a row that may be changed. Both fields start with kBefore, which lets the
    // test compare the table as well as the widgets.
    void SetUp() override {
        t.addField(QStringLiteral("NEV"), FieldType::String, 40);
        t.addField(QStringLiteral("MEGJ"), FieldType::Memo);
        t.open();
        t.append();
        t.field(QStringLiteral("NEV")).setValue(kBefore);
        t.field(QStringLiteral("MEGJ")).setValue(kBefore);
        t.post();
        t.edit();
        auto* layout = new QVBoxLayout(&window);
        auto* memo = new ui::DBMemo;
        memo->bind(&t, QStringLiteral("MEGJ"));
        kinds = {
            {"plain memo", multiLine(new QPlainTextEdit)},
            {"data-aware memo", multiLine(memo)},
            {"rich text edit", multiLine(new QTextEdit)},
            {"single-line field", singleLine(new QLineEdit)},
            {"data-aware field", singleLine(new ui::DBEdit(&t, QStringLiteral("NEV")))},
            {"editable drop-down", dropDown(new QComboBox)},
        };
        // Adding a widget to the layout makes it a child of the window, which then deletes it; the
        // Field entries own nothing.
        for (auto& [name, f] : kinds)
            layout->addWidget(f.widget);
        // The roads need a window that is on screen: focus, the popup position and the global
        // mouse coordinates depend on it.
        window.show();
        QApplication::processEvents();
    }
    // The clipboard belongs to the whole application, so what one test leaves there would be seen
    // by the next.
    void TearDown() override { QApplication::clipboard()->clear(); }

    // Members are destroyed in reverse order: first the list, then the window with its widgets,
    // then the table. Moved below the window, the table would be gone while the data-aware widgets
    // still pointed to it.
    db::MemTable t;
    QWidget window;
    std::vector<std::pair<const char*, Field>> kinds;
};

TEST_F(PasteGuard, NothingOnTheClipboardPastesNothingWhateverTheRoad) {
    ASSERT_TRUE(ui::pasteGuardInstalled()); // set up with the application object, as in the program
    // Each road only performs the paste. The loop below prepares the field before it and compares
    // the text after it, so a new road needs no check of its own for the text.
    const struct {
        const char* name;
        std::function<void(Field&)> paste;
    } roads[] = {
        {"Ctrl+V", [](Field& f) { key(f.widget, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](Field& f) { key(f.widget, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"Ctrl+Shift+Insert",
         [](Field& f) { key(f.widget, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"middle button",
         [](Field& f) {
             const QPointF at(5, 5);
             QMouseEvent press(QEvent::MouseButtonPress, at, f.surface->mapToGlobal(at), Qt::MiddleButton,
                               Qt::MiddleButton, Qt::NoModifier);
             // The guard is also asked directly about the release. On a platform without a mouse
             // selection the release pastes nothing anyway, and an unchanged text alone would not
             // show that the guard refuses it.
             QMouseEvent release(QEvent::MouseButtonRelease, at, f.surface->mapToGlobal(at), Qt::MiddleButton,
                                 Qt::NoButton, Qt::NoModifier);
             // Where the platform has a selection, Qt pastes it on the release.
             EXPECT_TRUE(ui::refusesPaste(f.surface, &release));
             QApplication::sendEvent(f.surface, &press);
             QApplication::sendEvent(f.surface, &release);
         }},
        {"drop",
         [](Field& f) {
             // The events carry just a pointer to this object. It may live on the stack because
             // sendEvent returns after the event has been handled.
             QMimeData empty;
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
             QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(f.surface, &enter);
             QApplication::sendEvent(f.surface, &drop);
             EXPECT_FALSE(drop.isAccepted());
         }},
        {"context menu, the clipboard's owner gone while it is open",
         [](Field& f) {
             // The menu has to be made while there is text on the clipboard; made over an empty
             // one, its paste entry would be disabled from the start and the case would not arise.
             QApplication::clipboard()->setText(QStringLiteral("másolt"));
             std::unique_ptr<QMenu> menu(f.contextMenu());
             QAction* paste = nullptr;
             // Compared by its beginning, as Qt may add the shortcut after the label.
             for (QAction* a : menu->actions())
                 if (a->text().startsWith(QStringLiteral("&Paste"))) paste = a;
             // A failed ASSERT here leaves just this lambda; the loop still goes on to compare the
             // text.
             ASSERT_NE(paste, nullptr);
             ASSERT_TRUE(paste->isEnabled());
             menu->popup(f.widget->mapToGlobal(QPoint(0, 0)));
             // Return triggers the menu's active entry, so the paste entry is made active before
             // the clipboard is emptied.
             menu->setActiveAction(paste);
             clearClipboard();
             key(menu.get(), Qt::Key_Return, Qt::NoModifier);
             EXPECT_FALSE(paste->isEnabled());
         }},
    };
    for (auto& [kind, f] : kinds) {
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(kind) + ", " + road.name);
            // The order matters: the clipboard is emptied before each paste, the known text is put
            // back, and then all of it is selected. With a selection, inserting an empty text
            // would delete the field's content, so even a paste of nothing would show.
            clearClipboard();
            f.setText(kBefore);
            f.widget->setFocus();
            f.selectAll();
            road.paste(f);
            EXPECT_EQ(f.text(), kBefore);
        }
    }
    // The widgets may look right while the row behind them was changed, so the table's two fields
    // are compared too.
    EXPECT_EQ(t.field(QStringLiteral("NEV")).asString(), kBefore);
    EXPECT_EQ(t.field(QStringLiteral("MEGJ")).asString(), kBefore);

    // Text on the clipboard still pastes by the same keys.
    for (auto& [kind, f] : kinds) {
        SCOPED_TRACE(kind);
        QApplication::clipboard()->setText(QStringLiteral("másolt"));
        f.setText(kBefore);
        f.selectAll();
        key(f.widget, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(f.text(), QStringLiteral("másolt"));
        // Selects the text just pasted, so the second paste replaces it. With the cursor merely at
        // its end the field would read "másoltmásolt".
        f.selectAll();
        key(f.widget, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(f.text(), QStringLiteral("másolt"));
    }
    // The memo's text reaches the table's field without a post: the row is still in the edit begun
    // in SetUp.
    EXPECT_EQ(t.field(QStringLiteral("MEGJ")).asString(), QStringLiteral("másolt"));
}

// Three situations are kept apart: nothing on the clipboard, data without text, and a text that
// may be empty. A caller must therefore test has_value() and not the length of the text.
TEST(ClipboardText, NoneWithoutTextAnEmptyTextWhenOneWasCopied) {
    clearClipboard();
    EXPECT_FALSE(ui::clipboardHasData());
    EXPECT_FALSE(ui::clipboardText().has_value());
    auto* picture = new QMimeData;
    // A picture is data but not text, so the first question is answered with yes and the second
    // still has no value.
    picture->setImageData(QImage(2, 2, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(picture);
    EXPECT_TRUE(ui::clipboardHasData());
    EXPECT_FALSE(ui::clipboardText().has_value());
    QApplication::clipboard()->setText(QString());
    // An optional equals a QString only if it holds one, so this fails for "no text" as well as
    // for a wrong text.
    EXPECT_EQ(ui::clipboardText(), QString());
    QApplication::clipboard()->setText(QStringLiteral("alma"));
    EXPECT_EQ(ui::clipboardText(), QStringLiteral("alma"));
    QApplication::clipboard()->clear();
}

} // namespace
