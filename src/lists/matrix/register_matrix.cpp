/*
 * Ties menu click names to launchers, each of which collects its parameters and opens one or more
 * list previews. Most launchers ask for a day or a range first, and an empty optional from the
 * dialog ends them with nothing opened; three ask nothing and open their list at once. Control
 * then passes to preview, which builds the list object with the chosen parameters and shows it.
 * The launchers have internal linkage, so registerMatrixListsForms is what makes them reachable
 * and has to run before a click can find them.
 */
#include "lists/matrix/register_matrix.h"

#include "common/datumtol.h"
#include "common/launch.h"
#include "common/registry.h"
#include "common/list_support.h"
#include "lists/matrix/allergen_lists.h"
#include "lists/matrix/gyakorisaglista.h"
#include "lists/matrix/matrix_lists.h"
#include "platform/base/huformat.h"
#include "platform/db/connection.h"

#include <memory>
#include <optional>

namespace {

const QString kPrintingDaily = QStringLiteral("Napi anyagkiadások nyomtatása");
// "4.4.3/A" shows one day after the other, at most this many.
const int kMaxRangeDays = 11;

// The day dialog with the work-number field hidden.
std::optional<lists::ChosenDay> hiddenDay() {
    return lists::chosenDay(launch::dayDialog(launch::Hide::Field));
}

// The day dialog with its work-number field in use.
std::optional<lists::ChosenDay> plainDay() {
    return lists::chosenDay(launch::plainDayDialog());
}

// An empty status leaves the status line as it was. The list is built before the offer, so a
// constructor that throws leaves no offer behind. Both live until the function returns, the offer
// going first.
template <class T, class... A> void preview(const QString& status, A&&... args) {
    if (!status.isEmpty()) launch::status(status);
    std::unique_ptr<T> list(new T(std::forward<A>(args)...));
    launch::ReportOffer offer(nullptr);
    list->preview();
}

void lineMatrix() {
    if (const auto d = hiddenDay())
        preview<Tnapikiadaslistaelokalk_ciksz_matrix>(kPrintingDaily, d->date, d->text);
}

void workNumberMatrix() {
    if (const auto d = hiddenDay())
        preview<Tnapikiadaslistaelokalk_ciksz_matrix_msz>(kPrintingDaily, d->date, d->text);
}

// The work-number range is asked for only after a day has been chosen.
void rangeMatrix() {
    const auto d = hiddenDay();
    if (!d) return;
    const WorkNumberRange workNumbers = launch::workNumberRangeDialog();
    preview<Tnapikiadaslistaelokalk_ciksz_matrix_msz16>(QString(), d->date, d->text, workNumbers.from,
                                                        workNumbers.to);
}

void issueMatrix() {
    if (const auto d = plainDay())
        preview<Tnapikiadaslistaelokalk_ciksz_matrix_utok>(QString(), d->date, d->text, d->workNumber);
}

void issueMatrix20() {
    if (const auto d = plainDay()) preview<Tnapikiadaslistaelokalk_ciksz_matrix_utok20>(QString(), d->date);
}

void mealMatrix() {
    if (const auto d = plainDay())
        preview<Tnapikiadaslistaelokalk_ciksz_matrix_utok_etktip>(QString(), d->date, d->text, d->workNumber);
}

// Opens one preview a day, both ends included. From 1 to 3 March that makes three; from 1 to 31
// March it stops after 11 March, when i reaches 11. A start after the end opens none.
void issueMatrixByDay() {
    const std::optional<lists::DayRange> range = lists::chosenRange();
    if (!range) return;
    const QDate start = range->from, end = range->to;
    // The work number below is read from this dialog, so its absence stops the run before the
    // first preview.
    if (!datumtol()) throw db::DbError(QStringLiteral("A paraméter ablak nem érhető el."));
    // Read once ahead of the loop, so the lists of one run share the same work number while
    // showDay moves the dialog's day.
    const QString workNumber = datumtol()->value().workNumber;
    for (int i = 0; i < kMaxRangeDays && start.addDays(i) <= end; ++i) {
        // The day dialog keeps the last day shown.
        datumtol()->showDay(start.addDays(i));
        preview<Tnapikiadaslistaelokalk_ciksz_matrix_utok>(QString(), start.addDays(i),
                                                           hu::editDate(start.addDays(i)), workNumber);
    }
}

void frequencyList() {
    const auto d = lists::chosenDay(launch::dayDialog());
    if (!d) return;
    preview<Tgyakorisaglista>(QString(), d->text);
}

void menuAllergens() {
    preview<Talergenlista>(QString(), QDate::currentDate());
}

void articleNutrients() {
    preview<Tcikktorzslistaenergia>(QStringLiteral("Alapanyagjellemzők nyomtatása"));
}

void articleAllergens() {
    preview<Tcikktorzslista_allergen>(QString());
}

} // namespace

void registerMatrixListsForms() {
    // The two N443 names differ by one letter and lead to different launchers: with the A to the
    // day-by-day run, without it to issueMatrix20.
    registry::addLauncher(QStringLiteral("xxxxx1Click"), lineMatrix);
    registry::addLauncher(QStringLiteral("Napianyagkiszabatsszesitoszloperndezs1Click"), workNumberMatrix);
    registry::addLauncher(
        QStringLiteral("N287aNapianyagkiszabatsszestmunkaszmalapjntblzatoselrendezsmax20munkaszm1Click"),
        rangeMatrix);
    registry::addLauncher(QStringLiteral("Napianyagkiadsoktblzatosformban1Click"), issueMatrix);
    registry::addLauncher(QStringLiteral("N443ANapianyagkiadsoktblzatosformban1Click"), issueMatrixByDay);
    registry::addLauncher(QStringLiteral("N443Napianyagkiadsoktblzatosformban1Click"), issueMatrix20);
    registry::addLauncher(QStringLiteral("N444Napianyagkiadslistjanapszerint1Click"), mealMatrix);
    registry::addLauncher(QStringLiteral("N212Vltozatossgijellemz1Click"), frequencyList);
    registry::addLauncher(QStringLiteral("N233Aktulistlapalergnjeineklistja1Click"), menuAllergens);
    registry::addLauncher(QStringLiteral("N9Click"), articleNutrients);
    registry::addLauncher(QStringLiteral("N522Teljesanyagtrzslistjatpanyagtartalommal1Click"),
                          articleAllergens);
}
