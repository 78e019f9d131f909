#pragma once
// "Hibalistára került anyagok": the faulty articles of the month's price
// check with their error text, and below the journal rows of the selected
// article; it prints the error list. It never writes the error tables.
#include "platform/db/table.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QPushButton>

class Thibasanyagok : public ui::Form {
    Q_OBJECT
  public:
    explicit Thibasanyagok(QWidget* parent = nullptr);
    ~Thibasanyagok() override;

    db::Table* Table1; // hibafej
    db::Table* Table2; // hibatet, the lines of Table1's article
    ui::DBGrid* dbgrid1;
    ui::DBGrid* DBGrid2;
    ui::DBEdit* DBEdit1;  // "Aktuális cikkszám"
    QPushButton* Button1; // "Cikkszam"
    QPushButton* Button2; // "Évhó cikk"
    QPushButton* Button3; // "Kilépés"
    QPushButton* Button4; // "Nyomtatás"

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    // Leaving the upper grid: the lines are read again, from the first.
    void dbgrid1Exit();

  protected:
    void formShow() override;
    void formActivate() override;

  private:
    void buildWindow();
    void readTables();
};

inline const registry::FormRef<Thibasanyagok> hibasanyagok{"hibasanyagok"};
