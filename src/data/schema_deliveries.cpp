// Tables of the deliveries beyond those of the data module.
#include "data/schema.h"

namespace schema {

std::vector<TableDef> deliveriesTables() {
    // The day planner's dishes: portions per work number "001" ... "099".
    QStringList columns{QStringLiteral("DATUM S(12)"),           QStringLiteral("RECEPTKOD S(5)"),
                        QStringLiteral("RECEPTNEV S(80)"),       QStringLiteral("FADAG_OSSZ F"),
                        QStringLiteral("ADAGMSZ01-ADAGMSZ99 F"), QStringLiteral("KADAG_OSSZ F"),
                        QStringLiteral("KORCSOPORT S(30)")};
    return {{QStringLiteral("napirecept_msz_work"), columns.join(QStringLiteral(", "))}};
}

std::vector<KeyDef> deliveriesKeys() {
    // Generation finds the earlier documents of a place, day and meals by the short key.
    return {{"mszkifej_kiszal2", "kod_rovid", "KOD_ROVID,AVKOD"},
            {"mktet_kiszal2", "kod_rovid", "KOD_ROVID"},
            {"szerkesztett_kiszallitasok", "datum_kisz", "DATUM,KISZALLITO,RECEPTKOD"},
            {"kiszallitasok3", "kod", "KOD,id"},
            {"mszkifej_kiszal3", "kod", "kod"},
            {"mszkifej_kiszal3", "datum", "datum,kod"},
            {"mktet_kiszal3", "kod", "kod"}};
}

} // namespace schema
