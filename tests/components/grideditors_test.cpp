// Editors of the filtering grid: the date picker's stored values, the
// custom colour entry, the memo dialog of a read-only grid, password echo.
#include "components/controls/rdbimage.h"
#include "components/controls/rmemoex.h"
#include "components/grid/rdbgrid.h"
#include "components/pictures/rpictool.h"
#include "components/propsave/propsavefile.h"
#include "platform/db/memtable.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using db::FieldType;

namespace {

// Carries the widget's font into the option, because the delegate's size hints are compared with
// that font's metrics.
QStyleOptionViewItem opt(QWidget* w) {
    QStyleOptionViewItem o;
    o.font = w->font();
    return o;
}

// One record with DATUM, NAP, JELSZO and KEP left empty. The first six fields stand in the same
// order as the columns of EditorGrid, so a test can use one index for both the field and the
// column.
struct Days {
    db::MemTable t;
    Days() {
        t.addField("DATUM", FieldType::Date);
        t.addField("IDO", FieldType::DateTime);
        t.addField("NAP", FieldType::Integer);
        t.addField("SZIN", FieldType::String, 20);
        t.addField("MEGJ", FieldType::Memo);
        t.addField("JELSZO", FieldType::String, 20);
        t.addField("KEP", FieldType::Blob);
        t.open();
        t.append();
        // A time other than midnight, so that the date picker test can see it dropped.
        t.field("IDO").setValue(QDateTime(QDate(2019, 5, 1), QTime(13, 30)));
        t.field("SZIN").setValue("clRed");
        t.field("MEGJ").setValue("első sor");
        t.post();
    }
};

// A shown window with the grid in it, as the tests look at visibility and open real editors. The
// host is the grid's parent and deletes it, so g needs no delete of its own. The dataset must
// outlive this object.
struct EditorGrid {
    QWidget host;
    TrDBGrid* g;
    explicit EditorGrid(db::DataSet* ds) {
        g = new TrDBGrid(&host);
        g->setDataSet(ds);
        for (const char* name : {"DATUM", "IDO", "NAP", "SZIN", "MEGJ", "JELSZO"})
            g->AddColumn(name, name, 80);
        // These lists choose the editor by field name: an integer is edited as a date, a text as a
        // colour, another text as a password. They are filled before Loaded.
        g->FieldsAsDate << "NAP";
        g->FieldsAsColor << "SZIN";
        g->FieldsAsPassword << "JELSZO";
        g->Loaded();
        host.resize(600, 200);
        g->resize(600, 200);
        host.show();
        // Lets the pending show and layout events run before a test touches the grid.
        QApplication::processEvents();
    }
    void select(int column) { g->setCurrentIndex(g->model()->index(0, column)); }
    // Selects the column's cell and opens its editor.
    void edit(int column) {
        select(column);
        // Called through the base class to reach its edit slot, which takes only an index.
        static_cast<QAbstractItemView*>(g)->edit(g->currentIndex());
        QApplication::processEvents();
    }
};

} // namespace

// One picker serves three field types, and the field decides what is stored: a date, a date with
// midnight, or a day number.
TEST(GridEditors, DatePickerStoresMidnightOrTheDayNumber) {
    Days d;
    EditorGrid w(&d.t);
    // NAP is an integer field; it counts as a date only because it is listed in FieldsAsDate.
    ASSERT_TRUE(w.g->UsesDateTimePicker(d.t.field("NAP")));
    // An empty date opens the picker on today.
    w.select(0);
    w.g->EditButtonClick();
    auto* picker = qobject_cast<QDateEdit*>(w.g->DateTimePicker());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->date(), QDate::currentDate());
    // Its calendar is open, and the picker stays while it is.
    QApplication::processEvents();
    ASSERT_TRUE(picker->calendarWidget());
    EXPECT_TRUE(picker->calendarWidget()->isVisible());
    EXPECT_TRUE(picker->isVisible());
    // The calendar sits in a popup window of its own, so that window is hidden, not just the
    // calendar widget.
    picker->calendarWidget()->window()->hide();
    // Every case picks 3 May 2019. As a day number this is 43588, counted from 30 December 1899 as
    // day 0.
    struct {
        int column;
        QVariant expected;
    } cases[] = {
        {0, QDate(2019, 5, 3)},
        {1, QDateTime(QDate(2019, 5, 3), QTime(0, 0))}, // the time of day goes
        {2, 43588.0},                                   // the whole-day number
    };
    for (const auto& c : cases) {
        w.select(c.column);
        {
            // The picker signals only a real change of date, and the case before left it on 3 May
            // 2019. It is first moved away with its signals blocked, so 1 January 2000 is not
            // stored. The block ends with these braces, before the date that counts is set.
            const QSignalBlocker block(picker);
            picker->setDate(QDate(2000, 1, 1));
        }
        picker->setDate(QDate(2019, 5, 3)); // the change handler stores the day
        EXPECT_EQ(d.t.field(c.column).value(), c.expected) << c.column;
    }
    EXPECT_EQ(d.t.field("NAP").asInteger(), 43588);
    // The picker opens on the stored day number.
    w.select(2);
    w.g->EditButtonClick();
    // Goes the other way: 43588 read from the field has to become the same date again.
    EXPECT_EQ(picker->date(), QDate(2019, 5, 3));
    // Drops the unposted edit before the grid and the table are destroyed.
    d.t.cancel();
}

// Left at the editor's first character moves to the previous column, Right
// after its last to the next, taking what was typed into the field; with
// only a part of the text selected, or a shift key, the keys stay in the text.
TEST(GridEditors, ArrowKeysAtTheEditorsEndsMoveTheColumn) {
    // Editing starts in B, the middle column, so that there is a neighbour on both sides to move
    // to.
    db::MemTable t;
    for (const char* name : {"A", "B", "C"})
        t.addField(name, FieldType::String, 20);
    t.open();
    t.append();
    t.field("A").setValue("alma");
    t.field("B").setValue("körte");
    t.field("C").setValue("szilva");
    t.post();
    QWidget host;
    auto* g = new TrDBGrid(&host);
    g->setDataSet(&t);
    for (const char* name : {"A", "B", "C"})
        g->AddColumn(name, name, 80);
    // The flag is added to the options already set, so the others stay as they were.
    g->SetOptions(g->Options() | GridOpt(dgEditing));
    g->Loaded();
    host.resize(400, 200);
    g->resize(400, 200);
    host.show();
    QApplication::processEvents();
    // A negative length puts the caret at the front of the selection. With 5 and -5 all of "körte"
    // is selected and the caret is at 0, so Left leaves the cell; with 0 and 5 the caret is at 5,
    // so Left stays. "körtefa" has seven characters, which makes 7 its end. In an empty text the
    // caret is at both ends at once.
    const struct {
        const char* name;
        const char* text;
        int start, length; // the selection, or the caret at start when length is 0
        int key;
        Qt::KeyboardModifiers mods;
        int column; // afterwards
    } cases[] = {
        {"left at the start", "körte", 0, 0, Qt::Key_Left, Qt::NoModifier, 0},
        {"left inside", "körte", 2, 0, Qt::Key_Left, Qt::NoModifier, 1},
        {"right at the end, typed", "körtefa", 7, 0, Qt::Key_Right, Qt::NoModifier, 2},
        {"right inside", "körte", 3, 0, Qt::Key_Right, Qt::NoModifier, 1},
        {"right, all selected", "körte", 0, 5, Qt::Key_Right, Qt::NoModifier, 2},
        {"left, all selected towards the start", "körte", 5, -5, Qt::Key_Left, Qt::NoModifier, 0},
        {"left, all selected towards the end", "körte", 0, 5, Qt::Key_Left, Qt::NoModifier, 1},
        {"left, a part selected", "körte", 2, -2, Qt::Key_Left, Qt::NoModifier, 1},
        {"shift left at the start", "körte", 0, 0, Qt::Key_Left, Qt::ShiftModifier, 1},
        {"right, empty text", "", 0, 0, Qt::Key_Right, Qt::NoModifier, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g->setCurrentIndex(g->model()->index(0, 1));
        static_cast<QAbstractItemView*>(g)->edit(g->currentIndex());
        QApplication::processEvents();
        auto* line = qobject_cast<QLineEdit*>(g->GetInplaceEditor());
        ASSERT_TRUE(line);
        // Setting the text moves the caret to its end and drops the selection, so the caret or
        // selection of the case is set after it.
        line->setText(QString::fromUtf8(c.text));
        if (c.length)
            line->setSelection(c.start, c.length);
        else
            line->setCursorPosition(c.start);
        QKeyEvent key(QEvent::KeyPress, c.key, c.mods);
        // The key goes straight to the line editor, as if it had the focus. The events it leaves
        // behind run before the column is checked.
        QApplication::sendEvent(line, &key);
        QApplication::processEvents();
        EXPECT_EQ(g->currentIndex().column(), c.column);
        // Leaving column 1 closes the editor and takes its text into B; this is how "körtefa" gets
        // into the field.
        if (c.column != 1) {
            EXPECT_FALSE(g->GetInplaceEditor());
            EXPECT_EQ(t.field("B").asString(), QString::fromUtf8(c.text));
        } else {
            // The same pointer is expected, so the editor stayed open and was not closed and
            // opened again.
            EXPECT_EQ(g->GetInplaceEditor(), line);
        }
        // The state is checked again after the editor closes, so that a text taken over on closing
        // is dropped too. The next case then starts from the posted "körte".
        if (t.isEditing()) t.cancel();
        if (g->GetInplaceEditor()) g->HideInplaceEditor();
        if (t.isEditing()) t.cancel();
    }
}

// The scripted modal gives the next queued colour in place of the colour dialog. EditColorValue
// asks for a colour only when the field holds the name of the custom entry, and its second
// argument is the text to go back to on cancel.
TEST(GridEditors, CustomColourAndPasswordEcho) {
    Days d;
    ScriptedModal modal;
    EditorGrid w(&d.t);
    const db::Field szin = d.t.field("SZIN");
    // The field is written directly below, so the record is put into edit state first.
    d.t.edit();
    // Entry 20 is the custom one, the last of the 21 in the colour list.
    szin.setAsString(rlib::ColorDefName(20, false));
    modal.colors.push_back(QColor()); // cancelled
    EXPECT_FALSE(w.g->EditColorValue(szin, "clRed"));
    EXPECT_EQ(szin.asString(), "clRed");
    // The cancelled call put "clRed" back, so the custom entry's name has to be set again before
    // the next question.
    szin.setAsString(rlib::ColorDefName(20, false));
    modal.colors.push_back(QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(w.g->EditColorValue(szin, "clRed"));
    // Compared as a colour and not as text, so the test does not depend on how a custom colour is
    // spelled in the field.
    EXPECT_EQ(rlib::DefNameToColor(szin.asString()), fromQColor(QColor(0x12, 0x34, 0x56)));
    // Any other text asks nothing.
    EXPECT_FALSE(w.g->EditColorValue(szin, "clRed"));
    d.t.cancel();
    // The password column's editor hides what is typed.
    w.g->SetOptions(w.g->Options() | GridOpt(dgEditing));
    // Column 5 is JELSZO, the field listed in FieldsAsPassword.
    w.edit(5);
    auto* line = w.g->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
}

// ShowMemo has to guard the field itself: the scripted user changes the text and accepts the
// dialog whatever state it is in.
TEST(GridEditors, AReadOnlyMemoNeverWrites) {
    Days d;
    ScriptedModal modal;
    EditorGrid w(&d.t);
    // Both start with the opposite of what a read-only grid gives, so the checks fail if the
    // dialog never opens.
    bool okEnabled = true, readOnly = false;
    auto typeAndAccept = [&](QDialog& dlg) {
        auto* memo = dlg.findChild<QPlainTextEdit*>();
        okEnabled = dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        readOnly = memo->isReadOnly();
        // Read-only stops the user's typing but not setPlainText, so the memo really holds a
        // changed text when the dialog is accepted.
        memo->setPlainText("átírva");
        return int(QDialog::Accepted);
    };
    w.g->setReadOnly(true);
    // Queued before the call, because ShowMemo comes back only after its dialog has been answered.
    modal.dialogs.push_back(typeAndAccept);
    w.g->ShowMemo(d.t.field("MEGJ"));
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(d.t.field("MEGJ").asString(), "első sor");
    // The record was not even put into edit state.
    EXPECT_EQ(d.t.state(), db::DataSetState::Browse);
    // An editable grid writes the text back on OK.
    w.g->setReadOnly(false);
    modal.dialogs.push_back(typeAndAccept);
    w.g->ShowMemo(d.t.field("MEGJ"));
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(d.t.field("MEGJ").asString(), "átírva");
    // Without "Enter-t kér" the Enter key closes the dialog with OK.
    modal.dialogs.push_back([](QDialog& dlg) {
        dlg.findChild<QAction*>("mnEnter")->setChecked(false);
        auto* memo = dlg.findChild<QPlainTextEdit*>();
        memo->setPlainText("harmadik");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(memo, &enter);
        // Returns what the Enter key left as the result. A fixed Accepted would store the text
        // even if the key had not closed the dialog.
        return dlg.result();
    });
    w.g->ShowMemo(d.t.field("MEGJ"));
    EXPECT_EQ(d.t.field("MEGJ").asString(), "harmadik");
    d.t.cancel();
}

// The cell has no column in this grid, so ShowGraphic gets the field directly. What is compared is
// the set of tool bar actions left enabled.
TEST(GridEditors, ThePictureDialogEditsOnlyAnEditableCell) {
    Days d;
    ScriptedModal modal;
    EditorGrid w(&d.t);
    bool readOnly = false;
    QStringList enabled;
    // Unlike the queued handlers, this one answers both dialogs of the test. It notes the state
    // and rejects, so no picture is written.
    modal.onDialog = [&](QDialog& dlg) {
        readOnly = dlg.findChild<TrDBImage*>()->ReadOnly;
        // The list is shared by both dialogs, so it is emptied before each is read.
        enabled.clear();
        for (QAction* a : dlg.findChild<QToolBar*>()->actions())
            if (!a->isSeparator() && a->isEnabled()) enabled << a->text();
        return int(QDialog::Rejected);
    };
    w.g->setReadOnly(true);
    w.g->ShowGraphic(d.t.field("KEP"));
    EXPECT_TRUE(readOnly);
    // Only the actions that leave the picture as it is remain: saving it to a file and copying it.
    EXPECT_EQ(enabled, QStringList({"Mentés fájlba", "Másolás"}));
    w.g->setReadOnly(false);
    w.g->ShowGraphic(d.t.field("KEP"));
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(enabled.size(), 5);
    d.t.cancel();
}

// Goes through the button inside the open editor, where the first picker test calls
// EditButtonClick itself.
TEST(GridEditors, TheEditorsEllipsisButtonOpensThePicker) {
    Days d;
    EditorGrid w(&d.t);
    w.g->SetOptions(w.g->Options() | GridOpt(dgEditing));
    w.edit(2); // the whole-day number column edits as text with a button
    // The button is an action belonging to the line editor, so the search goes by the action's
    // name and not by the first line editor found.
    QAction* button = nullptr;
    for (QLineEdit* line : w.g->findChildren<QLineEdit*>())
        if (auto* a = line->findChild<QAction*>("EllipsisButton")) button = a;
    ASSERT_TRUE(button);
    button->trigger();
    auto* picker = qobject_cast<QDateEdit*>(w.g->DateTimePicker());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible());
    // NAP is empty in this record, so the picker starts from today.
    EXPECT_EQ(picker->date(), QDate::currentDate());
    d.t.cancel();
}

TEST(GridEditors, EllipsisButtonFormatSetsWidthFaceAndGlyph) {
    // The event's width: 1 or more with a face; below 1 flat, the glyph's
    // width + 4 or the base width.
    QImage glyph(10, 10, QImage::Format_ARGB32);
    glyph.fill(Qt::red);
    // The base width is 16 in each case. Width 0 with the 10 pixel glyph gives 10 + 4 = 14, -3
    // without a glyph falls back to 16, and 1 is already a width of its own, so the glyph does not
    // change it.
    struct {
        int width;
        bool withGlyph;
        int expected;
        bool face;
    } cases[] = {{24, false, 24, true}, {1, true, 1, true}, {0, true, 14, false}, {-3, false, 16, false}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so the call has to set it in every case.
        bool face = !c.face;
        EXPECT_EQ(TrDBGrid::EllipsisButtonWidth(c.width, c.withGlyph ? glyph : QImage(), 16, face),
                  c.expected)
            << c.width;
        EXPECT_EQ(face, c.face) << c.width;
    }
    // Without a glyph three black squares of width ÷ 8 are centred.
    const QImage dots = TrDBGrid::EllipsisButtonPixmap(24, 9, QImage()).toImage();
    // 24 / 8 gives squares 3 pixels wide. Pixel 5 lies in the first and 17 in the third; 8 is in
    // the gap and 20 to the right of the last, where the pixmap stays transparent.
    EXPECT_EQ(dots.pixelColor(5, 4), QColor(Qt::black));
    EXPECT_EQ(dots.pixelColor(8, 4).alpha(), 0);
    EXPECT_EQ(dots.pixelColor(17, 4), QColor(Qt::black));
    EXPECT_EQ(dots.pixelColor(20, 4).alpha(), 0);

    // The editor's button takes the width the event gives and still opens the picker.
    Days d;
    EditorGrid w(&d.t);
    // Starts at -1, which is no column, so a handler that never ran shows up in the check below.
    int calls = 0, column = -1;
    // The width and the glyph are handed back through references. Width 0 with the 10 pixel glyph
    // asks for the flat button of 14 pixels from the table above.
    w.g->OnGetEllipsisButtonFormat = [&](TrDBGrid*, int col, const db::Field& f, int& width, QImage& g) {
        ++calls;
        column = col;
        EXPECT_EQ(f.name(), "NAP");
        width = 0;
        g = glyph;
    };
    w.g->SetOptions(w.g->Options() | GridOpt(dgEditing));
    w.edit(2);
    // The event is raised once for one opened editor.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(column, 2);
    QToolButton* tool = w.g->findChild<QToolButton*>("EllipsisToolButton");
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->width(), 14);
    // Auto-raise is Qt's flat look: a frame appears only under the mouse.
    EXPECT_TRUE(tool->autoRaise());
    // The format changes only the look; the button's action is the same one that opens the picker.
    tool->defaultAction()->trigger();
    auto* picker = qobject_cast<QDateEdit*>(w.g->DateTimePicker());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible());
    d.t.cancel();
}

// The column shows the unit's name, but a choice writes the unit's code into EGYS, and the shown
// name follows from it.
TEST(GridEditors, TheLookupListSetsTheKeyField) {
    // The lookup field below keeps a pointer to this table, so it is declared before the table
    // that uses it.
    db::MemTable units;
    units.addField("KOD", FieldType::String, 4);
    units.addField("NEV", FieldType::String, 20);
    units.open();
    for (const auto& [k, n] : {std::pair{"kg", "kilogramm"}, {"db", "darab"}, {"l", "liter"}}) {
        units.append();
        units.field("KOD").setValue(QString::fromUtf8(k));
        units.field("NEV").setValue(QString::fromUtf8(n));
        units.post();
    }
    db::MemTable t;
    t.addField("CIKK", FieldType::String, 20);
    t.addField("EGYS", FieldType::String, 4);
    // EGYSEG is looked up, not entered: the record's EGYS is searched in KOD of the units and NEV
    // is shown, so "kg" gives "kilogramm".
    t.addLookupField("EGYSEG", FieldType::String, 20, "EGYS", &units, "KOD", "NEV");
    t.open();
    t.append();
    t.field("CIKK").setValue("Liszt");
    t.field("EGYS").setValue("kg");
    t.post();

    QWidget host;
    auto* g = new TrDBGrid(&host);
    g->setDataSet(&t);
    g->AddColumn("CIKK", "Cikk", 80);
    g->AddColumn("EGYSEG", "Egység", 100);
    g->Loaded();
    host.resize(400, 200);
    g->resize(400, 200);
    host.show();
    QApplication::processEvents();
    int heightAsked = 0;
    // The event gets the names of the key and result fields and hands the row height back through
    // its last argument.
    g->OnGetLookupListItemHeight = [&](TrDBGrid*, const QString& key, const QString& result, int& h) {
        ++heightAsked;
        EXPECT_EQ(key, "KOD");
        EXPECT_EQ(result, "NEV");
        h = 20;
    };
    g->SetOptions(g->Options() | GridOpt(dgEditing));
    // Column 1 is EGYSEG, the lookup column.
    g->setCurrentIndex(g->model()->index(0, 1));
    static_cast<QAbstractItemView*>(g)->edit(g->currentIndex());
    QApplication::processEvents();
    QLineEdit* line = nullptr;
    QAction* button = nullptr;
    for (QLineEdit* l : g->findChildren<QLineEdit*>())
        if (auto* a = l->findChild<QAction*>("DropDownButton")) button = a, line = l;
    ASSERT_TRUE(button);
    EXPECT_TRUE(line->isReadOnly()); // chosen, not typed
    button->trigger();
    TrPopupDataList* list = g->LookupList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->KeyValue(), QVariant("kg")); // opens on the record's key
    // The height is asked once for the whole list, not once for each of its three rows.
    EXPECT_EQ(heightAsked, 1);
    // Three records, fewer than the column's drop-down rows: three rows.
    EXPECT_EQ(list->height(), 3 * list->RowHeight() + 2 * list->frameWidth());
    // Emitting the signal stands for a click on a row. Its handler closes the list, puts the
    // record into edit state and writes the key.
    emit list->chosen(QVariant("db"));
    EXPECT_FALSE(list->isVisible());
    // The choice is written but not posted, so it can still be cancelled.
    EXPECT_EQ(t.state(), db::DataSetState::Edit);
    EXPECT_EQ(t.field("EGYS").asString(), "db");
    EXPECT_EQ(t.field("EGYSEG").asString(), "darab");
    EXPECT_EQ(line->text(), "darab");
    // A read-only grid never writes the key.
    t.cancel();
    g->setReadOnly(true);
    // Called directly, without the list, so it is the handler itself that must respect the
    // read-only grid. Cancel has put "kg" back before this.
    g->LookupListChosen(QVariant("l"));
    EXPECT_EQ(t.field("EGYS").asString(), "kg");
    EXPECT_EQ(t.state(), db::DataSetState::Browse);
}

// Covers the drop-down's three sides: what an item looks like, how wide the list becomes, and what
// a cancelled custom colour leaves in the field.
TEST(GridEditors, ColourPickListDrawsSwatchesAndSizesItsDropDown) {
    Days d;
    EditorGrid w(&d.t);
    w.g->SetOptions(w.g->Options() | GridOpt(dgEditing));
    w.edit(3);
    auto* combo = w.g->findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 21); // the table and the custom entry
    EXPECT_EQ(combo->currentText(), "clRed");
    const int entry = rlib::FindColorDef(clRed);
    // Each item carries its entry number in the colour table as data, so the row is searched by
    // that number and not taken to be equal to it.
    const int red = combo->findData(entry);
    ASSERT_GE(red, 0);
    EXPECT_EQ(combo->itemText(red), rlib::ColorDefName(entry, false));
    // The item: a black frame, the colour inside it, the name to its right.
    QImage img(120, 16, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The painter lives in its own braces, so that painting has ended before the pixels are
        // read.
        QPainter p(&img);
        // This local name hides the helper opt inside the braces; after them opt(combo) is the
        // helper again.
        QStyleOptionViewItem opt;
        opt.rect = img.rect();
        opt.palette.setColor(QPalette::Base, Qt::white);
        combo->itemDelegate()->paint(&p, opt, combo->model()->index(red, 0));
    }
    // Halfway down the 16 pixel image, x = 1 falls on the black frame and x = 8 inside the swatch.
    EXPECT_EQ(img.pixelColor(1, 8), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(8, 8), toQColor(clRed));
    EXPECT_EQ(combo->itemDelegate()->sizeHint(opt(combo), combo->model()->index(red, 0)).height(),
              QFontMetrics(combo->font()).height() + 2);
    // AutoPickListWidth: the widest name, a scroll bar and the swatch + 12.
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, QFontMetrics(combo->font()).horizontalAdvance(combo->itemText(i)));
    // The return value tells whether a size was set; it is false further down, where neither the
    // option nor an event asks for one.
    ASSERT_TRUE(w.g->AdjustDropDownList(combo));
    EXPECT_EQ(combo->view()->minimumWidth(),
              widest + combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + combo->height() + 12);
    // The event has the last word.
    w.g->OnPickListSetSize = [](QWidget*, int& width, int&, bool& changed) {
        width = 333;
        changed = true;
    };
    // With the automatic width off, 333 can come only from the event.
    w.g->OptionsEx2().Editors.AutoPickListWidth = false;
    ASSERT_TRUE(w.g->AdjustDropDownList(combo));
    EXPECT_EQ(combo->view()->minimumWidth(), 333);
    w.g->OnPickListSetSize = nullptr;
    EXPECT_FALSE(w.g->AdjustDropDownList(combo));
    // Choosing the custom entry and cancelling the colour dialog keeps the text.
    ScriptedModal modal;
    // An invalid colour stands for a cancelled dialog. It is queued before setModelData, which is
    // where the dialog opens.
    modal.colors.push_back(QColor());
    // The custom entry is the last one in the list.
    combo->setCurrentIndex(combo->count() - 1);
    w.g->itemDelegate()->setModelData(combo, w.g->model(), w.g->currentIndex());
    EXPECT_EQ(d.t.field("SZIN").asString(), "clRed");
    d.t.cancel();
}

// Column 5 is also the password field, so the column's own list has to win over the password line
// editor.
TEST(GridEditors, AColumnsPickListIsItsEditor) {
    Days d;
    EditorGrid w(&d.t);
    // Set before the cell is edited, since the kind of editor is chosen when it is created.
    w.g->Column(5)->PickList = QStringList{"egy", "kettő", "három"};
    w.g->SetOptions(w.g->Options() | GridOpt(dgEditing));
    w.edit(5);
    auto* combo = w.g->findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    // Just the three texts given, with no entry added.
    EXPECT_EQ(combo->count(), 3);
    combo->setCurrentIndex(1);
    w.g->itemDelegate()->setModelData(combo, w.g->model(), w.g->currentIndex());
    EXPECT_EQ(d.t.field("JELSZO").asString(), "kettő");
    d.t.cancel();
}

// The events reach a column only when its field is listed in FieldsDrawDropDown. Each case opens
// an editor, paints one item into an image and measures it.
TEST(GridEditors, FieldsDrawDropDownDrawAndMeasureThroughTheEvents) {
    Days d;
    EditorGrid w(&d.t);
    w.g->Column(5)->PickList = QStringList{"egy", "kettő"};
    QList<int> drawn;
    w.g->OnPickListDrawItem = [&](QWidget* list, int index, QPainter& p, const QRect& r, QStyle::State) {
        EXPECT_TRUE(qobject_cast<QAbstractItemView*>(list));
        drawn << index;
        // Marks the last four pixels at the right edge, well away from the frame and swatch of a
        // colour item. The checks look at x = 118 in an image 120 wide.
        p.fillRect(r.adjusted(r.width() - 4, 0, 0, 0), Qt::blue);
    };
    w.g->OnPickListMeasureItem = [](QWidget*, int index, int& height) {
        // Only item 1 gets a new height; for any other the handler leaves the proposed one alone.
        if (index == 1) height = 30;
    };
    w.g->SetOptions(w.g->Options() | GridOpt(dgEditing));
    // "jelszo" in lower case still matches the field. In the last case SZIN is listed while column
    // 5 is edited, so neither event may run.
    struct {
        int column;
        const char* listed; // FieldsDrawDropDown
        int item;
        bool event;
        bool swatch;
    } cases[] = {
        {5, "jelszo", 0, true, false},
        {5, "jelszo", 1, true, false},
        {3, "SZIN", 1, true, true}, // the colour swatch stays under the event's drawing
        {5, "SZIN", 1, false, false},
    };
    for (const auto& c : cases) {
        w.g->FieldsDrawDropDown = QStringList{c.listed};
        w.edit(c.column);
        QComboBox* combo = w.g->findChild<QComboBox*>();
        ASSERT_TRUE(combo) << c.column;
        // Emptied just before the test's own painting, so drawings made while the editor opened do
        // not count.
        drawn.clear();
        QImage img(120, 16, QImage::Format_ARGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            QStyleOptionViewItem o = opt(combo);
            o.rect = img.rect();
            o.palette.setColor(QPalette::Base, Qt::white);
            combo->itemDelegate()->paint(&p, o, combo->model()->index(c.item, 0));
        }
        const int h = combo->itemDelegate()->sizeHint(opt(combo), combo->model()->index(c.item, 0)).height();
        EXPECT_EQ(drawn, c.event ? QList<int>{c.item} : QList<int>()) << c.column << c.listed;
        EXPECT_EQ(img.pixelColor(118, 8) == QColor(Qt::blue), c.event) << c.column << c.listed;
        EXPECT_EQ(img.pixelColor(1, 8) == QColor(Qt::black), c.swatch) << c.column << c.listed;
        // Height 30 needs both a listed field and item 1.
        EXPECT_EQ(h == 30, c.event && c.item == 1) << c.column << c.listed;
        // Deleted so that findChild returns the next case's editor and not this one.
        delete combo;
    }
    d.t.cancel();
}

// Each dialog is shown twice: the first handler changes the settings, the second only reads them.
// Both showings share one grid and one settings file.
TEST(GridEditors, MemoAndPictureDialogsKeepTheirSettings) {
    // Declared first, so the folder is removed only after the file object and the grid are gone.
    QTemporaryDir dir;
    TPropSaveFile file;
    file.LoadFile(dir.filePath("prog.ini"));
    Days d;
    ScriptedModal modal;
    EditorGrid w(&d.t);
    // The names of the window and the grid go into the section name, which is checked below as
    // "Urlap_DBGrid1_MemoForm.Memo".
    w.host.setObjectName("Urlap");
    w.g->setObjectName("DBGrid1");
    w.g->PropSaveFile = &file;
    QFont serif("Liberation Serif");
    serif.setPointSize(15);
    // The first showing changes every setting, the second one finds them.
    modal.dialogs.push_back([&](QDialog& dlg) {
        dlg.resize(520, 310);
        dlg.findChild<QAction*>("mnWrap")->setChecked(false);
        dlg.findChild<QAction*>("mnTab")->setChecked(true);
        dlg.findChild<TrMemoEx*>("Memo")->setFont(serif);
        // Rejecting drops the text, but the settings have to be kept all the same.
        return int(QDialog::Rejected);
    });
    w.g->ShowMemo(d.t.field("MEGJ"));
    QSize size;
    // Both start with the opposite of the saved settings, so a second dialog that restored nothing
    // cannot pass.
    bool wrap = true, tab = false;
    QFont font;
    QPlainTextEdit::LineWrapMode mode = QPlainTextEdit::WidgetWidth;
    modal.dialogs.push_back([&](QDialog& dlg) {
        size = dlg.size();
        wrap = dlg.findChild<QAction*>("mnWrap")->isChecked();
        tab = dlg.findChild<QAction*>("mnTab")->isChecked();
        auto* memo = dlg.findChild<TrMemoEx*>("Memo");
        font = memo->font();
        mode = memo->lineWrapMode();
        return int(QDialog::Rejected);
    });
    w.g->ShowMemo(d.t.field("MEGJ"));
    EXPECT_EQ(size, QSize(520, 310));
    EXPECT_FALSE(wrap);
    EXPECT_EQ(mode, QPlainTextEdit::NoWrap); // applied, not only checked
    EXPECT_TRUE(tab);
    EXPECT_EQ(font.family(), serif.family());
    // Compares the size the font really gets in pixels, whichever unit it was saved in.
    EXPECT_EQ(QFontInfo(font).pixelSize(), QFontInfo(serif).pixelSize());
    EXPECT_TRUE(file.SectionExists("Urlap_DBGrid1_MemoForm.Memo"));

    // The picture dialog: its size and the picture's zoom.
    modal.dialogs.push_back([&](QDialog& dlg) {
        dlg.resize(480, 330);
        // The zoom belongs to the picture control and not to the dialog, so it is read back
        // separately from the size.
        dlg.findChild<TrDBImage*>("DBImg")->setZoom(150);
        return int(QDialog::Rejected);
    });
    w.g->ShowGraphic(d.t.field("KEP"));
    int zoom = 0;
    modal.dialogs.push_back([&](QDialog& dlg) {
        size = dlg.size();
        zoom = dlg.findChild<TrDBImage*>("DBImg")->Zoom();
        return int(QDialog::Rejected);
    });
    w.g->ShowGraphic(d.t.field("KEP"));
    EXPECT_EQ(size, QSize(480, 330));
    EXPECT_EQ(zoom, 150);
    d.t.cancel();
}
