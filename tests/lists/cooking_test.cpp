// The cooking sheets: the day's portions per recipe in receptfej.FKOD and
// the itemised sheet's runs of one recipe.
#include "listfixture.h"
#include "lists/fozesilap_nyom.h"

#include <gtest/gtest.h>

using namespace liststest;

namespace {

// Sets up two days of menus for the cooking sheets. R1 is on the menu of 3 June twice and R2
// shares its recipe name, so figures per recipe can be told from figures per name. R3 is served
// only on 4 June.
class Cooking : public ListDb {
  protected:
    void SetUp() override {
        ListDb::SetUp();
        article("A1", "Liszt", 200);
        recipe("R1", "Bableves", 10, 0.3, "l");
        recipe("R2", "Bableves", 10, 0.25, "l"); // an age-group variant of the same name
        recipe("R3", "Tegnapi", 10);
        recipeLine("R1", "A1", "Liszt", 2.0);
        // Stands for a figure left by an earlier run; a run for 3 June has to turn this 7 into 0.
        conn->exec("UPDATE receptfej SET FKOD = 7 WHERE KOD = 'R3'");
        menuLine("2019.06.03", "123", "3 Ebéd ", "R1", "Bableves", 12.5);
        menuLine("2019.06.03", "124", "5 Vacsora", "R1", "Bableves", 12.5);
        // Halves go to the even neighbour: this 13.5 counts as 14, while each 12.5 above counts as
        // 12.
        menuLine("2019.06.03", "125", "3 Ebéd ", "R2", "Bableves kicsi", 13.5);
        menuLine("2019.06.04", "123", "3 Ebéd ", "R3", "Tegnapi", 40);
    }
};

TEST_F(Cooking, PortionsAreRoundedPerLineForTheSheetAndAddedWholeForTheItemisedSheet) {
    // Has to run before the sheet is prepared, which is given only the day's text and prints the
    // portions stored here.
    precalc::writeCookingPortions(*conn, day("2019.06.03"));
    EXPECT_EQ(num("SELECT FKOD FROM receptfej WHERE KOD = 'R1'"), 24); // 12 + 12
    EXPECT_EQ(num("SELECT FKOD FROM receptfej WHERE KOD = 'R2'"), 14);
    EXPECT_EQ(num("SELECT FKOD FROM receptfej WHERE KOD = 'R3'"), 0); // the last run's value is gone

    Tfozesilap_nyom sheet("2019.06.03");
    EXPECT_EQ(sheet.reportName(), "szamlanyomtatas");
    const report::Document& doc = prepared(sheet);
    EXPECT_EQ(named(doc, "kod"), QStringList({"R1", "R2"}));
    EXPECT_EQ(named(doc, "fkod"), QStringList({"24 adag", "14 adag"}));
    // Worked from the rounded portions: 24 x 0.3 = 7.20 and 14 x 0.25 = 3.50.
    EXPECT_EQ(named(doc, "o_menyiseg"), QStringList({"7,20", "3,50"}));
    // The two recipes of one name are totalled together.
    EXPECT_EQ(named(doc, "nevadag"), QStringList({"38 adag"}));
    EXPECT_EQ(named(doc, "nevmennyiseg"), QStringList({"10,70"}));

    Tfozesilap_nyom_teteles itemised(day("2019.06.03"), "2019.06.03");
    const report::Document& idoc = prepared(itemised);
    // Here the lines are added before rounding, 12.5 + 12.5 = 25, and padded to nine characters.
    EXPECT_EQ(named(idoc, "madag"), QStringList({"       25", "       14"}));
    // 2.0 / 10 x 25 = 5; R2 has no recipe lines and so adds no quantity.
    EXPECT_EQ(named(idoc, "kkeszlet"), QStringList({"5,000"}));
    EXPECT_TRUE(idoc.allTexts().contains("Tételes főzési lap anyagkiszabatok elökalkuláció alapján"));
}

TEST_F(Cooking, LinesOfOneRecipeApartInNameOrderPrintApartAndADayWithoutMenusPrintsNone) {
    // "Bableves" and "Bableves kicsi" of R1 are separated by R2's line in name order.
    conn->exec("UPDATE etlaptet SET NEV = 'Bableves kicsi' WHERE MUNKASZAM = '124'");
    // Without this R2 would keep the name "Bableves kicsi" and tie with the renamed R1 line
    // instead of standing before it.
    conn->exec("UPDATE etlaptet SET NEV = 'Bableves k' WHERE RECEPTKOD = 'R2'");
    Tfozesilap_nyom_teteles itemised(day("2019.06.03"), "2019.06.03");
    const report::Document& doc = prepared(itemised);
    EXPECT_EQ(named(doc, "receptkod"), QStringList({"R1", "R2", "R1"}));

    // With nothing on the menu the run still clears the 7 that SetUp left on R3.
    precalc::writeCookingPortions(*conn, day("2019.06.05"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM receptfej WHERE FKOD <> 0"), 0);
    Tfozesilap_nyom empty("2019.06.05");
    const report::Document& edoc = prepared(empty);
    EXPECT_EQ(edoc.pageCount(), 1);
    EXPECT_TRUE(named(edoc, "kod").isEmpty());
}

} // namespace
