/*
 * Builds the form that edits one recommendation row per work number, with a column for each of 22
 * material groups. Grid and navigator share Table1, so moving or posting in one shows in the
 * other. Showing the form reopens the table, and closing it passes through formClose, where a row
 * that cannot be posted stops the close.
 */
#include "lists/norms/mszagcsoportnorma.h"

#include "lists/norms/table_forms.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

Tmszagcsoportnorma::Tmszagcsoportnorma(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("mszagcsoportnorma"));
    // A typed row is posted on the way out (formClose keeps a refused one open).
    setTypedOnClose(TypedOnClose::Store);
    setCaption(QStringLiteral("Munkaszám -> anyagcsoport -> törvényi ajánlás"));
    setPosition(Position::ScreenCenter);
    Table1 = norms::workNumberTable(this, QStringLiteral("msz_agcsoport_norma"));

    auto* outer = new QVBoxLayout(this);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    std::vector<ui::GridColumn> columns{
        ui::GridColumn(QStringLiteral("MUNKASZAM"), QStringLiteral("MSZ."), 60),
        ui::GridColumn(QStringLiteral("MSZNEV"), QStringLiteral("neve"), 200)};
    // Fields are numbered with two digits, AG01 to AG22, so 7 must become "AG07" to name a field;
    // the same text serves as the column heading.
    for (int i = 1; i <= 22; ++i) {
        const QString f = QStringLiteral("AG%1").arg(i, 2, 10, QLatin1Char('0'));
        columns.emplace_back(f, f, 60);
    }
    DBGrid1->setColumns(columns);
    DBGrid1->setDataSet(Table1);
    outer->addWidget(DBGrid1, 1);
    auto* bottom = new QHBoxLayout;
    DBNavigator1 = new ui::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSet(Table1);
    bottom->addWidget(DBNavigator1);
    bottom->addStretch(1);
    BitBtn7 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
    bottom->addWidget(BitBtn7);
    outer->addLayout(bottom);
    connect(BitBtn7, &QPushButton::clicked, this, [this] { Button1Click(); });
    resize(900, 520);
}

Tmszagcsoportnorma::~Tmszagcsoportnorma() = default;

void Tmszagcsoportnorma::formShow() {
    norms::reopen(Table1);
}

// Closes by the ordinary route, so the check in formClose also covers the OK button.
void Tmszagcsoportnorma::Button1Click() {
    close();
}

void Tmszagcsoportnorma::formClose(CloseAction& action) {
    // A row still being edited is kept; one that cannot be posted holds the form open.
    norms::keepOpen(action, Table1);
}

#include "moc_mszagcsoportnorma.cpp"
