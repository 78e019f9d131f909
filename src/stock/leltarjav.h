#pragma once
// "Leltáreltérések rögzítése" (3.9.3): the counted quantities typed into
// the inventory sheet, row by row in article order.
#include "master/line_cells.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QPushButton>
#include <QVariant>

class Tleltarjav : public ui::Form {
    Q_OBJECT
  public:
    explicit Tleltarjav(QWidget* parent = nullptr);
    ~Tleltarjav() override;

    db::Table* Table1;    // leltar, by CIKKSZAM
    db::Table* cikktorzs; // the article names
    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator1;
    QPushButton* ok;

    // Posts the current row and closes.
    void okClick();

  protected:
    void formShow() override;
    void formActivate() override;
    void formClose(CloseAction& action) override;
    bool formCloseQuery() override;

  private:
    QVariant m_countAtEdit; // the row's count when its edit began
    lines::CellEdits* m_cells = nullptr;
};

inline const registry::FormRef<Tleltarjav> leltarjav{"leltarjav"};
