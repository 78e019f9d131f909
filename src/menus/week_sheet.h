#pragma once
// The weekly landscape menu spreadsheet: one work number's week filled into
// the template of its layout (one column per day, a block of two rows per
// chosen meal: the dishes, then their nutrients and allergens), saved under
// a name made of the layout, the week and the work number.
#include "menuprint/cell_accumulator.h"
#include "menus/sheet_output.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace sheet {
class Workbook;
}

namespace menus {

// A layout code with its template's day columns and meal blocks.
struct SheetLayout {
    QString code; // "7nap5etk"
    int days = 7; // 7: B–H, 6: B–G, 5: B–F
    int blocks = 5;
    QString templateName() const { return code + QStringLiteral(".xlsx"); }
};
// The nine layouts, seven days first.
const std::vector<SheetLayout>& sheetLayouts();
// A layout by its code; null for an unknown code.
const SheetLayout* sheetLayout(const QString& code);

struct WeekSheetRequest {
    QString layout;              // `etlapforma`
    std::array<bool, 8> meals{}; // the editor's meal boxes, meal codes 1 … 8
    QString heading;             // Ed_etlapfejsor
    QString workNumberName;      // the editor's work-number name field
    QDate from, to;              // the week (Monday, Sunday)
    QString workNumber;          // the chosen work number's code: its lines by the whole code
    QString ownerName, ownerAddress;
    QString folder = kSheetFolder;
};

// "excelbe/etlap_7nap5etk_2019.06.03.-2019.06.09._msz001.xlsx"; the code
// part is made safe for a file name.
QString weekSheetName(const WeekSheetRequest& request);

// The blocks of the output: meal code and label of each checked meal box,
// in the fixed order Reggeli, Tízórai, Ebéd, Uzsonna, Vacsora, Ebéd B,
// Utóvacsora, Ebéd C.
struct SheetBlock {
    int meal = 0;
    QString label;
};
std::vector<SheetBlock> weekSheetBlocks(const std::array<bool, 8>& meals);

// The nutrient text of a cell (`tapszerk`): five lines, each ending in a
// carriage return, numbers formatted "%4.0N", "%3.0N" and "%3.2N".
QString cellNutrientText(const MenuCellAccumulator& cells, int meal, int day);

// Writes the header and the blocks into the template's active sheet.
void fillWeekSheet(sheet::Workbook& book, const WeekSheetRequest& request, const SheetLayout& layout,
                   const MenuCellAccumulator& cells);

// The run: reads the week's lines of the work number, fills the
// accumulator and writes the file. A layout or template that is missing and
// a file that cannot be saved give a failed result with the reason, and no
// file. Throws db::DbError when the menu cannot be read.
SheetResult writeWeekSheet(db::Connection& conn, const WeekSheetRequest& request, MenuCellAccumulator& cells,
                           const std::function<void(const QString&)>& progress = {});

} // namespace menus
