// The cells' number texts, names, walk and the reloads' placing, as tables.
#include "menus/menu_cells.h"
#include "menus/menu_values.h"
#include "platform/base/huformat.h"

#include <gtest/gtest.h>

using namespace menus;

namespace {

// Checks the helpers behind the menu editor's cells with plain values, without a database or a
// window. The tests follow a cell's data: numbers become padded texts, a recipe head becomes a
// cell's values, and those values are read back and added up into day totals. Other tests fix how
// a two-digit cell number maps to its place, meal, component names, next keyboard stop and free
// slot. The tests share no state, so they can run in any order.
TEST(MenuCells, NumberTexts) {
    // Cents are rounded half to even before printing: 0.125 gives 12.5 cents and goes to 12, 0.375
    // gives 37.5 and goes to 38. The fixed texts are padded on the left to nine characters, while
    // generalText adds neither padding nor trailing zeros.
    struct Case {
        const char* what;
        QString text;
        const char* expected;
    } cases[] = {
        {"ties go to the even cent", floattostr_kz(0.125), "     0,12"},
        {"and up when even is up", floattostr_kz(0.375), "     0,38"},
        {"negative cents", floattostr_kz(-1.005), "    -1,00"},
        {"no negative zero", floattostr_kz(-0.001), "     0,00"},
        {"cost on reload", wholeText(312.6), "      313"},
        {"energy on reload", wholeText(1045 / 4.18), "      250"},
        {"general format", generalText(12.5), "12,5"},
        {"general format, whole", generalText(25), "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text, QString::fromUtf8(c.expected));
    }
}

// The cell texts are written by the C library's formatter; they stay Qt's
// "%9.nf" digits on halves (away from zero), zeros and huge values too.
TEST(MenuCells, CellTextsKeepQtsFixedFormat) {
    const double values[] = {0,       -0.0,
                             2.5,     -2.5,
                             0.5,     -0.5,
                             268.5,   0.125,
                             -0.375,  1.005,
                             -1.005,  312.6,
                             99.995,  12.345,
                             -0.004,  1e15,
                             -1e16,   123456789.125,
                             1e300,   0.1 + 0.2,
                             7.0 / 3, -517414221793298.625};
    for (double v : values) {
        SCOPED_TRACE(v);
        QString whole = QString::asprintf("%9.0f", v);
        // A value such as -0.004 prints as "-0" at no decimals, so the expected text is rebuilt
        // from a positive zero to keep the sign out of the cell.
        if (whole.trimmed() == QLatin1String("-0")) whole = QString::asprintf("%9.0f", 0.0);
        EXPECT_EQ(wholeText(v), whole);
        // The expected cents are rounded before formatting, so "%9.2f" has no tie left to decide.
        // Without this step 0.125 could print as 0,13 instead of 0,12.
        const double cents = hu::roundHalfEven(v * 100) / 100;
        EXPECT_EQ(floattostr_kz(v), QString::asprintf("%9.2f", cents).replace('.', ','));
    }
}

TEST(MenuCells, ValuesOfAPickAndTheDayTotals) {
    // Energy is divided by 4.18, so 1045 gives 250. The salt value joins two sources: so = 1 plus
    // 400 mg sodium, which counts as 1 g, makes the 2,00 in v[0].
    RecipeHead h;
    h.energia = 1045;
    h.egysegar = 313;
    h.so = 1;
    h.t2 = 400; // mg sodium: 1 g salt
    h.t3 = 12.3456;
    const CellValues v = pickValues(h);
    EXPECT_EQ(v[2], "   250,00"); // kcal, with two zero decimals
    EXPECT_EQ(v[0], "     2,00");
    EXPECT_EQ(v[6], "    12,35");

    CellValues other = zeroValues();
    other[1] = QStringLiteral("  120,5");
    other[3] = QString(); // an emptied edit counts 0
    // The totals are parsed back from the padded comma texts, so index 1 gives 313 + 120,5 + 0 =
    // 433,50. The null text in index 3 must not make the sum fail.
    const DayTotals t = szamoldossze({{11, v}, {12, other}, {13, zeroValues()}});
    ASSERT_TRUE(t.ok) << t.message.toStdString();
    EXPECT_EQ(t.texts[1], "   433,50");
    EXPECT_EQ(t.texts[2], "   250,00");

    // A text that is a number only at its start is refused as a whole. The message must lead to
    // cell 25, the second entry, although cell 11 before it is good.
    other[4] = QStringLiteral("12a");
    const DayTotals bad = szamoldossze({{11, v}, {25, other}});
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.message.startsWith("Tizórai 5. sor\n")) << bad.message.toStdString();
    EXPECT_TRUE(bad.message.contains("Feh.(g)")) << bad.message.toStdString();
}

TEST(MenuCells, NamesOrdersAndMeals) {
    EXPECT_EQ(cellOrder().size(), size_t(kCellCount));
    EXPECT_EQ(screenOrder().size(), size_t(kCellCount));
    EXPECT_EQ(cellOrder().front(), 11);
    EXPECT_EQ(cellOrder()[15], 36);   // rows 1 and 2, then row 3's six
    EXPECT_EQ(screenOrder()[16], 61); // row 6 stands under row 3
    // Row 3 ends at 36, so 37 is no cell. The lookup answers -1 here and cellPlace answers an
    // empty text for the same number.
    EXPECT_EQ(cellIndex(37), -1);
    EXPECT_EQ(rowMeal(72), QString::fromUtf8("7 Utóvacsora "));
    EXPECT_EQ(mealTexts().size(), 8);
    EXPECT_EQ(mealTexts()[5], QString::fromUtf8("6 Ebéd B "));
    // Messages name a cell by its row's meal and its line in the row.
    EXPECT_EQ(cellPlace(31), "Ebéd 1. sor");
    EXPECT_EQ(cellPlace(66), "Ebéd B 6. sor");
    EXPECT_EQ(cellPlace(72), "Utóvacsora 2. sor");
    EXPECT_EQ(cellPlace(37), "");
    EXPECT_EQ(dishName(23, "00003 Tejbegríz ", QDate(2019, 6, 3)),
              "2019.06.03. Tizórai 3. sor: 00003 Tejbegríz");
    EXPECT_EQ(dishName(2, "00003 Tejbegríz", QDate(), "3 Ebéd "), "3 Ebéd: 00003 Tejbegríz");
    // A line reloaded into another meal's row is named by its own meal box.
    EXPECT_EQ(cellPlace(11, "3 Ebéd "), "Ebéd 1. sor");
    EXPECT_EQ(dishName(11, "00002 Bableves", QDate(2026, 12, 17), "3 Ebéd "),
              "2026.12.17. Ebéd 1. sor: 00002 Bableves");
    // The names must match letter for letter, including the mixed case of but23 and But24. A
    // TButton number follows the screen order, not the cell number: 36 has Button20, 61 comes next
    // with Button21, and after row 6's six cells 41 has Button27.
    struct Case {
        Part part;
        int cell;
        const char* name;
    } cases[] = {
        {Part::Recipe, 11, "Edit11"},    {Part::Recipe, 43, "edit43"},    {Part::Recipe, 71, "edit71"},
        {Part::KButton, 23, "but23"},    {Part::KButton, 24, "But24"},    {Part::Energy, 21, "Ener21"},
        {Part::Energy, 36, "Ener36"},    {Part::Energy, 41, "ener41"},    {Part::TButton, 11, "Button5"},
        {Part::TButton, 36, "Button20"}, {Part::TButton, 61, "Button21"}, {Part::TButton, 41, "Button27"},
        {Part::TButton, 75, "Button51"}, {Part::TButton, 85, "Button61"}, {Part::DocNumber, 85, "kod85"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(componentName(c.part, c.cell), QString::fromLatin1(c.name)) << c.name;
}

TEST(MenuCells, KeyboardWalk) {
    // A row reads: from this part and cell, this key gives this kind of step to this target. Row 6
    // lies between rows 3 and 4, so Enter in 36 leads to 61 and Enter in 66 to 41. Up from 11
    // wraps to 55, while 85 has no step onward.
    struct Case {
        Part from;
        int cell;
        Key key;
        WalkStep::Kind kind;
        Part to;
        int target;
    } cases[] = {
        {Part::Meal, 12, Key::Enter, WalkStep::Focus, Part::Recipe, 12},
        {Part::Meal, 73, Key::Enter, WalkStep::Focus, Part::Recipe, 53},
        {Part::Meal, 85, Key::Enter, WalkStep::Focus, Part::Recipe, 55},
        {Part::Recipe, 43, Key::Enter, WalkStep::Pick, Part::Recipe, 43},
        {Part::Portions, 15, Key::Enter, WalkStep::Focus, Part::Meal, 21},
        {Part::Portions, 36, Key::Enter, WalkStep::Focus, Part::Meal, 61},
        {Part::Portions, 66, Key::Enter, WalkStep::Focus, Part::Meal, 41},
        {Part::Portions, 55, Key::Enter, WalkStep::Focus, Part::Recipe, 71},
        {Part::Portions, 75, Key::Enter, WalkStep::Pick, Part::Recipe, 81},
        {Part::Portions, 84, Key::Enter, WalkStep::Pick, Part::Recipe, 85},
        {Part::Portions, 85, Key::Enter, WalkStep::Stay, Part::Meal, 0},
        {Part::Portions, 85, Key::Down, WalkStep::Stay, Part::Meal, 0},
        {Part::Portions, 11, Key::Up, WalkStep::Focus, Part::Portions, 55},
        {Part::Portions, 61, Key::Up, WalkStep::Focus, Part::Portions, 36},
        {Part::Portions, 41, Key::Up, WalkStep::Focus, Part::Portions, 66},
        {Part::Portions, 66, Key::Down, WalkStep::Focus, Part::Portions, 41},
        {Part::Portions, 85, Key::Up, WalkStep::Focus, Part::Portions, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(componentName(c.from, c.cell).toStdString() + " key " + std::to_string(int(c.key)));
        const WalkStep s = walk(c.from, c.cell, c.key);
        EXPECT_EQ(s.kind, c.kind);
        // A Stay step has no target, so the Part::Meal and 0 in those rows are fillers and are not
        // compared.
        if (c.kind == WalkStep::Stay) continue;
        EXPECT_EQ(s.part, c.to);
        EXPECT_EQ(s.cell, c.target);
    }
}

TEST(MenuCells, RecordsGoToTheFreeCellsInCellOrder) {
    // The array is indexed by cellIndex, not by the cell number itself. With 11 and 13 taken,
    // three records get 12, 14 and 15.
    std::array<bool, kCellCount> occupied{};
    occupied[size_t(cellIndex(11))] = true;
    occupied[size_t(cellIndex(13))] = true;
    EXPECT_EQ(freeCells(occupied, 3), (std::vector<int>{12, 14, 15}));
    occupied.fill(true);
    occupied[size_t(cellIndex(85))] = false;
    // The result keeps one entry per record asked for: with just 85 free, the second record gets
    // 0, meaning no cell.
    EXPECT_EQ(freeCells(occupied, 2), (std::vector<int>{85, 0}));
}

} // namespace
