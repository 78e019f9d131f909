// Forms and handlers of this subsystem, made known to the shell.
#include "common/datumtolig.h"
#include "common/launch.h"
#include "common/registry.h"
#include "common/settings.h"
#include "lists/deliveries/register_deliveries.h"
#include "lists/fozesilap_nyom.h"
#include "common/list_support.h"
#include "lists/matrix/register_matrix.h"
#include "lists/napikiadaslista.h"
#include "lists/napikiadaslistaelokalk.h"
#include "lists/napikiadaslistaelokalk_ciksz.h"
#include "lists/napikiadaslistaelokalk_naponta.h"
#include "lists/norms/register_norms.h"
#include "lists/nutrition/nutrition_launch.h"
#include "lists/rakkeszletlist_nyersanyag_excel.h"
#include "lists/stock/list_launch.h"
#include "platform/base/huformat.h"
#include "master/fmunkaszamok.h"
#include "master/fnaptar.h"

#include <memory>
#include <optional>

namespace {

// Used by the daily lists that announce themselves; handlers that pass an empty QString instead
// make preview() skip the status call.
const QString kPrintingDaily = QStringLiteral("Napi anyagkiadások nyomtatása");

using Day = lists::ChosenDay;

// The day of the day dialog (work-number field hidden); nothing when the
// dialog was left empty or its text is no date (said so).
std::optional<Day> hiddenDay() {
    return lists::chosenDay(launch::dayDialog(launch::Hide::Field));
}

// Only issueList() asks this way; the other day handlers go through hiddenDay() or a dialog of
// their own.
std::optional<Day> plainDay() {
    return lists::chosenDay(launch::plainDayDialog());
}

// The work number chosen in the picker; none (every work number) when it was cancelled.
QString pickedWorkNumber() {
    const launch::PickResult r = launch::pick(Fmunkaszamok);
    return r.chosen ? r.kod() : QString();
}

// Report preview of a list made with its arguments; freed afterwards.
template <class T, class... A> void preview(const QString& status, A&&... args) {
    // The offer is declared after the list, so it is destroyed first, and both stay alive for the
    // whole preview() call.
    if (!status.isEmpty()) launch::status(status);
    std::unique_ptr<T> list(new T(std::forward<A>(args)...));
    launch::ReportOffer offer(nullptr);
    list->preview();
}

// The same for a list of the range dialog's period: a period without rows is said.
template <class T, class... A> void periodPreview(A&&... args) {
    std::unique_ptr<T> list(new T(std::forward<A>(args)...));
    // Must be set before preview(), as it is what makes an empty period be reported. The
    // single-day lists go through the template above, which does not set it.
    list->setRowsRequired();
    launch::ReportOffer offer(nullptr);
    list->preview();
}

// A form on demand made with its arguments, shown modally and freed.
template <class T, class... A> void showForm(A&&... args) {
    std::unique_ptr<T> form(new T(std::forward<A>(args)...));
    // A false result ends the call without showing the form, and the unique_ptr still frees it.
    // The callers pass no parent, so nothing else owns the form.
    if (!form->runCreate()) return;
    form->showModal();
}

// Leaving the day dialog empty ends the handler, but cancelling the work-number picker does not:
// the empty work number goes on to the list and stands for all of them. cutSheet() follows the
// same steps.
void withPrices() {
    const std::optional<Day> d = hiddenDay();
    if (!d) return;
    const QString workNumber = pickedWorkNumber();
    preview<Tnapikiadaslistaelokalk>(kPrintingDaily, d->date, d->text, workNumber);
}

void cutSheet() {
    const std::optional<Day> d = hiddenDay();
    if (!d) return;
    const QString workNumber = pickedWorkNumber();
    preview<Tnapikiadaslistaelokalk_keszlet>(kPrintingDaily, d->date, d->text, workNumber);
}

// Asks for the day and its meals first, then for the work-number range. An unanswered first dialog
// or a text that is no date ends the handler before the second one; the range is used as it comes
// back, without a check here.
void voucher() {
    const std::optional<DayValue> v = launch::mealDayDialog();
    if (!v) return;
    const std::optional<QDate> day = lists::dayOf(v->dayText);
    if (!day) return;
    const WorkNumberRange workNumbers = launch::workNumberRangeDialog();
    Tnapikiadaslistaelokalk_ciksz::Choice c;
    c.day = *day;
    c.dayText = v->dayText;
    const paramdialog::Meals& m = v->meals;
    c.meals = precalc::mealList(m.breakfast, m.snack, m.lunch, m.afternoonSnack, m.dinner);
    c.fromWorkNumber = workNumbers.from;
    c.toWorkNumber = workNumbers.to;
    preview<Tnapikiadaslistaelokalk_ciksz>(QString(), c);
}

void needList() {
    const std::optional<Day> d = hiddenDay();
    if (!d) return;
    preview<Tnapikiadaslistacikkszam>(kPrintingDaily, d->date, d->text);
}

void costCalculation() {
    const std::optional<Day> d = hiddenDay();
    if (!d) return;
    preview<Tnapikiadaslistaelokalk_klsg>(QString(), d->date, d->text);
}

void purchase() {
    const std::optional<lists::DayRange> r = lists::chosenRange();
    if (!r) return;
    periodPreview<Tnapikiadaslistaelokalk_szallito>(r->from, r->to, r->fromText, r->toText);
}

void needByDay() {
    const std::optional<lists::DayRange> r = lists::chosenRange();
    if (!r) return;
    periodPreview<Tnapikiadaslistaelokalk_naponta>(r->from, r->to, r->fromText, r->toText);
}

void portraitSheet() {
    const std::optional<lists::DayRange> r = lists::chosenRange();
    if (!r) return;
    showForm<Trakkeszletlist_nyersanyag_excel>(r->from, r->to, r->fromText, r->toText);
}

// Only the start of the chosen range counts. With 1 March to 5 March chosen, the end becomes 17
// March, so the sheet spans 17 days counting both ends.
void landscapeSheet() {
    std::optional<lists::DayRange> r = lists::chosenRange();
    if (!r) return;
    // The period always ends 16 days after its start; the range dialog shows it next.
    r->to = r->from.addDays(16);
    datumtolig()->showRange(r->from, r->to);
    // The text still describes the end chosen in the dialog, so it is rebuilt from the new date;
    // otherwise the form would receive a date and a text that disagree.
    r->toText = hu::editDate(r->to);
    showForm<Trakkeszletlist_nyersanyag_excel_fekvo>(r->from, r->to, r->fromText, r->toText);
}

void cookingSheet() {
    const std::optional<Day> d = hiddenDay();
    if (!d) return;
    // Has to run before the preview: the list below receives the day only as text, while the date
    // goes to this call alone.
    precalc::writeCookingPortions(db::Connection::main(), d->date);
    preview<Tfozesilap_nyom>(QString(), d->text);
}

void itemisedCookingSheet() {
    const std::optional<Day> d = hiddenDay();
    if (!d) return;
    preview<Tfozesilap_nyom_teteles>(kPrintingDaily, d->date, d->text);
}

void itemisedCookingSheetByName() {
    const std::optional<Day> d = hiddenDay();
    if (!d) return;
    preview<Tfozesilap_nyom_teteles_nevre>(QString(), d->date, d->text);
}

void issueList() {
    const std::optional<Day> d = plainDay();
    if (!d) return;
    preview<Tnapikiadaslista>(QString(), d->date, d->text);
}

void issuedOfDay() {
    // The calendar opens on today's month and day.
    const launch::PickResult r =
        launch::pick(fnaptar, QDate::currentDate().toString(QStringLiteral("MM.dd")));
    if (!r.chosen) return;
    // The year is the session's aktualisev and not that of today's date, so a day picked while
    // working in an earlier year belongs to that year. The joined text is still checked, and one
    // that is no date ends the handler.
    const QString text = ListFrame::calendarDayText(session::current().aktualisev, r.kod());
    const std::optional<QDate> day = lists::dayOf(text);
    if (!day) return;
    preview<Tnapikiadaslistautokalk>(kPrintingDaily, *day, text);
}

} // namespace

// The names are plain strings, so a misspelt one compiles without complaint. Each is tied to a
// function above that takes no arguments and asks for its own input.
void registerListsForms() {
    registerStockListsForms();
    registerMatrixListsForms();
    registerNutritionListsForms();
    registerNormListsForms();
    registerDeliveriesForms();
    // This name and the next differ only in the II: with it cutSheet() starts, without it
    // withPrices().
    registry::addLauncher(QStringLiteral("NapianyagkiszabatII1Click"), cutSheet);
    registry::addLauncher(QStringLiteral("Napianyagkiszabat1Click"), withPrices);
    registry::addLauncher(QStringLiteral("Napianyagkiszabatcikkszmsszesen1Click"), voucher);
    registry::addLauncher(QStringLiteral("Napianyagkiszabatcikkszmtteles1Click"), needList);
    registry::addLauncher(QStringLiteral("Napianyagkiszabatkltsgkalkulci1Click"), costCalculation);
    registry::addLauncher(QStringLiteral("Napirendelsekdtumtoligsszesitvecikkszmonknt1Click"), purchase);
    registry::addLauncher(QStringLiteral("N291Napirendelsekdtumtolignapokrabontvacikkszmonknt1Click"),
                          needByDay);
    registry::addLauncher(QStringLiteral("N292Aa292korbbanelkszitettkimutatsxlsbekiirsa1Click"),
                          portraitSheet);
    registry::addLauncher(QStringLiteral("Korbbanelkszitettkimutatsxlsbekiirsa292pontllelrendezs1Click"),
                          landscapeSheet);
    registry::addLauncher(QStringLiteral("Fzsilap1Click"), cookingSheet);
    registry::addLauncher(QStringLiteral("Fzsilaptteles1Click"), itemisedCookingSheet);
    registry::addLauncher(QStringLiteral("N2103Fzsilapnvresszesitett1Click"), itemisedCookingSheetByName);
    // These two names differ only in their last digit: 1 asks for the day in the day dialog, 2 in
    // the calendar.
    registry::addLauncher(QStringLiteral("Napianyagkiadslistja1Click"), issueList);
    registry::addLauncher(QStringLiteral("Napianyagkiadslistja2Click"), issuedOfDay);
}
