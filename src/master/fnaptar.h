#pragma once
// The calendar: one row per day of the year with its name days, and the day
// picker of the program. Its year box also sets the program's current year
// when the form is left with "OK".
#include "master/codetable.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/formregistry.h"

class Tfnaptar : public TCodeTable {
    Q_OBJECT
  public:
    explicit Tfnaptar(QWidget* parent = nullptr);
    ~Tfnaptar() override;

    QComboBox* cmbaktev;     // "Aktuális év"
    ui::DateEdit* dkeresett; // "Keresett dátum" (no action)
    QPushButton* BitBtn8;    // "Név Javítása"

    // The name-day edit of the current day.
    void modifyRow() override;
    // "OK" and Enter: the current year from the year box, the chosen day.
    void okExit() override;
    void returnExit() override { okExit(); }

  protected:
    void prepareTable() override;
    void formCreate() override;
    void activate() override;
};

inline const registry::FormRef<Tfnaptar> fnaptar{"fnaptar"};
