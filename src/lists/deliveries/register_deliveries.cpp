/*
 * Binds the launcher names of the deliveries to the code that opens their forms. Three helpers do
 * the opening: the places list and the two browsers go through launch::onDemand, while the planner
 * asks for a day first and then builds and runs its editor itself. The keys are plain strings, so
 * a misspelt one still compiles.
 */
#include "lists/deliveries/register_deliveries.h"

#include "common/datumtol.h"
#include "common/launch.h"
#include "common/registry.h"
#include "lists/deliveries/fkiszallitas_szerkesztes.h"
#include "lists/deliveries/fmunkaszamra_kia_kiszal.h"
#include "lists/deliveries/kiszallitasok.h"
#include "lists/deliveries/kiszallitasok3.h"

#include <memory>

namespace {

void places() {
    launch::onDemand({}, kiszallitasok);
}

template <class B> void browser(const QString& button, const registry::FormRef<B>& form) {
    // The places form lives as long as the browser: its editor picks receivers from it.
    launch::onDemand({.button = button, .beforeShow = [&form] { form()->toLastNote(); }}, form,
                     kiszallitasok);
}

void planner() {
    // An empty day text or an invalid date ends the launch here, before any button is locked or
    // form built.
    const DayValue d = launch::deliveryDayDialog();
    if (d.dayText.trimmed().isEmpty() || !d.day.isValid()) return;
    // The day dialog shows the day next.
    if (datumtol()) datumtol()->showDay(d.day);
    const paramdialog::Meals& m = d.meals;
    // The flags go on in the order breakfast, snack, lunch, afternoon snack, dinner. All five are
    // bool, so a swapped pair would compile and plan the wrong meal.
    const bool r = m.breakfast, t = m.snack, e = m.lunch, u = m.afternoonSnack, v = m.dinner;
    deliveries::PlannerInput input{d.day, deliveries::mealLetters(r, t, e, u, v), d.workNumber,
                                   d.workNumberName, d.workNumbers};
    launch::ButtonLock lock(QStringLiteral("Button_kiszallitas_szerkesztese"));
    // This pointer owns the editor; the global form reference set below only borrows it. Being
    // declared after the lock, the form is destroyed before the lock is.
    std::unique_ptr<TFkiszallitas_szerkesztes> form(
        new TFkiszallitas_szerkesztes(input, deliveries::mealNames(r, t, e, u, v)));
    Fkiszallitas_szerkesztes.set(form.get());
    if (!form->runCreate()) return;
    form->showModal();
}

} // namespace

void registerDeliveriesForms() {
    deliveries::registerPlacePicker();
    registry::addLauncher(QStringLiteral("N118Lehetsgeskiszlltsoktblzata1Click"), places);
    registry::addLauncher(QStringLiteral("Button7Click"), places);
    registry::addLauncher(QStringLiteral("Button_kisz_2vClick"),
                          [] { browser(QStringLiteral("Button_kisz_2v"), fmunkaszamra_kia_kiszal2); });
    registry::addLauncher(QStringLiteral("Button_kisz_1vClick"),
                          [] { browser(QStringLiteral("Button_kisz_1v"), fmunkaszamra_kia_kiszal); });
    registry::addLauncher(QStringLiteral("Button_kiszallitas_szerkeszteseClick"), planner);
    registry::addLauncher(QStringLiteral("Button_kiszallitas3Click"), [] {
        launch::onDemand({.button = QStringLiteral("Button_kiszallitas3")}, kiszallitasok3);
    });
}
