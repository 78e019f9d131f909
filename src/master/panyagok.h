#pragma once
// The printed article list of the article browser: code, name, unit, VAT
// rate, stock and accounting price of every article, in the browser's order.
// Each print uses a new instance.
#include "master/master_list.h"

class Tpanyagok : public TMasterList {
  public:
    // order: the browser's index fields ("kod", "nev", "helyseg; polc; sorszama").
    explicit Tpanyagok(const QString& order = QStringLiteral("kod"));
    ~Tpanyagok() override;

    // The title for an order of the browser.
    static QString titleFor(const QString& order);

  protected:
    bool beforePrint() override;

  private:
    QString m_order;
};
