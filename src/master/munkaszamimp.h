#pragma once
// Edit dialog of one work number: code, name and norm value, bound to the
// work-number form's row. It has no cancel: the form stores the row.
#include "master/codeeditdialog.h"
#include "platform/ui/formregistry.h"

class Tmunkaszamimp : public TCodeEditDialog {
    Q_OBJECT
  public:
    explicit Tmunkaszamimp(QWidget* parent = nullptr);
    ~Tmunkaszamimp() override;

    QLabel* Label3;     // "( Maximuum 3 jegyű  000..999 )"
    QLabel* Label4;     // "Norma érték"
    ui::DBEdit* edszam; // SZAM

  protected:
    void formShow() override;
};

inline const registry::FormRef<Tmunkaszamimp> munkaszamimp{"munkaszamimp"};
