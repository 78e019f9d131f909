/*
 * Runs the menu items of the nutrient lists and charts: each launcher asks for its day or period,
 * builds a choice from the answers and previews a list or opens a chart form. A dialog that gives
 * no answer, or a text that is no date or day count, ends the launcher before a list or form is
 * built. registerNutritionListsForms ties the launchers to their click names and hands the day
 * editor its own preview function.
 */
#include "lists/nutrition/nutrition_launch.h"

#include "menus/day_intake.h"
#include "common/datumtol.h"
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
    // The whole trimmed text must be a number: " 10 " gives 10 and "0" gives 0, while "1,5" and
    // "-1" are refused. The message quotes the text as typed, blanks included.
    const int n = t.toInt(&ok);
    if (!ok || n < 0) {
        ui::showMessage(QStringLiteral("Hibás napszám: ") + text);
        return std::nullopt;
    }
    return n;
}

namespace {

template <class T, class C>
void previewChosen(const QString& status, const C& choice, QWidget* parent = nullptr, bool period = false) {
    if (!status.isEmpty()) launch::status(status);
    std::unique_ptr<T> list(new T(choice));
    // A period without lines says so rather than show an empty page.
    if (period) list->setRowsRequired();
    // Declared after the list, the offer lives until preview returns and is destroyed before the
    // list is.
    launch::ReportOffer offer(nullptr);
    list->preview(parent);
}

template <class T, class C> void periodPreview(const QString& status, const C& choice) {
    previewChosen<T>(status, choice, nullptr, true);
}

// The day a day dialog answered; nothing when it gave none or it is no date (said so).
std::optional<QDate> dialogDay(const std::optional<DayValue>& v) {
    if (!v) return std::nullopt;
    return lists::dayOf(v->dayText);
}

// The nutrient-period dialog; nothing when it was not closed with OK.
std::optional<PeriodValue> periodDialog(int days, const QString& feedingDays, const QString& dayCount,
                                        bool portionBox = false) {
    return launch::nutrientPeriodDialog(days, feedingDays, dayCount, portionBox).confirmed();
}

// The range lists: the period dialog's start (the day dialog shows it
// next), the day count from `countText`.
std::optional<MenuChoice> rangeChoice(const PeriodValue& v, const QString& countText) {
    // The start date is checked before the counts and the first bad value returns at once, so one
    // attempt reports one problem. An empty count is no problem and becomes 1.
    const std::optional<QDate> first = lists::dayOf(v.fromText);
    if (!first) return std::nullopt;
    const std::optional<int> n = dayCountOf(countText);
    if (!n) return std::nullopt;
    // The label count is read from the dialog separately from countText. The callers here pass
    // v.dayCount for both, so days and labelDays come out equal; another countText would change
    // the range but not the label.
    const std::optional<int> label = dayCountOf(v.dayCount);
    if (!label) return std::nullopt;
    MenuChoice c;
    c.first = *first;
    c.days = *n;
    c.labelDays = *label;
    c.dayText = v.fromText;
    c.workNumber = v.workNumber;
    return c;
}

Tdatumtol* dayDialogForm() {
    // Throwing here lets callers use the returned pointer without testing it for null.
    if (!datumtol()) throw db::DbError(QStringLiteral("A paraméter ablak nem érhető el."));
    return datumtol();
}

// The day dialog with its work-number field emptied and shown; a typed code must be known.
std::optional<MenuChoice> oneDayChoice() {
    // Emptying the field first keeps a work number left by an earlier list or by previewDayIntake
    // from being offered again.
    dayDialogForm()->showWorkNumber(QString());
    const std::optional<DayValue> v = launch::dayDialog(launch::Hide::None, launch::TypedWorkNumber::Known);
    const std::optional<QDate> day = dialogDay(v);
    if (!day) return std::nullopt;
    MenuChoice c;
    c.first = *day;
    c.dayText = v->dayText;
    c.workNumber = v->workNumber;
    return c;
}

// The work number field is hidden here, so workNumber stays empty, which means every work number,
// and the totals question is not asked.
void menuSheet() {
    const std::optional<DayValue> v = launch::dayDialog(launch::Hide::FieldAndButton);
    const std::optional<QDate> day = dialogDay(v);
    if (!day) return;
    MenuChoice c;
    c.first = *day;
    c.dayText = v->dayText;
    previewChosen<Tnapietlaprecept>(QStringLiteral("Napi étlap receptura alapján"), c);
}

void oneDay() {
    std::optional<MenuChoice> c = oneDayChoice();
    if (!c) return;
    // Asked only once the day is known to be valid, so a cancelled dialog does not lead to a
    // further question.
    c->totalsOnly = launch::askTotalsOnly();
    previewChosen<Tnapienergialistarecept>(QString(), *c);
}

void mealTypes() {
    const std::optional<MenuChoice> c = oneDayChoice();
    if (!c) return;
    previewChosen<Tnapienergialistarecept_etktip>(QString(), *c);
}

// Its range and work number come from the period dialog it shows, never
// from what an earlier list left in a dialog.
void mealTypes10() {
    // Both day fields of the dialog are filled separately: the feeding days with 10, the day count
    // with nothing. The range is taken from the day count, so leaving it empty gives 1, not 10.
    const std::optional<PeriodValue> v = periodDialog(10, QStringLiteral("10"), QString());
    if (!v) return;
    const std::optional<MenuChoice> c = rangeChoice(*v, v->dayCount);
    if (!c) return;
    periodPreview<Tnapienergialistarecept10_etktip>(QString(), *c);
}

void range10() {
    const std::optional<PeriodValue> v = periodDialog(10, QStringLiteral("10"), QString());
    if (!v) return;
    std::optional<MenuChoice> c = rangeChoice(*v, v->dayCount);
    if (!c) return;
    c->totalsOnly = launch::askTotalsOnly();
    periodPreview<Tnapienergialistarecept10>(QStringLiteral("Napi tápanyagbevitel receptura alapján"), *c);
}

void range30() {
    const std::optional<PeriodValue> v = periodDialog(30, QStringLiteral("30"), QString());
    if (!v) return;
    std::optional<MenuChoice> c = rangeChoice(*v, v->dayCount);
    if (!c) return;
    c->totalsOnly = launch::askTotalsOnly(QStringLiteral(" Csak az össesen sorokra kiváncsi ?"));
    periodPreview<Tnapienergialistarecept30>(QStringLiteral("Napi tápanyagbevitel receptura alapján"), *c);
}

// The span only fills in the period dialog; the length charted is what the user leaves in the
// feeding days field, unlike the range lists, which read the day count.
template <class T> void chartForm(int span) {
    const QString n = QString::number(span);
    const std::optional<PeriodValue> v = periodDialog(span, n, n);
    if (!v) return;
    const std::optional<QDate> first = lists::dayOf(v->fromText);
    if (!first) return;
    const std::optional<int> days = dayCountOf(v->feedingDays);
    if (!days) return;
    T form(*first, *days);
    // The lines are loaded in TdiagramForm::formCreate, so the test for an empty period has to
    // come after runCreate.
    if (!form.runCreate()) return;
    if (form.data().isEmpty()) {
        // The end date shown is first + days: a start of 1 March with 10 days reads 1 to 11 March.
        ui::showMessage(
            QStringLiteral("A választott időszakban (%1 - %2) nincs étlapsor; a diagram nem készül el.")
                .arg(hu::shortDate(*first), hu::shortDate(first->addDays(*days))));
        return;
    }
    form.showModal();
}

// The issues of the day dialog's day, with its work number; nothing when no day was given.
std::optional<IssueChoice> dayIssueChoice(launch::TypedWorkNumber typed) {
    const std::optional<DayValue> v = launch::plainDayDialog(typed);
    const std::optional<QDate> day = dialogDay(v);
    if (!day) return std::nullopt;
    IssueChoice c;
    // A single day is passed on as a range whose two ends are the same, in the dates and in their
    // texts.
    c.from = c.to = *day;
    c.fromText = c.toText = v->dayText;
    c.workNumber = v->workNumber;
    return c;
}

void issuesOfDay() {
    std::optional<IssueChoice> c = dayIssueChoice(launch::TypedWorkNumber::Known);
    if (!c) return;
    c->totalsOnly = launch::askTotalsOnly();
    previewChosen<Tnapienergialistafeladas>(QString(), *c);
}

// Unlike the menu ranges, this one takes both ends from the dialog as dates. The day count does
// not set the range and is handed on as typed, without going through dayCountOf.
void issuesOfRange() {
    const std::optional<PeriodValue> v = periodDialog(10, QString(), QString(), true);
    if (!v) return;
    const std::optional<QDate> from = lists::dayOf(v->fromText);
    if (!from) return;
    const std::optional<QDate> to = lists::dayOf(v->toText);
    if (!to) return;
    IssueChoice c;
    c.from = *from;
    c.to = *to;
    c.fromText = v->fromText;
    c.toText = v->toText;
    c.dayCountText = v->dayCount;
    c.workNumber = v->workNumber;
    c.divide = v->divide;
    c.totalsOnly = launch::askTotalsOnly();
    periodPreview<Tnapienergialistafeladas10>(QString(), c);
}

// A typed code is accepted as it stands, because the work number is dropped before the list is
// built.
void issueLines() {
    if (std::optional<IssueChoice> c = dayIssueChoice(launch::TypedWorkNumber::AsTyped)) {
        // The line list takes no work number.
        c->workNumber.clear();
        previewChosen<Tnapienergialista>(QString(), *c);
    }
}

} // namespace

// Fills the day dialog's fields and reads them back without asking the user for a day. The values
// must be set before value() is called, since the work number and the day text of the list come
// from there, while the date itself is the day passed in.
void previewDayIntake(const QDate& day, const QString& kod, const QString& nev, QWidget* parent) {
    // The day dialog shows the day and the work number next.
    Tdatumtol* d = dayDialogForm();
    d->showWorkNumber(kod + QLatin1Char(' ') + nev, d->value().workNumberName);
    d->showDay(day);
    const DayValue v = d->value();
    // Returns without a message unless the dialog's day text begins with 2, as a year-first date
    // from 2000 on does.
    if (!v.dayText.startsWith(QLatin1Char('2'))) return;
    MenuChoice c;
    c.first = day;
    c.dayText = v.dayText;
    c.workNumber = v.workNumber;
    c.totalsOnly = launch::askTotalsOnly();
    previewChosen<Tnapienergialistarecept>(QString(), c, parent);
}

} // namespace nutrition

void registerNutritionListsForms() {
    using namespace nutrition;
    menus::setDayIntakePreview(&previewDayIntake);
    registry::addLauncher(QStringLiteral("tlapnyomtatsatpanyagenergia1Click"), menuSheet);
    registry::addLauncher(QStringLiteral("Napitpanaygbevitellistja1Click"), oneDay);
    registry::addLauncher(QStringLiteral("N10napitpanaygbevitellistja1Click"), range10);
    registry::addLauncher(QStringLiteral("N10napitpanaygbevitellistja3Click"), range30);
    // The span and the form type are given separately, so they must be changed together: the
    // number reaches the dialog but not the form's constructor.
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
