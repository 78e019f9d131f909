// Dish names print whole in the weekly CH and Cal print, and an energy
// bracket of the fixed grid never breaks inside its number.
#include "app/settings.h"
#include "fixture.h"
#include "lists/page_fit.h"
#include "menuprint/etlapnyom_plus.h"
#include "menuprint/etlapnyomkulsomsz.h"
#include "menuprint/fixed_grid.h"
#include "support/scripted_modal.h"

#include <QMessageBox>

using namespace menuprint;

namespace {

// The owner's name is a global that outlives the fixture, so it is set after the base set-up and
// cleared before the base tear-down. Without the clearing, a later test in the same program would
// start with this name.
class DishNames : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        ufooldal::tulajnev = "Próba Konyha";
    }
    void TearDown() override {
        ufooldal::tulajnev.clear();
        SchemaTest::TearDown();
    }
};

TEST_F(DishNames, TheWeeklyChCalPrintShowsWholeNamesOverTheirFigures) {
    mptest::addWorkNumber(*conn, "001", "Óvoda");
    // Fifty characters, the last ten of which the work table does not keep.
    const QString longName = QStringLiteral("Rakott burgonya kolbásszal, tejföllel és salátával");
    // Guards the premise of the test: a text of forty characters or fewer would come through uncut
    // from the work table too and would prove nothing.
    ASSERT_EQ(longName.size(), 50);
    mptest::addLines(*conn, {{"2019.06.03", "001", "3 Ebéd ", "",
                              "Rakott burgonya kolbásszal, tejföllel és salátával", 836, 0, 0, 0, 20},
                             {"2019.06.03", "001", "3 Ebéd ", "", "Tea", 418, 0, 0, 0, 10}});
    ScriptedModal modal;
    Tetlapnyom_plus print(DayChoice{"2019.06.03", "001"});
    ASSERT_TRUE(print.report().prepare());
    const report::Document& doc = print.report().document();
    const report::PageItem* name = doc.find(0, "EBED1_NEV");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, longName);
    const report::PageItem* ch = doc.find(0, "EBED1_CH");
    ASSERT_NE(ch, nullptr);
    // The hundredth taken off absorbs rounding in the computed rectangles.
    EXPECT_GE(ch->rect.top(), name->rect.bottom() - 0.01); // the figures under the whole name
    // Page faults of other items do not fail this test; it reports just the items whose name ends
    // in "_NEV".
    for (const pagefit::Fault& f : pagefit::faults(doc))
        EXPECT_FALSE(f.name.endsWith("_NEV")) << pagefit::describe({f}).toStdString();
}

TEST_F(DishNames, AFullCellOfTheFiveDayGridPrintsSmallerAndWhole) {
    mptest::addWorkNumber(*conn, "1", "Napsugár Óvoda");
    const char* const dishes[] = {"Túrós csusza tejfölös (Óvoda)", "Rakott krumpli könnyű (Közép isk.)",
                                  "Bableves füstölt hússal (Felső tag.)",
                                  "Sült csirkecomb tejfölös (Felnőtt)"};
    for (const char* d : dishes)
        mptest::addLines(*conn, {{"2019.06.04", "1", "3 Ebéd ", "", d, 3788}});
    ScriptedModal modal;
    // The answer has to be queued before the print is built, because the constructor asks the
    // energy question.
    modal.answer(QMessageBox::Yes); // with the energy
    Tetlapnyomkulsomsz print(*fixedGridMember("Tetlapnyomkulsomsz5"), DayChoice{"2019.06.03", "1"});
    // The name is made of the day and the row: 2 for Tuesday 2019.06.04, "3a" for the first lunch
    // row.
    const report::PageItem* cell = print.szamlanyomtatas.document().find(0, "QRMemo23a");
    ASSERT_NE(cell, nullptr);
    for (const char* d : dishes)
        EXPECT_TRUE(cell->text.contains(QString::fromUtf8(d)));
    // These two lines belong together: the four dishes have to fit through smaller type, not
    // through a cut.
    EXPECT_FALSE(cell->clipped);
    EXPECT_LT(cell->style.pointSize, 10);
    EXPECT_FALSE(modal.saw("Nem fért ki"));
}

TEST(FixedGridEnergy, TheBracketStaysTogether) {
    // Inside the bracket the five padding blanks, the thousands blank and the one before "Kj" turn
    // into no-break spaces. The blanks before "[" and after "]" stay ordinary, so a line can still
    // break there.
    EXPECT_EQ(unbrokenBrackets("Bableves. [     1 234 Kj] "), QString("Bableves. [") +
                                                                  QString(5, QChar(0xA0)) + "1" +
                                                                  QChar(0xA0) + "234" + QChar(0xA0) + "Kj] ");
    // Round parentheses are no energy bracket, so this text comes back unchanged.
    EXPECT_EQ(unbrokenBrackets("Tejbegríz (Alsó tag.)"), "Tejbegríz (Alsó tag.)");
}

} // namespace
