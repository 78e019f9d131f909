#pragma once
// The day cut lists: one day's menu lines, each with the raw materials its
// recipe needs for the planned portions (with prices, or with waste), or
// with its cost, grouped by work number; and the day's issue documents with
// their issued lines. The data are read and the printed recipes repriced
// when the list is made; the report then only prints.
#include "common/listframe.h"
#include "lists/precalc.h"
#include "platform/db/memtable.h"

#include <QDate>
#include <QString>

#include <functional>

// The menu lines of a day with their recipe lines under them.
class CutListBase : public ListFrame {
  public:
    const precalc::Expansion& expansion() const { return m_expansion; }

  protected:
    CutListBase(const QDate& day, const QString& dayText, const QString& workNumber,
                const precalc::Variant& variant);
    // Fills the menu-line table in the expansion's order (or the given one).
    void fillMenuLines(const std::vector<size_t>& order);
    // The recipe lines of the menu line the report is on.
    void fillRecipeLines();
    // The group of a work number: its code and its name (by `name`) in bold over its lines.
    report::Group& workNumberGroup(double headerHeight, const std::function<QString(const QString&)>& name);

    precalc::Expansion m_expansion;
    db::MemTable etltet; // menu lines (IDX = position in the expansion)
    db::MemTable rectet; // recipe lines of the current menu line
};

// "2.8.2": with unit prices and values; the whole work number chosen, or all.
class Tnapikiadaslistaelokalk : public CutListBase {
  public:
    // No work number (the picker cancelled) takes every work number.
    Tnapikiadaslistaelokalk(const QDate& day, const QString& dayText, const QString& workNumber);
};

// "2.8.1": the raw-material cut sheet, with the quantity net of waste.
class Tnapikiadaslistaelokalk_keszlet : public CutListBase {
  public:
    Tnapikiadaslistaelokalk_keszlet(const QDate& day, const QString& dayText, const QString& workNumber);
};

// "2.8.5": the cost of each menu line from its recipe's cost of one portion.
class Tnapikiadaslistaelokalk_klsg : public CutListBase {
  public:
    Tnapikiadaslistaelokalk_klsg(const QDate& day, const QString& dayText);
};

// "4.4.4": the day's issue documents (recipe and portions), each with its
// issued lines, two documents side by side.
class Tnapikiadaslistautokalk : public ListFrame {
  public:
    Tnapikiadaslistautokalk(const QDate& day, const QString& dayText);

  private:
    void layOut();
    db::MemTable etltet; // pairs of issued lines under pairs of documents
};
