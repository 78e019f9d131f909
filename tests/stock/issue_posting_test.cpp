// Issue postings: the stock rule of an issue and its daily summary, the
// issue API of the menu issues (what it refuses, what it skips, a write that
// fails), and random sequences after which every summary line is the sum of
// its day's issue lines and the stock is what the documents say.
#include "platform/base/huformat.h"
#include "stock/issue_posting.h"
#include "stock/regeneration.h"
#include "stockfixture.h"

#include <random>

using namespace stocktest;

namespace {

// The helpers split into builders and readers. issue() and apiDoc() build input for the two
// posting paths, a single DocumentChange through post() and a batch of IssueDocuments through
// postIssues(). summary(), checksums() and summaryMismatches() read the tables back, so a test
// compares stored rows rather than return values alone.
class IssuePosting : public StockTest {
  protected:
    void SetUp() override {
        StockTest::SetUp();
        // apiDoc() names this recipe in its head, and the API tests expect its two allergens, 01
        // and 07, on the stored document head.
        conn->exec("INSERT INTO receptfej (KOD, NEV, ADAGSZAM, ALER1, ALER2) VALUES ('00007', 'Főzelék', 10, "
                   "'01', '07')");
    }
    // The lines come with their own price from the caller. The result is a new document as it
    // stands; wrapped in modify() with a number it replaces that stored document.
    static stock::DocumentChange issue(std::vector<stock::Values> lines, const QDate& d = kToday) {
        stock::DocumentChange c;
        c.kind = stock::DocKind::Issue;
        c.head = {{"AVKOD", "001"}, {"DATUM", d}, {"ADAGSZAM", 40}, {"FIZMOD", "Készpénz"}};
        c.lines = std::move(lines);
        return c;
    }
    // A row carries just the article code and the quantity. Price, name and VAT are left out on
    // purpose, because the API is expected to fill them from the article.
    static stock::IssueDocument apiDoc(std::vector<std::pair<QString, double>> rows,
                                       const QDate& d = kToday) {
        stock::IssueDocument doc;
        doc.head = {{"AVKOD", "001"},    {"DATUM", d},          {"ADAGSZAM", 25},
                    {"RECEPT", "00007"}, {"BIZSZAM", "3 Ebéd"}, {"UIKOD", "3"}};
        for (const auto& [code, q] : rows)
            doc.lines.push_back({{"CIKKSZAM", code}, {"KESZLET", q}});
        return doc;
    }
    stock::PostResult api(const std::vector<stock::IssueDocument>& docs) {
        // The month argument picks the monthly waste column of the articles, SZAR06 here. It does
        // not limit the document dates: one test posts January 2020 documents with it.
        return stock::postIssues(*conn, docs, "2019.06");
    }
    // The summary line of a day and article ("" when there is none).
    QString summary(const QDate& d, const QString& article) {
        // GROUP_CONCAT also guards against duplicates: two summary lines of 2 and 2 would read
        // "2,2" and fail a comparison with "4". The day is matched as text, in the short form that
        // cdatum holds.
        return text("SELECT GROUP_CONCAT(l.KESZLET) FROM mszkifej_ossz h JOIN mktet_ossz l ON l.KOD = h.KOD "
                    "WHERE h.cdatum = ? AND l.CIKKSZAM = ?",
                    {hu::shortDate(d), article});
    }
    // Column 1 of the CHECKSUM TABLE result is the checksum, column 0 the table name. Equal
    // strings mean the contents of the listed tables are the same, including the journal
    // konyvnaplo, so a leftover journal row would show up too.
    QString checksums() {
        auto r =
            conn->select("CHECKSUM TABLE mszkifej, mktet, mszkifej_ossz, mktet_ossz, cikktorzs, `system`, "
                         "konyvnaplo");
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << r->value(i, 1).toString();
        return out.join(',');
    }
    // Summary lines that differ from the sum of their day's issue lines (both ways).
    QStringList summaryMismatches() {
        // MySQL has no full outer join, so two halves are united. The first starts from the
        // summary lines and finds wrong sums or days without issues; the second finds issue sums
        // that have no summary line. An issue sum of 0 needs no line. DATE_FORMAT brings the issue
        // date to the text form of cdatum.
        auto r = conn->select(
            "SELECT d.cdatum, d.CIKKSZAM, d.s, COALESCE(i.q, 0) FROM (SELECT h.cdatum, l.CIKKSZAM, "
            "SUM(l.KESZLET) s FROM mszkifej_ossz h JOIN mktet_ossz l ON l.KOD = h.KOD GROUP BY h.cdatum, "
            "l.CIKKSZAM) d LEFT JOIN (SELECT DATE_FORMAT(h.DATUM, '%Y.%m.%d.') cdatum, l.CIKKSZAM, "
            "SUM(l.KESZLET) q FROM mszkifej h JOIN mktet l ON l.KOD = h.KOD GROUP BY 1, 2) i ON i.cdatum = "
            "d.cdatum AND i.CIKKSZAM = d.CIKKSZAM WHERE ABS(d.s - COALESCE(i.q, 0)) > 1e-6 UNION ALL "
            "SELECT i.cdatum, i.CIKKSZAM, 0, i.q FROM (SELECT DATE_FORMAT(h.DATUM, '%Y.%m.%d.') cdatum, "
            "l.CIKKSZAM, SUM(l.KESZLET) q FROM mszkifej h JOIN mktet l ON l.KOD = h.KOD GROUP BY 1, 2) i "
            "WHERE ABS(i.q) > 1e-6 AND NOT EXISTS (SELECT 1 FROM mszkifej_ossz h JOIN mktet_ossz l ON "
            "l.KOD = h.KOD WHERE h.cdatum = i.cdatum AND l.CIKKSZAM = i.CIKKSZAM)");
        QStringList out;
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << QStringLiteral("%1 %2: %3 / %4")
                       .arg(r->value(i, 0).toString(), r->value(i, 1).toString(), r->value(i, 2).toString(),
                            r->value(i, 3).toString());
        return out;
    }
};

// The steps build on each other: each expected number includes the postings before it, so a step
// can't be moved or dropped without recomputing those that follow.
TEST_F(IssuePosting, StockAndDailySummaryFollowEachPostingAndModification) {
    addArticle({"A1", 12, 1200, 10});
    addArticle({"A2", 5, 500});
    addArticle({"A12", 5, 500});
    conn->exec("UPDATE cikktorzs SET SZAV_LEJAR = '2019-07-01'");
    // ERTEK is kept aside because an issue must leave it alone, while OERTEK falls by quantity
    // times price: 1200 - 2.5 * 100 = 950.
    const double ertek = article("A1", "ERTEK");

    // 2.5 of A1 (KESZLET 10, OKESZLET 12, OERTEK 1200, EGYSEGAR 100).
    const QString first = posted(issue({line("A1", 2.5, 100)}));
    EXPECT_EQ(first, "19-00001");
    EXPECT_DOUBLE_EQ(article("A1", "KESZLET"), 7.5);
    EXPECT_DOUBLE_EQ(article("A1", "OKESZLET"), 9.5);
    EXPECT_DOUBLE_EQ(article("A1", "OERTEK"), 950);
    EXPECT_DOUBLE_EQ(article("A1", "ERTEK"), ertek);
    EXPECT_DOUBLE_EQ(article("A1", "EGYSEGAR"), 100);
    EXPECT_EQ(text("SELECT CONCAT(KOD, '/', AVKOD, '/', AVNEV, '/', cdatum, '/', DATUM) FROM mszkifej_ossz"),
              "19-00001/00000/Összesitett anyagkiadás/2019.06.14./2019-06-14");

    // A second document of the day: the same summary line grows; the whole
    // main-store stock of A2 issued clears its best-before date, A12 below zero keeps it.
    posted(issue({line("A1", 1.5, 100), line("a2 ", 5, 100), line("A12", 6, 100)}));
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_ossz"), 1);
    // 2.5 from the first document and 1.5 from the second.
    EXPECT_EQ(summary(kToday, "A1"), "4");
    // The line was posted as "a2 ", in lower case with a trailing blank, and still has to land on
    // article A2.
    EXPECT_EQ(summary(kToday, "A2"), "5");
    EXPECT_TRUE(conn->scalar("SELECT SZAV_LEJAR FROM cikktorzs WHERE KOD = 'A2'").isNull());
    EXPECT_EQ(text("SELECT SZAV_LEJAR FROM cikktorzs WHERE KOD = 'A12'"), "2019-07-01");
    EXPECT_DOUBLE_EQ(article("A12", "KESZLET"), -1);

    // Modify 2.5 (stored at 90) into 5: 2.5 back at the line's price, 5 out at the average.
    conn->exec("UPDATE mktet SET EGYSEGAR = 90 WHERE KOD = ?", {first});
    ASSERT_TRUE(post(modify(issue({line("A1", 5, 100)}), first)).ok);
    // Stock was 10 - 4 = 6; 2.5 comes back and 5 goes out, leaving 3.5.
    EXPECT_DOUBLE_EQ(article("A1", "KESZLET"), 10 - 4 - 2.5);
    // 950 - 150 = 800 after the second document, plus 225 for the reversal, minus 500 for the new
    // line, gives 525.
    EXPECT_DOUBLE_EQ(article("A1", "OERTEK"), 950 - 150 + 2.5 * 90 - 5 * 100);
    // 4 - 2.5 + 5 = 6.5: the summary gets the old quantity out and the new one in.
    EXPECT_EQ(summary(kToday, "A1"), "6.5");

    // A summary line missing at the reversal is made, negative.
    conn->exec("DELETE FROM mktet_ossz WHERE CIKKSZAM = 'A1'");
    ASSERT_TRUE(post(modify(issue({line("A2", 1, 100)}), first)).ok);
    EXPECT_EQ(summary(kToday, "A1"), "-5");
    EXPECT_EQ(summary(kToday, "A2"), "6");

    // A modification that moves the document to another day takes it out of its old day's summary.
    const QDate later(2019, 6, 20);
    ASSERT_TRUE(post(modify(issue({line("A2", 2, 100)}, later), first)).ok);
    // The document held 1 of A2 on the old day, so 6 - 1 = 5 stay there and the new quantity of 2
    // goes to the later day.
    EXPECT_EQ(summary(kToday, "A2"), "5");
    EXPECT_EQ(summary(later, "A2"), "2");
    // The later day had no summary yet, so one is opened under the next number of the summaries'
    // own sequence, which runs apart from the issue numbers.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(KOD ORDER BY KOD) FROM mszkifej_ossz"), "19-00001,19-00002");
    // The lines carry the date as well as the head; a single distinct value shows that they moved
    // together.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(DISTINCT DATUM) FROM mktet WHERE KOD = ?", {first}), "2019-06-20");

    // Taking it back: stock and the day's summary as before, head and lines gone.
    const double a2 = article("A2", "KESZLET");
    const auto back = stock::takeBackIssues(*conn, {first});
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_DOUBLE_EQ(article("A2", "KESZLET"), a2 + 2);
    // The later day's line came to 0 and went, and its summary with it.
    EXPECT_EQ(summary(later, "A2"), "");
    EXPECT_EQ(text("SELECT GROUP_CONCAT(KOD ORDER BY KOD) FROM mszkifej_ossz"), "19-00001");
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej WHERE KOD = ?", {first}), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet WHERE KOD = ?", {first}), 0);
    // The journal holds rows while a posting is under way, so it must be empty once the last one
    // is complete.
    EXPECT_EQ(num("SELECT COUNT(*) FROM konyvnaplo"), 0);
}

TEST_F(IssuePosting, ApiPricesRowsComputesTotalsAndSkipsGoneArticles) {
    addArticle({"A1", 20, 2000});
    addArticle({"A2", 10, 500});
    // The values are chosen so that each source of waste gives a different result: A1 has no
    // monthly value and falls back to HULLADEK 20, while A2 has both a monthly 50 and a general
    // 10.
    conn->exec("UPDATE cikktorzs SET KALORIA = 1000, FEHERJE = 10, T1 = 5, T2 = 7, HULLADEK = 20, "
               "SZAR06 = NULL, AFA = '5' WHERE KOD = 'A1'");
    conn->exec("UPDATE cikktorzs SET KALORIA = 400, SZAR06 = 50, HULLADEK = 10 WHERE KOD = 'A2'");
    // B9 is not an article, so its row is skipped and reported while the rest of the document is
    // posted. The last row repeats A1 with quantity 0.
    auto doc = apiDoc({{"A1", 2}, {"A2", 1}, {"B9", 3}, {"A1", 0}});
    doc.lines[1].insert("SZAZALEK1", 25.0);  // its own waste over the month's 50
    doc.lines[0].insert("NEV", "[#] Liszt"); // a caller's name stays
    const auto r = api({doc});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].cikkszam, "B9");
    EXPECT_EQ(r.numbers, QStringList{"19-00001"});
    // A row of 0 is stored: it moves nothing and carries nothing.
    EXPECT_EQ(
        text("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, ':', NEV, ':', EGYSEGAR, ':', AFA, ':', ROUND(KALORIA, "
             "6), ':', ROUND(T1, 6)) ORDER BY id) FROM mktet"),
        "A1:[#] Liszt:100:5:1600.000000:8.000000,A2:Anyag A2:50:27:300.000000:0.000000,"
        "A1:Anyag A1:100:5:0.000000:0.000000");
    // Net total 2 * 100 + 1 * 50 = 250; VAT 200 * 5% + 50 * 27% = 23.5; calories 1600 + 300 =
    // 1900. FIZMOD and TELJ_DAT were not in the head passed in, so they are filled in by the
    // posting.
    EXPECT_EQ(
        text("SELECT CONCAT(SZAMLFT, '/', AFA_ERTEK, '/', ROUND(KALORIA, 6), '/', ROUND(FEHERJE, 6), '/', "
             "ROUND(T2, 6), '/', ALER1, ALER2, '/', FIZMOD, '/', TELJ_DAT, '/', BIZSZAM) FROM mszkifej"),
        "250/23.5/1900.000000/16.000000/11.200000/0107/Készpénz/2019-06-14/3 Ebéd");
    EXPECT_EQ(article("A1", "KESZLET"), 18);
    EXPECT_EQ(summary(kToday, "A1"), "2");
}

TEST_F(IssuePosting, ApiHeadsTakeTheAllergensOfTheFirstRecipeOfTheirCode) {
    addArticle({"A1", 20, 2000});
    conn->exec("INSERT INTO receptfej (KOD, NEV, ADAGSZAM, ALER1) VALUES ('R8', 'Leves', 10, '03'), "
               "('R8', 'Leves később', 10, '09')");
    std::vector<stock::IssueDocument> docs;
    // The list covers a known code, a code shared by two recipes, the same code in lower case, an
    // unknown one, and a repeat after those, which must not inherit anything from its neighbours.
    for (const char* recept : {"00007", "R8", "r8", "99999", "00007"}) {
        auto d = apiDoc({{"A1", 1}});
        d.head.insert("RECEPT", QString::fromLatin1(recept));
        docs.push_back(d);
    }
    ASSERT_TRUE(api(docs).ok);
    // R8 takes 03 from the recipe inserted first, not 09. The unknown 99999 is posted with empty
    // allergens rather than refused, and RECEPT keeps the caller's spelling.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(RECEPT, ':', COALESCE(ALER1, ''), COALESCE(ALER2, '')) "
                   "ORDER BY id) FROM mszkifej"),
              "00007:0107,R8:03,r8:03,99999:,00007:0107");
}

TEST_F(IssuePosting, ApiRefusalsAndAFailedWriteLeaveEveryTableAsItWas) {
    addArticle({"A1", 20, 2000});
    addArticle({"A2", 10, 500});
    addArticle({"BAD", 10, 500});
    conn->exec("UPDATE cikktorzs SET AFA = '2x' WHERE KOD = 'BAD'");
    // One stored document gives the tables contents to compare and the take-back cases a number to
    // work on.
    ASSERT_TRUE(api({apiDoc({{"A1", 1}})}).ok);
    const QString stored = "19-00001";

    auto closedMonth = apiDoc({{"A1", 1}}, QDate(2019, 5, 31));
    auto wasteOut = apiDoc({{"A2", 1}});
    wasteOut.lines[0].insert("SZAZALEK1", 120.0);
    struct Case {
        const char* name;
        std::function<stock::PostResult()> run;
        const char* message;
        // before sets up the fault ahead of the first checksum, so its change is in both checksums
        // and after can undo it once they are compared. repair runs ahead of the second checksum,
        // for a fault that itself alters a table during the run. An empty function means there is
        // nothing to do.
        std::function<void()> before = {}, after = {}, repair = {};
    } cases[] = {
        {"a VAT text of the second document",
         [&] {
             // The faulty document comes second, so the case also shows that a good document ahead
             // of it is not posted on its own.
             return api({apiDoc({{"A1", 1}}), apiDoc({{"BAD", 1}})});
         },
         "ÁFA kulcsa nem egész szám: BAD"},
        {"a date in a closed month",
         [&] {
             return api({apiDoc({{"A1", 1}}), closedMonth});
         },
         "lezárt hónapra"},
        {"waste out of range", [&] { return api({wasteOut}); }, "Hibás hulladék százalék (120)"},
        {"no issue number left",
         [&] {
             // With 19-99999 taken, the five-digit sequence of the prefix has no next number.
             return api({apiDoc({{"A1", 1}})});
         },
         "Elfogytak", [&] { conn->exec("INSERT INTO mszkifej (KOD) VALUES ('19-99999')"); },
         [&] { conn->exec("DELETE FROM mszkifej WHERE KOD = '19-99999'"); }},
        {"no summary number left (a new day)",
         [&] {
             return api({apiDoc({{"A1", 1}}, QDate(2019, 6, 21))});
         },
         "Elfogytak", [&] { conn->exec("INSERT INTO mszkifej_ossz (KOD) VALUES ('19-99999')"); },
         [&] { conn->exec("DELETE FROM mszkifej_ossz WHERE KOD = '19-99999'"); }},
        {"a closed document taken back", [&] { return stock::takeBackIssues(*conn, {stored}); },
         "A bizonylat lezárt,nem módositható.", [&] { conn->exec("UPDATE mszkifej SET LEZARVA = 'L'"); },
         [&] { conn->exec("UPDATE mszkifej SET LEZARVA = NULL"); }},
        {"an unknown document taken back",
         [&] {
             // The first number exists and could be taken back; the unknown second one must stop
             // both.
             return stock::takeBackIssues(*conn, {stored, "19-00077"});
         },
         "19-00077 számú bizonylat nem található"},
        {"a write that fails half-way",
         [&] {
             return api({apiDoc({{"A1", 1}, {"A2", 2}}), apiDoc({{"A2", 1}}, QDate(2019, 6, 3))});
         },
         "semmi sem változott",
         [&] {
             stock::PostingService::afterWriteStep() = [&](int step) {
                 // Dropping the column after the third write step makes a later write to the
                 // summary lines fail when earlier steps are already stored, so the posting has to
                 // undo them itself.
                 if (step == 3) conn->exec("ALTER TABLE mktet_ossz DROP COLUMN MEGYSEG");
             };
         },
         {},
         [&] {
             stock::PostingService::afterWriteStep() = nullptr;
             conn->exec("ALTER TABLE mktet_ossz ADD COLUMN MEGYSEG VARCHAR(5) NULL AFTER DATUM");
             conn->exec("UPDATE mktet_ossz SET MEGYSEG = 'kg'");
             // The table was altered behind the connection's back, so column details it may hold
             // are dropped before the next posting.
             conn->invalidateColumns();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) c.before();
        const QString before = checksums();
        const auto r = c.run();
        // The column must be back before the checksum is taken, since a table without it would
        // differ even if its rows had been restored.
        if (c.repair) c.repair();
        EXPECT_EQ(checksums(), before);
        if (c.after) c.after();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message))) << r.error.toStdString();
        EXPECT_TRUE(r.numbers.isEmpty());
    }
    // The posting goes through once the fault is gone.
    EXPECT_TRUE(api({apiDoc({{"A1", 1}, {"A2", 2}})}).ok);
}

// Thrown from the write hook to cut a posting short. It does not derive from std::exception, so a
// handler for that type lets it through to the test, as a real stop would leave the work
// unfinished.
struct StepCrash {
    int step;
};

TEST_F(IssuePosting, APostingCutAfterAnyStepIsTakenBackAtTheNextStart) {
    addArticle({"A1", 20, 2000});
    addArticle({"A2", 10, 500});
    conn->exec("UPDATE cikktorzs SET SZAV_LEJAR = '2019-07-01'");
    const QString kod = posted(issue({line("A1", 2, 100), line("A2", 1, 50)}));
    const QString before = checksums();
    // Modified to another day (a new summary), with the whole stock of A2: every kind of write.
    for (int cut = 1;; ++cut) {
        SCOPED_TRACE(cut);
        int steps = 0;
        stock::PostingService::afterWriteStep() = [&](int step) {
            steps = step;
            if (step == cut) throw StepCrash{step};
        };
        bool crashed = false;
        try {
            // A2 has 9 left after the first issue; 1 comes back and 10 go out, so its stock
            // reaches 0 and the best-before date is cleared as well.
            post(modify(issue({line("A1", 3, 100), line("A2", 10, 50)}, QDate(2019, 6, 20)), kod));
        } catch (const StepCrash&) {
            crashed = true;
        }
        // The hook outlives the round and refers to its local variables, so it is removed before
        // anything else can write.
        stock::PostingService::afterWriteStep() = nullptr;
        // A cut beyond the last step would throw nothing and end the test here, which keeps the
        // loop from running forever.
        ASSERT_TRUE(crashed);
        // After its last step (the journal row removed) the posting is whole.
        if (stock::repairUnfinishedPostings(*conn).isEmpty()) break;
        EXPECT_EQ(checksums(), before);
        EXPECT_GT(steps, 0);
    }
    // The loop ended on the posting that was whole, so its results stand: the new day's summary
    // and the cleared date.
    EXPECT_EQ(summary(QDate(2019, 6, 20), "A2"), "10");
    EXPECT_TRUE(conn->scalar("SELECT SZAV_LEJAR FROM cikktorzs WHERE KOD = 'A2'").isNull());
}

TEST_F(IssuePosting, NumbersFollowTheCurrentPrefix) {
    addArticle({"A1", 20, 2000});
    // Numbers under the old prefix must not count: the new prefix starts at 00001, not at 00043,
    // and two documents of one batch get consecutive numbers.
    conn->exec("INSERT INTO mszkifej (KOD) VALUES ('19-00041'), ('19-00042')");
    conn->exec("UPDATE `system` SET BIZELOSZAM = '20', LEZARTHO = '2019-12-31'");
    const auto r = api({apiDoc({{"A1", 1}}, QDate(2020, 1, 8)), apiDoc({{"A1", 1}}, QDate(2020, 1, 8))});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.numbers, (QStringList{"20-00001", "20-00002"}));
    EXPECT_EQ(text("SELECT KOD FROM mszkifej_ossz"), "20-00001");
}

TEST_F(IssuePosting, RandomPostingsKeepSummariesAndStockWithTheDocuments) {
    const QStringList codes = {"A1", "A2", "A3", "A10", "B1"};
    for (const QString& c : codes)
        addArticle({c, 50, 5000});
    // The opening quantities are saved before the first posting, while OKESZLET is still the 50
    // given above.
    conn->exec("INSERT INTO lastrk (CIKKSZAM, KESZLET) SELECT KOD, OKESZLET FROM cikktorzs");
    // A fixed seed repeats the same sequence on each run with the same standard library, so a
    // failing step number can be reproduced.
    std::mt19937 rng(11);
    // Gives 0 to n - 1, so n must be at least 1; the choice of operation below checks for an empty
    // document list for this reason.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    // Four days, 3 to 6 June, are few enough for documents to share a summary often.
    auto day = [&] { return QDate(2019, 6, 3 + pick(4)); };
    auto rows = [&] {
        std::vector<std::pair<QString, double>> out;
        // One to four rows, in which an article may repeat. Quantities run from 0 to 5 in
        // quarters, which a double holds exactly.
        for (int i = pick(4); i >= 0; --i)
            out.push_back({codes[pick(codes.size())], pick(21) / 4.0});
        return out;
    };
    QStringList docs;
    for (int step = 0; step < 150; ++step) {
        SCOPED_TRACE(step);
        stock::PostResult r;
        // Without documents the step must create some. Otherwise 0 posts a batch through the API,
        // 1 posts a single document, 2 and 3 modify one, and 4 takes one back.
        const int what = docs.isEmpty() ? 0 : pick(5);
        if (what == 0) {
            std::vector<stock::IssueDocument> day1;
            for (int n = pick(3); n >= 0; --n)
                day1.push_back(apiDoc(rows(), day()));
            r = api(day1);
            if (r.ok) docs << r.numbers;
        } else if (what == 1) {
            std::vector<stock::Values> lines;
            for (const auto& [code, q] : rows())
                lines.push_back(line(code, q, 100 + pick(30)));
            r = post(issue(lines, day()));
            if (r.ok) docs << r.numbers;
        } else if (what <= 3) {
            std::vector<stock::Values> lines;
            for (const auto& [code, q] : rows())
                lines.push_back(line(code, q, 100 + pick(30)));
            // A modified document keeps its number, so the list stays as it is.
            r = post(modify(issue(lines, day()), docs[pick(docs.size())]));
        } else {
            // takeAt removes the number from the list, so a later step can't pick a document that
            // is gone.
            const QString kod = docs.takeAt(pick(docs.size()));
            r = stock::takeBackIssues(*conn, {kod});
        }
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    EXPECT_EQ(summaryMismatches(), QStringList());
    // A day may have one summary head at most; the sums alone would not reveal a day split over
    // two.
    EXPECT_EQ(
        num("SELECT COUNT(*) FROM (SELECT cdatum FROM mszkifej_ossz GROUP BY cdatum HAVING COUNT(*) > 1) d"),
        0);
    for (const QString& c : codes)
        EXPECT_NEAR(article(c, "KESZLET"), documentStock(c), 1e-6) << c.toStdString();
    // Overwriting the stock with -1 ensures that the values compared below come from the
    // regeneration and are not left over from the postings.
    conn->exec("UPDATE cikktorzs SET KESZLET = -1, OKESZLET = -1");
    stock::regenerateStock(*conn);
    for (const QString& c : codes)
        EXPECT_NEAR(article(c, "OKESZLET"), documentStock(c), 1e-6) << c.toStdString();
}

} // namespace
