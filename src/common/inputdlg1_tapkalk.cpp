/*
 * Collects the period, day counts, work number and portion switch for a calculation. A change of
 * either date recounts the days through napokszama, and OK checks the dates, passes the start to
 * the day dialog, recounts and closes. Callers prepare the controls with propose, showWorkNumber
 * and showPortionSwitch, or with setValue, and read them through value(). As date changes
 * overwrite the day count, code that sets both has to set the dates first.
 */
#include "common/inputdlg1_tapkalk.h"

#include "common/datumtol.h"
#include "common/dialogdates.h"
#include "common/launch.h"
#include "common/widgetevents.h"

#include <QKeyEvent>

using namespace paramdialog;

Tinputdlg1_tapkalk::Tinputdlg1_tapkalk(QWidget* parent) : ui::Form(parent) {
    setObjectName(inputdlg1_tapkalk.name());
    setCaption(QStringLiteral("Kalkulációhoz szükséges alapadatok"));
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    setKeyPreview(true);
    GradPan1 = background(this, QSize(460, 260));
    Label1 = label(GradPan1, QStringLiteral("Kezdő dátum: "), QRect(10, 10, 130, 18));
    dDatumtol = dateEdit(GradPan1, QRect(10, 28, 130, 24));
    Label2 = label(GradPan1, QStringLiteral("Záró  dátum"), QRect(160, 10, 130, 18));
    dDatumig = dateEdit(GradPan1, QRect(160, 28, 130, 24));
    Label3 = label(GradPan1, QStringLiteral("Összesítendő napok száma"), QRect(10, 62, 200, 18));
    Ed_napokszama = edit(GradPan1, QStringLiteral("10"), QRect(10, 80, 80, 24));
    Label4 = label(GradPan1, QStringLiteral("Ebből az élelemzési napok száma"), QRect(220, 62, 230, 18));
    this->inputdlg1 = edit(GradPan1, QStringLiteral("10"), QRect(220, 80, 80, 24));
    Label5 = label(GradPan1, QStringLiteral("Munkaszám"), QRect(10, 114, 200, 18));
    Button2 = button(GradPan1, QStringLiteral(">"), QRect(10, 132, 28, 24));
    mkorcsoport = edit(GradPan1, QString(), QRect(44, 132, 90, 24));
    mkorcsoport_nev = edit(GradPan1, QString(), QRect(140, 132, 300, 24));
    Chk_adagosztas = new QCheckBox(QStringLiteral("Az értékeket el kell osztani az adagszámmal"), GradPan1);
    Chk_adagosztas->setGeometry(10, 168, 400, 22);
    // Ticked though hidden, so value() reports division unless the switch is changed.
    Chk_adagosztas->setChecked(true);
    Chk_adagosztas->hide();
    bitbtn1 = button(GradPan1, QStringLiteral("OK"), QRect(360, 222, 90, 28));

    connect(dDatumtol, &ui::DateEdit::dateChanged, this, [this] { napokszama(); });
    connect(dDatumig, &ui::DateEdit::dateChanged, this, [this] { napokszama(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(bitbtn1, &QPushButton::clicked, this, [this] { bitbtn1Click(); });
}

Tinputdlg1_tapkalk::~Tinputdlg1_tapkalk() = default;

void Tinputdlg1_tapkalk::napokszama() {
    // With one date missing there is nothing to count, and the number in the edit stays.
    if (dDatumtol->isEmpty() || dDatumig->isEmpty()) return;
    // 2024.03.01 to 2024.03.11 gives 10; an end before the start gives a negative number.
    Ed_napokszama->setText(QString::number(dialogdates::daysBetween(dDatumtol->date(), dDatumig->date())));
}

void Tinputdlg1_tapkalk::Button2Click() {
    const launch::PickResult r = launch::pick(QStringLiteral("Fmunkaszamok"));
    // Leaving the list without a choice keeps the present code and name, so the two boxes stay a
    // pair.
    if (!r.chosen) return;
    mkorcsoport->setText(r.kod());
    mkorcsoport_nev->setText(r.nev());
}

void Tinputdlg1_tapkalk::bitbtn1Click() {
    // The dates as typed, however their edits were left; a wrong one is
    // said and keeps the dialog open before anything is handed on.
    if (!ui::DateEdit::checkInputs(this)) return;
    // The day dialog shows the start next.
    if (datumtol()) datumtol()->showDay(dDatumtol->date());
    // Counts again at OK, so with both dates filled the count comes from them and replaces a
    // number typed by hand.
    napokszama();
    done(Accepted);
}

void Tinputdlg1_tapkalk::propose(int days, const QString& feedingDays, const QString& dayCount) {
    // Dates are proposed only while the start is empty, and then the end is overwritten too. With
    // 10 days on 2024.03.01 the end becomes 2024.03.11.
    if (dDatumtol->isEmpty()) {
        const QDate today = QDate::currentDate();
        dDatumtol->setDate(today);
        dDatumig->setDate(today.addDays(days));
    }
    // An empty argument means no proposal, and the edit keeps its text. The count follows the
    // dates because setting them recounts it.
    if (!feedingDays.isEmpty()) this->inputdlg1->setText(feedingDays);
    if (!dayCount.isEmpty()) Ed_napokszama->setText(dayCount);
}

PeriodValue Tinputdlg1_tapkalk::value() const {
    PeriodValue v;
    // Both the text and the date are handed on, so a caller can tell what was typed from what was
    // taken as a date.
    v.fromText = dDatumtol->text();
    v.toText = dDatumig->text();
    v.from = dDatumtol->date();
    v.to = dDatumig->date();
    v.dayCount = Ed_napokszama->text();
    v.feedingDays = this->inputdlg1->text();
    v.workNumber = mkorcsoport->text();
    v.workNumberName = mkorcsoport_nev->text();
    v.divide = Chk_adagosztas->isChecked();
    return v;
}

void Tinputdlg1_tapkalk::showWorkNumber(const QString& code, const QString& name) {
    mkorcsoport->setText(code);
    mkorcsoport_nev->setText(name);
}

void Tinputdlg1_tapkalk::showPortionSwitch(bool shown) {
    // Changes only whether the box is seen; its tick, and so the value handed on, stays.
    Chk_adagosztas->setVisible(shown);
}

void Tinputdlg1_tapkalk::confirm() {
    bitbtn1->click();
}

void Tinputdlg1_tapkalk::setValue(const PeriodValue& v) {
    // The dates first: each recounts the days, then the count given stands.
    if (v.from.isValid())
        dDatumtol->setDate(v.from);
    else
        dDatumtol->setText(v.fromText);
    if (v.to.isValid())
        dDatumig->setDate(v.to);
    else
        dDatumig->setText(v.toText);
    Ed_napokszama->setText(v.dayCount);
    this->inputdlg1->setText(v.feedingDays);
    mkorcsoport->setText(v.workNumber);
    mkorcsoport_nev->setText(v.workNumberName);
    Chk_adagosztas->setChecked(v.divide);
}

bool Tinputdlg1_tapkalk::formKeyDown(QKeyEvent& event) {
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (!enter) return false;
    QWidget* f = focusWidget();
    // Enter moves on to OK from the two number edits only; with the focus elsewhere the key is not
    // taken here.
    if (f != Ed_napokszama && f != this->inputdlg1) return false;
    bitbtn1->setFocus();
    return true;
}

#include "moc_inputdlg1_tapkalk.cpp"
