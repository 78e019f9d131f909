// The work rows of the column-recipe editor and the stored lines.
#include "colfixture.h"
#include "master/articles_error.h"
#include "master/typed_article.h"
#include "platform/db/table.h"

#include <gtest/gtest.h>

namespace {

// Gives each test an open but empty work table; the tests that need empty rows pad it themselves.
class Lines : public ColRecipeTest {
  protected:
    void SetUp() override {
        ColRecipeTest::SetUp();
        colrecipes::defineWorkTable(work);
        work.open();
    }
    db::MemTable work;
};

TEST_F(Lines, NewCodesFollowTheHighestNumericCode) {
    // With no heads at all the numbering starts at 1, filled up to five digits.
    EXPECT_EQ(colrecipes::nextHeadCode(*conn), "00001");
    addHead("00041", "A", 1);
    addHead("X0099", "Kézi kód", 1); // not a number: passed over
    EXPECT_EQ(colrecipes::nextHeadCode(*conn), "00042");
    addHead("99999", "Utolsó", 1);
    // The code after 99999 would need a sixth digit, so the request is refused and no code is
    // reused.
    EXPECT_THROW(colrecipes::nextHeadCode(*conn), articles::Refused);
}

TEST_F(Lines, OnlyRowsWithAnArticleAreStoredAndReadBack) {
    // A stored line that is not among the work rows, to show that writing replaces the recipe's
    // lines and does not add to them.
    addLine("00001", "OLD", "Régi sor", {{1, 9}});
    colrecipes::padRows(work, "00001", "idő");
    EXPECT_EQ(work.recordCount(), colrecipes::kWorkRows);
    work.first();
    // The article goes into the current row, so the cursor has to stand on the right one first.
    colrecipes::putArticle(work, {"A1", "Bab", "kg", 120}, "00001");
    // The same article again in the same row raises its KESZLET from 1 to 2, which is read back
    // below.
    colrecipes::putArticle(work, {"A1", "Bab", "kg", 120}, "00001"); // picked twice
    work.edit();
    // Putting an article leaves the row posted, so edit is called again before quantity and waste
    // are set.
    work.field("KESZLET03").setAsFloat(1.25);
    work.field("HULLADEK").setAsFloat(5);
    work.post();
    work.next();
    colrecipes::putArticle(work, {"A2", "Rizs", "kg", 80}, "00001");
    // Drops the rows without an article and stamps the date on those that stay; the date is read
    // back further down.
    colrecipes::dropEmptyRows(work, QDate(2019, 6, 3));
    EXPECT_EQ(work.recordCount(), 2);

    colrecipes::writeLines(*conn, "00001", work);
    EXPECT_EQ(count("SELECT COUNT(*) FROM recepttet_oszlop"), 2); // the old line is replaced

    // A second table is filled from the database, so the values below cannot be leftovers of the
    // first.
    db::MemTable back;
    colrecipes::defineWorkTable(back);
    colrecipes::loadLines(*conn, "00001", back);
    ASSERT_EQ(back.recordCount(), 2);
    back.first();
    EXPECT_EQ(back.field("CIKKSZAM").asString(), "A1");
    EXPECT_DOUBLE_EQ(back.field("KESZLET").asFloat(), 2);
    EXPECT_DOUBLE_EQ(back.field("EGYSEGAR").asFloat(), 120);
    EXPECT_DOUBLE_EQ(back.field("KESZLET03").asFloat(), 1.25);
    EXPECT_DOUBLE_EQ(back.field("HULLADEK").asFloat(), 5);
    EXPECT_EQ(back.field("DATUM").asDate(), QDate(2019, 6, 3));
    back.next();
    EXPECT_EQ(back.field("NEV").asString(), "Rizs");

    colrecipes::deleteRecipe(*conn, "00001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM recepttet_oszlop"), 0);
}

TEST_F(Lines, HeadCodesAreMatchedWhole) {
    addHead("00010", "Hosszabb", 1);
    addHead("0001", "Rövidebb", 1);
    addLine("00010", "A1", "Bab", {{1, 1}});
    addLine("0001", "A2", "Rizs", {{1, 1}});
    // Both heads and lines are checked, as a match by prefix or partial key could take the longer
    // code's rows from either table.
    colrecipes::deleteRecipe(*conn, "0001"); // a prefix of "00010"
    EXPECT_EQ(text("SELECT KOD FROM receptfej_oszlop"), "00010");
    EXPECT_EQ(text("SELECT CIKKSZAM FROM recepttet_oszlop"), "A1");
}

TEST_F(Lines, ResetAndPortions) {
    // The head starts with a name, a recipe code and a portion size, so the reset has something to
    // clear in each.
    addHead("00001", "Bableves", 0, {{1, "00010"}}, {{1, 0.3}});
    db::Table head("receptfej_oszlop");
    head.open();
    colrecipes::padRows(work, "00001", QString());
    work.first();
    colrecipes::putArticle(work, {"A1", "Bab", "kg", 120}, "00001");
    colrecipes::assignHead(work, head); // "Mennyi ?": 0 portions become 1
    EXPECT_EQ(head.field("ADAGSZAM").asInteger(), 1);
    // The reset changes the fields of the open head only; the post below brings them to the table
    // that the query reads.
    colrecipes::resetRecipe(head, work);
    head.post();
    // CONCAT gives NULL as soon as one part is NULL, hence the IFNULL around the texts that may be
    // empty.
    EXPECT_EQ(
        text("SELECT CONCAT(IFNULL(NEV, ''), '|', IFNULL(RECKOD01, ''), '|', ME_1ADAG01, '|', ADAGSZAM) "
             "FROM receptfej_oszlop"),
        "||0|0");
    work.first();
    EXPECT_EQ(work.field("CIKKSZAM").asString(), "");
    EXPECT_DOUBLE_EQ(work.field("KESZLET").asFloat(), 0);
    // The row loses its article but keeps the recipe's code, so it can be filled again at once.
    EXPECT_EQ(work.field("KOD").asString(), "00001");
}

TEST(ColumnRecipeRules, ArticleCodesAndFilter) {
    // Exactly six characters get five zeros in front, 5 + 6 = 11. Five characters or a full code
    // of eleven pass unchanged.
    EXPECT_EQ(articles::completedCode("123456"), "00000123456");
    EXPECT_EQ(articles::completedCode("12345"), "12345");
    EXPECT_EQ(articles::completedCode("00100000001"), "00100000001");

    // The first pair is the text filter and the value it searches, the second the category filter
    // and the recipe's category. An empty filter lets everything through, and both have to accept.
    const struct {
        const char *mszuro, *value, *kategoriaszuro, *kategoria;
        bool passes;
    } cases[] = {
        {"", "", "", "05 Főzelék", true},
        {"bab", "Bableves", "", "", true},
        {"BAB", "Rakott bab", "", "", true},
        {"étel", "Étel", "", "", false},                            // only A to Z change case
        {"", "", "Főzelékek és mártások", "05 Főzelékek és", true}, // first ten characters
        {"", "", "Levesek", "05 Főzelék", false},
        {"rizs", "Bableves", "Főzelék", "05 Főzelék", false}, // the substring filter decides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mszuro) + "/" + c.kategoriaszuro);
        EXPECT_EQ(colrecipes::filterAccepts(QString::fromUtf8(c.mszuro), QString::fromUtf8(c.value),
                                            QString::fromUtf8(c.kategoriaszuro),
                                            QString::fromUtf8(c.kategoria)),
                  c.passes);
    }
}

} // namespace
