#pragma once
// The cooking sheets of a day: the recipes to cook with their portions over
// every work number and meal (from receptfej.FKOD, which the menu item
// fills first), and the itemised sheets that add each recipe's raw
// materials for those portions.
#include "common/listframe.h"
#include "lists/precalc.h"
#include "lists/work_columns.h"
#include "platform/db/memtable.h"

#include <QDate>

#include <memory>

namespace db {
class Query;
}

namespace precalc {
// receptfej.FKOD := the day's portions of each recipe: every menu line
// stored under the day's key adds its portions, rounded half to even, to
// its recipe (every head of the code); every other recipe gets 0.
// Returns the sums written. Throws db::DbError when the write fails.
CodeSums writeCookingPortions(db::Connection& conn, const QDate& day);
} // namespace precalc

// "2.10.1": the recipes whose FKOD is above 0, by name, with the portions
// and the quantity in the recipe's portion unit.
class Tfozesilap_nyom : public ListFrame {
  public:
    explicit Tfozesilap_nyom(const QString& dayText);
    ~Tfozesilap_nyom() override;

  private:
    std::unique_ptr<db::Query> Table1;
};

// "2.10.2": each run of the day's menu lines (by dish name) of one recipe
// once, with the portions added and the recipe's raw materials for them.
class Tfozesilap_nyom_teteles : public ListFrame {
  public:
    Tfozesilap_nyom_teteles(const QDate& day, const QString& dayText);

  private:
    void fillRecipeLines();
    struct Entry {
        size_t first; // the run's first menu line in the expansion
        double madag; // the run's portions, added
    };
    precalc::Expansion m_expansion;
    std::vector<Entry> m_entries;
    db::MemTable etltet; // one row per entry
    db::MemTable rectet; // the recipe lines of the current entry
};

// "2.10.3": the same sheet under its own menu item.
class Tfozesilap_nyom_teteles_nevre : public Tfozesilap_nyom_teteles {
  public:
    using Tfozesilap_nyom_teteles::Tfozesilap_nyom_teteles;
};
