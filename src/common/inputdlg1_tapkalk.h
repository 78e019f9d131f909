#pragma once
// The calculation-period dialog: a range of days, the number of days between
// them, the feeding days, a work number and the portion-division switch.
#include "common/paramdialog.h"
#include "platform/ui/formregistry.h"

#include <QCheckBox>

class Tinputdlg1_tapkalk : public ui::Form, public paramdialog::ValueDialog<PeriodValue> {
    Q_OBJECT
  public:
    explicit Tinputdlg1_tapkalk(QWidget* parent = nullptr);
    ~Tinputdlg1_tapkalk() override;

    TGradPan* GradPan1;
    QLabel* Label1; // "Kezdő dátum: "
    ui::DateEdit* dDatumtol;
    QLabel* Label2; // "Záró  dátum"
    ui::DateEdit* dDatumig;
    QLabel* Label3; // "Összesítendő napok száma"
    QLineEdit* Ed_napokszama;
    QLabel* Label4; // "Ebből az élelemzési napok száma"
    QLineEdit* inputdlg1;
    QLabel* Label5;       // "Munkaszám"
    QPushButton* Button2; // ">"
    QLineEdit* mkorcsoport;
    QLineEdit* mkorcsoport_nev;
    QCheckBox* Chk_adagosztas; // hidden unless a caller shows it
    QPushButton* bitbtn1;      // "OK"

    // Days from the start to the end date (no day added); kept when a date is empty.
    void napokszama();
    void Button2Click();
    void bitbtn1Click();

    // An empty start becomes today and the end today + days; then the day
    // count and the feeding days where given.
    void propose(int days, const QString& feedingDays, const QString& dayCount);
    PeriodValue value() const override;
    // Only the work number and its name.
    void showWorkNumber(const QString& code, const QString& name);
    // The portion-division switch shown or hidden.
    void showPortionSwitch(bool shown);
    void setValue(const PeriodValue& v) override;
    void confirm() override;

  protected:
    bool formKeyDown(QKeyEvent& event) override;
};

inline const registry::FormRef<Tinputdlg1_tapkalk> inputdlg1_tapkalk{"inputdlg1_tapkalk"};
