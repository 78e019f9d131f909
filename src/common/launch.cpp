/*
 * Puts up the modal forms, parameter dialogs and pickers that launchers ask for, and hands back
 * what the user entered as plain values. Scope guards change the main window for the time of a
 * form (a disabled button, a trail on the status line, an offered report) and undo the change in
 * their destructors, so an exception or early return restores it too. The dialogs are shared
 * instances that keep their contents between uses, so a function sets what it needs before showing
 * one and reads the value afterwards. Pickers come from a table filled by addPicker, with the
 * registry's forms as fallback.
 */
#include "common/launch.h"

#include "common/datumtol.h"
#include "common/datumtol_etktip.h"
#include "common/datumtol_etktip_kisz.h"
#include "common/datumtolig.h"
#include "common/dialogdates.h"
#include "common/inputdlg1.h"
#include "common/inputdlg1_tapkalk.h"
#include "common/munkaszamtolig.h"
#include "common/szamlaszamtol_ig.h"
#include "common/list_support.h"
#include "common/settings.h"
#include "common/shell.h"
#include "platform/db/dataset.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/modal.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace launch {

// With an empty name, no main window or no such button, m_button stays null and the destructor
// does nothing. As a QPointer it also turns null if the button is destroyed while the lock lives.
ButtonLock::ButtonLock(const QString& button) {
    shell::Window* w = shell::window();
    if (button.isEmpty() || !w) return;
    m_button = w->button(button);
    if (m_button) m_button->setEnabled(false);
}

ButtonLock::~ButtonLock() {
    if (m_button) m_button->setEnabled(true);
}

// m_active records that a text was really saved; without it, an empty trail would blank the status
// line on destruction. Trails nest: over a line "A", the text "B" shows "AB", and the destructor
// brings back "A".
Trail::Trail(const QString& text) {
    shell::Window* w = shell::window();
    if (text.isEmpty() || !w) return;
    m_active = true;
    m_saved = w->statusLine()->message();
    session::current().mentettmuvelet = m_saved;
    w->setOperation(text);
    w->statusLine()->setMessage(m_saved + text);
}

Trail::~Trail() {
    if (shell::Window* w = shell::window(); m_active && w) w->statusLine()->setMessage(m_saved);
}

void status(const QString& text) {
    if (shell::Window* w = shell::window()) w->statusLine()->setMessage(text);
}

// Each entry deletes through a QPointer, so a form already destroyed elsewhere is a harmless
// delete of null.
FormSet::~FormSet() {
    for (auto it = m_free.rbegin(); it != m_free.rend(); ++it)
        (*it)();
}

// The earlier offer is kept and put back by the destructor, so a preview opened from within
// another gives the outer report its place again. A null report withdraws the offer for this time.
ReportOffer::ReportOffer(QObject* report) {
    shell::Window* w = shell::window();
    if (!w) return;
    m_previous = w->offeredReport();
    w->setOfferedReport(report);
}

ReportOffer::~ReportOffer() {
    if (shell::Window* w = shell::window()) w->setOfferedReport(m_previous);
}

// When both a trail and a fixed status are given, the status replaces the trail on the line, and
// the trail's destructor then brings back the text from before both.
int startSetForm(ui::Form* form, const Options& options) {
    if (!form) throw db::DbError(QStringLiteral("Az ablak nem érhető el."));
    ButtonLock lock(options.button);
    Trail trail(options.trail);
    if (!options.status.isEmpty()) status(options.status);
    if (options.beforeShow) options.beforeShow();
    return form->showModal();
}

// ---- preambles

namespace {

// Turns a missing dialog into an error for the user, so the callers below use the pointer
// unchecked.
template <class T> T* dialog(T* d) {
    if (!d) throw db::DbError(QStringLiteral("A paraméter ablak nem érhető el."));
    return d;
}

// Hides a part of a dialog for the time of the dialog and shows it again afterwards.
class HiddenWhile {
  public:
    // The destructor shows the part again whatever its state was before, so this suits only parts
    // that are normally visible.
    explicit HiddenWhile(std::function<void(bool)> show) : m_show(std::move(show)) { m_show(false); }
    ~HiddenWhile() { m_show(true); }
    HiddenWhile(const HiddenWhile&) = delete;
    HiddenWhile& operator=(const HiddenWhile&) = delete;

  private:
    std::function<void(bool)> m_show;
};

// The code in the box as the picker would have left it; false (said) for an unknown code.
template <class D> bool acceptTypedWorkNumber(D& d) {
    const QString typed = d.value().workNumber.trimmed();
    if (typed.isEmpty()) {
        // An empty box is a valid answer; clearing both code and name keeps the name of an earlier
        // choice from staying beside it.
        d.showWorkNumber(QString(), QString());
        return true;
    }
    const std::optional<lists::WorkNumber> wn = lists::findWorkNumber(db::Connection::main(), typed);
    if (!wn) {
        ui::showWarning(QStringLiteral("Nincs ilyen munkaszám: %1").arg(typed));
        return false;
    }
    // Writes the found code and name back into the dialog, so the value() read after closing holds
    // these and not the raw typing.
    d.showWorkNumber(wn->kod, wn->nev);
    return true;
}

// Shows the dialog until it is closed without OK or with a work number it may take.
template <class D> int showModalFor(D& d, TypedWorkNumber typed) {
    // Only an OK under Known with a code that is not found goes round again; closing without OK
    // leaves at once, with the code unchecked.
    for (;;) {
        const int result = d.showModal();
        if (result != QDialog::Accepted || typed == TypedWorkNumber::AsTyped || acceptTypedWorkNumber(d))
            return result;
    }
}

} // namespace

std::optional<DayValue> dayDialog(Hide hide, TypedWorkNumber typed) {
    Tdatumtol* d = dialog(datumtol());
    if (!d->value().entered()) d->showDay(QDate::currentDate());
    // The guards live until the function returns, so the parts stay hidden through every repeated
    // showing.
    std::unique_ptr<HiddenWhile> box, picker;
    if (hide != Hide::None) box = std::make_unique<HiddenWhile>([d](bool on) { d->showWorkNumberBox(on); });
    if (hide == Hide::FieldAndButton)
        picker = std::make_unique<HiddenWhile>([d](bool on) { d->showWorkNumberPicker(on); });
    // Closed without OK, a box that must hold a known code may hold any.
    if (showModalFor(*d, typed) != QDialog::Accepted && typed == TypedWorkNumber::Known) return std::nullopt;
    const DayValue v = d->value();
    // Under AsTyped the day text alone decides, even after a cancel: an empty text or one
    // beginning with "19" gives nothing.
    if (!v.dayText.startsWith('2')) return std::nullopt;
    return v;
}

// Unlike dayDialog, this proposes no day: an empty date stays empty and counts as no answer.
std::optional<DayValue> plainDayDialog(TypedWorkNumber typed) {
    Tdatumtol* d = dialog(datumtol());
    const bool ok = showModalFor(*d, typed) == QDialog::Accepted;
    if (!ok && typed == TypedWorkNumber::Known) return std::nullopt;
    const DayValue v = d->value();
    if (v.entered()) return v;
    // "Mégse" empties the date and is its own answer; an OK without a date is told.
    if (ok) ui::showMessage(QStringLiteral("Nincs megadva a nap; a lista nem készül el."));
    return std::nullopt;
}

// The modal result is not looked at; the day text left in the dialog decides.
std::optional<DayValue> mealDayDialog() {
    Tdatumtol_etktip* d = dialog(datumtol_etktip());
    if (!d->value().entered()) d->showDay(QDate::currentDate());
    d->showWorkNumberBox(true);
    d->showModal();
    d->showWorkNumberBox(false);
    const DayValue v = d->value();
    if (!v.dayText.startsWith('2')) return std::nullopt;
    return v;
}

DayValue deliveryDayDialog() {
    Tdatumtol_etktip_kisz* d = dialog(datumtol_etktip_kisz());
    d->showModal();
    return d->value();
}

std::optional<RangeValue> rangeDialog(bool workNumberBox) {
    Tdatumtolig* d = dialog(datumtolig());
    std::unique_ptr<HiddenWhile> hidden;
    if (!workNumberBox) hidden = std::make_unique<HiddenWhile>([d](bool on) { d->showWorkNumberBox(on); });
    if (d->showModal() != QDialog::Accepted) return std::nullopt;
    return d->value();
}

// rangeDialog shows this same dialog, so the range set here is what the user sees. If no year can
// be made from the session's value, the dialog's own dates stay.
std::optional<RangeValue> yearRangeDialog() {
    Tdatumtolig* d = dialog(datumtolig());
    if (const auto year = dialogdates::wholeYear(session::current().aktualisev))
        d->setRange(year->from, year->to);
    return rangeDialog();
}

WorkNumberRange workNumberRangeDialog() {
    Tmunkaszamtolig* d = dialog(munkaszamtolig());
    d->showModal();
    return d->value();
}

std::optional<AccountRange> accountRangeDialog() {
    Tszamlaszamtol_ig* d = dialog(szamlaszamtol_ig());
    if (d->showModal() != QDialog::Accepted) return std::nullopt;
    return d->value();
}

// A cancel is not told apart from an OK: the caller gets the text in the box either way.
QString numberDialog(const QString& preset) {
    Tinputdlg1* d = dialog(inputdlg1());
    d->setValue(preset);
    d->showModal();
    return d->value();
}

std::optional<QString> askText(const QString& caption, const QString& label, const QString& preset) {
    Tinputdlg1* d = dialog(inputdlg1());
    const QString ownCaption = d->caption(), ownLabel = d->label(), ownValue = d->value();
    d->setValue(preset);
    d->setCaption(caption);
    d->setLabel(label);
    const bool accepted = d->showModal() == QDialog::Accepted;
    // Read before the dialog's own value is put back, which would overwrite it. The restoring
    // matters because numberDialog uses the same dialog and sets neither caption nor label.
    const QString typed = d->value();
    d->setCaption(ownCaption);
    d->setLabel(ownLabel);
    d->setValue(ownValue);
    if (!accepted) return std::nullopt;
    return typed;
}

Closed<PeriodValue> nutrientPeriodDialog(int days, const QString& feedingDays, const QString& dayCount,
                                         bool portionBox) {
    Tinputdlg1_tapkalk* d = dialog(inputdlg1_tapkalk());
    d->propose(days, feedingDays, dayCount);
    if (portionBox) d->showPortionSwitch(true);
    const int result = showModalFor(*d, TypedWorkNumber::Known);
    if (portionBox) d->showPortionSwitch(false);
    // The value is handed over after a cancel too; a caller that wants only an OK uses
    // confirmed().
    return {d->value(), result == QDialog::Accepted};
}

// ---- questions

bool askGross() {
    // The answer is kept in the session as well as returned, so a No also clears an earlier Yes.
    session::current().bruttoar = ui::askYesNo(QStringLiteral(" Bruttó árakkal kell a listát nyomtatni ?"));
    return session::current().bruttoar;
}

bool askTotalsOnly(const QString& text) {
    return ui::askYesNo(text);
}
bool askAbc() {
    return ui::askYesNo(QStringLiteral(" ABC rendezettségben kéri a listát ?"));
}
bool askExcel() {
    return ui::askYesNo(QStringLiteral(" Szükséges EXCEL formátumban is kiirni a lista tartalmát ?"));
}

// ---- pickers

namespace {

// A function-local static is built on first use, so addPicker may be called during static
// initialisation, whatever the order of the source files.
QHash<QString, Picker>& pickers() {
    static QHash<QString, Picker> p;
    return p;
}

} // namespace

// QHash gives its keys in no fixed order, hence the sort.
QStringList pickerNames() {
    QStringList names = pickers().keys();
    names.sort();
    return names;
}

ui::Form* pickerForm(const QString& name) {
    // A form of the start set is made when first asked for through the registry.
    return registry::form<ui::Form>(name);
}

// Uses peek() because going through pickerForm would create a form merely to clear it.
void clearSearch(const QString& name) {
    // A form not made yet has nothing typed in it.
    if (QObject* form = registry::formSlot(name).peek())
        if (auto* betuk = form->findChild<QLineEdit*>(QStringLiteral("betuk"))) betuk->clear();
}

// A second picker under the same name replaces the first.
void addPicker(const QString& name, Picker picker) {
    pickers().insert(name, std::move(picker));
}

// For a name not in the table, asking may itself create the form, since pickerForm does so on
// first use.
bool hasPicker(const QString& name) {
    return pickers().contains(name) || pickerForm(name);
}

// A picker from the table wins over a form of the same name. For a form, its modal result is
// ignored: the choice is judged by the search box and the table's current row.
PickResult pick(const QString& name, const QString& seed) {
    if (auto it = pickers().constFind(name); it != pickers().constEnd()) return (*it)(seed);
    ui::Form* form = pickerForm(name);
    if (!form) throw db::DbError(QStringLiteral("A választó ablak (%1) nem érhető el.").arg(name));
    auto* betuk = form->findChild<QLineEdit*>(QStringLiteral("betuk"));
    // Without a seed, the text left from the last use stays in the box; clearSearch empties it.
    if (betuk && !seed.isEmpty()) betuk->setText(seed);
    form->showModal();
    PickResult result;
    if (betuk && betuk->text() == QLatin1String("xxx")) return result;
    if (auto* table = form->findChild<db::DataSet*>(QStringLiteral("Table1"));
        table && table->isActive() && !table->isEmpty()) {
        // Copies the whole current row, so the result stays valid when the table moves on. Names
        // are upper-cased to match PickResult::text: a field "kod" is stored as "KOD", which kod()
        // looks up.
        for (int i = 0; i < table->fieldCount(); ++i)
            result.row.insert(table->fieldDefs()[size_t(i)].name.toUpper(), table->field(i).value());
    }
    // Without a row to read there is nothing chosen.
    result.chosen = !result.row.isEmpty();
    return result;
}

} // namespace launch
