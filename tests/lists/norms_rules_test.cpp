// The material-group rules: grams of a line per portion, waste, value, the
// age groups of a work-number name, the group columns of the per-work-number
// lists and the meals of the norm lists.
#include "lists/norms/material_rules.h"
#include "lists/norms/norm_lists.h"
#include "lists/norms/workgroup_lists.h"

#include <gtest/gtest.h>

using namespace norms;

namespace {

// Builds the article data that the rules below are fed with; those rules are plain functions,
// tested through tables of cases without a database. A default of 0 means the figure is absent: no
// gram weight per piece in szam, no waste percentage, no purchase price in beszar, so a case names
// just what it depends on.
ArticleFacts articleOf(double szam, double hulladek = 0, const char* megyseg = "kg", double beszar = 0,
                       double egysegar = 0) {
    ArticleFacts a;
    a.szam = szam;
    a.hulladek = hulladek;
    a.megyseg = QString::fromUtf8(megyseg);
    a.beszar = beszar;
    a.egysegar = egysegar;
    return a;
}

// A gram weight in SZAM comes before the unit; otherwise the unit is converted whatever its letter
// case, and an unknown one such as "kg." leaves the number as it is.
TEST(NormRules, GramsPerPortion) {
    struct Case {
        const char* name;
        double quantity, adagszam;
        const char* unit;
        ArticleFacts article;
        double grams;
    } cases[] = {
        {"5 dkg for 10 portions", 5, 10, "dkg", articleOf(0), 5},
        {"SZAM 120: 2 pieces for 4 portions", 2, 4, "db", articleOf(120), 60},
        {"SZAM wins over the unit", 1, 1, "kg", articleOf(50), 50},
        {"upper-case KG converts", 0.2, 1, "KG", articleOf(0), 200},
        {"kg. does not convert", 0.2, 1, "kg.", articleOf(0), 0.2},
        {"dl", 2, 1, "dl", articleOf(0), 200},
        {"l", 0.5, 1, "l", articleOf(0), 500},
        {"g counts as grams", 30, 1, "g", articleOf(0), 30},
        {"0 portions count as one", 0.1, 0, "kg", articleOf(0), 100},
        {"20 % waste", 1, 10, "kg", articleOf(0, 20), 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: quantity per portion, then grams, then waste. For the last case 1 kg
        // / 10 is 100 g, and 20 % off leaves 80.
        const double g =
            afterWaste(grams(c.quantity / portionDivisor(c.adagszam), c.unit, c.article), c.article);
        EXPECT_DOUBLE_EQ(g, c.grams);
    }
}

TEST(NormRules, ValueOfALine) {
    // 0.5 kg for 10 portions at 800, no waste: 40 a portion.
    const ArticleFacts kg = articleOf(0, 0, "kg", 800, 999);
    // The purchase price 800 is used, not the accounting price 999: 50 g is 0.05 kg, times 800.
    EXPECT_DOUBLE_EQ(*value(grams(0.5 / 10, "kg", kg), kg), 40);
    // Without a purchase price the accounting price counts; waste comes off.
    const ArticleFacts net = articleOf(0, 25, "kg", 0, 800);
    // 50 g less 25 % is 37.5 g, at 800 a kg.
    EXPECT_DOUBLE_EQ(*value(afterWaste(grams(0.5 / 10, "kg", net), net), net), 30);
    // Pieces priced by their gram weight.
    const ArticleFacts egg = articleOf(60, 0, "db", 50);
    // Half an egg is 30 g, and 30 / 60 of the piece price 50 is 25.
    EXPECT_DOUBLE_EQ(*value(grams(2.0 / 4, "db", egg), egg), 25);
    // A stock unit without grams has no value: never divided by 0.
    EXPECT_FALSE(value(100, articleOf(0, 0, "db", 50)).has_value());
    EXPECT_FALSE(value(100, articleOf(0, 0, "adag", 50)).has_value());
}

// A name may hit several columns, or none. The match heeds letter case, and "19-60f" also contains
// "60f", so it gives both 5 and 6.
TEST(NormRules, AgeGroupsOfAName) {
    struct Case {
        const char* name;
        std::vector<int> columns;
    } cases[] = {
        {"Óvoda 3-6", {1}},
        {"Vegyes 3-6 és 7-10", {1, 2}},
        {"Idősek 60F", {}},
        {"Idősek 60f", {6}},
        {"Felnőtt 19-60f", {5, 6}},
        {"Bölcsőde 0-3", {0}},
        {"Középiskola 15-18", {4}},
        {"Konyha", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ageColumnsOf(QString::fromUtf8(c.name)), c.columns);
    }
    EXPECT_STREQ(ageColumns()[1].column, "G3_6");
    // The column name differs from the text searched for: "7-10" in a name leads to index 2, whose
    // column is F7_14.
    EXPECT_STREQ(ageColumns()[2].column, "F7_14");
}

// Codes are read as numbers from 1 to 30, so "5" and "05" share a column; 0 means no column.
TEST(NormRules, GroupColumnsAndDeviation) {
    struct Case {
        const char* code;
        int column;
    } cases[] = {{"5", 5},  {"05", 5}, {"01", 1}, {"30", 30}, {"31", 0},
                 {"00", 0}, {"", 0},   {"5A", 0}, {"1 ", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(groupColumn(QString::fromLatin1(c.code)), c.column);
    }
    // Percent of the norm: (450 - 500) / 500 is -10 %. A norm of 0 gives 0 instead of a division
    // by zero.
    EXPECT_DOUBLE_EQ(deviation(450, 500), -10);
    EXPECT_DOUBLE_EQ(deviation(500, 500), 0);
    EXPECT_DOUBLE_EQ(deviation(600, 500), 20);
    EXPECT_DOUBLE_EQ(deviation(600, 0), 0);
    EXPECT_TRUE(inMenu(Menu::A, "5 Vacsora"));
    EXPECT_FALSE(inMenu(Menu::A, "6 Ebéd B "));
    EXPECT_TRUE(inMenu(Menu::B, "6 Ebéd B "));
    EXPECT_FALSE(inMenu(Menu::B, "8 Ebéd C"));
    EXPECT_FALSE(inMenu(Menu::A, "7 Utóvacsora "));
}

// Indexes 0 to 4 run from breakfast to dinner. All lunch variants fall into 2, and the late dinner
// into 4 although inMenu keeps it out of menu A. An unknown meal gives an empty list, which
// callers must expect.
TEST(NormRules, MealsOfTheNormLists) {
    struct Case {
        const char* text;
        std::vector<int> menu, issue;
    } cases[] = {
        {"1 Reggeli", {0}, {0}}, {"2 Tizórai", {1}, {1}},     {"3 Ebéd ", {2}, {2}},
        {"6 Ebéd B ", {2}, {2}}, {"8 Ebéd C", {2}, {2}},      {"4 Uzsonna", {3}, {3}},
        {"5 Vacsora", {4}, {4}}, {"7 Utóvacsora ", {4}, {4}}, {"9 Egyéb", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mealsOfMenuText(QString::fromUtf8(c.text)), c.menu);
        EXPECT_EQ(mealsOfIssueText(QString::fromUtf8(c.text)), c.issue);
    }
}

} // namespace
