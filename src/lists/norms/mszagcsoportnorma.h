#pragma once
// "1.15 Munkaszám->anyagcsoport->xxx": the statutory recommendation of the
// material groups 01-22 per work number, kept in msz_agcsoport_norma.
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/form.h"

#include <QPushButton>

class Tmszagcsoportnorma : public ui::Form {
    Q_OBJECT
  public:
    explicit Tmszagcsoportnorma(QWidget* parent = nullptr);
    ~Tmszagcsoportnorma() override;

    db::Table* Table1; // by MUNKASZAM
    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator1;
    QPushButton* BitBtn7; // "OK"

    void Button1Click();

  protected:
    void formShow() override;
    void formClose(CloseAction& action) override;
};
