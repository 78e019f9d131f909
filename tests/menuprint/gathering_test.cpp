// The week's menu lines of one work number, as every weekly print reads them.
#include "fixture.h"
#include "common/allergen_names.h"
#include "menuprint/week_lines.h"

#include <gtest/gtest.h>

using namespace menuprint;
using mptest::Line;

namespace {

QDate day(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy.MM.dd"));
}

// "day|meal|dish|kcal|salt|allergen codes"
QString render(const MenuLine& l) {
    // Fixed decimals make a rendered line comparable as plain text. The salt printed is the
    // gathered value, with sodium already added, and dishName() gives the recipe's name or, when
    // no recipe was found, the name stored with the line.
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(l.day)
        .arg(l.meal)
        .arg(l.dishName())
        .arg(l.kcal(), 0, 'f', 1)
        .arg(l.so, 0, 'f', 3)
        .arg(l.allergens.join(QLatin1Char(',')));
}

// One row of the table below: the lines to store, the request and the rendered rows expected back.
// The initializer_list does not own its lines; they live as long as the case only because each
// case is brace-initialised in place. A copy of a case that outlives the array would point at dead
// lines.
struct GatherCase {
    const char* name;
    std::initializer_list<Line> lines;
    const char* from;
    const char* to;
    const char* code;
    QStringList rows;
    // Left out by the cases that compare by the first three characters; only the whole-code case
    // sets it.
    WorkNumberMatch match = WorkNumberMatch::Prefix3;
};

// Recipe heads shared by the tests of this fixture. They stay in place while the table test swaps
// menu lines, so the same code gives the same dish in each case.
class Gathering : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        mptest::addRecipe(*conn, "00001", "Bableves", {"1", "7"});
        mptest::addRecipe(*conn, "00002", "Rakott krumpli");
        mptest::addRecipe(*conn, "ABC01", "Lecsó");
        // The empty second slot ends the list: the expected rows for this dish show allergen 1
        // alone, and the 7 behind the gap is not read.
        mptest::addRecipe(*conn, "00004", "Gulyás", {"1", "", "7"});
    }
};

// Runs each case against a freshly emptied line table and compares whole lists, so a missing row,
// an extra row and a wrong order all fail. Both ends of the window belong to it. The day is the
// weekday, Monday 1 to Sunday 7, and not the distance from the first date: 2019.08.30 gives 5
// although its window began in June.
TEST_F(Gathering, LinesOfTheWindowAndWorkNumber) {
    // Prefix3 compares the first three characters of the stored number, with a short code filled
    // up by blanks. So "10" takes "10" and "10 X", whose first three characters are "10" and a
    // blank, but not "100", and "1" takes neither "10" nor "1A". Energy is divided by 4.18, so 418
    // kJ give 100.0 kcal and 100 kJ give 23.9. Sodium counts 2.5 times as salt: 400 mg are 1.0 g,
    // which with the stored 1.0 g makes 2.000.
    const GatherCase cases[] = {
        {"two lunches on Monday and one on Tuesday, by day then id",
         {{"2019.06.04", "1", "3 Ebéd", "00001", "x"},
          {"2019.06.03", "1", "3 Ebéd", "00001", "x"},
          {"2019.06.03", "1", "3 Ebéd", "00002", "x"}},
         "2019.06.03",
         "2019.06.09",
         "1",
         {"1|3|Bableves|0.0|0.000|1,7", "1|3|Rakott krumpli|0.0|0.000|", "2|3|Bableves|0.0|0.000|1,7"}},
        {"a Sunday line is day 7, the day before is out",
         {{"2019.06.02", "1", "1 Reggeli", "00002", "x"}, {"2019.06.09", "1", "1 Reggeli", "00002", "x"}},
         "2019.06.03",
         "2019.06.09",
         "1",
         {"7|1|Rakott krumpli|0.0|0.000|"}},
        {"the five-day window ends on Friday",
         {{"2019.06.07", "1", "3 Ebéd", "00002", "x"}, {"2019.06.08", "1", "3 Ebéd", "00001", "x"}},
         "2019.06.03",
         "2019.06.07",
         "1",
         {"5|3|Rakott krumpli|0.0|0.000|"}},
        {"a week over New Year",
         {{"2019.12.29", "1", "3 Ebéd", "00002", "x"},
          {"2019.12.31", "1", "3 Ebéd", "00002", "x"},
          {"2020.01.05", "1", "3 Ebéd", "00001", "x"},
          {"2020.01.06", "1", "3 Ebéd", "00001", "x"}},
         "2019.12.30",
         "2020.01.05",
         "1",
         {"2|3|Rakott krumpli|0.0|0.000|", "7|3|Bableves|0.0|0.000|1,7"}},
        {"a one-character code selects its own lines only",
         {{"2019.06.03", "1", "3 Ebéd", "00001", "x"},
          {"2019.06.03", "10", "3 Ebéd", "00002", "x"},
          {"2019.06.03", "1A", "3 Ebéd", "00002", "x"}},
         "2019.06.03",
         "2019.06.09",
         "1",
         {"1|3|Bableves|0.0|0.000|1,7"}},
        {"\"10\" is not \"1\" nor \"100\"; the first three characters count",
         {{"2019.06.03", "1", "3 Ebéd", "00001", "x"},
          {"2019.06.03", "100", "3 Ebéd", "00001", "x"},
          {"2019.06.03", "10 X", "3 Ebéd", "00004", "x"},
          {"2019.06.03", "10", "3 Ebéd", "00002", "x"}},
         "2019.06.03",
         "2019.06.09",
         "10",
         {"1|3|Gulyás|0.0|0.000|1", "1|3|Rakott krumpli|0.0|0.000|"}},
        {"wildcard characters of the code are plain characters",
         {{"2019.06.03", "1_", "3 Ebéd", "00001", "x"},
          {"2019.06.03", "1A", "3 Ebéd", "00002", "x"},
          {"2019.06.03", "%", "3 Ebéd", "00002", "x"},
          {"2019.06.03", "\\1", "3 Ebéd", "00004", "x"},
          {"2019.06.03", "\\2", "3 Ebéd", "00002", "x"}},
         "2019.06.03",
         "2019.06.09",
         "1_",
         {"1|3|Bableves|0.0|0.000|1,7"}},
        {"a backslash in the code",
         {{"2019.06.03", "\\1", "3 Ebéd", "00004", "x"}, {"2019.06.03", "\\2", "3 Ebéd", "00002", "x"}},
         "2019.06.03",
         "2019.06.09",
         "\\1",
         {"1|3|Gulyás|0.0|0.000|1"}},
        {"a code ending in a blank takes the shorter number too",
         {{"2019.06.03", "10", "3 Ebéd", "00001", "x"},
          {"2019.06.03", "10 X", "3 Ebéd", "00002", "x"},
          {"2019.06.03", "100", "3 Ebéd", "00004", "x"}},
         "2019.06.03",
         "2019.06.09",
         "10 ",
         {"1|3|Bableves|0.0|0.000|1,7", "1|3|Rakott krumpli|0.0|0.000|"}},
        {"a window of more than two months",
         {{"2019.06.03", "1", "3 Ebéd", "00001", "x"},
          {"2019.08.30", "1", "3 Ebéd", "00002", "x"},
          {"2019.09.02", "1", "3 Ebéd", "00004", "x"}},
         "2019.06.03",
         "2019.08.31",
         "1",
         {"1|3|Bableves|0.0|0.000|1,7", "5|3|Rakott krumpli|0.0|0.000|"}},
        {"letter case does not count, accents do",
         {{"2019.06.03", "ABC01", "3 Ebéd", "00002", "x"}, {"2019.06.03", "ÁBC01", "3 Ebéd", "00001", "x"}},
         "2019.06.03",
         "2019.06.09",
         "abc",
         {"1|3|Rakott krumpli|0.0|0.000|"}},
        {"the whole trimmed code",
         {{"2019.06.03", "ABC01", "3 Ebéd", "00002", "x"},
          {"2019.06.03", "abc01 ", "3 Ebéd", "00004", "x"},
          {"2019.06.03", "ABC012", "3 Ebéd", "00001", "x"}},
         "2019.06.03",
         "2019.06.09",
         " ABC01 ",
         {"1|3|Rakott krumpli|0.0|0.000|", "1|3|Gulyás|0.0|0.000|1"},
         WorkNumberMatch::WholeCode},
        {"meal codes: the first character, an empty text is breakfast",
         {{"2019.06.03", "1", "7 Utóvacso", "00002", "x"},
          {"2019.06.03", "1", "9", "00002", "x"},
          {"2019.06.03", "1", "x", "00002", "x"},
          {"2019.06.03", "1", "", "00002", "x"}},
         "2019.06.03",
         "2019.06.09",
         "1",
         {"1|7|Rakott krumpli|0.0|0.000|", "1|9|Rakott krumpli|0.0|0.000|", "1|-1|Rakott krumpli|0.0|0.000|",
          "1|1|Rakott krumpli|0.0|0.000|"}},
        {"418 kJ is 100 kcal; salt 1.0 g and sodium 400 mg are 2.0 g",
         {{"2019.06.03", "1", "3 Ebéd", "00001", "x", 418, 1.0, 400}},
         "2019.06.03",
         "2019.06.09",
         "1",
         {"1|3|Bableves|100.0|2.000|1,7"}},
        {"recipes by whole code; a missing one gives the stored name and no allergens",
         {{"2019.06.03", "1", "3 Ebéd", "0000", "Tárolt leves"},
          {"2019.06.03", "1", "3 Ebéd", "abc01 ", "Régi lecsó"},
          {"2019.06.03", "1", "3 Ebéd", "", "Kenyér"},
          {"2019.06.03", "1", "3 Ebéd", "00009", "", 100}},
         "2019.06.03",
         "2019.06.09",
         "1",
         {"1|3|Tárolt leves|0.0|0.000|", "1|3|Lecsó|0.0|0.000|", "1|3|Kenyér|0.0|0.000|",
          "1|3||23.9|0.000|"}},
    };
    for (const GatherCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the same dates and work number "1", so lines left from one case would
        // turn up in the next.
        conn->exec("DELETE FROM etlaptet");
        mptest::addLines(*conn, c.lines);
        // The line order keeps its default, day and then id, which is why the expected rows of one
        // day follow the order of insertion.
        WeekRequest request;
        request.from = day(c.from);
        request.to = day(c.to);
        request.workNumber = QString::fromUtf8(c.code);
        request.match = c.match;
        QStringList rows;
        for (const MenuLine& l : gatherWeek(*conn, request))
            rows << render(l);
        EXPECT_EQ(rows, c.rows);
    }
}

// The server's comparison also ignores accents, and codes may repeat: a
// line meets several heads, but is read once, with the first head of its
// whole code in table order.
TEST_F(Gathering, RecipeHeadsByWholeCodeAmongLookAlikes) {
    // The accented head goes in first on purpose: for the line "0000E" the server's comparison
    // meets it before the right one, so taking the first hit would print Ékezetes. "0000E" and
    // "0000e " are the same whole code once case and the trailing blank are dropped, and the
    // earlier of the two wins.
    mptest::addRecipe(*conn, "0000É", "Ékezetes", {"3"});
    mptest::addRecipe(*conn, "0000E", "Első", {"1"});
    mptest::addRecipe(*conn, "0000e ", "Második", {"7"});
    // The second line finds its accented head although the letter case differs. The third has no
    // head with its code, so it keeps its stored name.
    mptest::addLines(*conn, {{"2019.06.03", "1", "3 Ebéd", "0000E", "x"},
                             {"2019.06.03", "1", "3 Ebéd", "0000é", "x"},
                             {"2019.06.03", "1", "3 Ebéd", "0000Ő", "Tárolt"}});
    WeekRequest request{day("2019.06.03"), day("2019.06.09"), "1"};
    QStringList rows;
    // The suffix tells a line without a head from one whose head has no allergens, as both render
    // an empty list. That is why the last expected row has two bars before "missing".
    for (const MenuLine& l : gatherWeek(*conn, request))
        rows << render(l) + (l.recipeFound ? "" : "|missing");
    EXPECT_EQ(rows, QStringList({"1|3|Első|0.0|0.000|1", "1|3|Ékezetes|0.0|0.000|3",
                                 "1|3|Tárolt|0.0|0.000||missing"}));
}

TEST_F(Gathering, MealOrderAndTheWorkNumberBox) {
    // Stored out of order: by id Monday would read 5, 1, 3. DateMealId sorts by date first, so
    // Tuesday's breakfast comes last although it has the lowest id and the lowest meal.
    mptest::addLines(*conn, {{"2019.06.04", "1", "1 Reggeli", "00002", "x"},
                             {"2019.06.03", "1", "5 Vacsora", "00002", "x"},
                             {"2019.06.03", "1", "1 Reggeli", "00001", "x"},
                             {"2019.06.03", "1", "3 Ebéd", "00004", "x"}});
    WeekRequest request{day("2019.06.03"), day("2019.06.09"), "1", WorkNumberMatch::Prefix3,
                        LineOrder::DateMealId};
    QStringList meals;
    for (const MenuLine& l : gatherWeek(*conn, request))
        meals << QStringLiteral("%1/%2").arg(l.day).arg(l.meal);
    EXPECT_EQ(meals, QStringList({"1/1", "1/3", "1/5", "2/1"}));

    // The box holds the code, a blank and then the name. Blanks in front of the code are skipped,
    // and an empty box gives an empty code.
    EXPECT_EQ(workNumberOfBox("1 Napsugár Óvoda"), "1");
    EXPECT_EQ(workNumberOfBox("ABC Óvoda"), "ABC");
    EXPECT_EQ(workNumberOfBox("  KON"), "KON");
    EXPECT_EQ(workNumberOfBox(""), "");
}

// Builds three lines by hand, each with one kind of trouble, so no database is needed.
TEST(GatherWarningsText, EachCaseNamedOnceUnderItsHeading) {
    GatherWarnings w;
    MenuLine bad;
    bad.date = QDate(2019, 6, 3);
    bad.meal = 9;
    bad.mealText = "9 Extra";
    // This line has no recipe code either, yet the expected list of missing recipes names only
    // 00099.
    bad.storedName = "Pudding";
    MenuLine missing;
    missing.meal = 3;
    missing.recipeCode = "00099";
    missing.storedName = "Tárolt leves";
    MenuLine unknown;
    unknown.meal = 3;
    unknown.recipeFound = true;
    unknown.recipeCode = "00001";
    unknown.recipeName = "Bableves";
    // Only "1" is given a name below, so 99 alone is reported, together with the recipe that
    // carries it.
    unknown.allergens = {"1", "99"};
    AllergenNames names;
    names.add("1", "Glutén");
    EXPECT_TRUE(w.isEmpty());
    // The second pass notes the same three lines again; the lists must still hold one item each.
    for (int i = 0; i < 2; ++i)
        for (const MenuLine* l : {&bad, &missing, &unknown})
            w.noteLine(*l, names);
    EXPECT_EQ(w.items(GatherWarnings::kBadMeal), QStringList({"2019.06.03. „9 Extra” Pudding"}));
    EXPECT_EQ(w.items(GatherWarnings::kMissingRecipe), QStringList({"00099 Tárolt leves"}));
    EXPECT_EQ(w.items(GatherWarnings::kUnknownAllergen), QStringList({"99 (00001 Bableves)"}));
    // A heading stands on its own line and its items follow, indented by two blanks.
    EXPECT_TRUE(w.text().contains(GatherWarnings::kMissingRecipe + "\n  00099 Tárolt leves"));
}

} // namespace
