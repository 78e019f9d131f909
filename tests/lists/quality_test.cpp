// The menu-quality lists: the monthly recipe frequency, the allergen lists
// and the article list with nutrient values.
#include "listfixture.h"
#include "lists/matrix/allergen_lists.h"
#include "lists/matrix/gyakorisaglista.h"

#include <gtest/gtest.h>

using namespace liststest;

namespace {

class Quality : public ListDb {
  protected:
    // Stores the code, the full name and the short name. The article texts are built from the
    // short name and the recipe lines from the full one.
    void allergen(const QString& kod, const QString& nev, const QString& rovid) {
        conn->exec("INSERT INTO alergenek (KOD, NEV, ROVIDITES) VALUES (?, ?, ?)", {kod, nev, rovid});
    }
};

// The grid with "[X]" on the given days.
QString grid(std::initializer_list<int> days) {
    // 31 cells of three characters, whatever the length of the month. Day d starts at 3 x (d - 1):
    // day 7 at 18 and day 31 at 90. Both cell texts must be three characters wide, or the later
    // days would shift.
    QString g = frequency::kEmptyCell.repeated(31);
    for (int d : days)
        g.replace(3 * (d - 1), 3, frequency::kServedCell);
    return g;
}

TEST_F(Quality, FrequencyCountsMenuLinesAndMarksTheDays) {
    recipe("R1", "Gulyás", 10);
    recipe("R2", "Rizs", 10);
    conn->exec("UPDATE receptfej SET KATEGORIA = 'Levesek', KORCSOPORT = 'felnőtt' WHERE KOD = 'R1'");
    conn->exec("UPDATE receptfej SET KATEGORIA = 'Köretek', KORCSOPORT = 'óvoda' WHERE KOD = 'R2'");
    // The two lines of R1 stand on the first and last day of May, so both ends of the month are
    // tested. Their dish names differ from each other, and the row must carry the name served on
    // the 1st.
    menuLine("2019.05.01", "123", "3 Ebéd ", "R1", "Gulyásleves", 10);
    menuLine("2019.05.31", "124", "3 Ebéd ", "R1", "Gulyás", 10);
    menuLine("2019.05.07", "123", "3 Ebéd ", "R2", "Párolt rizs", 10);
    // A second line of R2 on the same day raises its count to 2 but leaves one mark in the grid:
    // lines are counted, days are marked.
    menuLine("2019.05.07", "124", "5 Vacsora", "R2", "Párolt rizs", 10);
    menuLine("2019.05.08", "123", "3 Ebéd ", "R9", "Ismeretlen étel", 10); // no head
    menuLine("2019.06.01", "123", "3 Ebéd ", "R1", "Gulyás", 10);          // another month

    // A day in the middle of the month still collects the month from its first day to its last.
    const frequency::Month m = frequency::collect(*conn, "2019.05.15");
    // The rows are indexed below, so a wrong number of them has to end the test here.
    ASSERT_EQ(m.rows.size(), 3u);
    struct Expected {
        const char* recipe;
        QString name, category;
        double count;
        QString grid;
    };
    const Expected expected[] = {
        {"R1", "Gulyásleves ( felnőtt ) ", "Levesek", 2, grid({1, 31})},
        {"R2", "Párolt rizs ( óvoda ) ", "Köretek", 2, grid({7})},
        // Never the values of the recipe looked up before it.
        {"R9", "Ismeretlen étel", "", 1, grid({8})},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].recipe);
        EXPECT_EQ(m.rows[i].recipe, expected[i].recipe);
        EXPECT_EQ(m.rows[i].name, expected[i].name);
        EXPECT_EQ(m.rows[i].category, expected[i].category);
        EXPECT_EQ(m.rows[i].count, expected[i].count);
        EXPECT_EQ(m.rows[i].grid, expected[i].grid);
    }
    // A recipe without a head keeps its row and its count, and is named here as well.
    EXPECT_EQ(m.unknown, QStringList{"R9"});

    // The list builds the table when it prints, by category.
    Tgyakorisaglista list("2019.05.15");
    const report::Document& doc = prepared(list);
    // Three rows after printing, as many as the collection above gave.
    EXPECT_EQ(num("SELECT COUNT(*) FROM gyakorisag"), 3);
    // The empty category sorts first, then "Köretek", then "Levesek", which reverses the order of
    // the collected rows. R1 is therefore the third grid looked at below.
    EXPECT_EQ(named(doc, "receptkod"), QStringList({"R9", "R2", "R1"}));
    EXPECT_EQ(named(doc, "katnev"), QStringList({"", "Köretek", "Levesek"}));
    EXPECT_EQ(named(doc, "h01").value(2), grid({1, 31}));
    EXPECT_EQ(named(doc, "ismeretlen"), QStringList{"Ismeretlen receptkód: R9"});
}

TEST_F(Quality, ArticleAllergensByWholeCode) {
    // Code "1" is contained in "14" and the short name "tej" in "tejf". A search by part of a text
    // would drop one of them or take the wrong one.
    allergen("1", "Glutén", "glut");
    allergen("14", "Tejfehérje", "tejf");
    allergen("7", "Tej", "tej");
    // Built after the inserts, so that the three allergens are there to be looked up.
    const allergens::Names names(*conn);
    struct Case {
        const char* what;
        QStringList codes;
        QString text;
    };
    // Empty codes are passed over, and each name ends with a comma. "7" and "7 " are one code. Two
    // unknown codes give a single "ism.," at the place of the first.
    const Case cases[] = {
        {"two codes, one inside the other", {"1", "", "14"}, "glut,tejf,"},
        {"a short name inside another", {"14", "7"}, "tejf,tej,"},
        {"a repeated code", {"7", "7 "}, "tej,"},
        {"unknown codes", {"98", "1", "99"}, "ism.,glut,"},
        {"none", {"", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(allergens::articleText(c.codes, names), c.text);
    }
    // Unlike allergens, additives are not reduced to one of each: E100 stays twice, and only the
    // empty one is left out.
    EXPECT_EQ(allergens::additiveText({"E100", "", "E100", "E202"}), "E100,E100,E202,");
    // An unknown code adds no line here, whereas the article text marks it with "ism.".
    EXPECT_EQ(allergens::recipeLines({"1", "99", "14"}, names), "1 Glutén\n14 Tejfehérje");
}

TEST_F(Quality, MenuAllergenListHoldsTheWeeksRecipes) {
    allergen("1", "Glutén", "glut");
    recipe("R1", "Gulyás", 10);
    recipe("R2", "Almás pite", 10);
    recipe("R3", "Jövő heti", 10);
    conn->exec("UPDATE receptfej SET ALER1 = '1', ALER2 = '99' WHERE KOD = 'R2'");
    // A row left by an earlier run. The count of 2 below shows that it is removed before the new
    // ones are written.
    conn->exec("INSERT INTO etlapgyujto_alergen (RECKOD, RECNEV) VALUES ('OLD', 'Régi sor')");
    menuLine("2019.06.03", "123", "3 Ebéd ", "R1", "Gulyás", 10);
    // The 9th is the sixth day after the start and the last one taken. Two menu lines of R2 must
    // still give one row.
    menuLine("2019.06.09", "123", "3 Ebéd ", "R2", "Pite", 10);
    menuLine("2019.06.09", "124", "3 Ebéd ", "R2", "Pite", 10);
    menuLine("2019.06.10", "123", "3 Ebéd ", "R3", "Jövő heti", 10); // today + 7
    menuLine("2019.06.02", "123", "3 Ebéd ", "R3", "Tegnapi", 10);   // yesterday

    Talergenlista list(day("2019.06.03"));
    // Checked before anything is printed: the constructor alone fills the table.
    EXPECT_EQ(num("SELECT COUNT(*) FROM etlapgyujto_alergen"), 2);
    const report::Document& doc = prepared(list);
    // Sorted by name, and the name is that of the recipe head, "Almás pite", not the "Pite" of the
    // menu.
    EXPECT_EQ(named(doc, "recnev"), QStringList({"Almás pite", "Gulyás"}));
    EXPECT_EQ(named(doc, "QRMemo1"), QStringList({"1 Glutén", ""}));
}

TEST_F(Quality, ArticleListsGroupByLedgerAccount) {
    conn->exec("INSERT INTO fokszamok (KOD, NEV) VALUES ('200', 'Zöldség'), ('100', 'Hús')");
    // The rows are inserted out of order. A1 has null nutrient values, and account 300 of C1 has
    // no name in fokszamok.
    conn->exec("INSERT INTO cikktorzs (KOD, NEV, SZAMLASZAM, ZSIR, KALORIA_KK, ALERG1, EKOD1) VALUES "
               "('B2', 'Répa', '200', 0.4, 35.6, '', ''), ('A9', 'Csirke', '100', 12, 210, '1', 'E250'), "
               "('A1', 'Marha', '100', NULL, NULL, '', ''), ('C1', 'Só', '300', 0, 0, '', '')");
    allergen("1", "Glutén", "glut");
    {
        Tcikktorzslistaenergia list;
        const report::Document& doc = prepared(list);
        EXPECT_EQ(named(doc, "szamlaszam"), QStringList({"100", "200", "300"}));
        EXPECT_EQ(named(doc, "focsoportnev"), QStringList({"Hús", "Zöldség", ""}));
        EXPECT_EQ(named(doc, "kod"), QStringList({"A1", "A9", "B2", "C1"}));
        // A null value prints as "0", the same as a stored zero; below, 35.6 is rounded to "36".
        EXPECT_EQ(named(doc, "zsir"), QStringList({"0", "12", "0", "0"}));
        EXPECT_EQ(named(doc, "kaloria_kk"), QStringList({"0", "210", "36", "0"}));
        // The page header names the account of the page's first row, the first page's too.
        EXPECT_EQ(named(doc, "fejszamlaszam"), QStringList{"100"});
        EXPECT_EQ(named(doc, "fejfocsoportnev"), QStringList{"Hús"});
    }
    Tcikktorzslista_allergen list;
    const report::Document& doc = prepared(list);
    // The texts follow the article order A1, A9, B2, C1, so only the second row has any.
    EXPECT_EQ(named(doc, "QRL_allergenek"), QStringList({"", "glut,", "", ""}));
    EXPECT_EQ(named(doc, "QRL_adalekok"), QStringList({"", "E250,", "", ""}));
}

} // namespace
