// A document number once given out is never given to another document,
// also after its document was taken back or deleted: for every kind of
// document, and through every road that asks for the next number.
#include "stock/issue_posting.h"
#include "stock/numbering.h"
#include "stockfixture.h"

using namespace stocktest;

namespace {

class NumbersKept : public StockTest {
  protected:
    void SetUp() override {
        StockTest::SetUp();
        addArticle({"A1", 100, 1000});
    }
    static stock::DocumentChange removal(stock::DocKind kind, const QString& kod) {
        stock::DocumentChange c;
        c.kind = kind;
        c.op = stock::DocumentChange::Op::Remove;
        c.kod = kod;
        return c;
    }
    static stock::DocumentChange issue() {
        stock::DocumentChange c;
        c.kind = stock::DocKind::Issue;
        c.head = {{"AVKOD", "101"}, {"DATUM", kToday}, {"FIZMOD", "Készpénz"}};
        c.lines = {line("A1", 1, 10)};
        return c;
    }
};

TEST_F(NumbersKept, ADeletedDocumentsNumberIsNotGivenAgain) {
    struct Case {
        const char* what;
        stock::DocKind kind;
        const char* headTable;
        std::function<stock::DocumentChange()> make;
    } cases[] = {
        {"receipt", stock::DocKind::Receipt, "kulbefej", [] { return receipt({line("A1", 2, 10)}); }},
        {"correction", stock::DocKind::Correction, "helyfej",
         [] { return correction("101", {line("A1", 2, 10)}); }},
        {"issue", stock::DocKind::Issue, "mszkifej", [] { return issue(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString first = posted(c.make()), second = posted(c.make());
        ASSERT_EQ(second, "19-00002");
        // The last one deleted, then the first one: neither number comes back.
        ASSERT_TRUE(post(removal(c.kind, second)).ok);
        EXPECT_EQ(posted(c.make()), "19-00003");
        ASSERT_TRUE(post(removal(c.kind, "19-00003")).ok);
        ASSERT_TRUE(post(removal(c.kind, first)).ok);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.headTable))), 0);
        EXPECT_EQ(stock::nextDocumentNumber(*conn, QLatin1String(c.headTable), "19").number, "19-00004");
        EXPECT_EQ(posted(c.make()), "19-00004");
    }
    // Another prefix counts on its own; a seed head still restarts the counting of its prefix.
    EXPECT_EQ(stock::nextDocumentNumber(*conn, "kulbefej", "20").number, "20-00001");
}

TEST_F(NumbersKept, AFailedPostingKeepsNoNumberAndTheCounterFollowsTheTable) {
    // Heads written before the counters were kept count as before.
    conn->exec("INSERT INTO kulbefej (KOD) VALUES ('19-00041')");
    EXPECT_EQ(posted(receipt({line("A1", 1, 10)})), "19-00042");
    // A refused posting gives out nothing.
    conn->exec("UPDATE `system` SET LEZARTHO = '2019-06-30'");
    EXPECT_FALSE(post(receipt({line("A1", 1, 10)})).ok);
    conn->exec("UPDATE `system` SET LEZARTHO = '2019-05-31'");
    EXPECT_EQ(posted(receipt({line("A1", 1, 10)})), "19-00043");
    EXPECT_EQ(stock::givenCounter(*conn, "kulbefej", "19").counter, 43);
    EXPECT_EQ(stock::givenCounter(*conn, "KULBEFEJ", "19").counter, 43);
    EXPECT_EQ(stock::givenCounter(*conn, "helyfej", "19").id, 0);
}

} // namespace
