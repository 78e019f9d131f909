/*
 * Builds the day dialog for deliveries: meal tick boxes, a list of work numbers and a portion
 * count are added to the base dialog, whose work-number panel is relabelled to narrow by delivery
 * place. value() and setValue() carry the added fields on top of the base ones, and pickForPanel()
 * fills the place, the work numbers and the portions from one pick.
 */
#include "common/datumtol_etktip_kisz.h"

#include "common/launch.h"

Tdatumtol_etktip_kisz::Tdatumtol_etktip_kisz(QWidget* parent)
    : DayDialog(QStringLiteral("Állítsa be a  keresett dátumot. "), false, QSize(480, 290), parent) {
    setObjectName(datumtol_etktip_kisz.name());
    Label4->setText(QStringLiteral("Keresett dátum"));
    mszpanel->setColorEnd(paramdialog::dialogGreen);
    Label5->setText(QStringLiteral("Szűkités kiszállitási helyre ( ha nem kell   = 00000 )"));
    Label5->resize(440, 18);
    // Starts without narrowing: "00000" is the code that the caption above names for it.
    mkorcsoport->setText(QStringLiteral("00000"));
    mkorcsoport_nev->setText(QStringLiteral("Nincs szűkítés, mind kell"));
    Panel_etk = new QFrame(GradPan1);
    Panel_etk->setGeometry(10, 120, 450, 30);
    paramdialog::mealChecks(Panel_etk, Checkr, Checkt, Checke, Checku, Checkv);
    // The long caption of the work-number list has the row to itself; the
    // portions follow under it.
    Label7 = paramdialog::label(
        GradPan1, QStringLiteral("Felhasznált munkszámok veszövel elválasztva ( pl 001,002,003)"),
        QRect(10, 156, 460, 18));
    Ed_munkaszamsor = paramdialog::edit(GradPan1, QString(), QRect(10, 174, 300, 24));
    Label8 = paramdialog::label(GradPan1, QStringLiteral("Elméleti adag"), QRect(10, 202, 120, 18));
    Ed_adagszam = paramdialog::edit(GradPan1, QString(), QRect(10, 220, 80, 24));
}

Tdatumtol_etktip_kisz::~Tdatumtol_etktip_kisz() = default;

DayValue Tdatumtol_etktip_kisz::value() const {
    DayValue v = DayDialog::value();
    v.meals = paramdialog::mealsOf(Checkr, Checkt, Checke, Checku, Checkv);
    // Both texts are handed over as typed; neither the comma-separated list nor the portion count
    // is checked or converted here.
    v.workNumbers = Ed_munkaszamsor->text();
    v.portions = Ed_adagszam->text();
    return v;
}

void Tdatumtol_etktip_kisz::setValue(const DayValue& v) {
    // The base class sets its own fields first; the place shown in the panel is left to it, as
    // only the added fields are set below.
    DayDialog::setValue(v);
    paramdialog::tickMeals(v.meals, Checkr, Checkt, Checke, Checku, Checkv);
    Ed_munkaszamsor->setText(v.workNumbers);
    Ed_adagszam->setText(v.portions);
}

void Tdatumtol_etktip_kisz::pickForPanel() {
    const launch::PickResult r = launch::pick(QStringLiteral("Tkiszallitasok"));
    // A cancelled pick leaves the former place, work numbers and portions together as they were.
    if (!r.chosen) return;
    mkorcsoport->setText(r.kod());
    mkorcsoport_nev->setText(r.nev());
    // The work-number list comes from the field msznev and the portions from mszkod. Both
    // overwrite what the user may have typed.
    Ed_munkaszamsor->setText(r.text(QStringLiteral("msznev")));
    Ed_adagszam->setText(r.text(QStringLiteral("mszkod")));
}

#include "moc_datumtol_etktip_kisz.cpp"
