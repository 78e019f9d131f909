/*
 * Lets the user set a date range by year, by a week picked from a list or in the calendar, or by
 * typing, together with a work number. formCreate() sets the first work number and the whole
 * current year, and the handlers then change the range through setRange(). formShow() remembers
 * the range on display, and done() puts it back unless the dialog is accepted, so formShow() has
 * to run before the user edits anything.
 */
#include "common/datumtolig.h"

#include "common/dialogdates.h"
#include "common/launch.h"
#include "common/settings.h"
#include "common/widgetevents.h"
#include "platform/base/huformat.h"
#include "platform/db/connection.h"

Tdatumtolig::Tdatumtolig(QWidget* parent)
    : RangeDialog(QStringLiteral("Állitsa be a kezdő és záró datumot. "), dialogdates::yearItems(1998, 2035),
                  false, QStringLiteral("Záró  dátum"), parent) {
    setObjectName(datumtolig.name());
    Button1 = paramdialog::button(GradPan1, QStringLiteral("Hetek ->"), QRect(10, 212, 120, 28));
    Button3 = paramdialog::button(Panel_munkaszam, QStringLiteral("Munkaszám ->"), QRect(4, 22, 120, 28));
    BitBtn3 = paramdialog::button(GradPan1, QStringLiteral("Mégse"), QRect(380, 258, 90, 28));
    setCancelButton(BitBtn3);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    wevents::onPress(mkorcsoport, [this] { mkorcsoportClick(); });
    // A day picked in the calendar (by the mouse or the keys) gives its week
    // at once, so the dialog shows what OK hands over. Merely passing through
    // the calendar (a Tab from "Záró" lands on it) changes nothing.
    connect(MonthCalendar1, &QCalendarWidget::clicked, this, [this] { MonthCalendar1Pick(); });
    connect(MonthCalendar1, &QCalendarWidget::activated, this, [this] { MonthCalendar1Pick(); });
    // One click can raise more than one of these signals. The handler only derives the week from
    // the selected date, so running it again gives the same range.
    connect(MonthCalendar1, &QCalendarWidget::selectionChanged, this, [this] { MonthCalendar1Pick(); });
}

Tdatumtolig::~Tdatumtolig() = default;

QString Tdatumtolig::currentYear() const {
    return session::current().aktualisev;
}

void Tdatumtolig::formCreate() {
    auto first =
        db::Connection::main().select(QStringLiteral("SELECT KOD, NEV FROM munkaszamok ORDER BY id LIMIT 1"));
    // With no work numbers in the table the field keeps its former text. Otherwise it shows the
    // first three characters of the code and the name, so "00100" appears as "001".
    if (first->rowCount())
        mkorcsoport->setText(first->value(0, 0).toString().left(3) + ' ' + first->value(0, 1).toString());
    ev->setCurrentText(session::current().aktualisev);
    // When the year text gives no valid year, the range stays as it was.
    if (const auto r = dialogdates::wholeYear(ev->currentText())) setRange(r->from, r->to);
}

void Tdatumtolig::MonthCalendar1Pick() {
    const auto r = dialogdates::weekFrom(MonthCalendar1->selectedDate());
    setRange(r.from, r.to);
}

void Tdatumtolig::Button1Click() {
    const launch::PickResult week = launch::pick(QStringLiteral("hetek"));
    if (!week.chosen) return;
    // The week's two dates are taken over as the list holds them, without passing through
    // weekFrom().
    setRange(week.text(QStringLiteral("cdatumtol")), week.text(QStringLiteral("cdatumig")));
}

void Tdatumtolig::Button3Click() {
    const launch::PickResult r = launch::pick(QStringLiteral("Fmunkaszamok"));
    if (r.chosen) mkorcsoport->setText(r.kod().left(3) + ' ' + r.nev());
}

void Tdatumtolig::mkorcsoportClick() {
    const launch::PickResult r = launch::pick(QStringLiteral("Fmunkaszamok"));
    if (r.chosen) mkorcsoport->setText(r.kod() + ' ' + r.nev());
}

void Tdatumtolig::BitBtn3Click() {
    // Closing through done() rather than hiding the dialog is what brings the remembered range
    // back.
    done(Rejected);
}

void Tdatumtolig::formShow() {
    // The texts are kept unparsed; done() decides whether they are usable dates.
    m_shown = {Datumtol->text(), Datumig->text()};
}

void Tdatumtolig::done(int result) {
    // QDialog::reject() ends here too, so Escape restores the range just as the cancel button
    // does.
    if (result != Accepted) {
        const auto month = dialogdates::monthOfKey(session::current().akthonap);
        // Both ends must parse for the remembered range to return. If one is empty or malformed,
        // the month of akthonap is used instead, and if that gives no month either, the edited
        // range stays.
        const bool shownRange = hu::parseDate(m_shown.from) && hu::parseDate(m_shown.to);
        if (shownRange)
            setRange(m_shown.from, m_shown.to);
        else if (month)
            setRange(month->from, month->to);
    }
    // The range is put back before the base class ends the dialog, so a caller reading it
    // afterwards finds the restored dates.
    RangeDialog::done(result);
}

#include "moc_datumtolig.cpp"
