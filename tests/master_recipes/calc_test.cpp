// The recipe calculation rules as tables: price source, waste, line values,
// portions, allergens, sale price, the missing-article sign, the browser's
// head filter and the recipe sheet's texts.
#include "master/recipe_calc.h"
#include "master/recipe_filter.h"
#include "master/recipe_prints.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace recipes;

namespace {

// The five prices all differ, so a test that reads the wrong column gets a wrong number and not a
// lucky match. T1 and T2 stand crosswise to the order one may expect: Kalcium is 30 and Natrium is
// 7, and a swap of the two shows in the line values.
Article article() {
    Article a;
    a.kod = QStringLiteral("00100000001");
    a.egysegar = 1;
    a.maxbeszar = 2;
    a.utbeszar = 3;
    a.beszar = 4;
    a.eladar = 5;
    a.perUnit[Energia] = 1000;
    a.perUnit[Zsir] = 10;
    a.perUnit[Natrium] = 7;  // the article's T2
    a.perUnit[Kalcium] = 30; // the article's T1
    a.allergens = {QStringLiteral("01"), QStringLiteral("07")};
    return a;
}

// The match is on the exact letters: "mab maximális" is not MAB and falls back to EGYSEGAR, as do
// an empty text and an old text that starts with a digit.
TEST(RecipeCalc, PriceSourceByItsFirstThreeLetters) {
    struct Case {
        const char* arforras;
        const char* column;
        double price;
    } cases[] = {{"ELS Elszámolói egységár", "EGYSEGAR", 1},
                 {"MAB Maximális beszerzési ár", "MAXBESZAR", 2},
                 {"UTB Utolsó beszerzési ár", "UTBESZAR", 3},
                 {"KAL Előkalkulációs ár", "BESZAR", 4},
                 {"ELA Eladási ár", "ELADAR", 5},
                 {"mab maximális", "EGYSEGAR", 1},
                 {"", "EGYSEGAR", 1},
                 {"1 Elszámolói ár", "EGYSEGAR", 1}};
    const Article a = article();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arforras);
        const PriceSource s = priceSource(QString::fromUtf8(c.arforras));
        // priceColumn names the database column and price reads the same source from the article
        // in memory. Both are checked for one source, because a new source has to be added to
        // both.
        EXPECT_EQ(priceColumn(s), QLatin1String(c.column));
        EXPECT_EQ(a.price(s), c.price);
    }
}

// A line's own waste wins when it is not 0; 0 means not given and lets the article's apply. So 0 /
// 20 gives 0.8 and 10 / 20 gives 0.9. A negative waste is not taken as missing: -5 / 20 has no
// factor. From 100 up there is no factor either, while appliedWaste still returns the percentage,
// so that it can be named.
TEST(RecipeCalc, WasteFromTheLineElseTheArticle) {
    struct Case {
        double line, article;
        std::optional<double> factor;
        double applied;
    } cases[] = {{0, 20, 0.8, 20},           {10, 20, 0.9, 10},           {0, 0, 1.0, 0},
                 {99.5, 0, 0.005, 99.5},     {100, 0, std::nullopt, 100}, {0, 100, std::nullopt, 100},
                 {-5, 20, std::nullopt, -5}, {0, 150, std::nullopt, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " / " << c.article);
        const auto f = wasteFactor(c.line, c.article);
        // Both sides must be set or both empty before the values are compared; a mismatch ends the
        // test here, so *c.factor below is never read from an empty optional.
        ASSERT_EQ(f.has_value(), c.factor.has_value());
        if (f) {
            EXPECT_DOUBLE_EQ(*f, *c.factor);
        }
        EXPECT_EQ(appliedWaste(c.line, c.article), c.applied);
    }
}

// Nutrients go by quantity and waste: 1000 x 2.5 x 0.8 = 2000 with the article's 20 %, and 1000 x
// 2.5 x 0.9 = 2250 with the line's 10 %. PreCalculation takes BESZAR, hence the price 4.
TEST(RecipeCalc, LineValuesScaleNutrientsButNotPrices) {
    Article a = article();
    a.hulladek = 20;
    const auto fromArticle = calculateLine(a, 2.5, 0, PriceSource::PreCalculation);
    ASSERT_TRUE(fromArticle);
    EXPECT_DOUBLE_EQ(fromArticle->nutrients[Energia], 2000);
    EXPECT_DOUBLE_EQ(fromArticle->waste, 20);
    EXPECT_DOUBLE_EQ(fromArticle->nutrients[Kalcium], 30 * 2.5 * 0.8);
    EXPECT_DOUBLE_EQ(fromArticle->nutrients[Natrium], 7 * 2.5 * 0.8);
    EXPECT_DOUBLE_EQ(fromArticle->price, 4);
    EXPECT_DOUBLE_EQ(fromArticle->value, 10); // 2.5 x 4, no waste on money
    EXPECT_EQ(fromArticle->allergens[1], "07");

    const auto fromLine = calculateLine(a, 2.5, 10, PriceSource::PreCalculation);
    ASSERT_TRUE(fromLine);
    EXPECT_DOUBLE_EQ(fromLine->nutrients[Energia], 2250);
    EXPECT_DOUBLE_EQ(fromLine->waste, 10);
    // With a waste of 100 there is no factor, so the whole line has no result, not a line of
    // zeros.
    EXPECT_FALSE(calculateLine(a, 2.5, 100, PriceSource::PreCalculation));
}

// A head with 0 portions must not divide by zero: 500 / 1 stays 500, whereas 4 portions give 125.
TEST(RecipeCalc, PortionsZeroDivideByOne) {
    EXPECT_EQ(portionDivisor(0), 1);
    EXPECT_EQ(portionDivisor(25), 25);
    Nutrients n;
    n[Energia] = 500;
    EXPECT_DOUBLE_EQ((n / portionDivisor(0))[Energia], 500);
    EXPECT_DOUBLE_EQ((n / portionDivisor(4))[Energia], 125);
}

// Codes are compared whole and without outer blanks, so "1" is added beside "14" but " 1 " is not
// added again. The order is that of first appearance, which decides what codes() drops after nine.
TEST(RecipeCalc, AllergensByWholeCodeInOrderAtMostNine) {
    struct Case {
        const char* name;
        std::vector<std::vector<const char*>> lines;
        QStringList expected;
    } cases[] = {
        {"union in order", {{"01", "07"}, {"07", "03"}}, {"01", "07", "03"}},
        {"1 is not 14", {{"14"}, {"1"}, {" 1 "}}, {"14", "1"}},
        {"empties skipped", {{"", "05", ""}, {""}}, {"05"}},
        {"tenth dropped",
         {{"1", "2", "3", "4", "5"}, {"6", "7", "8", "9", "10"}},
         {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AllergenCollector col;
        for (const auto& line : c.lines) {
            // A fresh set of places for this line: those the case does not fill stay empty
            // strings, and the collector must skip them like the empties written out in the table.
            AllergenCodes codes;
            for (size_t i = 0; i < line.size(); ++i)
                codes[i] = QString::fromLatin1(line[i]);
            col.addAll(codes);
        }
        EXPECT_EQ(col.codes(), c.expected);
        // Every distinct code is kept apart, so that a recipe with more than the head holds can be named.
        EXPECT_EQ(col.overflows(), std::string(c.name) == "tenth dropped");
        if (col.overflows()) {
            EXPECT_EQ(col.allCodes().last(), "10");
        }
        // value(i) gives an empty string past the end of the list, so this also checks that the
        // places left over are blank.
        const AllergenCodes heads = col.columns();
        for (int i = 0; i < kAllergenPlaces; ++i)
            EXPECT_EQ(heads[size_t(i)], c.expected.value(i));
    }
}

// A price that ends in exactly .5 goes to the even neighbour: 3 + 50 % is 4.5 and gives 4, 5 + 50
// % is 7.5 and gives 8. A small cost may round to 0, as 0.48 does.
TEST(RecipeCalc, SalePriceRoundsHalvesToEven) {
    struct Case {
        double cost;
        int margin;
        double price;
    } cases[] = {{250, 20, 300}, {0.4, 20, 0}, {3, 50, 4}, {5, 50, 8}, {0, 20, 0}, {199.6, 0, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cost << " +" << c.margin << "%");
        EXPECT_EQ(salePrice(c.cost, c.margin), c.price);
    }
    // Blanks around the number are allowed; a decimal comma, a word or an empty text gives no
    // value at all, so the caller can tell it from a margin.
    EXPECT_EQ(parseMargin(" 20 "), 20);
    EXPECT_FALSE(parseMargin("2,5"));
    EXPECT_FALSE(parseMargin("húsz"));
    EXPECT_FALSE(parseMargin(""));
}

// The two functions look for the sign in different places. A line counts as marked when it holds
// the sign anywhere, a head when it begins with it, so "Bableves (#)" gets a second one. The sign
// is put in front before the cut: 4 + 50 characters come down to 50 and the end of the name is
// lost, not the sign.
TEST(RecipeCalc, MissingSignOnceAndCutToWidth) {
    EXPECT_EQ(markMissingLine("Liszt"), "(#) Liszt");
    EXPECT_EQ(markMissingLine("Liszt (#) régi"), "Liszt (#) régi");
    EXPECT_EQ(markMissingHead("(#) Bableves"), "(#) Bableves");
    EXPECT_EQ(markMissingHead("Bableves (#)"), "(#) Bableves (#)");
    EXPECT_EQ(markMissingLine(QString(50, 'x')).size(), 50);
    EXPECT_TRUE(markMissingLine(QString(50, 'x')).startsWith("(#) "));
}

// The factor multiplies a quantity in the first unit to give the second: 1 dkg is 0.01 kg. Volume
// to weight has no factor, and the empty result must not be read as 1.
TEST(RecipeCalc, DeliveryFactorOfKnownPairsOnly) {
    EXPECT_EQ(deliveryFactor("dkg", "kg"), 0.01);
    EXPECT_EQ(deliveryFactor("liter", "dl"), 10);
    EXPECT_EQ(deliveryFactor("dl", "liter"), 0.1);
    EXPECT_FALSE(deliveryFactor("liter", "kg"));
}

// Blanks at the end of the code asked for are ignored. A shorter or longer code finds nothing, and
// neither does an empty one.
TEST(RecipeCalc, CatalogFindsWholeCodesOnly) {
    ArticleCatalog c;
    Article a = article();
    a.kod = QStringLiteral("1234");
    c.add(a);
    EXPECT_TRUE(c.find("1234"));
    EXPECT_TRUE(c.find("1234  "));
    EXPECT_FALSE(c.find("123"));
    EXPECT_FALSE(c.find("12345"));
    EXPECT_FALSE(c.find(""));
}

// The fields of f are the shared age group, the substring, the column it is looked for in, the
// age-group filter and the category filter. The shared group is compared with the whole code
// before the blank, so "1" does not pass "10 Felnőtt". The category goes by its code found
// anywhere in the text, so "01" passes "201 Egyéb".
TEST(RecipeFilter, HeadFilterRules) {
    struct Case {
        const char* name;
        HeadFilter f;
        const char* nev;
        const char* kor;
        const char* kat;
        bool passes;
    } cases[] = {
        {"shared age group wins over the substring",
         {"03", "bab", "nev", "", ""},
         "Gulyás",
         "03 Alsó",
         "",
         true},
        {"shared age group, letter case counts", {"0a", "", "nev", "", ""}, "Gulyás", "0A Diéta", "", false},
        {"shared age group of one character", {"2", "", "nev", "", ""}, "Gulyás", "2 Kicsik", "", true},
        {"shared age group, another code that reads alike",
         {"2", "", "nev", "", ""},
         "Gulyás",
         "02 Óvoda",
         "",
         false},
        {"shared age group, the code is no prefix",
         {"1", "", "nev", "", ""},
         "Gulyás",
         "10 Felnőtt",
         "",
         false},
        {"substring ignores only A-Z case", {"", "étel", "nev", "", ""}, "Étel", "", "", false},
        {"substring in lower case", {"", "étel", "nev", "", ""}, "Napi étel", "", "", true},
        {"substring on another column", {"", "lev", "kategoria", "", ""}, "x", "", "01 Levesek", true},
        {"category code anywhere", {"", "", "nev", "", "01 Levesek"}, "x", "", "201 Egyéb", true},
        {"category code missing", {"", "", "nev", "", "01 Levesek"}, "x", "", "02 Főzelék", false},
        {"both filters hold", {"", "", "nev", "03 Alsó", "01 Levesek"}, "x", "03 Alsó", "01 Levesek", true},
        {"both filters, one fails",
         {"", "", "nev", "03 Alsó", "01 Levesek"},
         "x",
         "04 Felső",
         "01 Levesek",
         false},
        {"no filter", {"", "", "nev", "", ""}, "x", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the place of a table row: headPasses asks for a column by name and gets the case's
        // text, or an empty one for a name not listed.
        auto value = [&](const QString& column) {
            if (column == QLatin1String("nev")) return QString::fromUtf8(c.nev);
            if (column == QLatin1String("korcsoport")) return QString::fromUtf8(c.kor);
            if (column == QLatin1String("kategoria")) return QString::fromUtf8(c.kat);
            return QString();
        };
        EXPECT_EQ(headPasses(c.f, value), c.passes);
    }
}

TEST(RecipePrints, SheetTexts) {
    // The stored energy is divided by 4.18: 1045 gives 250 and 4180000 gives a million.
    EXPECT_EQ(kcalText(1045), "   250,00");
    EXPECT_EQ(kcalText(4180000), "1 000 000,00");
    // A shelf life of 0 counts as not filled in and prints 3 hours; a fraction prints with a
    // decimal comma.
    EXPECT_EQ(shelfLifeText(0), "Minőségét megőrzi az elkészítéstől számított 3 óra hosszáig.");
    EXPECT_EQ(shelfLifeText(2.5), "Minőségét megőrzi az elkészítéstől számított 2,5 óra hosszáig.");
    // Codes and names are paired by position, and 14 has the same name as 1. The line therefore
    // prints Glutén once for 1, 1 and 14, then Tej, then one "ism." for 99 and 98.
    const auto names = allergenShortNames({"1", "7", "14", "3"}, {"Glutén", "Tej", "Glutén", "Tojás"});
    // A code once, an unknown code "ism." once, a name whose text is inside another's still printed.
    EXPECT_EQ(allergenLine({"1", "7", "1", "99", "98", "14", ""}, names), "Allergének: Glutén,Tej,ism.,");
    const auto inner = allergenShortNames({"5", "6"}, {"Mogyoró", "Földimogyoró"});
    EXPECT_EQ(allergenLine({"6", "5"}, inner), "Allergének: Földimogyoró,Mogyoró,");
    EXPECT_EQ(allergenLine({}, names), "Allergének: ");
    // Additives are not thinned out as allergens are: E100 prints twice, and just the empty entry
    // is left out.
    EXPECT_EQ(additiveLine({"E100", "", "E100", "E330"}), "Adalék anyagok: E100,E100,E330,");
    EXPECT_EQ(additiveLine({}), "Adalék anyagok: ");
}

} // namespace
