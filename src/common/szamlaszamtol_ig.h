#pragma once
// The ledger-account range dialog: a first and a last account code with
// their names, proposed as the first and last ledger code.
#include "common/paramdialog.h"
#include "platform/ui/formregistry.h"

class Tszamlaszamtol_ig : public ui::Form, public paramdialog::ValueDialog<AccountRange> {
    Q_OBJECT
  public:
    explicit Tszamlaszamtol_ig(QWidget* parent = nullptr);
    ~Tszamlaszamtol_ig() override;

    TGradPan* GradPan1;
    QLabel* Label1;       // "Számlaszámtól"
    QPushButton* Button1; // ">"
    QLineEdit* edszamlaszamtol;
    QLineEdit* Edszamlaszamtolnev;
    QLabel* Label2;       // "Számlaszámig"
    QPushButton* Button2; // ">"
    QLineEdit* Edszamlaszamig;
    QLineEdit* Edszamlaszamignev;
    QPushButton* bitbtn1; // "OK"

    void Button1Click();
    void Button2Click();

    AccountRange value() const override;
    void setValue(const AccountRange& v) override;
    void confirm() override;

  protected:
    void formCreate() override;

  private:
    void pickInto(QLineEdit* code, QLineEdit* name);
};

inline const registry::FormRef<Tszamlaszamtol_ig> szamlaszamtol_ig{"szamlaszamtol_ig"};
