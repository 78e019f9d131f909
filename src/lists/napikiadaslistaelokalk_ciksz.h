#pragma once
// The article need summaries of the planned menus. The withdrawal voucher
// of one day sums each article's need into cikktorzs.SZAM1; the purchase
// list of a range sums it (x 1000) into cikktorzs.RAKMIN and prints it by
// supplier with its value at the last purchase price. Both reset their
// column first and leave the sums there.
#include "common/listframe.h"
#include "lists/precalc.h"
#include "lists/work_columns.h"

#include <QDate>
#include <QStringList>

#include <memory>

namespace db {
class Query;
}

// "2.8.3": the store's withdrawal voucher.
class Tnapikiadaslistaelokalk_ciksz : public ListFrame {
  public:
    struct Choice {
        QDate day;
        QString dayText;
        QString meals;          // precalc::mealList of the ticked meals
        QString fromWorkNumber; // compared as texts
        QString toWorkNumber;
    };
    // Collects and writes SZAM1; throws db::DbError when that fails.
    explicit Tnapikiadaslistaelokalk_ciksz(const Choice& choice);
    ~Tnapikiadaslistaelokalk_ciksz() override;

    // Each dish once, in order of first use, with its rounded portions.
    struct Dish {
        QString name;
        qint64 portions = 0;
    };
    const std::vector<Dish>& dishes() const { return m_dishes; }
    // "name (portions)," for every dish.
    QString dishText() const;
    const precalc::Problems& problems() const { return m_problems; }
    const precalc::CodeSums& sums() const { return m_sums; }

  private:
    std::vector<Dish> m_dishes;
    precalc::Problems m_problems;
    precalc::CodeSums m_sums;
    std::unique_ptr<db::Query> tcikktorzs;
};

// "2.9.1": the purchase list by supplier.
class Tnapikiadaslistaelokalk_szallito : public ListFrame {
  public:
    // Collects and writes RAKMIN; throws db::DbError when that fails.
    Tnapikiadaslistaelokalk_szallito(const QDate& from, const QDate& to, const QString& fromText,
                                     const QString& toText);
    ~Tnapikiadaslistaelokalk_szallito() override;
    const precalc::Problems& problems() const { return m_problems; }

  private:
    precalc::Problems m_problems;
    std::unique_ptr<db::Query> Table2;
};
