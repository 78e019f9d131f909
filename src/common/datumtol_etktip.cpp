/*
 * Extends the day dialog with five meal tick boxes. Their state travels in the meals field of
 * DayValue, while the base class handles the other fields in both directions.
 */
#include "common/datumtol_etktip.h"

Tdatumtol_etktip::Tdatumtol_etktip(QWidget* parent)
    : DayDialog(QStringLiteral("Állítsa be a  keresett vagy kezdő dátumot. "), true, QSize(480, 250),
                parent) {
    setObjectName(datumtol_etktip.name());
    mszpanel->setColorEnd(paramdialog::dialogGreen);
    mszpanel->hide();
    Panel_etk = new QFrame(GradPan1);
    Panel_etk->setGeometry(10, 172, 450, 30);
    // The five pointers get their check boxes here; value() and setValue() rely on them.
    paramdialog::mealChecks(Panel_etk, Checkr, Checkt, Checke, Checku, Checkv);
}

Tdatumtol_etktip::~Tdatumtol_etktip() = default;

DayValue Tdatumtol_etktip::value() const {
    // The base value comes first, so that only its meals are replaced by the ticked ones.
    DayValue v = DayDialog::value();
    v.meals = paramdialog::mealsOf(Checkr, Checkt, Checke, Checku, Checkv);
    return v;
}

void Tdatumtol_etktip::setValue(const DayValue& v) {
    DayDialog::setValue(v);
    paramdialog::tickMeals(v.meals, Checkr, Checkt, Checke, Checku, Checkv);
}

#include "moc_datumtol_etktip.cpp"
