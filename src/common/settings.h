#pragma once
// The settings of the running program: loaded from the settings tables
// "system" and "system_plus" when the main window is created, read by every
// subsystem through session::current().
#include "platform/db/dataset.h"

#include <QString>

namespace session {

struct Settings {
    QString adatbazisnev = QStringLiteral("pelvar_22x_2019"); // database name (login_emb.conf)
    QString adatbazisutvonal;                                 // absolute database directory, ends with "/"
    QString prgvaltozat = QStringLiteral("222");
    QString foraktarszam; // main store number
    QString tulajnev;     // owner name (report heads)
    QString tulajadoszam;
    QString tulajbank;
    QString tulajcim;
    QString tulajvaros; // postcode + " " + town
    QString fejlecszo1 = QStringLiteral("   Konyhák    ");
    QString fejlecszo2 = QStringLiteral("anyagprogramja");
    QString alairasszoveg;
    bool logokell = false;
    bool jelszokell = false;
    bool hangkell = false;
    QString taroltjelszo;
    QString aktjelszo = QStringLiteral(".");
    QString aktualisev;    // current year
    QString aktbizeloszam; // document-number prefix
    QString etlapszoveg;
    bool reggelikell = false, tizoraikell = false, ebedkell = false, uzsonnakell = false, vacsorakell = false,
         ebedbkell = false, ebedckell = false, utovacskell = false;
    QString telefon1, telefon2;
    QString akthonap;     // open month yyyy.mm
    QString lablecszoveg; // report footer line
    bool automentes = true;
    bool bruttoar = false;
    QString mentesutvonal; // backup folder offered by the restore forms
    bool otrekerekiteskell = false;
    QString ugyfelazonosito; // customer id in backup file names
    QString arforras = QStringLiteral("ELS Elszámolói egységár");
    QString aktdolgozokod;
    QString aktdolgozonev;
    // The shared look-up options: case-insensitive prefix match (where a person
    // searches; writers match whole keys).
    db::LocateOptions keresopcio = db::kPrefixLookup;
    bool progmod = false;
    int folyamatmax = 242;
    int hatterkepszam = 0;
    QString mentettmuvelet; // the status line a launcher's trail put aside
    QString aktidokod;
    QString receptkorcsoport;
};

// The one instance the running program reads and changes (tests restore it
// after each case).
Settings& current();

// The fixed report footer text.
QString footerText();

// A developer's machine (a file "fejleszto.flag" in the working directory)
// skips the daily backup and the start-up write-back.
bool isDeveloperMachine();

} // namespace session
