// The closing's and the inventory's windows and prints: the count sheets
// and the filled sheets (account filter, order, current prices, totals),
// the difference list, the closing table's window, the count entry, and
// the launchers' questions before the booking and the month's acceptance.
#include "app/register_all.h"
#include "common/registry.h"
#include "common/settings.h"
#include "historyfixture.h"
#include "platform/report/pagemodel.h"
#include "stock/cikktorzslista_elteres.h"
#include "stock/hozaras.h"
#include "stock/inventory.h"
#include "stock/leltarerteklista.h"
#include "stock/leltarjav.h"
#include "stock/leltarurlap.h"
#include "support/scripted_modal.h"

#include <QMessageBox>

using namespace stocktest;

namespace {

// Drives the count sheets, printed lists, windows and launchers of the inventory and the month's
// closing against three articles and one June receipt. Prints are read through texts(), which
// prepares the report and collects one named item in document order; windows are judged by their
// controls and by what they leave in the tables. A ScriptedModal gives the queued answers and
// keeps the messages. An inventory sheet has to be built before counts are entered, printed or
// booked.
class ClosingForms : public HistoryTest {
  protected:
    void SetUp() override {
        HistoryTest::SetUp();
        session::current().akthonap = "2019.06";
        // The second number is the value of the stock, not a price: A1 holds 10 worth 50, so 5
        // each, and B1 holds 4 worth 8, so 2 each.
        addArticle({"A1", 10, 50});
        addArticle({"B1", 4, 8});
        addArticle({"C1", 0, 0, 3, 6}); // main-store stock only: no current price
        // By storage place the articles run Akna, Hűtő, Polc, that is C1, A1, B1, so the storage
        // order cannot be mistaken for the code order.
        conn->exec("UPDATE cikktorzs SET SZAMLASZAM = '2110', HELYSEG = 'Hűtő' WHERE KOD = 'A1'");
        conn->exec("UPDATE cikktorzs SET SZAMLASZAM = '2110', HELYSEG = 'Akna' WHERE KOD = 'C1'");
        conn->exec("UPDATE cikktorzs SET SZAMLASZAM = '2120', HELYSEG = 'Polc' WHERE KOD = 'B1'");
        conn->exec("INSERT INTO fokszamok (KOD, NEV) VALUES ('2110', 'Élelmiszer'), ('2120', 'Vegyi áru')");
        conn->exec(
            "INSERT INTO kulbefej (KOD, AVKOD, BIZSZAM, DATUM) VALUES ('19-00003', '00002', 'SZ-9', ?)",
            {QDate(2019, 6, 3)});
        receiptLine("19-00003", "A1", QDate(2019, 6, 3), 1, 5, "00002");
    }
    void TearDown() override {
        // The session outlives the test; a month left in it would carry over into later tests of
        // the same process.
        session::current().akthonap.clear();
        HistoryTest::TearDown();
    }
    static QStringList texts(ListFrame& list, const QString& name) {
        EXPECT_TRUE(list.report().prepare());
        QStringList out;
        for (const auto* item : list.report().document().findAll(name))
            out << item->text;
        return out;
    }
};

TEST_F(ClosingForms, CountSheetsFollowTheAccountAndTheOrderAsked) {
    ASSERT_TRUE(stock::buildInventorySheet(*conn, true).ok);
    struct Case {
        const char* account;
        bool storage;
        QStringList codes, title;
    } cases[] = {
        {"xxx", false, {"A1", "B1", "C1"}, {"Leltár jegyzék"}},
        {"xxx", true, {"C1", "A1", "B1"}, {"Leltár jegyzék"}},
        {"2110", true, {"C1", "A1"}, {"Leltár jegyzék ( 2110 )"}},
    };
    // The account xxx leaves the filter off and the title bare, while a real account narrows the
    // rows and is added to the title. For 2110, B1 drops out because it is on 2120.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + (c.storage ? " storage" : " code"));
        Tleltarurlap sheet(c.account, c.storage);
        EXPECT_EQ(texts(sheet, "cikkszam"), c.codes);
        // Reads the document that texts() prepared one line earlier, so it has to come after it.
        EXPECT_EQ(sheet.report().document().find(0, "mraktarszam")->text, c.title.value(0));
        EXPECT_EQ(texts(sheet, "doboz").value(0), "[______________]");
        EXPECT_TRUE(sheet.report().document().allTexts().contains("Ellenőrizte"));
    }
    Tleltarurlap all("xxx", false);
    EXPECT_EQ(texts(all, "gepi"), (QStringList{"10,000", "4,000", "3,000"}));
    EXPECT_EQ(texts(all, "cikknev").value(1), "Anyag B1");
}

TEST_F(ClosingForms, FilledSheetsValueTheCountsAtTheCurrentPrice) {
    // Built with false, the sheet starts with empty counts; with true the book quantities would
    // already stand in LKESZLET.
    ASSERT_TRUE(stock::buildInventorySheet(*conn, false).ok);
    conn->exec("UPDATE leltar SET LKESZLET = 12 WHERE CIKKSZAM = 'A1'");
    conn->exec("UPDATE leltar SET LKESZLET = 3 WHERE CIKKSZAM = 'B1'");
    conn->exec("UPDATE cikktorzs SET EGYSEGAR = 6 WHERE KOD = 'A1'"); // the price changed since the sheet
    Tleltarerteklista list("xxx");
    EXPECT_EQ(texts(list, "CIKKSZAM"), (QStringList{"A1", "B1", "C1"}));
    EXPECT_EQ(texts(list, "ear"), (QStringList{"6,00 Ft", "2,00 Ft", "0,00 Ft"}));
    // A1 is 10 × 6 = 60 by the books and 12 × 6 = 72 as counted; at the old price of 5 it would be
    // 50 and 60. The difference is book minus count, 60 − 72 = −12, so a surplus comes out
    // negative. C1 has neither price nor count and gives zeros.
    EXPECT_EQ(texts(list, "gertek"), (QStringList{"60,00 Ft", "8,00 Ft", "0,00 Ft"}));
    EXPECT_EQ(texts(list, "lertek"), (QStringList{"72,00 Ft", "6,00 Ft", "0,00 Ft"}));
    EXPECT_EQ(texts(list, "elteres"), (QStringList{"-12,00 Ft", "2,00 Ft", "0,00 Ft"}));
    EXPECT_EQ(texts(list, "szallito").value(0), "00002 Kiss Ödön");
    EXPECT_EQ(texts(list, "UTBSZ").value(0), "19-00003");
    EXPECT_EQ(texts(list, "gep_osszesen"), QStringList{"68,00 Ft"});
    EXPECT_EQ(texts(list, "leltar_osszesen"), QStringList{"78,00 Ft"});
    EXPECT_EQ(texts(list, "elteres_osszesen"), QStringList{"-10,00 Ft"});
    Tleltarerteklista one("2120");
    EXPECT_EQ(texts(one, "CIKKSZAM"), QStringList{"B1"});
}

TEST_F(ClosingForms, DifferenceListGroupsTheDifferencesByAccount) {
    // June's closing stock has 7 of A1 and none of B1 against 10 and 4 on the articles, so the
    // differences are 10 − 7 = 3 and 4 − 0 = 4. GONE has a closing row but no article: it is named
    // apart, not listed as a difference.
    opening("A1", 7, 5, "2019.06");
    opening("GONE", 1, 1, "2019.06");
    const stock::Reconciliation rows = stock::reconcileClosingStock(*conn, "2019.06");
    Tcikktorzslista_elteres list(rows, "2019.06", true);
    // C1 is held in no store of all (OKESZLET 0): no difference.
    EXPECT_EQ(texts(list, "kod"), (QStringList{"A1", "B1"}));
    EXPECT_EQ(texts(list, "elteres"), (QStringList{"3,000", "4,000"}));
    EXPECT_EQ(texts(list, "szamlaszam"), (QStringList{"2110  Élelmiszer", "2120  Vegyi áru"}));
    EXPECT_EQ(list.report().document().find(0, "mraktarszam")->text,
              "Főraktár aktuális készlete elszámolói áron.");
    EXPECT_TRUE(texts(list, "hianyzo").value(0).contains("GONE"));
    // The article master keeps its stock-card numbers.
    EXPECT_EQ(num("SELECT COUNT(*) FROM cikktorzs WHERE KARTONSZAM <> 0"), 0);
}

TEST_F(ClosingForms, ClosingTableWindowShowsTheComputedMonth) {
    opening("A1", 10, 5);
    ScriptedModal modal;
    Thozaras form;
    form.show();
    EXPECT_TRUE(form.Table1->isEmpty()); // before the first computation
    // The opening 50 is May's 10 at 5, and the purchase of 5 is the fixture's June receipt, 1 at
    // 5.
    form.BitBtn1Click();
    EXPECT_TRUE(modal.saw("Mátrix szerkesztése befejeződőtt"));
    EXPECT_EQ(form.DBEdit1->text(), "2019.06");
    EXPECT_EQ(form.nyito->text(), "50,00");
    EXPECT_EQ(form.beszerz->text(), "5,00");
    EXPECT_EQ(form.elteres->text(), "55,00"); // no closing stock stored yet
    form.hide();
}

TEST_F(ClosingForms, CountEntryRefusesANegativeCountAndKeepsTheOthers) {
    ASSERT_TRUE(stock::buildInventorySheet(*conn, false).ok);
    ScriptedModal modal;
    Tleltarjav form;
    ASSERT_TRUE(form.runCreate());
    form.show();
    form.Table1->first();
    form.Table1->edit();
    form.Table1->field("LKESZLET").setAsFloat(-1);
    form.okClick();
    EXPECT_TRUE(modal.saw("nem lehet negatív"));
    EXPECT_TRUE(form.isVisible());
    // Set without another edit(), so the refusal has to leave the row in edit state.
    form.Table1->field("LKESZLET").setAsFloat(9.5);
    form.okClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(text("SELECT GROUP_CONCAT(IFNULL(LKESZLET, '-') ORDER BY CIKKSZAM) FROM leltar"), "9.5,-,-");
}

TEST_F(ClosingForms, LaunchersAskBeforeBookingAndBeforeAccepting) {
    registry::registerAll();
    ScriptedModal modal;
    ASSERT_TRUE(stock::buildInventorySheet(*conn, false).ok);
    conn->exec("UPDATE leltar SET LKESZLET = 11 WHERE CIKKSZAM = 'A1'");
    // Booked, but not the two uncounted rows.
    modal.answer(QMessageBox::Yes);
    // Answers are used up in order: Yes to the booking, No to the question about the 2 rows
    // without a count, B1 and C1. A1, counted 11 against 10, is the one row booked.
    modal.answer(QMessageBox::No);
    ASSERT_TRUE(registry::runLauncher("Leltreltrsekelknyvelse1Click"));
    EXPECT_TRUE(modal.saw("2 sorában"));
    EXPECT_TRUE(modal.saw("Leltáreltérések bevezetése megtörtént."));
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, BEIRVA) ORDER BY CIKKSZAM) FROM leltar"),
              "A11,B10,C10");
    EXPECT_EQ(num("SELECT COUNT(*) FROM helyfej"), 2);
    // Again, with No for the uncounted rows: nothing to book, nothing written.
    modal.messages.clear();
    modal.answer(QMessageBox::Yes);
    modal.answer(QMessageBox::No);
    // A1 already carries BEIRVA 1 and the uncounted rows are declined again, so no further helyfej
    // row may appear.
    ASSERT_TRUE(registry::runLauncher("Leltreltrsekelknyvelse1Click"));
    EXPECT_TRUE(modal.saw("Nincs elkönyvelhető sor"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM helyfej"), 2);

    // The month's acceptance: No changes nothing, Yes locks and advances.
    conn->exec("UPDATE `system` SET AKTEV = '2019', AKTHO = '06'");
    modal.answer(QMessageBox::No);
    ASSERT_TRUE(registry::runLauncher("Zrselfogadsa1Click"));
    EXPECT_EQ(text("SELECT AKTHO FROM `system`"), "06");
    modal.answer(QMessageBox::Yes);
    // Accepting June moves AKTHO to 07, sets LEZARTHO to June's last day and marks the header of
    // the 3 June receipt with L.
    ASSERT_TRUE(registry::runLauncher("Zrselfogadsa1Click"));
    EXPECT_EQ(text("SELECT CONCAT(AKTHO, ' ', LEZARTHO) FROM `system`"), "07 2019-06-30");
    EXPECT_EQ(text("SELECT LEZARVA FROM kulbefej WHERE KOD = '19-00003'"), "L");
    EXPECT_TRUE(modal.saw("Az hózárás megtörtént."));
}

} // namespace
