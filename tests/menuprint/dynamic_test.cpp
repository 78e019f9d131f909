// The dynamic weekly prints, plain and with allergens: the dish texts and
// their highlighted runs, the nutrient block, the choice of the layout, and
// every layout read from its page model.
#include "common/settings.h"
#include "common/allergen_names.h"
#include "menuprint/dynamic_grid.h"
#include "menuprint/etlapnyomkulsomsz_dinamikus.h"
#include "menuprint/print_selection.h"
#include "platform/report/renderer.h"
#include "menus/weekfixture.h"
#include "support/scripted_modal.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace menuprint;
using Dish = menus::MenuCellAccumulator::Dish;

namespace {

// The code is the position plus one, which the expected texts below rely on: "1" is G, "3" is T,
// "7" is L, "9" is Z and "14" is Pu. Code "15" is known but has an empty short name, which differs
// from an unknown code such as "98".
AllergenNames fourteen() {
    AllergenNames names;
    const char* shorts[] = {"G",   "Rák", "T",  "Hal", "Fm",  "Szó", "L",
                            "Dió", "Z",   "Mu", "Sz",  "Kén", "Cs",  "Pu"};
    for (int i = 0; i < 14; ++i)
        names.add(QString::number(i + 1), QString::fromUtf8(shorts[i]));
    names.add(QStringLiteral("15"), QString()); // no short name
    return names;
}

// The red parts of the runs, and the text of all runs.
QStringList redParts(const std::vector<report::TextRun>& runs) {
    QStringList out;
    // The parts keep the order of the runs and repeats are not merged, so a caller can check how
    // many dishes carry a list as well as what each list says.
    for (const report::TextRun& r : runs)
        if (r.style.color == QColor(255, 0, 0)) out << r.text;
    return out;
}
QString joined(const std::vector<report::TextRun>& runs) {
    QString out;
    for (const report::TextRun& r : runs)
        out += r.text;
    return out;
}

// Each case goes the way a cell goes in the print: dishEntries turns the codes into a list per
// dish, cellText makes the plain text and formazas the styled runs. Both results come from the
// same entries and the same dish separator, so they can be compared with each other.
TEST(DynamicCells, DishTextAndHighlightedRuns) {
    struct Case {
        const char* name;
        const char* form;
        // The first flag asks for dishes that run on in one line, which the layout may ignore; the
        // second puts the codes in the parentheses in place of the short names.
        bool condensed, coded;
        std::vector<Dish> dishes;
        // This is the text of cellText with the separator after the last dish still in place,
        // hence the closing "\r" or ", " in the expected values.
        const char* text;
        QStringList red;
    };
    // Codes 1 and 7 give "G, L". The last member tells whether the recipe was found; the case of
    // the missing recipe sets it to false and gets the stored name with no parentheses.
    const Dish bab{"Bableves", {"1", "7"}, true};
    const Dish kenyer{"Kenyér", {}, true};
    // Besides the separators, the cases pin down how codes are read. The list 1, 14, 1 prints "G,
    // Pu": a repeated code counts once, and 14 is not mistaken for a 1. The list 15, 98, 99 prints
    // "15,ism.,": the empty short name falls back to its code and the two unknown codes share one
    // "ism.".
    const Case cases[] = {
        {"_c5: \", \" between the short names, the last cut, a line break after the dish",
         "Tetlapnyomkulsomsz_c5",
         false,
         false,
         {bab},
         "Bableves (G, L)\r",
         {"(G, L)"}},
        {"_c4: \",\" after each short name, the last kept",
         "Tetlapnyomkulsomsz_c4",
         false,
         false,
         {bab},
         "Bableves (G,L,)\r",
         {"(G,L,)"}},
        {"_c5 condensed: the dishes run on, each followed by \", \"",
         "Tetlapnyomkulsomsz_c5",
         true,
         false,
         {bab, kenyer},
         "Bableves (G, L), Kenyér, ",
         {"(G, L)"}},
        {"_c4 ignores the condensed layout",
         "Tetlapnyomkulsomsz_c4",
         true,
         false,
         {bab, kenyer},
         "Bableves (G,L,)\rKenyér\r",
         {"(G,L,)"}},
        {"coded: the codes in the parentheses",
         "Tetlapnyomkulsomsz_c5",
         false,
         true,
         {bab},
         "Bableves (1, 7)\r",
         {"(1, 7)"}},
        {"codes 14 then 1: both (whole codes)",
         "Tetlapnyomkulsomsz_c",
         false,
         true,
         {{"Hal", {"14", "1"}, true}},
         "Hal (14, 1)\r",
         {"(14, 1)"}},
        {"codes 1 then 14: both",
         "Tetlapnyomkulsomsz_c",
         false,
         false,
         {{"Hal", {"1", "14", "1"}, true}},
         "Hal (G, Pu)\r",
         {"(G, Pu)"}},
        {"two dishes sharing an allergen each list it",
         "Tetlapnyomkulsomsz_c",
         false,
         false,
         {bab, {"Tészta", {"1"}, true}},
         "Bableves (G, L)\rTészta (G)\r",
         {"(G, L)", "(G)"}},
        {"an empty short name prints the code; an unknown code \"ism.\", once",
         "Tetlapnyomkulsomsz_c_6napos",
         false,
         false,
         {{"Leves", {"15", "98", "99"}, true}},
         "Leves (15,ism.,)\r",
         {"(15,ism.,)"}},
        {"a name with its own parentheses: only the allergen run is red",
         "Tetlapnyomkulsomsz_c5",
         false,
         false,
         {{"Rakott (házi) krumpli", {"3"}, true}},
         "Rakott (házi) krumpli (T)\r",
         {"(T)"}},
        {"a missing recipe: the stored name, no allergens",
         "Tetlapnyomkulsomsz_c5",
         false,
         false,
         {{"Saját leves", {}, false}},
         "Saját leves\r",
         {}},
    };
    const AllergenNames names = fourteen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DynamicMember* m = dynamicMember(QString::fromLatin1(c.form));
        // Stops here for a name that is not among the layouts, since the next line reads through
        // the pointer.
        ASSERT_TRUE(m);
        const std::vector<DishEntry> entries = dishEntries(c.dishes, names, c.coded, m->listSeparator);
        // The separator depends on the layout as well as on the flag: with condensed set, _c5
        // answers ", " while _c4 stays with the line break.
        const QString text = cellText(entries, dishSeparator(*m, c.condensed));
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        const auto runs = formazas(entries, dishSeparator(*m, c.condensed));
        EXPECT_EQ(redParts(runs), c.red);
        // The runs print the cell's text without its closing line break.
        EXPECT_EQ(text.endsWith('\r') ? joined(runs) + '\r' : joined(runs), text);
        // There are just two styles: an allergen list is red, 7 point and not bold, and the rest
        // is black, 8 point and bold. Colour is therefore enough to tell which size and weight a
        // run must have.
        for (const report::TextRun& r : runs) {
            const bool red = r.style.color == QColor(255, 0, 0);
            EXPECT_EQ(r.style.family, "Times New Roman");
            EXPECT_EQ(r.style.pointSize, red ? 7 : 8) << r.text.toStdString();
            EXPECT_EQ(r.style.bold, !red) << r.text.toStdString();
            if (!red) {
                EXPECT_EQ(r.style.color, QColor(Qt::black));
            }
        }
    }
}

// A box too small for its dishes: names are cut, allergens stay whole; a
// box too small even for the allergens shrinks.
TEST(DynamicCells, AFixedBoxCutsNamesNeverAllergens) {
    const auto list = DynamicMember::ListSeparator::CommaBlankLastCut;
    // The names are long and the lists short, so a narrow box can be met by shortening names
    // alone.
    const std::vector<DishEntry> dishes = {
        {"Paradicsomos káposzta főtt burgonyával", {"G", "T", "L"}, list},
        {"Zöldborsó főzelék sertéspörkölttel", {"Z"}, list},
    };
    const FittedDishes roomy = fitDishes(dishes, "\r", QSizeF(80, 40));
    EXPECT_FALSE(roomy.cut);
    // A scale of 1 means the type keeps its normal size; the box of 80 by 40 needs neither a cut
    // nor smaller type.
    EXPECT_EQ(roomy.scale, 1);

    const FittedDishes narrow = fitDishes(dishes, "\r", QSizeF(30, 7));
    EXPECT_TRUE(narrow.cut);
    // The lists are compared in full and in order, so a list that lost a name or its closing
    // parenthesis would fail even though the dish names were shortened.
    EXPECT_EQ(redParts(narrow.runs), QStringList({"(G, T, L)", "(Z)"}));
    // The ellipsis is what shows the reader that a name was shortened.
    EXPECT_TRUE(joined(narrow.runs).contains(QStringLiteral("…")));

    // Here the list is the long part: cutting "Leves" cannot make room for five names in a box of
    // 25 by 3. The only way left is smaller type, so the scale drops below 1 and the list still
    // comes out complete.
    const FittedDishes tiny =
        fitDishes({{"Leves", {"Glutén", "Tojás", "Tej", "Zeller", "Mustár"}, list}}, "\r", QSizeF(25, 3));
    EXPECT_LT(tiny.scale, 1);
    EXPECT_EQ(redParts(tiny.runs), QStringList({"(Glutén, Tojás, Tej, Zeller, Mustár)"}));
}

// Makes a line that counts as a dish with a known recipe, with every figure but the energy left at
// its default. A test then sets just the figure it is about.
menuprint::MenuLine energyLine(int meal, int day, double kj) {
    menuprint::MenuLine l;
    l.meal = meal;
    l.day = day;
    l.energia = kj;
    l.recipeFound = true;
    l.recipeName = QStringLiteral("Étel");
    return l;
}

// Each line is put on its own day of meal 3, so that every cell shows one rule of the block: the
// conversion to kcal, the salt, the missing energy, and a day that got no line at all.
TEST(DynamicCells, NutrientBlock) {
    const DynamicMember& b = *dynamicMember("Tetlapnyomkulsomsz_b");
    const DynamicMember& c = *dynamicMember("Tetlapnyomkulsomsz_c");
    const AllergenNames names = fourteen();
    menus::MenuCellAccumulator cells("\r");
    // ASSERT_TRUE needs a function that returns void and leaves only that function. A refused line
    // therefore marks the test as failed, but the lines after this call still run.
    auto add = [&](menuprint::MenuLine l) { ASSERT_TRUE(cells.add(l, names)); };
    menuprint::MenuLine a = energyLine(3, 1, 836);
    // Prints as "12": the gram figures in the block have no decimals, apart from salt, which has
    // two.
    a.feherje = 12.4;
    a.allergenCodes = {"1", "7"};
    add(a);
    add(energyLine(3, 2, 500));
    menuprint::MenuLine salt = energyLine(3, 3, 100);
    // Half a gram of salt plus the salt that answers to 400 mg of sodium. The expected 1,50 g
    // means the sodium counts two and a half times: 0.4 g gives 1.0 g, and 0.5 g is added.
    salt.so = menuprint::saltOf(0.5, 400);
    add(salt);
    // Protein without energy: the block of a layout with allergens must still be blank, because
    // the energy alone decides whether it prints.
    menuprint::MenuLine noEnergy = energyLine(3, 4, 0);
    noEnergy.feherje = 20;
    add(noEnergy);
    // Energy is converted at about 4.18 kJ to the kcal and rounded: 836 gives 200, 500 gives 120
    // and 100 gives 24. The figures are padded to a fixed width, so the blanks in the expected
    // texts count. Only the plain layout closes with an "Allergén:" line.
    struct Case {
        const char* name;
        const DynamicMember& member;
        int day;
        const char* text;
    } cases[] = {
        {"836 kJ, with its allergens", b, 1,
         "E: 836(Kj)  200(KCal)\rF: 12(g)Kol:  0(g)Sz:  0(g)\rZsir:  0(g)Cuk:  0(g)Só:0,00(g)\r"
         "Tel.Zs:  0(g)Ca:   0(mg)\rAllergén:G,L,\r"},
        {"500 kJ is 120 kcal", b, 2,
         "E: 500(Kj)  120(KCal)\rF:  0(g)Kol:  0(g)Sz:  0(g)\rZsir:  0(g)Cuk:  0(g)Só:0,00(g)\r"
         "Tel.Zs:  0(g)Ca:   0(mg)\rAllergén:\r"},
        {"salt 0.5 g and sodium 400 mg", c, 3,
         "E: 100(Kj)   24(KCal)\rF:  0(g)Kol:  0(g)Sz:  0(g)\rZsir:  0(g)Cuk:  0(g)Só:1,50(g)\r"
         "Tel.Zs:  0(g)Ca:   0(mg)\r"},
        {"no energy: the block is blank in the layouts with allergens", c, 4, ""},
        {"an empty cell of a plain layout prints zeros and nothing after \"Allergén:\"", b, 5,
         "E:   0(Kj)    0(KCal)\rF:  0(g)Kol:  0(g)Sz:  0(g)\rZsir:  0(g)Cuk:  0(g)Só:0,00(g)\r"
         "Tel.Zs:  0(g)Ca:   0(mg)\rAllergén:\r"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The meal is fixed at 3, so the day alone picks the cell. Day 5 got no line and shows how
        // a plain layout treats an empty cell.
        EXPECT_EQ(tapszerk(cells, 3, k.day, k.member), QString::fromUtf8(k.text));
    }
}

// The three meal counts and three day counts are tried with and without allergens. Five and six
// day layouts exist for three and four meals; with five meals the seven day layout is taken
// whatever number of days was asked for.
TEST(DynamicSelection, MealsDaysAndAllergensPickTheLayout) {
    struct Case {
        int days, meals;
        const char *plain, *allergens;
        // The columns of the layout that is picked, which can be more than the days asked for: 5
        // days with 5 meals gives 7.
        int columns;
    } cases[] = {
        {7, 3, "Tetlapnyomkulsomsz_b", "Tetlapnyomkulsomsz_c", 7},
        {7, 4, "Tetlapnyomkulsomsz_b4", "Tetlapnyomkulsomsz_c4", 7},
        {7, 5, "Tetlapnyomkulsomsz_b5", "Tetlapnyomkulsomsz_c5", 7},
        {5, 3, "Tetlapnyomkulsomsz_b_5napos", "Tetlapnyomkulsomsz_c_5napos", 5},
        {5, 4, "Tetlapnyomkulsomsz_b4_5napos", "Tetlapnyomkulsomsz_c4_5napos", 5},
        {5, 5, "Tetlapnyomkulsomsz_b5", "Tetlapnyomkulsomsz_c5", 7},
        {6, 3, "Tetlapnyomkulsomsz_b_6napos", "Tetlapnyomkulsomsz_c_6napos", 6},
        {6, 4, "Tetlapnyomkulsomsz_b4_6napos", "Tetlapnyomkulsomsz_c4_6napos", 6},
        {6, 5, "Tetlapnyomkulsomsz_b5", "Tetlapnyomkulsomsz_c5", 7},
    };
    for (const Case& c : cases) {
        for (bool allergens : {false, true}) {
            const DynamicMember* m = dynamicMemberFor(c.days, c.meals, allergens);
            // The result is tested before it is read, because a combination without a layout gives
            // back nothing, as the loop further down expects.
            ASSERT_TRUE(m) << c.plain;
            EXPECT_EQ(m->form, allergens ? c.allergens : c.plain);
            EXPECT_EQ(m->days, c.columns);
            EXPECT_EQ(m->rows, c.meals);
            EXPECT_EQ(m->perDish(), allergens);
        }
    }
    // Meal counts outside three to five have no layout, with or without allergens. The caller has
    // to be ready for an empty result.
    for (int meals : {0, 2, 6, 8})
        for (int days : {5, 6, 7}) {
            EXPECT_FALSE(dynamicMemberFor(days, meals, false));
            EXPECT_FALSE(dynamicMemberFor(days, meals, true));
        }
    // Seven plain layouts and seven with allergens: three widths each for three and four meals,
    // and one for five meals. A new layout has to be added to the table above as well as here.
    EXPECT_EQ(dynamicMembers().size(), 14u);
}

// Work number "001", the week of Monday 2019.06.03: breakfast, two lunches
// (one with its own parentheses), Utóvacsora, Ebéd C with an unknown
// allergen code and a meal "9" on Monday; a missing recipe on Tuesday; four
// long dishes at Wednesday's breakfast; lunch on Saturday, breakfast on
// Sunday. "0011" shares the first three characters; "010" does not.
class DynamicPrint : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        using namespace weektest;
        addAllergens(*conn);
        addWorkNumber(*conn, "001", "Napsugár Óvoda");
        // The codes refer to the rows that addAllergens stored. The expected texts below read them
        // as 1 Glutén, 3 Tojás, 7 Tej and 9 Zeller; code 99 of the pizza has no row and prints as
        // "ism.".
        addRecipe(*conn, "R0", "Kakaó", {"7"});
        addRecipe(*conn, "R1", "Bableves", {"1", "7"});
        addRecipe(*conn, "R2", "Rakott (házi) krumpli", {"1", "3"});
        addRecipe(*conn, "R3", "Joghurt", {"7"});
        addRecipe(*conn, "R4", "Pizza", {"1", "99"});
        addRecipe(*conn, "R5", "Paradicsomos káposzta sült kolbásszal", {"1", "3", "7", "9"});
        // The fifth value is the stored dish name. It is "x" where the recipe exists, so a print
        // that took the stored name in place of the recipe's would show at once. The figures after
        // it start with the energy; the full row on Monday fills every figure checked in the
        // nutrient block.
        addLines(*conn, {{"2019.06.03", "001", "1 Reggeli", "R0", "x", 836, 5},
                         {"2019.06.03", "001", "3 Ebéd ", "R1", "x", 1000, 10, 5, 20, 2, 0.5, 400, 30},
                         {"2019.06.03", "0011", "3 Ebéd ", "R2", "x", 500},
                         {"2019.06.03", "001", "7 Utóvacsora ", "R3", "x", 300},
                         {"2019.06.03", "001", "8 Ebéd C", "R4", "x", 900},
                         {"2019.06.03", "001", "9 Más", "R1", "x", 100},
                         {"2019.06.04", "001", "3 Ebéd ", "NINCS", "Saját leves", 400},
                         {"2019.06.05", "001", "1 Reggeli", "R5", "x", 100},
                         {"2019.06.05", "001", "1 Reggeli", "R5", "x", 100},
                         {"2019.06.05", "001", "1 Reggeli", "R5", "x", 100},
                         {"2019.06.05", "001", "1 Reggeli", "R5", "x", 100},
                         {"2019.06.08", "001", "3 Ebéd ", "R1", "x", 700},
                         {"2019.06.09", "001", "1 Reggeli", "R0", "x", 350},
                         {"2019.06.03", "010", "3 Ebéd ", "R3", "Idegen", 999},
                         {"2019.06.10", "001", "3 Ebéd ", "R3", "Jövő hét", 999}});
        // These settings belong to the running session and not to the database, so they last
        // beyond the test unless TearDown clears them.
        session::current().tulajnev = "Próba Konyha";
        session::current().tulajvaros = "1111 Budapest";
        session::current().tulajcim = "Fő utca 1.";
        session::current().lablecszoveg = "Pelvar lábléc";
    }
    void TearDown() override {
        session::current().tulajnev.clear();
        session::current().tulajvaros.clear();
        session::current().tulajcim.clear();
        session::current().lablecszoveg.clear();
        // Reset here as well as in the logo test, because a failed ASSERT there leaves the test
        // before its own reset is reached.
        session::current().logokell = false;
        SchemaTest::TearDown();
    }
    // Meals are given by their number from 1 and stored from index 0, so the order of the list
    // does not matter: {8, 1, 7} and {1, 7, 8} are the same choice. A number below 1 or past the
    // end of the array must not be passed.
    static menus::PrintOptions options(std::initializer_list<int> meals) {
        menus::PrintOptions o;
        for (int m : meals)
            o.meals[size_t(m - 1)] = true;
        // A day in the middle of the week on purpose: the print has to go back to Monday
        // 2019.06.03 by itself.
        o.date = QDate(2019, 6, 6); // a Thursday
        o.workNumber = QStringLiteral("001");
        // No name from the editor: it is found by the code.
        return o;
    }
    // Answers and records the message boxes of the prints built in a test. A test that builds
    // several prints has to clear the messages in between when it counts them.
    ScriptedModal modal;
};

// The answer "(none)" keeps an item that is not on the page apart from one that printed empty.
// Several tests below depend on that difference.
QString textOf(const report::Document& doc, const QString& name) {
    const auto all = doc.findAll(name);
    return all.empty() ? QStringLiteral("(none)") : all.front()->text;
}
// Gives the first item of that name on any page, or null. The pointer leads into the document, so
// it must not be used after the print that owns the document is gone.
const report::PageItem* itemOf(const report::Document& doc, const QString& name) {
    for (const report::Page& p : doc.pages)
        for (const report::PageItem& it : p.items)
            if (it.name == name) return &it;
    return nullptr;
}

TEST_F(DynamicPrint, EveryLayoutOnItsPage) {
    // Indexed by row, so a layout can be checked with its first m.rows names; five is the largest
    // number of rows.
    const char* const captionNames[] = {"QRL_elso", "QRL_masodik", "QR_harmadik", "QR_negyedik", "QRotodik"};
    for (const DynamicMember& m : dynamicMembers()) {
        SCOPED_TRACE(m.form.toStdString());
        // Utóvacsora and Ebéd C always: their rows come last, Utóvacsora first.
        const auto o = m.rows == 3   ? options({8, 1, 7})
                       : m.rows == 4 ? options({1, 3, 7, 8})
                                     : options({1, 2, 3, 7, 8});
        // The script is shared by the whole loop, while the count at the end of each round expects
        // the single warning of one layout.
        modal.messages.clear();
        // The constructor does all the work: when it returns, the page is laid out and the warning
        // has been shown.
        Tetlapnyomkulsomsz_dinamikus print(m, o);
        const report::Document& doc = print.szamlanyomtatas.document();
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_TRUE(doc.landscape);
        EXPECT_EQ(doc.title, m.caption);

        QStringList captions;
        for (int r = 0; r < m.rows; ++r)
            captions << textOf(doc, captionNames[r]);
        const QString breakfast = m.form.endsWith("_6napos") && m.perDish() ? "Regelli" : "Reggeli";
        QStringList expected{breakfast};
        // Follows the meals chosen above: four rows add the lunch to the breakfast, five rows add
        // "Tízórai" before it. The two late meals close the list in every layout.
        if (m.rows >= 4) expected << (m.rows == 5 ? QStringList{"Tízórai", "Ebéd"} : QStringList{"Ebéd"});
        expected << "Utóvacsora"
                 << "Ebéd C";
        EXPECT_EQ(captions, expected);

        // Columns and their dates; every layout titles the whole week.
        for (int d = 1; d <= 7; ++d)
            EXPECT_EQ(textOf(doc, QStringLiteral("napnev%1").arg(d)) != "(none)", d <= m.days) << d;
        // The first column prints its date without a closing point, unlike the second.
        EXPECT_EQ(textOf(doc, "QRLabel2"), "2019.06.03");
        EXPECT_EQ(textOf(doc, "QRLabel9"), "2019.06.04.");
        EXPECT_EQ(textOf(doc, "QRdatumtoldatumig"), "2019.06.03 -  2019.06.09.");
        EXPECT_EQ(textOf(doc, "QRLabel5"), "Étlap ( Napsugár Óvoda )");
        EXPECT_EQ(textOf(doc, "QRLabel18"), "Élelmezésvezető");
        EXPECT_EQ(textOf(doc, "QRDBText1"), "2019.06.03.");
        EXPECT_EQ(textOf(doc, "QRLabel35"), "Pelvar lábléc");
        EXPECT_EQ(textOf(doc, "QRLvaltoztatas_jog"), m.form == "Tetlapnyomkulsomsz_c_6napos"
                                                         ? "Az étlapváltozatás jogát fenntartjuk !"
                                                         : "Az étlapváltoztatás jogát fenntartjuk !");
        EXPECT_EQ(textOf(doc, "QRLabel17"), m.perDish() ? "Fő utca 1." : "(none)");

        // Monday breakfast (row 1), Ebéd C (the last row) and Sunday.
        const QString last = QString::number(m.rows);
        // Cell names are "QRMemo" with the day and then the row; a closing "t" marks the nutrient
        // block of the same cell. In a layout with five rows Ebéd C on Monday is therefore
        // "QRMemo15".
        if (m.perDish()) {
            EXPECT_EQ(textOf(doc, "QRMemo11"), m.listSeparator == DynamicMember::ListSeparator::CommaKept
                                                   ? "Kakaó (Tej,)"
                                                   : "Kakaó (Tej)");
            // The pizza has codes 1 and 99, so a known name and the word for an unknown code stand
            // in the same red list.
            EXPECT_EQ(redParts(itemOf(doc, "QRMemo1" + last)->runs),
                      QStringList{m.listSeparator == DynamicMember::ListSeparator::CommaKept
                                      ? "(Glutén,ism.,)"
                                      : "(Glutén, ism.)"});
            EXPECT_TRUE(textOf(doc, "QRMemo11t").startsWith("E: 836(Kj)  200(KCal)\rF:  5(g)"));
            EXPECT_FALSE(textOf(doc, "QRMemo11t").contains("Allergén"));
            // An empty cell has a blank block here, while the plain layouts below print the block
            // with zeros.
            EXPECT_EQ(textOf(doc, "QRMemo21t"), ""); // nothing on Tuesday morning
        } else {
            // The separator after the last dish stays when it is a comma and a blank; a closing
            // line break is dropped from the printed cell. So _b5 shows "Kakaó, " where the other
            // plain layouts show "Kakaó".
            const QString after = m.form == "Tetlapnyomkulsomsz_b5" ? ", " : ""; // the dishes run on
            EXPECT_EQ(textOf(doc, "QRMemo11"), "Kakaó" + after);
            EXPECT_EQ(textOf(doc, "QRMemo1" + last), "Pizza" + after);
            EXPECT_TRUE(textOf(doc, "QRMemo11t").endsWith("Allergén:Tej,"));
            EXPECT_TRUE(textOf(doc, "QRMemo21t").startsWith("E:   0(Kj)    0(KCal)"));
        }
        EXPECT_EQ(textOf(doc, "QRMemo71") != "(none)", m.days == 7);
        if (m.days == 7) {
            // Sunday's breakfast uses the same recipe as Monday's, so in a plain layout the two
            // cells must read the same.
            EXPECT_EQ(textOf(doc, "QRMemo71"),
                      m.perDish()
                          ? (m.listSeparator == DynamicMember::ListSeparator::CommaKept ? "Kakaó (Tej,)"
                                                                                        : "Kakaó (Tej)")
                          : textOf(doc, "QRMemo11"));
        }

        // One warning: the meal "9", the unknown allergen code.
        ASSERT_EQ(modal.messages.size(), 1u) << modal.texts().join('|').toStdString();
        const QString warning = modal.messages[0].text;
        EXPECT_EQ(modal.messages[0].icon, ui::MsgIcon::Warning);
        // The line that was left out is named by its date, its stored meal and the name from the
        // recipe, not by the stored "x".
        EXPECT_TRUE(
            warning.contains("Ismeretlen étkezés, 1 menüsor kimaradt:\n  2019.06.03. „9 Más” Bableves"))
            << warning.toStdString();
        // An unknown code is listed with the code and name of the recipe that holds it, so that
        // the user can find and correct it.
        EXPECT_TRUE(warning.contains("99 (R4 Pizza)"));
    }
}

// Meals 1, 3 and 5 make rows 1, 2 and 3, so lunch is the second digit 2 in the cell names below:
// "12" is Monday, "22" Tuesday and "62" Saturday.
TEST_F(DynamicPrint, LunchesSumsAndMissingRecipes) {
    auto o = options({1, 3, 5});
    Tetlapnyomkulsomsz_dinamikus plain(*dynamicMember("Tetlapnyomkulsomsz_b"), o);
    const report::Document& b = plain.szamlanyomtatas.document();
    // Two lunches (the other work number of the same three characters too),
    // each once in the cell's allergens; the missing recipe prints its stored name.
    EXPECT_EQ(textOf(b, "QRMemo12"), "Bableves\rRakott (házi) krumpli");
    // The block adds up both lunches: 1000 and 500 kJ give 1 500 kJ, or 359 kcal. Salt is 0.5 g
    // plus 1 g from the 400 mg of sodium. The allergens are joined in the order they first appear:
    // Glutén and Tej from the first dish, then Tojás from the second, with Glutén not repeated.
    EXPECT_EQ(textOf(b, "QRMemo12t"), "E:1 500(Kj)  359(KCal)\rF: 10(g)Kol:  0(g)Sz: 20(g)\r"
                                      "Zsir:  5(g)Cuk:  2(g)Só:1,50(g)\rTel.Zs:  0(g)Ca:  30(mg)\r"
                                      "Allergén:Glutén,Tej,Tojás,");
    EXPECT_EQ(textOf(b, "QRMemo22"), "Saját leves");
    EXPECT_EQ(textOf(b, "QRMemo62"), "Bableves"); // Saturday
    EXPECT_TRUE(
        modal.saw("Nincs ilyen recept, a tárolt név nyomtatva, allergének nélkül:\n  NINCS Saját leves"));

    // The same options are used again with the codes on, and with a heading and a signatory of
    // their own. Both texts take the place of the defaults that the layout test checks.
    o.allergensCoded = true;
    o.heading = "Heti étlap";
    o.signatory = "Kiss Anna";
    modal.messages.clear();
    Tetlapnyomkulsomsz_dinamikus coded(*dynamicMember("Tetlapnyomkulsomsz_c_5napos"), o);
    const report::Document& c = coded.szamlanyomtatas.document();
    // The dish from the other work number has its own list, since these layouts keep the allergens
    // with each dish and do not join them for the cell.
    EXPECT_EQ(textOf(c, "QRMemo12"), "Bableves (1,7,)\rRakott (házi) krumpli (1,3,)");
    EXPECT_EQ(redParts(itemOf(c, "QRMemo12")->runs), QStringList({"(1,7,)", "(1,3,)"}));
    EXPECT_EQ(textOf(c, "QRMemo22"), "Saját leves");
    EXPECT_EQ(textOf(c, "QRLabel5"), "Heti étlap");
    EXPECT_EQ(textOf(c, "QRLabel18"), "Kiss Anna");
    // The legend of every allergen row in stored order, and no notice.
    EXPECT_TRUE(textOf(c, "QRLabel35").startsWith("1=Glutén,2=Rák,3=Tojás,"));
    EXPECT_TRUE(textOf(c, "QRLabel35").endsWith("14=Puhatestű,"));
    EXPECT_FALSE(itemOf(c, "QRLabel35")->clipped); // the key to the codes is never cut
    EXPECT_EQ(textOf(c, "QRLvaltoztatas_jog"), "(none)");
    EXPECT_EQ(textOf(c, "QRMemo61"), "(none)"); // no Saturday in five days
}

// Wednesday's breakfast has four dishes with long names and four allergens each, which is more
// than a cell of the layout with five rows holds.
TEST_F(DynamicPrint, ACutCellIsNamedWithItsAllergensWhole) {
    Tetlapnyomkulsomsz_dinamikus print(*dynamicMember("Tetlapnyomkulsomsz_c5"), options({1, 2, 3, 7, 8}));
    const report::PageItem* wednesday = itemOf(print.szamlanyomtatas.document(), "QRMemo31");
    ASSERT_TRUE(wednesday);
    EXPECT_TRUE(wednesday->clipped);
    // Four lines with the same recipe stay four dishes, and each keeps its complete list although
    // the names are shortened.
    EXPECT_EQ(redParts(wednesday->runs), QStringList(4, "(Glutén, Tojás, Tej, Zeller)"));
    EXPECT_TRUE(wednesday->text.contains("…"));
    // The mark belongs to one cell: Monday's breakfast, with its single short dish, must not carry
    // it.
    EXPECT_FALSE(itemOf(print.szamlanyomtatas.document(), "QRMemo11")->clipped);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_TRUE(
        modal.messages[0].text.contains(Tetlapnyomkulsomsz_dinamikus::kCutHeading + "\n  Szerda, Reggeli"))
        << modal.messages[0].text.toStdString();
    // The warning names the cell by day and meal, once, however many of its dish names were cut.
    EXPECT_EQ(print.warnings().items(Tetlapnyomkulsomsz_dinamikus::kCutHeading),
              QStringList{"Szerda, Reggeli"});
}

// Four states of the logo are tried in turn on the same folder: no file, a file that is no
// picture, a real picture, and a real picture with the setting off. A logo that cannot be used
// costs one warning and never the print itself.
TEST_F(DynamicPrint, TheLogoPrintsWhenItCanBeRead) {
    QTemporaryDir dir;
    session::current().logokell = true;
    const DynamicMember& m = *dynamicMember("Tetlapnyomkulsomsz_c4_6napos");
    {
        Tetlapnyomkulsomsz_dinamikus missing(m, options({1, 3, 7, 8}), dir.path());
        EXPECT_FALSE(itemOf(missing.szamlanyomtatas.document(), "QR_logo"));
        EXPECT_EQ(missing.warnings().items(Tetlapnyomkulsomsz_dinamikus::kLogoHeading).size(), 1);
    }
    QFile broken(QDir(dir.path()).filePath("logo.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closing writes the buffered bytes out, so that the print below finds the broken content and
    // not an empty file.
    broken.close();
    {
        Tetlapnyomkulsomsz_dinamikus unreadable(m, options({1, 3, 7, 8}), dir.path());
        EXPECT_FALSE(itemOf(unreadable.szamlanyomtatas.document(), "QR_logo"));
        EXPECT_EQ(unreadable.warnings().items(Tetlapnyomkulsomsz_dinamikus::kLogoHeading).size(), 1);
    }
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    // Replaces the broken file of the same name. The ASSERT keeps a failed save from looking like
    // a fault of the print.
    ASSERT_TRUE(logo.save(QDir(dir.path()).filePath("logo.jpg"), "JPG"));
    modal.messages.clear();
    Tetlapnyomkulsomsz_dinamikus present(m, options({1, 3, 7, 8}), dir.path());
    const report::PageItem* pic = itemOf(present.szamlanyomtatas.document(), "QR_logo");
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->kind, report::ItemKind::Picture);
    EXPECT_TRUE(present.warnings().items(Tetlapnyomkulsomsz_dinamikus::kLogoHeading).isEmpty());
    // The readable picture is still in the folder, so its absence from the next page can come only
    // from the setting.
    session::current().logokell = false;
    Tetlapnyomkulsomsz_dinamikus off(m, options({1, 3, 7, 8}), dir.path());
    EXPECT_FALSE(itemOf(off.szamlanyomtatas.document(), "QR_logo"));
}

// Long allergen names in the narrow cells of the weekly layouts (the
// dishes with their allergens, the plain layouts' "Allergén:" line, the key
// to the codes): every line fits its box, so the renderer breaks none, and
// each name stands whole on one line.
TEST_F(DynamicPrint, AllergenNamesBreakOnlyBetweenNames) {
    // Short names as long as their column holds (16 characters).
    const QStringList names = {"Glutént tartalma", "Kén-dioxid és sz", "Halak",      "Tej, laktóz",
                               "Földimogyoró",     "Puhatestűek",      "Csillagfürt"};
    // Codes 31 to 37 follow the order of the names, which lets the lists below be taken from names
    // by position.
    for (int i = 0; i < names.size(); ++i)
        conn->exec("INSERT INTO alergenek (KOD, ROVIDITES) VALUES (?, ?)",
                   {QString::number(31 + i), names[i]});
    // The first recipe holds names 0 to 3, the second name 0 and names 4 to 6. They share one
    // name, so the joined list of a cell with both dishes still has seven different names.
    weektest::addRecipe(*conn, "R8", "Rántott hal", {"31", "32", "33", "34"});
    weektest::addRecipe(*conn, "R9", "Bableves", {"31", "35", "36", "37"});
    weektest::addLines(*conn, {{"2019.06.06", "001", "1 Reggeli", "R8", "x", 100},
                               {"2019.06.06", "001", "2 Tízórai", "R9", "x", 100},
                               {"2019.06.06", "001", "3 Ebéd ", "R8", "x", 100},
                               {"2019.06.06", "001", "3 Ebéd ", "R9", "x", 100}});
    // Thursday's cells: the names of each meal.
    const QStringList fish = names.mid(0, 4);
    const QStringList soup = QStringList{names[0]} + names.mid(4);
    // Indexed by meal minus one: breakfast has the fish, the second meal the soup, and lunch both
    // dishes and so every name.
    const std::vector<QStringList> byMeal = {fish, soup, names};
    // Each choice contains meals 1, 2 and 3 and has as many meals as its layout has rows. The
    // three meals checked are therefore always rows 1, 2 and 3.
    const struct {
        const char* form;
        std::initializer_list<int> meals;
        bool coded;
    } cases[] = {
        {"Tetlapnyomkulsomsz_c_6napos", {1, 2, 3}, false}, // six days, three meals
        {"Tetlapnyomkulsomsz_c5", {1, 2, 3, 4, 5}, false}, // ", " between the names
        {"Tetlapnyomkulsomsz_c4", {1, 2, 3, 5}, false},    {"Tetlapnyomkulsomsz_b_6napos", {1, 2, 3}, false},
        {"Tetlapnyomkulsomsz_b5", {1, 2, 3, 4, 5}, false}, {"Tetlapnyomkulsomsz_c_5napos", {1, 2, 3}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const DynamicMember& m = *dynamicMember(c.form);
        auto o = options(c.meals);
        o.allergensCoded = c.coded;
        Tetlapnyomkulsomsz_dinamikus print(m, o);
        const report::Document& doc = print.szamlanyomtatas.document();
        // Each item with the names it holds.
        std::vector<std::pair<const report::PageItem*, QStringList>> items;
        // With codes in the cells the names stand only in the key under the grid, so that one item
        // is checked. Otherwise the three Thursday cells are checked: the dish text where each
        // dish has its list, or the nutrient block with its "Allergén:" line in a plain layout.
        if (c.coded)
            items.push_back({itemOf(doc, "QRLabel35"), names});
        else
            for (int meal = 1; meal <= 3; ++meal)
                items.push_back({itemOf(doc, QString("QRMemo4%1%2").arg(meal).arg(m.perDish() ? "" : "t")),
                                 byMeal[size_t(meal - 1)]});
        int broken = 0;
        for (const auto& [item, held] : items) {
            ASSERT_TRUE(item);
            SCOPED_TRACE(item->name.toStdString());
            EXPECT_LE(report::textWidth(*item), item->rect.width()) << item->text.toStdString();
            // Two kinds of break can occur: "\r" separates dishes and the lines of the block, and
            // "\n" is the one put in where a list was too long. A name has to stand whole between
            // any two of them.
            const QStringList lines = item->text.split(QRegularExpression("[\r\n]"));
            for (const QString& name : held)
                EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                        [&](const QString& l) { return l.contains(name); }))
                    << name.toStdString() << " in " << item->text.toStdString();
            broken += item->text.count('\n');
        }
        // Without a single "\n" the names would have fitted unbroken, and the checks above would
        // say nothing about where a list breaks.
        EXPECT_GT(broken, 0); // the lists were too long for one line
    }
}

TEST_F(DynamicPrint, AnEmptyWeekPrintsTheGrid) {
    auto o = options({1, 3, 5});
    // A Wednesday without any stored lines; its Monday is 2020.01.06.
    o.date = QDate(2020, 1, 8);
    Tetlapnyomkulsomsz_dinamikus print(*dynamicMember("Tetlapnyomkulsomsz_b_6napos"), o);
    const report::Document& doc = print.szamlanyomtatas.document();
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(textOf(doc, "QRLabel2"), "2020.01.06");
    // An empty text and not "(none)": the cell is on the page although nothing is in it. Its block
    // still prints, with nothing after "Allergén:".
    EXPECT_EQ(textOf(doc, "QRMemo63"), "");
    EXPECT_TRUE(textOf(doc, "QRMemo63t").endsWith("Allergén:"));
    // This date comes from the menu lines, so it stays empty in a week that has none, while the
    // column dates still print.
    EXPECT_EQ(textOf(doc, "QRDBText1"), "");
    EXPECT_TRUE(modal.messages.empty());
}

} // namespace
