#pragma once
// "Részletes napi bontású étlap": every menu line of one work number over a
// period (a week by default), day by day and meal by meal, with its energy
// in kcal and kJ, its nutrients, the shares of protein, fat, carbohydrate
// and sugar in the energy, its salt, its recipe's allergens and the size of
// one portion. A4 landscape; the owner, address and header words are off
// and there is no page footer. Every print is a new instance.
#include "common/listframe.h"
#include "menuprint/week_lines.h"
#include "platform/db/memtable.h"

#include <QString>

#include <memory>
#include <optional>

namespace menuprint {
class AllergenNames;
}

namespace menus {

// The period and work number of the report, as the range dialog holds them.
struct DetailChoice {
    QString fromText, toText; // "2019.06.03"
    QString workNumber;       // its first three characters select the lines
    QString workNumberName;   // printed in each meal's heading
    // What the range dialog (`datumtolig`) and the work-number picker hold now.
    static DetailChoice current();
};

// The calculated values of a line; all are empty when its energy is 0, the
// shares also when protein, fat and carbohydrate give no energy.
struct DetailValues {
    std::optional<double> kcal, feherjeEnergia, zsirEnergia, szenhidratEnergia, cukorEnergia, szEnergia;
    std::optional<double> feherjeShare, zsirShare, szenhidratShare, cukorShare;
    std::optional<double> salt; // SO + T2 × 2.5 / 1000
};
DetailValues detailValues(const menuprint::MenuLine& line);

// "Tartalmazott alegének ( Glutén,Tej )": the short names of the recipe's
// allergen codes that the allergen table knows, each once by whole code;
// "" when the recipe is missing.
QString detailAllergenText(const menuprint::MenuLine& line, const menuprint::AllergenNames& names);
// "Egy adag mennyisége = 25 dkg"; "" without a recipe, a quantity or a unit.
QString portionText(const menuprint::MenuLine& line);

} // namespace menus

class Thetietlap_reszletes : public ListFrame {
  public:
    // Reads the lines of the period (both days included) and prepares the
    // report's rows. Throws db::DbError with a Hungarian message when the
    // menu cannot be read or a date is not a date.
    explicit Thetietlap_reszletes(const menus::DetailChoice& choice);
    ~Thetietlap_reszletes() override;

    db::MemTable* biztet; // the rows of the report
    const menuprint::GatherWarnings& warnings() const { return m_warnings; }

  protected:
    bool beforePrint() override;

  private:
    void fill(const std::vector<menuprint::MenuLine>& lines, const menuprint::AllergenNames& names);
    void build();

    std::unique_ptr<db::MemTable> m_rows;
    menus::DetailChoice m_choice;
    menuprint::GatherWarnings m_warnings;
};
