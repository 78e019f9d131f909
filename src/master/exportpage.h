#pragma once
// The "Export -> xls" page of the article and partner browsers: a button that
// fills the text grid, the file name, the "look at it" switch and the button
// that writes the grid into the spreadsheet.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace ui {
class TextTable;
}

namespace master {

struct ExportPage {
    QWidget* page = nullptr;
    QPushButton* feldolgozas = nullptr;
    QLineEdit* excelnev = nullptr;
    QCheckBox* kellNezni = nullptr;
    QPushButton* excel = nullptr;
    ui::TextTable* grid = nullptr; // thousands of rows: a model, no item per cell
};

// nameLabel, when given, stands before the file-name box.
ExportPage buildExportPage(const QString& processCaption, const QString& sheetName,
                           const QString& nameLabel = QString());

} // namespace master
