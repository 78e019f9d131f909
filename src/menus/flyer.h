#pragma once
// The two-week menu flyer: the lunches (plain, B and C) of one work number
// over two weeks from a Monday, Monday to Saturday, collected into the work
// tables `menu_het1` and `menu_het2` (18 rows each: three per day), and
// written from them as one spreadsheet with both sides or as a front and a
// back spreadsheet. The work tables keep the last collection, so the files
// can be written again without collecting again.
#include "menus/sheet_output.h"
#include "menuprint/week_lines.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace menus {

inline const QString kFlyerDefaultName = QStringLiteral("kethetes-etlap");
inline constexpr int kFlyerDays = 6; // Monday to Saturday
inline constexpr int kFlyerRowsPerWeek = 18;

// ---- the weeks and the texts of the page

struct FlyerWeek {
    QString code; // "22 hét"
    QDate from, to;
};
// "22 hét //2016.05.30. - 2016.06.05. //"
QString validityLine(const FlyerWeek& week);

// What choosing the first week fills in on the page.
struct FlyerWeekFields {
    QString het;        // Ed_het: the first week's code
    QString kezdodatum; // Ed_kezdodatum: its Monday as a day key ("2016.05.30")
    QString zarodatum;  // Ed_zarodatum: the Monday + 13 days, short date
    QString hetolig1, hetolig2;
    QString xlsnev;            // "kethetes-etlap-2016-22-23het.xlsx"
    QString rendelesiHatarido; // the Monday − 7 days, short date
};
FlyerWeekFields flyerWeekFields(const FlyerWeek& first, const FlyerWeek& second, const QString& aktualisev);
// The week after `week` (its Monday + 7), coded by its ISO week number.
FlyerWeek followingWeek(const FlyerWeek& week);

// The notice of the one-sheet file.
QString flyerNotice(const QString& hatarido, const QString& telefon1, const QString& telefon2);
// The two notice lines of the two-file front (B28, B30).
QString flyerDeadlineLine(const QString& hatarido);
QString flyerPhoneLine(const QString& telefon1, const QString& telefon2);

// ---- collection

struct FlyerRow {
    QString datmenukod, menukod, datum; // "2016.05.30A", "A", "2016.05.30"
    QString nev;                        // the dishes joined by ","; 120 characters
    double energia = 0, feherje = 0, koleszteri = 0, szenhidrat = 0, zsir = 0, cukor = 0, so = 0,
           teleZsir = 0, tranZsir = 0, t1 = 0, t2 = 0, t3 = 0;
    QString alergenek; // "Allergének: Glutén Tej"; 160 characters
};
using FlyerWeeks = std::array<std::vector<FlyerRow>, 2>;

struct FlyerCollection {
    FlyerWeeks weeks;
    int lines = 0; // menu lines that landed in a row
    menuprint::GatherWarnings warnings;
};

// The empty rows of the two weeks from `firstDay`.
FlyerWeeks emptyFlyerWeeks(const QDate& firstDay);
// Collects the lunch lines of the 14 days whose work number has the first
// three characters of `workNumber`: plain lunch (meal "3 Ebéd") into the
// rows without a letter, lunch B ("6 Ebéd") into "A", lunch C ("8 Ebéd")
// into "B". Each row gets the dish names, the sums of the values and the
// short names of every allergen of the dishes' recipes, each once (whole
// code). Lines of other meals, of Sundays or without a row add nothing.
// Throws db::DbError when the menu cannot be read.
FlyerCollection collectFlyer(db::Connection& conn, const QDate& firstDay, const QString& workNumber,
                             const std::function<void(const QString&)>& progress = {});
// Replaces the rows of `menu_het1` and `menu_het2` under a write lock.
// Throws db::DbError.
void storeFlyer(db::Connection& conn, const FlyerWeeks& weeks);
// The rows of the two work tables in the order they were written.
FlyerWeeks loadFlyer(db::Connection& conn);

// The nutrient text of a row (`tapszerk1`, `tapszerk2`), one line.
QString flyerNutrientText(const FlyerRow& row);

// ---- the spreadsheets

struct FlyerFiles {
    QString oneSheet, front, back;
};
// The files of a typed name (made safe, kept inside the folder).
FlyerFiles flyerFiles(const QString& typedName, const QString& folder = kSheetFolder);

struct FlyerTexts {
    QString hetolig1, hetolig2, tulajdonos, rendelesiHatarido, telefon1, telefon2;
    QString xlsnev;
    QString folder = kSheetFolder;
};
// Both sides on one sheet.
SheetResult writeFlyerOneSheet(const FlyerTexts& texts, const FlyerWeeks& weeks);
// The front, then the back; a failed front does not stop the back.
std::array<SheetResult, 2> writeFlyerTwoSheets(const FlyerTexts& texts, const FlyerWeeks& weeks);

} // namespace menus
