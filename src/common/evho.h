#pragma once
// The examined-month dialog: sets the program-wide month `akthonap` that the
// queries of earlier periods use.
#include "common/paramdialog.h"
#include "platform/ui/formregistry.h"

class Tevho : public ui::Form {
    Q_OBJECT
  public:
    explicit Tevho(QWidget* parent = nullptr);
    ~Tevho() override;

    TGradPan* GradPan1;
    QLabel* Label1; // "Vizsgált év "
    QComboBox* sev;
    QLabel* Label2; // "Hónap"
    QComboBox* sho;
    QLabel* mostfoakthonap; // the month OK will set
    QPushButton* bitbtn1;   // "OK"

    // The month key of the two boxes into `mostfoakthonap` (the empty month item is ignored).
    void honapValtozas();
    void bitbtn1Click();

  protected:
    void formActivate() override;
    bool formKeyDown(QKeyEvent& event) override;
};

inline const registry::FormRef<Tevho> evho{"evho"};
