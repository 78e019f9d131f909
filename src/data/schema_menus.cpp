// Columns of the menu tables beyond the data module's declaration of them.
#include "data/schema.h"

namespace schema {

std::vector<TableDef> menusTables() {
    return {
        // Allergen codes of one portion, copied from the recipe head.
        {"etlaptet", "ALER1-ALER9 S(2)"},
        // E-number columns of a menu head.
        {"etlapok", "EKOD1-EKOD9 S(10)"},
    };
}

std::vector<KeyDef> menusKeys() {
    // Saving a day sums each recipe's lines by their own and their articles'
    // waste: these indexes answer both reads alone, without reading the rows
    // (a database keyed before the line's waste joined reads its rows).
    return {{"recepttet", "kod_tapanyag",
             "KOD,CIKKSZAM,HULLADEK,ENERGIA,FEHERJE,KOLESZTERI,SZENHIDRAT,ZSIR,CUKOR,SO,TELE_ZSIR,TRAN_ZSIR,"
             "T2,T3"},
            // A work number's lines of a day, as saving replaces them.
            {"etlaptet", "munkaszam_kod", "MUNKASZAM,KOD,id"},
            // The lines of a period (a week's prints, intake lists and
            // charts, deliveries): the work number beside the day lets the
            // server skip other kitchens' lines without reading them.
            {"etlaptet", "datum_munkaszam", "DATUM,MUNKASZAM"},
            // The recipe name and allergens that reloaded and printed lines show.
            {"receptfej", "kod_nev_aler", "KOD,NEV,id,ALER1,ALER2,ALER3,ALER4,ALER5,ALER6,ALER7,ALER8,ALER9"},
            {"cikktorzs", "kod_hulladek",
             "KOD,id,HULLADEK,SZAR01,SZAR02,SZAR03,SZAR04,SZAR05,SZAR06,SZAR07,SZAR08,SZAR09,SZAR10,SZAR11,"
             "SZAR12"}};
}

} // namespace schema
