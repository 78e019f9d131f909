// The daily issue lists through napikiadas: issued and needed materials of
// a day, by article.
#include "listfixture.h"
#include "lists/napikiadaslista.h"

#include <gtest/gtest.h>

using namespace liststest;

namespace {

// The kitchen mixes rows that count with rows that mustn't: a document and a menu line of the next
// day, an issue line without a head and a menu line whose recipe has no head. The recipes are for
// 10 and 5 portions, so quantities only come out right when scaled by the recipe's own number.
class Napikiadas : public ListDb {
  protected:
    void SetUp() override {
        ListDb::SetUp();
        article("A1", "Liszt");
        article("A2", "Tej", 0, 0, "", 0, "l");
        recipe("R1", "Főzelék", 10);
        recipe("R2", "Leves", 5);
        recipeLine("R1", "A1", "Finomliszt BL55", 1.0, 100);
        recipeLine("R2", "A1", "Finomliszt BL55", 0.5, 110);
        recipeLine("R2", "A2", "Tej", 2.0, 300, 0, "l");
        recipeLine("88", "A2", "Tej", 9.0, 300, 0, "l"); // lines without a head
        issue("19-00001", "2019.06.03", "R1", 20);
        issueLine("19-00001", "A1", 2, 100);
        issueLine("19-00001", "A2", 1, 300);
        issue("19-00002", "2019.06.03", "R2", 10);
        issueLine("19-00002", "A1", 1, 110);
        issue("19-00003", "2019.06.04", "R1", 50);
        issueLine("19-00003", "A1", 5, 100);
        issueLine("19-00099", "A1", 7, 100, "2019.06.03"); // no head: not taken
        menuLine("2019.06.03", "123", "3 Ebéd ", "R1", "Főzelék", 20);
        menuLine("2019.06.03", "124", "3 Ebéd ", "R2", "Leves", 10);
        // No portions, yet the line still gives a row of 0 for each material of its recipe.
        menuLine("2019.06.03", "125", "3 Ebéd ", "R2", "Leves", 0);
        menuLine("2019.06.03", "126", "3 Ebéd ", "88", "Fej nélkül", 10);
        menuLine("2019.06.04", "123", "3 Ebéd ", "R1", "Főzelék", 30);
    }
};

TEST_F(Napikiadas, IssuedAndNeededMaterialsOfTheDayByArticle) {
    {
        Tnapikiadaslistacikkszam need(day("2019.06.03"), "2019.06.03");
        const report::Document& doc = prepared(need);
        EXPECT_EQ(named(doc, "cikkszam"), QStringList({"A1", "A2"}));
        EXPECT_EQ(named(doc, "megjegyzes"), QStringList({"Finomliszt", "Tej"}));
        // Article A1 needs 20 / 10 * 1.0 = 2 and 10 / 5 * 0.5 = 1, article A2 needs 10 / 5 * 2.0 =
        // 4; the zeros come from the line without portions.
        EXPECT_EQ(named(doc, "keszlet"), QStringList({"2", "1", "0", "4", "0"}));
        EXPECT_EQ(named(doc, "cikkmennyiseg"), QStringList({"3", "4"}));
        // A1 is priced line by line, 2 * 100 + 1 * 110 = 310, and A2 is 4 * 300 = 1200, which
        // makes 1510 for the day.
        EXPECT_EQ(named(doc, "cikkertek"), QStringList({"310,00 Ft", "1200,00 Ft"}));
        EXPECT_EQ(named(doc, "napiertek"), QStringList({"1510,00 Ft"}));
        EXPECT_TRUE(doc.allTexts().contains("Napi anyagkiadások listája étlap alapján"));
        // Three rows for A1 and two for A2; recipe 88 adds none, although it has a line.
        EXPECT_EQ(num("SELECT COUNT(*) FROM napikiadas"), 5);
    }
    Tnapikiadaslista issued(day("2019.06.03"), "2019.06.03");
    const report::Document& doc = prepared(issued);
    EXPECT_EQ(num("SELECT COUNT(*) FROM napikiadas"), 3); // only this run's rows
    EXPECT_EQ(named(doc, "cikknev"), QStringList({"Liszt", "Tej"}));
    // Sorted by article first and document second, so 19-00001 comes back at the end with its line
    // for A2.
    EXPECT_EQ(named(doc, "kod"), QStringList({"19-00001", "19-00002", "19-00001"}));
    EXPECT_EQ(named(doc, "receptnev"), QStringList({"Főzelék", "Leves", "Főzelék"}));
    EXPECT_EQ(named(doc, "cikkmennyiseg"), QStringList({"3,00", "1,00"}));
    // Issued values use the prices on the issue lines: 2 * 100 + 1 * 110 = 310 and 1 * 300 = 300,
    // together 610.
    EXPECT_EQ(named(doc, "cikkertek"), QStringList({"310,00 Ft", "300,00 Ft"}));
    EXPECT_EQ(named(doc, "napiertek"), QStringList({"610,00 Ft"}));

    // A day without issues: an empty list with a summary of 0.
    Tnapikiadaslista none(day("2019.06.05"), "2019.06.05");
    const report::Document& ndoc = prepared(none);
    EXPECT_EQ(ndoc.pageCount(), 1);
    EXPECT_EQ(named(ndoc, "napiertek"), QStringList({"0,00 Ft"}));
}

} // namespace
