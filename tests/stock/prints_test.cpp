// The receipt prints and the correction print as page models: the gross
// total, the purchase note's copy label and reversal sentence, the
// producers' list of a period.
#include "common/settings.h"
#include "platform/db/table.h"
#include "stock/document_forms.h"
#include "stock/document_prints.h"
#include "stock/receipt_rules.h"
#include "stockfixture.h"

using namespace stocktest;

namespace {

// Holds a head and a line table linked as master and detail, which the receipt prints work from,
// together with the owner's data that appears on the pages.
class Prints : public StockTest {
  protected:
    void SetUp() override {
        StockTest::SetUp();
        session::current().tulajnev = "Napsugár Óvoda";
        session::current().tulajvaros = "6720 Szeged";
        session::current().lablecszoveg = "Lábléc";
        // Rounding is off, so a cash total prints with its fractions, as in the 1 270,40 Ft
        // expected further down.
        session::current().otrekerekiteskell = false;
        addArticle({"A1", 10, 100});
        conn->exec(
            "UPDATE ugyfelek SET ADOAZONOS = '8412345678', VADOMOD = 'Átalányadózó' WHERE KOD = '00002'");
        head.setIndexFieldNames("kod");
        // The index starts with kod because the lines are linked to the head by it; id after it
        // keeps the lines of a document in the order they were stored.
        lines.setIndexFieldNames("kod; id");
        lines.setMasterSource(&head, "KOD");
        stock::addLineValueField(lines, stock::DocKind::Receipt);
    }
    // Opens both tables, moves to the given document and returns the texts of the finished pages.
    // A caller that changed a row or wants another document closes the head first. The print time
    // is fixed so that pages do not depend on the clock.
    QStringList printed(stock::DocumentPrint& p, const QString& kod) {
        head.open();
        lines.open();
        EXPECT_TRUE(head.locateExact("KOD", kod));
        auto r = p.make(head, lines);
        r->setPrintTime(QDateTime(QDate(2019, 6, 14), QTime(10, 30)));
        EXPECT_TRUE(r->prepare());
        return r->document().allTexts();
    }
    db::Table head{"kulbefej"}, lines{"kbtet"};
};

TEST_F(Prints, GrossTotalRoundsCashAndTransfers) {
    struct Case {
        double net, vat;
        const char* fizmod;
        bool rounding;
        // Cash goes to the nearest 5 only when rounding is on: 1270.4 gives 1270 and 1003 gives
        // 1005. The other payment kinds go to a whole number either way, with halves to the even
        // side: 1002.5 gives 1002, but 1003.5 gives 1004.
        double gross;
    } cases[] = {{1000, 270.4, "Készpénz", false, 1270.4}, {1000, 270.4, "Készpénz", true, 1270},
                 {1000, 270.4, "Átutalás", false, 1270},   {1002.5, 0, "Átutalás", false, 1002},
                 {1003.5, 0, "FAH", true, 1004},           {1003, 0, "Készpénz", true, 1005}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fizmod);
        EXPECT_DOUBLE_EQ(stock::receiptGross(c.net, c.vat, QString::fromUtf8(c.fizmod), c.rounding), c.gross);
    }
}

TEST_F(Prints, PurchaseNoteCountsItsCopiesAndNamesTheReversedNote) {
    auto c = receipt({line("A1", 2, 50)});
    c.head.insert("AVKOD", "00002");
    c.head.insert("FIZMOD", "Készpénz");
    c.producerYear = "2019";
    const QString first = posted(c);
    auto s = receipt({line("A1", -2, 50)});
    s.head.insert("AVKOD", "00002");
    // STORNO holds the receipt's number, while the printed sentence names the purchase note's
    // number, 2019-00001, which has to be looked up through it.
    s.head.insert("STORNO", first);
    s.producerYear = "2019";
    const QString reversal = posted(s);

    stock::Tfpfelvasarlasnyom note;
    QStringList t = printed(note, first);
    EXPECT_TRUE(t.contains("Eredeti példány"));
    EXPECT_TRUE(t.contains("2019-00001"));
    EXPECT_TRUE(t.contains("Kiss Ödön"));
    EXPECT_TRUE(t.contains("8412345678"));
    EXPECT_TRUE(t.contains("Átalányadózó"));
    EXPECT_FALSE(t.join('|').contains("sztornója"));
    // POTL_FT counts the copies already made, so the label is one higher: 2 gives "3. másolat",
    // and copyLabel(1) gives "2. másolat".
    conn->exec("UPDATE kulbefej SET POTL_FT = 2 WHERE KOD = ?", {first});
    // The head must be closed so that the next printed() reads the changed count from the
    // database.
    head.close();
    t = printed(note, first);
    EXPECT_TRUE(t.contains("3. másolat"));
    EXPECT_EQ(stock::copyLabel(1), "2. másolat");

    head.close();
    t = printed(note, reversal);
    EXPECT_TRUE(t.contains("Ez a felvásárlási jegy a 2019-00001 felvásárlási jegy sztornója."));
    // A reversed receipt without a purchase-note number: the sentence with an empty number.
    conn->exec("UPDATE kulbefej SET DCSEKKSZAM = '' WHERE KOD = ?", {first});
    EXPECT_EQ(stock::reversalSentence(first), "Ez a felvásárlási jegy a  felvásárlási jegy sztornója.");
    // When no receipt has the number there is no sentence at all, unlike the case above, where the
    // receipt exists but has no purchase-note number.
    EXPECT_EQ(stock::reversalSentence("19-00077"), "");
}

TEST_F(Prints, ReceiptAndCorrectionDocuments) {
    auto c = receipt({line("A1", 10, 100)});
    // The gross total on the page is made from these two head fields: 1000 + 270.4, left
    // unrounded, prints as 1 270,40 Ft.
    c.head.insert("SZAMLFT", 1000.0);
    c.head.insert("AFA_ERTEK", 270.4);
    c.head.insert("FIZMOD", "Készpénz");
    c.head.insert("BIZSZAM", "SZ-123");
    const QString k = posted(c);
    stock::Tfpbevetelnyom doc;
    const QStringList t = printed(doc, k);
    for (const char* expected :
         {"Bevételezési bizonylat", "VÁSÁRLÁS", "19-00001", "Zöldséges Kft.", "Szeged", "SZ-123",
          "Napsugár Óvoda", "A1", "10,00", "1 000,00", "1 270,40 Ft", "Élelmezésvezető", "Lábléc"})
        EXPECT_TRUE(t.join('|').contains(QString::fromUtf8(expected))) << expected;

    const QString h = posted(correction("201", {line("A1", 3, 20)}));
    db::Table heads("helyfej"), rows("helytet");
    rows.setMasterSource(&heads, "KOD");
    // Adds the line value, which the print shows as 3 * 20 = 60,00. The field is added before the
    // tables are opened.
    stock::addLineValueField(rows, stock::DocKind::Correction);
    heads.open();
    rows.open();
    ASSERT_TRUE(heads.locateExact("KOD", h));
    stock::Tkeszlethelyesbitesnyom print;
    auto r = print.make(heads, rows);
    ASSERT_TRUE(r->prepare());
    const QString all = r->document().allTexts().join('|');
    for (const char* expected : {"Saját hatáskörű készlethelyesbítés bizonylat", "Selejt", "201", "00001",
                                 "3,00", "60,00", "Kiállitotta", "Ellenörizte"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(Prints, ProducersListOfAPeriodIncludesItsLastDay) {
    // The dates lie on the first day, on the last day and one day after the period. They draw the
    // numbers 2019-00001 to 2019-00003 in this order, so the third must not be listed.
    for (const QDate d : {QDate(2019, 6, 1), QDate(2019, 6, 30), QDate(2019, 7, 1)}) {
        auto c = receipt({line("A1", 1, 100)}, d);
        c.head.insert("AVKOD", "00002");
        c.head.insert("SZAMLFT", 100.0);
        c.head.insert("AFA_ERTEK", 12.0);
        c.producerYear = "2019";
        posted(c);
    }
    posted(receipt({line("A1", 1, 100)}, QDate(2019, 6, 15))); // not a producer's
    stock::Tostermeloknyom list(QDate(2019, 6, 1), QDate(2019, 6, 30), "2019.06.01", "2019.06.30");
    ASSERT_TRUE(list.report().prepare());
    const QStringList t = list.report().document().allTexts();
    EXPECT_TRUE(t.contains("Vizsgált időtartam: 2019.06.01 - 2019.06.30"));
    EXPECT_TRUE(t.contains("2019-00001"));
    EXPECT_TRUE(t.contains("2019-00002"));
    EXPECT_FALSE(t.contains("2019-00003"));
    // Two listed receipts at 100 + 12 each make 224. Counting the July one would give 336.
    EXPECT_TRUE(t.contains("224")); // sum of the price totals
    // A period without deliveries still yields a page with its title.
    stock::Tostermeloknyom empty(QDate(2018, 1, 1), QDate(2018, 1, 31), "2018.01.01", "2018.01.31");
    ASSERT_TRUE(empty.report().prepare());
    EXPECT_TRUE(empty.report().document().allTexts().contains("Östermelők beszállitásai"));
}

} // namespace
