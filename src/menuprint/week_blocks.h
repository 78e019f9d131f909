#pragma once
// The block table of the new-style weekly prints: one block of rows per
// meal that the layout prints, one dish per day in each row. The k-th dish
// of a meal on a day lands in the k-th row of its block, so dishes of one
// rank on different days share a row. A block has ten rows; an eleventh
// dish of a day adds a row. A row counts as taken for a day once a dish is
// placed there, whatever its name.
#include "menuprint/week_lines.h"

#include <QString>

#include <array>
#include <vector>

namespace db {
class MemTable;
}

namespace menuprint {

class AllergenNames;

inline constexpr int kBlockRows = 10;
inline constexpr int kWeekDays = 7;

// The nutrients of a cell: the block table's day columns D_ENER … D_TAZSI
// and the menu line's value each is taken from.
struct CellNutrient {
    const char* column; // after the day prefix and "_"
    double MenuLine::*value;
};
inline constexpr int kCellNutrients = 9;
const std::array<CellNutrient, kCellNutrients>& cellNutrients();

struct DayCell {
    bool taken = false;
    QString name;  // the dish name (recipe name, or the stored name of a missing recipe)
    QString alerg; // allergen list ("A:=(...)")
    std::array<double, kCellNutrients> values{}; // in the order of cellNutrients()
};

struct BlockRow {
    int meal = 0;
    QString label;  // SSZETKTIP: the block's meal text
    QString etktip; // meal text of the last line placed in the row, as stored
    std::array<DayCell, kWeekDays> days;

    bool taken() const;
};

// Places the lines (in their order) into the blocks of the given meals, in
// that order. Lines of meals without a block are left out; rows that
// received no dish are dropped. Every placed line and every line of an
// unknown meal is noted in the warnings.
std::vector<BlockRow> placeInBlocks(const std::vector<MenuLine>& lines, const std::vector<int>& blocks,
                                    const AllergenNames& names, GatherWarnings& warnings);

// Day prefixes of the block table's columns (HETF … VASA) and the names of
// its kcal columns (hetfo_kcal … vasarnap_kcal), Monday first.
QString dayPrefix(int day);
QString kcalColumn(int day);
// The Hungarian day name ("Hétfő" … "Vasárnap").
QString dayName(int day);

// Declares the block table's columns: ETKTIP, SSZETKTIP and per day
// D_NEV, D_ENER, D_ZSIR, D_KOLE, D_FEHE, D_SZEN, D_CUKO, D_SO, D_TEZSI,
// D_TAZSI, D_ALERG and D_VAN (taken), and the calculated kcal columns.
void declareBlockTable(db::MemTable& table);
// Empties the table and writes the rows; leaves it on its first row.
void fillBlockTable(db::MemTable& table, const std::vector<BlockRow>& rows);

} // namespace menuprint
