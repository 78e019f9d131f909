// Headcounts per work number, day and meal: read from the day's issue
// documents, totalled, written back to them; the register's days.
#include "lists/norms/headcounts.h"
#include "listfixture.h"
#include "lists/norms/mszdatumletszam.h"
#include "support/scripted_modal.h"

#include <gtest/gtest.h>

using namespace liststest;

namespace {

// Works on two tables: mszkifej holds the issue documents, and munkaszam_letszam_elok_uj holds the
// headcounts read from them. The helpers write document heads and read single cells back, so a
// test can follow a figure from document to headcount and back.
class Headcounts : public ListDb {
  protected:
    void SetUp() override {
        ListDb::SetUp();
        // The five norm prices stand in the order of the meals, breakfast to dinner; lunch is the
        // third, 400 and 450.
        conn->exec(
            "INSERT INTO munkaszamok (kod, nev, rnorma, tnorma, enorma, unorma, vnorma) VALUES "
            "('101', 'Óvoda 3-6', 100, 50, 400, 50, 200), ('102', 'Iskola 7-10', 120, 60, 450, 60, 0)");
    }
    void head(const QString& kod, const char* date, const QString& wn, const QString& bizszam, double adag,
              const QString& lezarva = QString()) {
        conn->exec(
            "INSERT INTO mszkifej (KOD, DATUM, AVKOD, BIZSZAM, ADAGSZAM, LEZARVA) VALUES (?, ?, ?, ?, ?, ?)",
            {kod, day(date), wn, bizszam, adag, lezarva});
    }
    // The column name is put into the SQL text because only values can be bound. No date is asked
    // for, since reading a day first empties the table.
    double cell(const char* wn, const char* field) {
        return num(QStringLiteral("SELECT %1 FROM munkaszam_letszam_elok_uj WHERE MUNKASZAM = ?").arg(field),
                   {wn});
    }
    QString text(const char* wn, const char* field) {
        return conn
            ->scalar(
                QStringLiteral("SELECT %1 FROM munkaszam_letszam_elok_uj WHERE MUNKASZAM = ?").arg(field),
                {wn})
            .toString();
    }
    double portions(const char* kod) { return num("SELECT ADAGSZAM FROM mszkifej WHERE KOD = ?", {kod}); }
};

TEST_F(Headcounts, ReadingTheDaySumsEachMealsDocuments) {
    head("00001", "2019.06.03", "101", "3 Ebéd ", 40);
    head("00002", "2019.06.03", "101", "3 Ebéd ", 2);
    head("00003", "2019.06.03", "101", "1 Reggeli", 12.5);   // 12
    head("00004", "2019.06.03", "10199", "2 Tizórai", 13.5); // first three characters: 14
    // Counted under 101, where 13.5 goes to the even 14.
    head("00005", "2019.06.03", "102", "6 Ebéd B ", 30);     // lunch B is not counted
    head("00006", "2019.06.03", "102", "8 Ebéd C", 30);
    head("00007", "2019.06.03", "999", "5 Vacsora", 7); // a work number the table lacks
    // Must still get a row, or its portions would be missing from the day's totals.
    head("00008", "2019.06.04", "101", "3 Ebéd ", 100); // another day
    const auto totals = norms::readDay(*conn, day("2019.06.03"));
    EXPECT_EQ(cell("101", "EBED_FO"), 42);
    // Two documents share this lunch, but the cell keeps one number, that of the later one.
    EXPECT_EQ(text("101", "ebed_bsz"), "00002");
    EXPECT_EQ(cell("101", "REGGELI_FO"), 12);
    EXPECT_EQ(cell("101", "TIZORAI_FO"), 14);
    EXPECT_EQ(cell("101", "EBED_FT"), 400); // the norm prices of the defaults
    EXPECT_EQ(cell("102", "EBED_FO"), 0);
    EXPECT_EQ(cell("999", "VACSORA_FO"), 7);
    EXPECT_EQ(text("999", "DATUM"), "2019-06-03");
    // Breakfast, morning snack, lunch, afternoon snack, dinner. The 60 portions of lunches B and C
    // are in none of them.
    EXPECT_EQ(totals, (std::array<qint64, 5>{12, 14, 42, 0, 7}));
    // The total is right-aligned to seven characters, the same text the editor shows.
    EXPECT_EQ(norms::totalText(42), "     42");
    // Reading again starts from an empty table.
    EXPECT_EQ(norms::readDay(*conn, day("2019.06.03")), totals);
    // Rows for 101, 102 and 999; the document of 10199 went into the row of 101.
    EXPECT_EQ(num("SELECT COUNT(*) FROM munkaszam_letszam_elok_uj"), 3);
}

TEST_F(Headcounts, WriteBackTouchesOnlyOpenSingleDocuments) {
    head("00001", "2019.06.03", "101", "3 Ebéd ", 40);
    head("00002", "2019.06.03", "101", "3 Ebéd ", 2);
    head("00003", "2019.06.03", "101", "1 Reggeli", 30);
    head("00004", "2019.06.03", "102", "1 Reggeli", 20, "L"); // closed month
    head("00005", "2019.06.03", "102", "5 Vacsora", 10);
    norms::readDay(*conn, day("2019.06.03"));
    // Stands for the user's edits: lunch goes from the 42 read to 45, breakfast from 30 to 31.
    conn->exec("UPDATE munkaszam_letszam_elok_uj SET EBED_FO = 45, REGGELI_FO = 31 WHERE MUNKASZAM = '101'");
    conn->exec("UPDATE munkaszam_letszam_elok_uj SET REGGELI_FO = 25 WHERE MUNKASZAM = '102'");
    // Gives the cell a document number that is not in mszkifej, so there is nothing to write the 5
    // to.
    conn->exec(
        "UPDATE munkaszam_letszam_elok_uj SET UZSONNA_FO = 5, uzsonna_bsz = '00009' WHERE MUNKASZAM = '101'");
    const norms::WriteBack w = norms::writeBack(*conn, day("2019.06.03"));
    // 40 + 2 is never put into one of them.
    EXPECT_EQ(portions("00001"), 40);
    EXPECT_EQ(portions("00002"), 2);
    EXPECT_EQ(portions("00003"), 31);
    EXPECT_EQ(portions("00004"), 20);
    EXPECT_EQ(portions("00005"), 10); // already right: untouched
    // Only 00003 counts; a document that already has the right figure is not reported as written.
    EXPECT_EQ(w.written, 1);
    // The refusal names every document behind the cell, so the user can correct them by hand.
    EXPECT_EQ(w.refused, QStringList({"101 ebed: 00001, 00002"}));
    EXPECT_EQ(w.closed, QStringList({"102 reggeli: 00004"}));
    EXPECT_EQ(w.notFound, QStringList({"101 uzsonna: 00009"})); // no such document
    EXPECT_TRUE(w.text().contains("00001, 00002"));
    EXPECT_TRUE(w.text().contains("00004"));
}

TEST_F(Headcounts, EditorReadsTheDayTotalsAndReportsWhatItCouldNotWriteBack) {
    head("00001", "2019.06.03", "101", "3 Ebéd ", 40);
    head("00002", "2019.06.03", "101", "3 Ebéd ", 2);
    head("00003", "2019.06.03", "102", "1 Reggeli", 12.5);
    // Takes the form's message in place of a user, so it must exist before the buttons are
    // clicked.
    ScriptedModal modal;
    Tmszdatumletszam form;
    ASSERT_TRUE(form.runCreate());
    form.aktdatum->setDate(day("2019.06.03"));
    form.Button_datum->click();
    EXPECT_EQ(form.osszesen[0]->text(), "     12");
    EXPECT_EQ(form.osszesen[2]->text(), "     42");
    EXPECT_EQ(form.Table1->recordCount(), 2);
    form.Button_visszairas->click();
    // Nothing was edited, yet the lunch shared by two documents is still reported, in a single
    // message.
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_TRUE(modal.messages[0].text.contains("101 ebed: 00001, 00002"));
    // 12.5 was read as 12, which differs from the document, so writing back stores the whole
    // number.
    EXPECT_EQ(portions("00003"), 12);
}

TEST_F(Headcounts, RegisterDaysAreMadeOnceAndReset) {
    // The result is the number of rows made, one for each work number; a second call finds them
    // there and makes none.
    EXPECT_EQ(norms::openRegisterDay(*conn, day("2019.06.03")), 2);
    EXPECT_EQ(norms::openRegisterDay(*conn, day("2019.06.03")), 0);
    EXPECT_EQ(num("SELECT EBED_FT FROM munkaszam_letszam_elok WHERE MUNKASZAM = '102'"), 450);
    // Needs no date, as 3 June is the only day in the register so far.
    conn->exec("UPDATE munkaszam_letszam_elok SET EBED_FO = 33");
    EXPECT_EQ(norms::openRegisterDay(*conn, day("2019.06.04")), 2);
    conn->exec("UPDATE munkaszam_letszam_elok SET EBED_FO = 33 WHERE DATUM = '2019-06-04'");
    EXPECT_EQ(norms::resetRegisterDay(*conn, day("2019.06.03")), 2);
    EXPECT_EQ(num("SELECT SUM(EBED_FO) FROM munkaszam_letszam_elok WHERE DATUM = '2019-06-03'"), 0);
    // 2 x 33 = 66: resetting one day leaves the other day's counts as they were.
    EXPECT_EQ(num("SELECT SUM(EBED_FO) FROM munkaszam_letszam_elok WHERE DATUM = '2019-06-04'"), 66);
}

} // namespace
