/*
 * Maintains the table of possible delivery places and lets other screens pick one from it. The
 * list form is the generic code table driven by a specification built here, and its edit dialog
 * extends the generic code dialog with postcode, town and address. Both work on one dataset: the
 * list puts it into insert or edit state, and the dialog binds its extra boxes to that dataset
 * each time it is shown. The picker wraps the list in a modal run and returns the current row as a
 * set of column values.
 */
#include "lists/deliveries/kiszallitasok.h"

#include "common/launch.h"
#include "lists/deliveries/delivery_places.h"
#include "master/code_tables.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <memory>

namespace {

CodeEditSpec dialogSpec() {
    CodeEditSpec s;
    s.name = Kiszallitasimp.name();
    s.caption = QStringLiteral("Kiszállítások karbantartása");
    s.codeLabel = QStringLiteral("Sorszám");
    s.nameLabel = QStringLiteral("Cég neve");
    s.buttonCaption = QStringLiteral("&OK");
    return s;
}

CodeTableSpec formSpec() {
    CodeTableSpec s;
    s.name = QStringLiteral("Tkiszallitasok");
    s.caption = QStringLiteral("Lehetséges kiszállítási helyek táblázata");
    s.table = QStringLiteral("kiszallitasok");
    s.columns = {ui::GridColumn(QStringLiteral("KOD"), QStringLiteral("Sorszám"), 60),
                 ui::GridColumn(QStringLiteral("NEV"), QStringLiteral("Vevő neve"), 220),
                 ui::GridColumn(QStringLiteral("IRSZAM"), QStringLiteral("Ir.szám"), 50),
                 ui::GridColumn(QStringLiteral("VAROS"), QStringLiteral("Település"), 120),
                 ui::GridColumn(QStringLiteral("CIM"), QStringLiteral("Címe"), 160)};
    s.titles = true;
    s.memoLabel =
        QStringLiteral("Információ  ( az a háromjegyű szám, amely  () jelen belül van az a elméleti "
                       "kiszállitott adagszám pl  (011)  )");
    s.sideEdits = {
        {QStringLiteral("msznev"),
         QStringLiteral("Használt munkaszámok ( felsorolás vesszővel elválasztva vagy üres akkor mind "
                        "pl: 001,002,003 )")},
        {QStringLiteral("mszkod"), QString()}};
    s.edit = CodeTableSpec::Edit::Dialog;
    s.insertAtEnd = true;
    s.dialog = [] {
        // The dialog is created at the first request and kept in the shared reference, so a later
        // call while it exists gets the same object.
        if (!Kiszallitasimp()) Kiszallitasimp.set(new TKiszallitasimp);
        return static_cast<TCodeEditDialog*>(Kiszallitasimp());
    };
    s.dialogPerUse = true;
    s.deleteQuestion = QStringLiteral(" Valóban akarja törölni a kiszállítási címet ?");
    // A row without an id of its own is passed as 0, so the check can tell a new place from one
    // that keeps its number.
    s.refuseCode = [](db::Connection& conn, const QString& code, const QVariant& ownId) {
        return deliveries::placeNumberProblem(conn, code, ownId.isNull() ? 0 : ownId.toLongLong());
    };
    // Typed characters: the number, then the name, each no longer than the current row's value.
    s.search.codeLimit = 0;
    s.search.nameLimit = 0;
    s.search.resetAfterFive = false;
    s.search.keepFoundOrder = true;
    s.filter = CodeTableSpec::Filter::Record;
    s.activationSearch = CodeTableSpec::ActivationSearch::Locate;
    s.popupModify = true;
    s.clickRefresh = true;
    return s;
}

} // namespace

TKiszallitasimp::TKiszallitasimp(QWidget* parent) : TCodeEditDialog(dialogSpec(), parent) {
    // The cast relies on the base dialog having installed a grid layout. New fields go into rows 2
    // to 5 and the buttons into row 6, so a change of the base rows must be followed here.
    auto* grid = static_cast<QGridLayout*>(layout());
    // Only takes the OK button out of the layout, the widget itself stays alive. It is placed
    // again beside "Mégse" below.
    grid->removeWidget(BitBtn1);
    auto edit = [this](const char* name) {
        auto* e = new ui::DBEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    EditIRSZAM = edit("EditIRSZAM");
    EditVAROS = edit("EditVAROS");
    EditCIM = edit("EditCIM");
    Bbtvaros = new QPushButton(QStringLiteral(">"), this);
    Bbtvaros->setFixedWidth(24);
    btmegszakitas = new QPushButton(QStringLiteral("Mégse"), this);
    edkod->setObjectName(QStringLiteral("EditKOD"));
    edkod->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key
    ednev->setObjectName(QStringLiteral("EditNEV"));
    auto* postcode = new QHBoxLayout;
    postcode->addWidget(Bbtvaros);
    postcode->addWidget(EditIRSZAM);
    grid->addWidget(new QLabel(QStringLiteral("Irányítószám"), this), 2, 0);
    grid->addLayout(postcode, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Település"), this), 2, 1);
    grid->addWidget(EditVAROS, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Cim"), this), 4, 0);
    grid->addWidget(EditCIM, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btmegszakitas);
    buttons->addWidget(BitBtn1);
    grid->addLayout(buttons, 6, 0, 1, 2);
    connect(Bbtvaros, &QPushButton::clicked, this, &TKiszallitasimp::pickTown);
    connect(btmegszakitas, &QPushButton::clicked, this, [this] {
        // The pending row is dropped before the dialog closes, otherwise the list would be left in
        // insert or edit state.
        if (db::DataSet* ds = edkod->link().dataSet(); ds && ds->isEditing()) ds->cancel();
        done(QDialog::Rejected);
    });
    setEnterMovesFocus(true);
}

TKiszallitasimp::~TKiszallitasimp() = default;

// Binding waits until the dialog is shown because the dataset is taken from the link of the number
// box. The number is proposed only for an inserted row whose KOD is blank, so an existing or
// prefilled number is not replaced.
void TKiszallitasimp::formShow() {
    db::DataSet* ds = edkod->link().dataSet();
    if (!ds) return;
    EditIRSZAM->bind(ds, QStringLiteral("IRSZAM"));
    EditVAROS->bind(ds, QStringLiteral("VAROS"));
    EditCIM->bind(ds, QStringLiteral("CIM"));
    // A new place gets the next free number.
    if (ds->state() == db::DataSetState::Insert &&
        ds->field(QStringLiteral("KOD")).asString().trimmed().isEmpty())
        ds->field(QStringLiteral("KOD")).setAsString(deliveries::proposedPlaceNumber(db::Connection::main()));
}

// The current postcode seeds the picker. Without a choice the row stays untouched, and in both
// cases the focus returns to the postcode box.
void TKiszallitasimp::pickTown() {
    db::DataSet* ds = edkod->link().dataSet();
    if (!ds) return;
    const launch::PickResult r =
        launch::pick(Fvarosok, ds->field(QStringLiteral("IRSZAM")).asString().trimmed());
    if (r.chosen) {
        // The fields are written only in an editing state, and an insert in progress must not be
        // restarted, hence the test.
        if (!ds->isEditing()) ds->edit();
        ds->field(QStringLiteral("IRSZAM")).setAsString(r.kod());
        ds->field(QStringLiteral("VAROS")).setAsString(r.nev());
    }
    EditIRSZAM->setFocus();
}

Tkiszallitasok::Tkiszallitasok(QWidget* parent) : TCodeTable(formSpec(), parent) {
    BitBtn4->setText(QStringLiteral("Javítás"));
    BitBtn4->setToolTip(QStringLiteral("Módositás"));
    bitbtn12->setToolTip(QStringLiteral("Aktuális sor törlése"));
    BitBtn3->setToolTip(QStringLiteral("Uj tétel felvitele"));
}

Tkiszallitasok::~Tkiszallitasok() = default;

// An empty table has no current code to give, so "xxx" is answered in its place.
void Tkiszallitasok::cancelExit() {
    closeWith(Table1->isEmpty() ? QStringLiteral("xxx") : currentCode(), QDialog::Rejected);
}

namespace deliveries {

void registerPlacePicker() {
    // Each pick builds its own form and the unique pointer destroys it on every return path, so
    // the values must be copied into the result before leaving.
    launch::addPicker(QStringLiteral("Tkiszallitasok"), [](const QString& seed) {
        launch::PickResult result;
        std::unique_ptr<Tkiszallitasok> form(new Tkiszallitasok);
        if (!form->runCreate()) return result;
        // A blank seed leaves the opening position alone. Otherwise a prefix is enough: "01" can
        // find a place numbered "012".
        if (!seed.trimmed().isEmpty())
            form->Table1->locate(QStringLiteral("KOD"), seed.trimmed(), db::kPrefixLookup);
        form->showModal();
        if (form->cancelled() || form->Table1->isEmpty()) return result;
        result.chosen = true;
        // The whole row is copied, not just code and name. The keys are upper-cased, so a column
        // declared as "Nev" is found under "NEV".
        for (int i = 0; i < form->Table1->fieldCount(); ++i)
            result.row.insert(form->Table1->field(i).def().name.toUpper(), form->Table1->field(i).value());
        return result;
    });
}

} // namespace deliveries

#include "moc_kiszallitasok.cpp"
