#pragma once
// The menu cell accumulator: a week's menu lines gathered by meal (1–8) and
// weekday (Monday 1 … Sunday 7). Each cell holds the dish names, each
// followed by the separator, eleven nutrient sums of one portion and the
// allergen short names, each followed by ",". The weekly spreadsheet and
// the dynamic menu prints keep one each.
#include "menuprint/week_lines.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace menuprint {
class AllergenNames;
}

namespace menus {

class MenuCellAccumulator {
  public:
    static constexpr int kMeals = 8;
    static constexpr int kDays = 7;
    static constexpr int kSlots = 11;

    // Slots of the nutrient sums (from 1).
    enum Slot {
        penergia = 1, // ENERGIA, kJ
        pfeherje,     // FEHERJE
        pkoleszteri,  // KOLESZTERI
        pszenhidrat,  // SZENHIDRAT
        pzsir,        // ZSIR
        pcukor,       // CUKOR
        pso,          // SO + T2 × 2.5 / 1000
        ptele_zsir,   // TELE_ZSIR
        ptran_zsir,   // T1: calcium, mg
        pkcal,        // ENERGIA / 4.18
        palergenek    // never filled
    };

    // One dish of a cell, as the prints with allergens after each dish need it.
    struct Dish {
        QString name;          // the recipe's name, or the line's own when the recipe is missing
        QStringList allergens; // the recipe's codes of ALER1 … ALER9 that are not empty, in order
        bool recipeFound = false;
    };

    explicit MenuCellAccumulator(const QString& separator = QStringLiteral(", "));

    // Empties every cell and forgets the lines left out.
    void clear();
    // Adds one menu line to the cell of its meal and weekday: its dish (the
    // recipe's name, or the line's own name when the recipe is missing),
    // its values of one portion and its recipe's allergens (every code of
    // ALER1 … ALER9, each short name once per cell by whole code; an
    // unknown code shows "ism."). A line whose meal is not 1–8 is left out
    // and false is returned. What could not be taken as stored is noted in
    // warnings().
    bool add(const menuprint::MenuLine& line, const menuprint::AllergenNames& names);

    // `nap`, `nap_tp`, `nap_aler`: meal 1–8, day 1–7, slot 1–11.
    const QString& nap(int meal, int day) const { return cell(meal, day).dishes; }
    double tp(int meal, int day, int slot) const { return cell(meal, day).tp[size_t(slot - 1)]; }
    const QString& aler(int meal, int day) const { return cell(meal, day).allergens; }
    // The dishes of a cell in line order.
    const std::vector<Dish>& dishes(int meal, int day) const { return cell(meal, day).dishList; }

    const QString& separator() const { return m_separator; }
    // Lines left out for their meal since the last clear().
    int skipped() const { return m_skipped; }
    const menuprint::GatherWarnings& warnings() const { return m_warnings; }

  private:
    struct Cell {
        QString dishes;
        std::vector<Dish> dishList;
        std::array<double, kSlots> tp{};
        QString allergens;
        QSet<QString> codes, shortNames; // what the allergen text already holds
    };
    const Cell& cell(int meal, int day) const;

    QString m_separator;
    std::array<std::array<Cell, kDays>, kMeals> m_cells;
    int m_skipped = 0;
    menuprint::GatherWarnings m_warnings;
};

} // namespace menus
