#pragma once
// Program-wide settings: loaded from the settings tables "system" and
// "system_plus" when the main window is created, read by every subsystem.
#include "platform/db/dataset.h"

#include <QString>

namespace ufooldal {

inline QString adatbazisnev = QStringLiteral("pelvar_22x_2019"); // database name (login_emb.conf)
inline QString adatbazisutvonal;   // absolute database directory, ends with "/"
inline QString prgvaltozat = QStringLiteral("222");
inline QString foraktarszam;       // main store number
inline QString tulajnev;           // owner name (report heads)
inline QString tulajadoszam;
inline QString tulajbank;
inline QString tulajcim;
inline QString tulajvaros;         // postcode + " " + town
inline QString fejlecszo1 = QStringLiteral("   Konyhák    ");
inline QString fejlecszo2 = QStringLiteral("anyagprogramja");
inline QString alairasszoveg;
inline bool logokell = false;
inline bool jelszokell = false;
inline bool hangkell = false;
inline QString taroltjelszo;
inline QString aktjelszo = QStringLiteral(".");
inline QString aktualisev;         // current year
inline QString aktbizeloszam;      // document-number prefix
inline QString etlapszoveg;
inline bool reggelikell = false, tizoraikell = false, ebedkell = false, uzsonnakell = false,
            vacsorakell = false, ebedbkell = false, ebedckell = false, utovacskell = false;
inline QString telefon1, telefon2;
inline QString akthonap;           // open month yyyy.mm
inline QString lablecszoveg;       // report footer line
inline bool automentes = true;
inline bool bruttoar = false;
inline QString mentesutvonal;      // backup folder offered by the restore forms
inline bool otrekerekiteskell = false;
inline QString ugyfelazonosito;    // customer id in backup file names
inline QString arforras = QStringLiteral("ELS Elszámolói egységár");
inline QString aktdolgozokod;
inline QString aktdolgozonev;
// The shared look-up options: case-insensitive prefix match (where a person
// searches; writers match whole keys).
inline db::LocateOptions keresopcio = db::kPrefixLookup;
inline bool progmod = false;
inline int folyamatmax = 242;
inline int hatterkepszam = 0;
inline QString listaszuro, gyujtesmod, szamlaszamszuro, hetdatumtol, hetdatumig, mentettmuvelet;
inline QString aktidokod;
inline QString receptkorcsoport;
inline QString etlapforma;
inline int napokszama = 0;

// The fixed report footer text.
QString footerText();

// A developer's machine (a file "fejleszto.flag" in the working directory)
// skips the daily backup and the start-up write-back.
bool isDeveloperMachine();

} // namespace ufooldal
