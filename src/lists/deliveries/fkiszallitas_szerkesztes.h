#pragma once
// The day planner of deliveries `TFkiszallitas_szerkesztes`: the day's
// dishes, the places × dishes grid, saving it and generating the documents.
#include "lists/deliveries/day_planner.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/texttable.h"

#include <QLabel>
#include <QPushButton>

class TFkiszallitas_szerkesztes : public ui::Form {
    Q_OBJECT
  public:
    // The day, the meals and the place come from the delivery dialog.
    TFkiszallitas_szerkesztes(deliveries::PlannerInput input, QString mealNames, QWidget* parent = nullptr);
    ~TFkiszallitas_szerkesztes() override;

    ui::TextTable* SGrid1;              // places × dishes: the place label, then one column per dish
    ui::TextTable* DBGrid1;             // the dishes with their portions
    QPushButton* BitBtn_kiiras;         // "Szerkesztett adatok kiíása"
    QPushButton* BitBtn_tabla_alapba;   // "Alapállapot olvasása"
    QPushButton* BitBtn_kisz_jegy_iras; // "Kisz.jegyzék készítése"
    QPushButton* PngBitBtn1;            // "Kilépés"

    const deliveries::DayPlan& plan() const { return m_plan; }
    void rebuild(); // at opening and "Alapállapot olvasása"
    void save();    // "Szerkesztett adatok kiíása"
    // "Kisz.jegyzék készítése": portions typed since the last save are saved first.
    void generate();
    // A place's cell of a dish was changed (grid column = dish + 1).
    void cellEntered(int row, int column);
    void findDishColumn(const QString& code); // `oszlopkereses`

  protected:
    void formCreate() override;
    bool formCloseQuery() override;

  private:
    void showPlan();
    void showDishes();
    deliveries::PlannerInput m_input;
    QString m_mealNames;
    deliveries::DayPlan m_plan;
    bool m_unsaved = false; // cells typed since the grid was read or saved
};

inline const registry::FormRef<TFkiszallitas_szerkesztes> Fkiszallitas_szerkesztes{
    "Fkiszallitas_szerkesztes"};
