#include "stock/leltarjav.h"

#include "platform/db/dberror.h"
#include "platform/report/formatter.h"
#include "platform/ui/modal.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QString negativeCountMessage() {
    return QStringLiteral("A leltározott mennyiség nem lehet negatív.");
}

} // namespace

Tleltarjav::Tleltarjav(QWidget* parent) : ui::Form(parent) {
    setObjectName(leltarjav.name());
    setCaption(QStringLiteral("Leltáreltérések rögzítése"));
    setPosition(Position::ScreenCenter);
    cikktorzs = new db::Table(QStringLiteral("cikktorzs"), this);
    cikktorzs->setObjectName(QStringLiteral("cikktorzs"));
    Table1 = new db::Table(QStringLiteral("leltar"), this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setIndexFieldNames(QStringLiteral("CIKKSZAM"));
    Table1->addLookupField(QStringLiteral("cikknev"), db::FieldType::String, 50, QStringLiteral("CIKKSZAM"),
                           cikktorzs, QStringLiteral("KOD"), QStringLiteral("NEV"));
    // A count is a quantity on the shelf: never below zero.
    Table1->afterOpen = [](db::DataSet& ds) {
        ds.field(QStringLiteral("LKESZLET")).def().displayFormat = QStringLiteral("0.000");
        ds.field(QStringLiteral("EGYSEGAR")).def().displayFormat = QStringLiteral("###,###,##0.00 Ft");
    };
    // A count is refused only when it was typed below zero: a row that holds
    // a negative count already (a sheet pre-filled with a negative book
    // quantity) never blocks leaving it.
    Table1->afterEdit = [this](db::DataSet& ds) {
        m_countAtEdit = ds.field(QStringLiteral("LKESZLET")).value();
    };
    Table1->afterInsert = [this](db::DataSet&) { m_countAtEdit = QVariant(); };
    Table1->beforePost = [this](db::DataSet& ds) {
        const db::Field f = ds.field(QStringLiteral("LKESZLET"));
        if (!f.isNull() && f.asFloat() < 0 && f.value() != m_countAtEdit)
            throw db::DbError(QStringLiteral("%1 (%2: %3)")
                                  .arg(negativeCountMessage(),
                                       ds.field(QStringLiteral("CIKKSZAM")).asString().trimmed(),
                                       report::formatFloat(QStringLiteral("0.000"), f.asFloat())));
    };

    auto* outer = new QVBoxLayout(this);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    ui::GridColumn count(QStringLiteral("LKESZLET"), QStringLiteral("Leltározva"), 110);
    count.format = [](const QVariant& v) {
        return v.isNull() ? QString() : report::formatFloat(QStringLiteral("0.000"), v.toDouble());
    };
    DBGrid1->setColumns(
        {ui::GridColumn(QStringLiteral("CIKKSZAM"), QStringLiteral("Cikkszám"), 100, true),
         ui::GridColumn(QStringLiteral("cikknev"), QStringLiteral("Anyag megnevezése"), 300, true), count});
    DBGrid1->setDataSet(Table1);
    // A count typed that the sheet cannot take keeps the cell as it was, in edit.
    m_cells = new lines::CellEdits(DBGrid1);
    m_cells->check = [](int, const QVariant& value) {
        return !value.isNull() && value.toDouble() < 0 ? negativeCountMessage() : QString();
    };
    outer->addWidget(DBGrid1, 1);
    auto* bottom = new QHBoxLayout;
    DBNavigator1 = new ui::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSet(Table1);
    DBNavigator1->setButtonVisible(ui::DBNavigator::Insert, false);
    DBNavigator1->setButtonVisible(ui::DBNavigator::Delete, false);
    bottom->addWidget(DBNavigator1);
    bottom->addStretch(1);
    ok = new QPushButton(QStringLiteral("ok"), this);
    ok->setObjectName(QStringLiteral("ok"));
    bottom->addWidget(ok);
    outer->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
    resize(560, 520);
}

Tleltarjav::~Tleltarjav() = default;

void Tleltarjav::formShow() {
    if (!cikktorzs->isActive()) cikktorzs->open();
    if (Table1->isActive())
        Table1->refresh();
    else
        Table1->open();
    Table1->first();
}

void Tleltarjav::formActivate() {
    // Coming back from a message, a count kept in its editor stays there.
    if (m_cells->editing()) return;
    if (Table1->isActive() && !Table1->isEmpty() && Table1->state() == db::DataSetState::Browse)
        Table1->edit();
    DBGrid1->setFocus();
    const int column = DBGrid1->columnOfField(QStringLiteral("LKESZLET"));
    if (column >= 0) DBGrid1->setCurrentIndex(DBGrid1->model()->index(DBGrid1->currentIndex().row(), column));
}

void Tleltarjav::okClick() {
    // A count still in the grid's editor is written first; a refused one keeps the form open.
    if (!m_cells->flush()) return;
    ok->setFocus();
    try {
        if (Table1->isActive()) Table1->checkBrowseMode();
    } catch (const db::DbError& e) {
        ui::showError(e.text());
        return;
    }
    close();
}

bool Tleltarjav::formCloseQuery() {
    // A count still in the grid's editor is kept too; a refused one keeps the form open.
    return m_cells->flush();
}

void Tleltarjav::formClose(CloseAction& action) {
    // A count typed but not posted is kept, as a scroll would keep it; a
    // count that cannot be kept holds the form open.
    action = CloseAction::Hide;
    try {
        if (Table1->isActive()) Table1->checkBrowseMode();
    } catch (const db::DbError& e) {
        ui::showError(e.text());
        action = CloseAction::None;
    }
}

#include "moc_leltarjav.cpp"
