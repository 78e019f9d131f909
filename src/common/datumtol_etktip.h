#pragma once
// The day dialog with the five meals of the day to choose from.
#include "common/paramdialog.h"
#include "platform/ui/formregistry.h"

class Tdatumtol_etktip : public DayDialog {
    Q_OBJECT
  public:
    explicit Tdatumtol_etktip(QWidget* parent = nullptr);
    ~Tdatumtol_etktip() override;

    QFrame* Panel_etk;
    QCheckBox* Checkr; // "Reggeli"
    QCheckBox* Checkt; // "Tízórai"
    QCheckBox* Checke; // "Ebéd"
    QCheckBox* Checku; // "Uzsonna"
    QCheckBox* Checkv; // "Vacsora"

    DayValue value() const override;
    void setValue(const DayValue& v) override;
};

inline const registry::FormRef<Tdatumtol_etktip> datumtol_etktip{"datumtol_etktip"};
