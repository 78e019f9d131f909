#pragma once
// The headcount editors "Munkaszám -> dátum -> létszám": the one-day work
// table read from and written back to the day's issue documents (4.6.1), and
// the register typed in day by day (4.7.1).
#include "lists/norms/headcounts.h"
#include "platform/db/table.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/form.h"

#include <QLineEdit>
#include <QPushButton>

class Tmszdatumletszam : public ui::Form {
    Q_OBJECT
  public:
    explicit Tmszdatumletszam(QWidget* parent = nullptr);
    ~Tmszdatumletszam() override;

    ui::DateEdit* aktdatum; // "Vizsgált nap"
    db::Table* Table1;      // munkaszam_letszam_elok_uj, by MUNKASZAM
    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator1;
    std::array<QLineEdit*, norms::kMeals> osszesen; // breakfast ... dinner
    QPushButton *Button_datum, *Button_osszesites, *Button_nyomtatas, *Button_visszairas, *Button_torles,
        *Button_alapertek, *Button_beolvasas, *BitBtn1;

    void datumClick();      // "Dátum szerinti nap beolvasása"
    void osszesitesClick(); // "Összesítés"
    void nyomtatasClick();  // "Ell. nyomtatás"
    void visszairasClick(); // "Visszaírás a bizonylatra"
    void torlesClick();     // "Táblázat tőrlése"
    void alapertekClick();  // "Feltöltés alapértékekkel"
    void beolvasasClick();  // "Beolvasás a kiadásokból"

  protected:
    void formCreate() override;
    void formActivate() override;
    void formClose(CloseAction& action) override;

  private:
    bool dayChosen();
    void showTotals(const std::array<qint64, norms::kMeals>& totals);
};

class Tmszdatumletszam_d6 : public ui::Form {
    Q_OBJECT
  public:
    explicit Tmszdatumletszam_d6(QWidget* parent = nullptr);
    ~Tmszdatumletszam_d6() override;

    ui::DateEdit* aktdatum; // "Vizsgált nap"
    db::Table* Table1;      // munkaszam_letszam_elok, the examined day's rows
    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator1;
    QPushButton *Button_beolvasas, *Button_alaphelyzet, *BitBtn1;

    void beolvasasClick();   // "Adatok beolvasása"
    void alaphelyzetClick(); // "Alaphelyzetbe állítás"

  protected:
    void formActivate() override;
    void formClose(CloseAction& action) override;

  private:
    bool m_activated = false;
};
