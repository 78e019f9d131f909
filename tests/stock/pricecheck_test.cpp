// The price checks: the month's check with its error tables and journal,
// the repricing of the articles against what the postings kept, an aborted
// repricing, the purchase-price rebuild, and the error list browser and print.
#include "common/settings.h"
#include "historyfixture.h"
#include "stock/hibalista.h"
#include "stock/hibasanyagok.h"
#include "stock/issue_posting.h"
#include "stock/price_checks.h"
#include "support/scripted_modal.h"

#include <random>

using namespace stocktest;

namespace {

// The month to check, then the month before it, whose closing rows serve as the opening stock.
const stock::PriceCheckMonths kJune{"2019.06", "2019.05"};
const QDate jun3(2019, 6, 3), jun4(2019, 6, 4), jun5(2019, 6, 5);

class PriceCheck : public HistoryTest {
  protected:
    // The step hook is global, so it is cleared even when a failed ASSERT leaves a test early; the
    // next test would otherwise stop at the same step.
    void TearDown() override {
        stock::priceCheckWriteStep() = nullptr;
        HistoryTest::TearDown();
    }
    // Joins each row's values with '|' so that a whole result compares as a list of strings. NULL
    // and an empty string both come out empty, as in "GONE||mktet".
    QStringList column(const QString& sql, const QVariantList& params = {}) {
        auto r = conn->select(sql, params);
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i) {
            QStringList row;
            for (int c = 0; c < int(r->columns().size()); ++c)
                row << r->value(i, c).toString();
            out << row.join('|');
        }
        return out;
    }
};

// Each E article carries a different fault, or in E6 a harmless zero row, while OK1 is correct and
// shows the price arithmetic. The check must reprice June, list the faulty articles and leave
// other months and the article table alone.
TEST_F(PriceCheck, MonthCheckPricesTheMonthAndListsTheFaultyArticles) {
    for (const char* code : {"E1", "E2", "E3", "E4", "E5", "E6", "OK1"})
        addArticle({code, 0, 0});
    // Issued two days before the first receipt, so there is no stock to take a price from. The
    // stored 77 is replaced by 0 and the line counts as faulty.
    const qint64 e1Issue = issueLine("19-00001", "E1", jun3, 3, 77);
    receiptLine("19-00001", "E1", jun5, 10, 130);
    opening("E2", 10, 100);
    // Kind 201 takes stock out, so the 10 opening pieces are used up and the running price falls
    // to 0. That alone makes the article faulty.
    correctionLine("19-00001", "E2", jun3, "201", 10, 100);
    opening("E3", 5, 0);
    opening("E4", 10, 100);
    const qint64 e4Closing = closingRow("E4", -2, 0, "2019.06");
    issueLine("19-00002", "E5", jun3, 1);
    receiptLine("19-00002", "E5", jun4, 2, 10);
    // E5 has two faults, an issue before its receipt and a negative closing stock, yet appears
    // once in hibafej, under the first one.
    closingRow("E5", -5, 0, "2019.06");
    opening("E6", 0, 100); // a zero quantity of May is no opening row
    closingRow("E6", 0, 0, "2019.06");
    issueLine("19-00003", "GONE", jun4, 1); // no such article
    opening("OK1", 10, 100);
    receiptLine("19-00003", "OK1", jun3, 10, 130);
    const qint64 okIssue = issueLine("19-00004", "OK1", jun4, 5, 1);
    const qint64 okClosing = closingRow("OK1", 15, 0, "2019.06");
    const qint64 okApril = closingRow("OK1", 7, 3, "2019.04");
    const qint64 julyIssue = issueLine("19-00009", "OK1", {2019, 7, 2}, 1, 9);
    // A leftover row of another month. It is missing from the list expected below, so the check
    // empties the error table and does not only replace its own month.
    conn->exec("INSERT INTO hibafej (EVHO, CIKKSZAM, HIBA_OKA) VALUES ('2019.04', 'OLD', 'régi')");
    const QString articles = checksum("cikktorzs");

    const stock::MonthCheckResult r = stock::checkMonthPrices(*conn, kJune);
    EXPECT_EQ(r.faultyArticles, 6);
    // E4 stands last although its code comes before E5: faults of the closing stock are listed
    // after those found in the prices. The E2 reason ends in "egységá" because the text is cut at
    // 30 characters.
    EXPECT_EQ(column("SELECT CIKKSZAM, CIKKNEV, HIBA_OKA, EVHO, EVHOCIKK FROM hibafej ORDER BY id"),
              QStringList({"E1|Anyag E1|mktet Nullás,negativ egységár|2019.06|2019.06E1",
                           "E2|Anyag E2|helytet Nullás,negativ egységá|2019.06|2019.06E2",
                           "E3|Anyag E3|nyito Nullás,negativ egységár|2019.06|2019.06E3",
                           "E5|Anyag E5|mktet Nullás,negativ egységár|2019.06|2019.06E5",
                           "GONE||mktet Nullás,negativ egységár|2019.06|2019.06GONE",
                           "E4|Anyag E4|zaro Negativ zárókészlet |2019.06|2019.06E4"}));
    // Every journal row of a faulty article, opening and closing rows undated.
    EXPECT_EQ(column("SELECT ALLOMANY, KOD, KESZLET, EGYSEGAR, IDOKOD, DATUM, NEV FROM hibatet WHERE "
                     "CIKKSZAM = 'E4' ORDER BY id"),
              QStringList(
                  {"nyito|99-00000|10|100|000000000||Anyag E4", "zaro|99-99999|-2|100|999999999||Anyag E4"}));
    // The correction shows as -10 at price 0. The opening row's time code of zeros sorts before
    // any dated row, and a closing row's code of nines after them.
    EXPECT_EQ(column("SELECT ALLOMANY, KESZLET, EGYSEGAR, IDOKOD, DATUM FROM hibatet WHERE CIKKSZAM = 'E2' "
                     "ORDER BY id"),
              QStringList({"nyito|10|100|000000000|", "helytet|-10|0|201906030|2019-06-03"}));
    EXPECT_EQ(num("SELECT COUNT(*) FROM hibatet WHERE CIKKSZAM IN ('OK1', 'E6')"), 0);

    // The month's issue lines at the running price; July's stays.
    EXPECT_DOUBLE_EQ(num("SELECT EGYSEGAR FROM mktet WHERE id = ?", {okIssue}), 115);
    EXPECT_DOUBLE_EQ(num("SELECT EGYSEGAR FROM mktet WHERE id = ?", {e1Issue}), 0);
    EXPECT_DOUBLE_EQ(num("SELECT EGYSEGAR FROM mktet WHERE id = ?", {julyIssue}), 9);
    // The month's closing rows at the article's last price; April's stays.
    EXPECT_EQ(column("SELECT EGYSEGAR, ERTEK FROM zkeszlet WHERE id IN (?, ?, ?) ORDER BY id",
                     {okClosing, e4Closing, okApril}),
              QStringList({"100|-200", "115|1725", "3|21"}));
    // The journal of the month in dr_tet.
    EXPECT_EQ(num("SELECT COUNT(*) FROM dr_tet"), r.journalRows);
    // A moving average: 10 pieces at 100 make 1000, 10 more at 130 make 2300 for 20, so 115 each.
    // Issuing 5 takes off 575 and leaves 15 worth 1725. In mutato only the closing row holds the
    // id of its zkeszlet row.
    EXPECT_EQ(
        column("SELECT ALLOMANY, EGYSEGAR, GKESZLET, GERTEK, mutato = ? FROM dr_tet WHERE CIKKSZAM = 'OK1' "
               "ORDER BY id",
               {okClosing}),
        QStringList(
            {"nyito|100|10|1000|0", "kbtet|115|20|2300|0", "mktet|115|15|1725|0", "zaro|115|15|1725|1"}));
    EXPECT_EQ(checksum("cikktorzs"), articles);

    // Run again: the same tables.
    const QString tables = "mktet, zkeszlet, hibafej, hibatet, dr_tet";
    const QString first = checksum(tables);
    // The second run starts from prices the first has already rewritten, so equal checksums show
    // that the result does not depend on the prices stored before.
    stock::checkMonthPrices(*conn, kJune);
    EXPECT_EQ(checksum(tables), first);

    // A month without data: empty tables, and the usual last status.
    QStringList said;
    stock::checkMonthPrices(*conn, {"2019.08", "2019.07"}, [&](const QString& s) { said << s; });
    EXPECT_EQ(num("SELECT COUNT(*) FROM hibafej") + num("SELECT COUNT(*) FROM dr_tet"), 0);
    EXPECT_EQ(said.last(), stock::priceCheckDoneText());
    // A month that is not in the year and month form is refused with an exception and does not
    // count as an empty month.
    EXPECT_THROW(stock::checkMonthPrices(*conn, {"2019", ""}), db::DbError);
}

// Posts a month of random documents, which price the stock as they go, then reprices the same
// month from the journal. Both ways must agree on article prices, values and issue lines.
TEST_F(PriceCheck, RepricingReproducesWhatThePostingsKept) {
    const QStringList codes{"P1", "P2", "P3", "P4"};
    for (int i = 0; i < codes.size(); ++i) {
        addArticle({codes[i], 40.0 + i, (40.0 + i) * (90 + 7 * i)});
        // The closing row of May repeats the article's starting stock and price, for example 41
        // pieces at 97 for P2. Repricing starts from this row, the postings from the article, so
        // the two must match.
        closingRow(codes[i], 40.0 + i, 90 + 7 * i, "2019.05");
    }
    std::mt19937 rng(7);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto pick = [&] { return codes[int(std::uniform_int_distribution<int>(0, 3)(rng))]; };
    int issues = 0;
    for (QDate d(2019, 6, 3); d <= QDate(2019, 6, 28); d = d.addDays(1)) {
        // A day's receipts and corrections count before its issues.
        std::vector<stock::Values> lines;
        for (int k = 0; k < 3; ++k)
            lines.push_back(
                line(pick(), std::round(uni(1, 9) * 100) / 100, std::round(uni(60, 160) * 100) / 100));
        posted(receipt(lines, d));
        if (d.day() % 3 == 0) posted(correction("101", {line(pick(), 1.5, uni(50, 150))}, "00001", d));
        if (d.day() % 4 == 0) posted(correction("201", {line(pick(), 0.75, uni(50, 150))}, "00001", d));
        if (d.day() % 5 == 0) posted(correction("125", {line(pick(), 2, uni(50, 150))}, "00002", d));
        // The day's issues through the issue posting, at the articles' prices of the moment.
        std::vector<stock::IssueDocument> day(4);
        for (stock::IssueDocument& doc : day) {
            doc.head = {{"AVKOD", "001"}, {"DATUM", d}, {"ADAGSZAM", 20}};
            doc.lines = {{{"CIKKSZAM", pick()}, {"KESZLET", std::round(uni(0.5, 4) * 100) / 100}}};
        }
        const stock::PostResult r = stock::postIssues(*conn, day, "2019.06");
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        issues += int(r.numbers.size());
    }
    // Each number handed out must have its own head row in mszkifej.
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej"), issues);
    std::map<QString, std::pair<double, double>> kept;
    for (const QString& c : codes)
        kept[c] = {article(c, "EGYSEGAR"), article(c, "OERTEK")};
    // The ids are kept beside the prices, so a line that was deleted and inserted anew would show
    // up as well as a changed price.
    const QStringList issuePrices = column("SELECT id, EGYSEGAR FROM mktet ORDER BY id");

    stock::repriceArticles(*conn, kJune);
    for (const QString& c : codes) {
        SCOPED_TRACE(c.toStdString());
        // Postings and repricing sum in different ways, so a difference below half a hundredth is
        // accepted here. The issue lines below must agree exactly.
        EXPECT_NEAR(article(c, "EGYSEGAR"), kept[c].first, 0.005);
        EXPECT_NEAR(article(c, "OERTEK"), kept[c].second, 0.005);
    }
    EXPECT_EQ(column("SELECT id, EGYSEGAR FROM mktet ORDER BY id"), issuePrices);
    // From here on no tolerance applies: repricing an already repriced month must leave the three
    // tables identical.
    const QString once = checksum("mktet, cikktorzs, mszkifej");
    stock::repriceArticles(*conn, kJune);
    EXPECT_EQ(checksum("mktet, cikktorzs, mszkifej"), once);

    // Lines that already hold their price are left alone; a line off by a
    // little, one without a price and a head whose total was spoilt (its
    // lines right) are all put right again.
    const qint64 first = qint64(num("SELECT MIN(id) FROM mktet")),
                 last = qint64(num("SELECT MAX(id) FROM mktet"));
    // Three kinds of damage: a price off by far less than any rounding, a missing price, and a
    // head total that its own lines do not show to be wrong.
    conn->exec("UPDATE mktet SET EGYSEGAR = EGYSEGAR + 1e-9 WHERE id = ?", {first});
    conn->exec("UPDATE mktet SET EGYSEGAR = NULL WHERE id = ?", {last});
    conn->exec("UPDATE mszkifej SET SZAMLFT = SZAMLFT + 5 WHERE id = ?",
               {qint64(num("SELECT MAX(id) FROM mszkifej"))});
    const stock::RepriceResult again = stock::repriceArticles(*conn, kJune);
    // issueLines counts the issue lines priced, including those that already held the right price,
    // not just the two damaged ones.
    EXPECT_EQ(again.issueLines, int(num("SELECT COUNT(*) FROM mktet")));
    EXPECT_EQ(checksum("mktet, cikktorzs, mszkifej"), once);
}

// Checks which article fields are filled when an article has no movement, no opening quantity or
// no stock left. The articles start with 7 pieces and BESZAR 55, so an untouched field differs
// from a computed 0.
TEST_F(PriceCheck, RepricingOfArticlesWithoutMovementsOrStock) {
    struct Case {
        const char* code;
        double beszar, egysegar, oertek, ertek;
    } cases[] = {
        {"N1", 55, 0, 0, 0},          // no journal row: the purchase price stays
        {"N2", 0, 0, 0, 0},           // only a zero-quantity opening row
        {"N3", 100, 0, 0, 0},         // no stock left: the running price stays in BESZAR only
        {"N4", 115, 115, 1725, 1150}, // 15 in all stores, 10 of them in the main store
    };
    for (const Case& c : cases)
        addArticle({c.code, 7, 700});
    conn->exec("UPDATE cikktorzs SET BESZAR = 55");
    closingRow("N2", 0, 80, "2019.05");
    closingRow("N3", 10, 100, "2019.05");
    issueLine("19-00001", "N3", jun3, 10);
    // The line helpers write journal rows only, so the article's stock is set by hand to 10 - 10 =
    // 0. The values follow this stored stock: with none left, EGYSEGAR becomes 0 while BESZAR
    // keeps the running 100.
    conn->exec("UPDATE cikktorzs SET OKESZLET = 0, KESZLET = 0 WHERE KOD = 'N3'");
    closingRow("N4", 10, 100, "2019.05");
    receiptLine("19-00001", "N4", jun3, 10, 130);
    issueLine("19-00002", "N4", jun4, 5);
    // The price is (1000 + 1300) / 20 = 115. The value over all stores is 15 * 115 = 1725 and that
    // of the main store 10 * 115 = 1150.
    conn->exec("UPDATE cikktorzs SET OKESZLET = 15, KESZLET = 10 WHERE KOD = 'N4'");
    const QString closing = checksum("zkeszlet, hibafej, hibatet");

    const stock::RepriceResult r = stock::repriceArticles(*conn, kJune);
    EXPECT_EQ(r.issueLines, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_DOUBLE_EQ(article(c.code, "BESZAR"), c.beszar);
        EXPECT_DOUBLE_EQ(article(c.code, "EGYSEGAR"), c.egysegar);
        EXPECT_DOUBLE_EQ(article(c.code, "OERTEK"), c.oertek);
        EXPECT_DOUBLE_EQ(article(c.code, "ERTEK"), c.ertek);
    }
    // Unlike the month's check, repricing writes neither closing rows nor error tables.
    EXPECT_EQ(checksum("zkeszlet, hibafej, hibatet"), closing);

    // An issue line without a price whose running price is 0 takes the 0.
    conn->exec("UPDATE mktet SET EGYSEGAR = NULL WHERE CIKKSZAM = 'N4'");
    conn->exec("UPDATE zkeszlet SET EGYSEGAR = 0 WHERE CIKKSZAM = 'N4'");
    conn->exec("DELETE FROM kbtet WHERE CIKKSZAM = 'N4'");
    stock::repriceArticles(*conn, kJune);
    EXPECT_EQ(column("SELECT EGYSEGAR FROM mktet WHERE CIKKSZAM = 'N4'"), QStringList{"0"});
}

TEST_F(PriceCheck, AnAbortedRepricingKeepsTheOldPrices) {
    addArticle({"A1", 10, 1000});
    closingRow("A1", 10, 120, "2019.05");
    issueLine("19-00001", "A1", jun3, 2, 100);
    const QString before = checksum("cikktorzs");
    // Fails the repricing at its first and then at its second write step. Either way the article
    // rows must be exactly as before.
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        stock::priceCheckWriteStep() = [failAt](int step) {
            // Throws the database error type, so the repricing meets it just as it would a
            // statement that failed halfway.
            if (step == failAt) throw db::DbError(QStringLiteral("a lemez megtelt"));
        };
        EXPECT_THROW(stock::repriceArticles(*conn, kJune), db::DbError);
        EXPECT_EQ(checksum("cikktorzs"), before);
    }
    // The tables are free again, and a whole run writes the prices.
    stock::priceCheckWriteStep() = nullptr;
    stock::repriceArticles(*conn, kJune);
    // The opening price of 120 holds, since an issue takes pieces out at the running price and
    // does not change the average.
    EXPECT_DOUBLE_EQ(article("A1", "EGYSEGAR"), 120);
}

// Rebuilds the last, previous and highest purchase prices by walking the opening stock and then
// the receipts of each article.
TEST_F(PriceCheck, PurchasePricesFromOpeningStockAndEveryReceipt) {
    addArticle({"M1", 1, 1, -1, -1, 5, 5});
    addArticle({"M2", 1, 1, -1, -1, 5, 5});
    addArticle({"M3", 1, 1, -1, -1, 70, 70});
    conn->exec("UPDATE cikktorzs SET AFA = '' WHERE KOD = 'M3'");
    opening("M1", 1, 100);
    // In number order M1 sees 100, 120, 90: last 90, previous 120. By date it would see 90 before
    // 120 and end with 120 as the last price.
    receiptLine("19-00002", "M1", {2019, 2, 1}, 1, 90); // document-number order, not dates
    receiptLine("19-00001", "M1", {2019, 3, 1}, 1, 120);
    receiptLine("19-00003", "M2", jun3, 1, 50);
    receiptLine("19-00003", "ZZ", jun3, 1, 50); // no such article

    const stock::PurchasePriceResult r = stock::rebuildPurchasePrices(*conn);
    EXPECT_EQ(r.articles, 3);
    // M3 has neither opening stock nor receipt, so it is counted among the articles but not among
    // the priced ones, and its old prices are reset to 0.
    EXPECT_EQ(r.priced, 2);
    struct Case {
        const char* code;
        // For M1 the highest price stays 120 when the 90 arrives, so the previous highest is also
        // 120. M2 has a single receipt and therefore no previous values.
        double ut, eut, max, emax;
    } cases[] = {{"M1", 90, 120, 120, 120}, {"M2", 50, 0, 50, 0}, {"M3", 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_DOUBLE_EQ(article(c.code, "UTBESZAR"), c.ut);
        EXPECT_DOUBLE_EQ(article(c.code, "EUTBESZAR"), c.eut);
        EXPECT_DOUBLE_EQ(article(c.code, "MAXBESZAR"), c.max);
        EXPECT_DOUBLE_EQ(article(c.code, "EMAXBESZAR"), c.emax);
    }
    // An empty VAT rate is filled with 0, while a rate already present is kept.
    EXPECT_EQ(text("SELECT AFA FROM cikktorzs WHERE KOD = 'M3'"), "0");
    EXPECT_EQ(text("SELECT AFA FROM cikktorzs WHERE KOD = 'M1'"), "27");
}

// ---- error lists

TEST_F(PriceCheck, ErrorListShowsCaptionsDatesAndOneRowPerArticle) {
    conn->exec("INSERT INTO hibafej (EVHO, CIKKSZAM, CIKKNEV, HIBA_OKA, EVHOCIKK) VALUES "
               "('2019.06', 'A1', 'Liszt', 'mktet Nullás,negativ egységár', '2019.06A1'), "
               "('2019.06', 'B2', 'Tej', 'zaro Negativ zárókészlet ', '2019.06B2')");
    // The sources and dates are chosen for display: xyz is no known source and gets an empty
    // caption, and both NULL and 1899-12-30, the zero date, are shown blank, whereas 1900-01-01 is
    // shown as a real date.
    conn->exec(
        "INSERT INTO hibatet (EVHO, CIKKSZAM, NEV, ALLOMANY, KOD, KESZLET, EGYSEGAR, IDOKOD, DATUM) VALUES "
        "('2019.06', 'A1', 'Liszt', 'nyito', '99-00000', 5, 0, '000000000', NULL), "
        "('2019.06', 'A1', 'Liszt', 'mktet', '19-00001', 2, 0, '201906030', '1899-12-30'), "
        "('2019.06', 'A1', 'Liszt', 'xyz', '19-00002', 1, 0, '201906040', '1900-01-01'), "
        "('2019.06', 'B2', 'Tej', 'zaro', '99-99999', -1, 3, '999999999', NULL)");
    ScriptedModal modal;
    Thibasanyagok form;
    form.show();
    ASSERT_EQ(form.Table1->recordCount(), 2);
    // Table2 follows the current row of Table1, so moving to an article limits the movements to
    // its own: three for A1, one for B2.
    ASSERT_TRUE(form.Table1->locateExact("CIKKSZAM", "A1"));
    ASSERT_EQ(form.Table2->recordCount(), 3);
    QStringList shown;
    for (form.Table2->first(); !form.Table2->eof(); form.Table2->next())
        shown << form.Table2->field("calomany").asString() + '|' + form.Table2->field("cdatum").asString();
    EXPECT_EQ(shown, QStringList({"Nyitókészlet|", "Munkaszámra kiadás|", "|1900.01.01."}));
    ASSERT_TRUE(form.Table1->locateExact("CIKKSZAM", "B2"));
    EXPECT_EQ(form.Table2->recordCount(), 1);
    EXPECT_EQ(form.Table2->field("calomany").asString(), "Zárókészlet");

    {
        // The inner scope ends the first report before the tables are emptied for the second one.
        Thibalista list("2019.06");
        ASSERT_TRUE(list.report().prepare());
        const QStringList t = list.report().document().allTexts();
        EXPECT_TRUE(t.contains("Hibalista"));
        EXPECT_TRUE(t.contains("2019.06"));
        // A1 has three movements in hibatet, but the printed list takes one row per article from
        // hibafej.
        EXPECT_EQ(t.count("A1"), 1);
        EXPECT_TRUE(t.contains("mktet Nullás,negativ egységár"));
        EXPECT_TRUE(t.contains("zaro Negativ zárókészlet "));
        EXPECT_FALSE(t.contains("19-00001")); // no movement lines
    }
    // Empty tables: the headers alone.
    conn->exec("DELETE FROM hibatet");
    conn->exec("DELETE FROM hibafej");
    Thibalista empty("2019.06");
    ASSERT_TRUE(empty.report().prepare());
    EXPECT_EQ(empty.report().document().findAll("cikkszam").size(), 0u);
    EXPECT_TRUE(empty.report().document().allTexts().contains("Hibajelzés"));
}

// Puts the source column back to a number type, as an older table has it, and expects ensureSchema
// to turn it into text.
TEST_F(PriceCheck, AnOlderJournalTableGetsItsTextSourceColumn) {
    conn->exec("ALTER TABLE dr_tet MODIFY COLUMN ALLOMANY DOUBLE NULL");
    conn->exec("INSERT INTO dr_tet (ALLOMANY) VALUES (5)");
    conn->invalidateColumns();
    schema::ensureSchema(*conn);
    EXPECT_EQ(text("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                   "TABLE_NAME = 'dr_tet' AND COLUMN_NAME = 'ALLOMANY'"),
              "varchar");
    // The conversion keeps existing rows; the number 5 becomes the text "5".
    EXPECT_EQ(text("SELECT ALLOMANY FROM dr_tet"), "5");
    addArticle({"A1", 0, 0});
    opening("A1", 1, 10);
    stock::checkMonthPrices(*conn, kJune);
    // The month's check can now store a word as the source, which the number column could not
    // hold.
    EXPECT_EQ(text("SELECT ALLOMANY FROM dr_tet"), "nyito");
}

} // namespace
