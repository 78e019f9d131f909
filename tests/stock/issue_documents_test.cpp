// The issue browser's commands over many documents: values and norms from
// a document on, a day's run, line dates, the refill from a recipe (posted,
// so stock and summary follow) and the closed flag.
#include "stock/issue_documents.h"
#include "stockfixture.h"

using namespace stocktest;
namespace issue = stock::issue;

namespace {

// Posts its documents through the fixture's service, so heads, lines, stock and summary agree
// before a test spoils a part of them.
class IssueDocuments : public StockTest {
  protected:
    void SetUp() override {
        StockTest::SetUp();
        // The third figure is the stock value: 5000 / 50 makes A1 cost 100, and 2500 / 50 makes A2
        // cost 50, the prices used on the lines below.
        addArticle({"A1", 50, 5000});
        addArticle({"A2", 50, 2500});
        // The first number is longer than three characters on purpose: a document on 001 finds its
        // norm of 300 through the beginning of 00123.
        conn->exec("INSERT INTO munkaszamok (KOD, NEV, SZAM) VALUES ('00123', 'Óvoda', 300), ('002', "
                   "'Iskola', 400)");
    }
    QString issue(const QString& avkod, const QDate& d, std::vector<stock::Values> lines) {
        stock::DocumentChange c;
        c.kind = stock::DocKind::Issue;
        c.head = {{"AVKOD", avkod}, {"DATUM", d}, {"ADAGSZAM", 20}, {"RECEPT", "00007"}};
        c.lines = std::move(lines);
        return posted(c);
    }
    // NULL is shown as a dash. Without COALESCE, CONCAT would turn NULL and GROUP_CONCAT would
    // drop the whole document from the list.
    QString values() {
        return text("SELECT GROUP_CONCAT(CONCAT(KOD, ':', COALESCE(SZAMLFT, '-'), ':', COALESCE(AFA_ERTEK, "
                    "'-'), ':', "
                    "COALESCE(NORMA, '-')) ORDER BY KOD) FROM mszkifej");
    }
};

TEST_F(IssueDocuments, ValuesAndNormsFromADocumentOn) {
    const QDate d1(2019, 6, 3), d2(2019, 6, 4);
    issue("001", d1, {line("A1", 1, 100)});
    issue("001", d1, {line("A1", 2, 100), line("A2", 4, 50)});
    issue("009", d1, {line("A2", 1, 50)});
    issue("002", d2, {line("A1", 1, 100)});
    // Posting has filled these columns; emptying them makes sure that a figure seen later was
    // written by the call under test.
    conn->exec("UPDATE mszkifej SET SZAMLFT = NULL, AFA_ERTEK = NULL, NORMA = NULL");
    // A line of 0 in the second document shows which runs remove such lines and which leave them.
    conn->exec("INSERT INTO mktet (KOD, CIKKSZAM, KESZLET, EGYSEGAR) VALUES ('19-00002', 'A2', 0, 50)");

    // A day's run from the second document: the day's documents after it, not the next day's.
    EXPECT_EQ(issue::dayRunFrom(*conn, "19-00002"), (QStringList{"19-00002", "19-00003"}));
    // The second document is 2 × 100 + 4 × 50 = 400 with 27% VAT of 108, the third 50 with 13.5.
    // The norm stays empty in this mode.
    issue::recomputeDocuments(*conn, issue::dayRunFrom(*conn, "19-00002"), issue::HeadValues::ValueAndVat);
    EXPECT_EQ(values(), "19-00001:-:-:-,19-00002:400:108:-,19-00003:50:13.5:-,19-00004:-:-:-");

    // The cost from the third document on: values, lines of 0 gone, norms by the first three characters.
    const issue::HeadTotals cost = issue::recomputeFrom(*conn, "19-00003", issue::HeadValues::Cost);
    // Documents three and four are in scope. Cost leaves the VAT alone, so the third keeps its
    // 13.5 and the fourth still has none; 009 matches no work number and gets no norm.
    EXPECT_EQ(cost.heads, 2);
    EXPECT_EQ(cost.unknownText(), "ismeretlen munkaszam: 009");
    EXPECT_EQ(values(), "19-00001:-:-:-,19-00002:400:108:-,19-00003:50:13.5:-,19-00004:100:-:400");
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet WHERE KESZLET = 0"), 1); // before the scope: kept

    // Totals writes value, VAT and norm together, so the first document is filled for the first
    // time: 100, 27 and 300.
    const issue::HeadTotals all = issue::recomputeFrom(*conn, "19-00001", issue::HeadValues::Totals);
    EXPECT_EQ(all.heads, 4);
    EXPECT_EQ(values(), "19-00001:100:27:300,19-00002:400:108:300,19-00003:50:13.5:-,19-00004:100:27:400");
}

TEST_F(IssueDocuments, LineDatesRecipeRefillAndClosedFlag) {
    const QString kod = issue("00123", QDate(2019, 6, 3), {line("A1", 1, 100)});
    // Moves the line away from its head's day; the repair has to bring back the 3rd of June from
    // the head.
    conn->exec("UPDATE mktet SET DATUM = '2019-06-09'");
    EXPECT_EQ(issue::repairLineDates(*conn), 1);
    EXPECT_EQ(text("SELECT DATUM FROM mktet"), "2019-06-03");

    conn->exec("INSERT INTO receptfej (KOD, NEV, ADAGSZAM) VALUES ('00007', 'Főzelék', 8)");
    // For 20 portions A1 needs 0.333 × 2.5 = 0.8325, stored as 0.83, and A2 needs 5. With 25%
    // waste A2 counts 5 × 100 × 0.75 = 375 calories.
    conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV, KESZLET, AFA, HULLADEK) VALUES "
               "('00007', 'A1', 'Liszt', 0.333, 5, 0), ('00007', 'A2', 'Tej', 2, 27, 25)");
    conn->exec("UPDATE cikktorzs SET KALORIA = 100 WHERE KOD = 'A2'");
    stock::DocumentChange change;
    QString error;
    // The refill hands back a change, which the test then posts itself.
    ASSERT_TRUE(issue::recipeRefill(*conn, kod, "2019.06", change, error)) << error.toStdString();
    ASSERT_TRUE(post(change).ok);
    // 20 portions of a recipe for 8: × 2.5, to cents.
    EXPECT_EQ(
        text("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, ':', KESZLET, ':', EGYSEGAR, ':', KALORIA) ORDER BY id) "
             "FROM mktet"),
        "A1:0.83:100:0,A2:5:50:375");
    // The head follows the new lines: 0.83 × 100 + 5 × 50 = 333.
    EXPECT_EQ(text("SELECT CONCAT(SZAMLFT, '/', KALORIA) FROM mszkifej"), "333/375");
    // The 1 issued at first is given back before 0.83 is taken, so the stock is 49.17 and not
    // 48.17.
    EXPECT_DOUBLE_EQ(article("A1", "KESZLET"), 50 - 0.83);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(KESZLET ORDER BY CIKKSZAM) FROM mktet_ossz"), "0.83,5");

    // The head now names a recipe that does not exist; the refill fails and its error carries the
    // code.
    conn->exec("UPDATE mszkifej SET RECEPT = '99'");
    EXPECT_FALSE(issue::recipeRefill(*conn, kod, "2019.06", change, error));
    EXPECT_TRUE(error.contains("(99)")) << error.toStdString();

    // Closing reports true only when it changes the flag, so the second call on the same document
    // returns false.
    EXPECT_TRUE(issue::closeDocument(*conn, kod));
    EXPECT_FALSE(issue::closeDocument(*conn, kod));
    EXPECT_EQ(text("SELECT LEZARVA FROM mszkifej"), "L");
}

} // namespace
