/*
 * Builds the controls the parameter dialogs share and runs two dialog bases, one for a single day
 * and one for a range of dates. A choice in the year, month or quarter box goes through
 * dialogdates, and the resulting date text is written into the date edits. value() reads just the
 * date edits and the work-number fields, so the period boxes affect the answer only through the
 * dates they set. Enter is caught at form level and moves the focus from the period boxes over the
 * dates towards OK.
 */
#include "common/paramdialog.h"

#include "common/dialogdates.h"
#include "common/launch.h"
#include "common/settings.h"
#include "common/widgetevents.h"
#include "platform/base/huformat.h"
#include "platform/ui/modal.h"
#include "platform/ui/userfocus.h"

#include <QKeyEvent>

namespace paramdialog {

TGradPan* background(ui::Form* form, const QSize& size) {
    // The panel has no layout to stretch it; it covers the whole client area because the form
    // cannot be resized afterwards.
    form->setFixedSize(size);
    auto* pan = new TGradPan(form);
    pan->setObjectName(QStringLiteral("GradPan1"));
    pan->setGeometry(QRect(QPoint(0, 0), size));
    pan->setBackGroundEffect(bdDown);
    pan->setColorStart(dialogGreen);
    pan->setColorEnd(clSilver);
    pan->BevelOuter = bvNone;
    return pan;
}

TGradPan* groupPanel(QWidget* parent, const QRect& r, TColor end) {
    auto* pan = new TGradPan(parent);
    pan->setGeometry(r);
    pan->setBackGroundEffect(bdVertIn);
    pan->setColorStart(dialogGreen);
    pan->setColorEnd(end);
    pan->BevelOuter = bvNone;
    return pan;
}

QLabel* label(QWidget* parent, const QString& text, const QRect& r) {
    auto* l = new QLabel(text, parent);
    // Plain text keeps Qt from reading a caption with markup-like characters as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(r);
    return l;
}

QComboBox* combo(QWidget* parent, const QStringList& items, const QRect& r, bool editable) {
    auto* c = new QComboBox(parent);
    c->setEditable(editable);
    // Without this, Enter in an editable box would add the typed text to its list.
    if (editable) c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    // Filling an empty combo box makes Qt select its first item, so the selection is taken back
    // after addItems: the box opens with nothing chosen.
    c->setCurrentIndex(-1);
    c->setGeometry(r);
    return c;
}

QPushButton* button(QWidget* parent, const QString& text, const QRect& r) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(r);
    return b;
}

QLineEdit* edit(QWidget* parent, const QString& text, const QRect& r) {
    auto* e = new QLineEdit(text, parent);
    e->setGeometry(r);
    return e;
}

ui::DateEdit* dateEdit(QWidget* parent, const QRect& r) {
    auto* d = new ui::DateEdit(parent);
    d->setGeometry(r);
    return d;
}

void mealChecks(QWidget* panel, QCheckBox*& r, QCheckBox*& t, QCheckBox*& e, QCheckBox*& u, QCheckBox*& v) {
    const char* captions[] = {"Reggeli", "Tízórai", "Ebéd", "Uzsonna", "Vacsora"};
    // Holds the addresses of the caller's pointers, so the loop fills the caller's own variables;
    // the order must match the captions above.
    QCheckBox** boxes[] = {&r, &t, &e, &u, &v};
    for (int i = 0; i < 5; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(captions[i]), panel);
        // Boxes are 86 wide and start 88 apart. The fifth starts at 4 + 4 * 88 = 356 and ends at
        // 442, so a narrower panel would cut it off.
        box->setGeometry(4 + i * 88, 4, 86, 22);
        box->setChecked(true);
        *boxes[i] = box;
    }
}

Meals mealsOf(const QCheckBox* r, const QCheckBox* t, const QCheckBox* e, const QCheckBox* u,
              const QCheckBox* v) {
    // The braces fill Meals by position: breakfast, snack, lunch, afternoon snack, dinner. The
    // order has to agree with the fields tickMeals reads, or a round trip would swap meals.
    return {r->isChecked(), t->isChecked(), e->isChecked(), u->isChecked(), v->isChecked()};
}

void tickMeals(const Meals& m, QCheckBox* r, QCheckBox* t, QCheckBox* e, QCheckBox* u, QCheckBox* v) {
    r->setChecked(m.breakfast);
    t->setChecked(m.snack);
    e->setChecked(m.lunch);
    u->setChecked(m.afternoonSnack);
    v->setChecked(m.dinner);
}

} // namespace paramdialog

using namespace paramdialog;
using wevents::within;

namespace {
bool isEnter(const QKeyEvent& e) {
    return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
}
} // namespace

namespace {
// A date edit set from a value: its date when valid, else its text (which
// empties the edit unless it is a date).
void putDate(ui::DateEdit* edit, const QDate& date, const QString& text) {
    if (date.isValid())
        edit->setDate(date);
    else
        edit->setText(text);
}
} // namespace

DayValue DayValue::of(const QDate& day, const QString& workNumber, const QString& workNumberName) {
    DayValue v;
    v.day = day;
    // hu::editDate is asked only about a valid date; a null day takes the date edit's own text for
    // empty.
    v.dayText = day.isValid() ? hu::editDate(day) : ui::DateEdit::emptyText();
    v.workNumber = workNumber;
    v.workNumberName = workNumberName;
    return v;
}

RangeValue RangeValue::of(const QDate& from, const QDate& to, const QString& workNumber) {
    RangeValue v;
    v.from = from;
    v.to = to;
    // Each end is converted by itself, so a range may have one date and leave the other empty.
    v.fromText = from.isValid() ? hu::editDate(from) : ui::DateEdit::emptyText();
    v.toText = to.isValid() ? hu::editDate(to) : ui::DateEdit::emptyText();
    v.workNumber = workNumber;
    return v;
}

// ------------------------------------------------------------ DayDialog

DayDialog::DayDialog(const QString& caption, bool periodBoxes, const QSize& size, QWidget* parent)
    : ui::Form(parent) {
    setCaption(caption);
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    setKeyPreview(true);
    GradPan1 = background(this, size);
    int top = 10;
    if (periodBoxes) {
        Label1 = label(GradPan1, QStringLiteral("Év"), QRect(10, 8, 80, 18));
        ev = combo(GradPan1, dialogdates::yearItems(1998, 2035), QRect(10, 26, 90, 24), true);
        Label2 = label(GradPan1, QStringLiteral("Hónapok"), QRect(110, 8, 100, 18));
        honapok = combo(GradPan1, dialogdates::monthItems(), QRect(110, 26, 150, 24));
        Label3 = label(GradPan1, QStringLiteral("Negyedév "), QRect(270, 8, 100, 18));
        // Starting at 270 and 280 narrower than the dialog, the box ends 10 short of the right
        // edge at whatever width the derived dialog passes.
        negyedev = combo(GradPan1, dialogdates::quarterItems(), QRect(270, 26, size.width() - 280, 24));
        wevents::onEnter(ev, [this] { evEnter(); });
        wevents::onLeave(ev, [this] { evExit(); });
        // activated comes from a user's choice, not from setCurrentText, so evChange can rewrite
        // the box without calling itself again.
        connect(ev, &QComboBox::activated, this, [this] { evChange(); });
        connect(honapok, &QComboBox::activated, this, [this] { honapokChange(); });
        connect(negyedev, &QComboBox::activated, this, [this] { negyedevChange(); });
        // Makes room for the period boxes: the date edit moves from 28 to 80 and the work-number
        // panel from 62 to 114. The buttons are placed from the bottom edge, so the height passed
        // in must leave space for both.
        top = 62;
    }
    Label4 = label(GradPan1, QStringLiteral("Keresett vagy kezdő dátum"), QRect(10, top, 200, 18));
    dDatumtol = dateEdit(GradPan1, QRect(10, top + 18, 130, 24));

    mszpanel = groupPanel(GradPan1, QRect(10, top + 52, size.width() - 20, 56));
    mszpanel->setObjectName(QStringLiteral("mszpanel"));
    Label5 = label(mszpanel, QStringLiteral("Munkaszám"), QRect(4, 2, 260, 18));
    Button2 = button(mszpanel, QStringLiteral(">"), QRect(4, 22, 28, 24));
    mkorcsoport = edit(mszpanel, QString(), QRect(38, 22, 90, 24));
    mkorcsoport_nev = edit(mszpanel, QString(), QRect(134, 22, size.width() - 164, 24));
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    bitbtn1 = button(GradPan1, QStringLiteral("OK"), QRect(size.width() - 200, size.height() - 38, 90, 28));
    BitBtn3 =
        button(GradPan1, QStringLiteral("Mégse"), QRect(size.width() - 100, size.height() - 38, 90, 28));
    setModalResult(bitbtn1, Accepted);
    // Cancel has its own handler instead of a modal result, because the date must be emptied
    // before the dialog closes.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    setCancelButton(BitBtn3);
}

void DayDialog::formActivate() {
    if (ev) ev->setCurrentText(session::current().aktualisev);
    // The year box is not entered by opening the dialog: that would reset the date.
    dDatumtol->lineEdit()->setFocus();
}

void DayDialog::evEnter() {
    if (ev) ev->setCurrentText(session::current().aktualisev);
}

void DayDialog::evExit() {
    // Only a year is taken: the dates built from anything else would be empty.
    if (ev && !ui::isFourDigitYear(ev->currentText())) {
        // Kept before the box is overwritten, since the warning quotes what was typed. An emptied
        // box gets the year back without a warning.
        const QString typed = ev->currentText();
        ev->setCurrentText(session::current().aktualisev);
        if (!typed.trimmed().isEmpty()) ui::showWarning(ui::yearProblemText(typed));
    }
}

void DayDialog::evChange() {
    if (!ev) return;
    // The box returns to the session's year first, and the date is then built from the box, so the
    // start date belongs to that year.
    ev->setCurrentText(session::current().aktualisev);
    dDatumtol->setText(dialogdates::yearStart(ev->currentText()));
}

void DayDialog::honapokChange() {
    if (!ev) return;
    // When no date comes back for the chosen index, the date edit keeps its content.
    if (const auto day = dialogdates::monthStart(ev->currentText(), honapok->currentIndex()))
        dDatumtol->setText(*day);
}

void DayDialog::negyedevChange() {
    if (!ev) return;
    if (const auto day = dialogdates::quarterStart(ev->currentText(), negyedev->currentIndex()))
        dDatumtol->setText(*day);
}

void DayDialog::Button2Click() {
    // Goes through the virtual function, so a derived dialog can offer another picker without
    // reconnecting the button.
    pickForPanel();
}

void DayDialog::pickForPanel() {
    const launch::PickResult r = launch::pick(QStringLiteral("Fmunkaszamok"));
    // Code and name are replaced together or, after a cancelled pick, not at all.
    if (!r.chosen) return;
    mkorcsoport->setText(r.kod());
    mkorcsoport_nev->setText(r.nev());
}

DayValue DayDialog::value() const {
    DayValue v;
    v.dayText = dDatumtol->text();
    v.day = dDatumtol->date();
    v.workNumber = mkorcsoport->text();
    v.workNumberName = mkorcsoport_nev->text();
    return v;
}

void DayDialog::setValue(const DayValue& v) {
    putDate(dDatumtol, v.day, v.dayText);
    mkorcsoport->setText(v.workNumber);
    mkorcsoport_nev->setText(v.workNumberName);
}

void DayDialog::confirm() {
    bitbtn1->click();
}

void DayDialog::showDay(const QDate& day) {
    dDatumtol->setDate(day);
}

void DayDialog::showWorkNumber(const QString& code, const QString& name) {
    mkorcsoport->setText(code);
    mkorcsoport_nev->setText(name);
}

void DayDialog::showWorkNumberBox(bool shown) {
    // The name edit beside the box is not touched here and keeps its own visibility.
    mkorcsoport->setVisible(shown);
    Label5->setVisible(shown);
}

void DayDialog::showWorkNumberPicker(bool shown) {
    Button2->setVisible(shown);
}

void DayDialog::BitBtn3Click() {
    // Emptied before closing, so value() read after a cancel does not return the day that was
    // showing. The work number stays.
    dDatumtol->clear();
    done(Rejected);
}

bool DayDialog::formKeyDown(QKeyEvent& event) {
    if (!isEnter(event) || event.modifiers() != Qt::NoModifier) return false;
    // The focus may sit on the line edit inside a combo box or date edit, so the tests below ask
    // whether it lies within the control instead of comparing pointers.
    QWidget* f = focusWidget();
    // Testing ev also protects the other two boxes, as all three are created together or stay
    // null.
    if (ev && (within(f, ev) || within(f, honapok) || within(f, negyedev))) {
        dDatumtol->lineEdit()->setFocus();
        return true;
    }
    if (within(f, dDatumtol) || within(f, mkorcsoport)) {
        bitbtn1->setFocus();
        return true;
    }
    // With the focus elsewhere, on OK for instance, the key is left to its usual handling, so a
    // further Enter can press the button.
    return false;
}

// ------------------------------------------------------------ RangeDialog

RangeDialog::RangeDialog(const QString& caption, const QStringList& years, bool weeklySpelling,
                         const QString& endCaption, QWidget* parent)
    : ui::Form(parent) {
    setCaption(caption);
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    setKeyPreview(true);
    const QSize size(580, 300);
    GradPan1 = background(this, size);
    Label1 = label(GradPan1, QStringLiteral("Év"), QRect(10, 8, 80, 18));
    // The year box starts without a choice: currentYear() is pure virtual in this class and cannot
    // be called while the base is being constructed. The handlers connected below call it later.
    ev = combo(GradPan1, years, QRect(10, 26, 90, 24), true);
    Label2 = label(GradPan1, QStringLiteral("Hónapok"), QRect(110, 8, 100, 18));
    honapok = combo(GradPan1, dialogdates::monthItems(weeklySpelling), QRect(110, 26, 150, 24));
    Label3 = label(GradPan1, QStringLiteral("Negyedév "), QRect(270, 8, 100, 18));
    negyedev = combo(GradPan1, dialogdates::quarterItems(), QRect(270, 26, 200, 24));
    Label4 = label(GradPan1, QStringLiteral("Kezdő dátum: "), QRect(10, 62, 130, 18));
    Datumtol = dateEdit(GradPan1, QRect(10, 80, 130, 24));
    Label6 = label(GradPan1, endCaption, QRect(150, 62, 130, 18));
    Datumig = dateEdit(GradPan1, QRect(150, 80, 130, 24));
    MonthCalendar1 = new ui::MonthCalendar(GradPan1);
    MonthCalendar1->setGeometry(300, 62, 270, 180);
    Panel_munkaszam = new QFrame(GradPan1);
    Panel_munkaszam->setGeometry(10, 116, 280, 90);
    // The work number starts as 01 until setValue or the user replaces it.
    mkorcsoport = edit(Panel_munkaszam, QStringLiteral("01"), QRect(4, 54, 270, 24));
    bitbtn1 = button(GradPan1, QStringLiteral("OK"), QRect(480, 258, 90, 28));
    setModalResult(bitbtn1, Accepted);

    // Opening the dialog keeps the range of its last use: only a user who
    // enters the year box gets the whole year.
    ui::onFocusIn(ev, [this] { evEnter(); });
    wevents::onLeave(ev, [this] { evExit(); });
    connect(ev, &QComboBox::activated, this, [this] { evChange(); });
    connect(honapok, &QComboBox::activated, this, [this] { honapokChange(); });
    connect(negyedev, &QComboBox::activated, this, [this] { negyedevChange(); });
}

void RangeDialog::formActivate() {
    Datumtol->lineEdit()->setFocus();
}

void RangeDialog::setRange(const QString& from, const QString& to) {
    // Takes texts as dialogdates returns them; showRange does the same for QDate values.
    Datumtol->setText(from);
    Datumig->setText(to);
}

RangeValue RangeDialog::value() const {
    RangeValue v;
    v.fromText = Datumtol->text();
    v.toText = Datumig->text();
    v.from = Datumtol->date();
    v.to = Datumig->date();
    v.workNumber = mkorcsoport->text();
    return v;
}

void RangeDialog::setValue(const RangeValue& v) {
    putDate(Datumtol, v.from, v.fromText);
    putDate(Datumig, v.to, v.toText);
    mkorcsoport->setText(v.workNumber);
}

void RangeDialog::confirm() {
    bitbtn1->click();
}

void RangeDialog::showRange(const QDate& from, const QDate& to) {
    Datumtol->setDate(from);
    Datumig->setDate(to);
}

void RangeDialog::showWorkNumberBox(bool shown) {
    // formKeyDown follows this setting: with the box hidden, Enter in the end date goes straight
    // on to OK.
    mkorcsoport->setVisible(shown);
}

void RangeDialog::evEnter() {
    // The box is set first because wholeYear reads it back. If it yields no range, both dates
    // stay.
    ev->setCurrentText(currentYear());
    if (const auto r = dialogdates::wholeYear(ev->currentText())) setRange(r->from, r->to);
}

void RangeDialog::evChange() {
    // A choice from the list is handled like entering the box: the year returns to currentYear()
    // and the range becomes that whole year.
    evEnter();
}

void RangeDialog::evExit() {
    // Leaving the box with a usable year sets the whole year again, even if nothing was typed. A
    // month or quarter therefore has to be chosen after the year, or its narrower range is lost.
    if (const auto r = dialogdates::wholeYear(ev->currentText())) {
        setRange(r->from, r->to);
        return;
    }
    // Not a year: said, and the range stays as it is.
    const QString typed = ev->currentText();
    ev->setCurrentText(currentYear());
    if (!typed.trimmed().isEmpty()) ui::showWarning(ui::yearProblemText(typed));
}

void RangeDialog::honapokChange() {
    // Uses the year now showing in the box, so a year typed there carries over to the month's
    // range. No result leaves both dates alone.
    if (const auto r = dialogdates::monthRange(ev->currentText(), honapok->currentIndex()))
        setRange(r->from, r->to);
}

void RangeDialog::negyedevChange() {
    if (const auto r = dialogdates::quarterRange(ev->currentText(), negyedev->currentIndex()))
        setRange(r->from, r->to);
}

bool RangeDialog::formKeyDown(QKeyEvent& event) {
    if (!isEnter(event) || event.modifiers() != Qt::NoModifier) return false;
    QWidget* f = focusWidget();
    if (within(f, ev) || within(f, honapok) || within(f, negyedev)) {
        Datumtol->lineEdit()->setFocus();
        return true;
    }
    if (within(f, Datumtol)) {
        Datumig->lineEdit()->setFocus();
        return true;
    }
    if (within(f, Datumig)) {
        // isVisibleTo asks whether the box itself was hidden, whatever the state of the form. A
        // hidden box could not take the focus, so OK gets it instead.
        if (mkorcsoport->isVisibleTo(this))
            mkorcsoport->setFocus();
        else
            bitbtn1->setFocus();
        return true;
    }
    if (within(f, mkorcsoport)) {
        bitbtn1->setFocus();
        return true;
    }
    return false;
}

#include "moc_paramdialog.cpp"
