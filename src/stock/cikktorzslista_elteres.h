#pragma once
// The book stock against the closing stock (5.13, 7.8; report
// cikktorzslista): the articles whose total stock differs from the examined
// month's closing stock, grouped by ledger account, with the difference.
// The rows come from the reconciliation, computed in memory.
#include "common/listframe.h"
#include "platform/db/memtable.h"
#include "stock/closing_stock.h"

#include <QHash>

class Tcikktorzslista_elteres : public ListFrame {
  public:
    // month: the examined month; mainStoreTitle: the list is of the main store.
    Tcikktorzslista_elteres(const stock::Reconciliation& rows, const QString& month, bool mainStoreTitle);
    ~Tcikktorzslista_elteres() override;

    db::MemTable* table1; // KOD, NEV, SZAMLASZAM, KARTONSZAM (the difference)

  protected:
    bool beforePrint() override;

  private:
    QHash<QString, QString> m_accounts; // folded account -> name
};
