// The inventory prints and the stock card print on paper: what they say
// before the inventory sheet exists, whole names, and captions that keep to
// their columns.
#include "app/settings.h"
#include "historyfixture.h"
#include "lists/page_fit.h"
#include "platform/db/memtable.h"
#include "stock/forakkartonnyom.h"
#include "stock/inventory.h"
#include "stock/leltarerteklista.h"
#include "stock/leltarurlap.h"
#include "support/scripted_modal.h"

using namespace stocktest;

namespace {

// Leaves one article with one receipt and its supplier, but no inventory sheet, so each test
// decides whether and how the sheet is built.
class InventoryPrints : public HistoryTest {
  protected:
    void SetUp() override {
        HistoryTest::SetUp();
        // The working month is global state. TearDown clears it again, so it does not reach the
        // tests that run afterwards.
        ufooldal::akthonap = "2019.06";
        addArticle({"00100000281", 10, 50});
        conn->exec(
            "UPDATE cikktorzs SET SZAMLASZAM = '2110', NEV = 'Darált sertéshús fagyasztott, csont nélkül 1'");
        // Thirty characters, the whole name field: wider than the supplier column with its code.
        conn->exec("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00007', 'Dél-alföldi Húsfeldolgozó Kft.')");
        // The head and the line below share number, supplier and day: the line ties the article to
        // the document, the head ties the document to the supplier that the sheet shows.
        conn->exec(
            "INSERT INTO kulbefej (KOD, AVKOD, BIZSZAM, DATUM) VALUES ('19-00003', '00007', 'SZ-9', ?)",
            {QDate(2019, 6, 3)});
        receiptLine("19-00003", "00100000281", QDate(2019, 6, 3), 1, 5, "00007");
    }
    void TearDown() override {
        ufooldal::akthonap.clear();
        HistoryTest::TearDown();
    }
};

// Runs both prints through two situations in which they must refuse, and compares the complete
// list of messages, so an extra message fails the test too.
TEST_F(InventoryPrints, BeforeTheSheetIsMadeThePrintsSayWhatToDo) {
    struct Case {
        const char* name;
        const char* account;
        bool built;
        const char* message;
    };
    // The order matters: the first case needs the sheet to be missing, and the second builds it.
    // The only article is on account 2110, so 9999 matches no row although the sheet has one.
    const Case cases[] = {
        {"no sheet yet", "xxx", false, "Előbb készítse el a leltártörzset (3.9.1)."},
        {"no row of the account", "9999", true, "Nincs nyomtatható sor."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.built) {
            ASSERT_TRUE(stock::buildInventorySheet(*conn, true).ok);
        }
        for (int print = 0; print < 2; ++print) {
            // A new modal for each print keeps the message of the previous one out of the
            // comparison.
            ScriptedModal modal;
            std::unique_ptr<ListFrame> list;
            if (print == 0)
                list = std::make_unique<Tleltarurlap>(c.account, false);
            else
                list = std::make_unique<Tleltarerteklista>(c.account);
            // prepare() reports the refusal by returning false, and the reason reaches the user as
            // a message.
            EXPECT_FALSE(list->report().prepare());
            EXPECT_EQ(modal.texts(), QStringList{QString::fromUtf8(c.message)});
        }
    }
}

// The account xxx selects the article here although its own account is 2110, so it stands for no
// restriction. The supplier is printed as code, space and name: 5 + 1 + 30 = 36 characters that
// have to stay whole.
TEST_F(InventoryPrints, FilledSheetsPrintTheSupplierWhole) {
    ASSERT_TRUE(stock::buildInventorySheet(*conn, false).ok);
    Tleltarerteklista list("xxx");
    ASSERT_TRUE(list.report().prepare());
    const report::Document& doc = list.report().document();
    const report::PageItem* supplier = doc.find(0, "szallito");
    // An assertion, not an expectation, since the next line dereferences the pointer.
    ASSERT_NE(supplier, nullptr);
    EXPECT_EQ(supplier->text, "00007 Dél-alföldi Húsfeldolgozó Kft.");
    const std::vector<pagefit::Fault> faults = pagefit::faults(doc);
    EXPECT_TRUE(faults.empty()) << pagefit::describe(faults).toStdString();
}

// Needs no database: the print takes its rows from a table in memory, so the test fills in just
// the fields the card reads.
TEST(StockCardPrint, CaptionsKeepToTheirColumns) {
    db::MemTable rows;
    // A width of 80 holds the 46 characters of the partner name below, so a cut name could not
    // come from the table itself.
    for (const char* f : {"kod", "datum", "mozgnem", "avkod", "avnev"})
        rows.addField(QString::fromLatin1(f), db::FieldType::String, 80);
    for (const char* f : {"ssz", "be_keszlet", "beszar", "be_ertek", "ki_keszlet", "eladar", "ki_ertek",
                          "egyenleg", "egysegar", "ertekegyenleg"})
        rows.addField(QString::fromLatin1(f), db::FieldType::Float);
    rows.open();
    rows.append();
    rows.field("ssz").setValue(1);
    rows.field("kod").setValue("19-00003");
    rows.field("datum").setValue("2019.06.03.");
    rows.field("mozgnem").setValue("111");
    rows.field("avkod").setValue("00002");
    rows.field("avnev").setValue("Dél-alföldi Húsfeldolgozó és Kereskedelmi Kft.");
    // One receipt of 1 at 5 gives the value 5 and the balance 1; the issue columns stay unset, as
    // on a pure receipt row.
    rows.field("be_keszlet").setValue(1);
    rows.field("beszar").setValue(5);
    rows.field("be_ertek").setValue(5);
    rows.field("egyenleg").setValue(1);
    rows.post();
    Tforakkartonnyom print(rows,
                           {"00100000281", "Darált sertéshús", "2019.06.01", "2019.06.30", "", "", "", "0"});
    ASSERT_TRUE(print.report().prepare());
    const std::vector<pagefit::Fault> faults = pagefit::faults(print.report().document());
    EXPECT_TRUE(faults.empty()) << pagefit::describe(faults).toStdString();
}

} // namespace
