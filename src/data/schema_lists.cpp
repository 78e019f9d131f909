// Tables of this subsystem beyond those of the data module.
#include "data/schema.h"

namespace schema {

std::vector<TableDef> listsTables() {
    return {
        // Work table of the daily issue lists: one row per contributing line
        // of the last run (issue lines or recipe lines of the day's menus).
        {"napikiadas", "KOD S(8), CIKKSZAM S(11), RECEPT S(5), KESZLET F, EGYSEGAR F, ERTEK F, MEGJEGYZES "
                       "S(10), MEGYSEG S(10)"},
    };
}

} // namespace schema
