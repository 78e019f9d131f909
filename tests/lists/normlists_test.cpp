// The food-cost norm lists: largest portions per meal and day, money sums,
// the scratch columns of the work numbers, totals from the numbers, and a
// cancelled dialog that changes nothing.
#include "common/datumtol.h"
#include "common/datumtolig.h"
#include "common/inputdlg1.h"
#include "common/registry.h"
#include "lists/norms/norm_lists.h"
#include "lists/norms/register_norms.h"
#include "listfixture.h"
#include "platform/report/preview.h"
#include "support/scripted_modal.h"

#include <gtest/gtest.h>

using namespace liststest;

namespace {

// Runs the food-cost norm lists against a test database. Making a list gathers portions and money
// for a period and writes them into scratch columns of munkaszamok, which the tests read back with
// scratch(); prepared() then yields the document whose printed fields are compared. The launcher
// tests queue one handler for each dialog, in the order the dialogs open, so a handler queued out
// of order would meet the wrong dialog. The last test needs no database and checks typed whole
// numbers alone.
class NormLists : public ListDb {
  protected:
    // The expected sums rest on these norms: enorma is the money allowed for a lunch portion and
    // vnorma for a dinner portion, 400 and 200 for 101. The codes 101 and 1010 begin alike, so
    // matching by prefix would mix their figures.
    void SetUp() override {
        ListDb::SetUp();
        conn->exec("INSERT INTO munkaszamok (kod, nev, rnorma, tnorma, enorma, unorma, vnorma) VALUES "
                   "('101', 'Óvoda', 100, 50, 400, 50, 200), ('1010', 'Óvoda B', 1, 1, 1, 1, 1), "
                   "('102', 'Iskola', 120, 60, 450, 60, 0)");
    }
    // ft is the money of the whole issue, not of one portion: 40 portions with 16000 add 16000 to
    // the sum.
    void head(const QString& kod, const char* date, const QString& wn, const QString& bizszam, double adag,
              double ft) {
        conn->exec(
            "INSERT INTO mszkifej (KOD, DATUM, AVKOD, BIZSZAM, ADAGSZAM, SZAMLFT) VALUES (?, ?, ?, ?, ?, ?)",
            {kod, day(date), wn, bizszam, adag, ft});
    }
    // A column name cannot be bound as a parameter, so field is put into the SQL text; pass
    // literal column names. The work number is bound and matched whole.
    double scratch(const char* wn, const char* field) {
        return num(QStringLiteral("SELECT %1 FROM munkaszamok WHERE kod = ?").arg(field), {wn});
    }
};

// Portions and money are gathered differently. Two lunches for the same people on one day must not
// double the headcount, so the day counts its largest issue, while the money of both was spent and
// is added.
TEST_F(NormLists, IssuesCountTheLargestPortionsAndSumTheValues) {
    head("00001", "2019.06.03", "101", "3 Ebéd ", 40, 16000);
    head("00002", "2019.06.03", "101", "6 Ebéd B ", 42, 17000); // lunch B is lunch
    head("00003", "2019.06.04", "101", "3 Ebéd ", 41, 16500);
    head("00004", "2019.06.03", "101", "7 Utóvacsora ", 10, 900); // dinner
    head("00005", "2019.06.03", "101", "9 Egyéb", 10, 900);       // no meal: listed, counts nowhere
    head("00006", "2019.06.03", "1010", "3 Ebéd ", 5, 500);       // "1010" is not "101"
    head("00007", "2019.06.05", "101", "3 Ebéd ", 99, 99);        // after the period
    ScriptedModal modal;
    // The constructor already fills the scratch columns, so they can be read before the document
    // is prepared.
    Tnormaszamitas_lista_msz list(day("2019.06.03"), day("2019.06.04"), "2019.06.03", "2019.06.04");
    // 3 June has lunches of 40 and 42 and gives 42; 4 June gives 41; together 83.
    EXPECT_EQ(scratch("101", "EBED_FO"), 42 + 41);
    EXPECT_EQ(scratch("101", "EBED_FT"), 16000 + 17000 + 16500);
    EXPECT_EQ(scratch("101", "VACSORA_FO"), 10);
    EXPECT_EQ(scratch("1010", "EBED_FO"), 5);
    EXPECT_EQ(scratch("102", "EBED_FO"), 0);
    // The unknown meal is reported once, and the list is still made from the other issues.
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_TRUE(modal.messages[0].text.startsWith("Hiba. ismeretlen étkezés. "));
    EXPECT_TRUE(modal.messages[0].text.contains("00005 9 Egyéb"));
    const report::Document& doc = prepared(list);
    // Codes sort as text, so 1010 stands before 102. Work number 102 is listed although it has no
    // issue.
    EXPECT_EQ(named(doc, "kod"), QStringList({"101", "1010", "102"}));
    // Norm money 83 x 400 + 10 x 200 = 35 200 against 50 400 spent.
    EXPECT_EQ(named(doc, "nft_ertek").value(0), "35 200,-");
    // The total over the work numbers: 101 gives 35 200 - 50 400 = -15 200 and 1010 gives 5 x 1 -
    // 500 = -495.
    EXPECT_EQ(named(doc, "kulonbozet"), QStringList({"-15 695,-"}));
    EXPECT_EQ(named(doc, "norma_ebed_fo"), QStringList({"88"})); // headcounts are no money

    // Fractions are stored as they are, whatever the other rows hold.
    norms::NormRun run = norms::collectFromIssues(*conn, day("2019.06.03"), day("2019.06.04"));
    ASSERT_FALSE(run.rows.empty());
    // Index 0 of fo and ft is breakfast and index 4 is dinner, as the columns read back below
    // show.
    run.rows[0].fo[0] = 2.5;
    run.rows[0].ft[4] = 1234.56;
    norms::writeScratch(*conn, run);
    const QByteArray kod = run.rows[0].kod.toUtf8();
    EXPECT_DOUBLE_EQ(scratch(kod.constData(), "REGGELI_FO"), 2.5);
    EXPECT_DOUBLE_EQ(scratch(kod.constData(), "VACSORA_FT"), 1234.56);
}

// A menu line takes its unit price from the recipe with exactly its code and keeps its own price
// when there is none. The line with code "R" must therefore not pick up R1, R2 or R12.
TEST_F(NormLists, MenusArePricedFromTheirRecipeByWholeCode) {
    recipe("R1", "Kakaó", 10);
    recipe("R2", "Kifli", 10);
    recipe("R12", "Más", 10);
    conn->exec("UPDATE receptfej SET EGYSEGAR = 100 WHERE KOD = 'R1'");
    conn->exec("UPDATE receptfej SET EGYSEGAR = 50 WHERE KOD = 'R2'");
    conn->exec("UPDATE receptfej SET EGYSEGAR = 999 WHERE KOD = 'R12'");
    const qint64 a = menuLine("2019.06.03", "101", "1 Reggeli", "R1", "Kakaó", 30, 1);
    menuLine("2019.06.03", "101", "1 Reggeli", "R2", "Kifli", 25, 1);
    const qint64 c = menuLine("2019.06.03", "101", "3 Ebéd ", "R", "Ismeretlen", 40, 7); // no recipe "R"
    menuLine("2019.06.04", "101", "3 Ebéd ", "R2", "Kifli", 42, 0);
    ScriptedModal modal;
    Tnormaszamitas_lista_elokalk list(day("2019.06.03"), day("2019.06.04"), "2019.06.03", "2019.06.04");
    // Two breakfast dishes on one day are eaten by the same people: the larger of 30 and 25
    // counts, while both dishes cost money.
    EXPECT_EQ(scratch("101", "REGGELI_FO"), 30);
    EXPECT_EQ(scratch("101", "REGGELI_FT"), 30 * 100 + 25 * 50);
    EXPECT_EQ(scratch("101", "EBED_FO"), 40 + 42);
    // The line without a recipe still counts, at its own price: 40 x 7 = 280, plus 42 x 50 = 2100
    // from the recipe price.
    EXPECT_EQ(scratch("101", "EBED_FT"), 40 * 7 + 42 * 50);
    // Making the list also writes the recipe price back into the menu line, replacing the 1 it was
    // entered with.
    EXPECT_EQ(num("SELECT EGYSEGAR FROM etlaptet WHERE id = ?", {a}), 100);
    EXPECT_EQ(num("SELECT EGYSEGAR FROM etlaptet WHERE id = ?", {c}), 7); // kept, and listed
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_TRUE(modal.messages[0].text.contains("2019.06.03 101 R Ismeretlen"));
}

// In this register the _FT fields hold money per portion, so each day is multiplied out before
// adding. Row 999 has no work number in the master and the row of 102 lies after the period;
// neither may reach the totals.
TEST_F(NormLists, RegisterTotalsComeFromTheNumbers) {
    conn->exec(
        "INSERT INTO munkaszam_letszam_elok (MUNKASZAM, DATUM, EBED_FO, EBED_FT, REGGELI_FO, REGGELI_FT) "
        "VALUES ('101', '2019-06-03', 40, 400.5, 10, 100), ('101', '2019-06-04', 20, 400, 0, 100), "
        "('999', '2019-06-04', 20, 400, 0, 0), ('102', '2019-06-05', 1, 1, 1, 1)");
    issueLine("00001", "A1", 10, 1234.5, "2019.06.04");
    ScriptedModal modal;
    Tnormaszamitas_lista list(day("2019.06.03"), day("2019.06.04"), "2019.06.03", "2019.06.04");
    const report::Document& doc = prepared(list);
    EXPECT_EQ(scratch("101", "EBED_FO"), 60);
    EXPECT_EQ(scratch("101", "EBED_FT"), 40 * 400.5 + 20 * 400);
    // Lunch 16 020 + 8 000 and breakfast 10 x 100 make 25 020; a day with 0 breakfasts adds
    // nothing, whatever its price.
    EXPECT_EQ(named(doc, "ossz_ertek"), QStringList({"25020"}));
    EXPECT_EQ(named(doc, "felhasznalas"), QStringList({"   12 345"}));
    // 25 020 less the 12 345 issued, which is 10 x 1234.5.
    EXPECT_EQ(named(doc, "egyenleg"), QStringList({"   12 675"}));
}

TEST_F(NormLists, ACancelledRangeChangesNothing) {
    datumtolig.set(new Tdatumtolig);
    static bool registered = false;
    if (!registered) {
        registerNormListsForms();
        registered = true;
    }
    // Marker values on all work numbers: a launcher that wrote the scratch columns after a cancel
    // would replace them, since the issue below would give 101 a lunch count of 40.
    conn->exec("UPDATE munkaszamok SET EBED_FO = 7, EBED_FT = 8, REGGELI_FO = 9");
    head("00001", "2019.06.03", "101", "3 Ebéd ", 40, 16000);
    ScriptedModal modal;
    for (const char* h :
         {"Nomaszmitsakiadsiltszmokalapjn1Click", "NormaszmitssszesitUJ1Click", "Normaszmts1Click"}) {
        SCOPED_TRACE(h);
        if (modal.dialogs.empty())
            modal.dialogs.push_back([](QDialog&) {
                datumtolig()->BitBtn3->click();
                return int(QDialog::Rejected);
            });
        // A launcher returns true on a cancel too, so only the scratch columns and the dialog
        // count tell whether a list was made.
        EXPECT_TRUE(registry::runLauncher(h));
        EXPECT_EQ(scratch("101", "EBED_FO"), 7);
        EXPECT_EQ(scratch("102", "EBED_FT"), 8);
    }
    EXPECT_EQ(modal.dialogCount, 3); // the dialogs only, no preview
    // A range given: the list is made and previewed.
    modal.dialogs.push_back([](QDialog&) {
        datumtolig()->Datumtol->setDate(QDate(2019, 6, 3));
        datumtolig()->Datumig->setDate(QDate(2019, 6, 3));
        return int(QDialog::Accepted);
    });
    int previews = 0;
    // The second dialog of the run must be the preview; the cast fails for another dialog type.
    modal.dialogs.push_back([&](QDialog& d) {
        EXPECT_NE(qobject_cast<report::PreviewDialog*>(&d), nullptr);
        ++previews;
        return 0;
    });
    EXPECT_TRUE(registry::runLauncher("Nomaszmitsakiadsiltszmokalapjn1Click"));
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(scratch("101", "EBED_FO"), 40);
    EXPECT_EQ(scratch("101", "EBED_FT"), 16000);
    // The figures of the run before are gone: from the other meals of the
    // work number and from the work numbers without figures.
    EXPECT_EQ(scratch("101", "REGGELI_FO"), 0);
    EXPECT_EQ(scratch("102", "EBED_FO"), 0);
    EXPECT_EQ(scratch("102", "EBED_FT"), 0);
    // A period that fed nobody is said, not printed as a page of zeros.
    for (const char* h : {"Nomaszmitsakiadsiltszmokalapjn1Click", "NormaszmitssszesitUJ1Click"}) {
        SCOPED_TRACE(h);
        modal.messages.clear();
        modal.dialogs.push_back([](QDialog&) {
            datumtolig()->setRange("2019.07.01", "2019.07.02");
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(registry::runLauncher(h));
        // Still the one preview from the run above: the empty period opened none.
        EXPECT_EQ(previews, 1);
        EXPECT_TRUE(modal.saw("Nincs nyomtatható sor.")) << modal.texts().join('|').toStdString();
    }
    // A range without issues zeros every work number.
    norms::writeScratch(*conn, norms::collectFromIssues(*conn, QDate(2019, 7, 1), QDate(2019, 7, 2)));
    EXPECT_EQ(scratch("101", "EBED_FO"), 0);
    EXPECT_EQ(scratch("101", "EBED_FT"), 0);
    // The global holder is cleared after the delete so that no later test reaches the destroyed
    // dialog through it.
    delete datumtolig();
    datumtolig.set(nullptr);
}

TEST_F(NormLists, LaunchersAreRegisteredAndRefuseABadDayCount) {
    registerNormListsForms();
    for (const char* h :
         {"Napianyagkiadsanyagcoportszerint1Click", "Napianyagkiadsanyagcoportszerint2Click",
          "N272A10napilelmiszerfelhasznlsrtke1Click", "N10napianyagkiadsanyagcoportszerint2Click",
          "NapianyagkiadsanyagcoportszerintCsakmunkaszm1Click",
          "NapianyagkiadsanyagcoportszerintXnapsszesitveCsakmunkaszm1Click", "Normaszmts1Click",
          "Napianyagkiadsanyagcoportszerint3Click", "N10napianyagkiadsanyagcoportszerint1Click",
          "N442aXnapianyagkiadsanyagcsoportszerintrtkben1Click", "Munkaszmdtumltszm2Click",
          "Nomaszmitsakiadsiltszmokalapjn1Click", "N473Munkaszmdtumltszm1Click", "NormaszmitssszesitUJ1Click",
          "Munkaszmanyagcsoportnorma1Click"})
        EXPECT_TRUE(registry::hasLauncher(h)) << h;
    // 2.7.5 with a day count that is no whole number: a message, no list.
    datumtol.set(new Tdatumtol);
    inputdlg1.set(new Tinputdlg1);
    ScriptedModal modal;
    // The first dialog gives the start date, the second asks for the number of days and offers 30.
    modal.dialogs.push_back([](QDialog&) {
        datumtol()->dDatumtol->setDate(QDate(2019, 6, 3));
        return int(QDialog::Accepted);
    });
    modal.dialogs.push_back([](QDialog&) {
        EXPECT_EQ(inputdlg1()->inputdlg1->text(), "30");
        inputdlg1()->inputdlg1->setText("tíz");
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(registry::runLauncher("NapianyagkiadsanyagcoportszerintXnapsszesitveCsakmunkaszm1Click"));
    // Two dialogs and no third: the bad count stopped the run before a preview.
    EXPECT_EQ(modal.dialogCount, 2);
    EXPECT_TRUE(modal.saw("nem egész szám: \"tíz\""));
    delete datumtol();
    datumtol.set(nullptr);
    delete inputdlg1();
    inputdlg1.set(nullptr);
}

// Empty text gives the number passed beside it and blanks around a number are ignored; a fraction,
// a word or a negative number gives no value.
TEST(NormParams, TypedWholeNumbers) {
    ScriptedModal modal;
    EXPECT_EQ(norms::typedWholeNumber("", 1, "Napok"), 1);
    EXPECT_EQ(norms::typedWholeNumber(" 30 ", 1, "Napok"), 30);
    EXPECT_FALSE(norms::typedWholeNumber("3,5", 1, "Napok").has_value());
    EXPECT_FALSE(norms::typedWholeNumber("tíz", 1, "Napok").has_value());
    EXPECT_FALSE(norms::typedWholeNumber("-2", 1, "Napok").has_value());
    // One message for each of the three refusals, none for the accepted texts.
    EXPECT_EQ(modal.messages.size(), 3u);
    EXPECT_TRUE(modal.saw("\"tíz\""));
}

} // namespace
