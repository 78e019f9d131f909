// The menu cell accumulator and the weekly landscape spreadsheet: a week's
// lines into cells, the cells into the template, the file read back.
#include "common/settings.h"
#include "menuprint/cell_accumulator.h"
#include "menus/etlapnyomtatas_excel_fekvo.h"
#include "menus/week_sheet.h"
#include "common/allergen_names.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/shellopen.h"
#include "support/scripted_modal.h"
#include "weekfixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

using namespace weektest;
using menus::MenuCellAccumulator;

namespace {

// 2019-06-03 is a Monday, so it is weekday 1 in the accumulator and the first date column of the
// sheet; addDays(6) gives Sunday, 2019-06-09.
const QDate kMonday(2019, 6, 3);

// Holds a database with a fixed set of menu lines, a folder of new templates and a scripted
// message box. The texts and sums expected below are worked out from the rows in SetUp, so
// changing one row there can change several tests.
class WeekSheet : public SchemaTest {
  protected:
    // The base set-up comes first because the rows below are written through conn. R4 has no
    // allergen code, which gives a cell with a dish and no allergens; NINCS has no recipe row, so
    // that line has just its own name to show.
    void SetUp() override {
        SchemaTest::SetUp();
        addAllergens(*conn);
        addWorkNumber(*conn, "001", "Óvoda");
        addRecipe(*conn, "R1", "Bableves", {"1", "14"});
        addRecipe(*conn, "R2", "Rántott hús", {"1", "", "3"}); // a gap: ALER3 counts too
        addRecipe(*conn, "R3", "Titkos", {"99"});
        addRecipe(*conn, "R4", "Tea");
        // Monday lunch: two dishes; Wednesday dinner; meal 9; a missing recipe;
        // Sunday; another work number; the next Monday.
        addLines(*conn, {{"2019.06.03", "001", "3 Ebéd ", "R1", "Bab", 418, 10, 5, 20, 2, 1.2, 400, 30, 3, 1},
                         {"2019.06.03", "001", "3 Ebéd ", "R2", "Hús", 836, 20, 10, 5, 1, 0.5, 0, 70, 0, 2},
                         {"2019.06.05", "001", "5 Vacsora", "R3", "Titkos", 209},
                         {"2019.06.05", "001", "9", "R4", "Kilences", 100},
                         {"2019.06.06", "0015", "1 Reggeli", "NINCS", "Saját kakaó", 300},
                         {"2019.06.09", "001", "8 Ebéd C", "R4", "Vasárnapi", 50},
                         {"2019.06.03", "002", "3 Ebéd ", "R4", "Idegen", 1},
                         {"2019.06.10", "001", "3 Ebéd ", "R4", "Jövő hét", 1}});
        folder = freshTemplates();
    }
    void TearDown() override {
        // The sheets are written into the same folder as the templates, so this clears both.
        QDir(folder).removeRecursively();
        SchemaTest::TearDown();
    }
    menus::WeekSheetRequest request(const QString& layout = QStringLiteral("7nap5etk")) {
        menus::WeekSheetRequest r;
        r.layout = layout;
        // Entry i stands for meal i + 1: entries 0, 2, 4, 6 and 7 are set, which are meals 1, 3,
        // 5, 7 and 8. Five ticks fill the five meal blocks of 7nap5etk.
        r.meals = {true, false, true, false,
                   true, false, true, true}; // Reggeli, Ebéd, Vacsora, Utóvacsora, Ebéd C
        r.workNumberName = QStringLiteral("Óvoda");
        r.from = kMonday;
        r.to = kMonday.addDays(6);
        r.workNumber = QStringLiteral("001");
        r.ownerName = QStringLiteral("Próba Konyha");
        r.ownerAddress = QStringLiteral("Fő utca 1.");
        r.folder = folder;
        return r;
    }
    QString folder;
    ScriptedModal modal;
};

TEST_F(WeekSheet, TheAccumulatorGathersCellsByMealAndWeekday) {
    MenuCellAccumulator cells;
    // One call fills the accumulator and writes the file, so the cells can be checked here without
    // opening the workbook.
    const menus::SheetResult r = menus::writeWeekSheet(*conn, request(), cells);
    ASSERT_TRUE(r.ok) << r.failureText().toStdString();
    using A = MenuCellAccumulator;
    // meal is the digit that begins a line's meal text ("3 Ebéd " is 3); day runs from 1 for
    // Monday to 7 for Sunday. Both texts keep the separator after their last item.
    struct Case {
        int meal, day;
        const char* dishes;
        const char* allergens;
    } cases[] = {
        // Both dishes in order; "1" and "14" are two allergens; "1" of the second dish is not repeated.
        {3, 1, "Bableves, Rántott hús, ", "Glutén,Puhatestű,Tojás,"},
        {5, 3, "Titkos, ", "ism.,"}, // an unknown code
        {1, 4, "", ""},              // "0015" begins with "001" but is another work number
        {8, 7, "Tea, ", ""},         // Sunday
        {3, 2, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.meal).arg(c.day).toStdString());
        EXPECT_EQ(cells.nap(c.meal, c.day), QString::fromUtf8(c.dishes));
        EXPECT_EQ(cells.aler(c.meal, c.day), QString::fromUtf8(c.allergens));
    }
    // The sums over Monday's two lunch lines: 418 + 836 = 1254 kJ, and 1254 / 4.18 = 300 kcal.
    // Salt is 1.2 + 0.5 plus a share from the 400 of the first line, 400 * 2.5 / 1000 = 1, so 2.7
    // in all.
    EXPECT_DOUBLE_EQ(cells.tp(3, 1, A::penergia), 1254);
    EXPECT_DOUBLE_EQ(cells.tp(3, 1, A::pkcal), 1254 / 4.18);
    EXPECT_DOUBLE_EQ(cells.tp(3, 1, A::pso), 1.2 + 400 * 2.5 / 1000 + 0.5);
    // This slot carries 30 + 70 from the two lines, whatever its name says.
    EXPECT_DOUBLE_EQ(cells.tp(3, 1, A::ptran_zsir), 100); // calcium
    EXPECT_DOUBLE_EQ(cells.tp(3, 1, A::pfeherje), 30);
    EXPECT_DOUBLE_EQ(cells.tp(3, 1, A::ptele_zsir), 3);
    EXPECT_DOUBLE_EQ(cells.tp(3, 1, A::palergenek), 0);
    // Meal "9" is left out and named once, with the missing recipe and the unknown code.
    EXPECT_EQ(cells.skipped(), 1);
    EXPECT_EQ(cells.warnings().items(menuprint::GatherWarnings::kBadMeal).size(), 1);
    // The NINCS line belongs to work number 0015, which a request for 001 does not take, so its
    // missing recipe gives no warning here.
    EXPECT_FALSE(cells.warnings().text().contains("NINCS Saját kakaó"));
    EXPECT_TRUE(cells.warnings().text().contains("99 (R3 Titkos)"));
}

// A work number takes the lines of its whole code (case and trailing blanks
// aside), neither a longer code that begins with it nor its first characters.
TEST_F(WeekSheet, AWorkNumberTakesTheLinesOfItsWholeCode) {
    struct Case {
        const char* workNumber;
        const char* mondayLunch;   // the lines of 001
        const char* thursdayBreak; // the line of 0015, whose recipe is missing: the line's name
    } cases[] = {
        {"001", "Bableves, Rántott hús, ", ""},
        {"0015", "", "Saját kakaó, "},
        {"0015 ", "", "Saját kakaó, "},
        {"00", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workNumber);
        // A new accumulator for each case, so that no text can come from the run before.
        MenuCellAccumulator cells;
        menus::WeekSheetRequest req = request();
        req.workNumber = QString::fromLatin1(c.workNumber);
        const menus::SheetResult r = menus::writeWeekSheet(*conn, req, cells);
        ASSERT_TRUE(r.ok) << r.failureText().toStdString();
        EXPECT_EQ(cells.nap(3, 1), QString::fromUtf8(c.mondayLunch));
        EXPECT_EQ(cells.nap(1, 4), QString::fromUtf8(c.thursdayBreak));
        // The first character of the expected text is zero when the text is empty, so the warning
        // about the missing recipe is expected exactly where that line is taken.
        EXPECT_EQ(cells.warnings().text().contains("NINCS Saját kakaó"), *c.thursdayBreak != 0);
    }
}

TEST_F(WeekSheet, TheFileHoldsHeaderBlocksAndNutrientTexts) {
    MenuCellAccumulator cells;
    const menus::WeekSheetRequest req = request();
    // The name is built from layout, first and last day and work number, so requests that differ
    // in one of these go to different files.
    EXPECT_EQ(menus::weekSheetName(req), folder + "/etlap_7nap5etk_2019.06.03.-2019.06.09._msz001.xlsx");
    const sheet::Workbook tpl(folder + "/7nap5etk.xlsx");
    const menus::SheetResult r = menus::writeWeekSheet(*conn, req, cells);
    ASSERT_TRUE(r.ok) << r.failureText().toStdString();
    // Read back from disk, so the checks cover what was saved. Row 5 holds the dates from column 2
    // on; meal block i has its label and dishes in row 6 + 2 * i and its nutrients in the row
    // below. Ebéd is block 1, rows 8 and 9; Ebéd C is block 4, row 14, and Sunday is column 8.
    const sheet::Workbook book(r.path);
    EXPECT_EQ(book.text(1, 2), "Próba Konyha");
    EXPECT_EQ(book.text(2, 2), "Fő utca 1.");
    EXPECT_EQ(book.text(1, 3), "Étlap Óvoda"); // no heading typed
    EXPECT_EQ(book.text(2, 3), "2019.06.03. - 2019.06.09.");
    const QStringList dates = {"2019.06.03.", "2019.06.04.", "2019.06.05.", "2019.06.06.",
                               "2019.06.07.", "2019.06.08.", "2019.06.09."};
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(book.text(5, 2 + d), dates[d]);
    const QStringList labels = {"Reggeli", "Ebéd", "Vacsora", "Utóvacsora", "Ebéd C"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(book.text(6 + 2 * i, 1), labels[i]);
    EXPECT_EQ(book.text(8, 2), "Bableves, Rántott hús, ");
    EXPECT_EQ(book.text(14, 8), "Tea, "); // Ebéd C on Sunday
    const QChar cr(13);
    // Whole numbers are padded to three places, thousands are set apart and salt has two decimals
    // with a comma. F is 10 + 20, Sz 20 + 5 and Zsir 5 + 10. A carriage return ends each line, the
    // last one too.
    EXPECT_EQ(book.text(9, 2), QStringLiteral("E:1 254(Kj)  300(KCal)") + cr + "F: 30(g)Kol:  3(g)Sz: 25(g)" +
                                   cr + "Zsir: 15(g)Cuk:  3(g)Só:2,70(g)" + cr + "Tel.Zs:  3(g)Ca: 100(mg)" +
                                   cr + "Allergén:Glutén,Puhatestű,Tojás," + cr);
    // An empty cell shows zeros.
    EXPECT_TRUE(book.text(7, 3).startsWith(QStringLiteral("E:   0(Kj)    0(KCal)") + cr));
    // The template's look is kept.
    for (auto [row, col] :
         {std::pair{1, 3}, std::pair{5, 2}, std::pair{8, 2}, std::pair{9, 4}, std::pair{6, 1}})
        EXPECT_EQ(book.styleIndex(row, col), tpl.styleIndex(row, col)) << row << "/" << col;
    EXPECT_TRUE(book.isBold(8, 2));

    // A typed heading replaces the name; the five-day layout leaves Saturday and Sunday out.
    menus::WeekSheetRequest five = request("5nap3etk");
    five.heading = QStringLiteral("Menza ( 23 hét )");
    // Three ticks for a three-meal layout: meals 3, 7 and 8. The blocks close up, so Ebéd C is now
    // the third block, in row 10 instead of row 14.
    five.meals = {false, false, true, false, false, false, true, true};
    const menus::SheetResult r5 = menus::writeWeekSheet(*conn, five, cells);
    ASSERT_TRUE(r5.ok);
    const sheet::Workbook b5(r5.path);
    EXPECT_EQ(b5.text(1, 3), "Menza ( 23 hét )");
    EXPECT_EQ(b5.text(5, 6), "2019.06.07.");
    // Column 7 would be Saturday. The request still runs to Sunday, so it is the layout that cuts
    // the week.
    EXPECT_EQ(b5.text(5, 7), "");
    EXPECT_EQ(b5.text(10, 1), "Ebéd C");
    EXPECT_EQ(b5.text(10, 7), "");
}

TEST_F(WeekSheet, AMissingTemplateOrAnUnwritableFileGivesNoFileAndNoSuccess) {
    MenuCellAccumulator cells;
    QFile::remove(folder + "/6nap4etk.xlsx");
    const menus::SheetResult missing = menus::writeWeekSheet(*conn, request("6nap4etk"), cells);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.reason.contains(folder + "/6nap4etk.xlsx")) << missing.reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing.path));

    // Through the form: a folder stands where the file should go.
    const menus::WeekSheetRequest req = request();
    // A directory with the file's own name makes the save fail while the template can still be
    // read.
    QDir().mkpath(menus::weekSheetName(req));
    Tetlapnyomtatas_excel_fekvo form(req);
    ASSERT_TRUE(form.runCreate());
    EXPECT_EQ(form.ed_excelnev->text(), menus::weekSheetName(req));
    form.BitBtn1Click();
    EXPECT_FALSE(form.result().ok);
    EXPECT_TRUE(modal.saw("Az excel tábla nem készült el.\n" + menus::weekSheetName(req)))
        << modal.texts().join('|').toStdString();
    EXPECT_FALSE(modal.saw(" Az excel tábla elkészült"));
    // The directory has to go before the next click, which writes to the same name.
    QDir(menus::weekSheetName(req)).removeRecursively();

    // Now it works; with "kell_nezni" the file is opened instead of the message.
    modal.messages.clear();
    form.BitBtn1Click();
    EXPECT_TRUE(modal.saw(" Az excel tábla elkészült"));
    EXPECT_TRUE(modal.saw("Ismeretlen étkezés")); // the warning of meal "9"
    QStringList opened;
    // The opener refers to the local list, so the previous one is put back before any check that
    // could leave the test early.
    const auto previous = ui::setUrlOpener([&](const QUrl& u) {
        opened << u.toLocalFile();
        return true;
    });
    // Without this the success message of the click before would still be found by the last check.
    modal.messages.clear();
    form.kell_nezni->setChecked(true);
    form.BitBtn1Click();
    ui::setUrlOpener(previous);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QFileInfo(menus::weekSheetName(req)).absoluteFilePath());
    EXPECT_FALSE(modal.saw(" Az excel tábla elkészült"));
}

// Needs no database. Cell texts and bold are compared, not the other styles, with the sizes
// checked first so that the loops cover both sheets.
TEST(ShippedTemplates, AreTheOnesTheGeneratorMakes) {
    const QDir shipped(QCoreApplication::applicationDirPath() + "/../../assets/excelbe");
    if (!shipped.exists()) GTEST_SKIP() << "no source tree beside the build";
    const QString fresh = weektest::freshTemplates(QStringLiteral("fresh-templates"));
    for (const QString& name : menus::templateNames()) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(shipped.exists(name));
        const sheet::Workbook a(shipped.filePath(name)), b(fresh + "/" + name);
        ASSERT_EQ(a.lastRow(), b.lastRow());
        ASSERT_EQ(a.lastColumn(), b.lastColumn());
        for (int r = 1; r <= a.lastRow(); ++r)
            for (int c = 1; c <= a.lastColumn(); ++c) {
                ASSERT_EQ(a.text(r, c), b.text(r, c)) << r << "/" << c;
                ASSERT_EQ(a.isBold(r, c), b.isBold(r, c)) << r << "/" << c;
            }
    }
    QDir(fresh).removeRecursively();
}

} // namespace
