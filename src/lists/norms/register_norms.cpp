// The Pre- and Post-calculation menus' material-group and norm items, and the
// recommendation editor of the master-data menu.
#include "lists/norms/register_norms.h"

#include "common/dolgozom.h"
#include "common/launch.h"
#include "common/registry.h"
#include "common/list_support.h"
#include "lists/norms/agegroup_lists.h"
#include "lists/norms/mszagcsoportnorma.h"
#include "lists/norms/mszdatumletszam.h"
#include "lists/norms/norm_lists.h"
#include "lists/norms/workgroup_lists.h"
#include "platform/base/huformat.h"
#include "platform/db/dberror.h"
#include "platform/ui/modal.h"

#include <memory>
#include <optional>

namespace norms {

// The text is trimmed first, so blanks alone count as empty and return emptyValue unchecked.
// Otherwise QString::toInt decides: " 12 " gives 12 and "0" passes, while "2.5", "-1" or a number
// too large for int shows the message and returns nullopt, on which the launchers below stop.
std::optional<int> typedWholeNumber(const QString& text, int emptyValue, const QString& what) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return emptyValue;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 0) {
        // Both texts go into one arg call, so a %1 or %2 typed by the user is shown as typed and
        // not replaced.
        ui::showError(QStringLiteral("%1 nem egész szám: \"%2\"; a lista nem készül el.").arg(what, text));
        return std::nullopt;
    }
    return n;
}

} // namespace norms

namespace {

const QString kByGroups = QStringLiteral("Napi tápanyagbevitel anyagcsoportok bontásban. ");
const QString kDays = QStringLiteral("Az összesítendő napok száma");
const QString kFeedingDays = QStringLiteral("Az élelmezési napok száma");

// Sets the status text if there is one, builds the list from the forwarded arguments and previews
// it. The offer is declared after the list, so on return or on an exception the offer is destroyed
// first and the list second.
template <class T, class... A> void preview(const QString& status, A&&... args) {
    if (!status.isEmpty()) launch::status(status);
    std::unique_ptr<T> list(new T(std::forward<A>(args)...));
    launch::ReportOffer offer(nullptr);
    list->preview();
}

// Each launch builds a new form. When runCreate returns false the form is destroyed without having
// been shown; otherwise it lives until showModal returns.
template <class T> void showForm() {
    std::unique_ptr<T> form(new T());
    if (!form->runCreate()) return;
    form->showModal();
}

// The day dialog with its work-number field hidden; goes on for a date text
// beginning with "2" that is a date.
std::optional<std::pair<QDate, QString>> hiddenDay() {
    const std::optional<lists::ChosenDay> d = lists::chosenDay(launch::dayDialog(launch::Hide::Field));
    if (!d) return std::nullopt;
    return std::make_pair(d->date, d->text);
}

// Works as hiddenDay does, but through plainDayDialog. Both hand back the date together with its
// text, since the one-day lists take the two side by side.
std::optional<std::pair<QDate, QString>> plainDay() {
    const std::optional<lists::ChosenDay> d = lists::chosenDay(launch::plainDayDialog());
    if (!d) return std::nullopt;
    return std::make_pair(d->date, d->text);
}

// The menu-based age-group period: start + the days to sum, when the dialog
// was closed with OK (its close box cancels).
void menuPeriod(int presetDays, const AgeGroupList::Member& member) {
    // The title's day count is the list's own, not what an earlier list left in the dialog.
    const std::optional<PeriodValue> chosen =
        launch::nutrientPeriodDialog(presetDays, QString::number(presetDays)).confirmed();
    if (!chosen) return;
    const PeriodValue& v = *chosen;
    const std::optional<QDate> from = lists::dayOf(v.fromText);
    if (!from) return;
    // An empty count means 1 day; an unusable one ends the launch after its message.
    const std::optional<int> days = norms::typedWholeNumber(v.dayCount, 1, kDays);
    if (!days) return;
    // The count is added to the start: 1 March with 10 gives 11 March, and 0 gives the start day
    // itself.
    const QDate to = from->addDays(*days);
    AgeGroupList::Params p;
    p.from = *from;
    p.to = to;
    p.dayText = ListFrame::rangeText(hu::shortDate(*from), hu::shortDate(to));
    // Passed on as text, without the whole-number check that the day count gets.
    p.feedingDaysText = v.feedingDays;
    preview<AgeGroupList>(kByGroups, member, p);
}

// The issue-based age-group period: the dialog's dates, both included, when
// it was closed with OK (its close box cancels).
void issueAgeGroupPeriod(const AgeGroupList::Member& member, bool askPortions) {
    const std::optional<PeriodValue> chosen =
        launch::nutrientPeriodDialog(10, QString(), QString(), askPortions).confirmed();
    if (!chosen) return;
    const PeriodValue& v = *chosen;
    const std::optional<QDate> from = lists::dayOf(v.fromText);
    if (!from) return;
    // Unlike menuPeriod, the end is read from the dialog's own text and not reckoned from a day
    // count; if either end gives no date, no list is made.
    const std::optional<QDate> to = lists::dayOf(v.toText);
    if (!to) return;
    AgeGroupList::Params p;
    p.from = *from;
    p.to = *to;
    p.dayText = ListFrame::rangeText(v.fromText, v.toText);
    // When the dialog was not told to ask about portions, its divide value is ignored and the list
    // is made per portion.
    p.perPortion = askPortions ? v.divide : true;
    // The feeding days are needed as a number only for a Figure::Value member, so an unusable text
    // there does not stop the other lists. Empty gives 0 here, not 1 as for the day counts.
    if (member.figure == norms::Figure::Value) {
        const std::optional<int> n = norms::typedWholeNumber(v.feedingDays, 0, kFeedingDays);
        if (!n) return;
        p.feedingDays = *n;
    }
    preview<AgeGroupList>(QString(), member, p);
}

// The one-day age-group lists: the day the dialog gave, if any.
void ageGroupDay(const std::optional<std::pair<QDate, QString>>& d, const AgeGroupList::Member& member) {
    if (!d) return;
    AgeGroupList::Params p;
    // A single day is passed as a period whose two ends are equal.
    p.from = p.to = d->first;
    p.dayText = d->second;
    preview<AgeGroupList>(kByGroups, member, p);
}

void workGroupDay() {
    const auto d = hiddenDay();
    if (!d) return;
    preview<Tnapianyagcsoportlista_uj>(
        QStringLiteral("Napi tápanyagbevitel anyagcsoportok bontásban, munkaszámonként. "), d->first,
        d->second);
}

// Asks for the start day first and then for the number of days, with "30" handed to the number
// dialog. An empty number counts as 1, and the list is given the count itself, not an end date.
void workGroupPeriod() {
    const auto d = hiddenDay();
    if (!d) return;
    const std::optional<int> days =
        norms::typedWholeNumber(launch::numberDialog(QStringLiteral("30")), 1, kDays);
    if (!days) return;
    preview<Tnapianyagcsoportlista_uj10>(
        QStringLiteral("Napi tápanyagbevitel anyagcsoportok bontásban munkaszámra összesitve "), d->first,
        *days, d->second);
}

// Of the three norm launchers this one blanks the wait box's text first and passes false to
// chosenRange, where the other two rely on its default argument.
void normFromMenus() {
    WaitBox::setText(QString());
    const std::optional<lists::DayRange> r = lists::chosenRange(false);
    if (!r) return;
    preview<Tnormaszamitas_lista_elokalk>(QStringLiteral("Normaösszesítő"), r->from, r->to, r->fromText,
                                          r->toText);
}

void normFromIssues() {
    const std::optional<lists::DayRange> r = lists::chosenRange();
    if (!r) return;
    preview<Tnormaszamitas_lista_msz>(QStringLiteral("Normaösszesítő"), r->from, r->to, r->fromText,
                                      r->toText);
}

void normFromRegister() {
    const std::optional<lists::DayRange> r = lists::chosenRange();
    if (!r) return;
    preview<Tnormaszamitas_lista>(QStringLiteral("Normaösszesitő"), r->from, r->to, r->fromText, r->toText);
}

} // namespace

// Binds key strings to launchers. No dialog opens here: hiddenDay, plainDay and the period dialogs
// are called inside the launchers, so each launch asks afresh. The names day, period, issueDay and
// so on come from agegroup_members through the using directive.
void registerNormListsForms() {
    using namespace agegroup_members;
    registry::addLauncher(QStringLiteral("Napianyagkiadsanyagcoportszerint1Click"),
                          [] { ageGroupDay(hiddenDay(), day); });
    registry::addLauncher(QStringLiteral("Napianyagkiadsanyagcoportszerint2Click"),
                          [] { menuPeriod(10, period); });
    registry::addLauncher(QStringLiteral("N272A10napilelmiszerfelhasznlsrtke1Click"),
                          [] { menuPeriod(10, periodValue); });
    // The 10 in this key is not the preset: it opens the same list as
    // Napianyagkiadsanyagcoportszerint2Click, with 30 days offered in place of 10.
    registry::addLauncher(QStringLiteral("N10napianyagkiadsanyagcoportszerint2Click"),
                          [] { menuPeriod(30, period); });
    registry::addLauncher(QStringLiteral("NapianyagkiadsanyagcoportszerintCsakmunkaszm1Click"), workGroupDay);
    registry::addLauncher(QStringLiteral("NapianyagkiadsanyagcoportszerintXnapsszesitveCsakmunkaszm1Click"),
                          workGroupPeriod);
    registry::addLauncher(QStringLiteral("Normaszmts1Click"), normFromMenus);
    registry::addLauncher(QStringLiteral("Napianyagkiadsanyagcoportszerint3Click"),
                          [] { ageGroupDay(plainDay(), issueDay); });
    registry::addLauncher(QStringLiteral("N10napianyagkiadsanyagcoportszerint1Click"),
                          [] { issueAgeGroupPeriod(issuePeriod, true); });
    // With false the portions question is left out, and issueAgeGroupPeriod then sets perPortion
    // to true.
    registry::addLauncher(QStringLiteral("N442aXnapianyagkiadsanyagcsoportszerintrtkben1Click"),
                          [] { issueAgeGroupPeriod(issuePeriodValue, false); });
    registry::addLauncher(QStringLiteral("Munkaszmdtumltszm2Click"), [] { showForm<Tmszdatumletszam>(); });
    registry::addLauncher(QStringLiteral("Nomaszmitsakiadsiltszmokalapjn1Click"), normFromIssues);
    registry::addLauncher(QStringLiteral("N473Munkaszmdtumltszm1Click"),
                          [] { showForm<Tmszdatumletszam_d6>(); });
    registry::addLauncher(QStringLiteral("NormaszmitssszesitUJ1Click"), normFromRegister);
    registry::addLauncher(QStringLiteral("Munkaszmanyagcsoportnorma1Click"),
                          [] { showForm<Tmszagcsoportnorma>(); });
}
