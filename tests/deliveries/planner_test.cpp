// The day planner: dishes of the day per work number, the saved grid, and
// the documents generated from it.
#include "deliveryfixture.h"
#include "lists/deliveries/day_planner.h"
#include "lists/deliveries/row_writer.h"

#include <gtest/gtest.h>

using namespace deliverytest;
using namespace deliveries;

namespace {

const QDate kPlanDay(2018, 1, 8);

class Planner : public DeliveryDb {
  protected:
    void SetUp() override {
        DeliveryDb::SetUp();
        workNumber("001", "Óvoda");
        workNumber("002", "Iskola");
        workNumber("003", "Felnőtt");
        place("00001", "Napsugár", "001,002");
        place("01001", "Szivárvány");
        place("00003", "Harmadik");
        recipe("R1", "Gulyás", 0.5, 1, "l", "l");
        recipe("R2", "Főzelék", 0.25, 2, "dl", "kg");
        recipe("R4", "Kakaó", 0.2);
        menuLine("2018.01.08", "001", "3 Ebéd ", "R1", "Gulyás", 12.5);
        menuLine("2018.01.08", "003", "6 Ebéd B ", "R1", "Gulyás", 13.5);
        menuLine("2018.01.08", "002", "8 Ebéd C", "R2", "Főzelék", 10);
        menuLine("2018.01.08", "001", "7 Utóvacsora ", "R3", "Kifli", 5);
        menuLine("2018.01.08", "001", "1 Reggeli", "R4", "Kakaó", 4);
        menuLine("2018.01.09", "001", "3 Ebéd ", "R9", "Holnapi", 4);
    }
    PlannerInput all(const QString& meals = "RE") { return {kPlanDay, meals, "00000", "", ""}; }
    void saved(const QString& placeKod, const QString& recipe, double portions, const QString& meals = "E") {
        conn->exec("INSERT INTO szerkesztett_kiszallitasok (DATUM, KISZALLITO, RECEPTKOD, KESZLET, "
                   "DATUM_ETK, ETK_TIP) "
                   "VALUES ('2018.01.08', ?, ?, ?, ?, ?)",
                   {placeKod, recipe, portions, "2018.01.08" + meals, meals});
    }
};

TEST_F(Planner, DishesOfTheTickedMealsAddWholePortionsPerWorkNumber) {
    EXPECT_EQ(mealLetter("6 Ebéd B "), 'E');
    EXPECT_EQ(mealLetter("8 Ebéd C"), 'E');
    EXPECT_EQ(mealLetter("7 Utóvacsora "), 'U');
    EXPECT_EQ(mealLetters(true, false, true, false, false), "RE");

    const DayPlan plan = buildDayPlan(*conn, all());
    ASSERT_EQ(plan.dishes.size(), 3u); // R1, R2, R4; the snack's R3 is not taken
    const PlannerDish& r1 = plan.dishes[size_t(plan.dishIndex("R1"))];
    EXPECT_EQ(r1.perWorkNumber[1], 12); // 12.5 -> 12
    EXPECT_EQ(r1.perWorkNumber[3], 14); // 13.5 -> 14
    EXPECT_EQ(r1.cooked, 26);
    EXPECT_EQ(r1.korcsoport, "001 Óvoda");
    EXPECT_EQ(plan.places.size(), 3u);
    EXPECT_EQ(plan.places[1].label, "01001 Szivárvány");
    EXPECT_EQ(num("SELECT COUNT(*) FROM napirecept_msz_work"), 3);
    EXPECT_EQ(num("SELECT ADAGMSZ03 FROM napirecept_msz_work WHERE RECEPTKOD = 'R1'"), 14);

    // A single place takes only the work numbers of its list; an empty list takes nothing.
    const DayPlan single = buildDayPlan(*conn, {kPlanDay, "RE", "00001", "Napsugár", "001,002"});
    EXPECT_EQ(single.dishes[size_t(single.dishIndex("R1"))].cooked, 12);
    EXPECT_EQ(single.places.size(), 1u);
    EXPECT_TRUE(buildDayPlan(*conn, {kPlanDay, "RE", "00001", "Napsugár", ""}).dishes.empty());

    // Work numbers that name no portion column are reported and add nothing.
    menuLine("2018.01.08", "000", "3 Ebéd ", "R5", "Nulla", 6);
    menuLine("2018.01.08", "0AB", "3 Ebéd ", "R5", "Nulla", 6);
    menuLine("2018.01.08", "101", "3 Ebéd ", "R6", "Száz", 6);
    const DayPlan odd = buildDayPlan(*conn, all());
    EXPECT_EQ(odd.dishes[size_t(odd.dishIndex("R5"))].cooked, 0);
    EXPECT_EQ(odd.dishes[size_t(odd.dishIndex("R6"))].cooked, 0);
    const QString said = odd.problems.join('\n');
    EXPECT_TRUE(said.contains("000 ") && said.contains("0AB ") && said.contains("101 "))
        << said.toStdString();
    EXPECT_TRUE(said.contains("nem 0-val kezdődik"));
}

TEST_F(Planner, SavingReplacesTheSetOfTheDayAndMealsAndRefusesCellsThatAreNoPortions) {
    saved("00001", "R1", 7, "R"); // another meal set of the day
    DayPlan plan = buildDayPlan(*conn, all("E"));
    const int r1 = plan.dishIndex("R1"), r2 = plan.dishIndex("R2");
    plan.cells[0][size_t(r1)] = "10";
    plan.cells[1][size_t(r1)] = "5";
    plan.cells[2][size_t(r2)] = "0";
    recomputeDelivered(plan, r1);
    EXPECT_EQ(plan.dishes[size_t(r1)].delivered, 15);
    ASSERT_TRUE(saveDayPlan(*conn, plan).ok);
    plan.cells[1][size_t(r1)] = "";
    const Result second = saveDayPlan(*conn, plan);
    ASSERT_TRUE(second.ok);
    EXPECT_TRUE(second.message.contains("2 adat"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM szerkesztett_kiszallitasok WHERE ETK_TIP = 'E'"), 2);
    EXPECT_EQ(num("SELECT COUNT(*) FROM szerkesztett_kiszallitasok WHERE ETK_TIP = 'R'"), 1);

    // Read back: the saved values show, the other meal set's do not.
    const DayPlan back = buildDayPlan(*conn, all("E"));
    EXPECT_EQ(back.cells[0][size_t(back.dishIndex("R1"))], "10");
    EXPECT_EQ(back.dishes[size_t(back.dishIndex("R1"))].delivered, 10);

    for (const char* bad : {"12,5", "-3", "sok"}) {
        SCOPED_TRACE(bad);
        DayPlan b = back;
        b.cells[2][0] = QString::fromUtf8(bad);
        const QString before = checksums();
        const Result r = saveDayPlan(*conn, b);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains("00003 Harmadik")) << r.message.toStdString();
        EXPECT_EQ(checksums(), before);
    }
}

TEST_F(Planner, GenerationKeepsKeysUniqueAndPlacesApartAndClosedDocumentsInPlace) {
    buildDayPlan(*conn, all("E"));
    saved("00001", "R1", 10);
    saved("00001", "R2", 4);
    saved("01001", "R1", 6);
    saved("00003", "R4", 3, "R"); // only another meal set: no document without lines
    const Generation first = generateDocuments(*conn, kPlanDay, "E", QTime(14, 2));
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.heads, 2);
    EXPECT_EQ(first.lines, 3);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_kiszal2 WHERE AVKOD = '00003'"), 0);
    EXPECT_TRUE(first.message.contains("A kiszállítási jegyek elkészültek."));
    EXPECT_EQ(str("SELECT KOD FROM mszkifej_kiszal2 WHERE AVKOD = '00001'"), "18.01.0800001E-1402");
    EXPECT_EQ(num("SELECT KESZLET FROM mktet_kiszal2 WHERE CIKKSZAM = 'R2'"), 2); // 4 × 0.25 × 2
    EXPECT_EQ(str("SELECT MSZNEV FROM mktet_kiszal2 WHERE CIKKSZAM = 'R2'"), "Iskola");
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet_kiszal2 WHERE AVKOD = '00003'"), 0);

    // Again in the same minute: a new key, the open documents replaced.
    const Generation second = generateDocuments(*conn, kPlanDay, "E", QTime(14, 2));
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.removedHeads, 2);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_kiszal2"), 2);
    EXPECT_EQ(num("SELECT COUNT(DISTINCT KOD) FROM mszkifej_kiszal2"), 2);
    EXPECT_EQ(str("SELECT KOD FROM mszkifej_kiszal2 WHERE AVKOD = '00001'"), "18.01.0800001E-1402-2");
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet_kiszal2"), 3);

    // 00001 and 01001 share the last three digits: each has its own key, and
    // 01001, whose portions are gone, loses its open document by name.
    conn->exec("DELETE FROM szerkesztett_kiszallitasok WHERE KISZALLITO = '01001'");
    const Generation third = generateDocuments(*conn, kPlanDay, "E", QTime(14, 5));
    ASSERT_TRUE(third.ok);
    EXPECT_EQ(str("SELECT KOD FROM mszkifej_kiszal2 WHERE AVKOD = '00001'"), "18.01.0800001E-1405");
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_kiszal2 WHERE AVKOD = '01001'"), 0);
    EXPECT_TRUE(third.message.contains("01001 Szivárvány (18.01.0801001E-1402-2)"))
        << third.message.toStdString();

    // A closed document stays with its lines; the new one comes beside it.
    conn->exec("UPDATE mszkifej_kiszal2 SET SORSZAM = '2018-00001', LEZARVA = 'L' WHERE AVKOD = '00001'");
    ASSERT_TRUE(generateDocuments(*conn, kPlanDay, "E", QTime(14, 9)).ok);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mszkifej_kiszal2 WHERE AVKOD = '00001'"), 2);
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet_kiszal2 WHERE AVKOD = '00001'"), 4);

    // A write failing midway leaves the documents as they were.
    const QString before = checksums();
    afterWriteStep() = [](int step) {
        if (step == 1) throw std::runtime_error("lemez megtelt");
    };
    const Generation failed = generateDocuments(*conn, kPlanDay, "E", QTime(14, 12));
    afterWriteStep() = nullptr;
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.message.contains("nem sikerült"));
    EXPECT_EQ(checksums(), before);
}

// Generating a day's documents twice: every open document of the day and
// meal set is replaced or, where the place's portions for it are gone,
// deleted and named; closed documents, other meal sets and other days stay.
TEST_F(Planner, GeneratingAgainReplacesEveryOpenDocumentOfTheDayAndMeals) {
    place("00004", "Negyedik");
    place("00005", "Ötödik");
    place("00006", "Hatodik");
    buildDayPlan(*conn, all("E"));
    struct Case {
        const char* place;
        QStringList saved;         // "meal recipe portions" before the first generation
        const char* between;       // what changes before the second: "empty E", "close"
        QStringList first, second; // the place's documents: "number|SORSZAM|lines"
    };
    const Case cases[] = {
        {"00001", {"E R1 10"}, "", {"18.01.0800001E-1402||R1 10"}, {"18.01.0800001E-1405||R1 10"}},
        // Emptied for the meal set: its open document goes without a new one.
        {"01001", {"E R1 6"}, "empty E", {"18.01.0801001E-1402||R1 6"}, {}},
        // Rows of another meal set only: no lunch document, before or after.
        {"00003", {"R R4 3"}, "", {}, {}},
        // Emptied for lunch, its breakfast kept: the lunch document goes all the same.
        {"00004", {"E R2 4", "R R4 2"}, "empty E", {"18.01.0800004E-1402||R2 4"}, {}},
        // Closed: it stays, emptied or not; a place with portions gets a new one beside it.
        {"00005",
         {"E R1 5"},
         "close",
         {"18.01.0800005E-1402||R1 5"},
         {"18.01.0800005E-1402|2018-00007|R1 5", "18.01.0800005E-1405||R1 5"}},
        {"00006",
         {"E R1 7"},
         "close, empty E",
         {"18.01.0800006E-1402||R1 7"},
         {"18.01.0800006E-1402|2018-00008|R1 7"}},
    };
    for (const Case& c : cases)
        for (const QString& row : c.saved) {
            const QStringList f = row.split(' ');
            saved(c.place, f[1], f[2].toDouble(), f[0]);
        }
    // Documents that are not of this day and meal set stay as they are.
    headV2("18.01.0800003R-1300", "00003");
    conn->exec("UPDATE mszkifej_kiszal2 SET ETK_TIP = 'R' WHERE KOD = '18.01.0800003R-1300'");
    lineV2("18.01.0800003R-1300", "R4", 3);
    headV2("18.01.0900001E-1300", "00001");
    lineV2("18.01.0900001E-1300", "R1", 9);
    const QStringList untouched{"18.01.0800003R-1300||R4 3", "18.01.0900001E-1300||R1 9"};

    auto documents = [&](const QString& placeKod) {
        QStringList out;
        auto r = conn->select("SELECT h.KOD, h.SORSZAM, l.CIKKSZAM, l.ADAGSZAM FROM mszkifej_kiszal2 h "
                              "JOIN mktet_kiszal2 l ON l.KOD = h.KOD WHERE h.AVKOD = ? AND "
                              "h.KOD_ROVID LIKE '18.01.08%E' ORDER BY h.KOD, l.id",
                              {placeKod});
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << QStringLiteral("%1|%2|%3 %4")
                       .arg(r->value(i, 0).toString(), r->value(i, 1).toString(), r->value(i, 2).toString(),
                            r->value(i, 3).toString());
        return out;
    };
    auto others = [&] {
        QStringList out;
        auto r = conn->select("SELECT h.KOD, h.SORSZAM, l.CIKKSZAM, l.ADAGSZAM FROM mszkifej_kiszal2 h "
                              "JOIN mktet_kiszal2 l ON l.KOD = h.KOD WHERE h.KOD_ROVID NOT LIKE "
                              "'18.01.08%E' ORDER BY h.KOD");
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << QStringLiteral("%1|%2|%3 %4")
                       .arg(r->value(i, 0).toString(), r->value(i, 1).toString(), r->value(i, 2).toString(),
                            r->value(i, 3).toString());
        return out;
    };

    ASSERT_TRUE(generateDocuments(*conn, kPlanDay, "E", QTime(14, 2)).ok);
    for (const Case& c : cases)
        EXPECT_EQ(documents(c.place), c.first) << c.place << " after the first";
    EXPECT_EQ(others(), untouched);

    int number = 7;
    for (const Case& c : cases) {
        const QString between = QString::fromLatin1(c.between);
        if (between.contains("close"))
            conn->exec("UPDATE mszkifej_kiszal2 SET SORSZAM = ?, LEZARVA = 'L' WHERE AVKOD = ?",
                       {QStringLiteral("2018-%1").arg(number++, 5, 10, QLatin1Char('0')), c.place});
        if (between.contains("empty E"))
            conn->exec("DELETE FROM szerkesztett_kiszallitasok WHERE KISZALLITO = ? AND ETK_TIP = 'E'",
                       {c.place});
    }
    const Generation second = generateDocuments(*conn, kPlanDay, "E", QTime(14, 5));
    ASSERT_TRUE(second.ok) << second.message.toStdString();
    for (const Case& c : cases)
        EXPECT_EQ(documents(c.place), c.second) << c.place << " after the second";
    EXPECT_EQ(others(), untouched);
    EXPECT_EQ(second.heads, 2);
    EXPECT_EQ(second.removedHeads, 3); // 00001's replaced, 01001's and 00004's dropped
    EXPECT_EQ(second.dropped, QStringList({"00004 Negyedik (18.01.0800004E-1402)",
                                           "01001 Szivárvány (18.01.0801001E-1402)"}));
    EXPECT_TRUE(second.message.contains("1 korábbi, le nem zárt bizonylat helyett"))
        << second.message.toStdString();
    EXPECT_TRUE(second.message.contains(":\n00004 Negyedik (18.01.0800004E-1402)\n01001 Szivárvány"))
        << second.message.toStdString();
    // No line is left without its head.
    EXPECT_EQ(num("SELECT COUNT(*) FROM mktet_kiszal2 l LEFT JOIN mszkifej_kiszal2 h ON h.KOD = l.KOD "
                  "WHERE h.id IS NULL"),
              0);

    // Nothing saved for the meal set at all: the last open documents go and
    // the message says both that nothing was made and what went.
    conn->exec("DELETE FROM szerkesztett_kiszallitasok WHERE ETK_TIP = 'E'");
    const Generation third = generateDocuments(*conn, kPlanDay, "E", QTime(14, 9));
    ASSERT_TRUE(third.ok);
    EXPECT_EQ(third.heads, 0);
    EXPECT_TRUE(third.message.startsWith("Nem készült kiszállítási jegy")) << third.message.toStdString();
    EXPECT_TRUE(third.message.contains("00001 Napsugár (18.01.0800001E-1405)"))
        << third.message.toStdString();
    EXPECT_TRUE(documents("00001").isEmpty());
    EXPECT_EQ(documents("00005"), QStringList({"18.01.0800005E-1402|2018-00007|R1 5"}));
    EXPECT_EQ(others(), untouched);

    // Breakfast and lunch ticked where breakfast alone was saved: the saved
    // set is named with its meals, so that a ticked meal in it does not read
    // as a contradiction.
    const Generation both = generateDocuments(*conn, kPlanDay, "RE", QTime(14, 12));
    ASSERT_TRUE(both.ok);
    EXPECT_EQ(both.heads, 0);
    EXPECT_EQ(both.message,
              "Nem készült kiszállítási jegy: a(z) 2018.01.08. napra a bejelölt étkezésekkel, „RE” (Reggeli, "
              "Ebéd), nincs mentett adag.\nA nap adagjai más étkezés-választással vannak mentve: „R” "
              "(Reggeli). Mentett adag csak pontosan azokat az étkezéseket bejelölve jelenik meg és kerül "
              "kiszállítási jegyre, amelyekkel mentették.");
    EXPECT_EQ(others(), untouched);
}

} // namespace
