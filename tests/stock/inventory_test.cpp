// The inventory: the sheet's rows (stock filter, last receipt by whole
// code, pre-filled counts) and the booking of the counts through the
// posting service: the two kinds and their numbers, uncounted rows, marks
// against a second booking, the stock against the regeneration.
#include "stock/inventory.h"
#include "stock/regeneration.h"
#include "stockfixture.h"

using namespace stocktest;

namespace {

class Inventory : public StockTest {
  protected:
    // An article with main-store stock that is also its opening stock.
    void stocked(const QString& kod, double q, double price) {
        addArticle({kod, q, q * price});
        conn->exec("INSERT INTO lastrk (CIKKSZAM, RAKTARSZAM, KESZLET, EGYSEGAR) VALUES (?, '00001', ?, ?)",
                   {kod, q, price});
    }
    void receiptOf(const QString& doc, const QString& code, const QDate& d, const QString& supplier,
                   const QString& invoice) {
        conn->exec("INSERT INTO kulbefej (KOD, AVKOD, BIZSZAM, DATUM) VALUES (?, ?, ?, ?)",
                   {doc, supplier, invoice, d});
        conn->exec("INSERT INTO kbtet (KOD, CIKKSZAM, KESZLET, EGYSEGAR, DATUM) VALUES (?, ?, 1, 1, ?)",
                   {doc, code, d});
    }
    void count(const QString& code, const QVariant& q) {
        conn->exec("UPDATE leltar SET LKESZLET = ? WHERE CIKKSZAM = ?", {q, code});
    }
    QStringList sheet() {
        auto r = conn->select(
            "SELECT CONCAT_WS('|', CIKKSZAM, KESZLET, IFNULL(LKESZLET, '-'), EGYSEGAR, "
            "IFNULL(RAKTARSZAM, '-'), IFNULL(UTBSZ, '-'), IFNULL(AVKOD, '-'), IFNULL(BIZSZAM, '-'), "
            "IFNULL(HELYSEG, '-'), BEIRVA) FROM leltar ORDER BY id");
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << r->value(i, 0).toString();
        return out;
    }
};

TEST_F(Inventory, SheetHoldsTheArticlesInStockWithTheirLastReceipt) {
    stocked("A1", 10, 5);
    stocked("A12", 0, 5); // no stock: not on the sheet
    stocked("N1", -2, 3); // negative stock is on it
    stocked("B1", 5, 2);  // no receipt
    conn->exec("UPDATE cikktorzs SET SZAMLASZAM = '2110', HELYSEG = 'Hűtő' WHERE KOD = 'A1'");
    receiptOf("19-00002", "a1", QDate(2019, 6, 10), "00002", "SZ-2");  // the latest day, by whole key
    receiptOf("19-00003", "A1", QDate(2019, 6, 3), "00001", "SZ-3");   // entered later, dated earlier
    receiptOf("19-00004", "A12", QDate(2019, 6, 12), "00001", "SZ-4"); // another article
    receiptOf("19-00005", "N1", QDate(2019, 6, 1), "00001", "SZ-5");
    conn->exec("INSERT INTO leltar (CIKKSZAM, KESZLET, BEIRVA) VALUES ('OLD', 1, 1)");

    ASSERT_TRUE(stock::buildInventorySheet(*conn, true).ok);
    // A count is never below zero: the negative book quantity is not pre-filled.
    EXPECT_EQ(sheet(), (QStringList{"A1|10|10|5|2110|19-00002|00002|SZ-2|Hűtő|0",
                                    "N1|-2|-|3|-|19-00005|00001|SZ-5|-|0", "B1|5|5|2|-|-|-|-|-|0"}));
    ASSERT_TRUE(stock::buildInventorySheet(*conn, false).ok);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(IFNULL(LKESZLET, '-')) FROM leltar"), "-,-,-");
}

TEST_F(Inventory, BookingPostsSurplusesAndShortagesOnceEach) {
    stocked("A1", 10, 5);
    stocked("B1", 10, 2);
    stocked("C1", 5, 1);
    stocked("D1", 4, 1);
    ASSERT_TRUE(stock::buildInventorySheet(*conn, false).ok);
    count("A1", 12);
    count("B1", 7);
    count("D1", 4); // as booked: no line, still booked
    // C1 is not counted.
    const stock::BookingPlan plan = stock::planInventoryBooking(*conn);
    EXPECT_EQ(plan.toBook, 3);
    EXPECT_EQ(plan.uncounted, 1);
    EXPECT_TRUE(stock::uncountedQuestion(plan.uncounted).contains("1 sorában"));

    // "No" to the uncounted rows: they stay unbooked.
    const auto first = stock::bookInventory(*conn, false, kToday);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.numbers, (QStringList{"19-00001", "19-00002"}));
    EXPECT_EQ(
        text("SELECT GROUP_CONCAT(CONCAT(KOD, ':', AVKOD, ':', SZAMLFT, ':', FIZMOD, ':', RAKTARSZAM) ORDER "
             "BY KOD) FROM helyfej"),
        "19-00001:125:10:Készpénz:00001,19-00002:225:6:Készpénz:00001");
    EXPECT_EQ(
        text("SELECT GROUP_CONCAT(CONCAT(KOD, ':', CIKKSZAM, ':', KESZLET, '@', EGYSEGAR) ORDER BY KOD) FROM "
             "helytet"),
        "19-00001:A1:2@5,19-00002:B1:3@2");
    EXPECT_EQ(article("A1", "KESZLET"), 12);
    EXPECT_EQ(article("B1", "KESZLET"), 7);
    EXPECT_EQ(article("C1", "KESZLET"), 5);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, BEIRVA) ORDER BY CIKKSZAM) FROM leltar"),
              "A11,B11,C10,D11");

    // Without the uncounted row nothing is left; with it, C1 is booked as 0.
    EXPECT_FALSE(stock::bookInventory(*conn, false, kToday).ok);
    const auto second = stock::bookInventory(*conn, true, kToday);
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    EXPECT_EQ(second.decreaseLines, 1);
    EXPECT_EQ(article("C1", "KESZLET"), 0);
    // A third booking is refused, and writes nothing.
    const auto third = stock::bookInventory(*conn, true, kToday);
    EXPECT_FALSE(third.ok);
    EXPECT_TRUE(third.error.contains("már el vannak könyvelve"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM helyfej"), 4);

    // The stock is what the documents give.
    const QString stockNow = text("SELECT GROUP_CONCAT(KESZLET ORDER BY KOD) FROM cikktorzs");
    stock::regenerateStock(*conn);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(KESZLET ORDER BY KOD) FROM cikktorzs"), stockNow);
    // A new sheet starts unmarked.
    ASSERT_TRUE(stock::buildInventorySheet(*conn, true).ok);
    EXPECT_EQ(stock::planInventoryBooking(*conn).booked, 0);
}

TEST_F(Inventory, BookingWithoutTheInventoryKindsWritesNothing) {
    stocked("A1", 10, 5);
    ASSERT_TRUE(stock::buildInventorySheet(*conn, true).ok);
    count("A1", 11);
    conn->exec("DELETE FROM belsomozgasok WHERE KOD = '225'");
    const auto r = stock::bookInventory(*conn, false, kToday);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("225"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM helyfej"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM leltar WHERE BEIRVA = 1"), 0);
}

} // namespace
