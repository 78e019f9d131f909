// The article need summaries: the withdrawal voucher (SZAM1) and the
// purchase list by supplier (RAKMIN x 1000).
#include "listfixture.h"
#include "lists/napikiadaslistaelokalk_ciksz.h"
#include "lists/precalc.h"
#include "support/scripted_modal.h"

#include <gtest/gtest.h>

using namespace liststest;

namespace {

// Two recipes, three articles and a few menu lines, small enough for the needs to be worked out by
// hand. The lists do their sums in the constructor and store them in cikktorzs, so the tests check
// the table as well as the printed page.
class Summaries : public ListDb {
  protected:
    void SetUp() override {
        ListDb::SetUp();
        conn->exec("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('00001', 'Zöldséges Kft.')");
        // The 200 is the unit price and the 50 the stock, as the purchase list shows: 4.1 x 200 =
        // 820 and "50,000".
        article("A1", "Liszt", 0, 200, "00001", 50);
        article("A2", "Tej", 0, 300, "00001", 10, "l");
        article("A3", "Só", 0, 100, "", 2);
        // The recipe is for 10 portions, so each quantity is divided by 10 before it is multiplied
        // by the portions served.
        recipe("R1", "Főzelék", 10);
        recipe("R0", "Kakaó", 0);
        recipeLine("R1", "A1", "Liszt", 1.0);
        recipeLine("R1", "A2", "Tej", 2.0);
        recipeLine("R0", "A2", "Tej", 0.25);
        // No article has the code A9, so this line leads to the message about an unknown
        // ingredient.
        recipeLine("R0", "A9", "Kakaópor", 0.02);
        // No recipe uses A3. Its preset figures must go back to 0, which shows that the lists
        // clear old sums before adding.
        conn->exec("UPDATE cikktorzs SET SZAM1 = 99, RAKMIN = 5 WHERE KOD = 'A3'");
        menuLine("2019.06.03", "123", "3 Ebéd ", "R1", "Főzelék", 20);
        menuLine("2019.06.03", "124", "6 Ebéd B ", "R1", "Főzelék", 0);  // counts one portion
        menuLine("2019.06.03", "125", "1 Reggeli", "R0", "Kakaó", 30.5); // recipe for 0 portions: for one
        menuLine("2019.06.03", "A10", "3 Ebéd ", "R1", "Főzelék", 10);   // outside "000"-"999"
        menuLine("2019.06.04", "123", "3 Ebéd ", "R1", "Főzelék", 10);
    }
    // The day is passed both as a date and as the text used in the menu lines. The last two values
    // bound the work numbers as text, which leaves "A10" out, since letters sort after digits.
    Tnapikiadaslistaelokalk_ciksz::Choice choice(const QString& meals) {
        return {day("2019.06.03"), "2019.06.03", meals, "000", "999"};
    }
    // More than one row can match a code, as 'a1 ' does beside A1 in the first test. Ordering by
    // id picks the first row, the one that carries the sum.
    double szam1(const char* kod) {
        return num("SELECT SZAM1 FROM cikktorzs WHERE KOD = ? ORDER BY id LIMIT 1", {kod});
    }
};

TEST_F(Summaries, VoucherSumsEachArticleOfTheChosenMealsAndWorkNumbers) {
    // A second row of code A1: the sum goes to the code's first row only.
    article("a1 ", "Liszt másodszor");
    // The 7 would survive if only the first row of a code were cleared; the check below expects 0.
    conn->exec("UPDATE cikktorzs SET SZAM1 = 7 WHERE NEV = 'Liszt másodszor'");
    // The flags stand for breakfast, morning snack, lunch, afternoon snack and dinner, in that
    // order.
    const QString all = precalc::mealList(true, true, true, true, true);
    // The second run must give the same sums. Without the clearing, A1 would grow from 2.1 to 4.2.
    for (int run = 0; run < 2; ++run) {
        ScriptedModal modal;
        Tnapikiadaslistaelokalk_ciksz voucher(choice(all));
        // A1: 1/10 x (20 + 1); A2: 2/10 x 21 + 0.25 x 30.5; A3 reset; A9 unknown.
        EXPECT_DOUBLE_EQ(szam1("A1"), 2.1);
        // 2/10 x 21 = 4.2 for the lunches and 0.25 x 30.5 = 7.625 for the breakfast, together
        // 11.825.
        EXPECT_DOUBLE_EQ(szam1("A2"), 4.2 + 7.625);
        EXPECT_DOUBLE_EQ(szam1("A3"), 0);
        EXPECT_EQ(num("SELECT SZAM1 FROM cikktorzs WHERE NEV = 'Liszt másodszor'"), 0);
        ASSERT_EQ(modal.messages.size(), 1u);
        EXPECT_EQ(modal.messages[0].text, "Ismeretlen,elveszett anyag a recepturában.\n\nA9 Kakaópor");
        // The text shows the portions as stored, in whole numbers: 20 and not the 21 used for the
        // sum, and 30 for 30.5.
        EXPECT_EQ(voucher.dishText(), "Főzelék (20),Kakaó (30),");
        const report::Document& doc = prepared(voucher);
        // A3 has a need of 0 and is not printed.
        EXPECT_EQ(named(doc, "kod"), QStringList({"A1", "A2"}));
        EXPECT_EQ(named(doc, "szam1"), QStringList({"2,100", "11,825"}));
        EXPECT_EQ(named(doc, "etelek"), QStringList({"Főzelék (20),Kakaó (30),"}));
        EXPECT_EQ(named(doc, "etkezesek"),
                  QStringList({"Feldolgozott étkezések:  Reggeli Tizórai Ebéd Uzsonna Vacsora"}));
        EXPECT_EQ(named(doc, "munkaszamok"), QStringList({"000 - 999"}));
        EXPECT_TRUE(doc.allTexts().contains("Utalványozta"));
    }
    // Only breakfast: the other lines add nothing.
    ScriptedModal modal;
    // Lunch is left out, so A1 falls from 2.1 to 0 and A2 keeps only 0.25 x 30.5. The unknown A9
    // belongs to the breakfast recipe, so a modal is in place here too.
    Tnapikiadaslistaelokalk_ciksz breakfast(choice(precalc::mealList(true, false, false, false, false)));
    EXPECT_DOUBLE_EQ(szam1("A1"), 0);
    EXPECT_DOUBLE_EQ(szam1("A2"), 7.625);
}

// 95 dishes on a day with no other menu lines, to show that the dish text is neither cut short nor
// printed over the articles.
TEST_F(Summaries, VoucherListsEveryDish) {
    for (int i = 1; i <= 95; ++i)
        menuLine("2019.06.10", "123", "3 Ebéd ", "R1", QStringLiteral("Étel %1").arg(i), i % 3 == 0 ? 0 : 2);
    ScriptedModal modal;
    Tnapikiadaslistaelokalk_ciksz voucher(
        {day("2019.06.10"), "2019.06.10", precalc::mealList(false, false, true, false, false), "000", "999"});
    ASSERT_EQ(voucher.dishes().size(), 95u);
    const QString text = voucher.dishText();
    EXPECT_TRUE(text.startsWith("Étel 1 (2),Étel 2 (2),Étel 3 (0),Étel 4 (2),"));
    EXPECT_TRUE(text.endsWith("Étel 95 (2),"));
    // Every third dish has 0 portions, 31 in all, and the other 64 have 2: 0.1 x (128 + 31) =
    // 15.9. The tolerance allows for the rounding of 95 additions.
    EXPECT_NEAR(szam1("A1"), 0.1 * (64 * 2 + 31), 1e-9); // 0 portions count one
    // The dishes take several lines; the articles start below them.
    const report::Document& doc = prepared(voucher);
    const auto* dishes = doc.findAll("etelek").front();
    const auto* first = doc.findAll("kod").front();
    EXPECT_GT(dishes->rect.height(), 10);
    // The first article must start below the bottom of the dish text, with a gap of about 2; the
    // 1.9 leaves room for rounding.
    EXPECT_GE(first->rect.top(), dishes->rect.bottom() + 1.9);
}

// Unlike the voucher, this list takes both days and has no limit on work numbers, so the line of
// "A10" counts as well. Needs are stored in RAKMIN a thousandfold: 4.1 becomes 4100.
TEST_F(Summaries, PurchaseListSumsTheRangeByArticleAndSupplier) {
    ScriptedModal modal;
    Tnapikiadaslistaelokalk_szallito list(day("2019.06.03"), day("2019.06.04"), "2019.06.03", "2019.06.04");
    // A1: 1/10 x (20 + 1 + 10 + 10) = 4.1
    EXPECT_DOUBLE_EQ(num("SELECT RAKMIN FROM cikktorzs WHERE KOD = 'A1'"), 4100);
    EXPECT_DOUBLE_EQ(num("SELECT RAKMIN FROM cikktorzs WHERE KOD = 'A3'"), 0);
    const report::Document& doc = prepared(list);
    EXPECT_EQ(named(doc, "kod"), QStringList({"A1", "A2"}));
    // A2 needs 2/10 x 41 = 8.2 for the lunches and 7.625 for the breakfast, 15.825 in all. At 300
    // each that is 4747.50, and with the 820 of A1 the supplier's total is 5567.50.
    EXPECT_EQ(named(doc, "nszam"), QStringList({"4,1", "15,825"}));
    EXPECT_EQ(named(doc, "bertek"), QStringList({"820,00 Ft", "4747,50 Ft"}));
    // Both articles come from the same supplier, so its name and total are printed once.
    EXPECT_EQ(named(doc, "vevonev"), QStringList({"Zöldséges Kft."}));
    EXPECT_EQ(named(doc, "szallitoertek"), QStringList({"5567,50 Ft"}));
    EXPECT_EQ(named(doc, "keszlet"), QStringList({"50,000", "10,000"}));
}

} // namespace
