// A navigator beside a grid: a change typed into a cell of an existing row
// makes its post and cancel buttons act at once, before the cell is left;
// post stores what the cell shows, cancel and Esc in the cell drop it.
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/form.h"
#include "support/grid_cells.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The grid and the navigator are bound to the same table and know nothing of each other in this
// class, so typing in a cell can reach the buttons through the table's state. Each test builds its
// own form and so begins with the same three posted rows.
class NavigatorForm : public ui::Form {
  public:
    NavigatorForm() {
        t.addField("KOD", db::FieldType::String, 2);
        t.addField("NEV", db::FieldType::String, 20);
        t.open();
        // Each literal is cut by position: "02 Óvoda" gives "02" as KOD and, from the fourth
        // character on, "Óvoda" as NEV. It is converted from UTF-8 before the cut, so positions
        // count characters and not bytes; an accented letter takes two bytes.
        for (const char* row : {"01 Bölcsőde", "02 Óvoda", "03 Iskola"}) {
            t.append();
            t.field("KOD").setValue(QString::fromUtf8(row).left(2));
            t.field("NEV").setValue(QString::fromUtf8(row).mid(3));
            t.post();
        }
        grid = new ui::DBGrid(this);
        grid->setDataSet(&t);
        nav = new ui::DBNavigator(this);
        nav->setDataSet(&t);
        auto* box = new QVBoxLayout(this);
        box->addWidget(grid);
        box->addWidget(nav);
    }
    db::MemTable t;
    ui::DBGrid* grid;
    ui::DBNavigator* nav;
};

// Delivers the press straight to the widget and returns once it is handled, whichever widget has
// the focus. A line edit inserts the event's text, not its key code, so a letter needs both; keys
// such as End and Esc leave the text empty.
void key(QWidget* w, int k, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

// A click as the mouse gives it: the button takes no focus, the cell's editor stays open.
void click(QToolButton* b) {
    const QPoint at = b->rect().center();
    // A button reports its click on the release, so both halves are sent, at a point inside it.
    // The held-buttons argument differs: the left button is down during the press and no longer
    // down at the release.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, b->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &e);
    }
    gridcells::settleEvents();
}

TEST(NavigatorWithGrid, ATypedChangeOfAnExistingRowIsPostedOrDroppedByItsButtons) {
    using Nav = ui::DBNavigator;
    // Each row is one way to end the same edit. The button rows need the form and ignore the
    // editor; the Esc row sends its key to the editor itself. Only the post may leave "ÓvodaK" in
    // the table.
    const struct {
        const char* way;
        std::function<void(NavigatorForm&, QLineEdit*)> act;
        const char* stored; // the row's name afterwards
    } cases[] = {
        {"✔", [](NavigatorForm& f, QLineEdit*) { click(f.nav->button(Nav::Post)); }, "ÓvodaK"},
        {"✖", [](NavigatorForm& f, QLineEdit*) { click(f.nav->button(Nav::Cancel)); }, "Óvoda"},
        {"Esc in the cell", [](NavigatorForm&, QLineEdit* editor) { key(editor, Qt::Key_Escape); }, "Óvoda"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        ScriptedModal modal;
        // A new form for each case: the first one stores "ÓvodaK", which would otherwise be the
        // starting name of the next.
        NavigatorForm form;
        form.show();
        form.activateWindow();
        QApplication::processEvents();
        // Record numbers count from 1, so this is the row "02 Óvoda".
        form.t.setRecNo(2);
        ASSERT_FALSE(form.nav->button(Nav::Post)->isEnabled());
        ASSERT_TRUE(form.grid->editCell("NEV"));
        // The editor is fetched once and used for all the typing, so a null here has to end the
        // test before the first key is sent.
        QLineEdit* editor = gridcells::openEditor(*form.grid);
        ASSERT_NE(editor, nullptr);
        // Opening the cell changes nothing yet.
        EXPECT_EQ(form.t.state(), db::DataSetState::Browse);
        EXPECT_FALSE(form.nav->button(Nav::Post)->isEnabled());
        // End puts the cursor behind the last letter and drops a selection. Were the text still
        // selected, the K would replace "Óvoda" instead of making it "ÓvodaK".
        key(editor, Qt::Key_End);
        key(editor, Qt::Key_K, "K");
        EXPECT_EQ(editor->text(), QStringLiteral("ÓvodaK"));
        EXPECT_EQ(form.t.state(), db::DataSetState::Edit);
        for (const Nav::Button b : {Nav::Post, Nav::Cancel})
            EXPECT_TRUE(form.nav->button(b)->isEnabled()) << b;
        // The reverse half of the rule: while the row is in edit, the buttons that would begin
        // another change are off.
        for (const Nav::Button b : {Nav::Insert, Nav::Edit, Nav::Delete})
            EXPECT_FALSE(form.nav->button(b)->isEnabled()) << b;

        c.act(form, editor);
        // click() has already done this for the two buttons, but key() has not, so the Esc case
        // needs it before the state and the editor are checked.
        gridcells::settleEvents();
        EXPECT_EQ(form.t.state(), db::DataSetState::Browse);
        EXPECT_FALSE(form.nav->button(Nav::Post)->isEnabled());
        EXPECT_FALSE(form.nav->button(Nav::Cancel)->isEnabled());
        EXPECT_EQ(gridcells::openEditor(*form.grid), nullptr);
        // Goes to the row again before reading it, so the check does not depend on where the way
        // out left the table's cursor.
        form.t.setRecNo(2);
        EXPECT_EQ(form.t.field("NEV").asString(), QString::fromUtf8(c.stored));
        EXPECT_TRUE(modal.messages.empty()) << modal.texts().join('|').toStdString();
        form.done(QDialog::Rejected);
    }
}

// Esc takes back only the edit its typing began: a row already changed stays in edit.
TEST(NavigatorWithGrid, EscInACellKeepsARowThatWasChangedBefore) {
    NavigatorForm form;
    form.show();
    QApplication::processEvents();
    form.t.setRecNo(1);
    // The edit is begun in code, before any cell is open, so the typing that follows finds the row
    // already in edit and is not what started it.
    form.t.edit();
    form.t.field("KOD").setValue("09");
    ASSERT_TRUE(form.grid->editCell("NEV"));
    QLineEdit* editor = gridcells::openEditor(*form.grid);
    ASSERT_NE(editor, nullptr);
    key(editor, Qt::Key_X, "X");
    key(editor, Qt::Key_Escape);
    gridcells::settleEvents();
    // In the test above the same key ends in Browse, since there the typing had begun the edit.
    // Here the X is dropped and NEV reads "Bölcsőde" again, while the unposted "09" survives.
    EXPECT_EQ(form.t.state(), db::DataSetState::Edit);
    EXPECT_EQ(form.t.field("KOD").asString(), QStringLiteral("09"));
    EXPECT_EQ(form.t.field("NEV").asString(), QStringLiteral("Bölcsőde"));
    // Ends the edit that Esc left open, so the form does not go away with a row still in change.
    form.t.cancel();
}

} // namespace
