// The partner, article and employee forms where their own behaviour is the
// point: a picker used by another form, numbering through the forms, the
// article browser's guarded delete and the employee panel's passwords.
#include "app/register_all.h"
#include "common/registry.h"
#include "master/article_rules.h"
#include "master/code_tables.h"
#include "master/fbevelaimp.h"
#include "master/fcikkimp.h"
#include "master/fdolgozok.h"
#include "master/fforaktar.h"
#include "master/fmunkaszamok.h"
#include "master/fugyfelek.h"
#include "master/munkaszamimp.h"
#include "fixtures/gen_codes.h"
#include "platform/db/table.h"
#include "platform/ui/form.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Runs the real partner, article, employee and work-number forms against a test database. A test
// seeds the tables, makes its forms known through their accessors, calls runCreate, and queues
// handlers in a ScriptedModal before it calls the method that opens a dialog. The handler plays
// the user while that dialog is open: it checks what is shown, types or clicks, and ends the
// dialog itself. Afterwards the test reads the outcome from the forms' search boxes, the recorded
// messages and the stored rows. Forms that a test creates belong to that test, while dialogs made
// on first use are freed in the teardown.
class ArticleForms : public SchemaTest {
  protected:
    // The dialogs go before the base class's teardown, while what the fixture provides still
    // exists. In a test that opened neither dialog, or freed them itself, the accessors give null
    // and delete does nothing.
    void TearDown() override {
        // Dialogs the forms created on first use.
        delete Fbevelaimp();
        delete fcikkimp();
        SchemaTest::TearDown();
    }
    // Reads one value back through the connection and not through a form's table, so an assertion
    // sees what was stored and not what a form still holds in a pending edit.
    QString text(const QString& sql) { return conn->scalar(sql).toString(); }
};

TEST_F(ArticleForms, SupplierPickerFillsTheArticleDialog) {
    conn->exec("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00001', 'Alfa Kft.'), ('00002', 'Béta Bt.')");
    conn->exec("INSERT INTO cikktorzs (KOD, NEV, MEGYSEG) VALUES ('00100000020', 'Liszt', 'kg')");
    Tfugyfelek partners;
    // The article dialog is not handed the picker; it finds the instance set here, which the
    // handler below confirms by comparing addresses.
    fugyfelek.set(&partners);
    ASSERT_TRUE(partners.runCreate());
    Tfcikkimp dialog;
    ASSERT_TRUE(dialog.runCreate());
    db::Table articles("cikktorzs");
    articles.open();
    // The row has to be in edit before the dialog is bound to it: the pick writes AVKOD into this
    // edit, and the stored value is checked only after okClick.
    articles.edit();
    dialog.bind(&articles);
    dialog.show();
    dialog.activateWindow();
    // Activation reaches a window through the event loop, so the events are run before anything
    // relies on it.
    QCoreApplication::processEvents();

    ScriptedModal modal;
    // The handler runs inside szallitoValasztas, while the picker is open. The single letter B
    // moves to 'Béta Bt.', and okExit then answers with that row's code, 00002.
    modal.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(&d, &partners);
        partners.searchStep(QChar('B')); // no code begins with B: found by name
        partners.okExit();
        return int(QDialog::Accepted);
    });
    dialog.szallitoValasztas();
    EXPECT_EQ(articles.field("AVKOD").asString(), "00002");
    // After an accepted pick the search box holds the chosen code, not the letter that was typed.
    EXPECT_EQ(partners.betuk->text(), "00002");

    // A cancelled pick leaves the field as it was.
    modal.dialogs.push_back([&](QDialog&) {
        // The cursor is moved to 00001 before the cancel. If a cancelled pick still copied the
        // current row, AVKOD would change from 00002 to 00001 and the check below would notice.
        partners.Table1->first();
        partners.cancelExit();
        return int(QDialog::Rejected);
    });
    dialog.szallitoValasztas();
    EXPECT_EQ(articles.field("AVKOD").asString(), "00002");
    dialog.okClick();
    EXPECT_EQ(text("SELECT AVKOD FROM cikktorzs"), "00002");
    EXPECT_EQ(modal.dialogCount, 2);
}

TEST_F(ArticleForms, LedgerPickerOpensOnTheArticlesCode) {
    fixtures::generateCodes(*conn, 2);
    conn->exec("INSERT INTO cikktorzs (KOD, NEV, SZAMLASZAM) VALUES ('00100000020', 'Liszt', '26103')");
    // The test owns the created table form. It is declared before the dialog, so it is destroyed
    // after it.
    std::unique_ptr<TCodeTable> ledger(codetables::create(codetables::fokszamok()));
    ASSERT_TRUE(ledger->runCreate());
    Tfcikkimp dialog;
    ASSERT_TRUE(dialog.runCreate());
    db::Table articles("cikktorzs");
    articles.open();
    articles.edit();
    dialog.bind(&articles);
    ScriptedModal modal;
    // The picker has to open on 26103, the account already in the article. One step forward is
    // 26104, and the click on BitBtn7 takes that row; the 0 returned here equals
    // QDialog::Rejected, so the choice comes from the click.
    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_EQ(ledger->currentCode(), "26103");
        ledger->Table1->next();
        ledger->BitBtn7->click();
        return 0;
    });
    dialog.szamlaszamValasztas();
    EXPECT_EQ(articles.field("SZAMLASZAM").asString(), "26104");
}

// A new code is the highest numeric code plus one, padded to five digits: 00041 gives 00042. The
// code 'ABC' is passed over and does not upset the numbering. Had the number come from the
// filtered rows, where only 00007 is left, it would have been 00008.
TEST_F(ArticleForms, NewPartnerIsNumberedFromTheWholeTable) {
    conn->exec("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00041', 'Alfa'), ('ABC', 'Szöveges kód'), "
               "('00007', 'Béta')");
    Tfugyfelek partners;
    fugyfelek.set(&partners);
    ASSERT_TRUE(partners.runCreate());
    // The filter shows only 00007; the numbering still sees 00041.
    partners.mszuro->setText("Béta");
    partners.applyFilter();
    ASSERT_EQ(partners.Table1->recordCount(), 1);
    // Open, as from the menu: the dialog then takes the activation from it.
    partners.show();
    partners.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(partners.isActiveForm());

    ScriptedModal modal;
    // The code is already in the new row when the dialog opens, before anything is typed. The cast
    // relies on insertRow opening no other dialog first.
    modal.dialogs.push_back([](QDialog& d) {
        auto& dialog = static_cast<TFbevelaimp&>(d);
        EXPECT_EQ(dialog.table()->field("KOD").asString(), "00042");
        dialog.table()->field("NEV1").setAsString("Gamma Zrt.");
        dialog.BitBtn1->click();
        return int(QDialog::Accepted);
    });
    partners.insertRow();
    EXPECT_EQ(text("SELECT NEV1 FROM ugyfelek WHERE KOD = '00042'"), "Gamma Zrt.");

    // The second insert is given a name and then dropped with BitBtn2, so the row begun for it
    // must leave no trace in the table.
    modal.dialogs.push_back([](QDialog& d) {
        auto& dialog = static_cast<TFbevelaimp&>(d);
        dialog.table()->field("NEV1").setAsString("Elvetett");
        dialog.BitBtn2->click();
        return int(QDialog::Rejected);
    });
    partners.insertRow();
    // Three seeded partners and Gamma make 4; a stored 'Elvetett' would make 5.
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM ugyfelek").toInt(), 4);
}

// The new code continues the current row's group in steps of ten. From 00200000150 the next step,
// 160, is taken, so the new article becomes 00200000170; the row beginning with 003 has no part in
// it. FOKSZAM and SZAMLASZAM are carried over from the current row as '05' and '2611'.
TEST_F(ArticleForms, NewArticleFollowsTheCurrentRowAndBoughtArticlesStay) {
    conn->exec("INSERT INTO cikktorzs (KOD, NEV, FOKSZAM, SZAMLASZAM, UTBESZAR) VALUES "
               "('00200000150', 'Alma', '05', '2611', 0), ('00200000160', 'Körte', '05', '2611', 120), "
               "('00300000010', 'Szilva', '07', '2612', 0)");
    Tfforaktar browser;
    fforaktar.set(&browser);
    ASSERT_TRUE(browser.runCreate());
    browser.show();
    browser.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(browser.isActiveForm());
    browser.Table1->setIndexFieldNames("kod");
    // insertRow works from the row the cursor is on, so the browser has to stand on 00200000150
    // before the call. The last seeded row would have given '07' and '2612' instead.
    ASSERT_TRUE(browser.Table1->locateExact("KOD", "00200000150"));

    ScriptedModal modal;
    modal.dialogs.push_back([](QDialog& d) {
        auto& dialog = static_cast<Tfcikkimp&>(d);
        EXPECT_EQ(dialog.adatmuvelet(), "INS");
        EXPECT_EQ(dialog.table()->field("KOD").asString(), "00200000170");
        // Entering the material group by keyboard opens no picker (a click does).
        dialog.activateWindow();
        QCoreApplication::processEvents();
        dialog.DBanyagkategoria->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(dialog.DBanyagkategoria->hasFocus());
        // A rate that is not a number brings the message, and the article is later stored with an
        // AFA of 0.
        dialog.table()->field("AFA").setAsString("x");
        dialog.afaEllenorzes();
        // A name and a unit are required: the dialog stays with the focus on the empty field.
        dialog.table()->field("NEV").setAsString("  ");
        // Two blanks count as an empty name. The checks stop at the first empty field, the name
        // before the unit, so it takes three clicks: one refused for each field and a third that
        // stores the row.
        dialog.BitBtn1->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.EditNEV->hasFocus());
        dialog.table()->field("NEV").setAsString("Birs");
        dialog.BitBtn1->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.edmegyseg->hasFocus());
        dialog.table()->field("MEGYSEG").setAsString("kg");
        dialog.BitBtn1->click();
        return int(QDialog::Accepted);
    });
    browser.insertRow();
    EXPECT_EQ(modal.dialogCount, 1);
    // The whole list is compared, so the order matters and an additional message would fail the
    // test too.
    EXPECT_EQ(modal.texts(),
              QStringList({"Hibás ÁFA kulcs", "Az „Anyag, tevékenység megnevezése” mező nem lehet üres.",
                           "Az „M.egység” mező nem lehet üres."}));
    EXPECT_EQ(text("SELECT CONCAT(NEV, '/', FOKSZAM, '/', SZAMLASZAM, '/', AFA) FROM cikktorzs "
                   "WHERE KOD = '00200000170'"),
              "Birs/05/2611/0");

    // The "Törlés" button keeps an article that has been bought.
    ASSERT_TRUE(browser.Table1->locateExact("KOD", "00200000160"));
    // This article has 120 in UTBESZAR, where the other two have 0. That alone makes the button
    // refuse it, although no recipe lines exist yet.
    browser.torlesGomb();
    EXPECT_TRUE(modal.saw("A cikkszám nem törölhető."));
    // An article that recipes use is deleted only on a Yes; the default is No.
    conn->exec(
        "INSERT INTO recepttet (KOD, CIKKSZAM) VALUES ('00001', '00200000150'), ('00001', '00200000150'), "
        "('00002', '00200000150 '), ('00003', '00300000010'), ('00004', '0020000015')");
    // This column recipe counts together with the ordinary ones, as one more recipe and one more
    // line.
    conn->exec("INSERT INTO recepttet_oszlop (KOD, CIKKSZAM) VALUES ('00009', '00200000150')");
    ASSERT_TRUE(browser.Table1->locateExact("KOD", "00200000150"));
    // Earlier messages are cleared so that the size and index 0 below refer to this question.
    modal.messages.clear();
    browser.torlesGomb();
    ASSERT_EQ(modal.messages.size(), 1u);
    // The 4 lines are two of recipe 00001, one of 00002 whose code ends in a blank, and the column
    // recipe 00009, which makes 3 recipes. The ten-digit '0020000015' is only a prefix of the code
    // and is left out, as is the line for 00300000010.
    EXPECT_EQ(modal.texts()[0],
              "Ezt az anyagot 3 recept 4 sora használja.\nValoban akarja törölni az adatsort ?");
    EXPECT_EQ(modal.messages[0].defaultButton, QMessageBox::No);
    // No answer was queued for this question, and the article is still there.
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM cikktorzs WHERE KOD = '00200000150'").toInt(), 1);
    ASSERT_TRUE(browser.Table1->locateExact("KOD", "00200000150"));
    // The answer is queued first, because torlesGomb asks and acts within the one call.
    modal.answer(QMessageBox::Yes);
    browser.torlesGomb();
    EXPECT_EQ(conn->scalar("SELECT GROUP_CONCAT(KOD ORDER BY KOD) FROM cikktorzs").toString(),
              "00200000160,00200000170,00300000010");

    // Lines of documents not yet closed count too; a closed month's do not.
    conn->exec("INSERT INTO kulbefej (KOD, LEZARVA) VALUES ('BE-00001', ''), ('BE-00002', 'L')");
    conn->exec("INSERT INTO kbtet (KOD, CIKKSZAM) VALUES ('BE-00001', '00300000010'), "
               "('BE-00002', '00300000010'), ('BE-00003', '00300000010')");
    // BE-00001 has an empty LEZARVA and counts, BE-00002 is marked 'L' and does not, and BE-00003
    // has no row in kulbefej and counts, which gives 2. The one recipe is 00003 from the lines
    // inserted earlier.
    const articles::ArticleUse use = articles::articleUse(*conn, "00300000010");
    EXPECT_EQ(use.recipes, 1);
    EXPECT_EQ(use.openDocuments, 2); // a line without its head is not closed either
    // Each kind of use gets its own line, and a kind with no uses gets none: the question above
    // had no line about documents. The blank in front of the passed question is dropped.
    EXPECT_EQ(
        articles::inUseQuestion(use, " Valoban akarja törölni az adatsort ?"),
        "Ezt az anyagot 1 recept 1 sora használja.\nEz az anyag 2 le nem zárt bizonylat tételében szerepel.\n"
        "Valoban akarja törölni az adatsort ?");
}

// The panel opens with the stored password in its first box. When the two boxes differ, panelOk
// gives the message and stores nothing, and the same edit goes on until they agree.
TEST_F(ArticleForms, EmployeePanelKeepsMismatchedPasswordsOpen) {
    conn->exec("INSERT INTO dolgozok (KOD, NEV, JELSZO) VALUES ('00007', 'Kati', 'regi')");
    TFdolgozok employees;
    Fdolgozok.set(&employees);
    ASSERT_TRUE(employees.runCreate());
    ScriptedModal modal;

    employees.modifyRow();
    EXPECT_EQ(employees.edjelszo1->text(), "regi");
    employees.edjelszo1->setText("uj1");
    employees.edjelszo2->setText("uj2");
    employees.panelOk();
    EXPECT_TRUE(modal.saw("nem egyezik"));
    // The form is not shown in this test, so isVisible would be false whatever the panel does.
    // isHidden tells whether the panel itself was hidden.
    EXPECT_FALSE(employees.dolgozokimp->isHidden());
    EXPECT_EQ(text("SELECT JELSZO FROM dolgozok"), "regi");
    // Only the second box is put right; the first still holds 'uj1' from the refused attempt.
    employees.edjelszo2->setText("uj1");
    employees.panelOk();
    EXPECT_TRUE(employees.dolgozokimp->isHidden());
    EXPECT_EQ(text("SELECT JELSZO FROM dolgozok"), "uj1");

    employees.insertRow();
    // The number follows the highest code, 00007, and stands in the row before the panel is
    // confirmed.
    EXPECT_EQ(employees.Table1->field("KOD").asString(), "00008");
    employees.Table1->field("NEV").setAsString("Péter");
    employees.panelOk();
    EXPECT_EQ(text("SELECT NEV FROM dolgozok WHERE KOD = '00008'"), "Péter");
}

TEST_F(ArticleForms, EmployeePanelWalksInOrderAndEnterLeavesTheBossRightAlone) {
    conn->exec("INSERT INTO dolgozok (KOD, NEV, JELSZO, FONOK) VALUES ('00001', 'Kati', 'regi', 0)");
    TFdolgozok employees;
    Fdolgozok.set(&employees);
    ASSERT_TRUE(employees.runCreate());
    ScriptedModal modal;
    // Keys go straight to the widget that has the focus. Without one there would be no receiver
    // for the event, so this is called only inside the handler, while the form is open.
    auto press = [](int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
    };
    modal.dialogs.push_back([&](QDialog&) {
        employees.modifyRow();
        // The walk begins with the field that modifyRow put the focus on. Seven Tabs after it give
        // the eight widgets compared below, so the starting field is checked as well.
        QList<QWidget*> walk{QApplication::focusWidget()};
        for (int i = 0; i < 7; ++i) {
            press(Qt::Key_Tab);
            walk << QApplication::focusWidget();
        }
        EXPECT_EQ(walk, (QList<QWidget*>{employees.dbmnev, employees.dbanev, employees.edjelszo1,
                                         employees.edjelszo2, employees.dbemlekezteto, employees.dbfonok,
                                         employees.Btn_munkaszam, employees.BitBtn_ok}));
        // Enter on the check box does not toggle it and does not follow the Tab order either: it
        // goes past Btn_munkaszam directly to the OK button.
        employees.dbfonok->setFocus();
        press(Qt::Key_Return);
        EXPECT_TRUE(employees.BitBtn_ok->hasFocus());
        EXPECT_FALSE(employees.dbfonok->isChecked());
        press(Qt::Key_Return); // "&OK" of the panel
        EXPECT_TRUE(employees.dolgozokimp->isHidden());
        employees.BitBtn9->click();
        return 0;
    });
    employees.pick();
    // The panel was confirmed with nothing changed, so the name, password and right must be stored
    // as they were.
    EXPECT_EQ(text("SELECT CONCAT(NEV, '/', JELSZO, '/', FONOK) FROM dolgozok"), "Kati/regi/0");
}

TEST_F(ArticleForms, WorkNumbersPreselectNumberCopyRangesAndFlag) {
    fixtures::generateCodes(*conn, 2);
    conn->exec("INSERT INTO munkaszamok (kod, nev) VALUES ('010', 'Bölcsőde'), ('011', 'Óvoda'), "
               "('020', 'Iskola')");
    TFmunkaszamok form;
    Fmunkaszamok.set(&form);
    ASSERT_TRUE(form.runCreate());
    ScriptedModal modal;

    // A caller preselects by code prefix; the picker answers with the chosen row.
    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_EQ(form.currentCode(), "011");
        form.BitBtn7->click();
        return 0;
    });
    EXPECT_TRUE(form.pick("011"));
    EXPECT_EQ(form.betuk->text(), "011");

    // A new work number goes through the dialog; an empty code is refused, not stored.
    for (const char* code : {"030", "", "0305"}) {
        // The code is captured by reference. That holds because insertRow runs the handler within
        // the same turn of the loop.
        modal.dialogs.push_back([&](QDialog& d) {
            auto& dialog = static_cast<Tmunkaszamimp&>(d);
            // The values are written through the data set the edit is linked to, so they land in
            // the row being inserted and BitBtn1 checks them there.
            dialog.edkod->link().dataSet()->field("KOD").setAsString(QString::fromLatin1(code));
            dialog.edkod->link().dataSet()->field("NEV").setAsString("Felnőtt");
            dialog.edszam->link().dataSet()->field("SZAM").setAsFloat(850);
            dialog.BitBtn1->click();
            return 0;
        });
        form.insertRow();
        // A refused code waits in the inline editor to be put right; Esc
        // drops it after its question ("Igen").
        if (form.Table1->isEditing()) {
            // Only the refused codes come here. The empty one and 0305, whose first three digits
            // are the 030 just stored, leave the row in edit, and it has to be dropped before the
            // next insertRow.
            EXPECT_FALSE(form.itjsztjimp->isHidden());
            modal.answer(QMessageBox::Yes);
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(form.dbmkod, &esc);
            EXPECT_FALSE(form.Table1->isEditing());
        }
    }
    // The three attempts share the name 'Felnőtt', so a count of 1 shows that only 030 was stored,
    // with its 850.
    EXPECT_EQ(conn->scalar("SELECT CONCAT(COUNT(*), '/', MAX(SZAM)) FROM munkaszamok WHERE NEV = 'Felnőtt'")
                  .toString(),
              "1/850");
    EXPECT_TRUE(modal.saw("A kód nem lehet üres."));
    EXPECT_TRUE(modal.saw("A munkaszám első három jegye már foglalt: 030"));

    // The recommended ranges of the reference row, and the public flag.
    ASSERT_TRUE(form.Table1->locateExact("KOD", "020"));
    form.ajanlottAtvetel();
    EXPECT_TRUE(modal.saw("Az átvezetés megtrörtént."));
    // The seeded row had just a code and a name, so these limits come from ajanlottAtvetel.
    EXPECT_EQ(conn->scalar("SELECT CONCAT(ENER_TOL, '-', ENER_IG, '/', ZSIRSZ_IG) FROM munkaszamok "
                           "WHERE kod = '020'")
                  .toString(),
              "1550-2200/30");
    // Each call switches the flag over: the first gives 'NY' and the second goes back to '--'.
    form.nyilvanosValtas();
    EXPECT_EQ(form.field("nyilvanos").asString(), "NY");
    form.nyilvanosValtas();
    EXPECT_EQ(form.field("nyilvanos").asString(), "--");
    // The shared teardown does not free this dialog, so the test that caused it to be created
    // does.
    delete munkaszamimp();
}

TEST_F(ArticleForms, EveryMenuHandlerOpensItsForm) {
    conn->exec("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00001', 'Alfa')");
    conn->exec("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00100000020', 'Liszt')");
    conn->exec("INSERT INTO munkaszamok (kod, nev) VALUES ('001', 'Óvoda')");
    // The factories have to be registered before startForm can find them by name.
    registerArticleForms();
    // The start set of these forms, in the program's creation order.
    std::vector<std::unique_ptr<QObject>> forms;
    for (const char* name :
         {"fugyfelek", "Fbevelaimp", "fcikkimp", "fforaktar", "Fmunkaszamok", "munkaszamimp", "Fdolgozok"}) {
        SCOPED_TRACE(name);
        const registry::Factory create = registry::startForm(QString::fromLatin1(name));
        // Calling an empty std::function throws, so a missing name ends the test here, with the
        // name in the trace.
        ASSERT_TRUE(bool(create));
        forms.emplace_back(registry::setForm(QString::fromLatin1(name), create())); // as the start does
        ASSERT_TRUE(qobject_cast<ui::Form*>(forms.back().get())->runCreate());
    }
    ScriptedModal modal;
    // The first four handlers open tables created above. The last three open the swap and
    // unit-change forms, which are not in that set.
    const char* handlers[] = {"gyfelek1Click",
                              "Cikktrzsmegnevetsek1Click",
                              "munkaszmok2Click",
                              "N119Dolgozk1Click",
                              "Felhassznlsokcikkszmcserje1Click",
                              "Receptekanyagtteleinekcserje1Click",
                              "Alapanyagokmennyisgiegysgmdostsa1Click"};
    for (const char* handler : handlers) {
        SCOPED_TRACE(handler);
        EXPECT_TRUE(registry::runLauncher(QString::fromLatin1(handler)));
    }
    // The titles must come in the order of the handlers, one for each, so a handler that opened
    // nothing or the wrong form shows up here.
    EXPECT_EQ(modal.dialogTitles,
              QStringList({"Vásárló - eladó ügyfelek táblázata", "Alapanyagok táblázata",
                           "Munkaszámok és megnevezéseik", "Dolgozók táblázata",
                           "Cikkszámok cseréje a felhasználási bizonylatokban",
                           "Cikkszámok cseréje a recepturáknál",
                           "Cikkszámok mennyiségi egység cseréje a ( cikktörzsben és receptúrában )"}));
    EXPECT_TRUE(modal.messages.empty()) << modal.texts().join('\n').toStdString();
    // Freed in reverse order; the registry reads each as null.
    while (!forms.empty())
        forms.pop_back();
    // The null matters to the teardown as well: it deletes Fbevelaimp() and fcikkimp(), which were
    // freed here and would otherwise be deleted twice.
    EXPECT_EQ(fugyfelek(), nullptr);
    EXPECT_EQ(fforaktar(), nullptr);
}

// Enter and Esc in a cell editor of the inventory-order page end the edit;
// the browser stays open (in the grid itself they choose and cancel).
TEST_F(ArticleForms, InventoryCellEditorKeepsTheBrowserOpen) {
    conn->exec("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00100000010', 'Liszt'), ('00100000020', 'Cukor')");
    Tfforaktar browser;
    fforaktar.set(&browser);
    ASSERT_TRUE(browser.runCreate());
    browser.show();
    browser.activateWindow();
    QCoreApplication::processEvents();
    browser.PageControl1->setCurrentIndex(4);
    ui::DBGrid* grid = browser.grids[4];
    grid->setFocus();
    // The text serves as a marker. Choosing a row would replace it with the code and cancelling
    // would replace it with 'xxx', so an unchanged 'Li' shows that Enter stayed with the editor.
    browser.betuk->setText("Li");

    // A failed ASSERT inside the lambda returns from the lambda alone; the test goes on with its
    // next line.
    auto typeInCell = [&](const QString& text, Qt::Key key) {
        ASSERT_TRUE(grid->editCell("HELYSEG"));
        // editCell leaves the focus in the editor it opens, which is how the test gets hold of it.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(editor, &press);
        QCoreApplication::processEvents();
    };
    typeInCell("Pince", Qt::Key_Return);
    EXPECT_TRUE(browser.isVisible());
    EXPECT_EQ(browser.betuk->text(), "Li");
    typeInCell("Padlás", Qt::Key_Escape);
    EXPECT_TRUE(browser.isVisible());
    // The row's pending edit has to be finished before SQL can see the cell. 'Pince' was confirmed
    // with Enter, and 'Padlás' was dropped by Esc.
    browser.Table1->checkBrowseMode();
    EXPECT_EQ(text("SELECT HELYSEG FROM cikktorzs WHERE KOD = '00100000010'"), "Pince");
}

// The partner picker opens on its grid, whichever page was left open.
TEST_F(ArticleForms, PartnerPickerOpensOnTheGrid) {
    conn->exec("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00001', 'Alfa Kft.')");
    Tfugyfelek partners;
    fugyfelek.set(&partners);
    ASSERT_TRUE(partners.runCreate());
    // The second page is left open before the pick; the showing itself has to go back to page 0.
    partners.PageControl1->setCurrentIndex(1);
    ScriptedModal modal;
    modal.dialogs.push_back([&](QDialog&) {
        EXPECT_EQ(partners.PageControl1->currentIndex(), 0);
        partners.cancelExit();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(partners.pick());
    // The page check sits inside the handler, so the count shows that it ran at all.
    EXPECT_EQ(modal.dialogCount, 1);
}

// After a cancel the picker's search box holds "xxx"; the next showing
// starts the typed search afresh, so a code typed in full is found.
// Letters typed into a grid begin their own search: a text left in the
// search box is not put in front of them, and a grid that gets the focus
// again starts afresh.
TEST_F(ArticleForms, TypingInTheGridStartsAFreshSearch) {
    conn->exec("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00100000010', 'Zeller'), "
               "('00100000020', 'Paprika'), ('00100000030', 'Paradicsom')");
    Tfforaktar browser;
    fforaktar.set(&browser);
    ASSERT_TRUE(browser.runCreate());
    ScriptedModal modal;
    modal.dialogs.push_back([&](QDialog&) {
        browser.activateWindow();
        QCoreApplication::processEvents();
        auto type = [&](QWidget* grid, const QString& text) {
            for (QChar c : text) {
                // Qt's key codes for these letters are those of the capitals, while the event's
                // text keeps the letter as typed.
                QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
                QApplication::sendEvent(grid, &press);
            }
        };
        ui::DBGrid* grid = browser.grids[0];
        browser.betuk->setText("Zel"); // typed into the box, never searched
        grid->setFocus(Qt::MouseFocusReason);
        // 'Pa' finds Paprika, the first such name. With the text left in the box the search would
        // have been for 'ZelPa', which no article has.
        type(grid, "Pa");
        EXPECT_EQ(browser.currentCode(), "00100000020");
        EXPECT_EQ(browser.betuk->text(), "Pa");
        type(grid, "r"); // the letters go on from what the grid typed
        EXPECT_EQ(browser.currentCode(), "00100000030");
        EXPECT_EQ(browser.betuk->text(), "Par");
        // The focus leaves the grid and comes back, so the next letter must search for 'Z' and not
        // for 'ParZ'.
        browser.betuk->setFocus(Qt::TabFocusReason);
        grid->setFocus(Qt::TabFocusReason);
        type(grid, "Z");
        EXPECT_EQ(browser.currentCode(), "00100000010");
        EXPECT_EQ(browser.betuk->text(), "Z");
        browser.cancelExit();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(browser.pick());
    EXPECT_EQ(browser.betuk->text(), "xxx"); // for the caller; the next showing clears it
}

TEST_F(ArticleForms, TypedSearchAfterACancelFindsTheWholeCode) {
    conn->exec(
        "INSERT INTO cikktorzs (KOD, NEV) VALUES ('00100000010', 'Liszt'), ('00600000016', 'Burgonya')");
    conn->exec("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00001', 'Alfa Kft.'), ('00002', 'Béta Bt.')");
    Tfforaktar browser;
    fforaktar.set(&browser);
    ASSERT_TRUE(browser.runCreate());
    Tfugyfelek partners;
    fugyfelek.set(&partners);
    ASSERT_TRUE(partners.runCreate());
    ScriptedModal modal;
    // onDialog answers whichever dialog opens, so both pickers are cancelled by the same handler
    // and each is left with 'xxx' in its box.
    modal.onDialog = [](QDialog& d) {
        auto& form = static_cast<TCodeTable&>(d);
        form.cancelExit();
        return int(QDialog::Rejected);
    };
    ASSERT_FALSE(browser.pick());
    ASSERT_FALSE(partners.pick());
    modal.onDialog = [&](QDialog& d) {
        // The two pickers share this handler and are told apart by address. The article is
        // searched by its full eleven-digit code, the partner by the start of its name; with 'xxx'
        // still in front neither would be found.
        if (&d == &browser) {
            for (QChar c : QStringLiteral("00600000016"))
                browser.typeAhead(c);
        } else {
            for (QChar c : QStringLiteral("Bé"))
                partners.typeAhead(c);
        }
        static_cast<TCodeTable&>(d).okExit();
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(browser.pick());
    EXPECT_EQ(browser.betuk->text(), "00600000016");
    ASSERT_TRUE(partners.pick());
    // The letters typed were 'Bé', but the box answers with the code of the row they found.
    EXPECT_EQ(partners.betuk->text(), "00002");
}

} // namespace
