// Data-aware controls over a memory table: the grid's cursor and the
// dataset's current row follow each other, in-place edits and bound edits
// write the field in edit state, and a click after an edit lands on the row
// that was clicked even when posting moved rows.
#include "platform/db/memtable.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbtext.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

using db::DataSetState;
using db::FieldType;

namespace {

// The event lives on the stack and is delivered synchronously, so the widget has handled the press
// before this returns. No key release follows. Key 0 with a text types that text as a character; a
// real key code with no text stands for a command key such as Return.
void typeKey(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

} // namespace

// The shared table has five posted rows, with KOD "1" to "5" and AR 10 to 50. DATUM is never set,
// so it stays NULL in every row, which the date edit's test relies on.
class DataControls : public ::testing::Test {
  protected:
    void SetUp() override {
        t.addField(QStringLiteral("KOD"), FieldType::String, 5);
        t.addField(QStringLiteral("NEV"), FieldType::String, 10);
        t.addField(QStringLiteral("AR"), FieldType::Float);
        t.addField(QStringLiteral("DATUM"), FieldType::Date);
        t.open();
        const char* names[] = {"Alma", "Bab", "Citrom", "Dinnye", "Eper"};
        // For i = 2 this posts KOD "3", NEV "Citrom" and AR 30.0, the row that several tests click
        // on or read.
        for (int i = 0; i < 5; ++i) {
            t.append();
            t.field(QStringLiteral("KOD")).setValue(QString::number(i + 1));
            t.field(QStringLiteral("NEV")).setValue(QString::fromLatin1(names[i]));
            t.field(QStringLiteral("AR")).setValue(10.0 * (i + 1));
            t.post();
        }
        // Appending leaves the cursor on the last row. The tests count on starting at record 1,
        // "Alma".
        t.first();
    }
    QString nev() { return t.field(QStringLiteral("NEV")).asString(); }

    // The table sits in the base fixture, so it is built before the grid of GridTest and destroyed
    // after it. The grid keeps working on &t, so this order matters.
    db::MemTable t;
};

class GridTest : public DataControls {
  protected:
    void SetUp() override {
        // The fields and rows must exist before the grid is given the table, so the base set-up
        // comes first.
        DataControls::SetUp();
        grid.setRowSelect(true);
        grid.setDataSet(&t);
        grid.resize(400, 300);
        grid.show();
        QApplication::processEvents();
    }
    // Rows count from 0 here, while recNo counts from 1. The column is looked up by its field, so
    // a test may rearrange the columns and still find its cell.
    QModelIndex cell(int row, const char* field) {
        return grid.dataModel()->index(row, grid.columnOfField(QString::fromLatin1(field)));
    }
    void click(int row) {
        // The click is played by moving the current index, with no mouse event. The event loop
        // then runs once, so that work the grid has queued is done before the test looks.
        grid.setCurrentIndex(cell(row, "NEV"));
        QApplication::processEvents();
    }
    // Opens the in-place editor on NEV, types the text and presses Enter.
    void editName(const QString& text) {
        // A failed ASSERT leaves only this helper, and the calling test goes on. The checks after
        // the call must therefore be able to fail by themselves.
        ASSERT_TRUE(grid.editCell(QStringLiteral("NEV")));
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        // The limit is the size NEV was declared with in the fixture, carried over to the editor.
        EXPECT_EQ(editor->maxLength(), 10);
        editor->setText(text);
        typeKey(editor, Qt::Key_Return);
        QApplication::processEvents(); // the editor commits on Enter from the event loop
    }
    int gridRow() { return grid.currentIndex().row(); }

    ui::DBGrid grid;
};

TEST_F(GridTest, CursorFollowsBothWays) {
    EXPECT_EQ(gridRow(), 0);
    // Record 4 is grid row 3, since one counts from 1 and the other from 0.
    t.setRecNo(4);
    EXPECT_EQ(gridRow(), 3);
    click(1);
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(nev(), QStringLiteral("Bab"));
    t.last();
    EXPECT_EQ(gridRow(), 4);
    t.deleteRecord(); // rows change: the grid follows the new current row
    EXPECT_EQ(grid.dataModel()->rowCount(), 4);
    // The grid is compared with the table's own position, so the test does not fix which row
    // becomes current after the last one is deleted.
    EXPECT_EQ(gridRow(), t.recNo() - 1);
}

TEST_F(GridTest, InPlaceEditWritesTheFieldAndTheNextClickPostsIt) {
    // The names are already in alphabetical order, so the index changes no row yet. It makes the
    // row move once its name is changed and posted.
    t.setIndexFieldNames(QStringLiteral("NEV"));
    t.first();
    editName(QStringLiteral("Zab"));
    EXPECT_EQ(t.state(), DataSetState::Edit);
    EXPECT_EQ(nev(), QStringLiteral("Zab"));

    // Posting moves "Zab" to the end; the click meant "Citrom", now one row up.
    click(2);
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(nev(), QStringLiteral("Citrom"));
    EXPECT_EQ(gridRow(), t.recNo() - 1);
    // After the post the order is Bab, Citrom, Dinnye, Eper, Zab. "Citrom" went from row 2 to row
    // 1, and a grid that kept the bare row number would have landed on "Dinnye".
    EXPECT_EQ(cell(4, "NEV").data().toString(), QStringLiteral("Zab"));
}

TEST_F(GridTest, ClickAfterAnUntouchedNewRowLandsOnTheClickedRow) {
    t.setRecNo(2);
    t.insert(); // a new row before "Bab"
    // The five posted rows and the unposted one are both shown: Alma, the new row, Bab, Citrom,
    // Dinnye, Eper. That puts "Citrom" in row 3 until the new row goes, and in row 2 after it.
    EXPECT_EQ(grid.dataModel()->rowCount(), 6);
    EXPECT_EQ(gridRow(), 1);
    click(3);                      // "Citrom" while the new row is shown
    EXPECT_EQ(t.recordCount(), 5); // the untouched row is dropped
    EXPECT_EQ(nev(), QStringLiteral("Citrom"));
    EXPECT_EQ(gridRow(), t.recNo() - 1);
}

TEST_F(GridTest, RefusedPostKeepsTheRowAndShowsTheError) {
    ScriptedModal modal;
    // The click has to post before it can move, so throwing here stops the move. The edit must
    // stay open on record 1 and the grid must go back to row 0.
    t.beforePost = [](db::DataSet&) { throw db::DbError(QStringLiteral("Hiányzó adat.")); };
    editName(QStringLiteral("Zab"));
    click(3);
    EXPECT_TRUE(modal.saw(QStringLiteral("Hiányzó adat.")));
    EXPECT_EQ(t.state(), DataSetState::Edit);
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(gridRow(), 0);
    // With the hook still set, a later post of this row would be refused again, so it is removed
    // before the edit is cancelled.
    t.beforePost = nullptr;
    t.cancel();
}

TEST_F(GridTest, ColumnsHooksAndIncrementalSearch) {
    ui::GridColumn price(QStringLiteral("AR"), QString(), 60);
    price.format = [](const QVariant& v) { return QStringLiteral("%1 Ft").arg(v.toDouble(), 0, 'f', 2); };
    // A width of 0 hides KOD but keeps it in the model, so NEV is still column 1 for the header
    // check below.
    grid.setColumns({{QStringLiteral("KOD"), QStringLiteral("Kód"), 0},
                     {QStringLiteral("NEV"), QStringLiteral("Megnevezés"), 120, true},
                     price});
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.dataModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Megnevezés"));
    EXPECT_EQ(cell(2, "AR").data().toString(), QStringLiteral("30.00 Ft"));
    EXPECT_FALSE(grid.editCell(QStringLiteral("NEV"))); // a read-only column

    int enters = 0, hooked = 0;
    QObject::connect(&grid, &ui::DBGrid::enterPressed, [&] { ++enters; });
    // Returning true consumes the key. Insert stops here, while Return passes through and reaches
    // enterPressed.
    grid.keyHook = [&](QKeyEvent& e) {
        if (e.key() != Qt::Key_Insert) return false;
        ++hooked;
        return true;
    };
    typeKey(&grid, Qt::Key_Insert);
    typeKey(&grid, Qt::Key_Return);
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(enters, 1);

    grid.setSearchField(QStringLiteral("NEV"));
    typeKey(&grid, 0, QStringLiteral("d"));
    // A lower-case "d" finds "Dinnye", and the search text is kept in upper case.
    EXPECT_EQ(grid.searchText(), QStringLiteral("D"));
    EXPECT_EQ(nev(), QStringLiteral("Dinnye"));
    typeKey(&grid, 0, QStringLiteral("x")); // no "DX": the letter is dropped, the cursor stays
    EXPECT_EQ(grid.searchText(), QStringLiteral("D"));
    EXPECT_EQ(nev(), QStringLiteral("Dinnye"));
    EXPECT_EQ(gridRow(), 3);
}

TEST_F(DataControls, BoundEditWritesInEditStateAndFollowsTheCursor) {
    ui::DBEdit name(&t, QStringLiteral("NEV"));
    ui::DBEdit price(&t, QStringLiteral("AR"));
    ui::DBText label;
    label.bind(&t, QStringLiteral("NEV"));
    ui::DBDateEdit date;
    date.bind(&t, QStringLiteral("DATUM"));
    EXPECT_EQ(name.text(), QStringLiteral("Alma"));
    EXPECT_EQ(name.maxLength(), 10);
    EXPECT_TRUE(date.text().startsWith(QLatin1Char(' '))); // NULL date

    typeKey(&name, 0, QStringLiteral("X"));
    EXPECT_EQ(t.state(), DataSetState::Edit);
    EXPECT_EQ(nev(), QStringLiteral("AlmaX"));
    EXPECT_EQ(label.text(), QStringLiteral("AlmaX"));
    EXPECT_EQ(name.text(), QStringLiteral("AlmaX"));

    price.clear();
    // The number goes in one character at a time, so the edit must accept unfinished values such
    // as "12," on the way. The comma is the decimal sign, and the field ends up as 12.5.
    for (QChar c : QStringLiteral("12,5"))
        typeKey(&price, 0, QString(c));
    EXPECT_DOUBLE_EQ(t.field(QStringLiteral("AR")).asFloat(), 12.5);
    date.setText(QStringLiteral("2019.06.02"));
    // The date was set from code, so the signal that a user's edit would bring is sent by hand;
    // the field is checked right after it.
    emit date.dateEdited(date.date());
    EXPECT_EQ(t.field(QStringLiteral("DATUM")).asDate(), QDate(2019, 6, 2));

    t.next(); // the scroll posts
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(name.text(), QStringLiteral("Bab"));
    EXPECT_EQ(price.text(), QStringLiteral("20"));
    t.prior();
    EXPECT_EQ(name.text(), QStringLiteral("AlmaX"));
    EXPECT_EQ(date.text(), QStringLiteral("2019.06.02"));

    // The flag is set before the edit is bound, so that binding finds it. A key typed into the
    // edit must then leave the table in browse state.
    t.field(QStringLiteral("KOD")).def().readOnly = true;
    ui::DBEdit code(&t, QStringLiteral("KOD"));
    EXPECT_TRUE(code.isReadOnly());
    typeKey(&code, 0, QStringLiteral("9"));
    EXPECT_EQ(t.state(), DataSetState::Browse);
}

TEST_F(DataControls, TypingIntoAnEmptyDataSetStartsANewRow) {
    // With no row to edit, the first key has to insert one, and the typed letter must end up in
    // that new row.
    t.emptyTable();
    ui::DBEdit name(&t, QStringLiteral("NEV"));
    typeKey(&name, 0, QStringLiteral("K"));
    EXPECT_EQ(t.state(), DataSetState::Insert);
    EXPECT_EQ(nev(), QStringLiteral("K"));
    EXPECT_EQ(name.text(), QStringLiteral("K"));
    t.post();
    EXPECT_EQ(t.recordCount(), 1);
}
