#pragma once
// The main window's shared routines that need no window: rounding of cash
// amounts, spreadsheet column letters, monthly waste rates, counters in the
// settings row, quote stripping and the date-format check.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace routines {

// Rounds an amount on its last digit to 0 or 5 (12 → 10, 13 → 15, 18 → 20).
double otrekerekites(double beszam);

// Spreadsheet column letters "A"…"Z", "AA"…"AQ" to 1…43; 0 for anything else.
int od(const QString& foszlop);

// Waste percentage of an article in the open month (yyyy.mm): the month's
// column "szarMM" when it holds a value, otherwise HULLADEK; 0 for an
// unknown article. The article is matched on its whole code.
double szarkereso(db::Connection& conn, const QString& cikkszam, const QString& akthonap);
// The two halves of szarkereso for callers that read many articles in one
// query: the article column of the month ("SZAR03"; db::DbError for a bad
// month), and the rate from that column's value and HULLADEK (NULL reads 0).
QString szarkeresoColumn(const QString& akthonap);
double szarkeresoRate(const QVariant& monthly, const QVariant& hulladek);

// Next producer-receipt number from system.OSTERMKOD ("00001" after an empty
// counter); the counter is stored at once. Throws db::DbError on a non-numeric counter.
QString ostermkodker(db::Connection& conn);
// Next six-character time code from system.IDOKOD.
QString idokodker(db::Connection& conn);

// Strips enclosing double quotes: "\"abc\"" gives "abc".
QString idezojel_vagas(const QString& smnev);
// Strips a leading double quote and the last character (at most 200 characters).
QString vagas(const QString& mfilenev);

// Messages of the date-format check for a formatted short date (empty when
// the text has 11 characters and "." as fifth).
QStringList datumforma_uzenetek(const QString& formattedToday);

} // namespace routines
