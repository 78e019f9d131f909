// The day menu editor where the form's own behaviour is the point: picks
// into cells, the keyboard walk, the norms, saving through the button with
// its checks and question, the reloads' placing and the age-group swap.
#include "common/launch.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/settings.h"
#include "menufixture.h"
#include "menus/etlapkiadas.h"
#include "platform/ui/dateedit.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <deque>
#include <functional>

using namespace menutest;
using menus::Part;

namespace {

// The same day is written out in the expected messages as 2019.06.03. and in the SQL of the reload
// tests as 2019-06-03, so a change here has to be made there too.
const QDate kEditorDay(2019, 6, 3);

// The answers of the pickers, per picker; none left = cancelled.
std::map<QString, std::deque<launch::PickResult>>& picks() {
    // The map is created on first use and lives for the whole test process. An answer one test
    // leaves unused would reach the next, which is why SetUp empties it.
    static std::map<QString, std::deque<launch::PickResult>> p;
    return p;
}

// Queues one answer for the named picker; answers are handed out in the order they were queued. It
// has to run before the call that opens the picker, because an empty queue counts as a cancel.
void queuePick(const char* picker, const QString& kod, const QString& nev = QString(),
               const QHash<QString, QVariant>& more = {}) {
    launch::PickResult r;
    r.chosen = true;
    // The extra columns go in first, so the KOD and NEV given as arguments win over the same keys
    // in more.
    r.row = more;
    r.row.insert(QStringLiteral("KOD"), kod);
    r.row.insert(QStringLiteral("NEV"), nev);
    picks()[QString::fromLatin1(picker)].push_back(r);
}

// Delivers a key press straight to the widget before returning. The widget gets it whether or not
// it has the focus, and no release follows.
void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Typing into an edit, a key at a time, as the user does.
void type(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        // The key code is 0 because a line edit inserts the event's text. As with real typing, the
        // first character replaces a selection, which some tests rely on.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

// Gives each test an open editor with three recipes, two work numbers and work number 101 already
// chosen on kEditorDay. The form works on the database that MenuDb sets up, and modal records its
// message boxes and supplies the answers to them.
class Editor : public MenuDb {
  protected:
    void SetUp() override {
        MenuDb::SetUp();
        picks().clear();
        // The lambda copies the name pointer, which points to a string literal, so it stays valid
        // when the picker is called long after this loop. The queue is looked up at each call, so
        // answers queued later are found.
        for (const char* name : {"Fmunkaszamok", "receptek", "korcsoportok", "hetek"})
            launch::addPicker(QString::fromLatin1(name), [name](const QString&) {
                auto& q = picks()[QString::fromLatin1(name)];
                if (q.empty()) return launch::PickResult();
                launch::PickResult r = q.front();
                q.pop_front();
                return r;
            });
        addArticle("A1", 0);
        // One portion of this recipe shows as energy 250,00, since 1045 / 4.18 = 250. Its 1 and
        // 400 together show as salt 2,00, and the 30 as calcium.
        addRecipe({"00001", "Rakott krumpli", 10, "01 Bölcsőde", 313, 1045, 20, 10, 5, 1, 400, 30});
        addRecipeLine("00001", "A1", 1045);
        addRecipe({"00002", "Rakott krumpli", 10, "02 Óvoda", 120.5, 2090, 40, 20, 10, 2, 0, 60});
        addRecipe({"00003", "Tejbegríz", 10, "01 Bölcsőde", 90, 418});
        addRecipeLine("00003", "A1", 418);
        addWorkNumber("101", "Bölcsőde 1", 350);
        // The code starts with the digits of 101, so a lookup by prefix would mix up the two work
        // numbers and show in the tests.
        addWorkNumber("1015", "Bölcsőde 15", 999);
        // The row of 999 is stored before that of 101. A form that took the first row instead of
        // the chosen number's own would show 7000 instead of 2500.
        conn->exec("INSERT INTO munkaszamok_referencia (kod, ener_ig) VALUES ('999', 7000), ('101', 2500)");
        form = new Tetlapkiadas;
        // The global accessor has to return this form before runCreate and the handlers run, as
        // the launcher test shows that the editor is also reached through it.
        etlapkiadas.set(form);
        ASSERT_TRUE(form->runCreate());
        form->aktdatum->setDate(kEditorDay);
        // DBEdit1Change opens the work number picker and uses up this answer, so each test starts
        // with empty queues.
        queuePick("Fmunkaszamok", "101", "Bölcsőde 1");
        form->DBEdit1Change();
    }
    void TearDown() override {
        // The form goes before the database teardown. The age group is session state that outlives
        // the form, so it is cleared here or the next test would start with one chosen.
        delete form;
        session::current().receptkorcsoport.clear();
        MenuDb::TearDown();
    }
    // Reads a cell's part as the user sees it, from a line edit or a meal box. A null pointer or
    // another kind of widget gives an empty string.
    QString text(Part part, int cell) {
        QWidget* w = form->component(part, cell);
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        return QString();
    }
    // Sets the texts without key events, so the typed-code lookup is not exercised and the value
    // edits of the cell stay as they were. Tests that expect totals after it count on those values
    // being 0.
    void fill(int cell, const QString& recipe, const QString& portions) {
        form->cell(cell).edit->setText(recipe);
        form->cell(cell).adag->setText(portions);
    }
    // Focus checks need an active window: hasFocus is false in an inactive one. The events are
    // processed so that the activation has arrived before the test goes on.
    void show() {
        form->show();
        form->activateWindow();
        QApplication::processEvents();
    }
    Tetlapkiadas* form = nullptr;
    ScriptedModal modal;
};

// The totals are followed step by step through two picks, a cancel, an emptied value and a text
// that is no number, so each step depends on the cells filled before it.
TEST_F(Editor, APickFillsTheCellAndTheTotalsACancelLeavesIt) {
    EXPECT_EQ(form->DBEdit1->text(), "Bölcsőde 1");
    EXPECT_EQ(form->onk_aja->text(), "   350,00");
    EXPECT_EQ(form->ener_aja->text(), "  2500,00"); // the reference row of the work number, not the first
    show();
    queuePick("receptek", "00001");
    // The pick must overwrite these 25 portions with 1, so a dish starts from one portion whatever
    // the cell held.
    form->cell(11).adag->setText("25");
    form->recipePick(11);
    EXPECT_EQ(text(Part::Recipe, 11), "00001 Rakott krumpli");
    EXPECT_EQ(text(Part::Portions, 11), "1");
    EXPECT_EQ(text(Part::Energy, 11), "   250,00");
    EXPECT_EQ(text(Part::Salt, 11), "     2,00");
    EXPECT_EQ(text(Part::Calcium, 11), "    30,00");
    EXPECT_EQ(form->ener->text(), "   250,00");
    EXPECT_TRUE(form->cell(11).adag->hasFocus());

    queuePick("receptek", "00002");
    form->recipePick(12);
    // The costs of cells 11 and 12 add up: 313 + 120.5 = 433.5.
    EXPECT_EQ(form->onk->text(), "   433,50");

    form->cell(13).edit->setText("kézzel írt");
    form->cell(13).adag->setText("7");
    form->recipePick(13); // cancelled
    EXPECT_EQ(text(Part::Recipe, 13), "kézzel írt");
    EXPECT_EQ(text(Part::Portions, 13), "7");
    EXPECT_EQ(text(Part::Energy, 13), "0");

    // An emptied value edit counts 0; a text that is no number names its cell.
    form->cell(12).values[2]->clear();
    EXPECT_TRUE(form->szamoldossze());
    // values[2] is the energy edit. With cell 12 emptied, the 250 + 500 of the two dishes falls
    // back to 250.
    EXPECT_EQ(form->ener->text(), "   250,00");
    form->cell(12).values[1]->setText("sok");
    EXPECT_FALSE(form->szamoldossze());
    EXPECT_TRUE(
        modal.saw("Reggeli 2. sor: 00002 Rakott krumpli\nA(z) „Önk.eár” oszlop értéke nem szám: „sok”."))
        << modal.texts().join('|').toStdString();
    // A failed calculation leaves the totals on the form as they were, so the cost is still the
    // 433,50 of the two picks.
    EXPECT_EQ(form->onk->text(), "   433,50");
}

// A dish is picked and saved first, and its cell texts and stored line become the reference. Each
// way of finishing a typed code must then give the same texts and the same line, and an unknown
// code must change neither.
TEST_F(Editor, ATypedRecipeCodeIsTheSameChoiceAsAPick) {
    show();
    const Part parts[] = {Part::Recipe, Part::Portions, Part::Salt, Part::Cost,   Part::Energy,
                          Part::Carb,   Part::Protein,  Part::Fat,  Part::Calcium};
    // Recipe and portions come first and the two totals last; the refusal checks below skip the
    // first two with mid(2), so the order of parts matters.
    auto cellText = [&](int n) {
        QStringList out;
        for (Part p : parts)
            out << text(p, n);
        return out << form->ener->text() << form->onk->text();
    };
    // The id is left out on purpose: a replaced line gets a new one, and the comparison is about
    // the content.
    const QString lineSql =
        "SELECT CONCAT_WS('|', RECEPTKOD, NEV, ETKNAPSZAK, KESZLET, ENERGIA, FEHERJE, ZSIR, "
        "SO, T1, T2, ALER1) FROM etlaptet WHERE MUNKASZAM = '101'";
    queuePick("receptek", "00001");
    form->recipePick(11);
    // Taken while the portions still are the 1 set by the pick, so the typed cells are compared
    // with it before their portions change.
    const QStringList picked = cellText(11);
    form->cell(11).adag->setText("25");
    form->Button3Click();
    const QStringList pickedLine = column(lineSql);
    // An ASSERT, because the next line reads element 0 and the list could be empty.
    ASSERT_EQ(pickedLine.size(), 1);
    EXPECT_TRUE(pickedLine[0].startsWith("00001| Rakott krumpli|")) << pickedLine[0].toStdString();

    struct Case {
        const char* how;
        std::function<void(QLineEdit*)> finish;
        bool focusOnPortions;
    } cases[] = {
        {"Enter", [](QLineEdit* e) { key(e, Qt::Key_Return); }, true},
        {"leaving the edit", [&](QLineEdit*) { form->cell(12).etk->setFocus(); }, false},
        {"Alt+E while it is typed", [](QLineEdit*) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        form->tablatorlesClick();
        QLineEdit* edit = form->cell(11).edit;
        edit->setFocus();
        QApplication::processEvents();
        type(edit, "00001");
        c.finish(edit);
        QApplication::processEvents();
        if (*c.how != 'A') {
            EXPECT_EQ(cellText(11), picked);
            EXPECT_EQ(form->cell(11).adag->hasFocus(), c.focusOnPortions);
            // The result is 25 and not 125 only if the portions were left selected when the focus
            // moved there.
            if (c.focusOnPortions)
                type(form->cell(11).adag, "25"); // in place of the "1"
            else
                form->cell(11).adag->setText("25");
        } else {
            form->cell(11).adag->setText("25"); // portions typed before the code stay
            form->cell(11).edit->setFocus();
        }
        modal.messages.clear();
        // The day already has the line of the previous save, so this save asks before replacing
        // it. The answer has to be queued beforehand because the question is handled inside the
        // click.
        modal.answer(QMessageBox::Yes);
        form->Button3Click();
        EXPECT_EQ(modal.texts().last(), "Étlap kiírása befejezödött.");
        EXPECT_EQ(text(Part::Recipe, 11), "00001 Rakott krumpli");
        EXPECT_EQ(text(Part::Portions, 11), "25");
        EXPECT_EQ(column(lineSql), pickedLine);
    }

    // An unknown code is refused by name; the cell keeps what it held, nothing is saved.
    const QString saved = checksum("etlaptet");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("unknown, ") + c.how);
        QLineEdit* edit = form->cell(11).edit;
        edit->setFocus();
        QApplication::processEvents();
        // The cell still holds the saved dish, so its text is selected for the typed code to
        // replace it.
        edit->selectAll();
        type(edit, "00404");
        modal.messages.clear();
        c.finish(edit);
        QApplication::processEvents();
        if (*c.how == 'A') form->Button3Click();
        // Comparing the whole list also proves that the refusal came once and that no message of a
        // finished save followed.
        EXPECT_EQ(modal.texts(), QStringList{"2019.06.03. Reggeli 1. sor\nA(z) „00404” kódú recept nincs a "
                                             "receptek között; a sor változatlan maradt."});
        // The first two texts are skipped because the cell now holds 25 portions while the
        // reference was taken at 1. The values and totals after them must be unchanged.
        EXPECT_EQ(cellText(11).mid(2), picked.mid(2));
        EXPECT_EQ(text(Part::Recipe, 11), "00001 Rakott krumpli");
        // This holds for the leaving case too: the focus had already gone to cell 12 and is
        // brought back to the refused edit.
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(checksum("etlaptet"), saved);
    }
    // After the grid's clearing the cell it keeps is the empty one.
    form->tablatorlesClick();
    form->cell(11).edit->setFocus();
    type(form->cell(11).edit, "00404");
    key(form->cell(11).edit, Qt::Key_Return);
    EXPECT_EQ(text(Part::Recipe, 11), "");
}

// A refused code leaves the cell in edit, also when the window comes back to
// the editor after the message; blanks around a typed code are no part of it.
TEST_F(Editor, ARefusedCodeKeepsItsCellAndBlanksAroundACodeDoNotCount) {
    // The refusal must put the empty text back, since the second code is typed without selecting
    // anything and still has to be read as 00003.
    show();
    QLineEdit* edit = form->cell(11).edit;
    edit->setFocus();
    QApplication::processEvents();
    type(edit, "99999");
    key(edit, Qt::Key_Return);
    EXPECT_TRUE(modal.saw("A(z) „99999” kódú recept nincs a receptek között; a sor változatlan maradt."));
    // The message box took the window and gave it back.
    QEvent away(QEvent::WindowDeactivate), back(QEvent::WindowActivate);
    QApplication::sendEvent(form, &away);
    QApplication::sendEvent(form, &back);
    EXPECT_TRUE(edit->hasFocus());
    type(edit, " 00003 ");
    key(edit, Qt::Key_Return);
    EXPECT_EQ(text(Part::Recipe, 11), "00003 Tejbegríz");
    // The digits typed after the refusal reached the recipe edit, and the date was not changed by
    // the focus moving on reactivation.
    EXPECT_EQ(form->aktdatum->date(), kEditorDay);
    // Still the one refusal: neither the window's deactivation nor its return checked the code a
    // second time.
    EXPECT_EQ(modal.messages.size(), 1u);
}

// The walk does not follow the cell numbers: Enter goes from 36 to 61 and from 55 to 71, and Down
// from 45 to 51. Up from 11 wraps to 55, while 85 is an end where Enter and Down stay put.
TEST_F(Editor, EnterUpAndDownWalkTheCells) {
    show();
    struct Case {
        Part from;
        int cell;
        int key;
        // This is compared with the widget's object name letter for letter, so edit71 and Edit21
        // have to keep their different capitals.
        const char* focus;
    } cases[] = {
        {Part::Portions, 55, Qt::Key_Return, "edit71"}, {Part::Meal, 73, Qt::Key_Return, "Edit53"},
        {Part::Portions, 11, Qt::Key_Up, "adag55"},     {Part::Portions, 85, Qt::Key_Down, "adag85"},
        {Part::Portions, 85, Qt::Key_Return, "adag85"}, {Part::Portions, 36, Qt::Key_Return, "etk61"},
        {Part::Portions, 45, Qt::Key_Down, "adag51"},   {Part::Meal, 21, Qt::Key_Return, "Edit21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(menus::componentName(c.from, c.cell).toStdString());
        QWidget* w = form->component(c.from, c.cell);
        w->setFocus();
        QApplication::processEvents();
        key(w, c.key);
        QWidget* focus = QApplication::focusWidget();
        // focusWidget is null when no window of the application is active, and the next line would
        // dereference it.
        ASSERT_TRUE(focus);
        // The meal box's edit has the focus for its box.
        if (qobject_cast<QComboBox*>(focus->parentWidget())) focus = focus->parentWidget();
        EXPECT_EQ(focus->objectName(), QString::fromLatin1(c.focus));
    }
    // Enter in the portions of cell 75 opens the pick of cell 81.
    queuePick("receptek", "00003");
    form->cell(75).adag->setFocus();
    key(form->cell(75).adag, Qt::Key_Return);
    EXPECT_EQ(text(Part::Recipe, 81), "00003 Tejbegríz");
    EXPECT_TRUE(form->cell(81).adag->hasFocus());
}

// The save goes through every cell before it writes. One bad portion count must therefore leave
// both tables alone, including the valid dish in cell 11.
TEST_F(Editor, SavingChecksEveryCellFirstAndAsksBeforeReplacing) {
    addLine(kEditorDay, "1015", "1 Reggeli", "00003", 7);
    fill(11, "00001 Rakott krumpli", "25");
    // Cell 23 is named Tizórai 3. sor in the message: the first digit stands for the meal, the
    // second for the row. Portions have to be whole numbers, so 2,5 is refused.
    fill(23, "00003 Tejbegríz", "2,5");
    const QString lines = checksum("etlaptet"), heads = checksum("etlapok");
    form->Button3Click();
    EXPECT_TRUE(modal.saw("2019.06.03. Tizórai 3. sor: 00003 Tejbegríz\nAz adagszám („2,5”)"))
        << modal.texts().join('|').toStdString();
    EXPECT_EQ(checksum("etlaptet"), lines);
    EXPECT_EQ(checksum("etlapok"), heads);

    // Lines of "1015" are no lines of "101": no question.
    modal.messages.clear();
    fill(23, "00003 Tejbegríz", "2");
    fill(24, "", "3");
    form->Button3Click();
    EXPECT_EQ(modal.texts().last(), "Étlap kiírása befejezödött.");
    EXPECT_TRUE(modal.saw("Tizórai 4. sor")); // portions without a recipe are listed
    EXPECT_FALSE(modal.saw("Felülírja"));
    // Ordered by id, the line of 1015 comes first with its recipe unchanged, so saving 101 did not
    // touch it.
    EXPECT_EQ(column("SELECT CONCAT(MUNKASZAM, ' ', RECEPTKOD) FROM etlaptet ORDER BY id"),
              (QStringList{"1015 00003", "101 00001", "101 00003"}));

    // Now the day has lines: No writes nothing, Yes replaces them.
    modal.messages.clear();
    // With cell 11 emptied, a correct replacement drops 00001. A save that merely added lines
    // would leave it in the table.
    fill(11, "", "");
    const QString saved = checksum("etlaptet");
    modal.answer(QMessageBox::No);
    form->Button3Click();
    EXPECT_TRUE(modal.saw(" Ezen a napon, erre a munkaszámra már van szerkesztett étlap. Felülírja  ?"));
    EXPECT_EQ(checksum("etlaptet"), saved);
    modal.answer(QMessageBox::Yes);
    form->Button3Click();
    EXPECT_EQ(column("SELECT CONCAT(MUNKASZAM, ' ', RECEPTKOD) FROM etlaptet ORDER BY id"),
              (QStringList{"1015 00003", "101 00003"}));
}

// Lines are placed by meal and not in stored order, each in the next empty cell, and the totals
// are calculated from what was placed. Lines of 1015 and the one with a sequence key stay out.
TEST_F(Editor, TheMenuLineReloadPlacesTheChosenWorkNumbersLines) {
    addLine(kEditorDay, "101", "3 Ebéd ", "00001", 30);
    addLine(kEditorDay, "1015", "1 Reggeli", "00003", 7);
    addLine(kEditorDay, "101", "1 Reggeli", "00003", 25);
    addLine(kEditorDay, "101", "1 Reggeli", "00404", 5);          // its recipe is gone
    addLine(kEditorDay, "101", "1 Reggeli", "00001", 5, "00007"); // a sequence key of the register
    // The number is stored with a trailing blank and has to show without it. 312.6 has to show as
    // 313, rounded to a whole number.
    conn->exec(
        "UPDATE etlaptet SET BIZSZAM = '19-00004 ', ZSIR = 2, T1 = 3, SO = 1, T2 = 400, EGYSEGAR = 312.6 "
        "WHERE RECEPTKOD = '00001'");
    // The lines' own document: of the day, the work number and the recipe.
    conn->exec("INSERT INTO mszkifej (KOD, DATUM, AVKOD, RECEPT, ADAGSZAM) VALUES "
               "('19-00004', '2019-06-03', '101', '00001', 30)");
    addRecipe({"00003", "Később felvett másik"}); // a second head of the code: the first one counts
    // This cell is taken before the reload, which has to go round it: the three dishes land in 11,
    // 13 and 14.
    fill(12, "00002 Rakott krumpli", "1");
    form->Button2Click();
    EXPECT_EQ(text(Part::Recipe, 11), "00003 Tejbegríz");
    EXPECT_EQ(text(Part::Portions, 11), "25");
    // A line whose recipe no longer exists still gets a cell, and the message below lists it.
    EXPECT_EQ(text(Part::Recipe, 13), "00404 Étel 00404");
    EXPECT_EQ(text(Part::Recipe, 14), "00001 Rakott krumpli");
    EXPECT_EQ(text(Part::Meal, 14), "3 Ebéd ");
    EXPECT_EQ(text(Part::DocNumber, 14), "19-00004");
    EXPECT_EQ(text(Part::Energy, 14), "      250");
    EXPECT_EQ(text(Part::Cost, 14), "      313");
    EXPECT_EQ(text(Part::Fat, 14), "     2,00");
    EXPECT_EQ(text(Part::Calcium, 14), "     3,00");
    EXPECT_EQ(text(Part::Salt, 14), "     2,00");
    EXPECT_EQ(text(Part::Recipe, 15), "");
    EXPECT_TRUE(modal.saw("Recept hiány.00404 Étel 00404")) << modal.texts().join('|').toStdString();
    EXPECT_EQ(form->zs->text(), "     2,00");
    EXPECT_EQ(form->onk->text(), "   313,00");

    // More lines than cells: 42 placed, the rest listed once.
    form->tablatorlesClick();
    conn->exec("DELETE FROM etlaptet");
    // The portions count from 1 to 43, so they show which line landed where: the 42nd is in cell
    // 85 and the 43rd is the one left over.
    for (int i = 0; i < 43; ++i)
        addLine(kEditorDay, "101", "4 Uzsonna", "00003", i + 1);
    modal.messages.clear();
    form->Button2Click();
    EXPECT_EQ(text(Part::Portions, 85), "42");
    EXPECT_EQ(modal.messages.size(), 1u);
    EXPECT_TRUE(modal.saw("Nincs több üres cella"));
}

// The first two documents are stored in reverse order of their numbers and must be placed by
// number, 19-00002 before 19-00009. The other two differ in work number or day and must stay out.
TEST_F(Editor, TheIssueReloadPlacesTheDaysDocumentsOnce) {
    conn->exec("INSERT INTO mszkifej (KOD, DATUM, AVKOD, RECEPT, ADAGSZAM, AVNEV) VALUES "
               "('19-00009', '2019-06-03', '101', '00003', 12, 'Tejbegríz'), "
               "('19-00002', '2019-06-03', '101', '00001', 30, 'Rakott krumpli'), "
               "('19-00003', '2019-06-03', '1015', '00001', 30, 'Rakott krumpli'), "
               "('19-00004', '2019-06-04', '101', '00001', 30, 'Rakott krumpli')");
    form->BujraolvasClick();
    EXPECT_EQ(text(Part::Recipe, 11), "00001 Rakott krumpli");
    EXPECT_EQ(text(Part::DocNumber, 11), "19-00002");
    EXPECT_EQ(text(Part::Portions, 12), "12");
    EXPECT_EQ(text(Part::Meal, 12), "1 Reggeli"); // the row's meal stays
    EXPECT_EQ(text(Part::Recipe, 13), "");
    // The button is disabled after a reload, so the same documents cannot be placed twice.
    // Clearing the grid enables it again.
    EXPECT_FALSE(form->Bujraolvas->isEnabled());
    form->tablatorlesClick();
    EXPECT_TRUE(form->Bujraolvas->isEnabled());
}

// The three cells stand for the three outcomes: a dish with a namesake in age group 02, one
// without, and one that already has a document number. The report lists each under its own
// heading.
TEST_F(Editor, TheAgeGroupSwapTakesTheSameNameAndKeepsTheRest) {
    fill(11, "00001 Rakott krumpli", "25");
    fill(12, "00003 Tejbegríz", "10");
    fill(13, "00001 Rakott krumpli", "5");
    form->cell(13).kod->setText("19-00001");
    form->BitBtn1Click(); // no age group yet: refused
    EXPECT_TRUE(modal.saw("korcsoport"));
    EXPECT_EQ(text(Part::Recipe, 12), "00003 Tejbegríz");

    queuePick("korcsoportok", "02", "Óvoda");
    form->BitBtn_recepkorkivalasztoClick();
    EXPECT_EQ(form->Ed_korcsoport->text(), "02 Óvoda");
    EXPECT_EQ(session::current().receptkorcsoport, "02");
    modal.messages.clear();
    form->BitBtn1Click();
    EXPECT_EQ(text(Part::Recipe, 11), "00002 Rakott krumpli");
    EXPECT_EQ(text(Part::Energy, 11), "   500,00");
    // Unlike a pick, the swap keeps the portions.
    EXPECT_EQ(text(Part::Portions, 11), "25");
    // No recipe of the name in the age group: the cell keeps its own.
    EXPECT_EQ(text(Part::Recipe, 12), "00003 Tejbegríz");
    EXPECT_EQ(text(Part::Portions, 12), "10");
    // An issued cell keeps the recipe its document was issued for.
    EXPECT_EQ(text(Part::Recipe, 13), "00001 Rakott krumpli");
    EXPECT_EQ(text(Part::DocNumber, 13), "19-00001");
    // fill left the values of cells 12 and 13 at 0, so the total is the swapped dish alone: 2090 /
    // 4.18 = 500.
    EXPECT_EQ(form->ener->text(), "   500,00");
    EXPECT_EQ(modal.texts(), QStringList{"Ahol lehetett, a receptek lecserélése megtörtént.\nLecserélve:\n"
                                         "  Reggeli 1. sor: 00001 Rakott krumpli\n"
                                         "Nincs megfelelő recept a korcsoportban (változatlan):\n"
                                         "  Reggeli 2. sor: 00003 Tejbegríz\n"
                                         "Kiadott fogás, a receptje marad (változatlan):\n"
                                         "  Reggeli 3. sor: 00001 Rakott krumpli"});

    // An age group of one character: its recipes, not those of a code that reads alike.
    addRecipe({"00004", "Rakott krumpli", 10, "2 Kicsik", 100, 836});
    // Tejbegríz now exists in group 02 but not in group 2. If the codes were compared as numbers,
    // cell 12 would be swapped to 00005.
    addRecipe({"00005", "Tejbegríz", 10, "02 Óvoda", 80, 418});
    queuePick("korcsoportok", "2", "Kicsik");
    form->BitBtn_recepkorkivalasztoClick();
    modal.messages.clear();
    form->BitBtn1Click();
    EXPECT_EQ(text(Part::Recipe, 11), "00004 Rakott krumpli");
    EXPECT_EQ(text(Part::Recipe, 12), "00003 Tejbegríz");
    // The report names the recipe that was replaced, here the 00002 from the first swap, not the
    // new one.
    EXPECT_TRUE(modal.saw("Lecserélve:\n  Reggeli 1. sor: 00002 Rakott krumpli"))
        << modal.texts().join('|').toStdString();

    // A cancelled age group pick does not keep the old choice: it resets the form to all groups
    // and clears the session's code.
    form->BitBtn_recepkorkivalasztoClick(); // cancelled
    EXPECT_EQ(form->Ed_korcsoport->text(), "00 Mind vagy nem lényeges");
    EXPECT_TRUE(session::current().receptkorcsoport.isEmpty());
}

TEST_F(Editor, ClearingClosingAndTheLauncher) {
    fill(11, "00001 Rakott krumpli", "25");
    form->cell(11).values[2]->setText("250");
    form->cell(11).etk->setEditText("2 Tizórai");
    form->tablatorlesClick();
    EXPECT_EQ(text(Part::Recipe, 11), "");
    EXPECT_EQ(text(Part::Energy, 11), "0");
    EXPECT_EQ(text(Part::Meal, 11), "1 Reggeli"); // the row's meal again: a next dish is not moved
    EXPECT_EQ(form->ener->text(), "0");
    // A cleared grid can be issued again.
    EXPECT_TRUE(form->cell(11).but->isEnabled());
    EXPECT_TRUE(form->Button1->isEnabled());

    session::current().receptkorcsoport = "02";
    show();
    // The grid is empty, so the exit asks nothing. Leaving the editor drops the age group from the
    // session.
    form->Button4Click();
    EXPECT_TRUE(session::current().receptkorcsoport.isEmpty());

    // The print options are read as one value.
    form->Ed_etlapfejsor->setText("Menza ( 05 hét )");
    form->Chk_hatnapos_kell->setChecked(true);
    // The form was closed above but not deleted, so its fields can still be read.
    const menus::PrintOptions o = form->printOptions();
    EXPECT_EQ(o.mealCount(), 3);
    EXPECT_EQ(o.dayCount, 6);
    EXPECT_EQ(o.heading, "Menza ( 05 hét )");
    // The options carry the code of the work number, although DBEdit1 shows its name.
    EXPECT_EQ(o.workNumber, "101");
    EXPECT_EQ(o.date, kEditorDay);
}

// The cases build on each other and must stay in this order: each starts from the grid and the
// stored lines the one before it left. The question depends on whether the grid differs from what
// was last saved or read back.
TEST_F(Editor, TheExitAsksBeforeTypedDishesAreThrownAway) {
    const QString question = "Elveti az étlap módosításait?";
    struct Case {
        const char* what;
        std::function<void()> steps;
        bool asks;
    } cases[] = {
        {"an empty grid", [] {}, false},
        {"a dish typed", [&] { fill(11, "00001 Rakott krumpli", "25"); }, true},
        {"the dish saved", [&] { form->Button3Click(); }, false},
        {"its portions changed", [&] { form->cell(11).adag->setText("30"); }, true},
        {"the grid cleared and read back",
         [&] {
             form->tablatorlesClick();
             form->Button2Click();
         },
         false},
        {"a dish swapped to another age group",
         [&] {
             // Set again here because each completed exit clears it.
             session::current().receptkorcsoport = "02";
             form->BitBtn1Click();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before ended with the form closed, so it has to be shown again.
        show();
        c.steps();
        // Saving and swapping give messages of their own, which are dropped so that the check sees
        // just those of the exit.
        modal.messages.clear();
        const QStringList grid = {text(Part::Recipe, 11), text(Part::Portions, 11)};
        form->Button4Click(); // no answer given: the default button, No
        EXPECT_EQ(modal.saw(question), c.asks);
        if (!c.asks) continue;
        EXPECT_EQ(modal.messages.back().defaultButton, QMessageBox::No);
        EXPECT_TRUE(form->isVisible());
        // After No the form stays open and the dish and its portions are still what they were
        // before the click.
        EXPECT_EQ((QStringList{text(Part::Recipe, 11), text(Part::Portions, 11)}), grid);
        modal.answer(QMessageBox::Yes);
        form->Button4Click();
        EXPECT_FALSE(form->isVisible());
    }
}

// The editor's own launcher makes a second form, separate from the fixture's. The checks run in
// the scripted dialog, while that form is open, because it is freed by the time runLauncher
// returns.
TEST_F(Editor, TheLauncherPicksTheWorkNumberBeforeTheEditorShows) {
    registerMenusForms();
    queuePick("Fmunkaszamok", "1015", "Bölcsőde 15");
    Tetlapkiadas* shown = nullptr;
    modal.dialogs.push_back([&](QDialog& d) {
        shown = etlapkiadas();
        EXPECT_EQ(&d, shown);
        EXPECT_EQ(shown->DBEdit1->text(), "Bölcsőde 15");
        EXPECT_EQ(shown->onk_aja->text(), "   999,00");
        EXPECT_EQ(shown->ener_aja->text(), "  7000,00"); // no reference row of its own: the first one
        EXPECT_EQ(shown->aktdatum->date(), QDate::currentDate());
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(registry::runLauncher("tlapszerkesztsanyagkiads1Click"));
    // Tells that the dialog script really ran. The pointer is tested for null and nothing more,
    // since the form it pointed to is gone.
    EXPECT_TRUE(shown);
    EXPECT_EQ(etlapkiadas(), nullptr); // freed when closed
    // The launcher left the accessor empty, so the fixture's form is registered again before
    // TearDown.
    etlapkiadas.set(form);
}

// Each round replaces the whole reference table and picks 101 again, which makes the form read the
// norm anew. In the third case neither row belongs to 101, so the first stored one, 1800, applies.
TEST_F(Editor, TheEnergyNormIsTheWorkNumbersOwnRowElseTheCommonFirstRow) {
    struct Case {
        const char* what;
        const char* rows; // VALUES of munkaszamok_referencia (kod, ener_ig), in stored order
        const char* norm101;
    } cases[] = {
        {"a row of its own", "('999', 7000), ('101', 2500)", "  2500,00"},
        {"only the common row", "('000', 9200)", "  9200,00"},
        {"others' rows only: the first one", "('102', 1800), ('103', 2100)", "  1800,00"},
        {"no rows", "", "     0,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conn->exec("DELETE FROM munkaszamok_referencia");
        // An INSERT needs at least one row of values, so the empty case leaves the table empty.
        // The norm must then become 0 and not stay at the 1800 of the round before.
        if (*c.rows)
            conn->exec(QStringLiteral("INSERT INTO munkaszamok_referencia (kod, ener_ig) VALUES ") + c.rows);
        queuePick("Fmunkaszamok", "101", "Bölcsőde 1");
        form->DBEdit1Change();
        EXPECT_EQ(form->ener_aja->text(), QString::fromLatin1(c.norm101));
    }
}

// The heading is made of the work number's name and the picked week, and the date is the week's
// first day.
TEST_F(Editor, WeekSearchAndTheNormsOfEnter) {
    form->Ed_etlapfejsor->setText("régi");
    form->BitBtn_hetekeresesClick(); // cancelled: nothing changes
    EXPECT_EQ(form->aktdatum->date(), kEditorDay);
    EXPECT_EQ(form->Ed_etlapfejsor->text(), "régi");
    // The start date comes as text with dots and trailing blanks, and has to be read as 28 January
    // 2019 all the same.
    queuePick("hetek", "05 hét", QString(), {{"CDATUMTOL", "2019.01.28.     "}});
    form->BitBtn_hetekeresesClick();
    EXPECT_EQ(form->aktdatum->date(), QDate(2019, 1, 28));
    EXPECT_EQ(form->Ed_etlapfejsor->text(), "Bölcsőde 1 ( 05 hét )");

    show();
    form->DBEdit1KeyPress(); // the norms in general format, on to the first meal box
    // Enter rewrites the padded 350,00 as 350, without blanks or decimals.
    EXPECT_EQ(form->onk_aja->text(), "350");
    EXPECT_EQ(form->ener_aja->text(), "2500");
    EXPECT_EQ(form->so_aja->text(), "0");
    // The meal box is editable, so the focus may be reported by the box or by the line edit inside
    // it; either one counts.
    EXPECT_TRUE(form->cell(11).etk->hasFocus() || form->cell(11).etk->lineEdit()->hasFocus());
}

} // namespace
