/*
 * Builds the widgets and layout of an export page and hands back pointers to them. No signal is
 * connected and the grid stays empty, so the caller wires the buttons and supplies the rows.
 * Everything created here is a child of the page, which has no parent itself: the caller has to
 * place it in a window or delete it.
 */
#include "master/exportpage.h"

#include "platform/ui/texttable.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>

namespace master {

ExportPage buildExportPage(const QString& processCaption, const QString& sheetName,
                           const QString& nameLabel) {
    ExportPage e;
    e.page = new QWidget;
    auto* l = new QVBoxLayout(e.page);
    auto* top = new QHBoxLayout;
    e.feldolgozas = new QPushButton(processCaption, e.page);
    e.excelnev = new QLineEdit(sheetName, e.page);
    e.excelnev->setObjectName(QStringLiteral("ed_excelnev"));
    e.kellNezni = new QCheckBox(QStringLiteral("Exel tábla megtekintése elkészítés után"), e.page);
    e.kellNezni->setObjectName(QStringLiteral("kell_nezni"));
    e.excel = new QPushButton(QStringLiteral("Ird ki Excelbe"), e.page);
    // Two rows, so that the file name stays readable.
    e.excelnev->setMinimumWidth(220);
    top->addWidget(e.feldolgozas);
    if (!nameLabel.isEmpty()) top->addWidget(new QLabel(nameLabel, e.page));
    top->addWidget(e.excelnev, 1);
    l->addLayout(top);
    auto* second = new QHBoxLayout;
    second->addWidget(e.kellNezni);
    second->addStretch(1);
    second->addWidget(e.excel);
    l->addLayout(second);
    e.grid = new ui::TextTable(e.page);
    e.grid->setObjectName(QStringLiteral("StringGrid1"));
    // With both headers hidden, column titles can only appear as cells of the grid.
    e.grid->horizontalHeader()->hide();
    e.grid->verticalHeader()->hide();
    l->addWidget(e.grid, 1);
    return e;
}

} // namespace master
