// Tables of the data module, with their columns as the program declares them.
// Generated once from the column lists of the data module; edit by hand.
#include "data/schema.h"

namespace schema {

std::vector<TableDef> dataModuleTables() {
    return {
        // Partners: the suppliers of the receipts with address, bank, tax and payment data.
        {"ugyfelek",
         "KOD S(5), NEV1 S(30), NEV2 S(30), IRSZAM S(4), TAVOLSAG SI, VAROS S(20), CIM S(25), "
         "PENZ_INTEZ S(15), SZAMLASZAM S(30), TELEFON S(15), TELEFAX S(15), F_KOD SI, SZURO B, "
         "INFORMACIO M, FIZMOD S(10), ATUT_HAT SI, KEDVEZMENY S(2), ADOSZAM S(13), "
         "OSTERMIGSZ S(7), SZULHELY S(30), SZULIDO D, ANYJANEVE S(30), ADOAZONOS S(10), SZAM F, "
         // Columns of the partner dialog.
         "TAJSZAM S(30), REGSZAM S(30), CS_G_NY_SZ S(30), VADOMOD S(60), LEANYKORIN S(40), T1 S(40)"},
        // Heads of the receipts (purchase invoices); lines in kbtet.
        {"kulbefej", "KOD S(8), UTTORES S(3), NEV S(1), AVKOD S(5), UIKOD S(3), EGYEDIVEVO B, BIZSZAM S(30), "
                     "AFA_ERTEK F, SZAMLFT F, KEDVEZMENY SI, POTL_FT F, POTL_NKELL B, POTL_DATUM D, DATUM D, "
                     "TELJ_DAT D, FIZ_HAT D, FIZMOD S(10), RENDMOD S(10), DRENDNEV S(10), DCSEKKSZAM S(15), "
                     "SZLSZAM S(10), F_KOD B, SZURO B, TELJESITVE D, LEZARVA S(1), STORNO S(8), AVNEV S(30), "
                     "AVCIM S(25), AVIRSZAM S(4), RAKTARSZAM S(5), MEGJEGYZES M"},
        // Heads of the stock corrections; lines in helytet.
        {"helyfej", "KOD S(8), NEV S(1), AVKOD S(5), UIKOD S(3), EGYEDIVEVO B, BIZSZAM S(10), AFA_ERTEK F, "
                    "SZAMLFT F, KEDVEZMENY SI, POTL_FT F, POTL_NKELL B, POTL_DATUM D, DATUM D, TELJ_DAT D, "
                    "FIZ_HAT D, FIZMOD S(10), RENDMOD S(10), DRENDNEV S(10), DCSEKKSZAM S(15), "
                    "SZLSZAM S(10), F_KOD B, SZURO B, TELJESITVE D, LEZARVA S(1), STORNO S(8), AVNEV S(30), "
                    "AVCIM S(25), AVIRSZAM S(4), RAKTARSZAM S(5)"},
        // Lines of the stock corrections: the articles whose stock is corrected, quantity and price.
        {"helytet", "KOD S(8), NEV S(50), ITJ S(15), RAKKOD S(3), AVKOD S(11), GYARTO S(2), SZALLITO S(3), "
                    "SORSZAM S(5), KESZLET F, BESZAR F, EGYSEGAR F, VEVOKOD S(3), AFA F, DATUM D, "
                    "MEGYSEG S(5), CIKKSZAM S(11), ERTEK F, SZURO B, RAKTARSZAM S(5), IDOKOD S(6)"},
        // The inventory sheet: each article's book stock beside the stock counted.
        {"leltar", "RAKTARSZAM S(5), CIKKSZAM S(11), KESZLET F, LKESZLET F, EGYSEGAR F, BEIRVA B"},
        // Articles: stock, prices (also per month), nutrients, allergens, E-numbers, the lists' work columns.
        {"cikktorzs",
         "KOD S(11), NEV S(50), SZURO B, INFORMACIO M, AFA S(2), KESZLET F, BESZAR F, ELADAR F, "
         "ITJSZTJ S(12), MEGYSEG S(5), OKESZLET F, SZAM F, ERTEK F, OERTEK F, EGYSEGAR F, "
         "MAXBESZAR F, UTBESZAR F, EUTBESZAR F, EMAXBESZAR F, MINKESZLET F, MAXKESZLET F, "
         "RAKMIN F, RAKMAX F, RENDELVE F, LEKOTVE F, FOKSZAM S(2), SZAMLASZAM S(6), KARTONSZAM F, "
         "ZSIR F, KOLESZTERI F, FEHERJE F, SZENHIDRAT F, KALORIA F, HULLADEK F, KALORIA_KK F, "
         "SZAR01-SZAR12 F, VITAMIN_A F, VITAMIN_B F, VITAMIN_C F, VITAMIN_D F, VITAMIN_E F, "
         "VITAMIN_K F, ROST F, AVKOD S(5), SZAV_LEJAR D, BEV_DATUMA D, KIAD_ME F, HELYSEG S(20), "
         "POLC S(20), SORSZAMA S(20), SZAM1-SZAM3 F, VONALKOD S(15), KESZLET1-KESZLET5 F, "
         "MEGYSEGAR F, MKESZLET F, MERTEK F, PHA F, CUKOR F, ALERG1-ALERG9 S(2), SO F, T1-T3 F, "
         "TELE_ZSIR F, TRAN_ZSIR F, EKOD1-EKOD9 S(10)"},
        // Recipe heads: portions, age group, category, price and nutrients; lines in recepttet.
        {"receptfej", "KOD S(5), NEV S(50), DATUM D, FKOD SI, SZURO B, EGYSEGAR F, ENERGIA F, KOLESZTERI F, "
                      "ZSIR F, FEHERJE F, SZENHIDRAT F, ADAGSZAM SI, INFORMACIO M, KORCSOPORT S(15), "
                      "KATEGORIA S(15), CUKOR F, SO F, MEGYSEG S(10), ME_1ADAG F, ORV_ETTIP S(20), "
                      "VITAMIN_A F, VITAMIN_B F, VITAMIN_C F, VITAMIN_D F, VITAMIN_E F, VITAMIN_K F, ROST F, "
                      "PHA F, T1-T3 F, ALER1-ALER9 S(2), TELE_ZSIR F, EKOD1-EKOD9 S(10), TRAN_ZSIR F, "
                      "KISZ_MEGYS S(10), KISZ_VALTO F, id LW"},
        // Recipe lines: an article's quantity in a recipe, with its waste and nutrients.
        {"recepttet", "NEV S(50), ITJ S(15), RAKKOD S(3), AVKOD S(11), GYARTO S(2), SZALLITO S(3), "
                      "SORSZAM S(5), KESZLET F, BESZAR F, EGYSEGAR F, VEVOKOD S(3), AFA F, DATUM D, "
                      "MEGYSEG S(5), CIKKSZAM S(11), ERTEK F, SZURO B, RAKTARSZAM S(5), IDOKOD S(6), ZSIR F, "
                      "KOLESZTERI F, ENERGIA F, FEHERJE F, SZENHIDRAT F, KOD S(5), CUKOR F, SO F, T1-T3 F, "
                      "ALER1-ALER9 S(2), TELE_ZSIR F, HULLADEK F, TRAN_ZSIR F"},
        // Closing stock: each article's quantity, price and value at the end of a month (EVHO).
        {"zkeszlet", "AVKOD S(5), CIKKSZAM S(11), KESZLET F, AVCIKKSZAM S(16), EGYSEGAR F, RAKTARSZAM S(5), "
                     "SZURO B, EVHO S(7), ERTEK F, SZAMLASZAM S(6)"},
        // Opening stock: each article's quantity and price the stock is recomputed from.
        {"lastrk", "CIKKSZAM S(11), RAKTARSZAM S(5), DOLGOZOKOD S(5), MUNKASZAM S(11), KESZLET F, "
                   "EGYSEGAR F, ERTEK F, LEJAR D, CLEJAR S(10), EVHO D"},
        // Lines of the issues to work numbers: the articles issued, with their nutrients.
        {"mktet", "KOD S(8), KESZLET F, EGYSEGAR F, CIKKSZAM S(11), DATUM D, NEV S(50), ITJ S(15), "
                  "RAKKOD S(3), AVKOD S(11), GYARTO S(2), SZALLITO S(3), SORSZAM S(5), BESZAR F, "
                  "VEVOKOD S(3), AFA F, DOLGOZO1 S(3), SZAZALEK1 F, DOLGOZO2 S(3), SZAZALEK2 F, "
                  "DOLGOZO3 S(3), SZAZALEK3 F, EGYEDIVEVO B, MEGYSEG S(5), ERTEK F, SZURO B, "
                  "RAKTARSZAM S(5), IDOKOD S(6), ZSIR F, FEHERJE F, KOLESZTERI F, SZENHIDRAT F, KALORIA F, "
                  "CUKOR F, SO F, ALER1-ALER9 S(2), T1-T3 F, TELE_ZSIR F, TRAN_ZSIR F"},
        // The menu tables hold the decimal types of their maintenance ("Étlapok -> decimal").
        // Lines of the menus: a dish of a day, work number and meal; portions, price, nutrients per portion.
        {"etlaptet",
         "NEV S(50), MUNKASZAM S(11), ETKNAPSZAK S(10), SORSZAM S(5), KESZLET N(14,4), BESZAR N(12,2), "
         "EGYSEGAR N(12,2), DATUM D, MEGYSEG S(5), RECEPTKOD S(5), ERTEK N(12,2), SZURO B, RAKTARSZAM S(5), "
         "IDOKOD S(6), ZSIR N(14,4), KOLESZTERI N(14,4), ENERGIA N(14,4), FEHERJE N(14,4), "
         "SZENHIDRAT N(14,4), BIZSZAM S(8), KOD S(10), CUKOR N(14,4), "
         "SO N(14,4), T1-T3 N(14,4), TELE_ZSIR N(14,4), TRAN_ZSIR N(14,4), HULLADAEK N(5,2)"},
        // Heads of the issues to work numbers: the day, work number, recipe and portions; lines in mktet.
        {"mszkifej", "KOD S(8), NEV S(1), UIKOD S(3), EGYEDIVEVO B, BIZSZAM S(10), AFA_ERTEK F, SZAMLFT F, "
                     "KEDVEZMENY SI, POTL_FT F, POTL_NKELL B, POTL_DATUM D, DATUM D, TELJ_DAT D, FIZ_HAT D, "
                     "DRENDNEV S(10), DCSEKKSZAM S(15), SZLSZAM S(10), F_KOD B, SZURO B, TELJESITVE D, "
                     "FIZMOD S(10), RENDMOD S(10), LEZARVA S(1), STORNO S(8), AVKOD S(11), UTTORES S(3), "
                     "ADAGSZAM F, NORMA F, RECEPT S(5), ZSIR F, FEHERJE F, KOLESZTERI F, SZENHIDRAT F, "
                     "KALORIA F, AVNEV S(80), AVCIM S(25), AVIRSZAM S(4), AVNEV1 S(80), CUKOR F, SO F, "
                     "T1-T3 F, ALER1-ALER9 S(2), TELE_ZSIR F, TRAN_ZSIR F"},
        // Lines of the receipts: the articles bought, quantity, price and the
        // value the line was given (a value typed keeps its cents, whatever
        // the price rounded from it).
        {"kbtet", "KOD S(8), ITJ S(15), RAKKOD S(3), GYARTO S(2), SZALLITO S(3), SORSZAM S(5), KESZLET F, "
                  "BESZAR F, EGYSEGAR F, VEVOKOD S(3), AFA F, DATUM D, MEGYSEG S(5), NEV S(50), SZURO B, "
                  "CIKKSZAM S(11), AVKOD S(11), RAKTARSZAM S(5), IDOKOD S(6), SZAV_LEJAR D, ERTEK F"},
        // Delivery places: name, address and work number.
        {"kiszallitasok",
         "KOD S(5), NEV S(80), IRSZAM S(4), VAROS S(40), CIM S(40), SZURO B, INFORMACIO M, mszkod S(3), "
         "msznev S(40)"},
        // Heads of the menus: one per day and work number (KOD the day's key); lines in etlaptet.
        {"etlapok",
         "NEV S(50), ETKNAPSZAK S(10), MUNKASZAM S(11), DATUM D, FKOD SI, SZURO B, EGYSEGAR N(12,2), "
         "ENERGIA N(14,4), KOLESZTERI N(14,4), ZSIR N(14,4), FEHERJE N(14,4), SZENHIDRAT N(14,4), "
         "ADAGSZAM SI, INFORMACIO M, NORMAEAR N(12,2), KOD S(10), "
         "VITAMIN_A N(14,4), VITAMIN_B N(14,4), VITAMIN_C N(14,4), VITAMIN_D N(14,4), VITAMIN_E N(14,4), "
         "VITAMIN_K N(14,4), PHA N(14,4), ROST N(14,4), "
         "CUKOR N(14,4), SO N(14,4), T1-T3 N(14,4), TELE_ZSIR N(14,4), TRAN_ZSIR N(14,4)"},
        // Recipe heads of issues: no form fills it, "Bizonylatok törlése" empties it.
        {"receptfej_kiadas",
         "KOD S(30), NEV S(50), DATUM D, FKOD SI, SZURO B, EGYSEGAR F, ENERGIA F, KOLESZTERI F, "
         "ZSIR F, FEHERJE F, SZENHIDRAT F, ADAGSZAM SI, INFORMACIO M, KORCSOPORT S(15), "
         "KATEGORIA S(15), CUKOR F, MEGYSEG S(10), ME_1ADAG F, ORV_ETTIP S(20)"},
        // Recipe lines of issues: no form fills it, "Bizonylatok törlése" empties it.
        {"recepttet_kiadas",
         "NEV S(50), ITJ S(15), RAKKOD S(3), AVKOD S(11), GYARTO S(2), SZALLITO S(3), "
         "SORSZAM S(5), KESZLET F, BESZAR F, EGYSEGAR F, VEVOKOD S(3), AFA F, DATUM D, "
         "MEGYSEG S(5), CIKKSZAM S(11), ERTEK F, SZURO B, RAKTARSZAM S(5), IDOKOD S(6), ZSIR F, "
         "KOLESZTERI F, ENERGIA F, FEHERJE F, SZENHIDRAT F, KOD S(30)"},
        // A day's dishes, three groups of five: no form fills it, "Bizonylatok törlése" empties it.
        {"etlap1", "MUNKASZAM S(11), DATUM D, CDATUM S(12), CNAP S(10), MSZDATUM S(23), RECKOD_N1 S(5), "
                   "RECNEV_N1 S(40), EAR_N1 F, RECKOD_N2 S(5), RECNEV_N2 S(40), EAR_N2 F, RECKOD_N3 S(5), "
                   "RECNEV_N3 S(40), EAR_N3 F, RECNEV_N4 S(40), EAR_N4 F, ADAG_N F, OEAR_N F, "
                   "RECKOD_E1 S(5), RECNEV_E1 S(40), EAR_E1 F, RECKOD_E2 S(5), RECNEV_E2 S(40), EAR_E2 F, "
                   "RECKOD_E3 S(5), RECNEV_E3 S(40), EAR_E3 F, RECKOD_E4 S(5), RECNEV_E4 S(40), EAR_E4 F, "
                   "ADAG_E F, OEAR_E F, RECKOD_C1 S(5), RECNEV_C1 S(40), EAR_C1 F, RECKOD_C2 S(5), "
                   "RECNEV_C2 S(40), RECKOD_C3 S(5), RECNEV_C3 S(40), EAR_C3 F, RECKOD_C4 S(5), "
                   "RECNEV_C4 S(40), EAR_C4 F, ADAG_C F, OEAR_C F, NCM_G F, NCM_KCAL F, SZOVEG_N M, "
                   "SZOVEG_E M, SZOVEG_C M, RECKOD_N4 S(5), EAR_C2 F, RECKOD_N5 S(5), RECNEV_N5 S(40), "
                   "EAR_N5 F, RECKOD_E5 S(5), RECNEV_E5 S(40), EAR_E5 F, RECKOD_C5 S(5), RECNEV_C5 S(40), "
                   "EAR_C5 F"},
        // etlap1's rows, a second set: no form fills it, "Bizonylatok törlése" empties it.
        {"etlap1_a", "MUNKASZAM S(11), DATUM D, CDATUM S(12), CNAP S(10), MSZDATUM S(23), RECKOD_N1 S(5), "
                     "RECNEV_N1 S(40), EAR_N1 F, RECKOD_N2 S(5), RECNEV_N2 S(40), EAR_N2 F, RECKOD_N3 S(5), "
                     "RECNEV_N3 S(40), EAR_N3 F, RECNEV_N4 S(40), EAR_N4 F, ADAG_N F, OEAR_N F, "
                     "RECKOD_E1 S(5), RECNEV_E1 S(40), EAR_E1 F, RECKOD_E2 S(5), RECNEV_E2 S(40), EAR_E2 F, "
                     "RECKOD_E3 S(5), RECNEV_E3 S(40), EAR_E3 F, RECKOD_E4 S(5), RECNEV_E4 S(40), EAR_E4 F, "
                     "ADAG_E F, OEAR_E F, RECKOD_C1 S(5), RECNEV_C1 S(40), EAR_C1 F, RECKOD_C2 S(5), "
                     "RECNEV_C2 S(40), RECKOD_C3 S(5), RECNEV_C3 S(40), EAR_C3 F, RECKOD_C4 S(5), "
                     "RECNEV_C4 S(40), EAR_C4 F, ADAG_C F, OEAR_C F, NCM_G F, NCM_KCAL F, SZOVEG_N M, "
                     "SZOVEG_E M, SZOVEG_C M, RECKOD_N4 S(5), EAR_C2 F, RECKOD_N5 S(5), RECNEV_N5 S(40), "
                     "EAR_N5 F, RECKOD_E5 S(5), RECNEV_E5 S(40), EAR_E5 F, RECKOD_C5 S(5), RECNEV_C5 S(40), "
                     "EAR_C5 F"},
        // etlap1's rows, a third set: no form fills it, "Bizonylatok törlése" empties it.
        {"etlap1_b", "MUNKASZAM S(11), DATUM D, CDATUM S(12), CNAP S(10), MSZDATUM S(23), RECKOD_N1 S(5), "
                     "RECNEV_N1 S(40), EAR_N1 F, RECKOD_N2 S(5), RECNEV_N2 S(40), EAR_N2 F, RECKOD_N3 S(5), "
                     "RECNEV_N3 S(40), EAR_N3 F, RECNEV_N4 S(40), EAR_N4 F, ADAG_N F, OEAR_N F, "
                     "RECKOD_E1 S(5), RECNEV_E1 S(40), EAR_E1 F, RECKOD_E2 S(5), RECNEV_E2 S(40), EAR_E2 F, "
                     "RECKOD_E3 S(5), RECNEV_E3 S(40), EAR_E3 F, RECKOD_E4 S(5), RECNEV_E4 S(40), EAR_E4 F, "
                     "ADAG_E F, OEAR_E F, RECKOD_C1 S(5), RECNEV_C1 S(40), EAR_C1 F, RECKOD_C2 S(5), "
                     "RECNEV_C2 S(40), RECKOD_C3 S(5), RECNEV_C3 S(40), EAR_C3 F, RECKOD_C4 S(5), "
                     "RECNEV_C4 S(40), EAR_C4 F, ADAG_C F, OEAR_C F, NCM_G F, NCM_KCAL F, SZOVEG_N M, "
                     "SZOVEG_E M, SZOVEG_C M, RECKOD_N4 S(5), EAR_C2 F, RECKOD_N5 S(5), RECNEV_N5 S(40), "
                     "EAR_N5 F, RECKOD_E5 S(5), RECNEV_E5 S(40), EAR_E5 F, RECKOD_C5 S(5), RECNEV_C5 S(40), "
                     "EAR_C5 F"},
        // Employees: name, work number, boss flag and password.
        {"dolgozok", "KOD S(5), NEV S(30), ANEV S(20), MUNKASZAM S(10), F_KOD SI, SZURO B, SZURO1 B, "
                     "INFORMACIO M, FONOK B, SZAM1-SZAM3 F, JELSZO S(12), EMLEKEZTET S(40)"},
        // Allergens: code, name and the abbreviation the menu prints show.
        {"alergenek", "KOD S(2), NEV S(160), SZURO B, INFORMACIO M, FKOD F, ROVIDITES S(16)"},
        // Work numbers (eating groups): meal headcounts and prices, norms and nutrient ranges.
        {"munkaszamok",
         "kod S(11), nev S(40), informacio M, szuro B, fkod F, szam F, rnorma F, tnorma F, "
         "enorma F, unorma F, vnorma F, reggeli_fo F, reggeli_ft F, tizorai_ft F, tizorai_fo F, "
         "ebed_fo F, ebed_ft F, uzsonna_ft F, uzsonna_fo F, vacsora_ft F, vacsora_fo F, "
         "ener_tol F, ener_ig F, fehsz_tol F, fehsz_ig F, zsirsz_tol F, zsirsz_ig F, "
         "szensz_tol F, szensz_ig F, hcksz_tol F, hcksz_ig F, sosz_tol F, sosz_ig F, cuksz_tol F, "
         "cuksz_ig F, t1_tol F, t1_ig F, t2_tol F, t2_ig F, t3_tol F, t3_ig F, t4_tol F, t4_ig F, "
         "t5_tol F, t5_ig F, id I"},
        // E-numbers (food additives) and what each means.
        {"ebetusok", "KOD S(10), NEV S(80), SKOD S(3), F_KOD SI, INFORMACIO M, SZURO B"},
        // Recommended values of the work numbers' columns; its first row is the common recommendation.
        {"munkaszamok_referencia",
         "kod S(11), nev S(40), informacio M, szuro B, fkod F, szam F, rnorma F, tnorma F, "
         "enorma F, unorma F, vnorma F, reggeli_fo F, reggeli_ft F, tizorai_ft F, tizorai_fo F, "
         "ebed_fo F, ebed_ft F, uzsonna_ft F, uzsonna_fo F, vacsora_ft F, vacsora_fo F, "
         "ener_tol F, ener_ig F, fehsz_tol F, fehsz_ig F, zsirsz_tol F, zsirsz_ig F, "
         "szensz_tol F, szensz_ig F, hcksz_tol F, hcksz_ig F, sosz_tol F, sosz_ig F, cuksz_tol F, "
         "cuksz_ig F, t1_tol F, t1_ig F, t2_tol F, t2_ig F, t3_tol F, t3_ig F, t4_tol F, t4_ig F, "
         "t5_tol F, t5_ig F, id I"},
        // Age groups with their nutrient norms (the recipes' KORCSOPORT starts with the code).
        {"kategoriak",
         "KOD S(2), NEV S(10), ENERGIA F, KOLESZTERI F, ZSIR F, FEHERJE F, SZENHIDRAT F, SZURO B, "
         "INFORMACIO M, FKOD F, CUKOR F, SO_TOL F, SO_IG F"},
        // Heads of the column recipes: one recipe with a column per age group; lines in recepttet_oszlop.
        {"receptfej_oszlop",
         "KOD S(5), NEV S(50), DATUM D, FKOD SI, SZURO B, EGYSEGAR F, ADAGSZAM SI, INFORMACIO M, "
         "KORCSOPORT S(15), KATEGORIA S(15), MEGYSEG S(10), ME_1ADAG F, ORV_ETTIP S(20), T1-T3 F, "
         "RECKOD01-RECKOD10 S(5), DIETA01-DIETA09 S(20), DIETA10 S(10), ME_1ADAG01-ME_1ADAG10 F"},
        // Lines of the column recipes: an article's quantity in each of the ten columns.
        {"recepttet_oszlop",
         "KOD S(5), NEV S(50), ITJ S(15), RAKKOD S(3), AVKOD S(11), GYARTO S(2), SZALLITO S(3), "
         "SORSZAM S(5), KESZLET F, BESZAR F, EGYSEGAR F, VEVOKOD S(3), AFA F, DATUM D, "
         "MEGYSEG S(5), CIKKSZAM S(11), ERTEK F, SZURO B, RAKTARSZAM S(5), IDOKOD S(6), ZSIR F, "
         "KOLESZTERI F, ENERGIA F, FEHERJE F, SZENHIDRAT F, CUKOR F, SO F, T1-T3 F, "
         "ALER1-ALER9 S(2), TELE_ZSIR F, HULLADEK F, TRAN_ZSIR F, KESZLET01-KESZLET10 F"},
        // Work table of the two-week flyer: the first week's lunches, three rows a day.
        {"menu_het1",
         "DATMENUKOD S(11), MENUKOD S(1), DATUM S(10), KOD S(5), ITJ S(15), RAKKOD S(3), "
         "AVKOD S(11), GYARTO S(2), SZALLITO S(3), SORSZAM S(5), KESZLET F, BESZAR F, EGYSEGAR F, "
         "VEVOKOD S(3), AFA F, MEGYSEG S(5), CIKKSZAM S(11), ERTEK F, SZURO B, RAKTARSZAM S(5), "
         "IDOKOD S(6), ZSIR F, KOLESZTERI F, ENERGIA F, FEHERJE F, SZENHIDRAT F, CUKOR F, SO F, "
         "T1-T3 F, ALER1-ALER9 S(2), TELE_ZSIR F, TRAN_ZSIR F, HULLADEK F, NEV S(120), "
         "ALERGENEK S(160)"},
        // Work table of the two-week flyer: the second week's lunches, three rows a day.
        {"menu_het2",
         "DATMENUKOD S(11), MENUKOD S(1), DATUM S(10), KOD S(5), ITJ S(15), RAKKOD S(3), "
         "AVKOD S(11), GYARTO S(2), SZALLITO S(3), SORSZAM S(5), KESZLET F, BESZAR F, EGYSEGAR F, "
         "VEVOKOD S(3), AFA F, MEGYSEG S(5), CIKKSZAM S(11), ERTEK F, SZURO B, RAKTARSZAM S(5), "
         "IDOKOD S(6), ZSIR F, KOLESZTERI F, ENERGIA F, FEHERJE F, SZENHIDRAT F, CUKOR F, SO F, "
         "T1-T3 F, ALER1-ALER9 S(2), TELE_ZSIR F, TRAN_ZSIR F, HULLADEK F, NEV S(120), "
         "ALERGENEK S(160)"},
        // Heads of the delivery documents (first version); lines in mktet_kiszal.
        {"mszkifej_kiszal",
         "KOD S(8), UTTORES S(1), NEV S(1), AVKOD S(11), UIKOD S(3), EGYEDIVEVO B, BIZSZAM S(10), "
         "AFA_ERTEK F, SZAMLFT F, KEDVEZMENY SI, POTL_FT F, POTL_NKELL B, POTL_DATUM D, DATUM D, "
         "TELJ_DAT D, FIZ_HAT D, FIZMOD S(10), RENDMOD S(10), DRENDNEV S(10), DCSEKKSZAM S(15), "
         "SZLSZAM S(10), F_KOD B, SZURO B, TELJESITVE D, LEZARVA S(1), AVNEV S(80), AVCIM S(25), "
         "AVIRSZAM S(4), AVNEV1 S(80), ELKESZITES S(20), KISZALLITA S(40), FOGYASZTH S(6)"},
        // Lines of the delivery documents (first version): the dishes and portions delivered.
        {"mktet_kiszal",
         "KOD S(8), NEV S(50), ITJ S(15), RAKKOD S(3), AVKOD S(11), GYARTO S(2), SZALLITO S(3), "
         "SORSZAM S(5), KESZLET F, BESZAR F, EGYSEGAR F, VEVOKOD S(3), AFA F, DOLGOZO1 S(3), "
         "SZAZALEK1 F, DOLGOZO2 S(3), SZAZALEK2 F, DOLGOZO3 S(3), SZAZALEK3 F, EGYEDIVEVO B, "
         "DATUM D, MEGYSEG S(5), CIKKSZAM S(5), ERTEK F, SZURO B, RAKTARSZAM S(5), IDOKOD S(6), "
         "ADAGSZAM F, EGYADAG F, EGYADAGME S(5), HOFOK S(6), MUNKASZAM S(3), MSZNEV S(40), "
         "KISZ_VALTO F"},
        // Heads of the delivery documents (second version): a place, day and meal; lines in mktet_kiszal2.
        {"mszkifej_kiszal2",
         "KOD S(30), UTTORES S(1), NEV S(1), AVKOD S(11), UIKOD S(3), EGYEDIVEVO B, "
         "BIZSZAM S(10), AFA_ERTEK F, SZAMLFT F, KEDVEZMENY SI, POTL_FT F, POTL_NKELL B, "
         "POTL_DATUM D, DATUM D, TELJ_DAT D, FIZ_HAT D, FIZMOD S(10), RENDMOD S(10), "
         "DRENDNEV S(10), DCSEKKSZAM S(15), SZLSZAM S(10), F_KOD B, SZURO B, TELJESITVE D, "
         "LEZARVA S(1), AVNEV S(80), AVCIM S(25), AVIRSZAM S(4), AVNEV1 S(80), ELKESZITES S(20), "
         "KISZALLITA S(40), FOGYASZTH S(6), MUNKASZAM S(3), ETK_TIP S(20), SORSZAM S(11), "
         "KOD_ROVID S(20)"},
        // Lines of the delivery documents (second version): the dishes and portions delivered.
        {"mktet_kiszal2",
         "KOD S(30), NEV S(50), ITJ S(15), RAKKOD S(3), AVKOD S(11), GYARTO S(2), SZALLITO S(3), "
         "SORSZAM S(5), KESZLET F, BESZAR F, EGYSEGAR F, VEVOKOD S(3), AFA F, DOLGOZO1 S(3), "
         "SZAZALEK1 F, DOLGOZO2 S(3), SZAZALEK2 F, DOLGOZO3 S(3), SZAZALEK3 F, EGYEDIVEVO B, "
         "DATUM D, MEGYSEG S(5), CIKKSZAM S(5), ERTEK F, SZURO B, RAKTARSZAM S(5), IDOKOD S(6), "
         "ADAGSZAM F, EGYADAG F, EGYADAGME S(5), HOFOK S(6), MUNKASZAM S(3), MSZNEV S(40), "
         "KISZ_VALTO F, ETK_TIP S(20), KOD_ROVID S(20)"},
        // The day planner's portions: per day, delivery place, meal and recipe.
        {"szerkesztett_kiszallitasok",
         "DATUM S(12), KISZALLITO S(5), RECEPTKOD S(5), KESZLET F, DATUM_ETK S(15), "
         "ETK_TIP S(20)"},
        // Heads of the daily summary issue documents, one a day (cdatum); lines in mktet_ossz.
        {"mszkifej_ossz",
         "KOD S(8), UTTORES S(3), NEV S(1), AVKOD S(11), UIKOD S(3), EGYEDIVEVO B, BIZSZAM S(10), "
         "AFA_ERTEK F, SZAMLFT F, KEDVEZMENY SI, POTL_FT F, POTL_NKELL B, POTL_DATUM D, DATUM D, "
         "TELJ_DAT D, FIZ_HAT D, FIZMOD S(10), RENDMOD S(10), DRENDNEV S(10), DCSEKKSZAM S(15), "
         "SZLSZAM S(10), F_KOD B, SZURO B, TELJESITVE D, LEZARVA S(1), STORNO S(8), AVNEV S(30), "
         "AVCIM S(25), AVIRSZAM S(4), ADAGSZAM F, NORMA F, RECEPT S(5), ZSIR F, FEHERJE F, "
         "KOLESZTERI F, SZENHIDRAT F, KALORIA F, id I, cdatum S(11)"},
        // Lines of the daily summary issue documents: the day's issues summed per article.
        {"mktet_ossz",
         "KOD S(8), NEV S(50), ITJ S(15), RAKKOD S(3), AVKOD S(11), GYARTO S(2), SZALLITO S(3), "
         "SORSZAM S(5), KESZLET F, BESZAR F, EGYSEGAR F, VEVOKOD S(3), AFA F, DOLGOZO1 S(3), "
         "SZAZALEK1 F, DOLGOZO2 S(3), SZAZALEK2 F, DOLGOZO3 S(3), SZAZALEK3 F, EGYEDIVEVO B, "
         "DATUM D, MEGYSEG S(5), CIKKSZAM S(11), ERTEK F, SZURO B, RAKTARSZAM S(5), IDOKOD S(6), "
         "ZSIR F, FEHERJE F, KOLESZTERI F, SZENHIDRAT F, KALORIA F, HULLADEK F"},
        // Delivery tickets: a recipient's portions of each meal on a day; lines in mktet_kiszal3.
        {"mszkifej_kiszal3",
         "kod S(25), uttores S(1), nev S(1), avkod S(11), uikod S(3), egyedivevo B, "
         "bizszam S(10), afa_ertek F, szamlft F, kedvezmeny SI, potl_ft F, potl_nkell B, "
         "potl_datum D, datum D, telj_dat D, fiz_hat D, fizmod S(10), rendmod S(10), "
         "drendnev S(10), dcsekkszam S(15), szlszam S(10), f_kod B, szuro B, teljesitve D, "
         "lezarva S(1), avnev S(80), avcim S(25), avirszam S(4), avnev1 S(80), elkeszites S(20), "
         "kiszallita S(40), fogyaszth S(6), munkaszam S(3), etk_tip S(20), sorszam S(11), "
         "kod_rovid S(16), id LW, etkezokod S(11), etkezonev S(45), osszadag LW, "
         "specetknev S(20), reggeli LW, tizorai LW, ebed LW, uzsonna LW, vacsora LW"},
        // Lines of the delivery tickets: the dishes of each meal.
        {"mktet_kiszal3",
         "kod S(25), nev S(50), itj S(15), rakkod S(3), avkod S(11), gyarto S(2), szallito S(3), "
         "sorszam S(5), keszlet F, beszar F, egysegar F, vevokod S(3), afa F, dolgozo1 S(3), "
         "szazalek1 F, dolgozo2 S(3), szazalek2 F, dolgozo3 S(3), szazalek3 F, egyedivevo B, "
         "datum D, megyseg S(5), cikkszam S(5), ertek F, szuro B, raktarszam S(5), idokod S(6), "
         "adagszam F, egyadag F, egyadagme S(5), hofok S(6), munkaszam S(3), msznev S(40), "
         "kisz_valto F, etk_tip S(20), kod_rovid S(16), id LW"},
    };
}

} // namespace schema
