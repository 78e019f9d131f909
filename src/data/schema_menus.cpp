// Columns of the menu tables beyond the data module's declaration of them.
#include "data/schema.h"

namespace schema {

std::vector<TableDef> menusTables() {
    return {
        // Allergen codes of one portion, copied from the recipe head.
        {"etlaptet", "ALER1-ALER9 S(2)"},
        {"etlapok", "EKOD1-EKOD9 S(10)"},
    };
}

std::vector<KeyDef> menusKeys() {
    // Saving a day sums each recipe's lines by their articles' waste: these
    // indexes answer both reads alone, without reading the rows.
    return {{"recepttet", "kod_tapanyag",
             "KOD,CIKKSZAM,ENERGIA,FEHERJE,KOLESZTERI,SZENHIDRAT,ZSIR,CUKOR,SO,TELE_ZSIR,TRAN_ZSIR,T2,T3"},
            // A day's lines of one work number, as saving replaces them, and
            // the recipe names the reloaded lines show.
            {"etlaptet", "kod_munkaszam", "KOD,MUNKASZAM,RECEPTKOD,ETKNAPSZAK,id"},
            {"receptfej", "kod_nev", "KOD,NEV,id"},
            {"cikktorzs", "kod_hulladek",
             "KOD,id,HULLADEK,SZAR01,SZAR02,SZAR03,SZAR04,SZAR05,SZAR06,SZAR07,SZAR08,SZAR09,SZAR10,SZAR11,"
             "SZAR12"}};
}

} // namespace schema
