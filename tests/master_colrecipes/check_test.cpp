// The article check of all column recipes.
#include "colfixture.h"
#include "master/recipe_check.h"

#include <gtest/gtest.h>

namespace {

class Check : public ColRecipeTest {
  protected:
    // The base runs first because it opens the schema and fills the age groups the article's
    // insert follows.
    void SetUp() override {
        ColRecipeTest::SetUp();
        // The three prices differ on purpose: with source ELS an asserted 200 can come from
        // EGYSEGAR alone, since BESZAR is 150 and MAXBESZAR 250.
        addArticle({"00100000001", "Liszt", 200, 150, 250, 0, 0, 0, 0, {}});
    }
    colrecipes::CheckResult check() {
        return colrecipes::checkColumnRecipes(*conn, "ELS Elszámolói egységár");
    }
};

TEST_F(Check, PricesLinesAndMarksMissingArticlesOnce) {
    addHead("00001", "Rakott", 4);
    addLine("00001", "00100000001", "Liszt", {{1, 0.5}}, 0, 2); // picked twice: occupancy 2
    addLine("00001", "00900000009", "Titok", {{1, 0.5}});
    addHead("00002", "Leves", 0);
    conn->exec("UPDATE receptfej_oszlop SET EGYSEGAR = 7 WHERE KOD = '00002'");
    addLine("00002", "00100000001", "Liszt", {{2, 1}});

    std::vector<int> positions;
    // The callback counts recipes and not lines: two heads with three lines give positions 1 and 2
    // with a maximum of 2.
    const auto r = colrecipes::checkColumnRecipes(*conn, "ELS", [&](const QString&, int pos, int max) {
        positions.push_back(pos);
        EXPECT_EQ(max, 2);
    });
    EXPECT_EQ(positions, std::vector<int>({1, 2}));
    EXPECT_EQ(r.recipes, 2);
    EXPECT_EQ(r.lines, 3);
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.problems[0].contains("00900000009"));
    EXPECT_TRUE(r.problems[0].contains("00001"));

    EXPECT_DOUBLE_EQ(number("SELECT EGYSEGAR FROM recepttet_oszlop WHERE NEV = 'Liszt' AND KOD = '00001'"),
                     200);
    // The line's value is price times KESZLET, 200 * 2 = 400; the column quantity 0.5 has no part
    // in it.
    EXPECT_DOUBLE_EQ(number("SELECT ERTEK FROM recepttet_oszlop WHERE NEV = 'Liszt' AND KOD = '00001'"), 400);
    // The missing article adds nothing, so the head gets (400 + 0) / 4 portions = 100.
    EXPECT_DOUBLE_EQ(number("SELECT EGYSEGAR FROM receptfej_oszlop WHERE KOD = '00001'"), 100);
    // With no portions to divide by, the head keeps the 7 put in above.
    EXPECT_DOUBLE_EQ(number("SELECT EGYSEGAR FROM receptfej_oszlop WHERE KOD = '00002'"), 7); // 0 portions
    EXPECT_DOUBLE_EQ(number("SELECT ERTEK FROM recepttet_oszlop WHERE CIKKSZAM = '00900000009'"), 0);

    // A second run finds the same problem but signs nothing twice.
    check();
    // The mark stands once after two runs. It goes on the line and on its head, while recipe
    // 00002, whose article is known, stays unmarked.
    EXPECT_EQ(text("SELECT NEV FROM recepttet_oszlop WHERE CIKKSZAM = '00900000009'"), "(#) Titok");
    EXPECT_EQ(text("SELECT NEV FROM receptfej_oszlop WHERE KOD = '00001'"), "(#) Rakott");
    EXPECT_EQ(text("SELECT NEV FROM receptfej_oszlop WHERE KOD = '00002'"), "Leves");
}

TEST_F(Check, ArticlesAreMatchedByTheWholeCode) {
    addArticle({"A1", "Rizs", 200, 0, 0, 0, 0, 0, 0, {}});
    addArticle({"A12", "Bab", 900, 0, 0, 0, 0, 0, 0, {}});
    addHead("00001", "Rakott", 1);
    addLine("00001", "A", "Rövid kód", {{1, 1}}); // a prefix of two codes is no article
    addLine("00001", "a1 ", "Rizs", {{1, 1}});    // letter case and trailing blanks do not count
    const auto r = check();
    ASSERT_EQ(r.problems.size(), 1);
    // The blank after the code matters: it shows that the whole reported code is A, and not the
    // start of A1 or A12.
    EXPECT_TRUE(r.problems[0].contains("Cikkszám: A "));
    // Only Rizs is priced, 200 * 1 over 1 portion. Had the code A been taken for A12, Bab's 900
    // would show in the sum.
    EXPECT_DOUBLE_EQ(number("SELECT EGYSEGAR FROM receptfej_oszlop"), 200);
}

} // namespace
