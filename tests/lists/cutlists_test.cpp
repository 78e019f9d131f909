// The day cut lists: with prices (the printed recipes repriced), the cut
// sheet with waste, the cost calculation, and the issued materials of a day.
#include "listfixture.h"
#include "lists/napikiadaslistaelokalk.h"

#include <gtest/gtest.h>

using namespace liststest;

namespace {

// Sets up one day on which work number 123 has two dishes with a dish of 124 entered between them.
// Lists that follow entry order therefore show 123 twice, and lists sorted by work number show it
// once.
class CutLists : public ListDb {
  protected:
    void SetUp() override {
        ListDb::SetUp();
        conn->exec("INSERT INTO munkaszamok (KOD, NEV) VALUES ('123', 'Napsugár Óvoda'), ('124', 'Iskola')");
        article("A1", "Liszt", 250);
        article("A2", "Tej", 300);
        recipe("R1", "Főzelék", 10);
        // A recipe written for 0 portions: quantities are normally divided by this number, so each
        // list needs an answer for it.
        recipe("R0", "Kakaó", 0);
        recipeLine("R1", "A1", "Liszt", 2.0, 1, 20);
        recipeLine("R1", "A2", "Tej", 1.0, 1);
        recipeLine("R0", "A2", "Tej", 0.25, 1);
        menuLine("2019.06.03", "123", "3 Ebéd ", "R1", "Főzelék", 25, 120);
        menuLine("2019.06.03", "124", "3 Ebéd ", "R1", "Főzelék", 10, 120);
        menuLine("2019.06.03", "123", "1 Reggeli", "R0", "Kakaó", 20, 80);
        // Another day's menu; its 99 portions must not turn up in any figure of 3 June.
        menuLine("2019.06.04", "123", "3 Ebéd ", "R1", "Főzelék", 99, 120);
    }
};

TEST_F(CutLists, WithPricesRepricesThePrintedRecipesAndGroupsByWorkNumber) {
    // The picker cancelled: every work number, in entry order, grouped as they come.
    Tnapikiadaslistaelokalk list(day("2019.06.03"), "2019.06.03", "");
    // Checked before the list is prepared: constructing it is enough to store the article's price
    // on the recipe line and the new price per portion on the head.
    EXPECT_EQ(num("SELECT EGYSEGAR FROM recepttet WHERE KOD = 'R1' AND CIKKSZAM = 'A1'"), 250);
    EXPECT_EQ(num("SELECT EGYSEGAR FROM receptfej WHERE KOD = 'R1'"), 80); // (2 x 250 + 300) / 10
    const report::Document& doc = prepared(list);
    // A group starts whenever the work number changes from one menu line to the next, so 123 comes
    // back after 124.
    EXPECT_EQ(named(doc, "munkaszam"), QStringList({"123", "124", "123"}));
    EXPECT_EQ(named(doc, "msznev"), QStringList({"Napsugár Óvoda", "Iskola", "Napsugár Óvoda"}));
    // Portions times the price given on the menu line, not the recipe's cost: 25 x 120, 10 x 120
    // and 20 x 80.
    EXPECT_EQ(named(doc, "ertek"), QStringList({"3 000 Ft", "1 200 Ft", "1 600 Ft"}));
    EXPECT_EQ(named(doc, "adag"), QStringList({"25 adag", "10 adag", "20 adag"}));
    // 25 portions of R1: 5 kg flour, 2.5 l milk; R0 is written for 0 portions: blank, valued 0.
    EXPECT_EQ(named(doc, "kkeszlet"), QStringList({"5,000", "2,500", "2,000", "1,000", ""}));
    // Quantity times article price: 5 x 250 = 1250 and 2.5 x 300 = 750 for the first dish, which
    // make up its 2 000 below.
    EXPECT_EQ(named(doc, "nertek"),
              QStringList({"1250,00 Ft", "750,00 Ft", "500,00 Ft", "300,00 Ft", "0,00 Ft"}));
    EXPECT_EQ(named(doc, "receptertek"), QStringList({"2 000,- Ft", "800,- Ft", "0,- Ft"}));

    // A work number as the last argument keeps only its own menu lines; the empty string above
    // kept them all.
    Tnapikiadaslistaelokalk one(day("2019.06.03"), "2019.06.03", "124");
    EXPECT_EQ(named(prepared(one), "munkaszam"), QStringList({"124"}));
}

TEST_F(CutLists, CutSheetShowsTheNetQuantityAndTheCostListTotalsEachGroup) {
    Tnapikiadaslistaelokalk_keszlet sheet(day("2019.06.03"), "2019.06.03", "");
    const report::Document& doc = prepared(sheet);
    // By work number, then entry order.
    EXPECT_EQ(named(doc, "munkaszam"), QStringList({"123", "124"}));
    // Quantity less waste: 2.0 / 10 x 25 = 5 kg of flour, and 20 % off leaves 4. Milk has no waste
    // and stays 2.5. The line of R0 prints as 0,000 here, where the priced list leaves it blank.
    EXPECT_EQ(named(doc, "vnkeszlet"), QStringList({"4,000", "2,500", "0,000", "1,600", "1,000"}));
    EXPECT_EQ(named(doc, "hulladek"), QStringList({"20,00 %", "00,00 %", "00,00 %", "20,00 %", "00,00 %"}));
    // These are the portions the recipe is written for, repeated on each material line, not the 25
    // or 10 portions on the menu.
    EXPECT_EQ(named(doc, "adagszam"), QStringList({"10 adag", "10 adag", "0 adag", "10 adag", "10 adag"}));

    Tnapikiadaslistaelokalk_klsg cost(day("2019.06.03"), "2019.06.03");
    const report::Document& cdoc = prepared(cost);
    // Unlike the cut sheet, this list keeps entry order, so 123 again forms two groups.
    EXPECT_EQ(named(cdoc, "munkaszam"), QStringList({"123", "124", "123"}));
    // Portions times the recipe's cost per portion: 25 x 80 = 2000 and 10 x 80 = 800. The group
    // totals repeat these figures because each group holds a single dish.
    EXPECT_EQ(named(cdoc, "nertek"), QStringList({"2000,00 Ft", "800,00 Ft", "0,00 Ft"}));
    EXPECT_EQ(named(cdoc, "munkaszamossz"), QStringList({"2000,00 Ft", "800,00 Ft", "0,00 Ft"}));
    EXPECT_EQ(named(cdoc, "mindosszesen"), QStringList({"2800,00 Ft"}));
}

TEST_F(CutLists, IssuedMaterialsOfADayTwoDocumentsSideBySide) {
    issue("19-00001", "2019.06.03", "R1", 20);
    issueLine("19-00001", "A1", 2, 100);
    issueLine("19-00001", "A2", 1, 300);
    // No recipe has the code ZZ, so the list has to print the document without a recipe name from
    // receptfej.
    issue("19-00002", "2019.06.03", "ZZ", 10);
    issueLine("19-00002", "A1", 1.5, 110);
    // A document without material lines still gets its place on the list.
    issue("19-00003", "2019.06.03", "R0", 5);
    issue("19-00004", "2019.06.04", "R1", 50);
    issueLine("19-00004", "A1", 5, 100);
    Tnapikiadaslistautokalk list(day("2019.06.03"), "2019.06.03");
    const report::Document& doc = prepared(list);
    EXPECT_EQ(named(doc, "l_recept"), QStringList({"R1 Főzelék", "R0 Kakaó"}));
    EXPECT_EQ(named(doc, "r_recept"), QStringList({"ZZ Kiadás 19-00002", ""}));
    // The first pair of documents takes two rows, as many as its longer side needs. The second
    // pair takes one row, though R0 has no lines.
    EXPECT_EQ(named(doc, "l_keszlet"), QStringList({"2,000", "1,000", ""}));
    // The right side has one line against two on the left, so its second row is blank; the third
    // row has no right-hand document at all.
    EXPECT_EQ(named(doc, "r_keszlet"), QStringList({"1,500", "", ""}));
    EXPECT_EQ(named(doc, "l_cikk"), QStringList({"A1 Anyag A1", "A2 Anyag A2", ""}));
    EXPECT_TRUE(doc.allTexts().contains("Napi anyagkiszabat utókalkuláció alapján"));
}

TEST_F(CutLists, IssuedMaterialsOfADayTakeANumbersFirstHeadAndTheFirstRecipeOfACode) {
    issue("19-00001", "2019.06.03", "R1", 20);
    issueLine("19-00001", "A1", 2, 100);
    issue("19-00001", "2019.06.03", "R0", 7); // a second head of the number: not a document
    issue("19-00005", "2019.06.02", "R0", 3); // the number's first head is of another day
    issue("19-00005", "2019.06.03", "R0", 3);
    // This line must stay off the list too, because its document number belongs to 2 June.
    issueLine("19-00005", "A2", 4, 300);
    // A head without a number is no document, although its day matches.
    conn->exec("INSERT INTO mszkifej (KOD, DATUM, RECEPT, ADAGSZAM) VALUES (NULL, ?, 'R0', 1)",
               {day("2019.06.03")});
    conn->exec(
        "INSERT INTO receptfej (KOD, NEV) VALUES ('R1', 'Másik főzelék')"); // a later recipe, same code
    Tnapikiadaslistautokalk list(day("2019.06.03"), "2019.06.03");
    const report::Document& doc = prepared(list);
    EXPECT_EQ(named(doc, "l_recept"), QStringList({"R1 Főzelék"}));
    // The left document has no partner, so neither the second heads nor the one without a number
    // made a document of their own.
    EXPECT_EQ(named(doc, "r_recept"), QStringList({""}));
    EXPECT_EQ(named(doc, "l_cikk"), QStringList({"A1 Anyag A1"}));
    EXPECT_EQ(named(doc, "l_adag"), QStringList({"20"})); // the first head's portions
}

} // namespace
