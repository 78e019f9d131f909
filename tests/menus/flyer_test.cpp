// The two-week flyer: the weeks chosen, the lunches collected into the work
// tables, the spreadsheets written from them and read back, the page.
#include "common/launch.h"
#include "common/settings.h"
#include "menus/flyer.h"
#include "menus/flyer_page.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/shellopen.h"
#include "support/scripted_modal.h"
#include "weekfixture.h"

#include <QFileInfo>
#include <QLineEdit>

using namespace weektest;

namespace {

// Weeks 22 and 23 of 2016: Monday 2016.05.30 to Sunday 2016.06.12.
const QDate kFirst(2016, 5, 30);

// Gives each test a database with three recipes and nine menu lines, plus its own folder of
// spreadsheet templates. Most of the planted lines stand for one collecting rule: a work number
// that only begins alike, a lunch variant, a breakfast, a Sunday, a day past the second week. The
// scripted modal records the messages, so the tests can read what the user would have been told.
class Flyer : public SchemaTest {
  protected:
    // The base class goes first, because everything after it writes through conn.
    void SetUp() override {
        SchemaTest::SetUp();
        addAllergens(*conn);
        addRecipe(*conn, "L1", "Leves", {"1", "7"});
        addRecipe(*conn, "F1", "Főétel", {"7", "", "", "", "", "", "", "", "14"}); // the ninth place counts
        addRecipe(*conn, "F2", "Másik", {"99", "3"});
        // Monday's two plain lunches are made to add up: 418 + 836 = 1254 kJ and 1.5 + 0.5 = 2 g
        // of salt. "NINCS" and allergen 99 of F2 have no master record here, which is what brings
        // out the warnings.
        addLines(*conn, {{"2016.05.30", "101", "3 Ebéd ", "L1", "Gulyásleves", 418, 10, 2, 5, 1, 1.5},
                         {"2016.05.30", "1015", "3 Ebéd ", "F1", "Pörkölt", 836, 20, 4, 10, 2, 0.5},
                         {"2016.05.30", "101", "6 Ebéd B ", "F2", "Rakott", 100},
                         {"2016.05.31", "101", "8 Ebéd C", "NINCS", "Főzelék", 50},
                         {"2016.05.31", "101", "1 Reggeli", "L1", "Kakaó", 50},
                         {"2016.06.05", "101", "3 Ebéd ", "L1", "Vasárnapi", 1},
                         {"2016.06.06", "101", "3 Ebéd ", "L1", "Második hét", 1},
                         {"2016.05.30", "102", "3 Ebéd ", "L1", "Idegen", 1},
                         {"2016.06.13", "101", "3 Ebéd ", "L1", "Harmadik hét", 1}});
        // The folder is made anew for each test, since tests delete templates from it and write
        // their results beside them.
        folder = freshTemplates(QStringLiteral("flyer-templates"));
    }
    void TearDown() override {
        QDir(folder).removeRecursively();
        SchemaTest::TearDown();
    }
    // The fields as the page would fill them for weeks 22 and 23. Only the file name varies, and
    // the folder keeps the written files inside the test's own directory.
    menus::FlyerTexts texts(const QString& name = QStringLiteral("kethetes-etlap-2016-22-23het.xlsx")) {
        menus::FlyerTexts t;
        t.hetolig1 = QStringLiteral("22 hét //2016.05.30. - 2016.06.05. //");
        t.hetolig2 = QStringLiteral("23 hét //2016.06.06. - 2016.06.12. //");
        t.tulajdonos = QStringLiteral("Próba Konyha 1000 Budapest Fő utca 1.");
        t.rendelesiHatarido = QStringLiteral("2016.05.23.");
        t.telefon1 = QStringLiteral("06-1-111");
        t.telefon2 = QStringLiteral("06-1-222");
        t.xlsnev = name;
        t.folder = folder;
        return t;
    }
    QString folder;
    ScriptedModal modal;
};

TEST_F(Flyer, TheWeeksGiveTheFieldsAndTheFileNames) {
    // Both ends of a week are included, so Monday plus 6 days gives Sunday 2016.06.05.
    const menus::FlyerWeek w22{QStringLiteral("22 hét"), kFirst, kFirst.addDays(6)};
    const menus::FlyerWeek w23 = menus::followingWeek(w22);
    EXPECT_EQ(w23.code, "23 hét");
    // The date formats differ on purpose: the start date has no closing dot, the end date and the
    // order deadline do. The deadline is one week before the first Monday, 05.30 less 7 days being
    // 05.23.
    const menus::FlyerWeekFields f = menus::flyerWeekFields(w22, w23, QStringLiteral("2016"));
    EXPECT_EQ(f.kezdodatum, "2016.05.30");
    EXPECT_EQ(f.zarodatum, "2016.06.12.");
    EXPECT_EQ(f.hetolig1, "22 hét //2016.05.30. - 2016.06.05. //");
    EXPECT_EQ(f.hetolig2, "23 hét //2016.06.06. - 2016.06.12. //");
    EXPECT_EQ(f.xlsnev, "kethetes-etlap-2016-22-23het.xlsx");
    EXPECT_EQ(f.rendelesiHatarido, "2016.05.23.");
    // The last week of a year is followed by the first of the next.
    EXPECT_EQ(menus::followingWeek({QStringLiteral("52 hét"), QDate(2016, 12, 26), QDate(2017, 1, 1)}).code,
              "01 hét");

    // What the user types may only name a file, never a place. Directories are dropped for both
    // kinds of slash, the extension becomes .xlsx, and characters a file name can't hold turn into
    // underscores. When nothing is left, as with " ../ ", a fixed name steps in.
    struct Case {
        const char* typed;
        const char* front;
    } cases[] = {
        {"kethetes-etlap-2016-22-23het.xlsx", "x/kethetes-etlap-2016-22-23het.xlsx"},
        {"regi.xls", "x/regi.xlsx"},
        {"../../etc/passwd", "x/passwd.xlsx"},
        {"..\\..\\titok.xls", "x/titok.xlsx"},
        {"a:b*c?.xlsx", "x/a_b_c_.xlsx"},
        {" ../ ", "x/kethetes-etlap.xlsx"},
    };
    // For "..\\..\\titok.xls" the part after the last backslash is "titok.xls", its ending is
    // exchanged, and the folder "x" goes in front: "x/titok.xlsx".
    for (const Case& c : cases) {
        const menus::FlyerFiles files = menus::flyerFiles(QString::fromUtf8(c.typed), QStringLiteral("x"));
        EXPECT_EQ(files.front, QString::fromUtf8(c.front)) << c.typed;
    }
    // Without a folder argument the files go under "excelbe". The three names differ only in their
    // suffix, so the one-sheet, front and back files of a flyer can lie side by side.
    const menus::FlyerFiles files = menus::flyerFiles(QStringLiteral("kethetes-etlap-2016-22-23het.xlsx"));
    EXPECT_EQ(files.oneSheet, "excelbe/kethetes-etlap-2016-22-23het_egy_lapon.xlsx");
    EXPECT_EQ(files.back, "excelbe/kethetes-etlap-2016-22-23het-hatoldal.xlsx");
}

TEST_F(Flyer, TheLunchesLandInTheirRowsWithEveryAllergen) {
    // Only the first three characters of the work number count, here "101", so the name behind it
    // does no harm.
    const menus::FlyerCollection c = menus::collectFlyer(*conn, kFirst, QStringLiteral("101 Óvoda"));
    // Six days, Monday to Saturday, with three rows each: plain, "A" and "B". A row's index is day
    // * 3 + variant, so Tuesday's "B" row is 1 * 3 + 2 = 5 and the second Saturday's is 5 * 3 + 2
    // = 17. The rows exist even for days without a lunch.
    ASSERT_EQ(c.weeks[0].size(), 18u);
    ASSERT_EQ(c.weeks[1].size(), 18u);
    const menus::FlyerRow& monday = c.weeks[0][0];
    EXPECT_EQ(monday.datmenukod, "2016.05.30");
    EXPECT_EQ(monday.nev, "Gulyásleves,Pörkölt"); // "1015" shares the first three characters
    EXPECT_DOUBLE_EQ(monday.energia, 1254);
    EXPECT_DOUBLE_EQ(monday.so, 2.0);
    // The union of both recipes, {1, 7} and {7, 14}: the shared allergen 7 is named once.
    EXPECT_EQ(monday.alergenek, "Allergének: Glutén Tej Puhatestű");
    EXPECT_EQ(c.weeks[0][1].datmenukod, "2016.05.30A");
    EXPECT_EQ(c.weeks[0][1].nev, "Rakott");                  // lunch B in the "A" row
    EXPECT_EQ(c.weeks[0][1].alergenek, "Allergének: Tojás"); // the unknown code adds nothing
    EXPECT_EQ(c.weeks[0][5].nev, "Főzelék");                 // lunch C of Tuesday in its "B" row
    EXPECT_EQ(c.weeks[0][5].alergenek, "Allergének:");       // its recipe is missing
    EXPECT_EQ(c.weeks[0][3].nev, ""); // Tuesday's plain lunch: breakfast does not count
    EXPECT_EQ(c.weeks[1][0].nev, "Második hét");
    EXPECT_EQ(c.weeks[1][17].datmenukod, "2016.06.11B");
    // The five are Monday's three lunches, Tuesday's lunch C and the Monday of the second week;
    // the breakfast is left out too.
    EXPECT_EQ(c.lines, 5); // not Sunday, not the third week, not "102"
    // A missing recipe and an unknown allergen code do not stop the collection. They are reported
    // with the dish, so that the user can find the line.
    EXPECT_TRUE(c.warnings.text().contains("NINCS Főzelék"));
    EXPECT_TRUE(c.warnings.text().contains("99 (F2 Rakott)"));

    // Long names are cut to the column.
    for (int i = 0; i < 10; ++i)
        addLines(*conn, {{"2016.06.01", "101", "3 Ebéd ", "L1", "Tizenkét betű"}});
    // Ten names of 13 characters with 9 commas make 139, which is over the 120 kept. Wednesday's
    // plain row has index 2 * 3 = 6.
    const menus::FlyerCollection longer = menus::collectFlyer(*conn, kFirst, QStringLiteral("101"));
    EXPECT_EQ(longer.weeks[0][6].nev.size(), 120);

    // The tables keep the last collection, in order: nothing of an earlier
    // one with longer names or more rows stays.
    menus::FlyerWeeks earlier = longer.weeks;
    // The earlier state gets a 19th row in week 2 and keeps its long Wednesday name, so a store
    // that only overwrote matching rows would be caught by the checks below.
    earlier[1].push_back(earlier[1].back());
    menus::storeFlyer(*conn, earlier);
    menus::storeFlyer(*conn, c.weeks);
    // Read back from the tables, not from memory; c was collected before the long names were
    // added, so its Wednesday row must come back empty.
    const menus::FlyerWeeks stored = menus::loadFlyer(*conn);
    ASSERT_EQ(stored[0].size(), 18u);
    ASSERT_EQ(stored[1].size(), 18u);
    for (size_t w = 0; w < 2; ++w)
        for (size_t i = 0; i < 18; ++i) {
            EXPECT_EQ(stored[w][i].datmenukod, c.weeks[w][i].datmenukod);
            EXPECT_EQ(stored[w][i].nev, c.weeks[w][i].nev);
        }
    EXPECT_EQ(stored[0][0].nev, monday.nev);
    EXPECT_EQ(stored[0][0].alergenek, monday.alergenek);
    EXPECT_DOUBLE_EQ(stored[0][0].energia, 1254);
    EXPECT_EQ(stored[1][0].datmenukod, "2016.06.06");
}

TEST_F(Flyer, TheSheetsHoldBothWeeksFrontAndBackMirrored) {
    const menus::FlyerCollection c = menus::collectFlyer(*conn, kFirst, QStringLiteral("101"));
    const menus::FlyerTexts t = texts();
    // Writes front and back into one sheet, the back beginning further down in the same columns.
    const menus::SheetResult one = menus::writeFlyerOneSheet(t, c.weeks);
    ASSERT_TRUE(one.ok) << one.failureText().toStdString();
    EXPECT_EQ(one.path, folder + "/kethetes-etlap-2016-22-23het_egy_lapon.xlsx");
    const sheet::Workbook book(one.path);
    // The sums of Monday's two lunches in fixed-width fields: 1254 kJ / 4.18 = 300 kcal, protein
    // 10 + 20 = 30, and so on. The padding is part of the expected text.
    const QString nutrients = QStringLiteral("E:1 254(Kj)  300(KCal)F: 30(g)Kol:  0(g)Sz: 15(g)Zsir:  6(g)"
                                             "Cuk:  3(g)Só:2,00(g)");
    EXPECT_EQ(menus::flyerNutrientText(c.weeks[0][0]), nutrients);
    // Front: week 1 left, week 2 right.
    EXPECT_EQ(book.text(2, 5), t.hetolig1);
    // Cells are given as row, column. The right half repeats the left one 11 columns further on: 5
    // and 16, 2 and 13, 3 and 14.
    EXPECT_EQ(book.text(2, 16), t.hetolig2);
    EXPECT_EQ(book.text(3, 2), t.tulajdonos);
    EXPECT_EQ(book.text(3, 13), t.tulajdonos);
    EXPECT_EQ(book.text(8, 3), "Gulyásleves,Pörkölt");
    // In the one-sheet layout the dishes of neighbouring rows stand two sheet rows apart, 8 and
    // 10; the separate front file below uses 8 and 9.
    EXPECT_EQ(book.text(10, 3), "Rakott");
    EXPECT_EQ(book.text(8, 14), "Második hét");
    EXPECT_TRUE(book.text(45, 2).contains("legkésőbb 2016.05.23. -ig jelzi"));
    EXPECT_TRUE(book.text(45, 13).endsWith("vagy a 06-1-111, 06-1-222 telefonszámon."));
    EXPECT_EQ(book.text(53, 3), t.hetolig1);
    // Back: week 2 left, week 1 right.
    EXPECT_EQ(book.text(63, 5), t.hetolig2);
    // The weeks change sides so that each week's back lies behind its own front when the sheet is
    // turned over.
    EXPECT_EQ(book.text(63, 16), t.hetolig1);
    EXPECT_EQ(book.text(70, 14), nutrients);
    EXPECT_EQ(book.text(71, 14), "Allergének: Glutén Tej Puhatestű");
    // The left half now holds week 2, whose Monday lunch has an energy of 1, so a back that was
    // not mirrored would show 1 254 here.
    EXPECT_TRUE(book.text(70, 3).startsWith("E:   1(Kj)"));
    EXPECT_EQ(book.text(114, 3), t.hetolig2);
    EXPECT_EQ(book.text(114, 14), t.hetolig1);

    // Two files: a missing front template does not stop the back; both are told.
    QFile::remove(folder + "/kethetes_etlap_minta.xlsx");
    // Element 0 is the front and element 1 the back, each with its own outcome. The typed path is
    // cut down to "kint" before the folder is added.
    const auto two = menus::writeFlyerTwoSheets(texts("../../kint.xls"), c.weeks);
    EXPECT_FALSE(two[0].ok);
    EXPECT_TRUE(two[0].reason.contains("kethetes_etlap_minta.xlsx"));
    // The failed front must not leave a file behind, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(folder + "/kint.xlsx"));
    ASSERT_TRUE(two[1].ok) << two[1].failureText().toStdString();
    EXPECT_EQ(two[1].path, folder + "/kint-hatoldal.xlsx");
    const sheet::Workbook back(two[1].path);
    EXPECT_EQ(back.text(2, 5), t.hetolig2);
    EXPECT_EQ(back.text(3, 13), t.tulajdonos);
    EXPECT_EQ(back.text(8, 14), nutrients);
    EXPECT_EQ(back.text(9, 14), "Allergének: Glutén Tej Puhatestű");
    EXPECT_EQ(back.text(53, 14), t.hetolig1);
    // Puts the deleted template back, so that the front can be written and its cells checked.
    menus::writeTemplate(QStringLiteral("kethetes_etlap_minta.xlsx"), folder);
    const auto again = menus::writeFlyerTwoSheets(t, c.weeks);
    ASSERT_TRUE(again[0].ok);
    const sheet::Workbook front(again[0].path);
    EXPECT_EQ(front.text(8, 3), "Gulyásleves,Pörkölt");
    EXPECT_EQ(front.text(9, 3), "Rakott");
    // The separate front has its own layout: week 2 starts at column 11 here, not at 14 as on the
    // single sheet.
    EXPECT_EQ(front.text(8, 11), "Második hét");
    // The ordering notice is spread over several cells in this template, so its pieces are checked
    // one by one, spaces included.
    EXPECT_EQ(front.text(28, 10), " menű igényét legkésőbb 2016.05.23.-ig jelzi felénk ! Amennyiben ennek");
    EXPECT_EQ(front.text(30, 2), "vagy a 06-1-111, 06-1-222 telefonszámon.");
    EXPECT_EQ(front.text(32, 11), t.hetolig2);
}

TEST_F(Flyer, ThePageChoosesCollectsWritesAndOpens) {
    // Answers waiting for the two pickers, taken from the front. An empty queue gives a default
    // result, which counts as a cancelled pick.
    std::deque<launch::PickResult> weeks, workNumbers;
    launch::addPicker(QStringLiteral("hetek"), [&](const QString&) {
        if (weeks.empty()) return launch::PickResult();
        auto r = weeks.front();
        weeks.pop_front();
        return r;
    });
    launch::addPicker(QStringLiteral("Fmunkaszamok"), [&](const QString&) {
        if (workNumbers.empty()) return launch::PickResult();
        auto r = workNumbers.front();
        workNumbers.pop_front();
        return r;
    });
    // The page takes the owner's data from the session when it is built, so these have to be set
    // before the page is created.
    session::current().tulajnev = QStringLiteral("Próba Konyha");
    session::current().tulajvaros = QStringLiteral("1000 Budapest");
    session::current().tulajcim = QStringLiteral("Fő utca 1.");
    session::current().telefon1 = QStringLiteral("06-1-111");
    session::current().aktualisev = QStringLiteral("2016");
    menus::FlyerPage page;
    page.setFolder(folder);
    EXPECT_EQ(page.Ed_tulajdonos->text(), "Próba Konyha 1000 Budapest Fő utca 1.");
    EXPECT_EQ(page.Ed_telefon1->text(), "06-1-111");

    // Collecting needs a first day, so without a week the page only asks for one.
    page.BitBtn_korcsoportClick(); // no week yet
    EXPECT_TRUE(modal.saw("Melyik hét"));
    launch::PickResult week;
    week.chosen = true;
    // The picker's dates come with a closing dot and padding blanks, which the page has to strip:
    // "2016.05.30.    " becomes "2016.05.30". The second week is not picked but worked out from
    // the first.
    week.row = {{"KOD", "22 hét"}, {"CDATUMTOL", "2016.05.30.    "}, {"CDATUMIG", "2016.06.05.    "}};
    weeks.push_back(week);
    page.BitBtn_hetkeresClick();
    EXPECT_EQ(page.Ed_het->text(), "22 hét");
    EXPECT_EQ(page.Ed_kezdodatum->text(), "2016.05.30");
    EXPECT_EQ(page.Edit_hetolig2->text(), "23 hét //2016.06.06. - 2016.06.12. //");
    EXPECT_EQ(page.Ed_xlsnev->text(), "kethetes-etlap-2016-22-23het.xlsx");
    EXPECT_EQ(page.Ed_rendelesi_hatarido->text(), "2016.05.23.");
    launch::PickResult wn;
    wn.chosen = true;
    wn.row = {{"KOD", "1015"}, {"NEV", "Óvoda"}};
    workNumbers.push_back(wn);
    page.BitBtn_munkaszamkeresClick();
    // The picked "1015" is cut to its first three characters, the part by which lines are
    // collected.
    EXPECT_EQ(page.Ed_mszkod->text(), "101");
    EXPECT_EQ(page.Ed_msznev->text(), "Óvoda");

    modal.messages.clear();
    page.BitBtn_korcsoportClick();
    EXPECT_TRUE(modal.saw("Az étlap elemeinek kigyüjtése befejeződött."));
    // The page also stores what it collected; the spreadsheet buttons further down depend on this
    // step having run.
    EXPECT_EQ(conn->scalar("SELECT NEV FROM menu_het1 ORDER BY id LIMIT 1").toString(),
              "Gulyásleves,Pörkölt");
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM menu_het2").toInt(), 18);

    QStringList opened;
    // Takes the place of the desktop's opener, so no program starts and only the file names are
    // noted. The previous opener is put back once the three buttons have been tried.
    const auto previous = ui::setUrlOpener([&](const QUrl& u) {
        opened << QFileInfo(u.toLocalFile()).fileName();
        return true;
    });
    page.BitBtn_etlap_nezesClick(); // nothing written yet: named, not opened
    EXPECT_TRUE(modal.saw("A fájl nem létezik: " + folder + "/kethetes-etlap-2016-22-23het_egy_lapon.xlsx"));
    modal.messages.clear();
    page.BitBtn_etlap_1laposClick();
    page.BitBtn_2laposClick();
    // One message for each button: the two-file button reports once, although it writes two files.
    EXPECT_EQ(modal.texts(),
              QStringList({"Az étlap xls formátumban elkészült.", "Az étlap xls formátumban elkészült."}));
    page.BitBtn_etlap_nezesClick();
    page.BitBtn_1oldalClick();
    page.BitBtn_2oldalClick();
    ui::setUrlOpener(previous);
    EXPECT_EQ(opened,
              QStringList({"kethetes-etlap-2016-22-23het_egy_lapon.xlsx", "kethetes-etlap-2016-22-23het.xlsx",
                           "kethetes-etlap-2016-22-23het-hatoldal.xlsx"}));
    // The back file failing is told beside the front that was written.
    QFile::remove(folder + "/kethetes_etlap_minta_hatlap.xlsx");
    // Emptied so that the count below covers this one click: a partial failure must give a single
    // message holding both outcomes.
    modal.messages.clear();
    page.BitBtn_2laposClick();
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_TRUE(modal.saw(folder + "/kethetes-etlap-2016-22-23het.xlsx: elkészült."));
    EXPECT_TRUE(modal.saw("kethetes_etlap_minta_hatlap.xlsx"));
    // The session is shared by the whole test program, so the values set above are cleared for the
    // tests that follow.
    for (QString* s :
         {&session::current().tulajnev, &session::current().tulajvaros, &session::current().tulajcim,
          &session::current().telefon1, &session::current().aktualisev})
        s->clear();
}

} // namespace
