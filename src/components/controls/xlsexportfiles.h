#pragma once
// Names and texts the spreadsheet export shares between its sources.
#include <QString>

namespace db {
class DataSet;
}

namespace xlsfiles {

inline const char* const kAppError = "MSExcel applikáció hiba.";
inline const char* const kExportError = "Hiba: Nem exportálható az adat.";
inline const char* const kProgressText = "Exportálás adata...";

// Spreadsheets are .xlsx; an old ".xls" name keeps its base name.
QString xlsxName(const QString& path);
// The name a table is known by in a file name: the window's title, else
// the table's; characters a file name cannot hold become blanks.
QString readableBase(const QString& title, const db::DataSet* ds);
// A new workbook goes into excelbe under its table's name and the time,
// never over an earlier one.
QString excelbeTarget(const QString& base);

// A window zoom or print scale the spreadsheet takes: 10 to 400 per cent.
bool zoomInRange(int percent);
QString zoomError(int percent);

} // namespace xlsfiles
