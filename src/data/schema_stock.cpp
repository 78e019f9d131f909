// Tables of this subsystem beyond those of the data module.
#include "data/schema.h"

namespace schema {

std::vector<TableDef> stockTables() {
    return {
        // Movement journal kept by the price check.
        {"dr_tet",
         "CIKKSZAM S(11), RAKTARSZAM S(5), MUNKASZAM S(11), KESZLET F, EGYSEGAR F, ALLOMANY F, IDOKOD S(9), "
         "DATUM D, AVKOD S(11), ERTEK F, BIZSZAM S(10), KOD S(8), BESZAR F, ELADAR F, AVNEV S(80), GERTEK F, "
         "GKESZLET F, mutato LW, SZAMLASZAM S(6)"},
    };
}

} // namespace schema
