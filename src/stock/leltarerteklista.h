#pragma once
// "Kitöltött leltárívek nyomtatása" (3.9.4): the filled sheets of one ledger
// account (or all) with book and counted values at the article's current
// price, the supplier of the last receipt, and the totals.
#include "common/listframe.h"
#include "platform/db/table.h"

#include <QHash>

class Tleltarerteklista : public ListFrame {
  public:
    explicit Tleltarerteklista(const QString& account);
    ~Tleltarerteklista() override;

    db::Table* leltar;

  protected:
    bool beforePrint() override;

  private:
    struct Article {
        QString nev;
        double price = 0;
    };
    QString m_account;
    QHash<QString, Article> m_articles;  // folded code -> name and current price
    QHash<QString, QString> m_suppliers; // folded code -> NEV1
};
