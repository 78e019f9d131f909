// The recipe browser and its line editor where the forms' own behaviour is
// the point: a new recipe entered through the editor's Enter walk, an abort,
// a change and a copy of a long recipe, the picker role with the shared
// age-group filter, the type-ahead, the filters and the age-group delete.
#include "common/dolgozom.h"
#include "common/launch.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/settings.h"
#include "helpers.h"
#include "master/receptek.h"
#include "master/receptek_korcsop.h"
#include "master/receptimp.h"
#include "master/receptimp_korcsop.h"
#include "support/grid_cells.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>

#include <deque>

using namespace recipetest;

namespace {

// Answers of the pickers the recipe forms use, in order; none left = cancelled.
std::deque<launch::PickResult>& picks() {
    // The queue is static and outlives a test, so SetUp empties it; an answer left by a failed
    // test would otherwise go to the next one's first picker.
    static std::deque<launch::PickResult> p;
    return p;
}

// The row holds KOD and NEV, the two values these tests give a picker. Queue the answer before the
// step that opens the picker.
void queuePick(const QString& kod, const QString& nev = QString()) {
    launch::PickResult r;
    r.chosen = true;
    r.row.insert(QStringLiteral("KOD"), kod);
    r.row.insert(QStringLiteral("NEV"), nev);
    picks().push_back(r);
}

// Gives the tests two articles, scripted pickers and a scripted modal loop. A test writes its
// recipes, calls makeForms, pushes a handler that plays the user inside the dialog, then starts
// the action on the browser and reads the result from the database.
class RecipeForms : public RecipeDbTest {
  protected:
    void SetUp() override {
        RecipeDbTest::SetUp();
        // All four pickers draw on the one queue, whichever of them is opened. The order of
        // queuePick calls therefore has to match the order in which the forms open them.
        for (const char* name : {"fforaktar", "etelkaegoria", "korcsoportok", "ebetusok"})
            launch::addPicker(QString::fromLatin1(name), [](const QString&) {
                if (picks().empty()) return launch::PickResult();
                launch::PickResult r = picks().front();
                picks().pop_front();
                return r;
            });
        picks().clear();
        // The figures the tests below count with: Liszt costs 100, has energy 1000, waste 20 % and
        // allergen 01; Tej costs 10, has energy 200, no waste and allergens 07 and 01.
        addArticle(*conn, {"00000123456", "Liszt", 100, 1000, 20, {"01"}, 40, 300, 120});
        addArticle(*conn, {"A2", "Tej", 10, 200, 0, {"07", "01"}});
    }
    // The forms go before the base class takes down the schema their tables are open on. The
    // session is shared by the whole program, so an age group or sound switch set by one test must
    // be put back for the next.
    void TearDown() override {
        delete receptek();
        delete receptimp();
        session::current().receptkorcsoport.clear();
        session::current().hangkell = false;
        SchemaTest::TearDown();
    }
    // The editor is made before the browser, and both are created before a test uses them. Recipes
    // are written before this call; one added later needs refreshTables, or the menu's launcher,
    // to be seen.
    void makeForms() {
        receptimp.set(new Treceptimp);
        ASSERT_TRUE(receptimp()->runCreate());
        receptek.set(new Treceptek);
        ASSERT_TRUE(receptek()->runCreate());
    }
    // Types into the current row's cell of the entry grid and confirms it with Enter.
    void enterCell(int column, const QVariant& v) {
        // The value is posted to the row first and the Enter step runs after, so gridEnter finds
        // it there. This goes round the cell's editor widget; tests about the widget itself use
        // editCell or typeCell. A column other than ColCikkszam is treated as the quantity.
        db::MemTable& rows = *receptimp()->Table1;
        const char* field = column == Treceptimp::ColCikkszam ? "CIKKSZAM" : "KESZLET";
        rows.edit();
        rows.field(QLatin1String(field)).setValue(v);
        rows.post();
        receptimp()->setColumn(column);
        receptimp()->gridEnter();
    }
    ScriptedModal modal;
};

// Goes through one entry from the proposed head to the stored rows. The handler runs while
// ujRecept waits in the modal dialog; what follows ujRecept checks the database.
TEST_F(RecipeForms, NewRecipeThroughTheEditorStoresItsTypedLines) {
    makeForms();
    modal.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(&d, receptimp());
        // The editor has no head of its own: it edits the current record of the browser's Table1,
        // so the test sets the portions there.
        db::DataSet& head = *receptek()->Table1;
        EXPECT_EQ(head.field("KOD").asString(), "00001");
        EXPECT_EQ(head.field("NEV").asString(), "Név");
        EXPECT_EQ(head.field("KATEGORIA").asString(), "01");
        EXPECT_EQ(head.field("KORCSOPORT").asString(), ""); // the age-group table holds no "01"
        EXPECT_EQ(head.field("ADAGSZAM").asInteger(), 100);
        // A new recipe starts with 40 empty rows. The two that get filled are stored and the rest
        // are not, as the count of 2 below shows.
        EXPECT_EQ(receptimp()->Table1->recordCount(), 40);
        receptimp()->Table1->first();
        enterCell(Treceptimp::ColCikkszam, "123456"); // six characters: completed to eleven
        EXPECT_EQ(receptimp()->Table1->field("CIKKSZAM").asString(), "00000123456");
        EXPECT_EQ(receptimp()->Table1->field("NEV").asString(), "Liszt");
        EXPECT_EQ(receptimp()->column(), int(Treceptimp::ColKeszlet));
        enterCell(Treceptimp::ColKeszlet, 2.5);
        EXPECT_EQ(receptimp()->Table1->recNo(), 2); // on to the next row's code
        EXPECT_EQ(receptimp()->column(), int(Treceptimp::ColCikkszam));
        // The answer is queued before the wrong code is typed. It is still there after "B", which
        // proves that no picker was opened, and it is used up by "A".
        queuePick("A2", "Tej");
        enterCell(Treceptimp::ColCikkszam, "B"); // a code no article begins with is refused by name
        EXPECT_TRUE(modal.saw("A(z) B cikkszám nincs a cikktörzsben."));
        EXPECT_EQ(receptimp()->Table1->field("CIKKSZAM").asString(), ""); // the new line is empty again
        EXPECT_EQ(receptimp()->column(), int(Treceptimp::ColCikkszam));
        EXPECT_EQ(picks().size(), 1u);           // no picker
        enterCell(Treceptimp::ColCikkszam, "A"); // a begun code opens the picker
        EXPECT_TRUE(picks().empty());
        enterCell(Treceptimp::ColKeszlet, 1);
        // A waste percentage that cannot be applied is refused.
        db::MemTable& rows = *receptimp()->Table1;
        // The refusal happens at post, not at OK: the message appears and the waste goes back to
        // the 0 the field is then checked for.
        rows.first();
        rows.edit();
        rows.field("HULLADEK").setAsFloat(100);
        rows.post();
        EXPECT_TRUE(modal.saw("100-nál kisebb"));
        EXPECT_EQ(rows.field("HULLADEK").asFloat(), 0);
        // mennyi recalculates from the rows as they are: 2.5 x 100 + 1 x 10 = 260, and 260 / 3 =
        // 86,67.
        head.field("ADAGSZAM").setAsInteger(3);
        receptimp()->mennyi();
        EXPECT_EQ(receptimp()->DBEdit3->text(), "86,67"); // 260 Ft for 3 portions
        head.field("ADAGSZAM").setAsInteger(-4);          // refused: the editor stays open
        receptimp()->okClick();
        EXPECT_TRUE(modal.saw("Az adagszám 0 és 32767 közötti egész szám lehet."));
        EXPECT_TRUE(receptimp()->isVisible());
        // The stored figures below are for these 2 portions, not for the 3 tried above.
        head.field("ADAGSZAM").setAsInteger(2);
        receptimp()->okClick();
        return int(QDialog::Accepted);
    });
    receptek()->ujRecept();
    EXPECT_EQ(modal.dialogCount, 1);
    EXPECT_EQ(num("SELECT COUNT(*) FROM receptfej"), 1);
    EXPECT_EQ(num("SELECT COUNT(*) FROM recepttet WHERE KOD = '00001'"), 2);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CIKKSZAM ORDER BY id) FROM recepttet"), "00000123456,A2");
    EXPECT_EQ(num("SELECT HULLADEK FROM recepttet WHERE CIKKSZAM = 'A2'"), 0);
    EXPECT_EQ(num("SELECT T1 FROM recepttet WHERE CIKKSZAM = 'A2'"), 10); // the article's sale price
    // Waste lowers the energy but not the cost: (2.5 x 1000 x 0.8 + 200) / 2 = 1100 per portion.
    EXPECT_DOUBLE_EQ(num("SELECT ENERGIA FROM receptfej"), (2.5 * 1000 * 0.8 + 200) / 2);
    // The same quantities without waste: (250 + 10) / 2 = 130.
    EXPECT_DOUBLE_EQ(num("SELECT EGYSEGAR FROM receptfej"), (2.5 * 100 + 10) / 2);
    // Liszt brings 01, Tej brings 07 and 01 again, and 01 is kept once. CONCAT_WS skips NULL but
    // not an empty string, so the slash at the end shows that ALER3 is stored empty and not as
    // NULL.
    EXPECT_EQ(text("SELECT CONCAT_WS('/', ALER1, ALER2, ALER3) FROM receptfej"), "01/07/");
    // Lines and head carry one and the same date.
    EXPECT_EQ(text("SELECT DATUM FROM recepttet LIMIT 1"), text("SELECT DATUM FROM receptfej"));
    EXPECT_EQ(receptek()->currentCode(), "00001");
    EXPECT_TRUE(picks().empty());
}

// Recipe 00201: Enter on a line's code keeps the line; a code no article has
// is refused and the line keeps its article; a line left at 0 is asked about
// at OK, and only Yes drops it.
TEST_F(RecipeForms, LinesAreNeverDroppedWithoutAWord) {
    // The two lines differ in article and quantity, so the checks can tell which one was touched.
    addHead(*conn, "00201", "Céklasaláta", 10);
    addLine(*conn, "00201", "00000123456", 0.8, 0, "Liszt");
    addLine(*conn, "00201", "A2", 0.5, 0, "Tej");
    conn->exec("UPDATE recepttet SET MEGYSEG = 'kg'");
    makeForms();
    ASSERT_TRUE(receptek()->Table1->locateExact("KOD", "00201"));
    modal.dialogs.push_back([&](QDialog&) {
        db::MemTable& rows = *receptimp()->Table1;
        rows.first();
        receptimp()->setColumn(Treceptimp::ColCikkszam);
        receptimp()->gridEnter(); // Enter on the code, nothing typed
        EXPECT_DOUBLE_EQ(rows.field("KESZLET").asFloat(), 0.8);
        EXPECT_EQ(rows.field("NEV").asString(), "Liszt");
        EXPECT_EQ(receptimp()->column(), int(Treceptimp::ColKeszlet));

        rows.next();
        // This answer must stay unused. A picker opened for the unknown code would take it and put
        // Liszt on the line, and the size check below would fail.
        queuePick("00000123456", "Liszt");
        enterCell(Treceptimp::ColCikkszam, "99999999999");
        EXPECT_TRUE(modal.saw("A(z) 99999999999 cikkszám nincs a cikktörzsben."));
        EXPECT_EQ(rows.field("CIKKSZAM").asString(), "A2");
        EXPECT_EQ(rows.field("NEV").asString(), "Tej");
        EXPECT_DOUBLE_EQ(rows.field("KESZLET").asFloat(), 0.5);
        EXPECT_EQ(receptimp()->column(), int(Treceptimp::ColCikkszam));
        EXPECT_EQ(picks().size(), 1u); // the typed code decided: no picker
        // Taken away so that no later step of this test can pick it up.
        picks().clear();

        // The grid accepts a 0 without a word; the question about the line comes at OK.
        enterCell(Treceptimp::ColKeszlet, 0);
        receptimp()->okClick(); // the question's default is No: the editor stays on the line
        EXPECT_TRUE(modal.saw("A(z) Tej sor mennyisége 0: törli?"));
        EXPECT_EQ(modal.messages.back().defaultButton, QMessageBox::No);
        EXPECT_TRUE(receptimp()->isVisible());
        EXPECT_EQ(rows.recNo(), 2);
        EXPECT_EQ(receptimp()->column(), int(Treceptimp::ColKeszlet));
        // The Yes is queued for the question that the next okClick asks.
        modal.answer(QMessageBox::Yes);
        receptimp()->okClick();
        return int(QDialog::Accepted);
    });
    receptek()->javitas();
    // The line answered with Yes is gone, and the other keeps the 0.8 it had before Enter was
    // pressed on it.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, '=', KESZLET) ORDER BY id) FROM recepttet "
                   "WHERE KOD = '00201'"),
              "00000123456=0.8");
}

// Recipe 00201 as a cook edits it: a double click edits the cell clicked and
// walks nowhere; a refused code leaves its line as it was, field by field; a
// quantity past the limit is refused naming it, the cell kept in edit; every
// stored line's figures agree with its stored waste.
TEST_F(RecipeForms, ARefusedValueLeavesItsLineAsItWasAndStoredFiguresAgreeWithTheWaste) {
    using namespace gridcells;
    addHead(*conn, "00201", "Almás pite", 10);
    addLine(*conn, "00201", "00000123456", 2, 10, "Liszt"); // its own 10 %, the article has 20 %
    addLine(*conn, "00201", "A2", 0.5, 0, "Tej");
    conn->exec("UPDATE recepttet SET MEGYSEG = 'kg'");
    makeForms();
    ASSERT_TRUE(receptek()->Table1->locateExact("KOD", "00201"));
    modal.dialogs.push_back([&](QDialog& d) {
        Treceptimp& e = *receptimp();
        db::MemTable& rows = *e.Table1;
        // The grid has to be in the active window, with its events handled, before clicks and key
        // events reach a cell editor as they do for a user.
        d.activateWindow();
        QApplication::processEvents();
        rows.first();
        doubleClick(*e.DBGrid1, 0, Treceptimp::ColKeszlet);
        QLineEdit* editor = openEditor(*e.DBGrid1);
        // EXPECT and not ASSERT: this handler returns an int, and ASSERT may only stand in a
        // function without a result. That is why the editor is tested for null again before it is
        // used.
        EXPECT_NE(editor, nullptr);
        EXPECT_EQ(e.DBGrid1->currentIndex().column(), int(Treceptimp::ColKeszlet));
        EXPECT_EQ(rows.recNo(), 1);
        EXPECT_EQ(rows.field("HULLADEK").asFloat(), 10); // nothing walked
        if (editor) {
            // Typed with a decimal comma, as on a Hungarian keyboard; the field must hold 7.2.
            editor->setText("7,2");
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(editor, &enter);
            // The editor closes and the step after Enter runs through the event loop, so the
            // events are let through before the row is read.
            settleEvents();
        }
        // Enter on the quantity may have moved on to another row, so the check goes back to the
        // first one.
        rows.first();
        EXPECT_DOUBLE_EQ(rows.field("KESZLET").asFloat(), 7.2);
        EXPECT_EQ(rows.field("HULLADEK").asFloat(), 20); // a new quantity: the article's waste applies

        rows.next();
        // Takes the whole current row by field name, so that a refused entry is compared in all
        // its fields and not just the visible ones.
        auto line = [&rows] {
            QVariantMap v;
            for (int i = 0; i < rows.fieldCount(); ++i)
                v.insert(rows.fieldDefs()[size_t(i)].name, rows.value(i));
            return v;
        };
        const QVariantMap before = line();
        // A quantity typed into the code column by mistake: it is no article, so it is refused and
        // row 2 must not change.
        typeCell(*e.DBGrid1, Treceptimp::ColCikkszam, "7,2", Leave::Enter);
        EXPECT_TRUE(modal.saw("A(z) 7,2 cikkszám nincs a cikktörzsben."));
        EXPECT_EQ(rows.recNo(), 2);
        const QVariantMap after = line();
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();

        // Here the cell is left by a click elsewhere instead of Enter; the limit must hold that
        // way too, and the row must not be left.
        typeCell(*e.DBGrid1, Treceptimp::ColKeszlet, "99999999999", Leave::Click);
        EXPECT_TRUE(modal.saw("0 és 99 999 közötti"));
        EXPECT_EQ(rows.recNo(), 2);
        EXPECT_DOUBLE_EQ(rows.field("KESZLET").asFloat(), 0.5);
        EXPECT_NE(openEditor(*e.DBGrid1), nullptr); // the cell in edit again
        // One put in the row another way is refused by OK.
        rows.edit();
        // Written straight to the row, this amount does not pass through the cell's check, so OK
        // has to test the limit again. It then puts back the 0.5.
        rows.field("KESZLET").setAsFloat(1e11);
        rows.post();
        // The same limit text was shown a moment ago; without the clearing, saw would find the old
        // message and the check would prove nothing.
        modal.messages.clear();
        e.okClick();
        EXPECT_TRUE(modal.saw("0 és 99 999 közötti"));
        EXPECT_TRUE(e.isVisible());
        EXPECT_DOUBLE_EQ(rows.field("KESZLET").asFloat(), 0.5);
        // The quantity is back to a valid one, so the second OK goes through.
        e.okClick();
        return int(QDialog::Accepted);
    });
    receptek()->javitas();
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, '=', KESZLET, '/', HULLADEK) ORDER BY id) FROM "
                   "recepttet WHERE KOD = '00201'"),
              "00000123456=7.2/20,A2=0.5/0");
    // Counts the lines whose energy does not follow from their own quantity and waste. For Liszt
    // 7.2 x 1000 x 80 / 100 = 5760 must be stored; a line that kept the figure of its old 10 %
    // waste would be counted.
    EXPECT_EQ(num("SELECT COUNT(*) FROM recepttet l JOIN cikktorzs c ON c.KOD = l.CIKKSZAM WHERE l.KOD = "
                  "'00201' AND ABS(l.ENERGIA - l.KESZLET * c.KALORIA * (100 - l.HULLADEK) / 100) > 1e-6"),
              0);
}

// The first line holds 1 to 7, the second 7, 9, 10 and 8. In order of first appearance that makes
// ten codes, of which the head takes 1 to 7, 9 and 10, and 8 is the one left out.
TEST_F(RecipeForms, SavingARecipeWithMoreAllergensThanItsHeadKeepsSaysSoOnce) {
    addHead(*conn, "00740", "Paradicsomleves (Felnőtt)", 10);
    addLine(*conn, "00740", "A2", 1, 0, "Paradicsom");
    addLine(*conn, "00740", "A2", 1, 0, "Citrom konzerv 1");
    // Both lines have the article A2, so they are told apart by name. Their codes differ from the
    // article's, and the notice must list those of the lines.
    conn->exec(
        "UPDATE recepttet SET ALER1 = '1', ALER2 = '2', ALER3 = '3', ALER4 = '4', ALER5 = '5', ALER6 = '6', "
        "ALER7 = '7' WHERE NEV = 'Paradicsom'");
    conn->exec(
        "UPDATE recepttet SET ALER1 = '7', ALER2 = '9', ALER3 = '10', ALER4 = '8' WHERE NEV LIKE 'Citrom%'");
    makeForms();
    ASSERT_TRUE(receptek()->Table1->locateExact("KOD", "00740"));
    modal.dialogs.push_back([&](QDialog&) {
        receptimp()->okClick();
        return int(QDialog::Accepted);
    });
    receptek()->javitas();
    const QString notice = "A(z) 00740 Paradicsomleves (Felnőtt) recept soraiban 10 különböző allergén van "
                           "(1, 2, 3, 4, 5, 6, 7, 9, 10, 8), a receptfejben csak 9 fér el.";
    // saw would only tell that the notice came; counting shows that it came once.
    int told = 0;
    for (const QString& t : modal.texts())
        told += t.contains(notice) ? 1 : 0;
    EXPECT_EQ(told, 1);
    // The ninth place holds 10 and not 9: the head follows the order of the lines, not the size of
    // the codes.
    EXPECT_EQ(text("SELECT CONCAT_WS('/', ALER1, ALER9) FROM receptfej WHERE KOD = '00740'"), "1/10");
}

// Two aborts in one test: first of a new recipe, then of a change to a stored one. In both the
// name and a line are already altered when megszakitas is called.
TEST_F(RecipeForms, AbortedNewRecipeLeavesNothingAndAbortedChangeKeepsTheOld) {
    makeForms();
    modal.dialogs.push_back([&](QDialog&) {
        receptek()->Table1->field("NEV").setAsString("Eldobott");
        enterCell(Treceptimp::ColCikkszam, "A2");
        enterCell(Treceptimp::ColKeszlet, 3);
        receptimp()->megszakitas();
        return int(QDialog::Rejected);
    });
    receptek()->ujRecept();
    // With adatmuvelet back at "xxx" the browser is no longer in the middle of an entry.
    EXPECT_EQ(receptek()->adatmuvelet, "xxx");
    EXPECT_EQ(num("SELECT COUNT(*) FROM receptfej"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM recepttet"), 0);

    addHead(*conn, "00005", "Régi név", 4);
    addLine(*conn, "00005", "A2", 1);
    // The recipe was written after the forms had opened their tables, so they must read again
    // before first() can find it.
    receptek()->refreshTables();
    receptek()->Table1->first();
    modal.dialogs.push_back([&](QDialog&) {
        receptek()->Table1->field("NEV").setAsString("Új név");
        enterCell(Treceptimp::ColCikkszam, "A2");
        receptimp()->megszakitas();
        return int(QDialog::Rejected);
    });
    receptek()->javitas();
    // The name typed before the abort must not reach the head, and the one old line must still be
    // there.
    EXPECT_EQ(text("SELECT NEV FROM receptfej"), "Régi név");
    EXPECT_EQ(num("SELECT COUNT(*) FROM recepttet"), 1);
}

// 120 lines are three times the 40 rows a new recipe starts with, so this shows that the entry
// table grows with the recipe and does not cut it.
TEST_F(RecipeForms, ChangeAndCopyOfALongRecipeKeepEveryLine) {
    addHead(*conn, "00003", "Hosszú", 10, "02 Óvoda", "03 Húsételek");
    conn->exec("UPDATE receptfej SET INFORMACIO = 'Sütni', T1 = 5");
    // The quantities run from 1 to 120, so their sum, 7260, shows a line lost or stored twice even
    // if the number of lines is right.
    for (int i = 0; i < 120; ++i)
        addLine(*conn, "00003", "A2", i + 1);
    makeForms();
    receptek()->Table1->first();
    // This handler stays in place for both dialogs below, the change and the copy, so the 120 rows
    // are checked in each.
    modal.onDialog = [&](QDialog&) {
        EXPECT_EQ(receptimp()->Table1->recordCount(), 120);
        receptimp()->okClick();
        return int(QDialog::Accepted);
    };
    receptek()->javitas();
    EXPECT_EQ(num("SELECT COUNT(*) FROM recepttet WHERE KOD = '00003'"), 120);
    EXPECT_EQ(num("SELECT SUM(KESZLET) FROM recepttet WHERE KOD = '00003'"), 120 * 121 / 2);
    EXPECT_FALSE(modal.saw("Csonkitva"));

    // The copy takes the next free code, 00004, and passes through the editor before it is stored.
    receptek()->masolas();
    EXPECT_EQ(num("SELECT COUNT(*) FROM recepttet WHERE KOD = '00004'"), 120);
    EXPECT_EQ(num("SELECT COUNT(*) FROM recepttet WHERE KOD = '00003'"), 120);
    // IFNULL keeps the age group's place in the text: CONCAT_WS would leave out a NULL together
    // with its bar.
    EXPECT_EQ(
        text("SELECT CONCAT_WS('|', NEV, INFORMACIO, T1, IFNULL(KORCSOPORT, '')) FROM receptfej WHERE KOD = "
             "'00004'"),
        "Hosszú|Sütni|5|"); // the age group is not copied: the editor's default (no "01" in the table)
    // The copied lines are for the source's 10 portions, so the copy keeps them: same cost per portion.
    EXPECT_EQ(num("SELECT ADAGSZAM FROM receptfej WHERE KOD = '00004'"), 10);
    // Compared with a tolerance, as the cost per portion is a quotient that was calculated in two
    // separate saves.
    EXPECT_NEAR(num("SELECT EGYSEGAR FROM receptfej WHERE KOD = '00004'"),
                num("SELECT EGYSEGAR FROM receptfej WHERE KOD = '00003'"), 1e-9);
    EXPECT_EQ(receptek()->currentCode(), "00004");
}

// An age group is one code wherever it is entered: the form takes it from
// the age-group table and refuses an entered code the table does not hold.
TEST_F(RecipeForms, TheAgeGroupIsACodeOfTheAgeGroupTable) {
    // Mind the name: the age groups are held in the table kategoriak. It has "2" and "01" here but
    // not "03" or "02", and the steps below rest on that.
    conn->exec("INSERT INTO kategoriak (KOD, NEV) VALUES ('2', 'Kicsik'), ('01', 'Bölcsőde')");
    addHead(*conn, "00001", "Régi", 10, "02 Kicsik");
    addLine(*conn, "00001", "A2", 1);
    makeForms();
    receptek()->Table1->first();
    modal.onDialog = [&](QDialog&) {
        db::DataSet& head = *receptek()->Table1;
        // Set in the field directly, so the check that refuses it is the one made at OK.
        head.field("KORCSOPORT").setAsString("03 Nagyok"); // as if entered: no such code
        receptimp()->okClick();
        EXPECT_TRUE(modal.saw("A(z) „03” korcsoport nincs a korcsoportok táblázatában"))
            << modal.texts().join('|').toStdString();
        EXPECT_TRUE(receptimp()->isVisible());
        // "02" is not in the table either, as that has "2". It passes because it is the text the
        // recipe already had, so an old recipe can be saved without choosing its group again.
        head.field("KORCSOPORT").setAsString("02 Kicsik"); // the stored text may stay
        modal.messages.clear();
        receptimp()->okClick();
        EXPECT_TRUE(modal.messages.empty()) << modal.texts().join('|').toStdString();
        return int(QDialog::Accepted);
    };
    receptek()->javitas();
    receptek()->Table1->first();
    modal.onDialog = [&](QDialog&) {
        // The pick replaces the old "02 Kicsik" by the table's own code, stored as code, blank and
        // name.
        queuePick("2", "Kicsik");
        receptimp()->korcsoportValasztas();
        receptimp()->okClick();
        return int(QDialog::Accepted);
    };
    receptek()->javitas();
    EXPECT_EQ(text("SELECT KORCSOPORT FROM receptfej WHERE KOD = '00001'"), "2 Kicsik");

    // A new recipe is proposed the table's "01", named as the table names it.
    modal.onDialog = [&](QDialog&) {
        // In the first test this field stays empty, because there the table has no "01" to
        // propose.
        EXPECT_EQ(receptek()->Table1->field("KORCSOPORT").asString(), "01 Bölcsőde");
        receptimp()->megszakitas();
        return int(QDialog::Rejected);
    };
    receptek()->ujRecept();
    // The proposed recipe was aborted, so just the old one is left.
    EXPECT_EQ(num("SELECT COUNT(*) FROM receptfej"), 1);
}

TEST_F(RecipeForms, PickerRoleWithTheSharedAgeGroupFilter) {
    addHead(*conn, "00001", "Alsós leves", 10, "03 Alsó tag.");
    addHead(*conn, "00002", "Felsős leves", 10, "04 Felső tag.");
    addHead(*conn, "00003", "Alsós főzelék", 10, "03 Alsó tag.");
    makeForms();
    // The shared filter is set once the forms exist, so the browser has to read it when it is
    // opened as a picker.
    session::current().receptkorcsoport = "03";
    modal.dialogs.push_back([&](QDialog& d) {
        // The form is activated and its events handled before the view is read, as on a real
        // screen.
        static_cast<QWidget&>(d).activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(receptek()->viewCodes(), (QStringList{"00001", "00003"}));
        // The substring alone would leave 00002. The view keeps its 2 rows, so the shared age
        // group decided.
        receptek()->mszuro->setText("Felsős"); // the shared filter wins over the substring
        receptek()->mszuroEnter();
        EXPECT_EQ(receptek()->Table1->recordCount(), 2);
        // The last row of the filtered view, 00003, is the one that OK must hand back.
        receptek()->Table1->last();
        receptek()->okExit();
        return int(QDialog::Accepted);
    });
    const launch::PickResult r = launch::pick("receptek");
    ASSERT_TRUE(r.chosen);
    EXPECT_EQ(r.kod(), "00003");
    // After OK betuk holds the chosen code; after a cancel it holds "xxx", as checked below.
    EXPECT_EQ(receptek()->betuk->text(), "00003");
    // The lines table must be tied to the heads again when the picker closes, or the browser would
    // show lines that do not follow the recipe.
    EXPECT_EQ(receptek()->Table2->masterSource(), receptek()->Table1);

    modal.dialogs.push_back([&](QDialog&) {
        receptek()->cancelExit();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(launch::pick("receptek").chosen);
    EXPECT_EQ(receptek()->betuk->text(), "xxx");

    // The next picker ("Recept beemelése" opens this one) shows no cancel mark,
    // and letters typed into the grid search from a text of their own.
    modal.dialogs.push_back([&](QDialog& d) {
        static_cast<QWidget&>(d).activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(receptek()->betuk->text(), "");
        // A leftover search text: if the typed letters were added to it, the search would look for
        // "FelAlsós f" and find nothing.
        receptek()->betuk->setText("Fel");
        receptek()->dbgrid1->setFocus(Qt::MouseFocusReason);
        // The blank is part of the search. "Alsós" fits both 00001 and 00003, and only the f after
        // the blank decides for "Alsós főzelék".
        for (QChar c : QStringLiteral("Alsós f")) {
            // The key code is that of the upper-case letter, as Qt reports it, while the event's
            // text carries the letter as typed.
            QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(receptek()->dbgrid1, &press);
        }
        EXPECT_EQ(receptek()->betuk->text(), "Alsós f");
        EXPECT_EQ(receptek()->currentCode(), "00003");
        receptek()->okExit();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(launch::pick("receptek").kod(), "00003");
}

// The same search box finds codes and names: "001" leads to 00100 and "BAB" to "bableves",
// whatever the case of the letters.
TEST_F(RecipeForms, TypeAheadFindsCodesThenNames) {
    addHead(*conn, "00011", "Zöldborsó", 1);
    addHead(*conn, "00100", "Csirke", 1);
    addHead(*conn, "00012", "bableves", 1);
    makeForms();
    // Without this switch the search is silent and the list of sounds below would stay empty.
    session::current().hangkell = true;
    QStringList sounds;
    QObject::connect(receptek(), &Treceptek::soundPlayed, [&](const QString& s) { sounds << s; });
    for (QChar c : QStringLiteral("001"))
        receptek()->searchStep(c);
    EXPECT_EQ(receptek()->currentCode(), "00100");
    receptek()->betuk->clear();
    for (QChar c : QStringLiteral("BAB"))
        receptek()->searchStep(c);
    EXPECT_EQ(receptek()->currentCode(), "00012");
    EXPECT_EQ(receptek()->betuk->text(), "BAB");
    // No name begins with "BABx": the search text is emptied, the "nincs" sound is played once,
    // and the browser stays on the recipe it had found.
    receptek()->searchStep('x');
    EXPECT_EQ(receptek()->betuk->text(), "");
    EXPECT_EQ(sounds, QStringList{"nincs"});
    EXPECT_EQ(receptek()->currentCode(), "00012");
    // The search by name must leave the table in code order.
    EXPECT_EQ(receptek()->Table1->indexFieldNames(), "kod");
}

// The three heads are laid out so that 00001 has both the category and the age group, while the
// other two share just one of them with it.
TEST_F(RecipeForms, CategoryFilterAndAgeGroupDelete) {
    addHead(*conn, "00001", "Leves óvodás", 1, "02 Óvoda", "01 Levesek");
    addHead(*conn, "00002", "Leves felnőtt", 1, "06 Felnőtt", "01 Levesek");
    addHead(*conn, "00003", "Főzelék óvodás", 1, "02 Óvoda", "02 Főzelékek");
    addLine(*conn, "00001", "A2", 1);
    addLine(*conn, "00003", "A2", 1);
    makeForms();
    // A cancelled category choice sets no filter.
    receptek()->katszuroClick();
    EXPECT_FALSE(receptek()->Table1->filtered());
    EXPECT_EQ(receptek()->katszuro->text(), "Kategoria szürés");

    queuePick("01", "Levesek");
    receptek()->katszuroClick();
    EXPECT_TRUE(receptek()->Table1->filtered());
    // The button is locked as long as the filter is on and free again once it is removed.
    EXPECT_FALSE(receptek()->BitBtn7->isEnabled());
    EXPECT_EQ(receptek()->viewCodes(), (QStringList{"00001", "00002"}));

    // The age group 02 also has recipe 00003, but that is outside the category filter. The delete
    // works on the view, so it removes 00001 with its line and leaves 00003.
    queuePick("02", "Óvoda");
    modal.answer(QMessageBox::Yes);
    receptek()->korcsoportTorles();
    EXPECT_EQ(text("SELECT GROUP_CONCAT(KOD ORDER BY KOD) FROM receptfej"), "00002,00003");
    EXPECT_EQ(text("SELECT GROUP_CONCAT(KOD) FROM recepttet"), "00003");

    receptek()->katszuroClick(); // removes the filter
    EXPECT_FALSE(receptek()->Table1->filtered());
    EXPECT_TRUE(receptek()->BitBtn7->isEnabled());
    // One of the three recipes was deleted, so the view without a filter has 2.
    EXPECT_EQ(receptek()->Table1->recordCount(), 2);
}

// Every tool button of the browser, clicked as the user does: each runs on
// the view, says it is done, and no database error reaches the user.
TEST_F(RecipeForms, TheToolButtonsWorkOnTheView) {
    // Recipe 00001 has an article that exists, 00002 one that does not, so the buttons meet both
    // cases.
    addHead(*conn, "00001", "Leves", 2);
    addLine(*conn, "00001", "A2", 4, 0, "Tej");
    addHead(*conn, "00002", "Főzelék", 1);
    addLine(*conn, "00002", "A9", 1, 0, "Eltűnt anyag");
    addLine(*conn, "", "A2", 1); // a line without a recipe
    makeForms();
    // Makes the price come from EGYSEGAR, which is 10 for A2; the costs expected below are built
    // on it.
    session::current().arforras = "ELS Elszámolói egységár";
    receptek()->Table1->first();
    // An empty done means that no closing message is expected, as for the first button.
    struct Step {
        QPushButton* button;
        QString done; // the closing message
    } steps[] = {{receptek()->Btn_egyar, QString()},
                 {receptek()->Btn_osszesar, "Árak pontositása befejeződött."},
                 {receptek()->Btn_tapanyag, "A számitás befejeződött."},
                 {receptek()->Btn_tapanyag_b, "A számítás befejeződött."},
                 {receptek()->Btn_eladasiar, "Az árszámítás befejeződött."},
                 {receptek()->Btn_ellenorzes, "Az ellenőrzés befejződött."}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button->text().toStdString());
        // Cleared before the click, so that a closing message or an error belongs to this button
        // and not to an earlier one.
        modal.messages.clear();
        step.button->click();
        for (const auto& m : modal.messages) {
            EXPECT_NE(m.icon, ui::MsgIcon::Error) << m.text.toStdString();
        }
        if (!step.done.isEmpty()) {
            EXPECT_TRUE(modal.saw(step.done));
        }
    }
    EXPECT_DOUBLE_EQ(num("SELECT EGYSEGAR FROM receptfej WHERE KOD = '00001'"), 4 * 10 / 2.0);
    EXPECT_EQ(num("SELECT ELADAR FROM receptfej WHERE KOD = '00001'"), 24); // 20 % on 20
    // Its one line names A9, which is not among the articles, so the head gets the missing sign.
    EXPECT_EQ(text("SELECT NEV FROM receptfej WHERE KOD = '00002'"), "(#) Főzelék");
    // Three lines were written; the one without a recipe has been removed and the line with the
    // missing article is kept.
    EXPECT_EQ(num("SELECT COUNT(*) FROM recepttet"), 2);
    EXPECT_EQ(receptek()->Ed_akttetel->text(), "00003");

    // A margin that is no whole number changes nothing.
    receptek()->Ed_arszorzo->setText("1,5");
    // Emptied so that the refusal found below is the answer to this click.
    modal.messages.clear();
    receptek()->Btn_eladasiar->click();
    EXPECT_TRUE(modal.saw("egész szám"));
    EXPECT_EQ(num("SELECT ELADAR FROM receptfej WHERE KOD = '00001'"), 24);

    // Printing all is asked first; No prints nothing. Delete asks too.
    const int shown = modal.dialogCount;
    modal.answer(QMessageBox::No);
    receptek()->Btn_osszesnyomtat->click();
    // After No the count of dialogs has not grown, so no print dialog was opened.
    EXPECT_EQ(modal.dialogCount, shown);
    receptek()->Table1->first();
    // The first click is answered No and must delete nothing, the second Yes. The lines of 00001
    // go with their head, and A9 of the other recipe stays.
    modal.answer(QMessageBox::No);
    receptek()->delbt->click();
    EXPECT_EQ(num("SELECT COUNT(*) FROM receptfej"), 2);
    modal.answer(QMessageBox::Yes);
    receptek()->delbt->click();
    EXPECT_TRUE(modal.saw("A recept törlése megtörtént."));
    EXPECT_EQ(text("SELECT GROUP_CONCAT(KOD) FROM receptfej"), "00002");
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CIKKSZAM) FROM recepttet"), "A9");
    // TearDown does not reset the price source, so the test does it itself; otherwise the setting
    // would pass to the tests that follow.
    session::current().arforras.clear();
}

// Unlike enterCell, this types into the real cell editor, so the closing of the editor, the walk
// and the focus are tested together.
TEST_F(RecipeForms, EnterInTheGridEditorWalksOn) {
    makeForms();
    modal.dialogs.push_back([&](QDialog&) {
        receptimp()->Table1->first();
        // hasFocus is true only in the active window, so without this the focus checks below would
        // fail.
        receptimp()->activateWindow();
        QApplication::processEvents();
        // This inner function returns nothing, so ASSERT is allowed in it; a failed one leaves
        // just this call, not the handler around it.
        auto type = [&](int column, const QString& text, Qt::Key confirm) {
            ASSERT_TRUE(receptimp()->DBGrid1->editCell(column));
            // The newest editor; a closed one is only deleted later.
            const auto editors =
                receptimp()->DBGrid1->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
            ASSERT_FALSE(editors.isEmpty());
            QLineEdit* editor = editors.last();
            editor->setText(text);
            QKeyEvent enter(QEvent::KeyPress, confirm, Qt::NoModifier);
            // The confirming key goes to the editor, not to the grid, as it does when a user types
            // in the cell.
            QApplication::sendEvent(editor, &enter);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents(); // the editor closes, then the walk
        };
        // The walk goes from the code to the quantity of the same row, and from there to the code
        // of the next row.
        type(Treceptimp::ColCikkszam, "A2", Qt::Key_Return);
        EXPECT_EQ(receptimp()->Table1->field("NEV").asString(), "Tej");
        EXPECT_EQ(receptimp()->column(), int(Treceptimp::ColKeszlet));
        type(Treceptimp::ColKeszlet, "4", Qt::Key_Return);
        EXPECT_EQ(receptimp()->Table1->recNo(), 2);
        // Tab completes the line as Enter does and the focus stays in the grid.
        type(Treceptimp::ColCikkszam, "123456", Qt::Key_Tab);
        EXPECT_EQ(receptimp()->Table1->field("NEV").asString(), "Liszt");
        EXPECT_EQ(receptimp()->Table1->field("MEGYSEG").asString(), "kg");
        EXPECT_EQ(receptimp()->column(), int(Treceptimp::ColKeszlet));
        EXPECT_TRUE(receptimp()->DBGrid1->hasFocus());
        type(Treceptimp::ColKeszlet, "3", Qt::Key_Tab);
        EXPECT_EQ(receptimp()->Table1->recNo(), 3);
        EXPECT_EQ(receptimp()->column(), int(Treceptimp::ColCikkszam));
        EXPECT_TRUE(receptimp()->DBGrid1->hasFocus());
        // Tab on the grid itself walks on as well.
        receptimp()->Table1->prior();
        receptimp()->setColumn(Treceptimp::ColKeszlet);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // Back on the quantity of row 2 with no editor open, the key now goes to the grid itself.
        // It must lead to the code of row 3 and not to the next field of the form.
        QApplication::sendEvent(receptimp()->DBGrid1, &tab);
        EXPECT_EQ(receptimp()->Table1->recNo(), 3);
        EXPECT_EQ(receptimp()->column(), int(Treceptimp::ColCikkszam));
        EXPECT_TRUE(receptimp()->DBGrid1->hasFocus());
        receptimp()->okClick();
        return int(QDialog::Accepted);
    });
    receptek()->ujRecept();
    // The two lines are looked up by article, which also shows that the short code was stored in
    // its completed form.
    EXPECT_EQ(num("SELECT KESZLET FROM recepttet WHERE CIKKSZAM = 'A2'"), 4);
    EXPECT_EQ(num("SELECT KESZLET FROM recepttet WHERE CIKKSZAM = '00000123456'"), 3);
    EXPECT_EQ(text("SELECT NEV FROM receptfej"), "Név"); // no head field took a typed number
}

// Opens the browser by the menu's own launcher, on forms made by the registry, and checks that it
// reads its tables afresh.
TEST_F(RecipeForms, MenuItemShowsTheBrowserOnItsLastRecipe) {
    addHead(*conn, "00001", "Első", 1);
    addHead(*conn, "00002", "Utolsó", 1);
    registry::registerAll(); // as the program starts: the shell's registration knows the recipe forms
    ASSERT_TRUE(registry::startForm("receptek") && registry::startForm("receptimp"));
    // startForm returns the function that makes the form, hence the second pair of brackets. It
    // gives a base type, so the cast back is needed before set.
    receptimp.set(static_cast<Treceptimp*>(registry::startForm("receptimp")()));
    receptek.set(static_cast<Treceptek*>(registry::startForm("receptek")()));
    ASSERT_TRUE(receptimp()->runCreate() && receptek()->runCreate());
    // The browser is left on the first recipe, so it reaches 00003 only if the launcher reads the
    // table again and goes to the end.
    receptek()->Table1->first();
    // Written meanwhile by another form (the column-recipe split adds recipes so).
    addHead(*conn, "00003", "Bontásból", 1);
    QString shown;
    modal.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(&d, receptek());
        // The code is kept while the dialog is open, because the check comes after the browser has
        // closed.
        shown = receptek()->currentCode();
        receptek()->okExit();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(registry::runLauncher("Receptekkarbantartsa1Click"));
    EXPECT_EQ(shown, "00003");
}

TEST_F(RecipeForms, EntryFieldsAreShownWhole) {
    makeForms();
    // Widths are final only once a form has been shown and its events handled, so both are shown
    // before measuring.
    receptek()->show();
    receptimp()->show();
    QApplication::processEvents();
    // The Enter walk of the entry grid never scrolls the article code out of sight.
    EXPECT_EQ(receptimp()->DBGrid1->horizontalScrollBar()->maximum(), 0);
    // The filter edits show a whole age-group or category text.
    for (QLineEdit* e : {receptek()->mszuro, receptek()->kategoriaszuro, receptek()->korcsoportszuro}) {
        // Measured in the edit's own font, with 8 pixels added for its frame and margins.
        const int text = e->fontMetrics().horizontalAdvance(QStringLiteral("04 Felső tag."));
        EXPECT_GE(e->width(), text + 8) << e->objectName().toStdString();
    }
    receptimp()->hide();
    receptek()->hide();
}

// Two conditions are checked: the form is no larger than the screen, and its contents need no more
// room than the form gives them.
TEST_F(RecipeForms, EveryRecipeFormFitsTheSmallestScreen) {
    makeForms(); // the program is made for 1024 × 680 pixels
    // These two forms are made as locals and are not put in a global holder, so they need their
    // own runCreate before they are shown.
    Treceptek_korcsop columnBrowser;
    Treceptimp_korcsop columnEditor;
    ASSERT_TRUE(columnBrowser.runCreate() && columnEditor.runCreate());
    for (QWidget* w :
         std::initializer_list<QWidget*>{receptek(), receptimp(), &columnBrowser, &columnEditor}) {
        w->show();
        QApplication::processEvents();
        EXPECT_LE(w->width(), 1024) << w->objectName().toStdString();
        EXPECT_LE(w->height(), 680) << w->objectName().toStdString();
        // A form could keep within the limit by squeezing its controls; then the smallest size its
        // layout asks for would be larger than the form.
        EXPECT_LE(w->minimumSizeHint().width(), w->width()) << w->objectName().toStdString();
        EXPECT_LE(w->minimumSizeHint().height(), w->height()) << w->objectName().toStdString();
        w->hide();
    }
}

} // namespace

namespace {

// What the desktop does when a message box closes: another window was
// active, then the browser is again.
void reactivate(QWidget* w) {
    // A local window: it takes the activation away and is destroyed on return. The events are
    // handled after each step, so the form sees both the loss and the return.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    w->activateWindow();
    QApplication::processEvents();
}

// Coming back to the front must not be handled like opening: the tab and the current recipe have
// to stay.
TEST_F(RecipeForms, MessagesLeaveTheBrowserWhereItWasAndTheDeleteNamesTheMenus) {
    addHead(*conn, "00001", "Bableves", 10);
    addHead(*conn, "00002", "Gulyás", 10);
    // The first two menu lines are counted for 00001, as the blank at the end does not matter.
    // "0001" is another code, so the question must say 2 and not 3.
    conn->exec(
        "INSERT INTO etlaptet (DATUM, RECEPTKOD) VALUES ('2019-06-03', '00001'), ('2019-06-04', '00001 '), "
        "('2019-06-05', '0001')");
    makeForms();
    modal.dialogs.push_back([&](QDialog&) {
        reactivate(receptek());
        EXPECT_EQ(receptek()->lapvezerles->currentIndex(), 0); // shown on the first tab
        // Any tab but the first will do: a form that set itself up again when activated would go
        // back to 0.
        receptek()->lapvezerles->setCurrentIndex(2);
        receptek()->uresSorok();
        EXPECT_TRUE(modal.saw("Az ellenőrzés befejződött."));
        reactivate(receptek());
        EXPECT_EQ(receptek()->lapvezerles->currentIndex(), 2);

        EXPECT_TRUE(receptek()->Table1->locateExact("KOD", "00001"));
        // No answer is queued, so the question gets its default, and both recipes must still be
        // there at the end.
        receptek()->torles(); // the default answer: No
        EXPECT_EQ(modal.messages.back().text,
                  "Ezt a receptet 2 étlapsor használja.\nValóban akarja törölni a receptet ?");
        EXPECT_EQ(modal.messages.back().defaultButton, QMessageBox::No);
        reactivate(receptek());
        EXPECT_EQ(receptek()->lapvezerles->currentIndex(), 2);
        EXPECT_EQ(receptek()->currentCode(), "00001");
        receptek()->cancelExit();
        return int(QDialog::Rejected);
    });
    // The browser is opened directly as a modal dialog here, since the activation is what is
    // tested.
    receptek()->showModal();
    EXPECT_EQ(num("SELECT COUNT(*) FROM receptfej"), 2);
}

// Runs the nutrient calculation for all recipes with two kinds of trouble in the data and reads
// the list it opens at the end.
TEST_F(RecipeForms, TheProblemListOpensInFrontOnScreenAndClosesWithEsc) {
    Tdolgozom box;
    // The calculation reaches the box through this global holder, so the local one is put there
    // first.
    dolgozom.set(&box);
    ASSERT_TRUE(box.runCreate());
    addHead(*conn, "00740", "Paradicsomleves (Felnőtt)", 10);
    // Nine codes on A10 and a tenth on A11 give recipe 00740 one allergen more than its head
    // holds, with neither article being over the limit.
    addArticle(*conn, {"A10", "Sokféle", 10, 0, 0, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}});
    addArticle(*conn, {"A11", "Dió", 10, 0, 0, {"10"}});
    addLine(*conn, "00740", "A10", 1, 0, "Sokféle");
    addLine(*conn, "00740", "A11", 1, 0, "Dió");
    addHead(*conn, "00741", "Hiányos", 10);
    // No article A99 was added, so this line must be named in the list with its recipe.
    addLine(*conn, "00741", "A99", 1, 0, "Nincs ilyen");
    makeForms();
    bool shown = false;
    modal.dialogs.push_back([&](QDialog& d) {
        shown = true;
        EXPECT_EQ(&d, &box);
        EXPECT_EQ(box.height(), Tdolgozom::kExpandedHeight);
        const QRect screen = box.screen()->availableGeometry();
        // The box grows when the list is shown; its frame, title bar included, must still lie
        // within the usable part of the screen.
        EXPECT_TRUE(screen.contains(box.frameGeometry())) << box.frameGeometry().y();
        const QString problems = box.Memo1->toPlainText();
        EXPECT_TRUE(problems.contains("Nincs a törzsben : Cikkszám: A99 Receptkód: 00741"));
        EXPECT_TRUE(
            problems.contains("Kilencnél több allergén (a nyomtatások a sorokból olvassák): Receptkód: "
                              "00740 Paradicsomleves (Felnőtt), 10 allergén: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10"))
            << problems.toStdString();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Esc is sent to the box itself and must close it before the handler returns.
        QApplication::sendEvent(&box, &esc);
        EXPECT_FALSE(box.isVisible());
        return int(QDialog::Rejected);
    });
    receptek()->tapanyagMind();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(box.isVisible());
    // The box is modal just while the list is read; left so, it would block the other windows the
    // next time it is shown.
    EXPECT_EQ(box.windowModality(), Qt::NonModal);
    // The box is a local that ends with this test, so the holder must let go of it or it would
    // point to a destroyed form.
    dolgozom.set(nullptr);
}

} // namespace
