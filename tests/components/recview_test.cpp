// The record view: field list and captions, yes/no fields, the pending edit,
// pick lists and incremental search, the date picker, links, clipboard keys,
// hints, and its export to a workbook.
#include "components/controls/rdbrecview.h"
#include "components/controls/xlsexport.h"
#include "platform/db/memtable.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/shellopen.h"
#include "shown_texts.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Puts a record view on a small in-memory table and checks what reaches the table, the link
// opener, the clipboard and an exported workbook. Each test starts from the one posted record that
// SetUp makes, whose fields differ in type so that the view has to treat them differently. Text
// edits wait in the view until a post, a move to another cell or Enter in the in-place editor
// writes them, so tests look at the field before and after that step. Toggles, paste, Delete and
// the date picker reach the field at once.
class RecView : public ::testing::Test {
  protected:
    // Declared before the form, so it is destroyed after it. The view is a child of the form and
    // keeps using this table until the form deletes it.
    db::MemTable t;
    QWidget form;
    TrDBRecView* view = nullptr;
    ScriptedModal modal;

    void SetUp() override {
        t.addField("NEV", db::FieldType::String, 30);
        t.addField("AR", db::FieldType::Float);
        t.addField("AKTIV", db::FieldType::String, 1);
        t.addField("KESZ", db::FieldType::Boolean);
        t.addField("DATUM", db::FieldType::DateTime);
        t.addField("MEGJ", db::FieldType::Memo);
        t.addField("WEB", db::FieldType::String, 80);
        t.addField("KEP", db::FieldType::Blob);
        t.open();
        // Leaves one stored record. DATUM and KEP get no value and stay null, which the date
        // picker test relies on.
        t.append();
        t.field("NEV").setValue("alma");
        t.field("AR").setValue(12.5);
        t.field("AKTIV").setValue("y");
        t.field("KESZ").setValue(false);
        t.field("MEGJ").setValue("piros\nédes");
        t.field("WEB").setValue("example.org");
        t.post();
        // This is the only field given a label of its own; the others show their field name, as
        // the export test finds for AR.
        t.field("NEV").def().displayLabel = QString::fromUtf8("Megnevezés");
        form.resize(500, 400);
        view = new TrDBRecView(&form);
        view->setGeometry(0, 0, 400, 350);
        view->setDataSource(&t);
        view->GridEditing = true;
    }
    // The row is the field's place in the current list, so it changes with setFields. A name that
    // is not listed gives -1, and the comparison is case-sensitive, so names are given in the
    // table's spelling.
    int rowOf(const char* name) { return int(view->FieldList().indexOf(QString::fromLatin1(name))); }
};

TEST_F(RecView, FieldListCaptionsAndRows) {
    EXPECT_EQ(view->GetFieldCount(), 8);
    EXPECT_EQ(view->GetCaption(0), QString::fromUtf8("Megnevezés"));
    const int th = QFontMetrics(view->font()).height();
    // Heights follow the font: four text lines for a memo and six for a picture, each plus 4
    // pixels. A plain row is one line plus 4, but at least 16. With a font 15 pixels high this
    // gives 64, 94 and 19.
    EXPECT_EQ(view->rowHeight(rowOf("MEGJ")), 4 * th + 4);
    EXPECT_EQ(view->rowHeight(rowOf("KEP")), 6 * th + 4);
    EXPECT_EQ(view->rowHeight(0), std::max(th + 4, 16));

    // An entry is a field name with an optional caption after the equals sign. Names match in any
    // case, and the list then holds the table's spelling, so "nev" becomes NEV. NEV has no caption
    // here and falls back to its display label.
    view->setFields({"AR=Egységár", "NINCS", "nev"});
    EXPECT_EQ(view->FieldList(), (QStringList{"AR", "NEV"})); // a missing field is left out
    EXPECT_EQ(view->GetCaption(0), QString::fromUtf8("Egységár"));
    QStringList names;
    EXPECT_EQ(rlib::GetFieldList(view, names, rlib::fieldlist::Titles | rlib::fieldlist::All), 2);
    EXPECT_EQ(names, (QStringList{QString::fromUtf8("Egységár"), QString::fromUtf8("Megnevezés")}));

    view->setFields({"NINCS"});
    EXPECT_EQ(view->GetFieldCount(), 0);
    // Field count and row count differ here, so a row number alone does not prove that a field
    // stands behind it.
    EXPECT_EQ(view->GetRowCount(), 1); // one empty row

    // An empty list brings back the table's own fields. The simple-field switch then leaves out
    // the memo and the picture, the two that the last call below asks for by kind.
    view->setFields({});
    view->setOnlySimpleField(true);
    EXPECT_EQ(view->FieldList(), (QStringList{"NEV", "AR", "AKTIV", "KESZ", "DATUM", "WEB"}));
    view->setOnlySimpleField(false);
    // The names list still holds the two captions from the earlier call, so this also shows that
    // the function replaces its contents. Without the Titles flag it returns field names, not
    // captions.
    EXPECT_EQ(rlib::GetFieldList(view, names, rlib::fieldlist::Memo | rlib::fieldlist::Graphic), 2);
    EXPECT_EQ(names, (QStringList{"MEGJ", "KEP"}));

    view->setOptionsEx(goNumberRight);
    EXPECT_EQ(view->GetDataAlignment(rowOf("AR")), 2);
    EXPECT_EQ(view->GetDataAlignment(rowOf("NEV")), 0);
}

TEST_F(RecView, YesNoFields) {
    // The two texts after the equals sign are the true and the false value. KESZ is not listed,
    // since a Boolean field can be toggled without it.
    view->setBooleanFields({"AKTIV=Y;N", "NEV"});
    const int aktiv = rowOf("AKTIV");
    EXPECT_TRUE(view->IsChecked(aktiv)); // "y" is the true text, any case
    view->ToggleBoolean(aktiv);
    EXPECT_EQ(t.field("AKTIV").asString(), "N");
    view->ToggleBoolean(aktiv);
    EXPECT_EQ(t.field("AKTIV").asString(), "Y");
    // A text that is neither Y nor N counts as unchecked, so the toggle gives the true text.
    t.field("AKTIV").setValue("?");
    view->ToggleBoolean(aktiv);
    EXPECT_EQ(t.field("AKTIV").asString(), "Y");

    // Without texts: "1" and "0".
    const int nev = rowOf("NEV");
    // The field holds "alma", which is not "1", so it is unchecked and the toggle replaces the
    // whole text.
    EXPECT_FALSE(view->IsChecked(nev));
    view->ToggleBoolean(nev);
    EXPECT_EQ(t.field("NEV").asString(), "1");

    const int kesz = rowOf("KESZ");
    view->ToggleBoolean(kesz);
    EXPECT_TRUE(t.field("KESZ").asBoolean());
    t.post();

    // Only while the grid edits in place.
    view->GridEditing = false;
    // The post above ended the edit. That the table is still not editing afterwards shows that the
    // refused toggle did not even start one.
    view->ToggleBoolean(kesz);
    EXPECT_FALSE(t.isEditing());
    EXPECT_TRUE(t.field("KESZ").asBoolean());
}

TEST_F(RecView, PendingEditIsWrittenOnPost) {
    const int nev = rowOf("NEV");
    // Besides answering, the call with true puts the table into edit state, as the next line
    // checks.
    ASSERT_TRUE(view->CanEditField(nev, true));
    EXPECT_TRUE(t.isEditing());
    view->SetEditText(nev, QString::fromUtf8("körte"));
    EXPECT_EQ(t.field("NEV").asString(), "alma"); // not yet
    EXPECT_TRUE(view->HasPendingEdit());
    // The post is called on the table, not on the view, so the view has to hand over its waiting
    // text in the course of that post.
    t.post();
    EXPECT_EQ(t.field("NEV").asString(), QString::fromUtf8("körte"));
    EXPECT_FALSE(view->HasPendingEdit());

    // Moving to another cell writes it; Esc drops it.
    view->CanEditField(nev, true);
    // NEV must be the current cell first; otherwise the step to AR would not count as leaving it.
    view->setCurrentIndex(view->model()->index(nev, 1));
    view->SetEditText(nev, "szilva");
    view->setCurrentIndex(view->model()->index(rowOf("AR"), 1));
    EXPECT_EQ(t.field("NEV").asString(), "szilva");
    view->SetEditText(rowOf("AR"), "99");
    typeKey(view, Qt::Key_Escape);
    t.post();
    EXPECT_EQ(t.field("AR").asFloat(), 12.5);

    // A field that cannot be written takes no edit.
    t.field("NEV").def().readOnly = true;
    EXPECT_FALSE(view->CanEditField(nev, true));
    // A second, separate bar: the field is writable, but without AutoEdit the view may not start
    // an edit on a table that is only browsing.
    view->AutoEdit = false;
    EXPECT_FALSE(view->CanEditField(rowOf("AR"), true));
    EXPECT_FALSE(t.isEditing());
}

TEST_F(RecView, InPlaceEditorKeepsTypingUntilEnter) {
    form.show();
    const QModelIndex nev = view->model()->index(rowOf("NEV"), 1);
    view->setCurrentIndex(nev);
    view->edit(nev);
    QWidget* editor = view->indexWidget(nev);
    ASSERT_NE(editor, nullptr);
    // The index widget is not the line edit itself but its container, so the keys have to be sent
    // to the child.
    auto* line = editor->findChild<QLineEdit*>();
    EXPECT_EQ(line->text(), "alma");
    // The result below is "dinnye" and not "almadinnye": typing into a freshly opened editor
    // replaces the old text.
    typeText(line, "dinnye");
    EXPECT_EQ(t.field("NEV").asString(), "alma"); // pending
    typeKey(line, Qt::Key_Return);
    // Qt's views finish closing an editor in the event loop, so events run before the missing
    // editor is checked.
    QApplication::processEvents();
    EXPECT_EQ(t.field("NEV").asString(), "dinnye");
    EXPECT_EQ(view->indexWidget(nev), nullptr);

    // A field that cannot be edited opens no editor.
    t.post();
    t.field("AR").def().readOnly = true;
    const QModelIndex ar = view->model()->index(rowOf("AR"), 1);
    view->setCurrentIndex(ar);
    view->edit(ar);
    EXPECT_EQ(view->indexWidget(ar), nullptr);
}

TEST_F(RecView, PickListsAndIncrementalSearch) {
    // A field name in brackets opens a section, and the lines up to the next bracketed name are
    // its items.
    view->PickLists = {"[NEV]", "alma", QString::fromUtf8("körte"), "Kókusz", "[AR]", "1", "2"};
    const int nev = rowOf("NEV");
    EXPECT_EQ(view->EditStyle(nev), esPickList);
    EXPECT_EQ(view->GridPickList, (QStringList{"alma", QString::fromUtf8("körte"), "Kókusz"}));
    EXPECT_EQ(view->EditStyle(rowOf("DATUM")), esEllipsis);
    EXPECT_EQ(view->EditStyle(rowOf("WEB")), esSimple);

    view->setCurrentIndex(view->model()->index(nev, 1));
    // EditStyle also fills GridPickList. The calls for DATUM and WEB came after the one for NEV,
    // so it is asked again to have NEV's items ready for the search.
    view->EditStyle(nev);
    QLineEdit editor;
    auto key = [&](int k, const QString& text) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        return view->IncrementalKey(&editor, &e);
    };
    // Both "körte" and "Kókusz" begin with K, and the earlier one wins. Adding ó makes the search
    // text "Kó", which fits only "Kókusz". Backspace takes one character off the search text, and
    // the "K" that is left is also what the post writes.
    EXPECT_TRUE(key(Qt::Key_K, "K"));
    EXPECT_EQ(editor.text(), QString::fromUtf8("körte")); // the first item, any case
    EXPECT_EQ(editor.selectedText(), QString::fromUtf8("örte"));
    EXPECT_TRUE(key(Qt::Key_O, QString::fromUtf8("ó")));
    EXPECT_EQ(editor.text(), "Kókusz");
    EXPECT_EQ(view->PendingText(), "Kókusz");
    EXPECT_TRUE(key(Qt::Key_Backspace, QString()));
    EXPECT_EQ(view->LookupText(), "K");
    EXPECT_FALSE(key(0, QString::fromUtf8("ő"))); // above code 255: no search
    t.post();
    EXPECT_EQ(t.field("NEV").asString(), "K");

    view->setOptionsEx(goOnlyPickListValues);
    view->CanEditField(nev, true);
    EXPECT_TRUE(key(Qt::Key_A, "a")); // consumed, nothing changes
    EXPECT_FALSE(view->HasPendingEdit());
    t.cancel();
}

TEST_F(RecView, DatePickerStoresMidnight) {
    form.show();
    const int datum = rowOf("DATUM");
    view->setCurrentIndex(view->model()->index(datum, 1));
    view->OpenDatePicker();
    EXPECT_TRUE(view->DateTimePicker()->isVisible());
    EXPECT_EQ(view->DateTimePicker()->date(), QDate::currentDate()); // null field: today
    // The chosen date goes to the field directly, with the time 00:00, and the post then leaves it
    // unchanged.
    view->DateTimePicker()->setDate(QDate(2024, 3, 15));
    EXPECT_EQ(t.field("DATUM").value().toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    t.post();
    EXPECT_EQ(t.field("DATUM").value().toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
}

TEST_F(RecView, LinksOpenOnlyWebAndMail) {
    QList<QUrl> opened;
    // The opener is shared by the whole program, so the former one is kept for putting back. This
    // one records the address instead of starting a browser or a mail program.
    const ui::UrlOpener previous = ui::setUrlOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    QStringList clicked;
    view->OnLinkClick = [&](QObject*, db::DataSet*, const db::Field& f, const QVariant& v) {
        clicked << f.name() + "=" + v.toString();
    };
    // An empty text in opens means that the address is not fixed, but whatever is opened must be
    // http. The event flag tells whether OnLinkClick is expected: here it fires for the values
    // that are not opened.
    struct Case {
        const char* prefix;
        const char* value;
        const char* opens; // nullptr: nothing opens
        bool event;
    };
    const Case cases[] = {
        {"http://", "example.org", "http://example.org", false},
        {"http://", "HTTP://example.org/a", "http://example.org/a", false},
        {"http://", "xhttp://example.org", "", false}, // the prefix goes in front: http only
        {"http://", "\"example.org\"", "http://example.org", false},
        {"mailto:", "mailto:konyha@example.org", "mailto:konyha@example.org", false},
        {"mailto:", "konyha@example.org", "mailto:konyha@example.org", false},
        {"file:", "/etc/passwd", nullptr, true},
        {"", "notes.txt", nullptr, true},
    };
    const int web = rowOf("WEB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        opened.clear();
        clicked.clear();
        view->FieldsAsLink = {QStringLiteral("WEB=") + c.prefix};
        t.edit();
        t.field("WEB").setValue(QString::fromUtf8(c.value));
        t.post();
        view->LinkClick(web);
        if (c.opens && !*c.opens) {
            for (const QUrl& u : opened)
                EXPECT_EQ(u.scheme(), "http");
        } else if (c.opens) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0], QUrl(QString::fromUtf8(c.opens)));
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
        EXPECT_EQ(clicked.size(), c.event ? 1 : 0);
    }
    ui::setUrlOpener(previous);
    // WEB now holds "notes.txt", which opens nothing, yet it still has a clickable area because it
    // is listed as a link field.
    EXPECT_FALSE(view->LinkRect(web).isEmpty());
    EXPECT_TRUE(view->LinkRect(rowOf("NEV")).isEmpty());
}

TEST_F(RecView, ClipboardKeysAndHints) {
    form.show();
    const int nev = rowOf("NEV");
    view->setCurrentIndex(view->model()->index(nev, 1));
    typeKey(view, Qt::Key_C, QString(), Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "alma");
    QApplication::clipboard()->setText("barack");
    typeKey(view, Qt::Key_V, QString(), Qt::ControlModifier);
    EXPECT_EQ(t.field("NEV").asString(), "barack");
    typeKey(view, Qt::Key_Delete);
    // Delete leaves a null, not an empty text.
    EXPECT_TRUE(t.field("NEV").isNull());
    t.post();

    EXPECT_TRUE(view->HintText(0, nev).isEmpty()); // fits its column
    t.edit();
    t.field("NEV").setValue(QString(30, u'W'));
    t.post();
    // Column 0 is the caption and column 1 the value. Thirty wide letters do not fit the column,
    // so the hint gives the full text.
    EXPECT_EQ(view->HintText(1, nev), QString(30, u'W'));
    EXPECT_TRUE(view->HintText(1, rowOf("KEP")).isEmpty()); // never for pictures
}

TEST_F(RecView, ExportsTheCurrentRecord) {
    // The new record becomes the current one, so the export has to show "szilva" and not the
    // fixture's "alma".
    t.append();
    t.field("NEV").setValue("szilva");
    t.field("AR").setValue(7.0);
    t.post();
    view->setFields({"NEV", "AR"});
    TrXLSExport x;
    QStringList opened;
    // Receives the path of the finished workbook in place of opening it, so that the test can read
    // the file back and remove it.
    x.OpenWorkbook = [&](const QString& path) {
        opened << path;
        return true;
    };
    // Without the sum row, row 1 holds the titles and row 2 the record, so text in row 3 could
    // only come from a further record.
    x.Options &= ~TXLSExportOptions(xleAddSumRow);
    ASSERT_TRUE(x.ExportDBTable(view, true));
    ASSERT_EQ(opened.size(), 1);
    sheet::Workbook wb(opened[0]);
    EXPECT_EQ(wb.text(1, 1), QString::fromUtf8("Megnevezés"));
    EXPECT_EQ(wb.text(1, 2), "AR");
    EXPECT_EQ(wb.text(2, 1), "szilva");
    EXPECT_EQ(wb.number(2, 2), 7.0);
    EXPECT_TRUE(wb.text(3, 1).isEmpty()); // only the current record
    QFile::remove(opened[0]);
}

} // namespace
