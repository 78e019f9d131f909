// The recipe sheet and the recipe list, read from their page models.
#include "common/settings.h"
#include "helpers.h"
#include "master/receptek.h"
#include "master/receptimp.h"
#include "master/receptnyom.h"
#include "master/receptnyom_fejsor.h"
#include "support/scripted_modal.h"

#include "platform/db/table.h"
#include "platform/report/renderer.h"

#include <QFontMetricsF>

using namespace recipetest;

namespace {

// Each test starts with one recipe, 00001, whose two lines use the same article under different
// names. The tests add to these rows or overwrite them before building a report.
class RecipePrint : public RecipeDbTest {
  protected:
    void SetUp() override {
        RecipeDbTest::SetUp();
        conn->exec("INSERT INTO alergenek (KOD, ROVIDITES) VALUES ('1', 'Glutén'), ('7', 'Tej'), ('14', "
                   "'Puhatestű')");
        addArticle(*conn, {"A1", "Liszt", 100});
        addHead(*conn, "00001", "Rakott krumpli", 4);
        // The allergen slots cover three cases: known codes (1 and 7), a repeated code (the second
        // 1), and two codes, 99 and 98, that the rows inserted above do not define.
        conn->exec(
            "UPDATE receptfej SET ENERGIA = 1045, T1 = 2.5, ALER1 = '1', ALER2 = '7', ALER3 = '1', "
            "ALER4 = '99', ALER5 = '98', EKOD1 = 'E100', EKOD2 = 'E330', INFORMACIO = 'Sütőben 40 perc'");
        addLine(*conn, "00001", "A1", 1.25, 0, "Liszt");
        addLine(*conn, "00001", "A1", 2, 0, "Még liszt");
        session::current().tulajnev = "Próba Konyha";
    }
    void TearDown() override {
        // The session object is reached through a global accessor, so the owner name would
        // otherwise carry over into later tests.
        session::current().tulajnev.clear();
        RecipeDbTest::TearDown();
    }
};

TEST_F(RecipePrint, SheetPrintsKcalShelfLifeAllergensAndAdditives) {
    db::Table head("receptfej"), lines("recepttet");
    head.open();
    // Sorting by id within a recipe fixes the line order, which the checks on names[1] and the
    // first quantity depend on. The master link limits the lines to the head's current KOD.
    lines.setIndexFieldNames("kod; id");
    lines.setMasterSource(&head, "KOD");
    lines.open();
    Treceptnyom sheet(head, lines);
    ASSERT_TRUE(sheet.szamlanyomtatas.prepare());
    const report::Document& doc = sheet.szamlanyomtatas.document();
    ASSERT_EQ(doc.pageCount(), 1);
    // ENERGIA is stored in kJ: 1045 / 4.18 = 250. The leading blanks are part of the expected
    // text.
    EXPECT_EQ(doc.find(0, "kcal")->text, "   250,00");
    // The repeated 1 prints once, and the two undefined codes together give a single "ism.". The
    // trailing comma is expected.
    EXPECT_EQ(doc.find(0, "alergenek")->text, "Allergének: Glutén,Tej,ism.,");
    EXPECT_EQ(doc.find(0, "adalekok")->text, "Adalék anyagok: E100,E330,");
    EXPECT_EQ(doc.find(0, "fogyaszthatosag")->text,
              "Minőségét megőrzi az elkészítéstől számított 2,5 óra hosszáig.");
    EXPECT_EQ(doc.find(0, "tulajnev")->text, "Próba Konyha");
    const auto names = doc.findAll("nev");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1]->text, "Még liszt");
    EXPECT_EQ(doc.findAll("keszlet")[0]->text, "1,25");

    // Without lines and shelf life the page still has its header and summary.
    conn->exec("DELETE FROM recepttet");
    // A shelf life of 0 must print as 3 hours, where the stored 2.5 printed as 2,5 above.
    conn->exec("UPDATE receptfej SET T1 = 0");
    // The tables were opened before the SQL changes, so both are reread, master first, before a
    // new sheet is built on them.
    head.refresh();
    lines.refresh();
    Treceptnyom empty(head, lines);
    ASSERT_TRUE(empty.szamlanyomtatas.prepare());
    EXPECT_TRUE(empty.szamlanyomtatas.document().findAll("nev").empty());
    EXPECT_EQ(empty.szamlanyomtatas.document().find(0, "fogyaszthatosag")->text,
              "Minőségét megőrzi az elkészítéstől számított 3 óra hosszáig.");
}

TEST_F(RecipePrint, BrowserPrintsThroughThePreviewAndTheListFollowsItsFilter) {
    addHead(*conn, "00002", "Bableves", 4, "02 Óvoda", "01 Levesek");
    addHead(*conn, "00003", "Babfőzelék", 4, "02 Óvoda", "02 Főzelékek");
    // Only 00002 gets an energy value; 00003 keeps the column unset for the blank kcal check
    // below.
    conn->exec("UPDATE receptfej SET ENERGIA = 418 WHERE KOD = '00002'");
    receptimp.set(new Treceptimp);
    receptimp()->runCreate();
    receptek.set(new Treceptek);
    receptek()->runCreate();
    ScriptedModal modal;
    receptek()->Table1->first();
    receptek()->egyReceptNyomtatas();
    EXPECT_EQ(modal.dialogCount, 1); // the preview, through the modal seam
    EXPECT_EQ(receptek()->areport, nullptr);

    // The lower-case "bab" has to match Bableves and Babfőzelék but not Rakott krumpli. Setting
    // the text is not enough here: mszuroEnter is called to apply it before the list is built on
    // the same table.
    receptek()->mszuro->setText("bab");
    receptek()->mszuroEnter();
    Treceptnyom_fejsor list(*receptek()->Table1);
    ASSERT_TRUE(list.szamlanyomtatas.prepare());
    std::vector<QString> codes;
    for (const auto* item : list.szamlanyomtatas.document().findAll("kod"))
        codes.push_back(item->text);
    EXPECT_EQ(codes, (std::vector<QString>{"00002", "00003"}));
    const auto kcal = list.szamlanyomtatas.document().findAll("energia_kcal");
    // 418 kJ / 4.18 = 100 kcal, printed here with one decimal and no padding, unlike on the sheet.
    EXPECT_EQ(kcal[0]->text, "100,0");
    EXPECT_EQ(kcal[1]->text, ""); // no energy: nothing to convert
    // Both forms were created with new in this test, so it deletes them itself, in reverse order
    // of creation.
    delete receptek();
    delete receptimp();
}

// The one-line texts of a page that are wider than their boxes (cut off or
// running into the next column), as "name: text".
std::string spilling(const report::Document& doc) {
    // An empty result means everything fits; otherwise the failed comparison shows each offending
    // item by name. Only the first page is examined.
    QStringList out;
    for (const report::PageItem& item : doc.pages.at(0).items) {
        // Wrapped texts are skipped because they may be wider than their box and continue on the
        // next line.
        if (item.kind != report::ItemKind::Text || item.wordWrap || item.text.isEmpty()) continue;
        const QFontMetricsF fm(report::fontFor(item.style));
        // Font metrics are in pixels while the item boxes are in millimetres: at 96 dpi, 120
        // pixels become 31.75 mm. The 0.1 mm allowance below absorbs rounding.
        const double mm = fm.horizontalAdvance(item.text) * 25.4 / fm.fontDpi();
        if (mm > item.rect.width() + 0.1) out << item.name + QStringLiteral(": ") + item.text;
    }
    return out.join(QStringLiteral("; ")).toStdString();
}

TEST_F(RecipePrint, ColumnTitlesAndLargeValuesFitTheirColumns) {
    // A large kitchen recipe: five-digit energies, prices in the thousands.
    conn->exec(
        "UPDATE receptfej SET KORCSOPORT = '05 Közép isk.', KATEGORIA = '05 Tésztafélék', ADAGSZAM = 250, "
        "ME_1ADAG = 35, MEGYSEG = 'dkg', ENERGIA = 12345.6, ZSIR = 1234.5, KOLESZTERI = 12345.6, "
        "FEHERJE = 1234.5, SZENHIDRAT = 12345.6, SO = 123.4, CUKOR = 1234.5, T2 = 12345.6, "
        "T3 = 12345.6, TELE_ZSIR = 1234.5, TRAN_ZSIR = 123.4, EGYSEGAR = 123456.78, "
        "NEV = 'Rakott burgonya kolbásszal és tejföllel'");
    // There is no WHERE, so both lines get the wide values and every numeric column is tested at
    // its widest together with a long name.
    conn->exec(
        "UPDATE recepttet SET KESZLET = 1234.567, MEGYSEG = 'liter', ENERGIA = 123456.7, ZSIR = 12345.6, "
        "KOLESZTERI = 12345.6, FEHERJE = 12345.6, SZENHIDRAT = 12345.6, SO = 1234.5, CUKOR = 12345.6, "
        "EGYSEGAR = 123456.78, HULLADEK = 25, NEV = 'Petrezselyemgyökér tisztított'");
    db::Table head("receptfej"), lines("recepttet");
    head.open();
    lines.setIndexFieldNames("kod; id");
    lines.setMasterSource(&head, "KOD");
    lines.open();
    Treceptnyom sheet(head, lines);
    ASSERT_TRUE(sheet.szamlanyomtatas.prepare());
    EXPECT_EQ(spilling(sheet.szamlanyomtatas.document()), "");

    // The list also prints energia_kcal, which is not among the columns this test fills, so it is
    // added as a calculated field. The table is closed first, and the handler is set before
    // reopening so that the rows have a value.
    head.close();
    head.addCalcField("energia_kcal", db::FieldType::Float);
    // A constant is enough, since only the width matters; it agrees with the stored energy,
    // 12345.6 / 4.18 ≈ 2953.5.
    head.onCalcFields = [](db::DataSet& ds) { ds.field("energia_kcal").setValue(2953.5); };
    head.open();
    Treceptnyom_fejsor list(head);
    ASSERT_TRUE(list.szamlanyomtatas.prepare());
    EXPECT_EQ(spilling(list.szamlanyomtatas.document()), "");
}

} // namespace
