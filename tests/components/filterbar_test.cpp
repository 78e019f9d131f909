// The filtering grid's filter widgets on a shown grid: the text bar's editor
// on its delay timer (driven by hand), the funnel drop-down over a filtered
// fixture, and the condition dialog answered through the modal seam.
#include "components/controls/rchecklistbox.h"
#include "components/controls/rcomboboxex.h"
#include "components/controls/reditnum.h"
#include "components/grid/filtervalues.h"
#include "components/grid/rdbgrid.h"
#include "components/grid/rdbgridfilterbar.h"
#include "components/grid/rdbgridfiltercondform.h"
#include "components/grid/rdbgridfilterform.h"
#include "components/rdlg.h"
#include "components/rtools.h"
#include "platform/db/memtable.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using db::FieldType;

namespace {

// Six records chosen for the edges: "alma" in two spellings and twice in one of them, one NULL
// name, and dates on both sides of each end of 2019. It leaves the table on the first record.
struct Kitchen {
    db::MemTable t;
    Kitchen() {
        t.addField("KOD", FieldType::String, 8);
        t.addField("NEV", FieldType::String, 30);
        t.addField("ADAG", FieldType::Float);
        t.addField("DATUM", FieldType::Date);
        t.open();
        struct Row {
            const char* kod;
            const char* nev; // nullptr: NULL
            double adag;
            QDate datum;
        };
        const Row rows[] = {
            {"K1", "alma", 10, QDate(2018, 12, 31)}, {"K2", "Alma", 20, QDate(2019, 1, 1)},
            {"K3", "körte", 30, QDate(2019, 5, 10)}, {"K4", nullptr, 40, QDate(2019, 12, 31)},
            {"K5", "barack", 50, QDate(2020, 1, 1)}, {"K6", "alma", 60, QDate(2019, 7, 4)},
        };
        for (const Row& r : rows) {
            t.append();
            t.field("KOD").setValue(QString::fromLatin1(r.kod));
            // For a null pointer the field is left alone, so it stays NULL and does not become an
            // empty text.
            if (r.nev) t.field("NEV").setValue(QString::fromUtf8(r.nev));
            t.field("ADAG").setValue(r.adag);
            t.field("DATUM").setValue(r.datum);
            t.post();
        }
        t.first();
    }
};

// A shown grid with the text bar and the funnel switched on, over a data set the caller owns.
// Declare the data set before the Screen so that it outlives the grid.
struct Screen {
    QWidget w;
    TrDBGrid* g;
    QLineEdit* other;
    explicit Screen(db::DataSet* ds) {
        // Done before the grid is created, so that FilterUi() later gives the filter bar that
        // bar() casts to.
        InstallGridFilterUi();
        auto* lay = new QVBoxLayout(&w);
        g = new TrDBGrid(&w);
        // A second place for the focus to go, needed to test leaving the bar.
        other = new QLineEdit(&w);
        lay->addWidget(g);
        lay->addWidget(other);
        w.resize(520, 320);
        g->OptionsEx2().ActivateOptionsEx2 = true;
        g->OptionsEx2().Filters.SetTextBar(true);
        g->OptionsEx2().Filters.SetFunnelBtn(true);
        g->setDataSet(ds);
        g->AddColumn("KOD", "Kód", 70);
        g->AddColumn("NEV", "Név", 120);
        g->AddColumn("ADAG", "Adag", 70);
        g->AddColumn("DATUM", "Dátum", 100);
        g->Loaded();
        w.show();
        // Focus changes reach widgets only in the active window, and the pending show and
        // activation events must be handled before a test sends keys.
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    }
    // Gives null when the grid has a different filter interface; combo() relies on it being there.
    TrDBGridFilterBar* bar() { return dynamic_cast<TrDBGridFilterBar*>(g->FilterUi()); }
    TrComboBoxEx* combo() { return bar()->FilterCombo(); }
    // Delivers only the key press, directly to the target, and returns once it has been handled.
    void key(QWidget* target, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(target, &e);
    }
    void typeIntoBar(const QString& text) {
        // The key code comes from the upper-case letter, as Qt's codes do, while the text keeps
        // the case typed: "a" is sent as Key_A with the text "a".
        for (QChar c : text)
            key(combo()->lineEdit(), c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
    // Lists the records that pass the filter in force, since recordCount() counts only those.
    QStringList column(const char* field) {
        QStringList out;
        db::DataSet* ds = g->dataSet();
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->rowText(r, ds->fieldIndex(field));
        return out;
    }
};

} // namespace

// The timer is never waited for: the test checks that it runs and with what interval, then calls
// its handler itself. That keeps the test fast and independent of the clock.
TEST(FilterBar, AppliesAfterTheDelayAtOnceOnEnterAndNeverOnEsc) {
    Kitchen k;
    Screen s(&k.t);
    TOptionsFilters& f = s.g->OptionsEx2().Filters;
    int changes = 0;
    s.g->OnFilterChanged = [&](TrDBGrid*) { ++changes; };

    s.g->ShowTextFilter(3);
    ASSERT_TRUE(s.combo()->isVisible());
    EXPECT_EQ(f.EditColumnIndex, 3);
    // A bare year on a date column means the whole year. 2018-12-31 (K1) and 2020-01-01 (K5) fall
    // out, while 1 January and 31 December 2019 stay in.
    s.typeIntoBar("2019");
    EXPECT_TRUE(f.EditChanged);
    EXPECT_TRUE(s.combo()->UpdateTimer().isActive());
    EXPECT_EQ(s.combo()->UpdateTimer().interval(), 1000);
    EXPECT_EQ(k.t.recordCount(), 6) << "nothing is applied before the delay";
    s.combo()->UpdateTimerElapsed();
    EXPECT_EQ(s.column("KOD"), QStringList({"K2", "K3", "K4", "K6"}));
    // Four keystrokes, but one change, because they were applied together.
    EXPECT_EQ(changes, 1);

    // Enter applies at once; the timer does not run on.
    s.g->ShowTextFilter(1);
    EXPECT_EQ(f.EditColumnIndex, 1);
    EXPECT_TRUE(s.g->IsFieldFiltered("DATUM")) << "the other bar's filter stays";
    // K1 is an "alma" too, but its date is in 2018 and the date filter still holds, so only K2 and
    // K6 remain.
    s.typeIntoBar("alm");
    s.key(s.combo()->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(s.combo()->UpdateTimer().isActive());
    EXPECT_EQ(s.column("KOD"), QStringList({"K2", "K6"})) << "as \"=\" does, the bar ignores case";
    EXPECT_EQ(changes, 2);

    // Esc drops what was typed: the filter and the bar's text stay as applied.
    s.typeIntoBar("x");
    s.key(s.combo()->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(s.combo()->isVisible());
    EXPECT_FALSE(s.combo()->UpdateTimer().isActive());
    EXPECT_EQ(f.EditColumnIndex, -1);
    EXPECT_EQ(s.column("KOD"), QStringList({"K2", "K6"}));
    // The texts in force are kept by field name, which is how the bar can show "alm" again when it
    // is reopened.
    EXPECT_EQ(TrDBGridFilterBar::EditValue(f.EditValues, "NEV"), "alm");
    s.g->ShowTextFilter(1);
    EXPECT_EQ(s.combo()->currentText(), "alm");
    // The texts used are offered again (longer than two characters only).
    EXPECT_EQ(s.combo()->count(), 1);
    // The "2019" used on the date column is not in this list: each column offers its own texts.
    EXPECT_EQ(s.combo()->itemText(0), "alm");

    // Leaving the bar applies what is pending.
    s.combo()->lineEdit()->clear();
    // Typing would otherwise go on after the "alm" already in the bar.
    s.combo()->setEditText(QString());
    s.typeIntoBar("k");
    s.other->setFocus();
    // The focus change has to be worked off before the result is looked at.
    QApplication::processEvents();
    EXPECT_FALSE(s.combo()->isVisible());
    EXPECT_EQ(s.column("KOD"), QStringList({"K3"}));

    EXPECT_FALSE(s.g->FilteredFieldNames().isEmpty());
    // Clears the filters of both columns at once, together with the texts remembered for the bars.
    s.g->ResetFilter();
    EXPECT_FALSE(k.t.filtered());
    EXPECT_TRUE(f.EditValues.isEmpty());
    EXPECT_TRUE(s.g->FilteredFieldNames().isEmpty()); // no funnel stays lit
}

// A text can be refused in two ways: it holds no condition, or the grid's handler turns it down.
// Both must leave the data set's filter string exactly as it was and flag the bar.
TEST(FilterBar, ARefusedTextKeepsTheFilterInForceAndShowsIt) {
    Kitchen k;
    Screen s(&k.t);
    s.g->ShowTextFilter(2);
    s.typeIntoBar(">25");
    s.key(s.combo()->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(s.column("KOD"), QStringList({"K3", "K4", "K5", "K6"}));
    const QString inForce = k.t.filter();

    // No condition in the text: the filter in force stays, the bar says so.
    s.typeIntoBar("x");
    s.key(s.combo()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(k.t.filter(), inForce);
    EXPECT_TRUE(s.bar()->TextFilterRefused());
    EXPECT_EQ(s.combo()->toolTip(), "Hiba a kifejezésben.");

    // A handler that refuses the expression: the same.
    s.g->OnSetColumnFilter = [](TrDBGrid*, db::DataSet*, const db::Field&, const QString&, const QString&) {
        // The expression typed next is a valid one, so only this answer can stop it.
        return false;
    };
    s.combo()->setEditText(QString());
    s.typeIntoBar(">45");
    s.combo()->UpdateTimerElapsed();
    EXPECT_EQ(k.t.filter(), inForce);
    EXPECT_TRUE(s.bar()->TextFilterRefused());
    // Had ">45" been applied, only K5 and K6 would be left.
    EXPECT_EQ(s.column("KOD"), QStringList({"K3", "K4", "K5", "K6"}));

    // Leaving keeps the text in force, not the refused one.
    s.key(s.combo()->lineEdit(), Qt::Key_Escape);
    // Removed before the bar is opened again, so the last checks see the bar's own state and not
    // another refusal.
    s.g->OnSetColumnFilter = nullptr;
    s.g->ShowTextFilter(2);
    EXPECT_EQ(s.combo()->currentText(), ">25");
    EXPECT_FALSE(s.bar()->TextFilterRefused());
}

// With ADAG hidden the path is 0, 1, 3, back to 0, and left again to 3. Each step applies what was
// typed and opens the bar of the next visible column with that column's text.
TEST(FilterBar, CtrlTabAndAltArrowsMoveToTheNextFilterableColumn) {
    Kitchen k;
    Screen s(&k.t);
    TOptionsFilters& f = s.g->OptionsEx2().Filters;
    s.g->Column(2)->SetVisible(false);
    s.g->ShowTextFilter(0);
    s.typeIntoBar("K1");
    s.key(s.combo()->lineEdit(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(f.EditColumnIndex, 1);
    EXPECT_EQ(s.column("KOD"), QStringList({"K1"})) << "the pending text was applied on leaving";
    s.key(s.combo()->lineEdit(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(f.EditColumnIndex, 3) << "the hidden column is skipped";
    s.key(s.combo()->lineEdit(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(f.EditColumnIndex, 0) << "wraps to the first column";
    EXPECT_EQ(s.combo()->currentText(), "K1");
    s.key(s.combo()->lineEdit(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(f.EditColumnIndex, 3);
    // Down in a list-less bar returns to the grid.
    s.key(s.combo()->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(f.EditColumnIndex, -1);
    EXPECT_FALSE(s.combo()->isVisible());
}

namespace {

// Returns while the drop-down is still open, with its values loaded, so the tests work on it
// directly. Take the pointer again after each opening, as the tests do.
TrDBGridFilterForm* openFunnel(Screen& s, int column) {
    s.g->ShowFunnelFilter(column);
    return s.bar()->FilterDlg();
}

// Entry 0 is the one that selects everything; the values start at 1.
QStringList lines(TrDBGridFilterForm* form) {
    QStringList out;
    for (int i = 0; i < form->CheckBoxList->count(); ++i)
        out << (form->CheckBoxList->Checked(i) ? "[x] " : "[ ] ") + form->CheckBoxList->ItemText(i);
    return out;
}

} // namespace

// The drop-down is taken through a full round: what it lists, replacing the filter, adding to it,
// removing one column's part, and cancelling.
TEST(Funnel, ListsEachValueOnceAndBuildsTheColumnFilter) {
    Kitchen k;
    Screen s(&k.t);
    s.g->ShowTextFilter(2);
    s.typeIntoBar("<=40");
    s.key(s.combo()->lineEdit(), Qt::Key_Return);
    // Closes the bar; the applied filter stays and leaves K1 to K4 in view.
    s.key(s.combo()->lineEdit(), Qt::Key_Escape);
    ASSERT_EQ(k.t.recordCount(), 4);

    TrDBGridFilterForm* form = openFunnel(s, 1);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(s.g->FilterDlgLastColIdx, 1);
    // Without the multi-field option there is nothing to add to, so the check box is not offered.
    EXPECT_TRUE(form->chAnd->isHidden());
    // The rows in view checked, the one the filter hides unchecked; the empty
    // value once and first; "alma" and "Alma" once.
    EXPECT_EQ(lines(form),
              QStringList({"[ ] (mindet kiválaszt)", "[x] (üres)", "[x] alma", "[ ] barack", "[x] körte"}));
    EXPECT_TRUE(form->tbClear->isEnabled());
    // At its narrowest the tool bar still shows the clear button.
    ASSERT_EQ(form->width(), form->minimumWidth());
    QWidget* clear = form->tbTop->widgetForAction(form->tbClear);
    EXPECT_TRUE(clear && clear->isVisible()) << "the clear button went into the overflow";

    // Unchecking a value, then OK: the other columns' filters are replaced.
    form->CheckBoxList->SetChecked(4, false);
    // Run by hand as a user's click would, after entry 4, "körte", was unticked.
    form->CheckBoxListClickCheck(4);
    form->btOkClick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(s.g->GetColumnFilterString(), "((NEV =  NULL ) OR (NEV = 'alma'))");
    // K6 has 60 in ADAG and is back, which shows that the "<=40" filter is gone. The lower-case
    // 'alma' finds "Alma" as well.
    EXPECT_EQ(s.column("KOD"), QStringList({"K1", "K2", "K4", "K6"}));

    // With the multi-field option the check box adds to the filter in force.
    s.g->OptionsEx2().Filters.MultiFieldFilter = true;
    s.g->SetFilterForField(k.t.field("ADAG"), "ADAG < 50", true, true, true);
    form = openFunnel(s, 1);
    EXPECT_FALSE(form->chAnd->isHidden());
    form->chAnd->setChecked(true);
    // Unticking entry 0 and running its click handler clears the whole list, including the blank
    // entry that was still ticked. Then "alma" is ticked alone.
    form->CheckBoxList->SetChecked(0, false);
    form->CheckBoxListClickCheck(0);
    form->CheckBoxList->SetChecked(2, true); // alma
    form->btOkClick();
    // K6 is an "alma" too, but its 60 fails "ADAG < 50", so the two conditions really are joined.
    EXPECT_EQ(s.column("KOD"), QStringList({"K1", "K2"}));

    // Everything unchecked removes the column's filter only.
    form = openFunnel(s, 1);
    for (int i = 0; i < form->CheckBoxList->count(); ++i)
        form->CheckBoxList->SetChecked(i, false);
    form->btOkClick();
    EXPECT_FALSE(s.g->IsFieldFiltered("NEV"));
    EXPECT_TRUE(s.g->IsFieldFiltered("ADAG"));
    // NEV no longer filters; "ADAG < 50" alone leaves K1 to K4.
    EXPECT_EQ(k.t.recordCount(), 4);

    // Cancel applies nothing and forgets the open column.
    form = openFunnel(s, 1);
    form->CheckBoxList->SetChecked(2, false);
    form->btCancelClick();
    EXPECT_EQ(s.g->FilterDlgLastColIdx, -1);
    EXPECT_EQ(k.t.recordCount(), 4);
}

// One record holds the very text that stands for blank cells. The two entries must stay apart both
// in the list and in the filter they build.
TEST(Funnel, ACellHoldingTheBlankEntrysTextIsFilteredAsText) {
    Kitchen k;
    // The last record is K6; its name is overwritten before the grid is created.
    k.t.last();
    k.t.edit();
    k.t.field("NEV").setValue(QString::fromUtf8("(üres)")); // K6
    k.t.post();
    Screen s(&k.t);
    TrDBGridFilterForm* form = openFunnel(s, 1);
    ASSERT_TRUE(form);
    // The text is shown in quotes: only the blank cells' entry reads "(üres)".
    EXPECT_EQ(lines(form), QStringList({"[x] (mindet kiválaszt)", "[x] (üres)", "[x] „(üres)”", "[x] alma",
                                        "[x] barack", "[x] körte"}));
    form->CheckBoxList->SetChecked(0, false);
    form->CheckBoxListClickCheck(0);
    for (int i = 1; i < form->CheckBoxList->count(); ++i)
        form->CheckBoxList->SetChecked(i, i == 2);
    // Only the quoted entry is ticked, so the filter must compare with the text and not with NULL.
    form->btOkClick();
    EXPECT_EQ(s.g->GetColumnFilterString(), "(NEV = '(üres)')");
    EXPECT_EQ(s.column("KOD"), QStringList({"K6"}));
    // The first is the blank cell.
    form = openFunnel(s, 1);
    for (int i = 0; i < form->CheckBoxList->count(); ++i)
        form->CheckBoxList->SetChecked(i, i == 1);
    form->btOkClick();
    // The blank entry finds K4, whose name is NULL, and not K6.
    EXPECT_EQ(s.column("KOD"), QStringList({"K4"}));
}

// Enough distinct values for the loading to show its progress window, so that it can be cancelled
// halfway.
TEST(Funnel, ACancelledLoadKeepsTheValuesFoundSoFar) {
    db::MemTable t;
    t.addField("KOD", FieldType::String, 8);
    t.open();
    for (int i = 0; i < 3000; ++i) {
        t.append();
        // Padded to five digits, so text order equals number order and "00000" comes first in the
        // list.
        t.field("KOD").setValue(QStringLiteral("%1").arg(i, 5, 10, QChar('0')));
        t.post();
    }
    Screen s(&t);
    // Screen sets up columns for Kitchen's fields, and this table has only KOD.
    s.g->ClearColumns();
    s.g->AddColumn("KOD", "Kód", 200);
    QApplication::processEvents();
    bool sawProgress = false;
    // The progress window's cancel link is pressed while the values load.
    QTimer::singleShot(0, [&] {
        QWidget* progress = rlib::ProgressForm();
        sawProgress = progress && progress->isVisible();
        // The signal is raised by name, so the test needs neither the link's class nor a mouse
        // position.
        if (QWidget* link = progress ? progress->findChild<QWidget*>("link") : nullptr)
            QMetaObject::invokeMethod(link, "clicked");
    });
    TrDBGridFilterForm* form = openFunnel(s, 0);
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(form->Aborted());
    EXPECT_GT(form->CheckBoxList->count(), 1);
    // All 3000 values plus the select-all entry would make 3001, so fewer means that loading
    // stopped early.
    EXPECT_LT(form->CheckBoxList->count(), 3001);
    EXPECT_EQ(rlib::ProgressForm(), nullptr) << "the progress window is gone";
    EXPECT_EQ(form->CheckBoxList->ItemText(1), "00000");
}

namespace {

// One condition to enter: the column to open, what to do in the dialog, and the filter that must
// come out of it.
struct CondCase {
    const char* name;
    int column;
    std::function<void(TrDBGridFilterCondForm&)> fill;
    const char* filter;
};

} // namespace

// Each case opens the funnel, goes on to the condition dialog and fills one page there. The last
// part reopens the number page to see that its values were kept without being written to disk.
TEST(ConditionDialog, EachPageBuildsItsConditionAndKeepsItsValuesInMemory) {
    QTemporaryDir dir;
    const QString exeBefore = rlib::GetExeFilePath();
    // The program's path is moved into the temporary folder, so a settings file written beside it
    // would turn up there. The final check finds that folder empty.
    rlib::SetExeFilePathOverride(dir.filePath("pelvar"));
    Kitchen k;
    ScriptedModal modal;
    {
        // This block ends before the folder is checked, so whatever closing the grid and its
        // dialogs might write is covered too.
        Screen s(&k.t);
        const CondCase cases[] = {
            {"number range", 2,
             [](TrDBGridFilterCondForm& d) {
                 d.lbSignNum_nostore->setCurrentRow(6);
                 d.eValNum1->setText("15");
                 d.eValNum2->setText("");
                 EXPECT_FALSE(d.btOk->isEnabled()) << "the second bound is missing";
                 d.eValNum2->setText("-");
                 // The button can be pressed, as the field is not empty, but "-" is not yet a
                 // number. The dialog stays open with the text untouched.
                 d.btOk->click();
                 EXPECT_EQ(d.result(), 0) << "a half-typed bound filters nothing";
                 EXPECT_EQ(d.eValNum2->text(), "-");
                 d.eValNum2->setText("40");
             },
             "((ADAG>=15) AND (ADAG<=40))"},
            {"text contains", 1,
             [](TrDBGridFilterCondForm& d) {
                 d.lbSignText_nostore->setCurrentRow(3);
                 d.cbValText1_nostore->setEditText("");
                 EXPECT_FALSE(d.btOk->isEnabled());
                 // "alma", "barack" and "körte": the two spellings of "alma" count once.
                 EXPECT_EQ(d.cbValText1_nostore->count(), 3) << "the funnel's values without (üres)";
                 // The apostrophe must come out doubled, or it would end the quoted text in the
                 // filter.
                 d.cbValText1_nostore->setEditText("O'N");
             },
             "(NEV LIKE '*O''N*')"},
            {"date period", 3,
             [](TrDBGridFilterCondForm& d) {
                 d.lbSignDate_nostore->setCurrentRow(3);
                 EXPECT_FALSE(d.eValDate2->isHidden());
                 // 15 June lies in the second quarter, so one step on gives 1 July to 30
                 // September.
                 d.mnPeriodClick("rQuarter3", 1); // the next quarter of 2019-06-15
             },
             "((DATUM>='2019.07.01.') AND (DATUM<='2019.09.30.'))"},
        };
        for (const CondCase& c : cases) {
            SCOPED_TRACE(c.name);
            // Each expected string holds one condition only, so nothing may be left over from the
            // case before.
            s.g->ResetFilter();
            TrDBGridFilterForm* form = openFunnel(s, c.column);
            // The answer is queued first, because the click below opens the dialog and returns
            // only when it has closed.
            modal.dialogs.push_back([&](QDialog& dlg) {
                auto& d = dynamic_cast<TrDBGridFilterCondForm&>(dlg);
                // A fixed day makes the period case give the same dates whenever the test runs.
                d.Today = [] { return QDate(2019, 6, 15); };
                c.fill(d);
                EXPECT_TRUE(d.btOk->isEnabled());
                d.btOk->click();
                return d.result();
            });
            form->tbEnterClick();
            EXPECT_EQ(s.g->GetColumnFilterString(), QString::fromUtf8(c.filter));
        }
        // The number page opens again with its last operator and values.
        TrDBGridFilterForm* form = openFunnel(s, 2);
        modal.dialogs.push_back([](QDialog& dlg) {
            auto& d = dynamic_cast<TrDBGridFilterCondForm&>(dlg);
            EXPECT_EQ(d.windowTitle(), "ADAG");
            // The filters were reset after the number case, so the operator and the bounds can
            // only come from what the dialog remembered.
            EXPECT_EQ(d.lbSignNum_nostore->currentRow(), 6);
            EXPECT_FALSE(d.lbSignNum_nostore->item(0)->data(Qt::CheckStateRole).isValid())
                << "an operator list shows no check boxes";
            EXPECT_EQ(d.eValNum2->text(), "40");
            EXPECT_FALSE(d.eValNum2->isHidden());
            // Rejecting leaves the filter alone; this visit only reads the fields.
            return int(QDialog::Rejected);
        });
        form->tbEnterClick();
        // Three cases and the reopening.
        EXPECT_EQ(modal.dialogCount, 4);
    }
    // The override is global to the program, so the old path is put back for the tests that
    // follow.
    rlib::SetExeFilePathOverride(exeBefore);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "rDBGridFilterForm is never written";
}
