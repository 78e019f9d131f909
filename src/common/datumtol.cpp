/*
 * Builds a day dialog that adds a panel with a meal list to what DayDialog already offers. Only
 * the constructor does work here; value() and setValue() are not overridden, so a caller reads the
 * chosen meal from cmb_etk_tip itself.
 */
#include "common/datumtol.h"

Tdatumtol::Tdatumtol(QWidget* parent)
    : DayDialog(QStringLiteral("Állítsa be a  keresett vagy kezdő dátumot. "), true, QSize(480, 250),
                parent) {
    setObjectName(datumtol.name());
    etknapszakpanel = paramdialog::groupPanel(GradPan1, QRect(10, 172, 260, 52));
    etknapszakpanel->setObjectName(QStringLiteral("etknapszakpanel"));
    Label6 = paramdialog::label(etknapszakpanel, QStringLiteral("Étkezési napszak"), QRect(4, 2, 200, 18));
    cmb_etk_tip = paramdialog::combo(etknapszakpanel,
                                     {QStringLiteral("01 Reggeli"), QStringLiteral("02 Tizórai"),
                                      QStringLiteral("03 Ebéd "), QStringLiteral("04 Uzsonna"),
                                      QStringLiteral("05 Vacsora")},
                                     QRect(4, 22, 160, 24));
    // The index counts from 0, so 2 preselects "03 Ebéd ".
    cmb_etk_tip->setCurrentIndex(2);
}

Tdatumtol::~Tdatumtol() = default;

#include "moc_datumtol.cpp"
