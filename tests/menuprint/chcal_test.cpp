// The weekly carbohydrate and calorie print: its work table, read back, and
// its report, read from the page model.
#include "common/datumtol.h"
#include "app/register_all.h"
#include "common/registry.h"
#include "common/settings.h"
#include "fixture.h"
#include "menuprint/etlapnyom_plus.h"
#include "platform/report/preview.h"
#include "support/scripted_modal.h"

#include <memory>

using namespace menuprint;

namespace {

using mptest::texts;

// Work number "KONYHA00001" (eleven characters), from Monday 2019.06.03:
// six breakfasts and a lunch B on Monday, two lunches (the first without a
// stored name), a line of meal "9" on Tuesday, dinner on the following
// Monday and one day later; "KONYHA0000" has a Monday breakfast.
class WeeklyChCalPrint : public SchemaTest {
  protected:
    // Stores a week in which each line checks one rule. The energies are multiples of 4.18, so
    // they print as round numbers: 418 as 100, 836 as 200, 209 as 50. The last figure of each line
    // is its carbohydrate. "KONYHA0000" is the beginning of the other work number, so a comparison
    // of only part of the code would mix the two kitchens.
    void SetUp() override {
        SchemaTest::SetUp();
        mptest::addWorkNumber(*conn, "KONYHA0000", "Rövid Konyha");
        mptest::addWorkNumber(*conn, "KONYHA00001", "Hosszú Konyha");
        const char* const breakfasts[] = {"Kakaó", "Kifli", "Vaj", "Sajt", "Alma", "Tej"};
        for (const char* b : breakfasts)
            mptest::addLines(*conn, {{"2019.06.03", "KONYHA00001", "1 Reggeli", "", b, 418, 0, 0, 0, 10}});
        mptest::addLines(*conn,
                         {{"2019.06.03", "KONYHA00001", "6 Ebéd B ", "", "Rántott hús", 1000, 0, 0, 0, 50},
                          {"2019.06.03", "KONYHA00001", "3 Ebéd ", "", "", 836, 0, 0, 0, 20},
                          {"2019.06.03", "KONYHA00001", "3 Ebéd ", "", "Főzelék", 418, 0, 0, 0, 30},
                          {"2019.06.04", "KONYHA00001", "9", "", "Extra", 100, 0, 0, 0, 1},
                          {"2019.06.10", "KONYHA00001", "5 Vacsora", "", "Tea", 209, 0, 0, 0, 5},
                          {"2019.06.11", "KONYHA00001", "5 Vacsora", "", "Kései", 209, 0, 0, 0, 5},
                          {"2019.06.03", "KONYHA0000", "1 Reggeli", "", "Idegen", 418, 0, 0, 0, 10}});
        // The owner's name and address are printed in the heading of the report.
        session::current().tulajnev = "Próba Konyha";
        session::current().tulajcim = "Fő utca 1.";
    }
    // The session is shared by the whole process and outlives the fixture, so the owner set above
    // has to be cleared or it would reach the tests that run afterwards.
    void TearDown() override {
        session::current().tulajnev.clear();
        session::current().tulajcim.clear();
        SchemaTest::TearDown();
    }
    // The table's rows: "DATUM|field=value|…" for the fields asked.
    QStringList stored(const QStringList& fields) {
        QStringList out;
        const auto rows = conn->select("SELECT DATUM, " + fields.join(", ") + " FROM etlap_plus ORDER BY id");
        for (size_t r = 0; r < rows->rowCount(); ++r) {
            QStringList row{rows->value(r, 0).toString()};
            for (int f = 0; f < fields.size(); ++f) {
                // Column 0 is the date, so the asked fields begin at 1.
                const QVariant v = rows->value(r, f + 1);
                row << fields[f] + "=" + (v.isNull() ? "NULL" : v.toString());
            }
            out << row.join('|');
        }
        return out;
    }
};

// Checks the same week twice, first in the work table and then on the page. Lunch adds up to 836 +
// 418 = 1254, or 300 calories, and 20 + 30 = 50 carbohydrate; with six breakfasts of 100 and 10
// that makes 900 and 110 for Monday.
TEST_F(WeeklyChCalPrint, EightDaysOfTheWholeCodeInTheTableAndOnThePage) {
    // Stands before the print so that it is already in place to catch the message the print
    // raises.
    ScriptedModal modal;
    // Creating the form is enough to fill the table: the rows are read back right below without a
    // further call.
    Tetlapnyom_plus print(DayChoice{"2019.06.03", "KONYHA00001"});

    // Six breakfasts: five listed, all six in the total; lunch B left out;
    // the nameless lunch keeps its slot; the following Monday is the eighth day.
    EXPECT_EQ(stored({"REG1_NEV", "REG5_NEV", "REG5_CAL", "REG_CH", "EBED1_NEV", "EBED1_CAL", "EBED2_NEV",
                      "EBED2_CAL", "EBED3_NEV", "EBED_CH", "VACSI1_NEV", "VACSI_CAL"}),
              QStringList(
                  {"2019.06.03|REG1_NEV=Kakaó|REG5_NEV=Alma|REG5_CAL=100|REG_CH=60|EBED1_NEV=|EBED1_CAL=200|"
                   "EBED2_NEV=Főzelék|EBED2_CAL=100|EBED3_NEV=NULL|EBED_CH=50|VACSI1_NEV=NULL|VACSI_CAL=NULL",
                   "2019.06.04|REG1_NEV=NULL|REG5_NEV=NULL|REG5_CAL=NULL|REG_CH=NULL|EBED1_NEV=NULL|"
                   "EBED1_CAL=NULL|EBED2_NEV=NULL|EBED2_CAL=NULL|EBED3_NEV=NULL|EBED_CH=NULL|VACSI1_NEV=NULL|"
                   "VACSI_CAL=NULL",
                   "2019.06.10|REG1_NEV=NULL|REG5_NEV=NULL|REG5_CAL=NULL|REG_CH=NULL|EBED1_NEV=NULL|"
                   "EBED1_CAL=NULL|EBED2_NEV=NULL|EBED2_CAL=NULL|EBED3_NEV=NULL|EBED_CH=NULL|VACSI1_NEV=Tea|"
                   "VACSI_CAL=50"}));

    // The page model is read only after it has been prepared.
    ASSERT_TRUE(print.report().prepare());
    const report::Document& doc = print.report().document();
    EXPECT_TRUE(doc.landscape);
    EXPECT_EQ(texts(doc, "mraktarszam").value(0), "Próba Konyha heti étlapja");
    EXPECT_EQ(texts(doc, "QRLabel2").value(0), "2019.06.03");
    EXPECT_EQ(texts(doc, "QRLabel21").value(0), "KONYHA00001 Hosszú Konyha");
    EXPECT_EQ(texts(doc, "QRLabel16").value(0), "Fő utca 1.");
    EXPECT_TRUE(texts(doc, "nyomtatva").value(0).startsWith("Készült: "));
    // A field of the detail band gives one text per day, so the lists below have three entries:
    // Monday, Tuesday and the following Monday.
    EXPECT_EQ(texts(doc, "QRExpr1"), QStringList({"2019.06.03", "2019.06.04", "2019.06.10"}));
    EXPECT_EQ(texts(doc, "REG1_CAL"), QStringList({"100", "", ""}));
    // Six breakfasts of 100 each, though the page has room for five of them by name.
    EXPECT_EQ(texts(doc, "REG_CAL"), QStringList({"600", "", ""}));
    // The lunch without a name prints an empty name, but its figures still appear beside it.
    EXPECT_EQ(texts(doc, "EBED1_NEV").value(0), "");
    EXPECT_EQ(texts(doc, "EBED1_CH").value(0), "20");
    EXPECT_EQ(texts(doc, "EBED3_CH").value(0), "");
    // A day's totals print as 0 when nothing was summed, while the slots and the meal totals of
    // such a day stay blank.
    EXPECT_EQ(texts(doc, "ch_ossz"), QStringList({"110", "0", "5"}));
    EXPECT_EQ(texts(doc, "cal_ossz"), QStringList({"900", "0", "50"}));

    // The line of meal "9" is named.
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_TRUE(modal.saw("2019.06.04. „9” Extra"));
}

// The table holds one week at a time. The second print, for another work number, must leave none
// of the first print's three rows behind.
TEST_F(WeeklyChCalPrint, ASecondRunReplacesTheFirst) {
    ScriptedModal modal;
    { Tetlapnyom_plus first(DayChoice{"2019.06.03", "KONYHA00001"}); }
    // Lower case and a trailing blank still find the work number. The heading keeps the letters as
    // they were typed but drops the blank.
    Tetlapnyom_plus second(DayChoice{"2019.06.03", "konyha0000 "});
    EXPECT_EQ(stored({"REG1_NEV", "REG_CH"}), QStringList({"2019.06.03|REG1_NEV=Idegen|REG_CH=10"}));
    ASSERT_TRUE(second.report().prepare());
    // The name comes from the stored work number, the code from the box.
    EXPECT_EQ(texts(second.report().document(), "QRLabel21").value(0), "konyha0000 Rövid Konyha");
}

// Runs the print the way the menu does: the launcher opens the date dialog, then the preview. Both
// are answered by the scripted modal, in the order they were queued.
TEST_F(WeeklyChCalPrint, LauncherAndAFailedWrite) {
    registerMenuprintForms();
    datumtol.set(new Tdatumtol);
    // Takes ownership of the dialog set in the line before, so it is deleted when the test ends.
    std::unique_ptr<Tdatumtol> dialog(datumtol());
    ScriptedModal modal;
    // Plays the user in the date dialog. It returns 1, the value of QDialog::Accepted, so the
    // launcher goes on to print.
    auto chooseDay = [&](QDialog&) {
        dialog->dDatumtol->setDate(QDate(2019, 6, 3));
        dialog->mkorcsoport->setText("KONYHA00001");
        return 1;
    };
    int previews = 0;
    modal.dialogs.push_back(chooseDay);
    modal.dialogs.push_back([&](QDialog& d) {
        auto* p = qobject_cast<report::PreviewDialog*>(&d);
        EXPECT_NE(p, nullptr);
        // EXPECT_NE records the failure but does not stop, so the null pointer has to be caught
        // here before it is used below.
        if (!p) return 0;
        ++previews;
        EXPECT_TRUE(p->document().allTexts().contains("Főzelék"));
        return 0;
    });
    ASSERT_TRUE(registry::hasLauncher("N24AHetitlapCHsCAL1Click"));
    EXPECT_TRUE(registry::runLauncher("N24AHetitlapCHsCAL1Click"));
    EXPECT_EQ(previews, 1);

    // Without its table the print says so and shows nothing.
    conn->exec("DROP TABLE etlap_plus");
    // Drops what the first run said, so that the count below covers the second run alone.
    modal.messages.clear();
    modal.dialogs.push_back(chooseDay);
    EXPECT_TRUE(registry::runLauncher("N24AHetitlapCHsCAL1Click"));
    EXPECT_EQ(previews, 1);
    // Shows that the date dialog was really opened and answered, so the failure came after it.
    EXPECT_TRUE(modal.dialogs.empty());
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].icon, ui::MsgIcon::Error);
    EXPECT_TRUE(modal.messages[0].text.startsWith(kPlusWriteFailed + "\n"));
    // Longer than the fixed text and its line break, so some detail of the error must follow them.
    EXPECT_GT(modal.messages[0].text.size(), kPlusWriteFailed.size() + 1);
}

// A week with nothing to show says why instead of printing a blank page; a
// box holding the code and the name prints the code's week.
TEST_F(WeeklyChCalPrint, NothingToPrintIsSaidAndTheBoxGivesItsCode) {
    registerMenuprintForms();
    datumtol.set(new Tdatumtol);
    std::unique_ptr<Tdatumtol> dialog(datumtol());
    ScriptedModal modal;
    const struct {
        const char* box;
        QDate day;
        const char* said; // nullptr: previewed
    } cases[] = {
        {"", QDate(2019, 6, 3), "adja meg a munkaszámot"},
        {"NINCS", QDate(2019, 6, 3), "Nincs ilyen munkaszám: NINCS"},
        {"KONYHA00001", QDate(2019, 7, 1),
         "A(z) KONYHA00001 Hosszú Konyha munkaszámnak nincs étlapja 2019.07.01. és 2019.07.08. között."},
        {"KONYHA00001 Hosszú Konyha", QDate(2019, 6, 5), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        modal.messages.clear();
        // Counted anew for each case. The handler below refers to this variable, so it has to be
        // set again in each round too.
        int previews = 0;
        modal.dialogs.push_back([&](QDialog&) {
            dialog->dDatumtol->setDate(c.day);
            dialog->mkorcsoport->setText(c.box);
            return 1;
        });
        // Receives the dialogs beyond the queued one. It counts those that are previews and closes
        // them with 0.
        modal.onDialog = [&](QDialog& d) {
            previews += qobject_cast<report::PreviewDialog*>(&d) != nullptr;
            return 0;
        };
        // The launcher returns true even when it has nothing to print, so the outcome has to be
        // read from the messages and previews.
        EXPECT_TRUE(registry::runLauncher("N24AHetitlapCHsCAL1Click"));
        EXPECT_EQ(previews, c.said ? 0 : 1);
        if (c.said) {
            // On failure the messages that did appear are printed, which shows at once which one
            // came instead.
            EXPECT_TRUE(modal.saw(QString::fromUtf8(c.said))) << modal.texts().join('|').toStdString();
        }
    }
}

} // namespace
