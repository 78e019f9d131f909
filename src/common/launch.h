#pragma once
// The launch patterns of the main window's menu items and buttons, for the
// launchers every subsystem registers (registry::addLauncher):
//
//   registry::addLauncher("Napitlapszerkesztse1Click", [] {
//       launch::onDemand({.button = "Button12", .beforeShow = [] { fetlapok()->toLastDay(); }},
//                        fetlapok, etlapimp);
//   });
//   registry::addLauncher("gyfelek1Click", [] { launch::startSetForm(fugyfelek()); });
//   registry::addLauncher("Napianyagkiadslistja1Click", [] {
//       if (!launch::plainDayDialog()) return;
//       launch::reportPreview<Tnapikiadaslista>({.status = "Napi anyagkiadások nyomtatása"});
//   });
//
// Every pattern frees what it created and re-enables its button whatever
// happens inside (scope guards); an error thrown by a form or report still
// reaches the registry's error display.
#include "common/dialog_values.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QAbstractButton;

namespace launch {

// Members have initialisers so that designated initialisers may name any subset.
struct Options {
    QString button = {};                   // main-window button disabled while the form is open
    QString trail = {};                    // status-line trail text, shown while the form is open
    QString status = {};                   // fixed status-line text, left in place
    std::function<void()> beforeShow = {}; // after creation, before showing (e.g. last row first)
};

// Disables a main-window button (by object name) while alive.
class ButtonLock {
  public:
    explicit ButtonLock(const QString& button);
    ~ButtonLock();
    ButtonLock(const ButtonLock&) = delete;
    ButtonLock& operator=(const ButtonLock&) = delete;

  private:
    QPointer<QAbstractButton> m_button;
};

// Status-line trail: the status line is saved in `mentettmuvelet`, the text
// goes into the main window's operation text and is appended; the saved text comes back
// on destruction. An empty text does nothing.
class Trail {
  public:
    explicit Trail(const QString& text);
    ~Trail();
    Trail(const Trail&) = delete;
    Trail& operator=(const Trail&) = delete;

  private:
    bool m_active = false;
    QString m_saved;
};

// Sets the status line to a fixed text and leaves it there.
void status(const QString& text);

// Forms created on demand: each is created and stored in the registry under
// its name, and all are freed (in reverse order) when the set goes away; the
// registry then reads them as null.
class FormSet {
  public:
    FormSet() = default;
    ~FormSet();
    FormSet(const FormSet&) = delete;
    FormSet& operator=(const FormSet&) = delete;

    // Creates the form under its name and runs its creation handler; false
    // when that handler failed (its error has been shown).
    template <class T> bool create(const registry::FormRef<T>& ref) {
        T* form = ref.set(new T());
        QPointer<QObject> made(form);
        m_free.push_back([made] { delete made.data(); });
        if constexpr (std::is_base_of_v<ui::Form, T>) return form->runCreate();
        return true;
    }

  private:
    std::vector<std::function<void()>> m_free;
};

// Start-set form: shown modally; nothing is created or freed.
int startSetForm(ui::Form* form, const Options& options = {});

// Form on demand: creates the forms in the given order, shows the first one
// modally and frees them all. Returns the modal result (0 when a form could
// not be created).
template <class First, class... Rest>
int onDemand(const Options& options, const registry::FormRef<First>& first,
             const registry::FormRef<Rest>&... rest) {
    ButtonLock lock(options.button);
    FormSet forms;
    if (!forms.create(first)) return 0;
    if (!(forms.create(rest) && ...)) return 0;
    Trail trail(options.trail);
    if (!options.status.isEmpty()) status(options.status);
    if (options.beforeShow) options.beforeShow();
    return first()->showModal();
}

// Offers a report on the main window while alive.
class ReportOffer {
  public:
    explicit ReportOffer(QObject* report);
    ~ReportOffer();
    ReportOffer(const ReportOffer&) = delete;
    ReportOffer& operator=(const ReportOffer&) = delete;

  private:
    QPointer<QObject> m_previous;
};

// Report preview: creates the report form, applies the settings, offers it
// on the main window while its preview (modal, maximised) is open, then
// frees it. T has preview() (a list frame or a report form).
template <class T> bool reportPreview(const Options& options, const std::function<void(T&)>& settings = {}) {
    ButtonLock lock(options.button);
    if (!options.status.isEmpty()) status(options.status);
    std::unique_ptr<T> form(new T());
    if constexpr (std::is_base_of_v<ui::Form, T>) {
        if (!form->runCreate()) return false;
    }
    if (settings) settings(*form);
    if (options.beforeShow) options.beforeShow();
    QObject* offered = nullptr;
    if constexpr (std::is_base_of_v<QObject, T>) offered = form.get();
    ReportOffer offer(offered);
    if constexpr (std::is_void_v<decltype(form->preview())>) {
        form->preview();
        return true;
    } else {
        return bool(form->preview());
    }
}

// ---- parameter preambles
//
// Each shows its dialog and hands back the dialog's answer as a value; the
// dialogs keep what they showed between uses (a later dialog starts from the
// dates last confirmed).

// A dialog's value however it was closed, and whether OK closed it.
template <class V> struct Closed {
    V value;
    bool ok = false;
    std::optional<V> confirmed() const { return ok ? std::optional<V>(value) : std::nullopt; }
};

enum class Hide { None, Field, FieldAndButton };
// What an OK does with a code typed into a dialog's work-number box: takes
// it as typed, or (Known) looks it up as the picker would have chosen it:
// its code and name are filled in, and an unknown code is refused by name
// ("Nincs ilyen munkaszám: …") and the dialog shown again; a day dialog
// closed without OK then gives nothing.
enum class TypedWorkNumber { AsTyped, Known };
// Day dialog: an empty date becomes today; the work-number field (and its
// caption, and its button) hidden during the dialog as asked; its value when
// a date beginning with "2" was entered.
std::optional<DayValue> dayDialog(Hide hide = Hide::None, TypedWorkNumber typed = TypedWorkNumber::AsTyped);
// Plain day dialog: its value unless the date was left empty (an OK
// without a date says that no list is made).
std::optional<DayValue> plainDayDialog(TypedWorkNumber typed = TypedWorkNumber::AsTyped);
// The day dialog with the five meals (work-number field and caption shown
// for this time): an empty date becomes today; its value when a date
// beginning with "2" was entered.
std::optional<DayValue> mealDayDialog();
// The deliveries' day dialog: its value however it was closed.
DayValue deliveryDayDialog();
// Range dialog: its value when closed with OK. Closed otherwise, it shows
// the dates it showed before (never a cancel sign): a launcher that goes on
// whatever the user did takes the dialog's value(). The work-number box is
// hidden for this time unless asked.
std::optional<RangeValue> rangeDialog(bool workNumberBox = true);
// Range dialog proposing the whole current year (`aktualisev`), whatever it
// showed before (the stock card); its value when closed with OK.
std::optional<RangeValue> yearRangeDialog();
// Work-number range dialog: it has no cancel; its value as it was closed.
WorkNumberRange workNumberRangeDialog();
// Account range dialog: its value when closed with OK.
std::optional<AccountRange> accountRangeDialog();
// Number dialog: the text it holds as it was closed (`preset` put in first).
QString numberDialog(const QString& preset);
// The number dialog with a caption and a label of its own for this time
// (its own come back afterwards): the text typed when closed with OK.
std::optional<QString> askText(const QString& caption, const QString& label, const QString& preset);
// Nutrient-period dialog: when its start date is empty, start := today and
// end := today + days; then the day-count fields where given; the portion
// box shown for this time when asked. Its work-number box takes a known
// code only (TypedWorkNumber::Known). Its value, and whether OK closed it.
Closed<PeriodValue> nutrientPeriodDialog(int days, const QString& feedingDays = QString(),
                                         const QString& dayCount = QString(), bool portionBox = false);

// ---- questions (Yes has the effect)

bool askGross(); // sets `bruttoar`
bool askTotalsOnly(const QString& text = QStringLiteral(" Csak az összesen sorokra kiváncsi ?"));
bool askAbc();   // " ABC rendezettségben kéri a listát ?"
bool askExcel(); // " Szükséges EXCEL formátumban is kiirni a lista tartalmát ?"

// ---- pickers (pick protocol)

struct PickResult {
    bool chosen = false;
    QHash<QString, QVariant> row; // the picker's current row, by upper-case field name
    QString text(const QString& field) const { return row.value(field.toUpper()).toString(); }
    QString kod() const { return text(QStringLiteral("KOD")); }
    QString nev() const { return text(QStringLiteral("NEV")); }
};
using Picker = std::function<PickResult(const QString& seed)>;

// A picker under its form's registry name ("Fmunkaszamok", "hetek",
// "fokszamok", "Tkiszallitasok", ...).
void addPicker(const QString& name, Picker picker);
// A registered picker, else the start-set form registered under the name,
// with its search edit "betuk" and its main table "Table1": it is shown
// modally (the seed put into "betuk" first when given) and "xxx" in "betuk"
// afterwards means cancelled.
bool hasPicker(const QString& name);
PickResult pick(const QString& name, const QString& seed = QString());
// The picker of a form reference (a start-set form), by the name it declares.
template <class T> PickResult pick(const registry::FormRef<T>& form, const QString& seed = QString()) {
    return pick(form.name(), seed);
}
// Empties the search text a picker form was left with (its seed, or what
// was typed there), as some callers do after their pick.
void clearSearch(const QString& name);
template <class T> void clearSearch(const registry::FormRef<T>& form) {
    clearSearch(form.name());
}
// The names registered with addPicker, sorted.
QStringList pickerNames();
// The start-set form that pick() shows for a name not registered with
// addPicker; null when there is none.
ui::Form* pickerForm(const QString& name);

} // namespace launch
