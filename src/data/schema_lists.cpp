// Tables of this subsystem beyond those of the data module.
#include "data/schema.h"

namespace schema {

namespace {

// The work table of the weekly carbohydrate and calorie print: a day, five
// dishes (name, carbohydrate, kcal) of each main meal and the meal totals.
TableDef etlapPlus() {
    const char* const meals[] = {"REG", "TIZ", "EBED", "UZSI", "VACSI"};
    QStringList columns{QStringLiteral("DATUM S(10)")};
    for (const char* meal : meals)
        for (const char* part : {"NEV S(40)", "CH F", "CAL F"}) {
            const QString name = QString::fromLatin1(part).section(' ', 0, 0);
            const QString type = QString::fromLatin1(part).section(' ', 1);
            for (int k = 1; k <= 5; ++k)
                columns << QStringLiteral("%1%2_%3 %4").arg(QLatin1String(meal)).arg(k).arg(name, type);
        }
    for (const char* meal : meals)
        columns << QStringLiteral("%1_CH F").arg(QLatin1String(meal))
                << QStringLiteral("%1_CAL F").arg(QLatin1String(meal));
    return {QStringLiteral("etlap_plus"), columns.join(QStringLiteral(", "))};
}

} // namespace

std::vector<TableDef> listsTables() {
    std::vector<TableDef> tables{
        etlapPlus(),
        // Work table of the daily issue lists: one row per contributing line
        // of the last run (issue lines or recipe lines of the day's menus).
        {"napikiadas", "KOD S(8), CIKKSZAM S(11), RECEPT S(5), KESZLET F, EGYSEGAR F, ERTEK F, MEGJEGYZES "
                       "S(10), MEGYSEG S(10)"},
        // Work table of the material matrices: the last run's quantities per article and column.
        {"napikiadas_matrix",
         "CIKKSZAM S(11), RECEPTKOD S(11), KESZLET1-KESZLET23 F, KESZLET25 F, KESZLET F"},
        // Work table of the monthly recipe frequency: the last run's count per recipe.
        {"gyakorisag",
         "RECEPTKOD S(5), RECEPTNEV S(40), KATKOD S(5), KATNEV S(20), GYAKORISAG F, H01 S(150)"},
        // Work table of the menu allergen list: the last run's recipes and allergen codes.
        {"etlapgyujto_alergen", "RECKOD S(5), RECNEV S(60), ALER1-ALER9 S(2)"},
    };
    const QString lines =
        QStringLiteral("CIKKSZAM S(11), KESZLET F, EGYSEGAR F, ERTEK F, KOD S(8), SZAMLASZAM S(6), "
                       "MUNKASZAM S(11), AVKOD S(5)");
    // Work table of the closing lists: the document lines of one run of a list.
    tables.push_back({QStringLiteral("zarotetgyujto"), lines + QStringLiteral(", ENERGIA F")});
    // The same with VAT, gross price, unit and the article, partner and account names.
    tables.push_back(
        {QStringLiteral("zarotetgyujto_uj"),
         lines + QStringLiteral(", AFA SI, BEGYSEGAR F, MEGYSEG S(80), CIKKNEV S(80), AVNEV S(80), "
                                "SZAMLANEV S(80)")});
    // The statutory recommendation per work number (material groups 01-22).
    tables.push_back({QStringLiteral("msz_agcsoport_norma"),
                      QStringLiteral("MUNKASZAM S(11), MSZNEV S(40), AG01-AG22 F")});
    const QString meals =
        QStringLiteral("MUNKASZAM S(%1), DATUM D, LETSZAM F, REGGELI_FO F, TIZORAI_FO F, EBED_FO F, "
                       "UZSONNA_FO F, VACSORA_FO F, REGGELI_FT F, TIZORAI_FT F, EBED_FT F, "
                       "UZSONNA_FT F, VACSORA_FT F");
    // The headcounts (people and money) per work number, day and meal: the register.
    tables.push_back({QStringLiteral("munkaszam_letszam_elok"), meals.arg(11)});
    // The headcounts' one-day work table, with the issue document each count was read from.
    tables.push_back({QStringLiteral("munkaszam_letszam_elok_uj"),
                      meals.arg(3) + QStringLiteral(", msznev S(80), reggeli_bsz S(10), tizorai_bsz S(10), "
                                                    "ebed_bsz S(10), uzsonna_bsz S(10), vacsora_bsz S(10)")});
    // Delivery recipients of the tickets: a place or an eater with the portions of one day.
    tables.push_back(
        {QStringLiteral("kiszallitasok3"),
         QStringLiteral("KOD S(5), NEV S(80), IRSZAM S(4), VAROS S(40), CIM S(40), SZURO B, INFORMACIO M, "
                        "mszkod S(3), msznev S(40), reggeli LW, tizorai LW, ebed LW, uzsonna LW, vacsora LW, "
                        "reggeli1 LW, tizorai1 LW, ebed1 LW, uzsonna1 LW, vacsora1 LW, reggeli2 LW, "
                        "tizorai2 LW, ebed2 LW, uzsonna2 LW, vacsora2 LW, mai_nap S(10), mai_nap1 S(10), "
                        "mai_nap2 S(10), intezmenykod S(5), intezmenynev S(45), specetknev S(15), "
                        "etkezonev S(45), specetkkod S(2), mszkod_uj S(3), msznev_uj S(45), "
                        "etkezokod S(11)")});
    return tables;
}

std::vector<UnkeyedColumn> listsUnkeyedColumns() {
    // The matrices' work table is written whole at each run and read whole
    // in article order: an article key would cost every row it takes.
    return {{"napikiadas_matrix", "CIKKSZAM"}};
}

std::vector<KeyDef> listsKeys() {
    // The lists' work columns are read back by the rows that hold a value:
    // an index of the value, code and id answers that read alone.
    return {{"cikktorzs", "szam1_kod", "SZAM1,KOD,id"},
            {"cikktorzs", "rakmin_kod", "RAKMIN,KOD,id"},
            {"receptfej", "fkod_kod", "FKOD,KOD,id"}};
}

} // namespace schema
