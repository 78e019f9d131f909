#pragma once
// The inventory count sheets (3.9.2, report raktarkodlista): the sheet's
// rows of one ledger account (or all), in storage or article order, with
// the book quantity (when the sheet holds it) and a box to write the count
// in.
#include "common/listframe.h"
#include "platform/db/table.h"

class Tleltarurlap : public ListFrame {
  public:
    // account: the ledger account, or ledger::everyAccount(); storageOrder:
    // place, shelf and position, else article code.
    Tleltarurlap(const QString& account, bool storageOrder);
    ~Tleltarurlap() override;

    db::Table* keszlet;   // leltar
    db::Table* cikktorzs; // names and units

  protected:
    bool beforePrint() override;

  private:
    QString m_account;
};

// The page footer's signature lines of the inventory prints.
void addInventorySignatures(report::Report& r, double top);
// True when the inventory sheet shows rows; else says what is missing (the
// sheet of 3.9.1, or rows of the account chosen) and the print stops.
bool inventoryRowsOrSay(db::DataSet& sheet);
