#pragma once
// The day dialog: a searched or starting date, optionally a work number and
// a meal of the day.
#include "common/paramdialog.h"
#include "platform/ui/formregistry.h"

class Tdatumtol : public DayDialog {
    Q_OBJECT
  public:
    explicit Tdatumtol(QWidget* parent = nullptr);
    ~Tdatumtol() override;

    TGradPan* etknapszakpanel;
    QLabel* Label6; // "Étkezési napszak"
    QComboBox* cmb_etk_tip;
};

inline const registry::FormRef<Tdatumtol> datumtol{"datumtol"};
