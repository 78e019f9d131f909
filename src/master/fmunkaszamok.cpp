/*
 * Sets up the code table on munkaszamok and adds two actions of its own. workNumberSpec()
 * describes the grid, the edit dialog and the check on codes to TCodeTable, which drives the rest.
 * Both actions change the current row with edit() and post(): one copies the nutrient ranges from
 * the row Table2 stands on, the other flips FKOD, from which the calculated column nyilvanos is
 * filled. current() gives callers the row the table stands on.
 */
#include "master/fmunkaszamok.h"

#include "master/munkaszamimp.h"
#include "platform/base/huformat.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

namespace {

// The nutrient ranges that the recommended values give.
const char* const kRangeFields[] = {
    "ENER_TOL",  "ENER_IG",  "FEHSZ_TOL", "FEHSZ_IG", "ZSIRSZ_TOL", "ZSIRSZ_IG", "SZENSZ_TOL", "SZENSZ_IG",
    "HCKSZ_TOL", "HCKSZ_IG", "SOSZ_TOL",  "SOSZ_IG",  "CUKSZ_TOL",  "CUKSZ_IG",  "T1_TOL",     "T1_IG",
    "T2_TOL",    "T2_IG",    "T3_TOL",    "T3_IG",    "T4_TOL",     "T4_IG",     "T5_TOL",     "T5_IG"};

// Work numbers are compared on their first three characters all over the
// program: two work numbers may not share them.
QString sameFirstThree(db::Connection& conn, const QString& code, const QVariant& ownId) {
    // For example " 12045 " gives the head "120", and a stored "12077" is then reported as taken.
    // A code under three characters is compared whole, so "7" does not clash with "712".
    const QString head = code.trimmed().left(3);
    const auto rows = conn.select(
        QStringLiteral("SELECT kod, id FROM munkaszamok WHERE LEFT(kod, 3) = ? ORDER BY id"), {head});
    for (size_t r = 0; r < rows->rowCount(); ++r) {
        // The row being edited would clash with itself, so its id is passed over; with a null
        // ownId no row is.
        if (!ownId.isNull() && rows->value(r, 1).toLongLong() == ownId.toLongLong()) continue;
        const QString other = rows->value(r, 0).toString();
        // The database may compare more loosely, by its collation, so hu::sameKey has the last
        // word.
        if (hu::sameKey(other.left(3), head))
            return QStringLiteral("A munkaszám első három jegye már foglalt: %1").arg(other.trimmed());
    }
    // An empty text means no objection to the code.
    return QString();
}

CodeTableSpec workNumberSpec() {
    CodeTableSpec s;
    s.name = Fmunkaszamok.name();
    s.caption = QStringLiteral("Munkaszámok és megnevezéseik");
    s.table = QStringLiteral("munkaszamok");
    s.redFixed = false;
    s.columns = {ui::GridColumn(QStringLiteral("KOD"), QStringLiteral("Msz"), 60),
                 ui::GridColumn(QStringLiteral("NEV"), QStringLiteral("Megnevezése és maximum értékek"), 250),
                 ui::GridColumn(QStringLiteral("nyilvanos"), QStringLiteral("Nyilv."), 40)};
    s.edit = CodeTableSpec::Edit::Dialog;
    s.insertAtEnd = true;
    s.dialog = [] {
        // Created at the first request and kept in the registry reference for later ones.
        if (!munkaszamimp()) munkaszamimp.set(new Tmunkaszamimp);
        return static_cast<TCodeEditDialog*>(munkaszamimp());
    };
    s.insertTrail = QStringLiteral("Uj tétel ->");
    s.modifyTrail = QStringLiteral("Munkaszám módositása ->");
    s.deleteTrail = QStringLiteral("Munkaszám törlése->");
    s.deleteQuestion = QStringLiteral(" Valóban akarja törölni a munkaszámot ?");
    // A caller preselects a work number through betuk; activation neither
    // clears the filter nor searches names.
    s.activationSearch = CodeTableSpec::ActivationSearch::Locate;
    s.activationClearsFilterText = false;
    s.activationFilterOff = false;
    s.returnCaption = QStringLiteral("Kilépés visszatéro értékkel");
    s.refuseCode = sameFirstThree;
    return s;
}

} // namespace

TFmunkaszamok::TFmunkaszamok(QWidget* parent) : TCodeTable(workNumberSpec(), parent) {
    Table2 = new db::Table(QStringLiteral("munkaszamok_referencia"), this);
    Table2->setObjectName(QStringLiteral("Table2"));
    Btn_ajanlott = new QPushButton(QStringLiteral("Ajánlott értékek átvétele"), this);
    Btn_ajanlott->setToolTip(
        QStringLiteral("Az ajánlott tápanyag-tartományok átvétele az aktuális munkaszámba"));
    Btn_nyilvanos = new QPushButton(QStringLiteral("Nyilvános ki/be"), this);
    Btn_nyilvanos->setToolTip(QStringLiteral("A munkaszám nyilvános jelzőjének váltása"));
    for (QPushButton* b : {Btn_ajanlott, Btn_nyilvanos}) {
        // Reached by Tab but not by a click, so pressing a button with the mouse leaves the focus
        // where it was.
        b->setFocusPolicy(Qt::TabFocus);
        extraRow()->addWidget(b);
    }
    extraRow()->addStretch(1);
    connect(Btn_ajanlott, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { ajanlottAtvetel(); }); });
    connect(Btn_nyilvanos, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { nyilvanosValtas(); }); });
}

TFmunkaszamok::~TFmunkaszamok() = default;

void TFmunkaszamok::prepareTable() {
    Table1->addCalcField(QStringLiteral("nyilvanos"), db::FieldType::String, 2);
    // Worked out from FKOD and for display: 1 shows NY, 0 shows --.
    Table1->onCalcFields = [](db::DataSet& ds) {
        ds.field(QStringLiteral("nyilvanos"))
            .setAsString(ds.field(QStringLiteral("FKOD")).asFloat() != 0 ? QStringLiteral("NY")
                                                                         : QStringLiteral("--"));
    };
}

void TFmunkaszamok::formCreate() {
    TCodeTable::formCreate();
    Table2->open();
}

void TFmunkaszamok::ajanlottAtvetel() {
    if (Table1->isEmpty()) return;
    if (!Table2->isActive()) Table2->open();
    // Tested before edit(), so that a refusal leaves no row in edit state.
    if (Table2->isEmpty()) {
        ui::showMessage(QStringLiteral("Nincsenek ajánlott értékek."));
        return;
    }
    Table1->edit();
    for (const char* name : kRangeFields) {
        const QString f = QString::fromLatin1(name);
        // Copied by name, so each listed field must exist in both tables under the same name.
        Table1->field(f).setValue(Table2->field(f).value());
    }
    Table1->post();
    ui::showMessage(QStringLiteral("Az átvezetés megtrörtént."));
}

void TFmunkaszamok::nyilvanosValtas() {
    if (Table1->isEmpty()) return;
    Table1->edit();
    const db::Field f = Table1->field(QStringLiteral("FKOD"));
    // Any value but 0 counts as set: 5 turns into 0, and the next press makes it 1.
    f.setAsFloat(f.asFloat() != 0 ? 0 : 1);
    Table1->post();
    Table1->refresh();
}

std::optional<TFmunkaszamok::Current> TFmunkaszamok::current() const {
    // A closed table is ruled out first, so isEmpty() is asked of an open one only.
    if (!Table1->isActive() || Table1->isEmpty()) return std::nullopt;
    return Current{Table1->field(QStringLiteral("KOD")).asString(),
                   Table1->field(QStringLiteral("NEV")).asString()};
}

#include "moc_fmunkaszamok.cpp"
