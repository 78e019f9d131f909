// Material-group use by age group and per work number: what the walks add,
// where they stop, what the accumulators and the per-work-number rows hold.
#include "common/list_support.h"
#include "lists/norms/agegroup_lists.h"
#include "lists/norms/workgroup_lists.h"
#include "listfixture.h"
#include "support/scripted_modal.h"

#include <QMessageBox>

#include <gtest/gtest.h>

using namespace liststest;

namespace {

class AgeGroups : public ListDb {
  protected:
    void SetUp() override {
        ListDb::SetUp();
        conn->exec("INSERT INTO anyagcsoportok (KOD, NEV, SZEAR) VALUES ('01', 'Hús', 0), ('02', 'Tej', 0), "
                   "('03', 'Zöldség', 0), ('05', 'Gabona', 0)");
        conn->exec("INSERT INTO munkaszamok (kod, nev) VALUES ('101', 'Óvoda 3-6'), ('102', 'Óvoda B 3-6'), "
                   "('103', 'Vegyes 3-6 és 7-10'), ('104', 'Konyha'), ('12', 'Kicsik 0-3'), "
                   "('123', 'Idősek 60f')");
        fact("HUS", "Sertéshús", "01", 0, 0, "kg", 2000);
        fact("TEJ", "Tej", "02", 0, 0, "l", 300);
        fact("TOJ", "Tojás", "5", 60, 0, "db", 50);
        fact("KRU", "Krumpli", "03", 0, 20, "kg", 200);
        fact("ZSE", "Zsemle", "03", 0, 0, "db", 40); // no grams per piece
        recipe("R1", "Pörkölt", 10);
        recipeLine("R1", "HUS", "Sertéshús", 1.0);         // 100 g a portion
        recipeLine("R1", "KRU", "Krumpli", 0.5);           // 50 g, 40 g net
        recipe("R2", "Tejbegríz", 0);                      // for one portion
        recipeLine("R2", "TEJ", "Tej", 2.0, 0, 0, "dl");   // 200 g
        recipeLine("R2", "TOJ", "Tojás", 2.0, 0, 0, "db"); // 120 g, group "5"
    }
    void fact(const QString& kod, const QString& nev, const QString& fokszam, double szam, double hulladek,
              const QString& megyseg, double beszar) {
        article(kod, nev, beszar, 0, QString(), 0, megyseg);
        conn->exec("UPDATE cikktorzs SET FOKSZAM = ?, SZAM = ?, HULLADEK = ? WHERE KOD = ?",
                   {fokszam, szam, hulladek, kod});
    }
    double acc(const char* group, const char* column) {
        return num(QStringLiteral("SELECT %1 FROM anyagcsoportok WHERE KOD = ?").arg(column), {group});
    }
    AgeGroupList::Params period(const char* from, const char* to) {
        AgeGroupList::Params p;
        p.from = day(from);
        p.to = day(to);
        p.dayText = "időszak";
        p.feedingDaysText = "10";
        return p;
    }
};

TEST_F(AgeGroups, MenuPeriodSumsGramsPerPortionByAgeColumn) {
    conn->exec("UPDATE anyagcsoportok SET F3_6 = 99, G3_6 = 99, F60F = 99"); // last run's figures
    menuLine("2019.06.03", "101", "3 Ebéd ", "R1", "Pörkölt", 40);
    menuLine("2019.06.03", "102", "3 Ebéd ", "R1", "Pörkölt", 25);
    menuLine("2019.06.04", "103", "1 Reggeli", "R2", "Tejbegríz", 30);
    menuLine("2019.06.05", "101", "3 Ebéd ", "R1", "Pörkölt", 40); // after the period
    menuLine("2019.06.02", "104", "3 Ebéd ", "R1", "Pörkölt", 40); // before it
    ScriptedModal modal;
    AgeGroupList list(agegroup_members::period, period("2019.06.03", "2019.06.04"));
    EXPECT_TRUE(modal.messages.empty());
    // Two work numbers of one age add up; the portions planned never count.
    EXPECT_DOUBLE_EQ(acc("01", "G3_6"), 200);
    EXPECT_DOUBLE_EQ(acc("03", "G3_6"), 80);
    // A name with two tokens adds to both columns.
    EXPECT_DOUBLE_EQ(acc("02", "G3_6"), 200);
    EXPECT_DOUBLE_EQ(acc("02", "F7_14"), 200);
    // The group is found by its whole code: "5" is not "05".
    EXPECT_DOUBLE_EQ(acc("05", "F7_14"), 0);
    EXPECT_DOUBLE_EQ(acc("01", "F7_14"), 0);
    EXPECT_DOUBLE_EQ(acc("01", "F3_6"), 0);
    EXPECT_DOUBLE_EQ(acc("01", "F60F"), 0);
    const report::Document& doc = prepared(list);
    EXPECT_EQ(named(doc, "kod"), QStringList({"01", "02", "03", "05"}));
    EXPECT_EQ(named(doc, "g3_6"), QStringList({"200", "200", "80", "0"}));
    EXPECT_EQ(named(doc, "mraktarszam"), QStringList({"10 Napi élelmiszer felhasználás"}));
}

TEST_F(AgeGroups, AnUnparseableWorkNumberStopsTheMenuWalk) {
    menuLine("2019.06.03", "101", "3 Ebéd ", "R1", "Pörkölt", 40);
    menuLine("2019.06.04", "104", "3 Ebéd ", "R2", "Tejbegríz", 10); // "Konyha": no token
    menuLine("2019.06.05", "101", "3 Ebéd ", "R2", "Tejbegríz", 10);
    ScriptedModal modal;
    AgeGroupList list(agegroup_members::period, period("2019.06.03", "2019.06.10"));
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text,
              "Feldolgozhatatlan munkaszám.Konyha\rLehetséges variációk: 0-3,3-6,7-10,11-14,15-18,19-60,60f\r"
              "A fentiek közül valamelyiknek szereplenie kell a munkaszám megnevezésében.Az eredmény nem "
              "használható a hiba kijavításáig.");
    // The first day counted and prints; nothing after the stop.
    EXPECT_DOUBLE_EQ(acc("01", "G3_6"), 100);
    EXPECT_DOUBLE_EQ(acc("02", "G3_6"), 0);
    EXPECT_EQ(named(prepared(list), "g3_6"), QStringList({"100", "0", "40", "0"}));
}

TEST_F(AgeGroups, WorkNumbersAreFoundByWholeCode) {
    // "12" is a 0-3 group; "123" is over 60: neither takes the other's name.
    menuLine("2019.06.03", "12", "3 Ebéd ", "R1", "Pörkölt", 40);
    menuLine("2019.06.03", "123", "3 Ebéd ", "R1", "Pörkölt", 40);
    ScriptedModal modal;
    AgeGroupList list(agegroup_members::day, period("2019.06.03", "2019.06.03"));
    prepared(list);
    EXPECT_DOUBLE_EQ(acc("01", "F3_6"), 100);
    EXPECT_DOUBLE_EQ(acc("01", "G60F"), 100);
}

TEST_F(AgeGroups, IssueListsDivideAsAsked) {
    issue("00001", "2019.06.03", "R1", 10, "101");
    issueLine("00001", "HUS", 2.0, 0); // 2 kg for 10
    issueLine("00001", "ZSE", 30, 0);  // pieces without grams
    issue("00002", "2019.06.04", "R1", 0, "103");
    issueLine("00002", "TEJ", 1.0, 0);            // 1 l for "0" portions
    issue("00003", "2019.06.04", "R1", 5, "104"); // no token: adds nothing, says nothing
    issueLine("00003", "HUS", 1.0, 0);
    conn->exec("UPDATE mktet SET MEGYSEG = 'l' WHERE CIKKSZAM = 'TEJ'");
    conn->exec("UPDATE mktet SET MEGYSEG = 'db' WHERE CIKKSZAM = 'ZSE'");

    struct Case {
        const char* name;
        const AgeGroupList::Member& member;
        bool perPortion;
        int feedingDays;
        double hus, tej, zsemle; // G3_6 of "01", F7_14 of "02", G3_6 of "03"
        bool skipped;
    } cases[] = {
        {"grams per portion", agegroup_members::issuePeriod, true, 0, 200, 1000, 3, false},
        {"whole grams", agegroup_members::issuePeriod, false, 0, 2000, 1000, 30, false},
        // Value: 2 kg x 2000 / 10 portions / 9 feeding days, not / 10.
        {"value over 9 feeding days", agegroup_members::issuePeriodValue, true, 9, 400.0 / 9, 300.0 / 9, 0,
         true},
        {"value without feeding days", agegroup_members::issuePeriodValue, true, 0, 400, 300, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModal modal;
        AgeGroupList::Params p = period("2019.06.03", "2019.06.04");
        p.perPortion = c.perPortion;
        p.feedingDays = c.feedingDays;
        AgeGroupList list(c.member, p);
        EXPECT_NEAR(acc("01", "G3_6"), c.hus, 1e-9);
        EXPECT_NEAR(acc("02", "F7_14"), c.tej, 1e-9);
        EXPECT_DOUBLE_EQ(acc("03", "G3_6"), c.zsemle);
        EXPECT_EQ(modal.messages.size(), c.skipped ? 1u : 0u);
        if (c.skipped && !modal.messages.empty()) {
            EXPECT_TRUE(modal.messages[0].text.contains("00001 ZSE (db)"));
        }
    }
}

class WorkGroups : public AgeGroups {
  protected:
    void SetUp() override {
        AgeGroups::SetUp();
        conn->exec("INSERT INTO msz_agcsoport_norma (MUNKASZAM, AG01, AG02) VALUES ('123', 500, 100), "
                   "('101', 500, 0), ('103', 400, 0)");
        recipe("R3", "Hús 450", 1);
        recipeLine("R3", "HUS", "Sertéshús", 0.45);
        recipe("R4", "Hús 500", 1);
        recipeLine("R4", "HUS", "Sertéshús", 0.5);
    }
};

TEST_F(WorkGroups, PeriodListSetsFiguresAgainstTheRecommendation) {
    menuLine("2019.06.03", "101", "3 Ebéd ", "R3", "Hús", 40);
    menuLine("2019.06.03", "103", "3 Ebéd ", "R4", "Hús", 40);
    menuLine("2019.06.04", "103", "1 Reggeli", "R2", "Tejbegríz", 40); // egg of group "5"
    menuLine("2019.06.04", "12", "3 Ebéd ", "R4", "Hús", 40);          // "12" has no row: never "123"'s
    menuLine("2019.06.04", "101", "6 Ebéd B ", "R4", "Hús", 40);       // B menu
    ScriptedModal modal;
    modal.answer(QMessageBox::Yes);
    Tnapianyagcsoportlista_uj10 list(day("2019.06.03"), 30, "2019.06.03");
    const report::Document& doc = prepared(list);
    EXPECT_EQ(named(doc, "kod"), QStringList({"101", "103", "12"}));
    // A day's grams for one eater, as the recommendation is: 103 was served on two days.
    EXPECT_EQ(named(doc, "napok"), QStringList({"1 nap átlaga", "2 nap átlaga", "1 nap átlaga"}));
    EXPECT_EQ(named(doc, "n01"), QStringList({"450", "250", "500"}));
    EXPECT_EQ(named(doc, "ag01"), QStringList({"500", "400", ""}));
    EXPECT_EQ(named(doc, "e01"), QStringList({"-10,00 %", "-37,50 %", ""}));
    EXPECT_EQ(named(doc, "n05"), QStringList({"0", "60", "0"}));
    // No recommendation (AG02 0, or no row) and the codes past 22: nothing to deviate from.
    EXPECT_EQ(named(doc, "ag02"), QStringList({"", "", ""}));
    EXPECT_EQ(named(doc, "e02"), QStringList({"", "", ""}));
    // A code the kitchen has no group for prints nothing; the band ends at its last group.
    EXPECT_EQ(named(doc, "n04"), QStringList({"", "", ""}));
    EXPECT_TRUE(named(doc, "n30").isEmpty());
    const auto kods = doc.findAll("kod");
    ASSERT_EQ(kods.size(), 3u);
    EXPECT_NEAR(kods[1]->rect.top() - kods[0]->rect.top(), 5 * lists::kRow + 1, 0.01); // lines 01 … 05
    EXPECT_EQ(named(doc, "QRLabel28").value(0), "A menü");
    ASSERT_EQ(modal.messages.size(), 2u); // the question, then one message for the run
    EXPECT_TRUE(modal.messages[1].text.startsWith("Ismeretlen munkaszám.\r"));
    EXPECT_TRUE(modal.messages[1].text.endsWith("Híányzó munkaszám : 12"));

    // The B menu: only the lunch-B line.
    ScriptedModal b;
    b.answer(QMessageBox::No);
    Tnapianyagcsoportlista_uj10 listB(day("2019.06.03"), 30, "2019.06.03");
    const report::Document& docB = prepared(listB);
    EXPECT_EQ(named(docB, "kod"), QStringList({"101"}));
    EXPECT_EQ(named(docB, "e01"), QStringList({"0,00 %"}));
}

TEST_F(WorkGroups, PeriodListOrdersByCodeNotByFirstAppearance) {
    for (const char* wn : {"006", "007", "005", "010", "011", "004"})
        menuLine("2019.06.03", wn, "3 Ebéd ", "R3", "Hús", 10);
    ScriptedModal modal;
    modal.answer(QMessageBox::Yes);
    Tnapianyagcsoportlista_uj10 list(day("2019.06.03"), 30, "2019.06.03");
    EXPECT_EQ(named(prepared(list), "kod"), QStringList({"004", "005", "006", "007", "010", "011"}));
}

TEST_F(WorkGroups, OneDayListOrdersByCodeAndPadsGroupCodes) {
    menuLine("2019.06.03", "103", "3 Ebéd ", "R2", "Tejbegríz", 40);
    menuLine("2019.06.03", "101", "1 Reggeli", "R3", "Hús", 40);
    menuLine("2019.06.03", "101", "3 Ebéd ", "R4", "Hús", 40);           // two meals, one row
    conn->exec("UPDATE cikktorzs SET FOKSZAM = '31' WHERE KOD = 'TEJ'"); // counts nowhere
    ScriptedModal modal;
    modal.answer(QMessageBox::Yes);
    Tnapianyagcsoportlista_uj list(day("2019.06.03"), "2019.06.03");
    const report::Document& doc = prepared(list);
    EXPECT_EQ(named(doc, "kod"), QStringList({"101", "103"}));
    EXPECT_EQ(named(doc, "n01"), QStringList({"950,00 ", "0,00 "}));
    EXPECT_EQ(named(doc, "n05"), QStringList({"0,00 ", "120,00 "}));
    EXPECT_EQ(named(doc, "n02"), QStringList({"0,00 ", "0,00 "}));
    EXPECT_EQ(named(doc, "nev05").value(0), "Gabona");
    EXPECT_EQ(named(doc, "nev04").value(0), "");
}

} // namespace
