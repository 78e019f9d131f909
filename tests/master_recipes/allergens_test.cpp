// A recipe whose lines carry more allergens than its head keeps: the recipe
// sheet and the menu prints show every one of them.
#include "common/settings.h"
#include "helpers.h"
#include "master/recipe_allergens.h"
#include "master/receptnyom.h"
#include "menuprint/etlapnyomkulsomsz_uj.h"
#include "menuprint/week_lines.h"
#include "platform/db/table.h"
#include "support/scripted_modal.h"

using namespace recipetest;

namespace {

// Paradicsomleves: its head holds the first nine codes of its lines; the
// tenth, Diófélék (8), comes with the last line only.
class RecipeAllergens : public RecipeDbTest {
  protected:
    void SetUp() override {
        RecipeDbTest::SetUp();
        // Short names as long as a kitchen's: the sheet's line may take two rows.
        const char* names[] = {"Glutén gabonák",   "Rákfélék",         "Tojás, tojásból", "Halak, halból",
                               "Földimogyoró",     "Szójabab, szója",  "Tej és laktóz",   "Diófélék",
                               "Zeller, zellerb.", "Mustár, mustárb.", "Szezámmag",       "Kén-dioxid",
                               "Csillagfürt",      "Puhatestűek"};
        for (int i = 0; i < 14; ++i)
            conn->exec("INSERT INTO alergenek (KOD, ROVIDITES) VALUES (?, ?)",
                       {QString::number(i + 1), names[i]});
        addHead(*conn, "00740", "Paradicsomleves (Felnőtt)", 10);
        conn->exec("UPDATE receptfej SET ALER1 = '1', ALER2 = '3', ALER3 = '7', ALER4 = '9', ALER5 = '10', "
                   "ALER6 = '11', ALER7 = '12', ALER8 = '6', ALER9 = '2'");
        addLine(*conn, "00740", "A1", 1, 0, "Paradicsom");
        conn->exec("UPDATE recepttet SET ALER1 = '1', ALER2 = '3', ALER3 = '7', ALER4 = '9', ALER5 = '10' "
                   "WHERE NEV = 'Paradicsom'");
        addLine(*conn, "00740", "A2", 1, 0, "Fűszer");
        conn->exec("UPDATE recepttet SET ALER1 = '11', ALER2 = '12', ALER3 = '6', ALER4 = '2', ALER5 = '1' "
                   "WHERE NEV = 'Fűszer'");
        addLine(*conn, "00740", "A3", 1, 0, "Citrom konzerv 1");
        conn->exec("UPDATE recepttet SET ALER1 = '7', ALER2 = '8' WHERE NEV = 'Citrom konzerv 1'");
        // A head with room to spare is printed as it stands.
        addHead(*conn, "00001", "Bableves", 10);
        conn->exec("UPDATE receptfej SET ALER1 = '1' WHERE KOD = '00001'");
        addLine(*conn, "00001", "A3", 1, 0, "Bab");
        conn->exec("UPDATE recepttet SET ALER1 = '14' WHERE KOD = '00001'");
    }
    static const inline QString kTen =
        "Glutén gabonák,Tojás, tojásból,Tej és laktóz,Zeller, zellerb.,Mustár, "
        "mustárb.,Szezámmag,Kén-dioxid,Szójabab, szója,Rákfélék,Diófélék,";
};

TEST_F(RecipeAllergens, FullHeadsGoOnWithTheirLinesCodes) {
    QStringList full = {"1", "3", "7", "9", "10", "11", "12", "6", "2"};
    QStringList roomy = {"1"};
    QStringList missing = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    recipes::completeFromLines(*conn, {{"00740 ", &full}, {"00001", &roomy}, {"00999", &missing}});
    EXPECT_EQ(full, QStringList({"1", "3", "7", "9", "10", "11", "12", "6", "2", "8"}));
    EXPECT_EQ(roomy, QStringList({"1"})); // nine places not filled: the head is whole
    EXPECT_EQ(missing.size(), 9);         // no lines to read
    EXPECT_EQ(recipes::lineAllergenCodes(*conn, {"00740"}).value("00740").size(), 10);
}

TEST_F(RecipeAllergens, TheRecipeSheetPrintsAllTen) {
    db::Table head("receptfej"), lines("recepttet");
    head.open();
    ASSERT_TRUE(head.locateExact("KOD", "00740"));
    lines.setIndexFieldNames("kod; id");
    lines.setMasterSource(&head, "KOD");
    lines.open();
    Treceptnyom sheet(head, lines);
    ASSERT_TRUE(sheet.szamlanyomtatas.prepare());
    const report::Document& doc = sheet.szamlanyomtatas.document();
    EXPECT_EQ(doc.find(0, "alergenek")->text, "Allergének: " + kTen);
    // The line has room for two rows, and the additive line below stays clear of it.
    EXPECT_GE(doc.find(0, "alergenek")->rect.height(), 9);
    EXPECT_LE(doc.find(0, "alergenek")->rect.bottom(), doc.find(0, "adalekok")->rect.top());
}

TEST_F(RecipeAllergens, AWeeklyMenuPrintsAllTen) {
    conn->exec("INSERT INTO munkaszamok (kod, nev) VALUES ('1', 'Napsugár Óvoda')");
    conn->exec("INSERT INTO etlaptet (DATUM, MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV) VALUES "
               "('2019-06-03', '1', '3 Ebéd ', '00740', 'x'), ('2019-06-04', '1', '3 Ebéd ', '00001', 'x')");
    ScriptedModal modal;
    Tetlapnyomkulsomsz_uj print(menuprint::newStyleMembers().front(),
                                {"2019.06.03.", "2019.06.09.", "1 Napsugár Óvoda"});
    ASSERT_TRUE(print.szamlanyomtatas.prepare());
    const report::Document& doc = print.szamlanyomtatas.document();
    QStringList monday, tuesday;
    // The printed cell breaks its list into lines between names.
    const auto unbroken = [](const QString& text) { return QString(text).remove(QLatin1Char('\n')); };
    for (const auto* it : doc.findAll("HETF_ALERG"))
        if (!it->text.isEmpty() && it->text != "A:=()") monday << unbroken(it->text);
    for (const auto* it : doc.findAll("KEDD_ALERG"))
        if (!it->text.isEmpty() && it->text != "A:=()") tuesday << unbroken(it->text);
    EXPECT_EQ(monday, QStringList({"A:=(" + kTen + ")"}));
    EXPECT_EQ(tuesday, QStringList({"A:=(Glutén gabonák,)"}));
}

} // namespace
