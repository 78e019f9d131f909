// Tables of this subsystem beyond those of the data module.
#include "data/schema.h"

namespace schema {

namespace {
// The figures of a closing matrix row.
QString matrixColumns() {
    return QStringLiteral(
        "NYITO F, M111 F, M251 F, M231 F, M131 F, MSELEJT F, MATMIN F, MLELTAR F, M999 F, ZARO F, "
        "SZ_ZARO F, ELTERES F, M231F F, M231A F, M231N F, M220 F");
}
} // namespace

std::vector<TableDef> stockTables() {
    return {
        // Movement journal kept by the price check.
        {"dr_tet",
         "CIKKSZAM S(11), RAKTARSZAM S(5), MUNKASZAM S(11), KESZLET F, EGYSEGAR F, ALLOMANY S(15), IDOKOD "
         "S(9), "
         "DATUM D, AVKOD S(11), ERTEK F, BIZSZAM S(10), KOD S(8), BESZAR F, ELADAR F, AVNEV S(80), GERTEK F, "
         "GKESZLET F, mutato LW, SZAMLASZAM S(6)"},
        // The faulty articles of the month's price check, with the reason.
        {"hibafej", "EVHO S(7), CIKKSZAM S(11), CIKKNEV S(50), HIBA_OKA S(30), EVHOCIKK S(18)"},
        // The journal rows of those faulty articles.
        {"hibatet",
         "EVHO S(7), ALLOMANY S(10), KOD S(8), NEV S(50), ITJ S(15), AVKOD S(11), KESZLET F, BESZAR F, "
         "EGYSEGAR F, AFA F, DATUM D, MEGYSEG S(5), CIKKSZAM S(11), ERTEK F, SZURO B, RAKTARSZAM S(5), "
         "IDOKOD S(9), EVHOCIKK S(18)"},
        // Postings and work of many rows under way: the before-images of one
        // (or the statements that finish it), written before its first change
        // and removed after its last; a row found at start is work that a
        // crash cut short.
        {"konyvnaplo", "MUVELET S(80), KEZDVE S(19), TABLAK S(250), HOSSZ I, LEPESEK LM"},
        // The highest counter given out per head table and number prefix: a
        // number once given is never given again, also after its document
        // was taken back or deleted.
        {"bizszamlalo", "TABLA S(20), ELOTAG S(4), SZAMLALO I"},
        // Headcount of a work number on a day, read by the norm settlement.
        {"munkaszam_letszam", "MUNKASZAM S(11), DATUM D, LETSZAM F"},
        // The closing stock's article data: name, VAT rate and unit.
        {"zkeszlet", "cikknev S(80), afa LW, megyseg S(15)"},
        // The inventory sheet's finding and origin columns.
        {"leltar", "AVKOD S(5), UTBSZ S(8), BIZSZAM S(30), HELYSEG S(20), POLC S(20), SORSZAMA S(20)"},
        // The monthly closing's summary row: opening stock, receipts, issues, corrections, closing.
        {"hozaras", "EVHO S(7), NYITO F, BESZERZES F, FORAKFELH F, FELHASZNAL F, MSELEJT F, MATMIN F, "
                    "MLELTAR F, M999 F, "
                    "ZARO F, SZ_ZARO F, ELTERES F, ELADAS F, FORAKFELHV F, ALRAKFELH F, NEVESFELH F"},
        // The monthly closing by ledger account, kept per month.
        {"matrix", QStringLiteral("SZAMLASZAM S(6), EVHO S(7), KERKULCS S(13), ") + matrixColumns()},
        // The last computed monthly closing by article: values.
        {"cikkmatrix",
         QStringLiteral("SZAMLASZAM S(6), EVHO S(7), KERKULCS S(13), CIKKSZAM S(11), ") + matrixColumns()},
        // The last computed monthly closing by article: quantities.
        {"cikkmatrix_keszlet",
         QStringLiteral("SZAMLASZAM S(6), EVHO S(7), KERKULCS S(13), CIKKSZAM S(11), ") + matrixColumns()},
    };
}

std::vector<KeyDef> stockKeys() {
    std::vector<KeyDef> keys;
    // Lines are read per document in entry order and (but the daily
    // summary's, see stockUnkeyedColumns) per article in date order. These
    // keys answer the look-ups by document number and by article too, so the
    // lines keep no index of their own on KOD and CIKKSZAM: each posting's
    // lines go into two indexes fewer.
    for (const char* lines : {"kbtet", "mktet", "helytet", "mktet_ossz"})
        keys.push_back({lines, "kod_id", "KOD,id", true});
    for (const char* lines : {"kbtet", "mktet", "helytet"})
        keys.push_back({lines, "cikkszam_datum", "CIKKSZAM,DATUM", true});
    // The closing stock sums the quantities of a period's receipts and issues
    // by article: these indexes answer that alone, and the look-ups by date.
    // Prices stay out of them, as repricing rewrites every line's price.
    for (const char* lines : {"kbtet", "mktet"})
        keys.push_back({lines, "datum_cikkszam_keszlet", "DATUM,CIKKSZAM,KESZLET", true});
    // The daily summary document is found by its date text.
    keys.push_back({"mszkifej_ossz", "cdatum", "cdatum"});
    // A month's closing stock, and the closing matrix by month and account.
    keys.push_back({"zkeszlet", "evho_cikkszam_keszlet", "EVHO,CIKKSZAM,KESZLET"});
    keys.push_back({"matrix", "kerkulcs", "KERKULCS"});
    return keys;
}

std::vector<UnkeyedColumn> stockUnkeyedColumns() {
    // The daily summary's lines are read by their head only (its article's
    // line is found among them); on years of data an article key would cost
    // every issue one index block per article of the day.
    return {{"mktet_ossz", "CIKKSZAM"}};
}

} // namespace schema
