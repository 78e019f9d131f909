#pragma once
// The article master as a table of texts (the processing grid of the
// article browser) and its spreadsheet export.
#include "platform/db/dataset.h"

#include <QString>
#include <QStringList>

#include <set>
#include <vector>

namespace articles {

// Default name of the article export (relative to the working directory).
inline const char* const kArticleSheetName = "excelbe/cikktorzs.xlsx";

// Captions of the 35 columns of the processing grid.
QStringList articleGridHeader();
// The processing grid's texts of the current article.
QStringList articleGridRow(db::DataSet& articles);

// A number as the grid shows it: general format, up to 15 significant digits, "," as decimal sign.
QString generalNumber(double v);

// Writes rows (row 0 is the header) into a new workbook: rows are written
// from the first one while their first cell is filled, columns 0-20 into
// spreadsheet columns 1-21, the numeric ones (VAT rate, stock, prices,
// nutrients) as numbers and the rest as text. The folder "excelbe" and the
// file's folder are created. A ".xls" name is written as ".xlsx". Returns the
// path written. Throws sheet::SheetError when the file cannot be written.
QString writeArticleSheet(const std::vector<QStringList>& rows, const QString& fileName);
// The same for any grid, with its first `columns` columns; the cells of
// numberColumns (0-based) below the heading are written as numbers when they read as one.
QString writeGridSheet(const std::vector<QStringList>& rows, const QString& fileName, int columns,
                       const std::set<int>& numberColumns = {});

// The spreadsheet name for a typed name: ".xls" becomes ".xlsx", "\" becomes "/".
QString sheetFileName(const QString& typed);

} // namespace articles
