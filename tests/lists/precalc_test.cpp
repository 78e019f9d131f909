// The expansion rule: selections, the quantity of each variant, and the
// recipe and article keys.
#include "listfixture.h"
#include "lists/precalc.h"
#include "lists/work_columns.h"

#include <gtest/gtest.h>

#include <optional>

using namespace liststest;
using namespace precalc;

namespace {

// Recipe "10" is written for 10 portions, "1" for 4, "0A" for 0; every line
// needs article A1, the one of "10" with 20 % waste.
class Expansion : public ListDb {
  protected:
    // The base set-up has to come first, because the rows below go into the database it provides.
    // The dish names are unique and differ from the recipe names, so the tests can pick out a menu
    // line by its dish alone.
    void SetUp() override {
        ListDb::SetUp();
        article("A1", "Liszt");
        recipe("10", "Tíz adag", 10);
        recipe("1", "Négy adag", 4);
        recipe("0A", "Nulla adag", 0);
        recipeLine("10", "A1", "Liszt", 2.0, 100, 20);
        recipeLine("1", "A1", "Liszt", 1.0, 100);
        recipeLine("0A", "A1", "Liszt", 3.0, 100);
        menuLine("2019.06.03", "123", "3 Ebéd ", "10", "Lunch", 25);
        menuLine("2019.06.03", "999", "8 Ebéd C", "10", "LunchC", 0);
        // As text "A10" sorts after "999", so the work number range 000 to 999 leaves this line
        // out although the day selection takes it.
        menuLine("2019.06.03", "A10", "7 Utóvacso", "0A", "Second", 25);
        menuLine("2019.06.03", "123", "1 Reggeli", "1", "Breakfast", 8);
        menuLine("2019.06.04", "123", "3 Ebéd ", "10", "NextDay", 10);
    }
    // Expands with the voucher variant and keeps the order in which the menu lines come back. The
    // expected lists are compared in that order too, so a change of sorting fails the selection
    // test.
    QStringList dishes(const Selection& s) {
        QStringList out;
        for (const MenuNeed& m : expand(*conn, s, precalc::variants::voucher).menuLines)
            out << m.dish;
        return out;
    }
    // An empty result has two causes: the menu line has no article line, or its quantity is null.
    // A dish that is not found also gives an empty result, but it records a failure first, so it
    // cannot pass for an expected null.
    std::optional<double> quantityOf(const precalc::Variant& v, const QString& dish) {
        for (const MenuNeed& m : expand(*conn, Selection::day(day("2019.06.03")), v).menuLines)
            if (m.dish == dish) {
                // More than one line here would mean that recipe "1" also took the lines of "10".
                // The check must be a non-fatal EXPECT, since ASSERT cannot be used in a function
                // that returns a value; hence the test for an empty list on the next line.
                EXPECT_EQ(m.lines.size(), 1u) << dish.toStdString();
                return m.lines.empty() ? std::nullopt : m.lines.front().quantity;
            }
        ADD_FAILURE() << "no line " << dish.toStdString();
        return std::nullopt;
    }
};

TEST_F(Expansion, SelectionsTakeTheirMenuLines) {
    const QDate d = day("2019.06.03");
    // The third of the five flags is lunch. Each ticked meal adds its name with a space before it.
    const QString lunchOnly = mealList(false, false, true, false, false);
    EXPECT_EQ(lunchOnly, " Ebéd");
    // Work number 123 also has a line on the 4th, so the work number cases show that the day still
    // limits the result. An empty work number sets no limit, while an empty meal list takes
    // nothing. The "1234" case uses only "123" of the text.
    struct Case {
        const char* what;
        Selection selection;
        QStringList expected;
    } cases[] = {
        {"day", Selection::day(d), {"Lunch", "LunchC", "Second", "Breakfast"}},
        {"range, both ends",
         Selection::range(d, day("2019.06.04")),
         {"Lunch", "LunchC", "Second", "Breakfast", "NextDay"}},
        {"day key", Selection::dayKey(day("2019.06.04")), {"NextDay"}},
        {"menu head's day", Selection::headDay(d), {"Lunch", "LunchC", "Second", "Breakfast"}},
        {"whole work number", Selection::day(d).wholeWorkNumber("123"), {"Lunch", "Breakfast"}},
        {"cancelled picker: no work number",
         Selection::day(d).wholeWorkNumber(""),
         {"Lunch", "LunchC", "Second", "Breakfast"}},
        {"work numbers as texts",
         Selection::day(d).workNumberRange("000", "999"),
         {"Lunch", "LunchC", "Breakfast"}},
        {"first three characters", Selection::day(d).firstThree("1234"), {"Lunch", "Breakfast"}},
        {"only lunch: B and C too, never the second supper",
         Selection::day(d).onlyMeals(lunchOnly),
         {"Lunch", "LunchC"}},
        {"no meal ticked", Selection::day(d).onlyMeals(mealList(false, false, false, false, false)), {}},
        {"every meal of the dialog",
         Selection::day(d).onlyMeals(mealList(true, true, true, true, true)),
         {"Lunch", "LunchC", "Breakfast"}},
    };
    // The checks do not stop the loop, so one run reports each selection that differs.
    for (const Case& c : cases)
        EXPECT_EQ(dishes(c.selection), c.expected) << c.what;
    // The key drops the leading number and the blanks around the name. "Utóva" does not occur in
    // the list of the five meals, which keeps the second supper out even when every meal is
    // ticked.
    EXPECT_EQ(mealKey("3 Ebéd "), "Ebéd");
    EXPECT_EQ(mealKey("7 Utóvacsora "), "Utóva");
    // A text that is only a number names no meal and must not match, although an empty key would
    // be found in any list.
    EXPECT_FALSE(takesMeal(" Reggeli Tizórai Ebéd Uzsonna Vacsora", "9"));
}

TEST_F(Expansion, EachVariantScalesAsItsListDoes) {
    // An empty quantity means that the variant leaves the figure null, which differs from 0. For 0
    // portions the voucher gives 2 x 1 / 10 = 0.2, as for one portion. For a recipe written for 0
    // portions it gives 3 x 25 / 1 = 75. Breakfast is 1 x 8 / 4 = 2.
    struct Case {
        const precalc::Variant* variant;
        const char* dish;
        std::optional<double> quantity;
    } cases[] = {
        // 25 portions of a recipe for 10: 2 x 2.5.
        {&precalc::variants::voucher, "Lunch", 5.0},
        {&precalc::variants::needByDay, "Lunch", 5.0},
        {&precalc::variants::cutListPrices, "Lunch", 5.0},
        // 0 portions.
        {&precalc::variants::voucher, "LunchC", 0.2},
        {&precalc::variants::purchase, "LunchC", 0.2},
        {&precalc::variants::needByDay, "LunchC", 0.0},
        {&precalc::variants::needList, "LunchC", 0.0},
        {&precalc::variants::cutSheet, "LunchC", 0.0},
        {&precalc::variants::cookingSheet, "LunchC", std::nullopt},
        // A recipe written for 0 portions.
        {&precalc::variants::voucher, "Second", 75.0},
        {&precalc::variants::needByDay, "Second", 75.0},
        {&precalc::variants::cutListPrices, "Second", std::nullopt},
        {&precalc::variants::cookingSheet, "Second", std::nullopt},
        // Recipe "1" takes its own line only, never the lines of "10".
        {&precalc::variants::voucher, "Breakfast", 2.0},
    };
    for (const Case& c : cases) {
        const std::optional<double> q = quantityOf(*c.variant, c.dish);
        SCOPED_TRACE(std::string(c.variant->form) + " " + c.dish);
        // Both sides must agree on being null before the values are compared; otherwise an empty
        // expectation would be dereferenced below.
        ASSERT_EQ(q.has_value(), c.quantity.has_value());
        if (q) {
            EXPECT_DOUBLE_EQ(*q, *c.quantity);
        }
    }
    // Net of 20 % waste, and the value at the line's price.
    const auto m =
        expand(*conn, Selection::day(day("2019.06.03")).wholeWorkNumber("123"), precalc::variants::cutSheet);
    // Lunch comes before Breakfast, so the front line is the one with 5 units.
    ASSERT_FALSE(m.menuLines.empty());
    EXPECT_DOUBLE_EQ(m.menuLines.front().lines.front().net, 4.0);
    // The value is taken on the gross quantity: 5 x 100 = 500, not 4 x 100.
    EXPECT_DOUBLE_EQ(m.menuLines.front().lines.front().value, 500.0);
    EXPECT_DOUBLE_EQ(netQuantity(5, 20), 4.0);
}

TEST_F(Expansion, UnknownRecipesAndArticlesAreNamedOnceAndAddNothing) {
    recipe("77", "Ismeretlen anyaggal", 1);
    recipeLine("77", "NINCS", "Titok", 1);
    recipeLine("77", "a1 ", "Liszt", 1); // the whole key, whatever the case and trailing blanks
    menuLine("2019.06.05", "123", "3 Ebéd ", "77", "Fura", 2);
    // Recipe 88 has neither head nor lines and stands on the menu twice, under two work numbers,
    // yet the message must name it once.
    menuLine("2019.06.05", "123", "3 Ebéd ", "88", "Elveszett", 2);
    menuLine("2019.06.05", "124", "3 Ebéd ", "88", "Elveszett", 2);
    // A leftover figure in the work column. The result below is 2, not 7, so writing replaces what
    // was there.
    conn->exec("UPDATE cikktorzs SET SZAM1 = 5");
    const auto e = expand(*conn, Selection::day(day("2019.06.05")), precalc::variants::voucher);
    ASSERT_EQ(e.menuLines.size(), 3u);
    Problems p;
    CodeSums sums;
    for (const MenuNeed& m : e.menuLines) {
        if (m.lines.empty()) p.unknownRecipe(m);
        // The quantity can be dereferenced because the voucher variant fills it for these lines: 1
        // x 2 portions / 1 = 2.
        for (const NeedLine& n : m.lines)
            sums.add(n.article, *n.quantity);
    }
    // Writing the column returns what the article master could not take, and the expansion
    // supplies the names for it, here "Titok" for NINCS.
    p.unknownArticles(e, writeWorkColumn(*conn, "cikktorzs", "SZAM1", sums));
    EXPECT_DOUBLE_EQ(num("SELECT SZAM1 FROM cikktorzs WHERE KOD = 'A1'"), 2.0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM cikktorzs"), 1);
    EXPECT_EQ(p.text(), "ismeretlen,elveszett receptkód\n\n88 Elveszett\n\n"
                        "Ismeretlen,elveszett anyag a recepturában.\n\nNINCS Titok");
}

} // namespace
