// Allergen lists of a dish and the placing of the week's dishes into blocks.
#include "common/allergen_names.h"
#include "menuprint/week_blocks.h"
#include "platform/db/memtable.h"

#include <gtest/gtest.h>

using namespace menuprint;

namespace {

// A small name table in which each row sets a trap. "1" is the beginning of the code "14", "Glu"
// is the beginning of "Glutén", "6" has an empty name, "8" has a name that makes a list long, and
// "1" is stored a second time under another name. The tests look names up by code, so the order of
// the rows matters only for that repeated code.
AllergenNames sampleNames() {
    AllergenNames n;
    n.add("1", "Glutén");
    n.add("7", "Tej");
    n.add("14", "Puhatestű");
    n.add("5", "Glu");
    n.add("6", "");
    n.add("8", "Diófélék és más hosszú nevek");
    n.add("1", "Második glutén"); // the first row of a code wins
    return n;
}

// The list is "A:=(", then each name followed by a comma, then ")", which is why a comma stands
// before the closing bracket. Codes are trimmed and compared whole, a repeated code is printed at
// its first place only, and an unknown one prints as "ism.".
TEST(AllergenList, ShortNamesByWholeCode) {
    const AllergenNames names = sampleNames();
    const struct {
        const char* name;
        QStringList codes;
        QString list;
    } cases[] = {
        {"in the recipe's order", {"7", "1"}, "A:=(Tej,Glutén,)"},
        {"a repeated code once", {"1", "7", "1"}, "A:=(Glutén,Tej,)"},
        {"\"1\" beside \"14\"", {"14", "1"}, "A:=(Puhatestű,Glutén,)"},
        {"\"Glu\" beside \"Glutén\"", {"1", "5"}, "A:=(Glutén,Glu,)"},
        {"an unknown code", {"99", "7"}, "A:=(ism.,Tej,)"},
        {"an empty short name prints the code", {"6"}, "A:=(6,)"},
        {"no codes (a missing recipe)", {}, "A:=()"},
        {"case and blanks around a code", {"1 ", " 7"}, "A:=(Glutén,Tej,)"},
        {"longer than 40 characters, never cut",
         {"8", "14", "1", "7", "5", "6"},
         "A:=(Diófélék és más hosszú nevek,Puhatestű,Glutén,Tej,Glu,6,)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names.list(c.codes), c.list);
    }
    EXPECT_TRUE(names.knows("14"));
    // "4" is the end of the known code "14", and a search for part of a code would find it.
    EXPECT_FALSE(names.knows("4"));
    // Lookups use the first row of a repeated code, but the second "1" is still kept here, so
    // seven rows were added and seven remain.
    EXPECT_EQ(names.rows().size(), 7u); // every stored row, for a legend
}

// Builds a dish whose recipe was found; tests then overwrite the fields they are about. Day 1 is
// Monday 2019-06-03, counted from the Sunday before. Lunch gets its text with a trailing blank, so
// that a row's own label, "3 Ebéd", can be told from the text carried over from the dish, "3 Ebéd
// ".
MenuLine line(int day, int meal, const QString& name, double energia = 0, QStringList allergens = {}) {
    MenuLine l;
    l.date = QDate(2019, 6, 2).addDays(day);
    l.day = day;
    l.meal = meal;
    l.mealText = meal == 3 ? QStringLiteral("3 Ebéd ") : mealLabel(meal);
    l.recipeFound = true;
    l.recipeCode = QStringLiteral("R%1").arg(meal);
    l.recipeName = name;
    l.energia = energia;
    l.allergens = allergens;
    return l;
}

// "label|etktip|Monday name,Tuesday name" per row; "-" for a free cell.
QStringList renderRows(const std::vector<BlockRow>& rows, int days = 2) {
    QStringList out;
    for (const BlockRow& r : rows) {
        QStringList cells;
        for (int d = 0; d < days; ++d)
            cells << (r.days[size_t(d)].taken ? r.days[size_t(d)].name : QStringLiteral("-"));
        out << r.label + '|' + r.etktip + '|' + cells.join(',');
    }
    return out;
}

// Within a block the first dish of each day shares the first row, the second dish the second row,
// and so on, so a block has as many rows as its fullest day has dishes. A block without dishes
// gives no row at all.
TEST(WeekBlocks, DishesLandByMealDayAndRank) {
    const AllergenNames names = sampleNames();
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<MenuLine> eleven;
    for (int i = 1; i <= 11; ++i)
        eleven.push_back(line(1, 3, QStringLiteral("Étel %1").arg(i)));
    // An empty name must not be taken for a free cell: the dish after it goes to the second row
    // instead of moving up.
    MenuLine unnamed = line(1, 3, QString(), 100);
    MenuLine late = line(1, 7, "Joghurt");
    // The text is cut short, but the meal number is 7. The row's label comes from the number,
    // while the stored text is carried along unchanged.
    late.mealText = "7 Utóvacso";
    MenuLine odd = line(1, 9, "Pudding");
    MenuLine letter = line(1, -1, "Kakaó");
    letter.mealText = "x";
    MenuLine blank = line(2, 1, "Kifli");
    // The meal number is 1 although the text is empty; the row then shows the breakfast label in
    // both places.
    blank.mealText = "";
    const struct {
        const char* name;
        std::vector<MenuLine> lines;
        std::vector<int> blocks;
        QStringList rows;
    } cases[] = {
        {"two lunches on Monday and one on Tuesday",
         {line(1, 3, "Bableves"), line(1, 3, "Rakott krumpli"), line(2, 3, "Gulyás")},
         all,
         {"3 Ebéd|3 Ebéd |Bableves,Gulyás", "3 Ebéd|3 Ebéd |Rakott krumpli,-"}},
        {"blocks in the layout's order, meals without a block left out",
         {line(1, 5, "Zsíros kenyér"), line(1, 6, "Rántott hús"), line(1, 1, "Kakaó")},
         {1, 3, 5},
         {"1 Reggeli|1 Reggeli|Kakaó,-", "5 Vacsora|5 Vacsora|Zsíros kenyér,-"}},
        {"the eleventh dish of a day gets a row of its own",
         eleven,
         all,
         {"3 Ebéd|3 Ebéd |Étel 1,-", "3 Ebéd|3 Ebéd |Étel 2,-", "3 Ebéd|3 Ebéd |Étel 3,-",
          "3 Ebéd|3 Ebéd |Étel 4,-", "3 Ebéd|3 Ebéd |Étel 5,-", "3 Ebéd|3 Ebéd |Étel 6,-",
          "3 Ebéd|3 Ebéd |Étel 7,-", "3 Ebéd|3 Ebéd |Étel 8,-", "3 Ebéd|3 Ebéd |Étel 9,-",
          "3 Ebéd|3 Ebéd |Étel 10,-", "3 Ebéd|3 Ebéd |Étel 11,-"}},
        {"a dish without a name still takes its row",
         {unnamed, line(1, 3, "Bableves", 200)},
         all,
         {"3 Ebéd|3 Ebéd |,-", "3 Ebéd|3 Ebéd |Bableves,-"}},
        {"placed by meal code: a cut \"7 Utóvacso\" prints; \"9\" and \"x\" do not; a blank text is "
         "breakfast",
         {late, odd, letter, blank},
         all,
         {"1 Reggeli|1 Reggeli|-,Kifli", "7 Utóvacsora|7 Utóvacso|Joghurt,-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new collector for each case, so that nothing gathered by one placement reaches the
        // next.
        GatherWarnings warnings;
        EXPECT_EQ(renderRows(placeInBlocks(c.lines, c.blocks, names, warnings)), c.rows);
    }
}

// Follows four dishes through the placing and on into the print's work table. Two become lunch
// rows; the meal 9 and the meal 6 dish are both left out, but for different reasons, and only the
// first of these gives a warning.
TEST(WeekBlocks, TableRowsSumsAndWarnings) {
    const AllergenNames names = sampleNames();
    MenuLine missing = line(1, 3, QString(), 100);
    missing.recipeFound = false;
    missing.recipeCode = "00099";
    // The recipe is not found and its name is empty, so the name stored with the menu line is
    // printed instead.
    missing.storedName = "Tárolt leves";
    missing.allergens.clear();
    MenuLine odd = line(2, 9, "Pudding");
    const std::vector<MenuLine> lines = {missing, line(1, 3, "Bableves", 836, {"1", "7", "99"}), odd,
                                         line(1, 6, "Rántott hús")};
    GatherWarnings warnings;
    const auto rows = placeInBlocks(lines, {1, 3, 5}, names, warnings);
    // Asserted because the checks below index into both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].days[0].name, "Tárolt leves");
    EXPECT_EQ(rows[0].days[0].alerg, "A:=()");
    EXPECT_EQ(rows[1].days[0].alerg, "A:=(Glutén,Tej,ism.,)");
    // Meals outside 1–8 are named; a meal the layout has no block for is not.
    EXPECT_EQ(warnings.items(GatherWarnings::kBadMeal).size(), 1);
    EXPECT_EQ(warnings.items(GatherWarnings::kMissingRecipe), QStringList({"00099 Tárolt leves"}));
    // The warning names the code together with the dish it was found on; R3 is the recipe code
    // that line() makes for meal 3.
    EXPECT_EQ(warnings.items(GatherWarnings::kUnknownAllergen), QStringList({"99 (R3 Bableves)"}));

    db::MemTable t;
    // The fields have to be declared before the rows are filled in.
    declareBlockTable(t);
    fillBlockTable(t, rows);
    ASSERT_EQ(t.recordCount(), 2);
    // Read without moving first: after the filling the table stands on its first row. The value is
    // the block's label, without the blank that the dish's own text ends in.
    EXPECT_EQ(t.field("SSZETKTIP").asString(), "3 Ebéd");
    EXPECT_TRUE(t.field("HETF_VAN").asBoolean());
    // Both lunches are on Monday, so Tuesday's cell of this row is marked as not taken.
    EXPECT_FALSE(t.field("KEDD_VAN").asBoolean());
    t.next();
    // The stored energy of 836 is converted on the way: 836 / 4.18 = 200.
    EXPECT_NEAR(t.field("hetfo_kcal").asFloat(), 200.0, 1e-9);
    EXPECT_EQ(t.field("HETF_ALERG").asString(), "A:=(Glutén,Tej,ism.,)");
}

} // namespace
