#pragma once
// The "Export -> xls" page of the article and partner browsers: a button that
// fills the text grid, the file name, the "look at it" switch and the button
// that writes the grid into the spreadsheet.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

namespace master {

struct ExportPage {
    QWidget* page = nullptr;
    QPushButton* feldolgozas = nullptr;
    QLineEdit* excelnev = nullptr;
    QCheckBox* kellNezni = nullptr;
    QPushButton* excel = nullptr;
    QTableWidget* grid = nullptr;
};

// nameLabel, when given, stands before the file-name box.
ExportPage buildExportPage(const QString& processCaption, const QString& sheetName,
                           const QString& nameLabel = QString());

} // namespace master
