#pragma once
// The day dialog of the deliveries: a date, the five meals, and optionally
// one delivery place with its work numbers and portions.
#include "common/paramdialog.h"
#include "platform/ui/formregistry.h"

class Tdatumtol_etktip_kisz : public DayDialog {
    Q_OBJECT
  public:
    explicit Tdatumtol_etktip_kisz(QWidget* parent = nullptr);
    ~Tdatumtol_etktip_kisz() override;

    QFrame* Panel_etk;
    QCheckBox* Checkr;
    QCheckBox* Checkt;
    QCheckBox* Checke;
    QCheckBox* Checku;
    QCheckBox* Checkv;
    QLabel* Label7; // "Felhasznált munkszámok ..."
    QLineEdit* Ed_munkaszamsor;
    QLabel* Label8; // "Elméleti adag"
    QLineEdit* Ed_adagszam;

    DayValue value() const override;
    void setValue(const DayValue& v) override;

  protected:
    // ">" picks a delivery place.
    void pickForPanel() override;
};

inline const registry::FormRef<Tdatumtol_etktip_kisz> datumtol_etktip_kisz{"datumtol_etktip_kisz"};
