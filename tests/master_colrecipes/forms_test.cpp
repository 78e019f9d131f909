// The column-recipe browser and editor where the forms' own behaviour is the
// point: a new recipe entered through the editor's Enter walk and split, an
// abort, a cancelled article pick, the category filter, the check's problem
// list in the wait box, and the main window's button.
#include "common/dolgozom.h"
#include "common/launch.h"
#include "common/registry.h"
#include "colfixture.h"
#include "master/receptek_korcsop.h"
#include "master/receptimp_korcsop.h"
#include "master/register_colrecipes.h"
#include "support/grid_cells.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include <deque>

#include <gtest/gtest.h>

namespace {

// Answers of the pickers, in order; none left = cancelled.
std::deque<launch::PickResult>& picks() {
    // A static inside the function is built at first use, so no order of initialisation between
    // files matters.
    static std::deque<launch::PickResult> p;
    return p;
}
// Counts cancelled openings too, so a test can tell that no picker was opened from one that was
// opened and given up.
int pickCalls = 0;

void queuePick(const QString& kod, const QString& nev) {
    launch::PickResult r;
    r.chosen = true;
    r.row.insert(QStringLiteral("KOD"), kod);
    r.row.insert(QStringLiteral("NEV"), nev);
    picks().push_back(r);
}

// Creates the browser and the editor and hands them to the global form holders, through which the
// two forms are reached. A test scripts what happens inside the modal editor, then starts it with
// a browser method such as ujRecept or javitas; the scripted function runs while that call is
// still waiting.
class ColRecipeForms : public ColRecipeTest {
  protected:
    void SetUp() override {
        ColRecipeTest::SetUp();
        // The queue and the counter outlive a single test, so leftovers of the previous one have
        // to go.
        picks().clear();
        pickCalls = 0;
        // The three pickers share one queue, so answers are taken in the order the pickers open,
        // whichever of them asks.
        for (const char* name : {"fforaktar", "etelkaegoria", "receptek"})
            launch::addPicker(QString::fromLatin1(name), [](const QString&) {
                ++pickCalls;
                // A default result has no choice in it, which the forms take as a cancelled pick.
                if (picks().empty()) return launch::PickResult();
                launch::PickResult r = picks().front();
                picks().pop_front();
                return r;
            });
        // The two prices differ, 300 and 120, so that a test can see which one a new line takes.
        addArticle({"00000123456", "Bab", 300, 120, 0, 1000, 0, 0, 0, {"07"}});
        receptek_korcsop.set(new Treceptek_korcsop);
        receptimp_korcsop.set(new Treceptimp_korcsop);
        // A failed assertion here leaves SetUp at once, and GoogleTest then skips the test body,
        // so the two pointers below are not used while null.
        ASSERT_TRUE(receptek_korcsop()->runCreate());
        ASSERT_TRUE(receptimp_korcsop()->runCreate());
        browser = receptek_korcsop();
        editor = receptimp_korcsop();
    }
    void TearDown() override {
        // The forms go before the base class takes the schema down. The launcher test has them
        // freed already; the holders then give null, and deleting null does nothing.
        delete receptimp_korcsop();
        delete receptek_korcsop();
        ColRecipeTest::TearDown();
    }
    // Types an article code into the current row's code cell and presses Enter.
    void enterArticle(const QString& code) {
        // The field takes a value only in edit state, and gridEnter acts on the selected column,
        // so both are set up before the call.
        editor->Table1->edit();
        editor->Table1->field("CIKKSZAM").setAsString(code);
        editor->selectColumn("CIKKSZAM");
        editor->gridEnter();
    }
    Treceptek_korcsop* browser = nullptr;
    Treceptimp_korcsop* editor = nullptr;
};

TEST_F(ColRecipeForms, ANewRecipeIsEnteredStoredAndSplit) {
    ScriptedModal modal;
    modal.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(&d, editor);
        // A new recipe opens with the full set of padded rows, and its head carries a placeholder
        // name until one is entered.
        EXPECT_EQ(editor->Table1->recordCount(), 40);
        EXPECT_EQ(editor->head()->field("NEV").asString(), "Név");
        editor->head()->field("NEV").setAsString("Bableves");
        // The age group chosen here decides where Enter goes from the code cell: group 03 leads to
        // KESZLET03. Without a choice it leads to KESZLET01, as a later test shows.
        editor->Tkorcsoportok->locateExact("KOD", "03");
        editor->Table1->first();
        enterArticle("123456"); // six characters: the main group's zeros go in front
        EXPECT_EQ(editor->selectedField(), "KESZLET03");
        editor->Table1->edit();
        editor->Table1->field("KESZLET03").setAsFloat(2.5);
        // Enter in the quantity cell ends the row and goes on to the code cell of the next one.
        editor->gridEnter();
        EXPECT_EQ(editor->Table1->recNo(), 2);
        EXPECT_EQ(editor->selectedField(), "CIKKSZAM");
        // Portions the small-integer column cannot hold are refused, not cut by the server.
        editor->head()->field("ADAGSZAM").setAsInteger(100000);
        editor->okClick();
        EXPECT_TRUE(modal.saw("Az adagszám 0 és 32767 közötti egész szám lehet."));
        EXPECT_TRUE(editor->isVisible());
        editor->head()->field("ADAGSZAM").setAsInteger(100);
        editor->okClick();
        return int(QDialog::Accepted);
    });
    // Answers are used up in the order the messages appear: the refusal of the portions comes
    // first, the split question after the accepted OK.
    modal.answer(QMessageBox::Ok);  // the portions message
    modal.answer(QMessageBox::Yes); // the split question
    browser->ujRecept();

    EXPECT_EQ(text("SELECT CONCAT(KOD, '|', NEV, '|', ADAGSZAM, '|', T1) FROM receptfej_oszlop"),
              "00001|Bableves|100|3");
    EXPECT_EQ(value("SELECT DATUM FROM receptfej_oszlop").toDate(), QDate::currentDate());
    EXPECT_EQ(count("SELECT COUNT(*) FROM recepttet_oszlop"), 1); // the 39 empty rows are dropped
    // KESZLET 1 is the single pick, 2.5 the quantity typed for group 03. The price 120 is the
    // article's BESZAR and not its EGYSEGAR of 300.
    EXPECT_EQ(text("SELECT CONCAT(CIKKSZAM, '|', NEV, '|', KESZLET, '|', KESZLET03, '|', EGYSEGAR) "
                   "FROM recepttet_oszlop"),
              "00000123456|Bab|1|2.5|120");
    EXPECT_EQ(browser->currentCode(), "00001");
    // The answer Yes made one ordinary recipe from column 03. Its energy per portion is 1000 * 2.5
    // / 100 = 25.
    EXPECT_EQ(text("SELECT CONCAT(KOD, '|', KORCSOPORT, '|', ENERGIA) FROM receptfej"), "00001|03 Iskola|25");
    EXPECT_TRUE(modal.saw("A receptek bontása és kiirása befejeződött"));
}

// Every column's quantity has a recipe line's limits: a refused value is
// named as the recipe line editor names it, the cell keeps its value in edit,
// and nothing of it is stored.
TEST_F(ColRecipeForms, EveryColumnsQuantityHasTheLimitsOfARecipeLine) {
    using namespace gridcells;
    // The limits themselves, 0 and 99999, are accepted and 99999,5 is just over. The refused
    // values come first and 2,5 last, so each round leaves 2.5 in the cell.
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"123456", false}, {"-5", false}, {"99999,5", false},
                 {"99999", true},   {"0", true},   {"2,5", true}};
    ScriptedModal modal;
    modal.dialogs.push_back([&](QDialog& d) {
        d.activateWindow();
        QApplication::processEvents();
        editor->Table1->first();
        enterArticle("123456");
        // The first two columns and the last one, whose field name ends in 10.
        for (int nn : {1, 2, 10}) {
            const int column = editor->DBGrid1->columnOfField(colrecipes::quantityField(nn));
            // Each way of leaving the cell is tried with each value, as the check must not depend
            // on the key or click that ends the edit.
            for (Leave how : {Leave::Enter, Leave::Tab, Leave::Click})
                for (const auto& c : cases) {
                    SCOPED_TRACE(
                        QStringLiteral("Me. %1, %2, %3").arg(nn).arg(name(how), c.typed).toStdString());
                    // Old messages would let the check for a refusal pass on the text of an
                    // earlier case.
                    modal.messages.clear();
                    // Leaving a cell may move to another row, so the first row is sought again
                    // before each reading.
                    editor->Table1->first();
                    const double before = editor->Table1->field(colrecipes::quantityField(nn)).asFloat();
                    typeCell(*editor->DBGrid1, column, c.typed, how);
                    editor->Table1->first();
                    const double now = editor->Table1->field(colrecipes::quantityField(nn)).asFloat();
                    if (c.taken) {
                        EXPECT_TRUE(modal.messages.empty()) << modal.texts().join('|').toStdString();
                        EXPECT_DOUBLE_EQ(now, QString(c.typed).replace(',', '.').toDouble());
                        continue;
                    }
                    EXPECT_TRUE(
                        modal.saw("A recept sorának mennyisége 0 és 99 999 közötti szám lehet (a tétel "
                                  "mértékegységében)."));
                    EXPECT_DOUBLE_EQ(now, before);
                    // The cell in edit again, with the focus.
                    EXPECT_EQ(editor->DBGrid1->currentIndex().column(), column);
                    QLineEdit* cell = openEditor(*editor->DBGrid1);
                    EXPECT_NE(cell, nullptr);
                    // Focus can be checked only where the platform gives the program an active
                    // window; elsewhere the open cell editor has to do.
                    if (cell && QApplication::activeWindow()) {
                        EXPECT_EQ(QApplication::focusWidget(), cell);
                    }
                    // Takes the focus out of the refused cell and lets the pending events run, so
                    // that the next case starts from a closed editor.
                    editor->DBGrid1->setFocus();
                    settleEvents();
                }
        }
        // One put into the row another way is refused by OK, and the editor stays.
        editor->Table1->first();
        editor->Table1->edit();
        // Written straight into the field, the value goes past the cell's check, so only the check
        // made by OK can catch it.
        editor->Table1->field(colrecipes::quantityField(2)).setAsFloat(-5);
        editor->Table1->post();
        modal.messages.clear();
        editor->okClick();
        EXPECT_TRUE(modal.saw("0 és 99 999 közötti"));
        EXPECT_TRUE(editor->isVisible());
        editor->Table1->first();
        // OK refuses the -5 and puts 0 in its place, which is why the second OK goes through.
        EXPECT_DOUBLE_EQ(editor->Table1->field(colrecipes::quantityField(2)).asFloat(), 0);
        editor->DBGrid1->setFocus();
        settleEvents();
        editor->okClick();
        return int(QDialog::Accepted);
    });
    browser->ujRecept();
    // Columns 01 and 10 keep the 2.5 accepted last. Column 02 had the same 2.5 until it was
    // overwritten with -5 and set to 0.
    EXPECT_EQ(text("SELECT CONCAT(KESZLET01, '/', KESZLET02, '/', KESZLET10) FROM recepttet_oszlop"),
              "2.5/0/2.5");
}

TEST_F(ColRecipeForms, EnterInTheCodeCellTakesTheArticleOnce) {
    ScriptedModal modal;
    modal.dialogs.push_back([&](QDialog&) {
        editor->activateWindow();
        editor->Table1->first();
        EXPECT_TRUE(editor->DBGrid1->editCell("CIKKSZAM"));
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_NE(cell, nullptr);
        if (cell) {
            cell->setText("123456");
            // A real key event goes to the cell's line edit, instead of a direct call of
            // gridEnter, because both the cell and the grid could react to the same key.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
            QApplication::sendEvent(cell, &enter);
        }
        // What the key press has queued must run before the row is read.
        QApplication::processEvents();
        QApplication::processEvents();
        editor->Table1->first();
        EXPECT_EQ(editor->Table1->field("CIKKSZAM").asString(), "00000123456");
        // Taking the same article into a row again raises KESZLET to 2, so 1 proves that one key
        // press was handled once.
        EXPECT_DOUBLE_EQ(editor->Table1->field("KESZLET").asFloat(), 1);
        EXPECT_EQ(editor->selectedField(), "KESZLET01");
        EXPECT_EQ(pickCalls, 0); // found by its code: no picker
        // The test ends by aborting, so the entered row is not stored.
        editor->megszakitas();
        return int(QDialog::Rejected);
    });
    browser->ujRecept();
}

TEST_F(ColRecipeForms, AnAbortedNewRecipeLeavesNothing) {
    ScriptedModal modal;
    modal.dialogs.push_back([&](QDialog&) {
        editor->Table1->first();
        enterArticle("00000123456");
        editor->megszakitas();
        return int(QDialog::Rejected);
    });
    browser->ujRecept();
    // After an abort the browser is back in its idle state, marked by this text.
    EXPECT_EQ(browser->adatmuvelet, "xxx");
    // The head must go as well as the lines, or the list would show an empty recipe with a used-up
    // code.
    EXPECT_EQ(count("SELECT COUNT(*) FROM receptfej_oszlop"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM recepttet_oszlop"), 0);
    EXPECT_TRUE(modal.messages.empty()); // no split question
}

TEST_F(ColRecipeForms, ACancelledArticlePickKeepsTheRowsArticle) {
    addHead("00001", "Bableves", 10);
    addLine("00001", "00000123456", "Bab", {{1, 1.5}});
    // The rows went in by SQL after the forms had opened their tables, so the browser has to read
    // them again.
    browser->refreshTables();
    ScriptedModal modal;
    modal.dialogs.push_back([&](QDialog&) {
        editor->Table1->first();
        // Codes of six characters are completed with zeros; this one is not, and the message names
        // it just as typed.
        enterArticle("9"); // no such article: refused by name, the row keeps its article
        EXPECT_TRUE(modal.saw("A(z) 9 cikkszám nincs a cikktörzsben."));
        EXPECT_EQ(pickCalls, 0);
        EXPECT_EQ(editor->Table1->field("CIKKSZAM").asString(), "00000123456");
        // The cursor stays in the code cell, so the code can be corrected at once.
        EXPECT_EQ(editor->selectedField(), "CIKKSZAM");
        enterArticle(""); // an empty code: the picker opens and is cancelled
        EXPECT_EQ(pickCalls, 1);
        EXPECT_EQ(editor->Table1->field("CIKKSZAM").asString(), "00000123456");
        editor->okClick();
        return int(QDialog::Accepted);
    });
    modal.answer(QMessageBox::Ok); // the refusal
    // Answering No leaves the ordinary recipes alone; the test is about the column recipe's own
    // line.
    modal.answer(QMessageBox::No); // the split question
    browser->javitas();
    EXPECT_EQ(text("SELECT CONCAT(CIKKSZAM, '|', KESZLET01) FROM recepttet_oszlop"), "00000123456|1.5");
}

TEST_F(ColRecipeForms, TheCategoryFilterNarrowsAndIsRemovedAgain) {
    addHead("00001", "Bableves", 10);
    addHead("00002", "Tökfőzelék", 10);
    // Both heads come from the fixture with category 05, so one is changed to give the filter
    // something to keep out.
    conn->exec("UPDATE receptfej_oszlop SET KATEGORIA = '02 Levesek' WHERE KOD = '00001'");
    browser->refreshTables();
    // One answer for three clicks: the first click uses it, the second removes the filter without
    // asking, and the third finds the queue empty, which counts as cancelled.
    queuePick("02", "Levesek");
    browser->katszuroClick();
    EXPECT_EQ(browser->Table1->recordCount(), 1);
    // No new recipe can be started while the list is filtered.
    EXPECT_FALSE(browser->BitBtn_uj->isEnabled());
    EXPECT_EQ(browser->katszuro->text(), "Kat.szürés törlése");
    browser->katszuroClick();
    EXPECT_EQ(browser->Table1->recordCount(), 2);
    EXPECT_TRUE(browser->BitBtn_uj->isEnabled());
    // A cancelled category choice leaves the view as it is.
    browser->katszuroClick();
    EXPECT_EQ(browser->Table1->recordCount(), 2);
    EXPECT_EQ(browser->katszuro->text(), "Kategoria szürés");
}

TEST_F(ColRecipeForms, TheCheckListsUnknownArticlesInTheWaitBox) {
    Tdolgozom box;
    // The box lives on the stack, so its holder must be set back to null before the test ends or
    // it would point to a dead object.
    dolgozom.set(&box);
    addHead("00001", "Bableves", 10);
    addLine("00001", "00900000009", "Titok", {{1, 1}});
    browser->refreshTables();
    ScriptedModal modal;
    QString listed;
    modal.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(&d, &box);
        listed = box.Memo1->toPlainText();
        // The explanation is readable: the label's text fits the label.
        EXPECT_LE(box.mitcsinalok->heightForWidth(box.mitcsinalok->width()), box.mitcsinalok->height());
        // The check waits in this box until its OK is pressed, so the list is copied out before
        // that.
        box.okbuttonClick();
        return int(QDialog::Accepted);
    });
    browser->ellenorzes();
    dolgozom.set(nullptr);
    EXPECT_TRUE(listed.contains("00900000009"));
    EXPECT_TRUE(listed.startsWith("A program receptben szereplő anyag nevéhez hozzáfűzött (#) jelet."));
    EXPECT_TRUE(modal.saw("Receptek ellenőrzése befejeződött."));
    // The head is marked along with the line, and the browser shows the new name without a refresh
    // by the test.
    EXPECT_EQ(browser->Table1->field("NEV").asString(), "(#) Bableves");
}

TEST_F(ColRecipeForms, TheMainWindowButtonShowsTheBrowserAndFreesBoth) {
    // The fixture's pair is freed so that the launcher has to create its own, as it does in the
    // program.
    delete receptimp_korcsop();
    delete receptek_korcsop();
    registerColumnRecipeForms();
    ASSERT_TRUE(registry::hasLauncher("ButtonClick"));
    ScriptedModal modal;
    modal.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Anyagkiszabatok - receptúrák korcsoport oszlopos elrendezésben");
        EXPECT_NE(receptimp_korcsop(), nullptr);
        // Closing by Rejected must still lead to the clean-up that is checked after the launcher
        // returns.
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(registry::runLauncher("ButtonClick"));
    EXPECT_EQ(modal.dialogCount, 1);
    EXPECT_EQ(receptek_korcsop(), nullptr);
    EXPECT_EQ(receptimp_korcsop(), nullptr);
}

} // namespace
