/*
 * Lets the user open a table of the database in a grid, edit its rows and set their order. The
 * grid and the navigator both work on Table1, and MegnyitasClick switches that table together with
 * its column list and its code rule. The rule is applied through two hooks of Table1: one notes
 * the code when an edit begins, the other checks it before the row is posted. A row still in edit
 * is settled before the table is switched or the form closes.
 */
#include "app/fdatabase_desktop.h"

#include "app/maintenance.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "platform/ui/sessionend.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFdatabase_desktop::TFdatabase_desktop(QWidget* parent) : ui::Form(parent) {
    setObjectName(Fdatabase_desktop.name());
    setCaption(QStringLiteral("Database desktop"));
    setBorder(Border::Sizeable);
    setPosition(Position::ScreenCenter);
    // A typed row is posted on the way out, as a scroll would post it.
    setTypedOnClose(TypedOnClose::Store);
    resize(900, 560);
    Table1 = new db::Table(this);
    Table1->setLongTextsRefused(true);
    // Keeps the code as it stood when the edit began, for checkCode to compare with. A table
    // without a code rule, or without that column, leaves an empty text.
    Table1->afterEdit = [this](db::DataSet& ds) {
        const db::Field f = m_code ? ds.findField(m_code->column) : db::Field();
        m_codeAtEdit = f.isValid() ? f.asString() : QString();
    };
    Table1->beforePost = [this](db::DataSet& ds) { checkCode(ds); };
    Label1 = new QLabel(QStringLiteral("Adattábla neve"), this);
    cmb_tabla = new QComboBox(this);
    cmb_tabla->setMinimumWidth(220);
    Btn_megnyitas = new QPushButton(QStringLiteral("Megnyitás"), this);
    Label2 = new QLabel(QStringLiteral("Rendezettség beállítása"), this);
    cmb_rendezes = new QComboBox(this);
    cmb_rendezes->setEditable(true);
    cmb_rendezes->setInsertPolicy(QComboBox::NoInsert);
    cmb_rendezes->addItem(QStringLiteral("kod"));
    cmb_rendezes->setMinimumWidth(220);
    Btn_beallitas = new QPushButton(QStringLiteral("Beállítás"), this);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSet(Table1);
    // The navigator lies in one row, under the grid, where its buttons fit.
    DBNavigator1 = new ui::DBNavigator(this);
    DBNavigator1->setDataSet(Table1);
    Btn_kilepes = new QPushButton(QStringLiteral("Kilépés"), this);

    auto* top = new QGridLayout;
    top->addWidget(Label1, 0, 0);
    top->addWidget(cmb_tabla, 1, 0);
    top->addWidget(Btn_megnyitas, 1, 1);
    top->addWidget(Label2, 0, 3);
    top->addWidget(cmb_rendezes, 1, 3);
    top->addWidget(Btn_beallitas, 1, 4);
    // Column 2 stays empty as a gap between the two groups, and column 5 takes the spare width, so
    // the boxes do not spread when the form is widened.
    top->setColumnMinimumWidth(2, 16);
    top->setColumnStretch(5, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1);
    bottom->addStretch(1);
    bottom->addWidget(Btn_kilepes);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(DBGrid1, 1);
    box->addLayout(bottom);
    setModalResult(Btn_kilepes, Accepted);
    connect(Btn_megnyitas, &QPushButton::clicked, this, [this] { MegnyitasClick(); });
    connect(Btn_beallitas, &QPushButton::clicked, this, [this] { BeallitasClick(); });
}

TFdatabase_desktop::~TFdatabase_desktop() = default;

void TFdatabase_desktop::formCreate() {
    cmb_tabla->addItems(maintenance::tableNames(Table1->connection()));
}

void TFdatabase_desktop::formClose(CloseAction& action) {
    if (!Table1->isActive() || !Table1->isEditing()) return;
    // The session ending writes nothing half done.
    if (ui::SessionEnd::requested()) {
        // The row is dropped instead of posted, because a refused post would keep the form open
        // while the session is ending.
        Table1->cancel();
        return;
    }
    if (!ui::guarded([this] { Table1->checkBrowseMode(); })) action = CloseAction::None;
}

void TFdatabase_desktop::MegnyitasClick() {
    // A row in edit is stored before its table closes, as "Kilépés" stores
    // it; a row the table refuses keeps the table open with its message.
    if (Table1->isActive() && Table1->isEditing() && !ui::guarded([this] { Table1->checkBrowseMode(); }))
        return;
    // The old table's columns and code rule go before the new one is tried, so checkCode cannot
    // judge a row of the new table by the old rule.
    Table1->close();
    m_columns.clear();
    m_code.reset();
    try {
        // Only a table of the list: the name never comes from typed text.
        m_columns = maintenance::columnNames(Table1->connection(), cmb_tabla->currentText());
        // The order is cleared before the name changes, since its columns may not exist in the new
        // table.
        Table1->setIndexFieldNames(QString());
        Table1->setTableName(cmb_tabla->currentText());
        m_code = maintenance::uniqueCodeOf(cmb_tabla->currentText());
        Table1->open();
    } catch (const std::exception&) {
        // The failure may come at any step above, so the table is closed whichever one it was, and
        // the form is ready for another choice.
        Table1->close();
        ui::showMessage(QStringLiteral("Adatábla megnyitási hiba."));
        return;
    }
    // Clearing an editable box also wipes its typed text, so the text is saved and put back around
    // the refill. It is only shown again: the rows are not ordered by it until BeallitasClick
    // runs.
    const QString order = cmb_rendezes->currentText();
    cmb_rendezes->clear();
    cmb_rendezes->addItems(m_columns);
    cmb_rendezes->setCurrentText(order);
}

void TFdatabase_desktop::BeallitasClick() {
    const QString order = cmb_rendezes->currentText();
    try {
        // The order can be typed freely, so it is checked against the open table's columns before
        // it reaches the table. A closed table, a refused order and a failure while ordering all
        // end in the one message below.
        if (!Table1->isActive() || !maintenance::validOrder(m_columns, order)) throw db::DbError(order);
        Table1->setIndexFieldNames(order);
    } catch (const std::exception&) {
        ui::showMessage(QStringLiteral("Adatábla rendezési hiba."));
    }
}

void TFdatabase_desktop::checkCode(db::DataSet& rows) {
    if (!m_code) return;
    const db::Field f = rows.findField(m_code->column);
    if (!f.isValid()) return;
    const QString code = f.asString();
    // An inserted row is always checked: m_codeAtEdit may still hold the code of a row edited
    // earlier, so comparing with it would prove nothing.
    const bool inserting = rows.state() == db::DataSetState::Insert;
    // A row whose code did not change keeps it, as in the code's own form.
    if (!inserting && code == m_codeAtEdit) return;
    // Stays null for an inserted row; an edited row passes its own id along, if the table has that
    // column.
    QVariant ownId;
    if (const db::Field id = rows.findField(QStringLiteral("id")); !inserting && id.isValid())
        ownId = id.value();
    // An empty text means the code is accepted. Otherwise the error leaves through beforePost, and
    // when the post was started by closing the form or opening another table, the guarded call
    // there stops that action.
    if (const QString why = m_code->refusal(Table1->connection(), code, ownId); !why.isEmpty())
        throw db::DbError(why);
}

#include "moc_fdatabase_desktop.cpp"
