#pragma once
// The raw-material need of a date range by article and day: each article's
// quantity per day with the dishes that cause it ("Nyersanyag szükséglet
// elökalkuláció alapján"). The collection is shared with the need
// spreadsheets.
#include "common/listframe.h"
#include "lists/precalc.h"
#include "platform/db/memtable.h"

#include <QDate>
#include <QHash>

namespace precalc {

// One article on one day.
struct DayNeed {
    QString article; // CIKKSZAM
    QString dayKey;  // the menu line's day key (yyyy.MM.dd, or a register day's sequence key)
    QDate date;      // the menu lines' own date (DATUM)
    QString name;    // the article's name in the first contributing recipe line
    QString unit;    // the unit of the first contributing recipe line
    double quantity = 0;
    QString dishes; // "dish(portions)" of each contributing menu line, joined by ",", 160 characters at most
};

struct NeedByDay {
    std::vector<DayNeed> rows; // by article code, then day
    Problems problems;
};

// Every menu line from..to (both included, every work number and meal);
// divisor 0 counts 1, portions 0 add nothing.
NeedByDay collectNeedByDay(db::Connection& conn, const QDate& from, const QDate& to);

} // namespace precalc

// "2.9.2"
class Tnapikiadaslistaelokalk_naponta : public ListFrame {
  public:
    Tnapikiadaslistaelokalk_naponta(const QDate& from, const QDate& to, const QString& fromText,
                                    const QString& toText);
    const precalc::NeedByDay& need() const { return m_need; }

  private:
    precalc::NeedByDay m_need;
    db::MemTable Table1;
    QHash<QString, double> m_stock; // by whole article code
};
