// Tables of the code tables, weeks and calendar beyond those of the data module.
#include "data/schema.h"

namespace schema {

std::vector<TableDef> masterTables() {
    return {
        // Article main groups: the first three characters of an article code.
        {"cikkfej", "KOD S(3), NEV S(40), INFORMACIO M, SZURO B, FKOD F"},
        // Ledger codes, each with the range of article codes it covers and its account.
        {"fokszamok",
         "KOD S(5), NEV S(40), INFORMACIO M, SZURO B, FKOD F, CIKKTOL S(11), CIKKIG S(11), FOKSZAM S(4), "
         "SZAMLASZAM S(8)"},
        // Food categories of the recipes, with their nutrient norms.
        {"eteltipus",
         "KOD S(2), NEV S(40), INFORMACIO M, SZURO B, FKOD F, ENERGIA F, KOLESZTERI F, ZSIR F, FEHERJE F, "
         "SZENHIDRAT F"},
        // Material groups with their norms (quantity and money) per age group.
        {"anyagcsoportok",
         "KOD S(2), NEV S(40), INFORMACIO M, SZURO B, FKOD F, ENERGIA F, KOLESZTERI F, ZSIR F, FEHERJE F, "
         "SZENHIDRAT F, EGYSEGAR F, SZEAR F, KORCS3_6 F, KORCS7_14 F, KORCS15_18 F, KORCS19_60 F, KORCS60F "
         "F, "
         "KORFT3_6 F, KORFT7_14 F, KORFT15_18 F, KORFT19_60 F, KORFT60F F, F3_6 F, F7_14 F, F15_18 F, F19_60 "
         "F, "
         "F60F F, G3_6 F, G7_14 F, G15_18 F, G19_60 F, G60F F"},
        // VTSZ-SZJ numbers of the articles and what each means.
        {"itjsztj", "kod S(16), nev S(40), informacio M, szuro B, fkod F"},
        // Towns by postcode.
        {"varosok", "KOD S(4), NEV S(25), SKOD S(3), TAVOLSAG SI, F_KOD SI, INFORMACIO M, SZURO B"},
        // The kitchen's own movement kinds of the stock corrections.
        {"belsomozgasok", "KOD S(5), NEV S(40), INFORMACIO M, SZURO B, FKOD F"},
        // Diet categories: foods categorised from a medical point of view, with nutrient norms.
        {"orv_eteltipus", "KOD S(3), NEV S(40), ENERGIA F, KOLESZTERI F, ZSIR F, FEHERJE F, SZENHIDRAT F, "
                          "INFORMACIO M, SZURO B, "
                          "FKOD F"},
        // The weeks of the year: code and first and last day ("MM.dd").
        {"hetek", "KOD S(12), DATUMTOL S(5), DATUMIG S(5), SZURO B, INFORMACIO M"},
        // The calendar: a row per day of the year ("06.03"), its name days and a note.
        {"naptar1", "KOD S(5), NEV S(25), INFORMACIO M, SZURO B"},
    };
}

} // namespace schema
