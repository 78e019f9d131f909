// The day menu editor's print panel and print buttons: the layout chosen
// for the meals and days, the meal count checks, the week left in the date
// dialogs, and the outputs they open; the detailed weekly report read from
// its page model.
#include "common/datumtol.h"
#include "common/datumtolig.h"
#include "common/settings.h"
#include "menus/etlapkiadas.h"
#include "menus/etlapnyomtatas_excel_fekvo.h"
#include "menus/hetietlap_reszletes.h"
#include "menus/print_dispatch.h"
#include "menuprint/print_selection.h"
#include "platform/report/pagemodel.h"
#include "platform/report/preview.h"
#include "platform/report/renderer.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/dateedit.h"
#include "support/scripted_modal.h"
#include "weekfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace weektest;

namespace {

// Pins the table from day and meal counts to a layout code and its two form names, then the Monday
// on which a week starts.
TEST(WeeklyDispatch, TheLayoutFollowsDaysAndMeals) {
    struct Case {
        int days, meals;
        const char *code, *plain, *allergens;
    } cases[] = {
        {7, 3, "7nap3etk", "Tetlapnyomkulsomsz_b", "Tetlapnyomkulsomsz_c"},
        {7, 4, "7nap4etk", "Tetlapnyomkulsomsz_b4", "Tetlapnyomkulsomsz_c4"},
        {5, 3, "5nap3etk", "Tetlapnyomkulsomsz_b_5napos", "Tetlapnyomkulsomsz_c_5napos"},
        {5, 4, "5nap4etk", "Tetlapnyomkulsomsz_b4_5napos", "Tetlapnyomkulsomsz_c4_5napos"},
        {6, 3, "6nap3etk", "Tetlapnyomkulsomsz_b_6napos", "Tetlapnyomkulsomsz_c_6napos"},
        {6, 4, "6nap4etk", "Tetlapnyomkulsomsz_b4_6napos", "Tetlapnyomkulsomsz_c4_6napos"},
        {5, 5, "7nap5etk", "Tetlapnyomkulsomsz_b5", "Tetlapnyomkulsomsz_c5"}, // five meals: always seven days
        {6, 5, "7nap5etk", "Tetlapnyomkulsomsz_b5", "Tetlapnyomkulsomsz_c5"},
    };
    for (const Case& c : cases) {
        const auto l = menuprint::weeklyLayout(c.days, c.meals);
        // Stops here when there is no layout, since the lines below dereference it; the code tells
        // which row failed.
        ASSERT_TRUE(l) << c.code;
        EXPECT_EQ(l->code, c.code);
        EXPECT_EQ(l->plainForm, c.plain);
        EXPECT_EQ(l->allergenForm, c.allergens);
    }
    // Three to five meals have a layout; the counts just outside give none.
    EXPECT_FALSE(menuprint::weeklyLayout(7, 2));
    EXPECT_FALSE(menuprint::weeklyLayout(7, 6));
    // Weeks run Monday to Sunday, so a Sunday goes back six days and not forward one.
    EXPECT_EQ(menus::weekStart(QDate(2019, 6, 9)), QDate(2019, 6, 3)); // Sunday
    EXPECT_EQ(menus::weekStart(QDate(2019, 6, 3)), QDate(2019, 6, 3)); // Monday
    EXPECT_EQ(menus::weekStart(QDate(2019, 6, 6)), QDate(2019, 6, 3));
}

// Gives each test one work number with a small week of 2019.06.03 to 2019.06.09, the date dialogs
// and the editor form, with modal dialogs answered by a script instead of a user.
class Dispatch : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        addAllergens(*conn);
        addWorkNumber(*conn, "001", "Óvoda");
        // Allergen 1 is Glutén and 7 is Tej; the third place is a gap and 99 has no row in
        // alergenek, so the outputs must cope with both.
        addRecipe(*conn, "R1", "Bableves", {"1", "7", "", "99"}, 35, "dkg");
        addRecipe(*conn, "R2", "Kenyér", {}, 0, "db");
        // Stored out of date order on purpose of the sorting checks. NINCS has no recipe row,
        // Monday's bread has no energy, and 2019.06.10 is the next Monday, which must stay out of
        // the week. The line names differ from the recipe names (Bab and Bableves), so a check
        // shows which of the two an output prints.
        addLines(*conn,
                 {{"2019.06.04", "001", "3 Ebéd ", "R1", "Bab", 1000, 10, 5, 20, 2, 1.2, 400, 30, 3, 1},
                  {"2019.06.03", "001", "1 Reggeli", "R2", "Kenyér", 0, 3, 1, 25, 0, 0.5, 0, 5},
                  {"2019.06.03", "001", "3 Ebéd ", "NINCS", "Saját leves", 500},
                  {"2019.06.09", "001", "5 Vacsora", "R2", "Vasárnap", 418, 0, 0, 0, 0, 0, 0, 0},
                  {"2019.06.10", "001", "1 Reggeli", "R2", "Jövő hét", 418}});
        folder = freshTemplates();
        // The tests reach the two date dialogs through these program-wide holders, which keep the
        // pointers until TearDown.
        datumtol.set(new Tdatumtol);
        datumtolig.set(new Tdatumtolig);
        ASSERT_TRUE(datumtol()->runCreate());
        ASSERT_TRUE(datumtolig()->runCreate());
        form = new Tetlapkiadas;
        etlapkiadas.set(form);
        ASSERT_TRUE(form->runCreate());
        // The last day of the week, so the outputs have to step back to Monday 2019.06.03.
        form->aktdatum->setDate(QDate(2019, 6, 9)); // a Sunday
        form->chooseWorkNumber(QStringLiteral("001"), QStringLiteral("Óvoda"));
    }
    void TearDown() override {
        delete form;
        // The holders still supply the pointers here, so they are set to null after the deletes.
        delete datumtol();
        delete datumtolig();
        datumtol.set(nullptr);
        datumtolig.set(nullptr);
        QDir(folder).removeRecursively();
        SchemaTest::TearDown();
    }
    // Ticks just the given meals. Numbers count from 1 in the order of the boxes array and must
    // stay within 1 to 8: {1, 3, 5} ticks Creggeli, Cebed and Cvacsora.
    void checkMeals(std::initializer_list<int> meals) {
        QCheckBox* boxes[] = {form->Creggeli, form->Ctizorai, form->Cebed,    form->Cuzsonna,
                              form->Cvacsora, form->Cebedb,   form->Cutovacs, form->Cebedc};
        for (QCheckBox* b : boxes)
            b->setChecked(false);
        for (int m : meals)
            boxes[m - 1]->setChecked(true);
    }
    // Created in SetUp and deleted in TearDown; the holder gets the same pointer.
    Tetlapkiadas* form = nullptr;
    QString folder;
    // Handlers queued in dialogs answer the modal dialogs. Messages pile up until a test clears
    // them, and dialogCount keeps running through such a clear.
    ScriptedModal modal;
};

TEST_F(Dispatch, ThePanelChecksTheMealsAndWritesTheWeeksSpreadsheet) {
    session::current().reggelikell = session::current().ebedkell = true;
    // Unticked first, so the tick found after the click must come from the session flag.
    form->Creggeli->setChecked(false);
    form->Btn_etlapbClick(); // the boxes come from the program-wide flags
    // The session outlives the test, so the flags are put back before anything can fail and leave
    // them set for others.
    session::current().reggelikell = session::current().ebedkell = false;
    EXPECT_TRUE(form->panelOpen());
    EXPECT_TRUE(form->Creggeli->isChecked());
    EXPECT_FALSE(form->Cvacsora->isChecked());

    // Two meals and six meals, one step outside the accepted three to five on either side.
    struct Case {
        std::initializer_list<int> meals;
        const char* message;
    } refused[] = {{{1, 3}, "Kevesebb háromnál."}, {{1, 2, 3, 4, 5, 6}, "Több mint öt."}};
    for (const Case& c : refused) {
        checkMeals(c.meals);
        modal.messages.clear();
        form->Btn_xls_keszitesClick();
        EXPECT_EQ(modal.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(modal.dialogCount, 0);
        // A refusal keeps the panel open, so the choice can be corrected and tried again.
        EXPECT_TRUE(form->panelOpen());
    }

    // Three meals with five days: the five-day layout of the week of Sunday 2019.06.09.
    checkMeals({1, 3, 5});
    form->aktdatum->clear(); // no working date, no week
    modal.messages.clear();
    form->Btn_xls_keszitesClick();
    EXPECT_TRUE(modal.saw("Nincs megadva az aktuális dátum"));
    EXPECT_EQ(modal.dialogCount, 0);
    EXPECT_TRUE(form->panelOpen());
    form->aktdatum->setDate(QDate(2019, 6, 9));
    form->Chk_otnapos_kell->setChecked(true);
    modal.messages.clear();
    QString shownName;
    // Plays the user: notes the offered file name, makes the workbook, then accepts. The cast to a
    // reference throws if a different dialog comes up.
    modal.dialogs.push_back([&](QDialog& d) {
        auto& sheetForm = dynamic_cast<Tetlapnyomtatas_excel_fekvo&>(d);
        shownName = sheetForm.ed_excelnev->text();
        sheetForm.BitBtn1Click();
        return int(QDialog::Accepted);
    });
    form->Btn_xls_keszitesClick();
    EXPECT_FALSE(form->panelOpen());
    EXPECT_EQ(form->etlapforma, "5nap3etk");
    // The five-day layout changes the code in the name but not the period, which still runs to
    // Sunday.
    EXPECT_EQ(shownName, "excelbe/etlap_5nap3etk_2019.06.03.-2019.06.09._msz001.xlsx");
    EXPECT_TRUE(modal.saw(" Az excel tábla elkészült"));
    // Read back from the saved file. Cell (6, 2) is Monday's breakfast and (8, 3) is Tuesday's
    // lunch; both hold the recipe's name, not the line's, with ", " after the dish.
    const sheet::Workbook book(shownName);
    EXPECT_EQ(book.text(8, 3), "Bableves, ");
    EXPECT_EQ(book.text(6, 2), "Kenyér, ");
    // The week is left in the date dialogs.
    EXPECT_EQ(datumtolig()->Datumtol->date(), QDate(2019, 6, 3));
    EXPECT_EQ(datumtolig()->Datumig->date(), QDate(2019, 6, 9));
    EXPECT_EQ(datumtolig()->mkorcsoport->text(), "001");
    EXPECT_EQ(datumtol()->dDatumtol->date(), QDate(2019, 6, 3));
    EXPECT_EQ(datumtol()->mkorcsoport->text(), "001");
}

TEST_F(Dispatch, TheDetailedReportPrintsEachLineWithItsEnergyShares) {
    // Accepts the period unchanged, so the report covers the week worked out from the form's date.
    modal.dialogs.push_back([&](QDialog& d) {
        EXPECT_EQ(&d, datumtolig()); // the period can be changed first
        EXPECT_EQ(datumtolig()->Datumtol->text(), "2019.06.03");
        return int(QDialog::Accepted);
    });
    const report::Document* doc = nullptr;
    std::unique_ptr<Thetietlap_reszletes> list;
    form->BitBtn_reszletesClick(); // previewed through the seam
    EXPECT_TRUE(modal.saw("NINCS Saját leves")) << modal.texts().join('|').toStdString();

    // Built a second time from the choice the button left behind, so that its page model can be
    // read here. The list owns the document, so doc is valid only while list lives.
    list = std::make_unique<Thetietlap_reszletes>(menus::DetailChoice::current());
    ASSERT_TRUE(list->report().prepare());
    doc = &list->report().document();
    // Gathers the texts of the items with one name, in document order; for fields printed once per
    // line, the same index means the same dish.
    auto texts = [&](const char* name) {
        QStringList out;
        for (const auto* it : doc->findAll(QString::fromLatin1(name)))
            out << it->text;
        return out;
    };
    // Monday: breakfast (no energy), lunch of a missing recipe; Tuesday lunch; Sunday dinner.
    EXPECT_EQ(texts("receptnev"), QStringList({"R2 Kenyér", "NINCS Saját leves", "R1 Bab", "R2 Vasárnap"}));
    // Energy is stored in kJ and divided by 4.18: 500 gives 119,62 and 418 gives 100,00. The
    // breakfast with energy 0 leaves kcal, energy and the shares blank, though its protein still
    // prints as 3,00.
    EXPECT_EQ(texts("energia_kcal"), QStringList({"", "119,62", "239,23", "100,00"}));
    EXPECT_EQ(texts("ENERGIA"), QStringList({"", "500,00", "1000,00", "418,00"}));
    EXPECT_EQ(texts("FEHERJE"), QStringList({"3,00", "0,00", "10,00", "0,00"}));
    // The shares are parts of the energy from the three nutrients, not of the stored energy. The
    // figures fit 4.1 kcal per gram of protein and carbohydrate and 9.3 of fat: 41 + 46.5 + 82 =
    // 169.5, and 41 / 169.5 is 24,189 percent. Lines with no grams at all stay blank.
    EXPECT_EQ(texts("feherjeenergia_sz"), QStringList({"", "", "24,189", ""}));
    EXPECT_EQ(texts("zsirenergia_sz"), QStringList({"", "", "27,434", ""}));
    EXPECT_EQ(texts("szenhidratenergia_sz"), QStringList({"", "", "48,378", ""}));
    EXPECT_EQ(texts("cso"), QStringList({"", "0,00", "2,20", "0,00"}));
    // A missing recipe prints nothing, while a recipe without allergens prints empty brackets. For
    // R1 the gap and the unknown 99 are both left out of the list.
    EXPECT_EQ(texts("alergenek"),
              QStringList({"Tartalmazott alegének ( )", "", "Tartalmazott alegének ( Glutén,Tej )",
                           "Tartalmazott alegének ( )"}));
    // R2 has a portion of 0 and NINCS has no recipe, so neither prints a portion.
    EXPECT_EQ(texts("adag"), QStringList({"", "", "Egy adag mennyisége = 35 dkg", ""}));
    // One date per day, not per line: Monday's two dishes share the first.
    EXPECT_EQ(texts("napdatum"), QStringList({"2019.06.03.", "2019.06.04.", "2019.06.09."}));
    EXPECT_EQ(texts("etkezes"), QStringList({"1 Reggeli", "3 Ebéd ", "3 Ebéd ", "5 Vacsora"}));
    EXPECT_EQ(texts("munkaszamnev").value(0), "Óvoda");
    // No owner, address, header words or footer.
    for (const char* name : {"QRLabel6", "QRLabel16", "QRLprcim", "lablec", "nyomtatva"})
        EXPECT_TRUE(texts(name).isEmpty()) << name;
    EXPECT_EQ(texts("mraktarszam").value(0), "Étlap");
    EXPECT_TRUE(list->report().landscape);
}

// Nine allergens of one dish: the list wraps in its half of the row, every
// name whole, never running into the portion beside it or the next row.
TEST_F(Dispatch, TheDetailedReportKeepsNineAllergensWhole) {
    // The names as a kitchen keeps them: long enough to need a second line.
    conn->exec("UPDATE alergenek SET ROVIDITES = LEFT(CONCAT(ROVIDITES, ' és termékei'), 16)");
    // Fills all nine places. The cut to 16 characters keeps each original name whole, as the
    // longest, Földimogyoró, has 12, so the checks below can still look for it.
    addRecipe(*conn, "R9", "Gyümölcssaláta", {"1", "3", "4", "5", "6", "7", "9", "10", "11"}, 3, "dkg");
    // The second dish gives a short allergen list to compare heights with, and a following row
    // that the long list must not reach.
    addLines(*conn, {{"2019.06.05", "001", "3 Ebéd ", "R9", "Gyümölcssaláta", 600, 2, 1, 30},
                     {"2019.06.06", "001", "3 Ebéd ", "R1", "Bab", 1000, 10, 5, 20}});
    // Takes the period and work number directly, without the date dialog. The two days hold none
    // of the lines from SetUp, so index 0 is R9 and index 1 is R1.
    Thetietlap_reszletes list({"2019.06.05", "2019.06.06", "001", "Óvoda"});
    ASSERT_TRUE(list.report().prepare());
    const report::Document& doc = list.report().document();
    const auto allergens = doc.findAll("alergenek");
    const auto portions = doc.findAll("adag");
    const auto dishes = doc.findAll("receptnev");
    ASSERT_EQ(allergens.size(), 2u);
    ASSERT_EQ(dishes.size(), 2u);
    const report::PageItem& nine = *allergens[0];
    for (const char* name :
         {"Glutén", "Tojás", "Hal", "Földimogyoró", "Szója", "Tej", "Zeller", "Mustár", "Szezám"})
        EXPECT_TRUE(nine.text.contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(nine.clipped);
    // Wrapped text can overflow downwards and unwrapped text sideways, so each is measured in its
    // own direction; 0.01 allows for rounding.
    if (nine.wordWrap)
        EXPECT_LE(report::textHeight(nine), nine.rect.height() + 0.01);
    else
        EXPECT_LE(report::textWidth(nine), nine.rect.width() + 0.01);
    EXPECT_GT(nine.rect.height(), allergens[1]->rect.height()); // it took a second line
    EXPECT_LE(nine.rect.right(), portions[0]->rect.left());
    EXPECT_EQ(portions[0]->text, "Egy adag mennyisége = 3 dkg");
    EXPECT_LE(nine.rect.bottom(), dishes[1]->rect.top()); // the next row starts below it
}

TEST_F(Dispatch, ThePrintButtonsPreviewTheChosenDynamicLayout) {
    // The preview's page model, read when the seam shows it.
    report::Document shown;
    // Copies the model out of the preview, so it can be read after the dialog has closed. A later
    // preview replaces it, and text() then reads the new one.
    auto capture = [&](QDialog& d) {
        shown = dynamic_cast<report::PreviewDialog&>(d).document();
        return int(QDialog::Accepted);
    };
    auto text = [&](const char* name) {
        const auto all = shown.findAll(QString::fromLatin1(name));
        // Marks an item the layout does not have, which an empty text would hide.
        return all.empty() ? QStringLiteral("(none)") : all.front()->text;
    };
    EXPECT_TRUE(form->BitBtn_elapb_lasd->isEnabled());
    EXPECT_TRUE(form->BitBtn2->isEnabled());

    // Refused meal counts open nothing.
    checkMeals({1, 3});
    modal.messages.clear();
    form->BitBtn2Click();
    EXPECT_EQ(modal.texts(), QStringList{"Kevesebb háromnál."});
    EXPECT_EQ(modal.dialogCount, 0);
    checkMeals({1, 2, 3, 4, 5, 6});
    modal.messages.clear();
    form->BitBtn_elapb_lasdClick();
    EXPECT_EQ(modal.texts(), QStringList{"Több mint öt."});
    EXPECT_EQ(modal.dialogCount, 0);

    // Three meals, six days, with allergens coded: the six-day three-row layout.
    form->Btn_etlapbClick();
    checkMeals({1, 3, 5});
    form->Chk_hatnapos_kell->setChecked(true);
    form->Chk_allergenek_kodolva->setChecked(true);
    form->Ed_alairo->setText("Kiss Anna");
    modal.dialogs.push_back(capture);
    form->BitBtn2Click();
    EXPECT_FALSE(form->panelOpen());
    ASSERT_EQ(modal.dialogCount, 1);
    EXPECT_EQ(shown.title, "Étlapok nyomtatása dinamikus rendszerű");
    EXPECT_EQ(QStringList({text("QRL_elso"), text("QRL_masodik"), text("QR_harmadik")}),
              QStringList({"Regelli", "Ebéd", "Vacsora"}));
    // In these names the first digit is the day and the second the row among the chosen meals: 22
    // is Tuesday's lunch, the second of three meals. Coded allergens print as stored, with the gap
    // skipped and the unknown 99 kept.
    EXPECT_EQ(text("QRMemo22"), "Bableves (1,7,99,)");
    // Without a recipe row the line's own name is printed.
    EXPECT_EQ(text("QRMemo12"), "Saját leves");
    EXPECT_EQ(text("QRLabel18"), "Kiss Anna");
    EXPECT_EQ(text("QRLabel5"), "Étlap ( Óvoda )");
    EXPECT_EQ(text("napnev6"), "Szombat");
    // The six-day layout ends with Saturday and has no seventh day, yet the period printed below
    // still runs to Sunday.
    EXPECT_EQ(text("napnev7"), "(none)");
    EXPECT_EQ(text("QRdatumtoldatumig"), "2019.06.03 -  2019.06.09.");
    EXPECT_TRUE(text("QRLabel35").startsWith("1=Glutén,"));
    EXPECT_TRUE(modal.saw("NINCS Saját leves"));
    // The unknown code is reported together with the recipe that carries it.
    EXPECT_TRUE(modal.saw("99 (R1 Bableves)"));

    // Five meals with five days: the plain seven-day five-row layout.
    form->Btn_etlapbClick();
    checkMeals({1, 2, 3, 4, 5});
    // Five meals override the five-day choice, so Sunday must still appear.
    form->Chk_otnapos_kell->setChecked(true);
    modal.dialogs.push_back(capture);
    form->BitBtn_elapb_lasdClick();
    // Counts on from the first preview, as nothing has reset it.
    ASSERT_EQ(modal.dialogCount, 2);
    EXPECT_EQ(text("napnev7"), "Vasárnap");
    EXPECT_EQ(text("QRotodik"), "Vacsora");
    // Sunday's dinner, day 7 and row 5, under its recipe name rather than the line's "Vasárnap".
    EXPECT_EQ(text("QRMemo75"), "Kenyér, "); // the dishes run on
    // Tuesday's lunch is now row 3, as all five meals are chosen. Allergens print by name here,
    // and 99, which has none, shows as "ism.".
    EXPECT_TRUE(text("QRMemo23t").endsWith("Allergén:Glutén,Tej,ism.,"));
    EXPECT_EQ(text("QRLabel18"), "Kiss Anna");
}

} // namespace
