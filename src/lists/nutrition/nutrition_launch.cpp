#include "lists/nutrition/nutrition_launch.h"

#include "menus/day_intake.h"
#include "common/datumtol.h"
#include "common/inputdlg1_tapkalk.h"
#include "common/launch.h"
#include "common/registry.h"
#include "common/list_support.h"
#include "lists/nutrition/issue_intake.h"
#include "lists/nutrition/menu_intake.h"
#include "lists/nutrition/tdiagram.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/ui/modal.h"

#include <memory>

namespace nutrition {

std::optional<int> dayCountOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 1;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 0) {
        ui::showMessage(QStringLiteral("Hibás napszám: ") + text);
        return std::nullopt;
    }
    return n;
}

namespace {

Tdatumtol* dayDialogForm() {
    if (!datumtol()) throw db::DbError(QStringLiteral("A paraméter ablak nem érhető el."));
    return datumtol();
}

Tinputdlg1_tapkalk* periodForm() {
    if (!inputdlg1_tapkalk()) throw db::DbError(QStringLiteral("A paraméter ablak nem érhető el."));
    return inputdlg1_tapkalk();
}

template <class T, class C> void preview(const QString& status, const C& choice, QWidget* parent = nullptr) {
    if (!status.isEmpty()) launch::status(status);
    std::unique_ptr<T> list(new T(choice));
    launch::ReportOffer offer(nullptr);
    list->preview(parent);
}

// The day of the day dialog; nothing when it was left empty or is no date (said so).
std::optional<QDate> dialogDay(bool entered) {
    if (!entered) return std::nullopt;
    return lists::dayOf(dayDialogForm()->dDatumtol->text());
}

// The nutrient-period dialog; false when it was not closed with OK.
bool periodDialog(int days, const QString& feedingDays, const QString& dayCount, bool portionBox = false) {
    return launch::nutrientPeriodDialog(days, feedingDays, dayCount, portionBox);
}

// The range lists: first day from the day dialog's date (the period
// dialog's OK copies its start there), the day count from `countText`.
std::optional<MenuChoice> rangeChoice(const QString& countText) {
    Tinputdlg1_tapkalk* d = periodForm();
    const std::optional<QDate> first = lists::dayOf(dayDialogForm()->dDatumtol->text());
    if (!first) return std::nullopt;
    const std::optional<int> n = dayCountOf(countText);
    if (!n) return std::nullopt;
    const std::optional<int> label = dayCountOf(d->Ed_napokszama->text());
    if (!label) return std::nullopt;
    MenuChoice c;
    c.first = *first;
    c.days = *n;
    c.labelDays = *label;
    c.dayText = dayDialogForm()->dDatumtol->text();
    c.workNumber = d->mkorcsoport->text();
    return c;
}

// The day dialog with its work-number field emptied and shown.
std::optional<MenuChoice> oneDayChoice() {
    Tdatumtol* d = dayDialogForm();
    d->mkorcsoport->clear();
    d->mkorcsoport_nev->clear();
    const std::optional<QDate> day = dialogDay(launch::dayDialog(launch::Hide::None));
    if (!day) return std::nullopt;
    MenuChoice c;
    c.first = *day;
    c.dayText = d->dDatumtol->text();
    c.workNumber = d->mkorcsoport->text();
    return c;
}

void menuSheet() {
    const std::optional<QDate> day = dialogDay(launch::dayDialog(launch::Hide::FieldAndButton));
    if (!day) return;
    MenuChoice c;
    c.first = *day;
    c.dayText = dayDialogForm()->dDatumtol->text();
    preview<Tnapietlaprecept>(QStringLiteral("Napi étlap receptura alapján"), c);
}

void oneDay() {
    std::optional<MenuChoice> c = oneDayChoice();
    if (!c) return;
    c->totalsOnly = launch::askTotalsOnly();
    preview<Tnapienergialistarecept>(QString(), *c);
}

void mealTypes() {
    const std::optional<MenuChoice> c = oneDayChoice();
    if (!c) return;
    preview<Tnapienergialistarecept_etktip>(QString(), *c);
}

// Its range and work number come from the period dialog it shows, never
// from what an earlier list left in a dialog.
void mealTypes10() {
    if (!periodDialog(10, QStringLiteral("10"), QString())) return;
    const std::optional<MenuChoice> c = rangeChoice(periodForm()->Ed_napokszama->text());
    if (!c) return;
    preview<Tnapienergialistarecept10_etktip>(QString(), *c);
}

void range10() {
    if (!periodDialog(10, QStringLiteral("10"), QString())) return;
    std::optional<MenuChoice> c = rangeChoice(periodForm()->Ed_napokszama->text());
    if (!c) return;
    c->totalsOnly = launch::askTotalsOnly();
    preview<Tnapienergialistarecept10>(QStringLiteral("Napi tápanyagbevitel receptura alapján"), *c);
}

void range30() {
    if (!periodDialog(30, QStringLiteral("30"), QString())) return;
    std::optional<MenuChoice> c = rangeChoice(periodForm()->Ed_napokszama->text());
    if (!c) return;
    c->totalsOnly = launch::askTotalsOnly(QStringLiteral(" Csak az össesen sorokra kiváncsi ?"));
    preview<Tnapienergialistarecept30>(QStringLiteral("Napi tápanyagbevitel receptura alapján"), *c);
}

template <class T> void chartForm(int span) {
    const QString n = QString::number(span);
    if (!periodDialog(span, n, n)) return;
    const std::optional<QDate> first = lists::dayOf(dayDialogForm()->dDatumtol->text());
    if (!first) return;
    const std::optional<int> days = dayCountOf(periodForm()->inputdlg1->text());
    if (!days) return;
    T form(*first, *days);
    if (!form.runCreate()) return;
    if (form.data().isEmpty()) {
        ui::showMessage(
            QStringLiteral("A választott időszakban (%1 - %2) nincs étlapsor; a diagram nem készül el.")
                .arg(hu::shortDate(*first), hu::shortDate(first->addDays(*days))));
        return;
    }
    form.showModal();
}

// The issues of the day dialog's day; nothing when no day was given.
std::optional<IssueChoice> dayIssueChoice() {
    const std::optional<QDate> day = dialogDay(launch::plainDayDialog());
    if (!day) return std::nullopt;
    IssueChoice c;
    c.from = c.to = *day;
    c.fromText = c.toText = dayDialogForm()->dDatumtol->text();
    return c;
}

void issuesOfDay() {
    std::optional<IssueChoice> c = dayIssueChoice();
    if (!c) return;
    c->workNumber = dayDialogForm()->mkorcsoport->text();
    c->totalsOnly = launch::askTotalsOnly();
    preview<Tnapienergialistafeladas>(QString(), *c);
}

void issuesOfRange() {
    if (!periodDialog(10, QString(), QString(), true)) return;
    Tinputdlg1_tapkalk* d = periodForm();
    const std::optional<QDate> from = lists::dayOf(d->dDatumtol->text());
    if (!from) return;
    const std::optional<QDate> to = lists::dayOf(d->dDatumig->text());
    if (!to) return;
    IssueChoice c;
    c.from = *from;
    c.to = *to;
    c.fromText = d->dDatumtol->text();
    c.toText = d->dDatumig->text();
    c.dayCountText = d->Ed_napokszama->text();
    c.workNumber = d->mkorcsoport->text();
    c.divide = d->Chk_adagosztas->isChecked();
    c.totalsOnly = launch::askTotalsOnly();
    preview<Tnapienergialistafeladas10>(QString(), c);
}

void issueLines() {
    if (const std::optional<IssueChoice> c = dayIssueChoice()) preview<Tnapienergialista>(QString(), *c);
}

} // namespace

void previewDayIntake(const QDate& day, const QString& kod, const QString& nev, QWidget* parent) {
    Tdatumtol* d = dayDialogForm();
    d->mkorcsoport->setText(kod + QLatin1Char(' ') + nev);
    d->dDatumtol->setDate(day);
    const QString text = d->dDatumtol->text();
    if (!text.startsWith(QLatin1Char('2'))) return;
    MenuChoice c;
    c.first = day;
    c.dayText = text;
    c.workNumber = d->mkorcsoport->text();
    c.totalsOnly = launch::askTotalsOnly();
    preview<Tnapienergialistarecept>(QString(), c, parent);
}

} // namespace nutrition

void registerNutritionListsForms() {
    using namespace nutrition;
    menus::setDayIntakePreview(&previewDayIntake);
    registry::addLauncher(QStringLiteral("tlapnyomtatsatpanyagenergia1Click"), menuSheet);
    registry::addLauncher(QStringLiteral("Napitpanaygbevitellistja1Click"), oneDay);
    registry::addLauncher(QStringLiteral("N10napitpanaygbevitellistja1Click"), range10);
    registry::addLauncher(QStringLiteral("N10napitpanaygbevitellistja3Click"), range30);
    registry::addLauncher(QStringLiteral("N26210napitpanyagbevitellistja1Click"),
                          [] { chartForm<Tdiagram10>(10); });
    registry::addLauncher(QStringLiteral("N26430napitpanyagbevitellistjadiagram1Click"),
                          [] { chartForm<Tdiagram30>(30); });
    registry::addLauncher(QStringLiteral("N261Napitpanyagbevitellistja1Click"), mealTypes);
    registry::addLauncher(QStringLiteral("N267Napitpanyagbevitellistjatktipbontsban1Click"), mealTypes10);
    registry::addLauncher(QStringLiteral("Napitpanaygbevitellistja2Click"), issuesOfDay);
    registry::addLauncher(QStringLiteral("N10napitpanaygbevitellistja2Click"), issuesOfRange);
    registry::addLauncher(QStringLiteral("Napitpanyagbevitellistja1Click"), issueLines);
}
