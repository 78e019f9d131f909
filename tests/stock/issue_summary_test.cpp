// The issue rules that need no window (issue-unit rounding, available
// quantity, VAT texts, spreading a corrected total) and the daily summed
// issue: recollection from the day's documents and the correction of a day.
#include "platform/base/huformat.h"
#include "stock/issue_posting.h"
#include "stock/issue_rules.h"
#include "stock/issue_summary.h"
#include "stock/regeneration.h"
#include "stockfixture.h"

using namespace stocktest;
namespace issue = stock::issue;
namespace summary = stock::summary;

namespace {

TEST(IssueRules, RoundingAvailableQuantityAndVatTexts) {
    struct Rounding {
        double q, unit, expected;
    } roundings[] = {{1.3, 0.5, 1.5},  {1.25, 0.5, 1.0}, {1.75, 0.5, 2.0}, {1.234, 0, 1.23},
                     {0.125, 0, 0.12}, {0.135, 0, 0.14}, {0.013, 0, 0.01}, {0.004, 0, 0},
                     {7, 2, 8},        {2.5, 1, 2},      {-1.25, 0.5, -1}};
    for (const Rounding& r : roundings) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(r.q).arg(r.unit).toStdString());
        EXPECT_DOUBLE_EQ(issue::roundToIssueUnit(r.q, r.unit), r.expected);
    }
    // A modified line that issued 4 of an article with 6 left may take 10.
    EXPECT_DOUBLE_EQ(issue::available(6, 4), 10);
    EXPECT_DOUBLE_EQ(issue::recipeFactor(25, 10), 2.5);
    // Without a base to divide by, the factor is 1 and leaves the quantities as they are.
    EXPECT_DOUBLE_EQ(issue::recipeFactor(25, 0), 1);
    struct Vat {
        const char* text;
        // nullopt stands for a text that is no whole number. It must stay distinct from 0, which
        // an empty or blank text gives.
        std::optional<int> percent;
    } vats[] = {{"27", 27}, {" 5 ", 5}, {"", 0}, {"  ", 0}, {"2x", std::nullopt}, {"5.5", std::nullopt}};
    for (const Vat& v : vats) {
        SCOPED_TRACE(v.text);
        EXPECT_EQ(issue::vatPercent(QString::fromLatin1(v.text)), v.percent);
    }
}

// Each line is scaled by b / a and rounded to two decimals, and what rounding leaves over goes to
// one line. 1/1/1 to 10 gives 3.33 three times, 9.99 in all, so one line gets 3.34. With a = 0
// there is no ratio and the lines share equally.
TEST(IssueRules, SpreadingACorrectedTotalAddsUpToIt) {
    struct Case {
        const char* name;
        std::vector<double> q;
        // a is the total before the correction, b the total the result must add up to.
        double a, b;
        int fallback;
        std::vector<double> expected;
    } cases[] = {
        {"10 over 1/1/1", {1, 1, 1}, 3, 10, 0, {3.34, 3.33, 3.33}},
        {"10 over 3/3", {3, 3}, 6, 10, 0, {5, 5}},
        {"10 over 0/0 (a = 0)", {0, 0}, 0, 10, 0, {5, 5}},
        {"the largest line takes the rest", {1, 2}, 3, 10, 0, {3.33, 6.67}},
        {"lines of 0 under a non-zero total", {0, 0}, 4, 10, 1, {0, 10}},
        {"down to 0", {2, 5}, 7, 0, 0, {0, 0}},
        {"halves to even", {0.125, 0.375}, 0.5, 0.5, 0, {0.12, 0.38}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> got = issue::spreadTotal(c.q, c.a, c.b, c.fallback);
        // The sizes must agree before the loop, which indexes expected by the positions of got.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-9) << i;
    }
}

// Works on three articles at 100 Ft a unit. Posting the documents also fills the day's summary in
// mszkifej_ossz and mktet_ossz; the tests then disturb or correct that summary and compare it with
// the issue lines in mktet.
class DailySummary : public StockTest {
  protected:
    void SetUp() override {
        StockTest::SetUp();
        for (const char* a : {"A1", "A2", "A3"})
            addArticle({a, 50, 5000});
        // The opening stock of 50 each, from which the stock expected after regenerateStock is
        // counted.
        conn->exec("INSERT INTO lastrk (CIKKSZAM, KESZLET) SELECT KOD, OKESZLET FROM cikktorzs");
    }
    QString issue(std::vector<std::pair<QString, double>> rows, const QDate& d = kToday) {
        stock::IssueDocument doc;
        doc.head = {{"AVKOD", "001"}, {"DATUM", d}, {"ADAGSZAM", 10}};
        for (const auto& [code, q] : rows)
            doc.lines.push_back({{"CIKKSZAM", code}, {"KESZLET", q}});
        const auto r = stock::postIssues(*conn, {doc}, "2019.06");
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r.numbers.value(0);
    }
    // One line per article as code:quantity:price. COALESCE is needed because CONCAT with a NULL
    // price gives NULL, and GROUP_CONCAT would leave that line out unnoticed.
    QString lines(const QString& kod) {
        return text(
            "SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, ':', KESZLET, ':', COALESCE(EGYSEGAR, '-')) ORDER BY "
            "CIKKSZAM) FROM mktet_ossz WHERE KOD = ?",
            {kod});
    }
    // The editor's summary lines with corrected quantities.
    stock::summary::Correction corrected(const QString& kod, const QHash<QString, double>& qty) {
        // Each line carries all columns of its table row, as read. An article missing from qty
        // keeps its quantity, so an empty qty makes a correction that changes no amount.
        stock::summary::Correction c;
        auto r = conn->select("SELECT * FROM mktet_ossz WHERE KOD = ? ORDER BY id", {kod});
        for (size_t i = 0; i < r->rowCount(); ++i) {
            stock::Values v;
            for (int col = 0; col < int(r->columns().size()); ++col)
                v.insert(r->columns()[size_t(col)].name, r->value(i, col));
            const QString code = v.value("CIKKSZAM").toString();
            // The typed quantity goes into BESZAR and KESZLET alike; the issue lines are expected
            // to end with both equal too.
            v.insert("BESZAR", qty.value(code, v.value("KESZLET").toDouble()));
            v.insert("KESZLET", qty.value(code, v.value("KESZLET").toDouble()));
            c.lines.push_back(v);
        }
        return c;
    }
};

TEST_F(DailySummary, RecollectionRebuildsTheDayFromItsDocuments) {
    issue({{"A1", 2}, {"A2", 1}});
    conn->exec("UPDATE cikktorzs SET OERTEK = 6000 WHERE KOD = 'A1'"); // a later document, a later price
    conn->exec("UPDATE cikktorzs SET EGYSEGAR = 120 WHERE KOD = 'A1'");
    // The lower-case code must join the A1 line, giving 2 + 3 = 5, and not open a line of its own.
    issue({{"a1", 3}});
    // Another day, so it gets a summary head of its own and stays out of the lines checked next.
    issue({{"A3", 4}}, QDate(2019, 6, 17));
    const QString kod = text("SELECT KOD FROM mszkifej_ossz WHERE cdatum = '2019.06.14.'");
    EXPECT_EQ(lines(kod), "A1:5:120,A2:1:100"); // priced by the issue line posted last
    // Out of step: a line lost, another wrong.
    conn->exec("DELETE FROM mktet_ossz WHERE CIKKSZAM = 'A2'");
    conn->exec("UPDATE mktet_ossz SET KESZLET = 99 WHERE CIKKSZAM = 'A1'");
    conn->exec("UPDATE mszkifej_ossz SET LEZARVA = 'L'"); // recollected all the same
    const auto rec = summary::recollect(*conn, kod);
    ASSERT_TRUE(rec.ok) << rec.error.toStdString();
    EXPECT_EQ(lines(kod), "A1:5:120,A2:1:100");
    summary::recompute(*conn, kod);
    // 5 × 120 + 1 × 100 = 700.
    EXPECT_EQ(num("SELECT SZAMLFT FROM mszkifej_ossz WHERE KOD = ?", {kod}), 700);
    // Lines in step, the head's value not: the head is still set right.
    for (const char* stale :
         {"UPDATE mszkifej_ossz SET SZAMLFT = 699.99", "UPDATE mszkifej_ossz SET SZAMLFT = NULL"}) {
        SCOPED_TRACE(stale);
        conn->exec(QString::fromLatin1(stale) + " WHERE KOD = '" + kod + "'");
        ASSERT_TRUE(summary::recollect(*conn, kod).ok);
        EXPECT_EQ(num("SELECT SZAMLFT FROM mszkifej_ossz WHERE KOD = ?", {kod}), 700);
    }
    // A day whose documents are gone keeps its head without lines.
    conn->exec("DELETE FROM mktet WHERE DATUM = '2019-06-17'");
    const QString other = text("SELECT KOD FROM mszkifej_ossz WHERE cdatum = '2019.06.17.'");
    ASSERT_TRUE(summary::recollect(*conn, other).ok);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet_ossz WHERE KOD = ?", {other}), 0);
    // Both heads are still there, that of the emptied day and that of the 14th.
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_ossz"), 2);
}

TEST_F(DailySummary, ACorrectionSpreadsOverTheIssueLinesAndKeepsTheSummaryTheirSum) {
    const QString d1 = issue({{"A1", 3}, {"A2", 2}, {"A3", 1}});
    const QString d2 = issue({{"A1", 3}});
    const QString kod = text("SELECT KOD FROM mszkifej_ossz");
    // Read after the postings, to show further down that the correction itself leaves the
    // article's stock alone.
    const double stock = article("A1", "KESZLET");

    // A1 corrected to 10 (its lines 3 and 3), A2 to 0, A3 typed on its issue line only.
    auto c = corrected(kod, {{"A1", 10}, {"A2", 0}, {"A3", 1}});
    // The 4 typed here does not last: the summary line still says 1, and the issue line is
    // expected to end at 1.
    c.issueLines.push_back({qint64(num("SELECT id FROM mktet WHERE CIKKSZAM = 'A3'")), 4});
    const auto r = summary::applyCorrection(*conn, kod, c);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // A1 goes from 6 to 10, so each 3 becomes 3 × 10 / 6 = 5. A2 keeps its issue line with 0. The
    // order by id puts the second document's A1 last.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, ':', KESZLET, ':', BESZAR) ORDER BY id) FROM mktet"),
              "A1:5:5,A2:0:0,A3:1:1,A1:5:5");
    // An article whose sum is 0 has no summary line, so A2 is gone here although its issue line
    // remains.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, ':', KESZLET, ':', AVKOD, ':', DATUM) ORDER BY "
                   "CIKKSZAM) FROM mktet_ossz"),
              "A1:10:00000:2019-06-14,A3:1:00000:2019-06-14");
    EXPECT_EQ(text("SELECT UTTORES FROM mszkifej_ossz"), "1");
    // The document heads are recomputed as well: 5 × 100 + 0 + 1 × 100 = 600, and 5 × 100 = 500
    // for the second.
    EXPECT_EQ(num("SELECT SZAMLFT FROM mszkifej WHERE KOD = ?", {d1}), 600);
    EXPECT_EQ(num("SELECT SZAMLFT FROM mszkifej WHERE KOD = ?", {d2}), 500);
    // The stock follows at the regeneration.
    EXPECT_EQ(article("A1", "KESZLET"), stock);
    stock::regenerateStock(*conn);
    // 50 - 5 - 5 = 40 for A1, while A2, corrected to 0, is back at its full 50.
    EXPECT_EQ(article("A1", "KESZLET"), 40);
    EXPECT_EQ(article("A2", "KESZLET"), 50);

    // A second correction counts on; a closed day or a closed document is refused, nothing written.
    ASSERT_TRUE(summary::applyCorrection(*conn, kod, corrected(kod, {})).ok);
    // UTTORES counts the accepted corrections, even one that changes no quantity.
    EXPECT_EQ(text("SELECT UTTORES FROM mszkifej_ossz"), "2");
    // CHECKSUM TABLE gives one row per table with the sum in the second column, so a changed row
    // in any of the four tables shows.
    auto checksums = [&] {
        auto r = conn->select("CHECKSUM TABLE mszkifej, mktet, mszkifej_ossz, mktet_ossz");
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << r->value(i, 1).toString();
        return out.join(',');
    };
    struct Case {
        const char* name;
        const char* setup;
        // A part of the refusal's text that tells the three reasons apart. In the last case one
        // closed document is enough to refuse the whole day.
        const char* message;
    } cases[] = {
        {"closed summary", "UPDATE mszkifej_ossz SET LEZARVA = 'L'", "A bizonylat lezárt,nem módositható. "},
        {"closed month", "UPDATE `system` SET LEZARTHO = '2019-06-30'", "lezárt hónapra"},
        {"closed document", "UPDATE mszkifej SET LEZARVA = 'L' WHERE KOD = '19-00002'",
         "19-00002 anyagkiadási"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        conn->exec(k.setup);
        // Taken after the setup, which itself writes to these tables.
        const QString before = checksums();
        // A1 stands at 10, so 12 would be a real change; equal checksums then mean the refusal
        // came before any write.
        const auto refused = summary::applyCorrection(*conn, kod, corrected(kod, {{"A1", 12}}));
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.error.contains(QString::fromUtf8(k.message))) << refused.error.toStdString();
        EXPECT_EQ(checksums(), before);
        // All three locks are lifted after each case, so the next one is refused for its own
        // reason only.
        conn->exec("UPDATE mszkifej_ossz SET LEZARVA = NULL");
        conn->exec("UPDATE mszkifej SET LEZARVA = NULL");
        conn->exec("UPDATE `system` SET LEZARTHO = '2019-05-31'");
    }
}

} // namespace
