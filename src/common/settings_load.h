#pragma once
// Loading the program-wide settings from the settings rows when the main
// window is created, and the values written back into "system" at start.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

namespace settingsload {

struct Months {
    QString akthonap;    // open month yyyy.mm: the month after the last closed day
    QString lezarthonap; // last closed month yyyy.mm
};
// From the last closed day LEZARTHO (an empty date counts as day 0).
Months deriveMonths(const QDate& lezartho);

// Reads "system" and "system_plus" into the session settings (besides
// the database name and path). Throws db::DbError when the rows cannot be read.
void loadProgramSettings(db::Connection& conn);
// Owner line of the main window: name, postcode and town, street.
QString ownerLine();
// OP_NEV, PRG_VER and KONYHA_UTV of the settings row.
void writeBackStartValues(db::Connection& conn, const QString& workDir);

} // namespace settingsload
