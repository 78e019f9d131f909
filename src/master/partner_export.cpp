/*
 * Turns a partner record into a row of texts and supplies the row of captions that goes above it.
 */
#include "master/partner_export.h"

namespace articles {

namespace {

// The order here is the column order: each field stands at the same position as its caption in
// partnerGridHeader, so VAROS, fifth here, comes under "Település". A field added or moved here
// needs the same change there.
const char* const kFields[] = {"KOD",       "NEV1",       "NEV2",    "IRSZAM",     "VAROS",
                               "CIM",       "OSTERMIGSZ", "TAJSZAM", "CS_G_NY_SZ", "SZULHELY",
                               "ANYJANEVE", "ADOAZONOS",  "REGSZAM", "VADOMOD"};

} // namespace

QStringList partnerGridHeader() {
    return {QStringLiteral("Sorszáma"),
            QStringLiteral("Ügyfél neve"),
            QStringLiteral("Ügyfél folytatás"),
            QStringLiteral("Irányítószám"),
            QStringLiteral("Település"),
            QStringLiteral("Címe"),
            QStringLiteral("Österm.Igsz"),
            QStringLiteral("TAJ szám"),
            QStringLiteral("Csal.gazd.nyilv.szám"),
            QStringLiteral("Születési hely"),
            QStringLiteral("Édesanyja neve"),
            QStringLiteral("Adóazonosító szám"),
            QStringLiteral("Regisztrációs kód"),
            QStringLiteral("Vál.adó mód.")};
}

QStringList partnerGridRow(db::DataSet& t) {
    QStringList row;
    for (const char* f : kFields)
        row << t.field(QString::fromLatin1(f)).asString();
    return row;
}

} // namespace articles
