// What a save of the day planner may touch, the plan the generator writes
// for a kitchen, and closing a big planner grid that a screen reader walked.
#include "app/settings.h"
#include "deliveryfixture.h"
#include "fixtures/gen_deliveries.h"
#include "lists/deliveries/day_planner.h"
#include "lists/deliveries/fkiszallitas_szerkesztes.h"
#include "support/scripted_modal.h"

#include <QAccessible>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace deliverytest;
using namespace deliveries;

namespace {

const QDate kDay(2018, 1, 8);

class PlannerScope : public DeliveryDb {
  protected:
    void SetUp() override {
        DeliveryDb::SetUp();
        workNumber("001", "Óvoda");
        workNumber("002", "Iskola");
        place("00001", "Napsugár", "001");
        place("00002", "Szivárvány", "002");
        recipe("R1", "Gulyás", 0.5);
        recipe("R2", "Főzelék", 0.25);
        menuLine("2018.01.08", "001", "3 Ebéd ", "R1", "Gulyás", 10);
        menuLine("2018.01.08", "002", "3 Ebéd ", "R2", "Főzelék", 10);
    }
    void saved(const QString& placeKod, const QString& recipe, double portions) {
        conn->exec("INSERT INTO szerkesztett_kiszallitasok (DATUM, KISZALLITO, RECEPTKOD, KESZLET, "
                   "DATUM_ETK, ETK_TIP) VALUES ('2018.01.08', ?, ?, ?, '2018.01.08E', 'E')",
                   {placeKod, recipe, portions});
    }
    QStringList savedRows() {
        QStringList out;
        auto r = conn->select("SELECT KISZALLITO, RECEPTKOD, KESZLET FROM szerkesztett_kiszallitasok "
                              "ORDER BY KISZALLITO, RECEPTKOD");
        for (size_t i = 0; i < r->rowCount(); ++i)
            out << QStringLiteral("%1 %2 %3")
                       .arg(r->value(i, 0).toString(), r->value(i, 1).toString(), r->value(i, 2).toString());
        return out;
    }
};

TEST_F(PlannerScope, ASaveReplacesOnlyThePlacesAndDishesOfItsGrid) {
    struct Case {
        const char* name;
        PlannerInput input;
        QStringList after; // every saved row of the day after the save
    };
    const Case cases[] = {
        // One place chosen with ">": the other place keeps its rows, and so does
        // the chosen place's dish that its work numbers do not cook today.
        {"one place",
         {kDay, "E", "00001", "Napsugár", "001"},
         {"00001 R1 3", "00001 R9 4", "00002 R1 6", "00002 R2 7"}},
        // Every place: a dish that left the day's menu keeps its saved portions.
        {"every place", {kDay, "E", "00000", "", ""}, {"00001 R1 3", "00001 R9 4", "00002 R2 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn->exec("DELETE FROM szerkesztett_kiszallitasok");
        saved("00001", "R1", 5);
        saved("00001", "R9", 4);
        saved("00002", "R1", 6);
        saved("00002", "R2", 7);
        DayPlan plan = buildDayPlan(*conn, c.input);
        const int r1 = plan.dishIndex("R1"), p1 = plan.placeIndex("00001");
        ASSERT_GE(r1, 0);
        ASSERT_GE(p1, 0);
        EXPECT_EQ(plan.cells[size_t(p1)][size_t(r1)], "5");
        plan.cells[size_t(p1)][size_t(r1)] = "3";
        if (plan.places.size() > 1) plan.cells[size_t(plan.placeIndex("00002"))][size_t(r1)] = "";
        const Result r = saveDayPlan(*conn, plan);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(savedRows(), c.after);
        EXPECT_TRUE(r.message.contains("változatlan")) << r.message.toStdString();
    }
}

TEST_F(PlannerScope, TheGeneratedPlanCoversTheKitchensOwnPlaces) {
    place("00777", "Régi hely");
    fixtures::DeliverySize size;
    size.places = 3;
    size.dishes = 2;
    size.day = kDay;
    const fixtures::DeliveryCounts counts = fixtures::generateDeliveries(*conn, size, 5);
    // The fixture's two places, 00777, and the generator's three (00001 and 00002 once more).
    const QStringList places{"00001", "00002", "00003", "00777"};
    EXPECT_EQ(counts.savedRows, 2 * int(places.size()));
    auto r = conn->select("SELECT DISTINCT KISZALLITO FROM szerkesztett_kiszallitasok ORDER BY KISZALLITO");
    QStringList planned;
    for (size_t i = 0; i < r->rowCount(); ++i)
        planned << r->value(i, 0).toString();
    EXPECT_EQ(planned, places);
}

TEST_F(PlannerScope, ABigGridThatAScreenReaderWalkedClosesAtOnce) {
    // 300 places × 30 dishes: a screen reader asks for every cell once.
    QStringList dishes;
    for (int d = 1; d <= 30; ++d) {
        const QString code = QStringLiteral("D%1").arg(d, 2, 10, QLatin1Char('0'));
        recipe(code, "Étel " + code, 1);
        menuLine("2018.01.08", "001", "3 Ebéd ", code, "Étel " + code, 5);
    }
    conn->exec("DELETE FROM kiszallitasok");
    for (int p = 1; p <= 300; ++p)
        place(QStringLiteral("%1").arg(p, 5, 10, QLatin1Char('0')));
    ScriptedModal modal;
    auto* form = new TFkiszallitas_szerkesztes({kDay, "E", "00000", "", ""}, "Ebéd,");
    ASSERT_TRUE(form->runCreate());
    form->show();
    ASSERT_EQ(form->SGrid1->model()->rowCount(), 300);
    ASSERT_EQ(form->SGrid1->model()->columnCount(), 33);
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(form->SGrid1);
    ASSERT_NE(grid, nullptr);
    int cells = 0;
    for (int i = 0; i < grid->childCount(); ++i)
        if (QAccessibleInterface* cell = grid->child(i)) {
            cell->text(QAccessible::Name);
            ++cells;
        }
    EXPECT_GE(cells, 300 * 33);
    QElapsedTimer clock;
    clock.start();
    delete form;
    // Well under a second here; a grid that drops its cells before its model
    // takes minutes. The bound leaves room for a slow, busy machine.
    EXPECT_LT(clock.elapsed(), 10000);
}

} // namespace
