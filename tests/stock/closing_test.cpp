// The month's closing stock and its closing table: the two builders on a
// table of cases (stores, kinds, zero and float-remainder rows, codes told
// apart by whole key, missing articles), their agreement, rebuilds; the
// closing table's corrections under the one sign rule, its sums and its
// reruns; the reconciliation and the seeding from the current stock.
#include "historyfixture.h"
#include "stock/closing_stock.h"
#include "stock/closing_table.h"

using namespace stocktest;
using stock::ClosingBuilder;

namespace {

// Checks the month's closing stock and closing table by laying down articles, earlier stock and
// dated document lines, running a builder and comparing the stored rows. build() and table() run a
// builder and expect success; rows() gives a month's closing stock in short form, and content() a
// full dump for comparing the tables before and after a rerun. FromLastClosing starts from the
// stored rows of the month before, so these have to exist first, while FromOpening starts from
// lastrk. The last tests turn to the reconciliation with the current stock and to the seeding.
const QDate may10(2019, 5, 10), jun3(2019, 6, 3), jun20(2019, 6, 20), jul2(2019, 7, 2);

class Closing : public HistoryTest {
  protected:
    void TearDown() override {
        // The hook belongs to the stock code and outlives the test. Clearing it here, even when an
        // assertion ended the test early, keeps a throwing hook out of the builds of later tests.
        stock::closingWriteStep() = nullptr;
        HistoryTest::TearDown();
    }
    // Reports a failed build but carries on. A test that wants the failure itself has to call
    // buildClosingStock() directly.
    stock::ClosingBuildResult build(ClosingBuilder b, const QString& month = "2019.06") {
        const auto r = stock::buildClosingStock(*conn, b, month);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r;
    }
    // "store|code|quantity" of a month's closing rows, in key order.
    QStringList rows(const QString& month = "2019.06") {
        auto r = conn->select("SELECT RAKTARSZAM, CIKKSZAM, KESZLET, AVCIKKSZAM FROM zkeszlet WHERE EVHO = ? "
                              "ORDER BY AVCIKKSZAM",
                              {month});
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i) {
            // AVCIKKSZAM has to be the store followed by the code, such as 00001A1; the order of
            // the list rests on it.
            EXPECT_EQ(r->value(i, 3).toString(), r->value(i, 0).toString() + r->value(i, 1).toString());
            // QString::number() gives six significant digits, so 3.3 − 1.1 − 0.4 reads 1.8
            // whatever its last binary digits are.
            out << QStringLiteral("%1|%2|%3")
                       .arg(r->value(i, 0).toString(), r->value(i, 1).toString(),
                            QString::number(r->value(i, 2).toDouble()));
        }
        return out;
    }
    // Every row of the tables but their ids, in a fixed order.
    QString content(const QStringList& tables) {
        QStringList out;
        for (const QString& t : tables) {
            QStringList cols;
            // CONCAT_WS leaves NULLs out, so without the '~' the rows (a, NULL, b) and (a, b,
            // NULL) would both read a|b. Sorting by the joined text makes the dump independent of
            // the order of writing, while a doubled row still shows twice.
            for (const auto& c : conn->columns(t))
                if (c.name != "id") cols << "IFNULL(" + c.name + ", '~')";
            auto r =
                conn->select("SELECT CONCAT_WS('|', " + cols.join(',') + ") v FROM " + t + " ORDER BY v");
            for (size_t i = 0; i < r->rowCount(); ++i)
                out << t + ':' + r->value(i, 0).toString();
        }
        return out.join('\n');
    }
    // Writes a correction line straight into helytet for a given store, at a fixed price of 10.
    // The kind goes into AVKOD and decides the sign.
    void storeCorrection(const QString& code, const QDate& d, const QString& kind, double q,
                         const QString& store) {
        conn->exec("INSERT INTO helytet (KOD, CIKKSZAM, KESZLET, EGYSEGAR, DATUM, AVKOD, RAKTARSZAM) VALUES "
                   "('19-00009', ?, ?, 10, ?, ?, ?)",
                   {code, q, d, kind, store});
    }
};

// One kitchen for both builders: May's closing stock (also the year's
// opening stock in lastrk), June's documents and one of July.
TEST_F(Closing, BuildersGiveEachStoreAndArticleItsQuantity) {
    for (const char* code : {"A1", "A12", "B1", "C1", "D1", "E1"})
        addArticle({code, 0, 0});
    opening("A1", 10, 100);
    opening("C1", 4, 50);
    receiptLine("19-00001", "A1", jun3, 5, 100);
    receiptLine("19-00002", "a1 ", jun20, 1, 100); // the same article, by whole key
    receiptLine("19-00003", "A12", jun3, 2, 10);   // not "A1"
    conn->exec("UPDATE kbtet SET RAKTARSZAM = '00002' WHERE CIKKSZAM = 'A12'"); // counts in the main store
    issueLine("19-00001", "A1", jun20, 3);
    issueLine("19-00002", "C1", jun3, 4); // C1 nets to 0: no row
    issueLine("19-00003", "B1", jun3, 0); // a zero issue line
    receiptLine("19-00004", "D1", jun3, 0.1, 1);
    receiptLine("19-00004", "D1", jun3, 0.2, 1);
    issueLine("19-00004", "D1", jun20, 0.3);          // a float remainder of 1e-17: no row
    storeCorrection("A1", jun3, "201", 2, "00002");   // lowers, in its own store
    storeCorrection("A1", jun3, "101", -3, "00001");  // raises by its signed quantity: -3
    storeCorrection("E1", jun3, "301", 1.5, "00001"); // every other kind lowers
    receiptLine("19-00005", "GONE", jun3, 7, 1);      // no such article: kept, named
    receiptLine("19-00006", "A1", jul2, 100, 1);      // July: not June's

    // A1 in the main store: 10 + 5 + 1 received − 3 issued − 3 by the signed 101 correction = 10;
    // the 201 correction gives store 00002 its own −2. A12 counts in 00001 although its line names
    // 00002. E1 keeps its row below zero, while B1, C1 and D1 come to zero and get none.
    const QStringList expected{"00001|A1|10", "00001|A12|2", "00001|E1|-1.5", "00001|GONE|7", "00002|A1|-2"};
    for (ClosingBuilder b : {ClosingBuilder::FromLastClosing, ClosingBuilder::FromOpening}) {
        SCOPED_TRACE(b == ClosingBuilder::FromLastClosing ? "(b)" : "(1)");
        const auto first = build(b);
        EXPECT_EQ(rows(), expected);
        EXPECT_EQ(first.missingCodes, QStringList{"GONE"});
        const QString once = content({"zkeszlet"});
        build(b); // a rebuild gives the same rows
        EXPECT_EQ(content({"zkeszlet"}), once);
        EXPECT_EQ(rows("2019.05").size(), 2); // other months stay
    }
    // (b) deleted the month's zero issue line; the article data came with it.
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet WHERE CIKKSZAM = 'B1'"), 0);
    // The loop ended with FromOpening, and a rebuild keeps rows that are already right. Emptying
    // June first makes sure that the rows read below were written by FromLastClosing.
    conn->exec("DELETE FROM zkeszlet WHERE EVHO = '2019.06'");
    build(ClosingBuilder::FromLastClosing);
    // CONCAT gives NULL as soon as one part is NULL, hence the IFNULL around the account. ERTEK is
    // 0 although May's stock stood at 100 apiece: A1 itself was added without value.
    EXPECT_EQ(text("SELECT CONCAT(cikknev, '|', afa, '|', megyseg, '|', IFNULL(SZAMLASZAM, '-'), '|', ERTEK) "
                   "FROM zkeszlet WHERE EVHO = '2019.06' AND CIKKSZAM = 'A1' AND RAKTARSZAM = '00001'"),
              "Anyag A1|27|kg|-|0");
    EXPECT_EQ(
        num("SELECT COUNT(*) FROM zkeszlet WHERE EVHO = '2019.06' AND CIKKSZAM = 'GONE' AND cikknev IS NULL"),
        1);
}

TEST_F(Closing, BuilderOnThePreviousClosingEqualsBuilderOnTheOpeningStock) {
    for (const char* code : {"A1", "B1", "C1"})
        addArticle({code, 0, 0});
    // Fills lastrk alone, without opening(), which would also store a closing stock for May; May's
    // rows have to come from the build below.
    conn->exec("INSERT INTO lastrk (CIKKSZAM, RAKTARSZAM, KESZLET, EGYSEGAR) VALUES ('A1', '00001', 10, 5), "
               "('B1', '00001', 3.3, 2)");
    receiptLine("19-00001", "A1", may10, 2.2, 5);
    issueLine("19-00001", "B1", may10, 1.1);
    correctionLine("19-00001", "C1", may10, "101", 0.7, 3);
    receiptLine("19-00002", "C1", jun3, 1.9, 3);
    issueLine("19-00002", "A1", jun20, 12.2);
    correctionLine("19-00002", "B1", jun3, "201", 0.4, 2);
    // Carries May's documents into the rows that June then starts from. The later FromOpening run
    // adds up both months from lastrk instead.
    build(ClosingBuilder::FromOpening, "2019.05");
    build(ClosingBuilder::FromLastClosing);
    const QStringList byClosing = rows();
    build(ClosingBuilder::FromOpening);
    EXPECT_EQ(rows(), byClosing);
    // B1 is 3.3 − 1.1 − 0.4 = 1.8 and C1 is 0.7 + 1.9 = 2.6. A1 ends at 10 + 2.2 − 12.2 = 0 and
    // has no row.
    EXPECT_EQ(byClosing, (QStringList{"00001|B1|1.8", "00001|C1|2.6"}));
}

TEST_F(Closing, BuildCutShortIsMadeWholeByBuildingAgain) {
    addArticle({"A1", 0, 0});
    opening("A1", 10, 100);
    // Plays a database write that fails midway. The builder has to turn the exception into a
    // result that is not ok, with the database's text and the advice to run it again.
    stock::closingWriteStep() = [](int step) {
        if (step == 1) throw db::DbError("lemez megtelt");
    };
    const auto r = stock::buildClosingStock(*conn, ClosingBuilder::FromLastClosing, "2019.06");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("lemez megtelt"));
    EXPECT_TRUE(r.error.contains("futtassa újra"));
    // Left in place, the hook would stop the next build at the same step. That build has to reach
    // the full result from whatever the broken run left behind.
    stock::closingWriteStep() = nullptr;
    build(ClosingBuilder::FromLastClosing);
    EXPECT_EQ(rows(), QStringList{"00001|A1|10"});
}

// A rebuild keeps the rows that are right and replaces the rest: stale,
// doubled and changed rows of the month go, other months stay.
TEST_F(Closing, RebuildLeavesExactlyTheComputedRowsOfTheMonth) {
    for (const char* code : {"A1", "B1", "C1"})
        addArticle({code, 0, 0});
    opening("A1", 10, 100);
    opening("B1", 2, 100);
    receiptLine("19-00001", "C1", jun3, 3, 10);
    build(ClosingBuilder::FromLastClosing);
    const QString once = content({"zkeszlet"});
    // Leaves out id, so the copied A1 row becomes a second row with an id of its own.
    const QString cols =
        "EVHO, RAKTARSZAM, CIKKSZAM, AVCIKKSZAM, KESZLET, EGYSEGAR, ERTEK, SZAMLASZAM, cikknev, afa, "
        "megyseg";
    conn->exec("INSERT INTO zkeszlet (" + cols + ") SELECT " + cols +
               " FROM zkeszlet WHERE EVHO = '2019.06' AND CIKKSZAM = 'A1'");
    conn->exec("UPDATE zkeszlet SET KESZLET = 7 WHERE EVHO = '2019.06' AND CIKKSZAM = 'B1'");
    // Differs from the built kg in case alone; a comparison that ignores case would keep the row
    // as right.
    conn->exec("UPDATE zkeszlet SET megyseg = 'KG' WHERE EVHO = '2019.06' AND CIKKSZAM = 'C1'");
    // D1 has no article, opening or movement behind it. The a1 row below differs from A1 in case
    // alone and has to go too, not pass for the right row.
    closingRow("D1", 1, 1, "2019.06");
    closingRow("a1", 4, 1, "2019.06");
    build(ClosingBuilder::FromLastClosing);
    EXPECT_EQ(content({"zkeszlet"}), once);
    EXPECT_EQ(rows(), (QStringList{"00001|A1|10", "00001|B1|2", "00001|C1|3"}));
    EXPECT_EQ(rows("2019.05").size(), 2);
}

// ---- the closing table

class ClosingTable : public Closing {
  protected:
    stock::ClosingTableResult table(const QString& month = "2019.06") {
        const auto r = stock::buildClosingTable(*conn, month);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r;
    }
    // Table and column names cannot be bound as parameters, so they are put into the text and only
    // the code is bound. With no month in the condition, it counts on one row per article.
    double cell(const char* table, const char* column, const QString& code) {
        return num(QStringLiteral("SELECT %1 FROM %2 WHERE CIKKSZAM = ?").arg(column, table), {code});
    }
};

TEST_F(ClosingTable, CorrectionsCountByTheOneSignRule) {
    struct Case {
        const char* code;
        const char* kind;
        double q, mselejt, matmin;
    } cases[] = {
        {"K1", "201", 3, -30, 0},                            // lowers by 3 at 10
        {"K2", "201", -3, 30, 0},                            // lowers by -3: the signed quantity
        {"K3", "101", -3, 0, -30},                           // raises by -3
        {"K4", "101", 3, 0, 30},   {"K5", "301", 2, -20, 0}, // neither "1" nor "2": lowers
        {"K6", "", 1, -10, 0},                               // no kind: lowers
    };
    // Each amount is the quantity times the price of 10. Kind 101 goes to MATMIN with its own
    // sign, the others to MSELEJT with the sign turned: K2 is −(−3) × 10 = 30.
    for (const Case& c : cases) {
        addArticle({c.code, 0, 0});
        correctionLine("19-00001", c.code, jun3, c.kind, c.q, 10);
    }
    // If July's line were counted, K1 would read −530 instead of −30.
    correctionLine("19-00002", "K1", jul2, "201", 50, 10); // another month
    table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_DOUBLE_EQ(cell("cikkmatrix", "MSELEJT", c.code), c.mselejt);
        EXPECT_DOUBLE_EQ(cell("cikkmatrix", "MATMIN", c.code), c.matmin);
        // With no opening, receipt or issue, M999 is the correction alone, in value here and in
        // quantity below: K5 gives −20 and −20 / 10 = −2.
        EXPECT_DOUBLE_EQ(cell("cikkmatrix", "M999", c.code), c.mselejt + c.matmin);
        EXPECT_DOUBLE_EQ(cell("cikkmatrix_keszlet", "M999", c.code), (c.mselejt + c.matmin) / 10);
    }
}

TEST_F(ClosingTable, MonthIsReconciledInTotalByAccountAndByArticle) {
    addArticle({"A1", 0, 0});
    addArticle({"B1", 0, 0});
    conn->exec("UPDATE cikktorzs SET SZAMLASZAM = '211' WHERE KOD = 'A1'");
    conn->exec("UPDATE cikktorzs SET SZAMLASZAM = '212' WHERE KOD = 'B1'");
    opening("A1", 10, 100);                                // May: 1000
    opening("B1", 2, 50);                                  // May: 100
    receiptLine("19-00001", "A1", jun3, 5, 120);           // 600
    receiptLine("19-00002", "B1", jun20, 1, 50);           // 50
    issueLine("19-00001", "A1", jun20, 4, 110);            // 440
    correctionLine("19-00001", "B1", jun3, "201", 1, 50);  // -50
    correctionLine("19-00002", "A1", jun3, "101", 1, 100); // +100
    receiptLine("19-00003", "GONE", jun3, 1, 1000);        // left out, named
    closingRow("A1", 12, 105, "2019.06");                  // 1260
    closingRow("B1", 2, 50, "2019.06");                    // 100
    conn->exec(
        "INSERT INTO matrix (EVHO, SZAMLASZAM, KERKULCS, NYITO) VALUES ('2019.05', '211', '2019.05211', 9)");
    // June already has a row in hozaras. Its MLELTAR of 7 enters the computation, and the row has
    // to be rewritten, not doubled, which the count of 1 below checks.
    conn->exec("INSERT INTO hozaras (EVHO, MLELTAR, ELADAS, FORAKFELHV) VALUES ('2019.06', 7, 0, 0)");

    const auto r = table();
    EXPECT_EQ(r.missingCodes, QStringList{"GONE"});
    const stock::ClosingSummary& s = r.summary;
    // The opening is 1000 + 100 and the receipts are 600 + 50 = 650; with GONE's 1000 counted they
    // would be 1650. The stored closing is 1260 + 100 = 1360.
    EXPECT_DOUBLE_EQ(s.nyito, 1100);
    EXPECT_DOUBLE_EQ(s.beszerzes, 650);
    EXPECT_DOUBLE_EQ(s.forakfelh, 440);
    EXPECT_DOUBLE_EQ(s.felhasznal, 440);
    EXPECT_DOUBLE_EQ(s.mselejt, -50);
    EXPECT_DOUBLE_EQ(s.matmin, 100);
    EXPECT_DOUBLE_EQ(s.zaro, 1360);
    // SZ_ZARO = 1100 + 650 − 440 + (−50 + 100 + 7) = 1367; ELTERES = computed − stored.
    EXPECT_DOUBLE_EQ(s.szZaro, 1367);
    EXPECT_DOUBLE_EQ(s.elteres, 7);
    EXPECT_DOUBLE_EQ(s.m999, 64);
    EXPECT_DOUBLE_EQ(num("SELECT ELTERES FROM hozaras WHERE EVHO = '2019.06'"), 7);
    EXPECT_EQ(num("SELECT COUNT(*) FROM hozaras"), 1);

    // The accounts sum to the summary; their difference is stored − computed.
    for (const char* col : {"NYITO", "M111", "M231", "MSELEJT", "MATMIN", "ZARO"})
        EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SUM(%1) FROM matrix WHERE EVHO = '2019.06'").arg(col)),
                         num(QStringLiteral("SELECT SUM(%1) FROM cikkmatrix").arg(col)))
            << col;
    EXPECT_DOUBLE_EQ(num("SELECT SUM(M111) FROM matrix WHERE EVHO = '2019.06'"), s.beszerzes);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(KERKULCS ORDER BY KERKULCS) FROM matrix WHERE EVHO = '2019.06'"),
              "2019.06211,2019.06212");
    // A1: 1000 + 600 − 440 + 100 = 1260 computed; 1260 stored.
    EXPECT_DOUBLE_EQ(num("SELECT ELTERES FROM matrix WHERE KERKULCS = '2019.06211'"), 0);
    // B1: 100 + 50 − 50 = 100 computed, 100 stored; in quantities 2 + 1 − 1 = 2.
    EXPECT_DOUBLE_EQ(cell("cikkmatrix", "SZ_ZARO", "B1"), 100);
    EXPECT_DOUBLE_EQ(cell("cikkmatrix_keszlet", "SZ_ZARO", "B1"), 2);
    // 12 stored less 12 computed gives 0; the differing prices of 100, 120, 110 and 105 play no
    // part in the quantity table.
    EXPECT_DOUBLE_EQ(cell("cikkmatrix_keszlet", "ELTERES", "A1"), 12 - (10 + 5 - 4 + 1));
    EXPECT_EQ(text("SELECT GROUP_CONCAT(DISTINCT EVHO) FROM cikkmatrix"), "2019.06");
    EXPECT_EQ(num("SELECT NYITO FROM matrix WHERE EVHO = '2019.05'"), 9); // other months stay

    const QStringList tables{"hozaras", "matrix", "cikkmatrix", "cikkmatrix_keszlet"};
    const QString once = content(tables);
    // The second run finds its own hozaras row, so a value added onto itself, such as MLELTAR,
    // would show up in the comparison.
    table();
    EXPECT_EQ(content(tables), once);
}

TEST_F(ClosingTable, MonthWithoutClosingStockShowsTheWholeComputedValueAsDifference) {
    addArticle({"A1", 0, 0});
    opening("A1", 10, 100);
    // opening() gives May 10 × 100 = 1000, and June has no closing row to set against it.
    const auto r = table();
    EXPECT_DOUBLE_EQ(r.summary.zaro, 0);
    EXPECT_DOUBLE_EQ(r.summary.szZaro, 1000);
    EXPECT_DOUBLE_EQ(r.summary.elteres, 1000);
    EXPECT_DOUBLE_EQ(r.summary.m999, 1000);
}

// ---- reconciliation and seeding

TEST_F(Closing, ReconciliationListsEveryDifferenceWithoutWritingTheArticles) {
    addArticle({"A1", 10, 100});
    addArticle({"B1", 4, 40});
    addArticle({"C1", 0, 0});
    addArticle({"D1", 2.0004, 20}); // below what the list's three decimals show
    conn->exec("UPDATE cikktorzs SET KARTONSZAM = 77, SZAMLASZAM = IF(KOD = 'B1', '111', '222')");
    closingRow("A1", 10, 10, "2019.06");
    closingRow("D1", 2, 10, "2019.06");
    closingRow("C1", 2, 10, "2019.06");
    closingRow("GONE", 1, 1, "2019.06");
    // May's row must not count for June: B1's difference is 4 − 0 = 4, not 4 − 1 = 3.
    closingRow("B1", 1, 1, "2019.05");
    const auto r = stock::reconcileClosingStock(*conn, "2019.06");
    // Has to end the test on a wrong size, because the lines below index the rows. C1 shows the
    // sign, current less closing stock: 0 − 2 = −2.
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].kod, "B1"); // account 111 first
    EXPECT_DOUBLE_EQ(r.rows[0].difference, 4);
    EXPECT_EQ(r.rows[1].kod, "C1");
    EXPECT_DOUBLE_EQ(r.rows[1].difference, -2);
    EXPECT_EQ(r.missingCodes, QStringList{"GONE"});
    EXPECT_EQ(num("SELECT SUM(KARTONSZAM) FROM cikktorzs"), 4 * 77);
}

TEST_F(Closing, SeedingWritesTheMainStoreAndTheLastClosedMonth) {
    addArticle({"A1", 10, 100});
    addArticle({"B1", 0, 0});
    conn->exec("UPDATE `system` SET RAKTARSZAM = '00007'");
    // Leftovers of B1, in an earlier month here and in lastrk below. The queries at the end have
    // no WHERE and still expect A1's row.
    closingRow("B1", 5, 1, "2018.03");
    conn->exec("INSERT INTO lastrk (CIKKSZAM, KESZLET) VALUES ('B1', 5)");
    const stock::SeedPlan plan = stock::planSeeding(*conn);
    ASSERT_TRUE(plan.error.isEmpty());
    EXPECT_EQ(plan.month, "2019.05");
    // B1 has no current stock, so A1 alone is counted.
    EXPECT_EQ(plan.articles, 1);
    EXPECT_TRUE(plan.question().contains("00007"));
    ASSERT_TRUE(stock::seedFromCurrentStock(*conn, plan).ok);
    // The store is the one set in the system table, not the usual 00001, and A1's value of 100
    // over a quantity of 10 matches the price of 10.
    EXPECT_EQ(
        text("SELECT CONCAT(RAKTARSZAM, CIKKSZAM, '|', KESZLET, '|', EGYSEGAR, '|', ERTEK) FROM lastrk"),
        "00007A1|10|10|100");
    EXPECT_EQ(text("SELECT CONCAT(EVHO, '|', AVCIKKSZAM, '|', KESZLET, '|', EGYSEGAR) FROM zkeszlet"),
              "2019.05|00007A1|10|10");
    // Without a last closed month there is no month to seed, so the plan has to carry an error.
    conn->exec("UPDATE `system` SET LEZARTHO = NULL");
    EXPECT_FALSE(stock::planSeeding(*conn).error.isEmpty());
}

} // namespace
