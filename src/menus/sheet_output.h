#pragma once
// What the menu spreadsheets share: the folder they are written to, file
// names made safe from typed text, opening a template and saving a filled
// one, and the outcome of a write told to the user with its path and reason.
#include <QString>

namespace sheet {
class Workbook;
}

namespace menus {

// The folder of templates and written spreadsheets, under the working directory.
inline const QString kSheetFolder = QStringLiteral("excelbe");

// A file name from typed text that stays inside its folder: only the last
// part of a path counts, characters a file name cannot hold become "_",
// blanks and dots at the ends go and an ".xls" or ".xlsx" ending is taken
// off; the result is the base name without extension, or `fallback` when
// nothing is left.
QString safeBaseName(const QString& typed, const QString& fallback);

// The outcome of writing one spreadsheet.
struct SheetResult {
    bool ok = false;
    QString path;   // the file written (or that could not be written)
    QString reason; // why it failed
    // "<path>: <reason>" for a failure.
    QString failureText() const;
};

// Opens a template of the folder; throws sheet::SheetError naming the
// template and the reason when it is missing or cannot be read.
sheet::Workbook openTemplate(const QString& folder, const QString& fileName);
// Saves a filled workbook, the folder made first; an old file is replaced
// only by a complete new one. Throws sheet::SheetError with the reason.
void saveWorkbook(sheet::Workbook& book, const QString& path);

// Opens a written file through the shell-open seam; a missing file gives a
// message naming it. False when nothing was opened.
bool openWrittenFile(const QString& path);

} // namespace menus
