#include "lists/matrix/register_matrix.h"

#include "common/datumtol.h"
#include "common/launch.h"
#include "common/munkaszamtolig.h"
#include "common/registry.h"
#include "common/settings.h"
#include "common/list_support.h"
#include "lists/matrix/allergen_lists.h"
#include "lists/matrix/gyakorisaglista.h"
#include "lists/matrix/matrix_lists.h"
#include "platform/db/connection.h"

#include <memory>
#include <optional>

namespace {

const QString kPrintingDaily = QStringLiteral("Napi anyagkiadások nyomtatása");
// "4.4.3/A" shows one day after the other, at most this many.
const int kMaxRangeDays = 11;

struct Day {
    QDate date;
    QString text;
};

Tdatumtol& dayDialog() {
    if (!datumtol()) throw db::DbError(QStringLiteral("A paraméter ablak nem érhető el."));
    return *datumtol();
}

std::optional<Day> dayOfDialog() {
    const QString text = dayDialog().dDatumtol->text();
    const std::optional<QDate> d = lists::dayOf(text);
    if (!d) return std::nullopt;
    return Day{*d, text};
}

// The day dialog with the work-number field hidden.
std::optional<Day> hiddenDay() {
    if (!launch::dayDialog(launch::Hide::Field)) return std::nullopt;
    return dayOfDialog();
}

// The day dialog with its work-number field in use.
std::optional<Day> plainDay() {
    if (!launch::plainDayDialog()) return std::nullopt;
    return dayOfDialog();
}

QString dialogWorkNumber() {
    return dayDialog().mkorcsoport->text();
}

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

void rangeMatrix() {
    const auto d = hiddenDay();
    if (!d) return;
    if (!munkaszamtolig()) throw db::DbError(QStringLiteral("A paraméter ablak nem érhető el."));
    munkaszamtolig()->showModal();
    preview<Tnapikiadaslistaelokalk_ciksz_matrix_msz16>(
        QString(), d->date, d->text, munkaszamtolig()->Edtol->text(), munkaszamtolig()->Edig->text());
}

void issueMatrix() {
    if (const auto d = plainDay())
        preview<Tnapikiadaslistaelokalk_ciksz_matrix_utok>(QString(), d->date, d->text, dialogWorkNumber());
}

void issueMatrix20() {
    if (const auto d = plainDay()) preview<Tnapikiadaslistaelokalk_ciksz_matrix_utok20>(QString(), d->date);
}

void mealMatrix() {
    if (const auto d = plainDay())
        preview<Tnapikiadaslistaelokalk_ciksz_matrix_utok_etktip>(QString(), d->date, d->text,
                                                                  dialogWorkNumber());
}

void issueMatrixByDay() {
    const std::optional<lists::DayRange> range = lists::chosenRange();
    if (!range) return;
    const QDate start = range->from, end = range->to;
    Tdatumtol& dlg = dayDialog();
    for (int i = 0; i < kMaxRangeDays && start.addDays(i) <= end; ++i) {
        // The day dialog keeps the last day shown.
        dlg.dDatumtol->setDate(start.addDays(i));
        preview<Tnapikiadaslistaelokalk_ciksz_matrix_utok>(QString(), start.addDays(i),
                                                           dlg.dDatumtol->text(), dlg.mkorcsoport->text());
    }
}

void frequencyList() {
    if (!launch::dayDialog()) return;
    const auto d = dayOfDialog();
    if (!d) return;
    preview<Tgyakorisaglista>(QString(), d->text);
}

void menuAllergens() {
    preview<Talergenlista>(QString(), QDate::currentDate());
}

void articleNutrients() {
    session::current().listaszuro = session::current().foraktarszam;
    preview<Tcikktorzslistaenergia>(QStringLiteral("Alapanyagjellemzők nyomtatása"));
}

void articleAllergens() {
    session::current().listaszuro = session::current().foraktarszam;
    preview<Tcikktorzslista_allergen>(QString());
}

} // namespace

void registerMatrixListsForms() {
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
