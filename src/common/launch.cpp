#include "common/launch.h"

#include "common/datumtol.h"
#include "common/datumtolig.h"
#include "common/dialogdates.h"
#include "common/inputdlg1_tapkalk.h"
#include "common/list_support.h"
#include "common/settings.h"
#include "common/shell.h"
#include "platform/db/dataset.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

namespace launch {

ButtonLock::ButtonLock(const QString& button) {
    shell::Window* w = shell::window();
    if (button.isEmpty() || !w) return;
    m_button = w->button(button);
    if (m_button) m_button->setEnabled(false);
}

ButtonLock::~ButtonLock() {
    if (m_button) m_button->setEnabled(true);
}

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

FormSet::~FormSet() {
    for (auto it = m_free.rbegin(); it != m_free.rend(); ++it)
        (*it)();
}

ReportOffer::ReportOffer(QObject* report) {
    shell::Window* w = shell::window();
    if (!w) return;
    m_previous = w->offeredReport();
    w->setOfferedReport(report);
}

ReportOffer::~ReportOffer() {
    if (shell::Window* w = shell::window()) w->setOfferedReport(m_previous);
}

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

template <class T> T* dialog(T* d) {
    if (!d) throw db::DbError(QStringLiteral("A paraméter ablak nem érhető el."));
    return d;
}

// Hides widgets for the time of a dialog and shows them again afterwards.
class HiddenWhile {
  public:
    explicit HiddenWhile(std::initializer_list<QWidget*> widgets) : m_widgets(widgets) {
        for (QWidget* w : m_widgets)
            w->hide();
    }
    ~HiddenWhile() {
        for (QWidget* w : m_widgets)
            w->show();
    }

  private:
    std::vector<QWidget*> m_widgets;
};

} // namespace

bool dayDialog(Hide hide) {
    Tdatumtol* d = dialog(datumtol());
    if (d->dDatumtol->text().startsWith(' ')) d->dDatumtol->setDate(QDate::currentDate());
    std::unique_ptr<HiddenWhile> hidden;
    if (hide == Hide::Field)
        hidden = std::make_unique<HiddenWhile>(std::initializer_list<QWidget*>{d->mkorcsoport, d->Label5});
    if (hide == Hide::FieldAndButton)
        hidden = std::make_unique<HiddenWhile>(
            std::initializer_list<QWidget*>{d->mkorcsoport, d->Label5, d->Button2});
    d->showModal();
    return d->dDatumtol->text().startsWith('2');
}

bool plainDayDialog() {
    Tdatumtol* d = dialog(datumtol());
    d->showModal();
    return !d->dDatumtol->text().startsWith(' ');
}

bool rangeDialog() {
    return dialog(datumtolig())->showModal() == QDialog::Accepted;
}

bool yearRangeDialog() {
    Tdatumtolig* d = dialog(datumtolig());
    if (const auto year = dialogdates::wholeYear(session::current().aktualisev))
        d->setRange(year->from, year->to);
    return d->showModal() == QDialog::Accepted;
}

namespace {

// The code in the box as the picker would have left it; false (said) for an unknown code.
bool acceptTypedWorkNumber(Tinputdlg1_tapkalk& d) {
    const QString typed = d.mkorcsoport->text().trimmed();
    if (typed.isEmpty()) {
        d.mkorcsoport->clear();
        d.mkorcsoport_nev->clear();
        return true;
    }
    const std::optional<lists::WorkNumber> wn = lists::findWorkNumber(db::Connection::main(), typed);
    if (!wn) {
        ui::showWarning(QStringLiteral("Nincs ilyen munkaszám: %1").arg(typed));
        return false;
    }
    d.mkorcsoport->setText(wn->kod);
    d.mkorcsoport_nev->setText(wn->nev);
    return true;
}

} // namespace

bool nutrientPeriodDialog(int days, const QString& feedingDays, const QString& dayCount, bool portionBox) {
    Tinputdlg1_tapkalk* d = dialog(inputdlg1_tapkalk());
    if (d->dDatumtol->isEmpty()) {
        const QDate today = QDate::currentDate();
        d->dDatumtol->setDate(today);
        d->dDatumig->setDate(today.addDays(days));
    }
    if (!feedingDays.isEmpty()) d->inputdlg1->setText(feedingDays);
    if (!dayCount.isEmpty()) d->Ed_napokszama->setText(dayCount);
    if (portionBox) d->Chk_adagosztas->show();
    int result = QDialog::Rejected;
    for (;;) {
        result = d->showModal();
        if (result != QDialog::Accepted || acceptTypedWorkNumber(*d)) break;
    }
    if (portionBox) d->Chk_adagosztas->hide();
    return result == QDialog::Accepted;
}

// ---- questions

bool askGross() {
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

QHash<QString, Picker>& pickers() {
    static QHash<QString, Picker> p;
    return p;
}

} // namespace

QStringList pickerNames() {
    QStringList names = pickers().keys();
    names.sort();
    return names;
}

ui::Form* pickerForm(const QString& name) {
    // A form of the start set is made when first asked for through the registry.
    if (auto* form = registry::form<ui::Form>(name)) return form;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            if (auto* form = qobject_cast<ui::Form*>(w)) return form;
    return nullptr;
}

void addPicker(const QString& name, Picker picker) {
    pickers().insert(name, std::move(picker));
}

bool hasPicker(const QString& name) {
    return pickers().contains(name) || pickerForm(name);
}

PickResult pick(const QString& name, const QString& seed) {
    if (auto it = pickers().constFind(name); it != pickers().constEnd()) return (*it)(seed);
    ui::Form* form = pickerForm(name);
    if (!form) throw db::DbError(QStringLiteral("A választó ablak (%1) nem érhető el.").arg(name));
    auto* betuk = form->findChild<QLineEdit*>(QStringLiteral("betuk"));
    if (betuk && !seed.isEmpty()) betuk->setText(seed);
    form->showModal();
    PickResult result;
    if (betuk && betuk->text() == QLatin1String("xxx")) return result;
    if (auto* table = form->findChild<db::DataSet*>(QStringLiteral("Table1"));
        table && table->isActive() && !table->isEmpty()) {
        for (int i = 0; i < table->fieldCount(); ++i)
            result.row.insert(table->fieldDefs()[size_t(i)].name.toUpper(), table->field(i).value());
    }
    // Without a row to read there is nothing chosen.
    result.chosen = !result.row.isEmpty();
    return result;
}

} // namespace launch
