// The split of a column recipe into ordinary recipes.
#include "colfixture.h"
#include "master/articles_error.h"
#include "master/recipe_split.h"

#include <gtest/gtest.h>

namespace {

const QString kFlour = QStringLiteral("00100000001");
const QString kMilk = QStringLiteral("00100000002");

// Two articles with round nutrient values, so that the expected sums can be worked out by hand.
// The tests write a column recipe, split it and read the ordinary recipes back from receptfej and
// recepttet.
class Split : public ColRecipeTest {
  protected:
    void SetUp() override {
        ColRecipeTest::SetUp();
        // Energy 1000, protein 10, calcium 5 and no waste; the prices are 200, 150 and 250.
        addArticle({kFlour, "Liszt", 200, 150, 250, 1000, 10, 5, 0, {"01", "07"}});
        // Milk has 20 % waste and shares allergen 07 with flour, so the waste reduction and the
        // removal of repeated allergens both show.
        addArticle({kMilk, "Tej", 300, 250, 350, 500, 0, 0, 20, {"07", "03"}});
    }
    colrecipes::SplitResult split(const QString& code = QStringLiteral("00001"),
                                  const QString& source = QStringLiteral("ELS Elszámolói egységár")) {
        return colrecipes::splitColumnRecipe(*conn, code, source);
    }
    QString head(const QString& column, const QString& kod) {
        // The column goes into the SQL text because a placeholder can stand only for a value. So
        // an expression such as a CONCAT works here too.
        return text(QStringLiteral("SELECT %1 FROM receptfej WHERE KOD = ?").arg(column), {kod});
    }
    double headNumber(const QString& column, const QString& kod) {
        return number(QStringLiteral("SELECT %1 FROM receptfej WHERE KOD = ?").arg(column), {kod});
    }
};

TEST_F(Split, UsedColumnsBecomeRecipesUnderTheNextFreeCodes) {
    // ABC is not a number and is passed over, so the highest code is 41 and the next ones are 42
    // and 43.
    conn->exec("INSERT INTO receptfej (KOD, NEV) VALUES ('00041', 'Régi'), ('ABC', 'Kézi kód')");
    addHead("00001", "Rakott tészta", 2, {}, {{1, 0.25}, {3, 0.3}});
    addLine("00001", kFlour, "Liszt", {{1, 0.2}, {3, 0.4}});
    addLine("00001", kMilk, "Tej", {{1, 0.1}}); // the article's 20 % waste applies
    addLine("00001", kMilk, "Tej", {{5, 0}});   // column 05 holds nothing

    const auto r = split();
    // Codes are given out in column order, 01 before 03, and each is written back to its column's
    // RECKOD field.
    EXPECT_EQ(r.newCodes, QStringList({"00042", "00043"}));
    EXPECT_EQ(r.writtenCodes, QStringList({"00042", "00043"}));
    EXPECT_TRUE(r.problems.isEmpty());
    EXPECT_EQ(text("SELECT RECKOD01 FROM receptfej_oszlop"), "00042");
    EXPECT_EQ(text("SELECT RECKOD03 FROM receptfej_oszlop"), "00043");
    // A column whose quantities are all 0 makes no recipe and uses up no code.
    EXPECT_EQ(text("SELECT IFNULL(RECKOD05, '') FROM receptfej_oszlop"), "");
    // The two recipes that were there and the two new ones.
    EXPECT_EQ(count("SELECT COUNT(*) FROM receptfej"), 4);

    // Column 01: 0.2 flour and 0.1 milk for 2 portions.
    EXPECT_EQ(head("NEV", "00042"), "Rakott tészta");
    EXPECT_EQ(head("KORCSOPORT", "00042"), "01 Bölcsi");
    EXPECT_EQ(head("KATEGORIA", "00042"), "05 Főzelék");
    EXPECT_EQ(value("SELECT DATUM FROM receptfej WHERE KOD = '00042'").toDate(), QDate(2019, 6, 3));
    EXPECT_EQ(headNumber("ADAGSZAM", "00042"), 2);
    EXPECT_DOUBLE_EQ(headNumber("ME_1ADAG", "00042"), 0.25);
    // Waste lowers the nutrients: (1000 * 0.2 + 500 * 0.1 * 0.8) / 2 = (200 + 40) / 2 = 120.
    EXPECT_DOUBLE_EQ(headNumber("ENERGIA", "00042"), (1000 * 0.2 + 500 * 0.1 * 0.8) / 2);
    EXPECT_DOUBLE_EQ(headNumber("FEHERJE", "00042"), 10 * 0.2 / 2);
    EXPECT_DOUBLE_EQ(headNumber("T3", "00042"), 5 * 0.2 / 2); // calcium from the article's T1
    // The price is reckoned on the full quantity, waste included: (40 + 30) / 2 = 35.
    EXPECT_DOUBLE_EQ(headNumber("EGYSEGAR", "00042"), (0.2 * 200 + 0.1 * 300) / 2);
    // Each allergen is kept once, in the order first met: 01 and 07 from flour, then 03 from milk.
    // NULLIF turns an empty fourth field into NULL, which CONCAT_WS leaves out, so a fourth
    // allergen would show up here.
    EXPECT_EQ(head("CONCAT_WS(',', ALER1, ALER2, ALER3, NULLIF(ALER4, ''))", "00042"), "01,07,03");
    // The second milk line has nothing in column 01 and is not copied.
    EXPECT_EQ(count("SELECT COUNT(*) FROM recepttet WHERE KOD = '00042'"), 2);
    EXPECT_DOUBLE_EQ(number("SELECT KESZLET FROM recepttet WHERE KOD = '00042' AND CIKKSZAM = ?", {kMilk}),
                     0.1);
    // The column line has waste 0, so the article's 20 is used and stored in the new line.
    EXPECT_DOUBLE_EQ(number("SELECT HULLADEK FROM recepttet WHERE KOD = '00042' AND CIKKSZAM = ?", {kMilk}),
                     20);
    EXPECT_DOUBLE_EQ(number("SELECT ERTEK FROM recepttet WHERE KOD = '00042' AND CIKKSZAM = ?", {kMilk}), 30);

    // Column 03: flour only.
    EXPECT_EQ(head("KORCSOPORT", "00043"), "03 Iskola");
    EXPECT_DOUBLE_EQ(headNumber("ME_1ADAG", "00043"), 0.3);
    EXPECT_DOUBLE_EQ(headNumber("ENERGIA", "00043"), 1000 * 0.4 / 2);
    EXPECT_DOUBLE_EQ(headNumber("EGYSEGAR", "00043"), 0.4 * 200 / 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM recepttet WHERE KOD = '00043'"), 1);
}

TEST_F(Split, AColumnWithACodeReplacesThatRecipe) {
    // Two heads and three lines under one code: the split must leave one head and just the lines
    // of its own column.
    conn->exec("INSERT INTO receptfej (KOD, NEV, ENERGIA, ORV_ETTIP, EKOD1) "
               "VALUES ('00007', 'Régi név', 999, 'Diabetikus', 'E330'), ('00007', 'Másolat', 1, '', '')");
    for (int i = 0; i < 3; ++i)
        conn->exec("INSERT INTO recepttet (KOD, CIKKSZAM, KESZLET) VALUES ('00007', 'x', 1)");
    addHead("00001", "Új név", 0, {{2, "00007"}});
    addLine("00001", kFlour, "Liszt", {{2, 0.5}});

    const auto r = split();
    // The code comes from RECKOD02, so the recipe is written but does not count as new.
    EXPECT_TRUE(r.newCodes.isEmpty());
    EXPECT_EQ(r.writtenCodes, QStringList({"00007"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM receptfej WHERE KOD = '00007'"), 1);
    EXPECT_EQ(head("NEV", "00007"), "Új név");
    EXPECT_EQ(head("CONCAT(ORV_ETTIP, '|', EKOD1)", "00007"), "Diabetikus|E330"); // not the split's to change
    EXPECT_EQ(headNumber("ADAGSZAM", "00007"), 1);                                // 0 portions become 1
    // 1000 * 0.5 over 1 portion, in place of the old 999.
    EXPECT_DOUBLE_EQ(headNumber("ENERGIA", "00007"), 500);
    EXPECT_EQ(count("SELECT COUNT(*) FROM recepttet WHERE KOD = '00007'"), 1);

    // Split again after a change: still one recipe with the new quantity.
    conn->exec("UPDATE recepttet_oszlop SET KESZLET02 = 0.25");
    split();
    EXPECT_EQ(count("SELECT COUNT(*) FROM receptfej WHERE KOD = '00007'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM recepttet WHERE KOD = '00007'"), 1);
    // 1000 * 0.25 = 250; adding to the first split's result would give 750.
    EXPECT_DOUBLE_EQ(headNumber("ENERGIA", "00007"), 250);
}

TEST_F(Split, OnlyTheLastColumnUsed) {
    // Column 10 is the end of the range, and with no ordinary recipes yet its code is 00001.
    addHead("00001", "Felnőtt adag", 10, {}, {{10, 0.5}});
    addLine("00001", kFlour, "Liszt", {{10, 1.0}});
    const auto r = split();
    EXPECT_EQ(r.writtenCodes, QStringList({"00001"}));
    EXPECT_EQ(text("SELECT RECKOD10 FROM receptfej_oszlop"), "00001");
    EXPECT_EQ(head("KORCSOPORT", "00001"), "10 Felnőtt");

    // The table holds the code as "3": column 03's recipe takes it as the table holds it.
    conn->exec("UPDATE kategoriak SET KOD = '3' WHERE KOD = '03'");
    // No recipe 00002 exists so far. A code that stands in the column is used as it is, and the
    // recipe is created under it.
    conn->exec("UPDATE receptfej_oszlop SET RECKOD03 = '00002'");
    addLine("00001", kFlour, "Liszt", {{3, 1.0}});
    split();
    EXPECT_EQ(head("KORCSOPORT", "00002"), "3 Iskola");
}

TEST_F(Split, ALineWhoseArticleIsMissingIsStoredWithZerosAndReported) {
    addHead("00001", "Leves", 1);
    addLine("00001", kFlour, "Liszt", {{1, 0.2}});
    addLine("00001", "00900000009", "Ismeretlen", {{1, 0.3}}); // the last line: nothing follows it
    const auto r = split();
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.problems[0].contains("00900000009"));
    EXPECT_TRUE(r.problems[0].contains("Ismeretlen"));
    // An empty list gives an empty code here, so a failed split shows as failed checks and not as
    // an access out of range.
    const QString kod = r.writtenCodes.value(0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM recepttet WHERE KOD = ?", {kod}), 2);
    // The typed quantity is kept even though nothing can be reckoned from it.
    EXPECT_DOUBLE_EQ(number("SELECT KESZLET FROM recepttet WHERE CIKKSZAM = '00900000009'"), 0.3);
    EXPECT_DOUBLE_EQ(
        number("SELECT ENERGIA + EGYSEGAR + ERTEK FROM recepttet WHERE CIKKSZAM = '00900000009'"), 0);
    // 1000 * 0.2 / 1 = 200; the unknown line adds 0.
    EXPECT_DOUBLE_EQ(headNumber("ENERGIA", kod), 200); // the known line only
}

TEST_F(Split, AnInvalidWasteRefusesBeforeAnythingIsWritten) {
    addHead("00001", "Leves", 1);
    addLine("00001", kFlour, "Liszt", {{1, 0.2}});
    // The waste of 100 % stands in column 03 while column 01 is in order, so a check made column
    // by column would already have written the first recipe.
    addLine("00001", kMilk, "Tej", {{3, 0.2}}, 100);
    EXPECT_THROW(split(), articles::Refused);
    EXPECT_EQ(count("SELECT COUNT(*) FROM receptfej"), 0);
    // The column recipe must be untouched too: no code may be left pointing to a recipe that was
    // not made.
    EXPECT_EQ(text("SELECT IFNULL(RECKOD01, '') FROM receptfej_oszlop"), "");
}

TEST_F(Split, MoreThanThirtyTwoAllergensKeepTheFirstNineDistinct) {
    addHead("00001", "Sok allergén", 1);
    QStringList expected;
    for (int i = 0; i < 12; ++i) {
        // Two digits with a leading zero, which makes each code eleven characters long.
        const QString code = QStringLiteral("002000000%1").arg(i, 2, 10, QLatin1Char('0'));
        // Three codes per article, the first repeating the previous article's last.
        const QStringList codes = {QString::number(i + 10), QString::number(i + 11), QString::number(i + 40)};
        // Twelve articles with three allergens each give 36 entries before the repeated ones are
        // removed.
        addArticle({code, "Anyag", 1, 1, 1, 1, 0, 0, 0, codes});
        addLine("00001", code, "Anyag", {{1, 1}});
        for (const QString& c : codes)
            if (!expected.contains(c) && expected.size() < 9) expected << c;
    }
    const auto r = split();
    QStringList head;
    for (int i = 1; i <= 9; ++i)
        head << text(QStringLiteral("SELECT ALER%1 FROM receptfej WHERE KOD = ?").arg(i),
                     {r.writtenCodes.value(0)});
    EXPECT_EQ(head, expected);
}

TEST_F(Split, ThePriceSourceChoosesTheArticlePrice) {
    // The source is known by its first three letters in capitals. The last case does not match and
    // falls back to EGYSEGAR, 200.
    const struct {
        const char* source;
        double price;
    } cases[] = {{"ELS Elszámolói egységár", 200},
                 {"KAL Kalkulációs ár", 150},
                 {"MAB Maximális beszerzési ár", 250},
                 {"mab kisbetűvel", 200}};
    // With a fixed code in column 01 each split rewrites recipe 00005, so one query serves all
    // four sources.
    addHead("00001", "Leves", 1, {{1, "00005"}});
    addLine("00001", kFlour, "Liszt", {{1, 2}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        split("00001", QString::fromUtf8(c.source));
        // 2 units over 1 portion give 400, 300, 500 and 400 in turn.
        EXPECT_DOUBLE_EQ(headNumber("EGYSEGAR", "00005"), 2 * c.price);
    }
}

TEST_F(Split, AnUnknownColumnRecipeDoesNothing) {
    // An unknown code is no error: the result is empty, nothing is thrown and no recipe is
    // written.
    const auto r = split("00077");
    EXPECT_TRUE(r.writtenCodes.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM receptfej"), 0);
}

} // namespace
