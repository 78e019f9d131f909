/*
 * Shows error heads in the upper grid and their journal lines in the lower one. Table2 is tied to
 * Table1 by article, so the current head decides which lines appear, and readTables loads both
 * when the form is shown or activated. Two calculated fields give the lines readable text through
 * the helpers of the error list. The sort buttons affect Table2 only; printing builds a separate
 * Thibalista with its own table and order.
 */
#include "stock/hibasanyagok.h"

#include "common/shell.h"
#include "common/settings.h"
#include "platform/report/formatter.h"
#include "platform/ui/userfocus.h"
#include "stock/hibalista.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Captions are read as UTF-8 because they contain accented letters; the field names are plain
// ASCII.
ui::GridColumn column(const char* field, const char* caption, int width) {
    return ui::GridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width, true);
}

} // namespace

Thibasanyagok::Thibasanyagok(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("hibasanyagok"));
    setCaption(QStringLiteral("Hibalistára került anyagok"));
    setPosition(Position::ScreenCenter);
    // Both tables get the form as their parent, and the destructor has nothing to delete by hand.
    Table1 = new db::Table(QStringLiteral("hibafej"), this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setIndexFieldNames(QStringLiteral("EVHO"));
    Table2 = new db::Table(QStringLiteral("hibatet"), this);
    Table2->setObjectName(QStringLiteral("Table2"));
    Table2->setIndexFieldNames(QStringLiteral("CIKKSZAM; IDOKOD"));
    // The article code is the only linking field; the month of the head plays no part in choosing
    // the lines.
    Table2->setMasterSource(Table1, QStringLiteral("CIKKSZAM"));
    Table2->addCalcField(QStringLiteral("calomany"), db::FieldType::String, 30);
    Table2->addCalcField(QStringLiteral("cdatum"), db::FieldType::String, 11);
    // Fills the two fields that exist only in the data set: an ALLOMANY of "kbtet" shows as
    // "Vásárlás". An unknown tag or a missing date leaves its cell blank.
    Table2->onCalcFields = [](db::DataSet& ds) {
        ds.field(QStringLiteral("calomany"))
            .setAsString(stock::sourceCaption(ds.field(QStringLiteral("ALLOMANY")).asString()));
        ds.field(QStringLiteral("cdatum"))
            .setAsString(stock::errorLineDate(ds.field(QStringLiteral("DATUM")).asDate()));
    };
    buildWindow();
    resize(900, 600);
}

Thibasanyagok::~Thibasanyagok() = default;

void Thibasanyagok::buildWindow() {
    auto* outer = new QVBoxLayout(this);
    dbgrid1 = new ui::DBGrid(this);
    dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    dbgrid1->setRowSelect(true);
    dbgrid1->setReadOnly(true);
    dbgrid1->setColumns({column("EVHO", "Tárgyhó", 70), column("CIKKSZAM", "Cikkszám", 100),
                         column("CIKKNEV", "Megnevezése", 280), column("HIBA_OKA", "Hiba leírása", 240)});
    dbgrid1->setDataSet(Table1);
    ui::onFocusOut(dbgrid1, [this] { dbgrid1Exit(); });
    outer->addWidget(dbgrid1, 1);
    auto* current = new QHBoxLayout;
    current->addWidget(new QLabel(QStringLiteral("Aktuális cikkszám"), this));
    DBEdit1 = new ui::DBEdit(Table1, QStringLiteral("CIKKSZAM"), this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setReadOnly(true);
    // Read-only is set on the widget and on its data link as well, since the form only displays
    // the record.
    DBEdit1->link().setReadOnly(true);
    DBEdit1->setMaximumWidth(130);
    current->addWidget(DBEdit1);
    current->addStretch(1);
    outer->addLayout(current);
    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setRowSelect(true);
    DBGrid2->setReadOnly(true);
    ui::GridColumn price = column("EGYSEGAR", "egységár", 80);
    price.alignment = Qt::AlignRight | Qt::AlignVCenter;
    price.format = [](const QVariant& v) {
        return v.isNull() ? QString() : report::formatFloat(QStringLiteral("00.00 "), v.toDouble());
    };
    ui::GridColumn quantity = column("KESZLET", "mennyiség", 80);
    quantity.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The raw ALLOMANY tag is repeated as the last column, so a line whose tag has no caption can
    // still be identified.
    DBGrid2->setColumns({column("CIKKSZAM", "cikkszám", 90), column("calomany", "állomány", 140),
                         column("cdatum", "Dátum", 85), column("RAKTARSZAM", "raktár", 50),
                         column("KOD", "bizszám", 75), column("NEV", "anyag neve", 200), quantity, price,
                         column("ALLOMANY", "ALLOMANY", 70)});
    DBGrid2->setDataSet(Table2);
    outer->addWidget(DBGrid2, 1);
    auto* buttons = new QHBoxLayout;
    // The button is taken by reference to a pointer so that the member itself gets set. The click
    // lambda copies handler, as it runs long after buildWindow has returned. Buttons appear in the
    // order of the calls, and the stretch between them pushes the last two to the right.
    auto add = [&](QPushButton*& b, const char* name, const char* text, void (Thibasanyagok::*handler)()) {
        b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        buttons->addWidget(b);
    };
    add(Button1, "Button1", "Cikkszam", &Thibasanyagok::Button1Click);
    add(Button2, "Button2", "Évhó cikk", &Thibasanyagok::Button2Click);
    buttons->addStretch(1);
    add(Button4, "Button4", "Nyomtatás", &Thibasanyagok::Button4Click);
    add(Button3, "Button3", "Kilépés", &Thibasanyagok::Button3Click);
    outer->addLayout(buttons);
}

void Thibasanyagok::formShow() {
    readTables();
}

void Thibasanyagok::formActivate() {
    readTables();
}

// The price check may have rebuilt the tables since the last showing.
void Thibasanyagok::readTables() {
    // Table1 comes first, because its current row determines which lines Table2 reads. An open
    // table is refreshed and a closed one opened, so the method can be called at any time.
    for (db::Table* t : {Table1, Table2})
        if (t->isActive())
            t->refresh();
        else
            t->open();
}

void Thibasanyagok::dbgrid1Exit() {
    // Before the first readTables there are no lines to read again, so a closed Table2 is left
    // closed.
    if (!Table2->isActive()) return;
    Table2->refresh();
    Table2->first();
}

void Thibasanyagok::Button1Click() {
    // Replaces the CIKKSZAM; IDOKOD order set in the constructor, and none of the handlers brings
    // that order back.
    Table2->setIndexFieldNames(QStringLiteral("cikkszam"));
}

void Thibasanyagok::Button2Click() {
    Table2->setIndexFieldNames(QStringLiteral("evhocikk"));
}

void Thibasanyagok::Button3Click() {
    close();
}

void Thibasanyagok::Button4Click() {
    // The main window's open month is preferred; without a main window the session's month is used
    // as the caption.
    const QString month = shell::window() ? shell::window()->openMonth() : session::current().akthonap;
    // The list lives on the stack together with its table, so preview must not return while the
    // report is still needed.
    Thibalista list(month);
    list.preview(this);
}

#include "moc_hibasanyagok.cpp"
