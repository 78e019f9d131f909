// The recipe tools on stored recipes: pricing, nutrients and allergens, the
// sale price, numbering and the line transfer of the line editor.
#include "data/adat.h"
#include "fixtures/gen_recipes.h"
#include "fixtures/generator.h"
#include "helpers.h"
#include "master/recipe_lines.h"
#include "master/recipe_tools.h"

using namespace recipes;
using namespace recipetest;

namespace {

// Shared ground for the tests below: three articles whose figures make the expected sums easy to
// work out by hand. A1 carries four different prices (100 accounting, 40 pre-calculation, 300
// highest purchase, 120 sale), an energy of 1000, 20 % waste and allergen 01, so a result shows
// which price column was read. A test adds heads and lines through the helpers, runs a recipe tool
// on the same connection, then reads the stored columns back with num() and text() rather than
// relying on the returned outcome alone.
class RecipeTools : public RecipeDbTest {
  protected:
    // The base set-up has to run first, since conn is used right after it. The catalog is loaded
    // last so that it holds the three articles; an article a test stores later needs a fresh load
    // to be found.
    void SetUp() override {
        RecipeDbTest::SetUp();
        addArticle(*conn, {"A1", "Liszt", 100, 1000, 20, {"01"}, 40, 300, 120});
        addArticle(*conn, {"A2", "Tej", 10, 200, 0, {"07", "01"}});
        addArticle(*conn, {"A3", "Tojás", 50, 500, 0, {"03"}});
        articles = ArticleCatalog::load(*conn);
    }
    ArticleCatalog articles;
};

// Each line's value is quantity times unit price, and the head gets the sum divided by the
// portions. For Accounting that is 2 × 100 + 1 × 10 = 210 over 4 portions, or 52.5. A2 was stored
// without further prices and counts as 10 under each source.
TEST_F(RecipeTools, PriceOfOneRecipeBySource) {
    addHead(*conn, "00001", "Palacsinta", 4);
    addLine(*conn, "00001", "A1", 2);
    addLine(*conn, "00001", "a2 ", 1); // any case, trailing blanks: still the article
    struct Case {
        PriceSource source;
        double line1, portion;
    } cases[] = {{PriceSource::Accounting, 100, (200 + 10) / 4.0},
                 {PriceSource::PreCalculation, 40, (80 + 10) / 4.0},
                 {PriceSource::HighestPurchase, 300, (600 + 10) / 4.0},
                 {PriceSource::Sale, 120, (240 + 10) / 4.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(priceColumn(c.source).toStdString());
        const PriceOutcome out = priceRecipe(*conn, "00001", c.source, articles);
        EXPECT_TRUE(out.found);
        EXPECT_TRUE(out.missing.empty());
        EXPECT_DOUBLE_EQ(out.unitPrice, c.portion);
        EXPECT_DOUBLE_EQ(num("SELECT EGYSEGAR FROM recepttet WHERE CIKKSZAM = 'A1'"), c.line1);
        EXPECT_DOUBLE_EQ(num("SELECT ERTEK FROM recepttet WHERE CIKKSZAM = 'A1'"), 2 * c.line1);
        // The portion price must reach the head's own column as well as the returned outcome.
        EXPECT_DOUBLE_EQ(num("SELECT EGYSEGAR FROM receptfej"), c.portion);
    }
}

// An article that isn't in the catalog puts the mark "(#) " before the name of its line and of the
// head, and its line is valued at 0. The other lines are still priced.
TEST_F(RecipeTools, PriceMarksMissingArticlesOnceAndKeepsPriceWithoutPortions) {
    addHead(*conn, "00001", "Gulyás", 0, "01", "01", 77);
    addLine(*conn, "00001", "A1", 2, 0, "Liszt");
    addLine(*conn, "00001", "A9", 1, 0, "Paprika");
    addLine(*conn, "00001", "A", 1, 0, "Prefix"); // "A" is no article, though "A1" begins with it
    // The second run meets names that already carry the mark. It has to report the same two
    // articles again without putting a second "(#) " in front.
    for (int run = 0; run < 2; ++run) {
        const PriceOutcome out = priceRecipe(*conn, "00001", PriceSource::Accounting, articles);
        ASSERT_EQ(out.missing.size(), 2u);
        EXPECT_EQ(out.missing[0].cikkszam, "A9");
    }
    EXPECT_EQ(text("SELECT NEV FROM recepttet WHERE CIKKSZAM = 'A9'"), "(#) Paprika");
    EXPECT_EQ(text("SELECT NEV FROM recepttet WHERE CIKKSZAM = 'A'"), "(#) Prefix");
    EXPECT_EQ(num("SELECT ERTEK FROM recepttet WHERE CIKKSZAM = 'A9'"), 0);
    EXPECT_EQ(text("SELECT NEV FROM receptfej"), "(#) Gulyás");
    EXPECT_EQ(num("SELECT EGYSEGAR FROM receptfej"), 77); // no portions: the price stays
    // Having no portions stops only the division for the head; the line itself is still valued, 2
    // × 100 = 200.
    EXPECT_EQ(num("SELECT ERTEK FROM recepttet WHERE CIKKSZAM = 'A1'"), 200);
}

// Pricing many recipes at once stores exactly what pricing them one by one
// stores: missing articles, recipes without portions or lines, a second
// head of a code, codes in any case, codes that were not asked for.
TEST_F(RecipeTools, PricingManyRecipesStoresWhatOneByOneStores) {
    // Puts both tables back to one starting state, so the two ways of pricing begin from equal
    // rows. The rows compared later include their id, and TRUNCATE, unlike DELETE, also starts the
    // numbering over.
    auto fill = [&] {
        conn->exec("TRUNCATE TABLE receptfej");
        conn->exec("TRUNCATE TABLE recepttet");
        addHead(*conn, "00001", "Palacsinta", 4);
        addLine(*conn, "00001", "A1", 2, 0, "Liszt");
        addLine(*conn, "00001", "a2 ", 1.5, 0, "Tej");
        addLine(*conn, "00001", "A9", 1, 0, "Paprika");
        // This name carries the mark before any pricing, and the recipe has no portions, so the 77
        // in the head is a value that pricing could wrongly overwrite.
        addHead(*conn, "00002", "(#) Gulyás", 0, "01", "01", 77);
        addLine(*conn, "00002", "A3", 3, 0, "Tojás");
        addLine(*conn, "00002", "", 1, 0, "");
        addHead(*conn, "00003", "Üres", 3, "01", "01", 9);
        addHead(*conn, "00001", "Második fej", 2, "01", "01", 5);
        addHead(*conn, "00004", "Nem kért", 2, "01", "01", 6);
        addLine(*conn, "00004", "A1", 1);
        // The blank after the code is meant: whichever way such a line is treated, both ways of
        // pricing must treat it alike.
        addLine(*conn, "00001 ", "A3", 0.25, 0, "Tojás");
    };
    // "00001" appears twice and "00099" has no head, while "00004" is stored but not listed.
    const QStringList codes = {"00001", "00002", "00003", "00001", "00099"};
    // Flattens both tables into text, one string per row in id order, so that two states can be
    // compared with a single EXPECT_EQ and a failure prints the rows that differ.
    auto stored = [&] {
        QStringList rows;
        for (const char* sql : {"SELECT id, EGYSEGAR, ERTEK, NEV FROM recepttet ORDER BY id",
                                "SELECT id, EGYSEGAR, NEV FROM receptfej ORDER BY id"}) {
            const auto r = conn->select(sql);
            for (size_t i = 0; i < r->rowCount(); ++i) {
                QStringList cells;
                for (int c = 0; c < int(r->columns().size()); ++c)
                    cells << r->value(i, c).toString();
                rows << cells.join('|');
            }
        }
        return rows;
    };
    for (PriceSource source : {PriceSource::Accounting, PriceSource::Sale}) {
        SCOPED_TRACE(priceColumn(source).toStdString());
        fill();
        int missing = 0;
        for (const QString& code : codes)
            missing += int(priceRecipe(*conn, code, source, articles).missing.size());
        // The result has to be taken before the next fill() wipes it.
        const QStringList oneByOne = stored();
        // Without this the batch would start from names already marked and prices already stored,
        // and could pass without writing anything.
        fill();
        const PricesOutcome out = priceRecipes(*conn, codes, source, articles);
        EXPECT_EQ(stored(), oneByOne);
        // Counts the distinct codes that have a head: 00001, 00002 and 00003. The repeat adds
        // nothing, 00099 is not found, and a recipe without portions or without lines still
        // counts.
        EXPECT_EQ(out.priced, 3);
        // The loop above met A9 once for each of the two times "00001" was asked for; the batch
        // reports it once, hence one less.
        EXPECT_EQ(int(out.missing.size()), missing - 1); // "00001" was asked for twice above
    }
}

// Codes are compared whole. "0001" is the beginning of "00012" and the empty code is the beginning
// of any code, so a prefix match would price the wrong recipe here.
TEST_F(RecipeTools, UnknownOrShorterCodesPriceNothing) {
    addHead(*conn, "00012", "Hosszabb kód", 2, "01", "01", 5);
    addLine(*conn, "00012", "A1", 1);
    EXPECT_FALSE(priceRecipe(*conn, "0001", PriceSource::Accounting, articles).found);
    EXPECT_FALSE(priceRecipe(*conn, "", PriceSource::Accounting, articles).found);
    EXPECT_FALSE(recalcRecipe(*conn, "0001", PriceSource::Accounting, articles).found);
    // The stored 5 in the head and the null in the line show that a code that isn't found leaves
    // the tables untouched.
    EXPECT_EQ(num("SELECT EGYSEGAR FROM receptfej"), 5);
    EXPECT_TRUE(conn->scalar("SELECT EGYSEGAR FROM recepttet").isNull());
    // A recipe without lines costs nothing.
    addHead(*conn, "00013", "Üres", 3, "01", "01", 9);
    EXPECT_EQ(priceRecipe(*conn, "00013", PriceSource::Accounting, articles).unitPrice, 0);
}

// Energy of a line is quantity × the article's energy × (1 − waste / 100): A1 gives 2.5 × 1000 ×
// 0.8 = 2000 and A2 gives 1 × 200 × 0.9 = 180. A line with a problem is reported in line order and
// adds nothing to the sums, the cost or the allergens of the head.
TEST_F(RecipeTools, NutrientsWasteAllergensAndPortions) {
    addHead(*conn, "00001", "Palacsinta", 2);
    addLine(*conn, "00001", "A1", 2.5, 0); // the article's 20 % waste applies
    addLine(*conn, "00001", "A2", 1, 10);  // the line's own 10 %
    addLine(*conn, "00001", "A9", 3, 0, "Ismeretlen");
    addLine(*conn, "00001", "A3", 1, 100, "Hibás"); // cannot be applied: skipped
    const RecalcOutcome out = recalcRecipe(*conn, "00001", PriceSource::Accounting, articles);
    ASSERT_EQ(out.problems.size(), 2u);
    EXPECT_EQ(out.problems[0].kind, LineProblem::MissingArticle);
    EXPECT_EQ(out.problems[1].kind, LineProblem::BadWaste);
    EXPECT_DOUBLE_EQ(num("SELECT ENERGIA FROM recepttet WHERE CIKKSZAM = 'A1'"), 2000);
    // The line was stored with 0; the waste it was calculated with is written back to it.
    EXPECT_DOUBLE_EQ(num("SELECT HULLADEK FROM recepttet WHERE CIKKSZAM = 'A1'"), 20);
    EXPECT_DOUBLE_EQ(num("SELECT ENERGIA FROM recepttet WHERE CIKKSZAM = 'A2'"), 180);
    EXPECT_DOUBLE_EQ(num("SELECT T3 FROM recepttet WHERE CIKKSZAM = 'A1'"),
                     20); // calcium from the article's T1
    // A skipped line keeps its null, which is different from a calculated 0.
    EXPECT_TRUE(conn->scalar("SELECT ENERGIA FROM recepttet WHERE CIKKSZAM = 'A3'").isNull());
    EXPECT_DOUBLE_EQ(num("SELECT ENERGIA FROM receptfej"), (2000 + 180) / 2.0);
    // Waste lowers the nutrients but not the cost: the full 2.5 of A1 is paid for, 250, plus 10
    // for A2. The 50 of the skipped A3 is left out.
    EXPECT_DOUBLE_EQ(num("SELECT EGYSEGAR FROM receptfej"), (250 + 10) / 2.0);
    // A1 gives 01, A2 gives 07 and 01 again, and a repeated code is stored once. CONCAT_WS leaves
    // out nulls but keeps empty texts, so the closing slash also shows that ALER3 is an empty
    // text.
    EXPECT_EQ(text("SELECT CONCAT_WS('/', ALER1, ALER2, ALER3) FROM receptfej"), "01/07/");
    // A line keeps its article's own order of allergens, 07 before 01.
    EXPECT_EQ(text("SELECT ALER1 FROM recepttet WHERE CIKKSZAM = 'A2'"), "07");

    // No portions: the sums are those of one portion.
    conn->exec("UPDATE receptfej SET ADAGSZAM = 0");
    // With its waste back at 0 the A3 line can be calculated, so it now brings 1 × 500 energy and
    // its allergen 03 into the head.
    conn->exec("UPDATE recepttet SET HULLADEK = 0 WHERE CIKKSZAM = 'A3'");
    recalcRecipe(*conn, "00001", PriceSource::Accounting, articles);
    EXPECT_DOUBLE_EQ(num("SELECT ENERGIA FROM receptfej"), 2000 + 180 + 500);
    EXPECT_EQ(text("SELECT CONCAT_WS('/', ALER1, ALER2, ALER3) FROM receptfej"), "01/07/03");
}

// The sale price is the stored portion price raised by the given percentage: 250 with 20 % gives
// 300. A code without a head gives false.
TEST_F(RecipeTools, SalePriceHasItsOwnColumn) {
    addHead(*conn, "00001", "Palacsinta", 2, "01", "01", 250);
    conn->exec("UPDATE receptfej SET T2 = 12");
    EXPECT_TRUE(setSalePrice(*conn, "00001", 20));
    EXPECT_EQ(num("SELECT ELADAR FROM receptfej"), 300);
    EXPECT_EQ(num("SELECT T2 FROM receptfej"), 12); // sodium stays
    EXPECT_FALSE(setSalePrice(*conn, "00002", 20));
}

TEST_F(RecipeTools, NewCodesFromTheHighestNumber) {
    EXPECT_EQ(nextRecipeCode(*conn), "00001");
    addHead(*conn, "00099", "a", 1);
    // As text "ABC" sorts after "00099", so the highest number can't be found by a plain text
    // maximum. The next code is 99 + 1, padded to five digits.
    addHead(*conn, "ABC", "szöveges", 1);
    EXPECT_EQ(nextRecipeCode(*conn), "00100");
}

TEST_F(RecipeTools, TheDataModulePricesLikeThePreCalculationSource) {
    addHead(*conn, "00001", "Palacsinta", 4);
    addLine(*conn, "00001", "A1", 2);
    addLine(*conn, "00001", "A2", 1);
    addLine(*conn, "00001", "A9", 1);
    // Tadat is given no connection and no catalog, yet it has to see the rows stored through conn.
    Tadat adat;
    const auto r = adat.recept_arkalkulacio("00001");
    EXPECT_EQ(r.missingArticles, QStringList{"A9"});
    // Read before the next call, which writes to the same column.
    const double viaAdat = num("SELECT EGYSEGAR FROM receptfej");
    priceRecipe(*conn, "00001", PriceSource::PreCalculation, articles);
    EXPECT_DOUBLE_EQ(viaAdat, num("SELECT EGYSEGAR FROM receptfej"));
    // A1 at its pre-calculation price gives 2 × 40, A2 gives 10 and the missing A9 nothing: 90
    // over 4 portions is 22.5.
    EXPECT_DOUBLE_EQ(viaAdat, (2 * 40 + 10) / 4.0);

    // An article code stored twice still prices its line once; a second call
    // starts its sums afresh; the lines of a code without a head stay as they are.
    addArticle(*conn, {"A2", "Tej (másik)", 10, 200, 0, {}, 999});
    // "0000" is the beginning of "00001", so this line also checks that codes are matched whole.
    addLine(*conn, "0000", "A1", 1);
    EXPECT_FALSE(adat.recept_arkalkulacio("0000").found);
    // IFNULL turns a null into −1, which tells a price never written from a stored 0.
    EXPECT_EQ(num("SELECT IFNULL(EGYSEGAR, -1) FROM recepttet WHERE KOD = '0000'"), -1);
    // Called on the same object on purpose: sums or missing codes left over from the earlier calls
    // would show up as a higher price or a second A9. A price of 999 from the second A2 row would
    // show here too.
    const auto again = adat.recept_arkalkulacio("00001");
    EXPECT_DOUBLE_EQ(again.unitPrice, (2 * 40 + 10) / 4.0);
    EXPECT_DOUBLE_EQ(num("SELECT EGYSEGAR FROM receptfej"), again.unitPrice);
    EXPECT_EQ(again.missingArticles, QStringList{"A9"});
}

// Checks that the generated data is usable by the tools: its lines refer to stored articles, its
// texts have the expected form, and its stored figures are the ones the recalculation arrives at.
TEST_F(RecipeTools, GeneratedRecipesVaryByAgeGroupAndAgreeWithTheCalculations) {
    fixtures::KitchenSize kitchen;
    kitchen.articles = 60;
    kitchen.partners = 1;
    // The kitchen brings no recipes of its own, so the line count below can be compared exactly
    // with what generateRecipes reports.
    kitchen.recipes = 0;
    fixtures::generateKitchen(*conn, kitchen, 3);
    fixtures::RecipeSize size;
    size.recipes = 40;
    const fixtures::RecipeCounts counts = fixtures::generateRecipes(*conn, size, 3);
    EXPECT_EQ(counts.recipes, 40);
    EXPECT_EQ(num("SELECT COUNT(*) FROM recepttet"), counts.lines);
    EXPECT_GT(counts.lines, 40 * 8);
    // One dish in five age groups, under the texts the forms write.
    EXPECT_EQ(num("SELECT COUNT(DISTINCT LEFT(KORCSOPORT, 2)) FROM receptfej WHERE KOD <= '00005'"), 5);
    // In LIKE each underscore stands for one character, so the pattern asks for two characters, a
    // blank and then any text.
    EXPECT_EQ(
        num("SELECT COUNT(*) FROM receptfej WHERE KORCSOPORT NOT LIKE '__ %' OR KATEGORIA NOT LIKE '__ %'"),
        0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM recepttet t LEFT JOIN cikktorzs a ON a.KOD = t.CIKKSZAM WHERE a.id "
                  "IS NULL"),
              0);
    // The generated figures have to be read first, because the recalculation overwrites them in
    // place.
    const double energy = num("SELECT ENERGIA FROM receptfej WHERE KOD = '00007'");
    const double cost = num("SELECT EGYSEGAR FROM receptfej WHERE KOD = '00007'");
    // The fixture's catalog was loaded before the kitchen's articles were stored, so a new one is
    // needed here.
    recalcRecipe(*conn, "00007", PriceSource::Accounting, ArticleCatalog::load(*conn));
    // The tolerance is relative, a millionth of the value, as the sums may differ by rounding.
    EXPECT_NEAR(num("SELECT ENERGIA FROM receptfej WHERE KOD = '00007'"), energy, 1e-6 * energy);
    EXPECT_NEAR(num("SELECT EGYSEGAR FROM receptfej WHERE KOD = '00007'"), cost, 1e-6 * cost);
}

// ---- the line editor's work table

class RecipeLines : public RecipeTools {
  protected:
    // The work table's fields must be defined before it is opened. Each test gets a new, empty
    // table, with the articles and the connection of the base fixture beside it.
    void SetUp() override {
        RecipeTools::SetUp();
        rows = std::make_unique<db::MemTable>();
        defineWorkTable(*rows);
        rows->open();
    }
    std::unique_ptr<db::MemTable> rows;
};

// A recipe is loaded into the work table and saved back. Its lines get the quantities 1 to 150, so
// the sum of the quantities, 150 × 151 / 2 = 11325, catches a line lost or doubled even where the
// count agrees.
TEST_F(RecipeLines, MoreThanAHundredLinesSurviveLoadAndSave) {
    addHead(*conn, "00001", "Nagy recept", 10);
    addHead(*conn, "00002", "Szomszéd", 10);
    for (int i = 0; i < 150; ++i) {
        addLine(*conn, "00001", "A1", i + 1, 0, QStringLiteral("Sor %1").arg(i + 1));
        // Happens at i = 0, 50 and 100, so three lines of the other recipe sit between the ids of
        // this one. They must not be loaded, nor removed by the save.
        if (i % 50 == 0) addLine(*conn, "00002", "A2", 1); // stored in between
    }
    EXPECT_EQ(loadLines(*conn, "00001", *rows), 150);
    EXPECT_EQ(rows->recordCount(), 150);
    rows->last();
    EXPECT_EQ(rows->field("NEV").asString(), "Sor 150");
    // Counted within the recipe: the three foreign lines stored in between don't shift the number.
    EXPECT_EQ(rows->field("ssz").asInteger(), 150);
    EXPECT_EQ(saveLines(*conn, "00001", *rows), 150);
    // Saving replaces the stored lines; if it only added, there would be 300.
    EXPECT_EQ(num("SELECT COUNT(*) FROM recepttet WHERE KOD = '00001'"), 150);
    EXPECT_EQ(num("SELECT SUM(KESZLET) FROM recepttet WHERE KOD = '00001'"), 150 * 151 / 2);
    EXPECT_EQ(num("SELECT COUNT(*) FROM recepttet WHERE KOD = '00002'"), 3);
    // Entry order is kept.
    EXPECT_EQ(text("SELECT NEV FROM recepttet WHERE KOD = '00001' ORDER BY id LIMIT 1"), "Sor 1");
}

// The editor shows a fixed number of rows, mostly empty, and finishRows reduces them to the ones
// worth saving: a row needs both an article and a quantity. Of the two rows filled here the one
// without a quantity goes.
TEST_F(RecipeLines, PaddingAndDroppingEmptyRows) {
    padRows(*rows, kEditorRows, "00007", "");
    EXPECT_EQ(rows->recordCount(), 40);
    rows->setRecNo(3);
    rows->edit();
    rows->field("CIKKSZAM").setAsString("A1");
    rows->field("KESZLET").setAsFloat(1.5);
    rows->post();
    rows->setRecNo(9);
    rows->edit();
    rows->field("CIKKSZAM").setAsString("A2"); // picked, no quantity typed
    rows->post();
    padRows(*rows, kEditorRows, "00007", ""); // already full: nothing added
    EXPECT_EQ(rows->recordCount(), 40);
    EXPECT_EQ(finishRows(*rows, QDate(2019, 6, 3)), 1);
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->field("CIKKSZAM").asString(), "A1");
    EXPECT_EQ(rows->field("DATUM").asDate(), QDate(2019, 6, 3));
    // The remaining row was not the first one in the grid; the rows are numbered anew from 1 once
    // the empty ones are gone.
    EXPECT_EQ(rows->field("ssz").asInteger(), 1);
    // finishRows is given no code, so this one comes from the padding.
    EXPECT_EQ(rows->field("KOD").asString(), "00007");
}

// Follows a recipe through the editor's steps: pick articles, type quantities, recalculate the
// rows, then put the totals and allergens into the head.
TEST_F(RecipeLines, TotalsOfTheRowsGiveTheHead) {
    padRows(*rows, 3, "00001", "");
    rows->first();
    // Fills the row the cursor stands on, so the cursor has to be moved before each call.
    fillRowFromArticle(*rows, *articles.find("A1"), "00001");
    EXPECT_EQ(rows->field("KESZLET").asFloat(), 0);   // a picked article starts without a quantity
    EXPECT_EQ(rows->field("EGYSEGAR").asFloat(), 40); // its pre-calculation price
    rows->edit();
    rows->field("KESZLET").setAsFloat(2.5);
    rows->post();
    rows->next();
    rows->edit();
    rows->field("CIKKSZAM").setAsString("A9"); // unknown: adds nothing
    rows->field("KESZLET").setAsFloat(4);
    rows->post();
    rows->next();
    fillRowFromArticle(*rows, *articles.find("A3"), "00001"); // picked, left without a quantity
    // The rows are calculated with another code and another price source than they were filled
    // with; both replace what the rows held. Cost is 2.5 × 100 = 250 rather than 2.5 × 40, and
    // energy is 2.5 × 1000 × 0.8 = 2000.
    const RowTotals t = recalcRows(*rows, "00009", articles, PriceSource::Accounting);
    EXPECT_DOUBLE_EQ(t.sums[Energia], 2000);
    EXPECT_DOUBLE_EQ(t.cost, 250);
    rows->first();
    EXPECT_EQ(rows->field("KOD").asString(), "00009");
    // The line takes the article's waste it was calculated with: its figures agree with its waste.
    EXPECT_EQ(rows->field("HULLADEK").asFloat(), 20);

    // Stored with 0 portions on purpose: applyTotals sets them to 1, so the head's energy equals
    // the sum of the rows.
    addHead(*conn, "00009", "Fej", 0);
    db::Table head("receptfej");
    head.open();
    // The totals and allergens are set between edit and post, and the queries below read the
    // stored head after the post.
    head.edit();
    applyTotals(head, t);
    applyAllergens(head, rowAllergens(*rows));
    head.post();
    EXPECT_EQ(num("SELECT ADAGSZAM FROM receptfej"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT ENERGIA FROM receptfej"), 2000);
    EXPECT_EQ(text("SELECT CONCAT_WS('/', ALER1, ALER2) FROM receptfej"), "01/"); // not A3's 03
}

} // namespace
