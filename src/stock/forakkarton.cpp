/*
 * Shows the stock card of one article: its movements in three tabs, with the opening, received,
 * issued, computed and stored quantities above them. formCreate gathers the year's movements into
 * the memory table forg100, and the first formShow computes the balances and numbers the rows. The
 * tabs, the quantity box and the print all work on forg100, so they share one cursor and one
 * filter, which is steered by forgszuro and partnerKod. An edited quantity stays in forg100 until
 * writeBack sends it to the document line named by forras, kod and sorid.
 */
#include "stock/forakkarton.h"

#include "common/launch.h"
#include "common/settings.h"
#include "components/controls/gradpan.h"
#include "platform/base/huformat.h"
#include "platform/db/connection.h"
#include "platform/report/formatter.h"
#include "platform/ui/modal.h"
#include "stock/card_writeback.h"
#include "stock/forakkartonnyom.h"
#include "master/fugyfelek.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace stock;

namespace {

// The first two texts have a double role: they name calculated fields of forg100 and are also the
// view modes held in forgszuro. kPartner is only a mode. An empty forgszuro means the view of the
// whole date range.
const QString kBe = QStringLiteral("be_keszlet");
const QString kKi = QStringLiteral("ki_keszlet");
const QString kPartner = QStringLiteral("egyugyfel");

ui::GridColumn cardColumn(const char* field, const char* caption, int width, const char* mask = "") {
    ui::GridColumn c(QString::fromLatin1(field), QString::fromUtf8(caption), width, true);
    // Only a column with a mask is right aligned and formatted. A null gives an empty cell instead
    // of zero, which keeps the issue columns blank on a receipt row and the receipt columns blank
    // on an issue row.
    if (*mask) {
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        const QString m = QString::fromLatin1(mask);
        c.format = [m](const QVariant& v) {
            return v.isNull() ? QString() : report::formatValue(m, v.toDouble());
        };
    }
    return c;
}

QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Plain text keeps the label from interpreting its content as markup.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

// The card's figures: the shortest text of the number.
QString figure(double v) {
    return hu::number(v);
}

} // namespace

// Sets up the empty table first, with its fields, calculation and filter, and only then the
// window, since the grids, the quantity box and the navigator are attached to forg100 while they
// are built. The movements are loaded later, in formCreate.
TForakkarton::TForakkarton(const Request& request, QWidget* parent) : ui::Form(parent), m_request(request) {
    setObjectName(QStringLiteral("Forakkarton"));
    setCaption(QStringLiteral("Anyagkarton"));
    setPosition(Position::ScreenCenter);
    forg100 = new db::MemTable(this);
    forg100->setObjectName(QStringLiteral("forg100"));
    using db::FieldType;
    // The sizes of avkod, avnev, cikkszam and mozgnem are repeated as left() limits in
    // fillMovements; a changed size has to be changed there too.
    const struct {
        const char* name;
        FieldType type;
        int size;
    } fields[] = {{"datum", FieldType::Date, 0},
                  {"kod", FieldType::String, 25},
                  {"avkod", FieldType::String, 5},
                  {"avnev", FieldType::String, 80},
                  {"cikkszam", FieldType::String, 11},
                  {"mozgnem", FieldType::String, 3},
                  {"keszlet", FieldType::Float, 0},
                  {"beszar", FieldType::Float, 0},
                  {"eladar", FieldType::Float, 0},
                  {"egysegar", FieldType::Float, 0},
                  {"idokod", FieldType::String, 12},
                  {"ssz", FieldType::Float, 0},
                  {"egyenleg", FieldType::Float, 0},
                  {"bizszam", FieldType::String, 10},
                  {"allomany", FieldType::String, 15},
                  {"storno", FieldType::String, 8},
                  {"szuro", FieldType::Boolean, 0},
                  // The source of the row and its line, and the quantity the line holds.
                  {"forras", FieldType::Integer, 0},
                  {"sorid", FieldType::Integer, 0},
                  {"tarolt", FieldType::Float, 0}};
    for (const auto& f : fields)
        forg100->addField(QString::fromLatin1(f.name), f.type, f.size);
    for (const char* calc : {"be_keszlet", "ki_keszlet", "be_ertek", "ki_ertek", "ertekegyenleg"})
        forg100->addCalcField(QString::fromLatin1(calc), FieldType::Float);
    // Captions of the columns the grids leave to their fields.
    const char* const labels[][2] = {{"ssz", "Ssz"},
                                     {"mozgnem", "mn"},
                                     {"be_keszlet", "Bevét"},
                                     {"ki_keszlet", "Kiadás"},
                                     {"beszar", "besz.ár"},
                                     {"eladar", "elad.ár"},
                                     {"egyenleg", "Egyenleg"},
                                     {"be_ertek", "Bev.érték"},
                                     {"ki_ertek", "Kia.érték"},
                                     {"ertekegyenleg", "Értékegyenleg"}};
    for (const auto& l : labels)
        forg100->field(QString::fromLatin1(l[0])).def().displayLabel = QString::fromUtf8(l[1]);
    // A movement code beginning with 1 is a receipt and any other code, even an empty one, counts
    // as an issue. The fields of the opposite direction are set to null. With mozgnem 231, keszlet
    // 5 and eladar 200 the row gets ki_keszlet 5 and ki_ertek 1000, while be_keszlet and be_ertek
    // stay null.
    forg100->onCalcFields = [](db::DataSet& ds) {
        const bool in = ds.field(QStringLiteral("mozgnem")).asString().startsWith(QLatin1Char('1'));
        const double q = ds.field(QStringLiteral("keszlet")).asFloat();
        ds.field(kBe).setValue(in ? QVariant(q) : QVariant());
        ds.field(kKi).setValue(in ? QVariant() : QVariant(q));
        ds.field(QStringLiteral("be_ertek"))
            .setValue(in ? QVariant(q * ds.field(QStringLiteral("beszar")).asFloat()) : QVariant());
        ds.field(QStringLiteral("ki_ertek"))
            .setValue(in ? QVariant() : QVariant(q * ds.field(QStringLiteral("eladar")).asFloat()));
        // The value balance is the running quantity times egysegar, not the sum of the value
        // columns: with egyenleg 12 and egysegar 50 it is 600.
        ds.field(QStringLiteral("ertekegyenleg"))
            .setAsFloat(ds.field(QStringLiteral("egyenleg")).asFloat() *
                        ds.field(QStringLiteral("egysegar")).asFloat());
    };
    // The filter reads forgszuro and partnerKod each time it runs, so they must be set before a
    // refilter. Only the date, the movement code and the partner code are copied into the row; a
    // rule in shownIn that needs another property needs it filled in here too.
    forg100->onFilterRecord = [this](db::DataSet& ds) {
        CardRow row;
        row.datum = ds.field(QStringLiteral("datum")).asDate();
        row.mozgnem = ds.field(QStringLiteral("mozgnem")).asString();
        row.avkod = ds.field(QStringLiteral("avkod")).asString();
        const CardView view = forgszuro == kBe        ? CardView::In
                              : forgszuro == kKi      ? CardView::Out
                              : forgszuro == kPartner ? CardView::Partner
                                                      : CardView::All;
        return shownIn(row, view, partnerKod, {m_request.from, m_request.to});
    };
    buildWindow();
    resize(1000, 640);
}

TForakkarton::~TForakkarton() = default;

// The order of the four calls is the order of the parts from top to bottom.
void TForakkarton::buildWindow() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    GradPan1 = new TGradPan(this);
    GradPan1->setObjectName(QStringLiteral("GradPan1"));
    GradPan1->setCaption(QStringLiteral("GradPan1"));
    GradPan1->Color = clOlive;
    GradPan1->setBackGroundEffect(bdFlat);
    outer->addWidget(GradPan1);
    auto* body = new QVBoxLayout(GradPan1);
    buildFigures(body);
    buildCards(body);
    buildMaintenance(body);
    buildButtons(body);
}

// The article and its figures: opening, receipts, issues, computed and stored stock.
void TForakkarton::buildFigures(QVBoxLayout* body) {
    GradPan2 = new TGradPan(GradPan1);
    GradPan2->setObjectName(QStringLiteral("GradPan2"));
    GradPan2->BevelOuter = bvNone;
    GradPan2->Color = clYellow;
    GradPan2->setBackGroundEffect(bdVertOut);
    GradPan2->setColorStart(8454143);
    GradPan2->setColorEnd(8421440);
    GradPan2->setTextEffect(tenone);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    GradPan2->setFont(f);
    auto* top = new QGridLayout(GradPan2);
    top->addWidget(new QLabel(QStringLiteral("Anyagkód"), GradPan2), 0, 0);
    mcikkszam = new QLineEdit(GradPan2);
    mcikkszam->setObjectName(QStringLiteral("mcikkszam"));
    // The article is fixed by the request the form was opened with, so its code can be read and
    // copied but not changed.
    mcikkszam->setReadOnly(true);
    mcikkszam->setMaximumWidth(120);
    top->addWidget(mcikkszam, 0, 1);
    cikknev = new QLabel(GradPan2);
    cikknev->setObjectName(QStringLiteral("cikknev"));
    cikknev->setTextFormat(Qt::PlainText);
    top->addWidget(cikknev, 0, 2, 1, 4);
    nyitokeszlet = valueLabel(GradPan2, "nyitokeszlet");
    bevetelezve = valueLabel(GradPan2, "bevetelezve");
    kiadva = valueLabel(GradPan2, "kiadva");
    szamitott = valueLabel(GradPan2, "szamitott");
    const struct {
        const char* caption;
        QLabel* value;
    } figures[] = {{"Nyitókészlet", nyitokeszlet},
                   {"Bevételezve", bevetelezve},
                   {"Kiadva", kiadva},
                   {"Számitott készlet", szamitott}};
    // The caption and the value of a figure share a column, and col advances only after the value
    // is placed. After the four figures col is 4, which is where the box of the stored stock goes,
    // spanning both rows.
    int col = 0;
    for (const auto& fig : figures) {
        top->addWidget(new QLabel(QString::fromUtf8(fig.caption), GradPan2), 1, col);
        top->addWidget(fig.value, 2, col++);
    }
    raktarbox = new QFrame(GradPan2);
    raktarbox->setObjectName(QStringLiteral("raktarbox"));
    raktarbox->setFrameShape(QFrame::Box);
    auto* box = new QVBoxLayout(raktarbox);
    box->addWidget(new QLabel(QStringLiteral("Raktár készlet"), raktarbox));
    raktarkeszlet = valueLabel(raktarbox, "raktarkeszlet");
    box->addWidget(raktarkeszlet);
    top->addWidget(raktarbox, 1, col, 2, 1);
    body->addWidget(GradPan2);
}

// The three cards of the movements.
void TForakkarton::buildCards(QVBoxLayout* body) {
    PageControl1 = new QTabWidget(GradPan1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The three grids are attached to the same forg100, so changing the tab keeps the current row,
    // and a filter or an edit shows in all of them. They are read only; quantities are edited
    // through the maintenance panel.
    auto grid = [this](const char* name, std::vector<ui::GridColumn> cols) {
        auto* g = new ui::DBGrid(PageControl1);
        g->setObjectName(QString::fromLatin1(name));
        g->setReadOnly(true);
        g->setRowSelect(true);
        g->setColumns(std::move(cols));
        g->setDataSet(forg100);
        return g;
    };
    // An empty caption leaves the heading to the display label the constructor gave the field.
    DBGrid1 = grid(
        "DBGrid1",
        {cardColumn("ssz", "", 40, "0"), cardColumn("kod", "b.sz", 75), cardColumn("datum", "biz.dat", 85),
         cardColumn("egysegar", "elsz.ár", 80, "###,###,##0.00"), cardColumn("mozgnem", "mn", 35),
         cardColumn("avnev", "ügyfélnév", 200), cardColumn("be_keszlet", "", 80, "0.000"),
         cardColumn("beszar", "besz.ár", 80, "###,###,##0.00"), cardColumn("ki_keszlet", "", 80, "0.000"),
         cardColumn("eladar", "elad.ár", 80, "###,###,##0.00")});
    DBGrid2 = grid("DBGrid2", {cardColumn("ssz", "", 40, "0"), cardColumn("mozgnem", "Mozg.", 40),
                               cardColumn("avkod", "E/V k.", 55), cardColumn("avnev", "", 170),
                               cardColumn("be_keszlet", "Bev.me.", 75, "0.000"),
                               cardColumn("beszar", "Besz.eár.", 75, "###,###,##0.00"),
                               cardColumn("be_ertek", "", 90, "###,###,##0.00"),
                               cardColumn("ki_keszlet", "kia.me.", 75, "0.000"),
                               cardColumn("eladar", "Kiad.eár", 75, "###,###,##0.00"),
                               cardColumn("ki_ertek", "", 90, "###,###,##0.00"),
                               cardColumn("ertekegyenleg", "", 100, "###,###,##0.00")});
    DBGrid3 = grid("DBGrid3",
                   {cardColumn("ssz", "", 40, "0"), cardColumn("idokod", "időkód", 85),
                    cardColumn("kod", "bizszám", 75), cardColumn("datum", "kiálldat.", 85),
                    cardColumn("mozgnem", "", 35), cardColumn("avkod", "ügf.kód", 55),
                    cardColumn("avnev", "ügyf.név", 170), cardColumn("be_keszlet", "", 75, "0.000"),
                    cardColumn("beszar", "", 75, "###,###,##0.00"), cardColumn("ki_keszlet", "", 75, "0.000"),
                    cardColumn("eladar", "", 75, "###,###,##0.00"), cardColumn("egyenleg", "", 80, "0.000")});
    PageControl1->addTab(DBGrid1, QStringLiteral("Készlet karton"));
    PageControl1->addTab(DBGrid2, QStringLiteral("Érték karton"));
    PageControl1->addTab(DBGrid3, QStringLiteral("Elemző karton"));
    // The stretch gives the spare height of the window to the cards.
    body->addWidget(PageControl1, 1);
}

// The maintenance panel (program mode): zeroing and writing back quantities.
void TForakkarton::buildMaintenance(QVBoxLayout* body) {
    karbantartas = new QFrame(GradPan1);
    karbantartas->setObjectName(QStringLiteral("karbantartas"));
    auto* tools = new QHBoxLayout(karbantartas);
    nullazo = new QPushButton(QStringLiteral("0 ->"), karbantartas);
    nullazo->setObjectName(QStringLiteral("nullazo"));
    connect(nullazo, &QPushButton::clicked, this, [this] { nullazoClick(); });
    tools->addWidget(nullazo);
    // The box edits keszlet of the current row in forg100 only. Enter does the same as the button
    // Bizonylatba and sends the quantity to the document.
    mennyiseg = new ui::DBEdit(forg100, QStringLiteral("keszlet"), karbantartas);
    mennyiseg->setObjectName(QStringLiteral("mennyiseg"));
    mennyiseg->setMaximumWidth(110);
    connect(mennyiseg, &QLineEdit::returnPressed, this, [this] { BizonylatbaClick(); });
    tools->addWidget(mennyiseg);
    DBNavigator1 = new ui::DBNavigator(karbantartas);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    // The moving buttons are hidden, and so are Insert and Delete: a row stands for an existing
    // document line, and writeBack could not place one added here.
    for (auto b : {ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next,
                   ui::DBNavigator::Last, ui::DBNavigator::Insert, ui::DBNavigator::Delete})
        DBNavigator1->setButtonVisible(b, false);
    DBNavigator1->setDataSet(forg100);
    tools->addWidget(DBNavigator1);
    Bizonylatba = new QPushButton(QStringLiteral("Bizonylatba"), karbantartas);
    Bizonylatba->setObjectName(QStringLiteral("Bizonylatba"));
    connect(Bizonylatba, &QPushButton::clicked, this, [this] { BizonylatbaClick(); });
    tools->addWidget(Bizonylatba);
    Honapnullazo = new QPushButton(QStringLiteral("Hónap kiad. -> 0"), karbantartas);
    Honapnullazo->setObjectName(QStringLiteral("Honapnullazo"));
    connect(Honapnullazo, &QPushButton::clicked, this, [this] { HonapnullazoClick(); });
    tools->addWidget(Honapnullazo);
    tools->addStretch(1);
    body->addWidget(karbantartas);
}

// The view and print buttons.
void TForakkarton::buildButtons(QVBoxLayout* body) {
    GradPan3 = new TGradPan(GradPan1);
    GradPan3->setObjectName(QStringLiteral("GradPan3"));
    GradPan3->BevelOuter = bvNone;
    GradPan3->setTextEffect(tenone);
    auto* buttons = new QHBoxLayout(GradPan3);
    // The button pointer is taken by reference because add assigns the member. The inner lambda
    // copies handler, since that parameter is gone by the time the button is clicked.
    auto add = [&](QPushButton*& b, const char* name, const char* text, void (TForakkarton::*handler)()) {
        b = new QPushButton(QString::fromUtf8(text), GradPan3);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        buttons->addWidget(b);
    };
    add(BitBtn1, "BitBtn1", "Csak a bevételek láthatóak", &TForakkarton::BitBtn1Click);
    add(BitBtn2, "BitBtn2", "Csak a kiadások láthatóak", &TForakkarton::BitBtn2Click);
    add(BitBtn3, "BitBtn3", "Egy vevő -beszállító forgalma", &TForakkarton::BitBtn3Click);
    add(BitBtn4, "BitBtn4", "Teljes forgalom látható", &TForakkarton::BitBtn4Click);
    add(BitBtn5, "BitBtn5", "Nyomtat", &TForakkarton::BitBtn5Click);
    add(BitBtn8, "BitBtn8", "Kilépés", &TForakkarton::BitBtn8Click);
    setCancelButton(BitBtn8);
    body->addWidget(GradPan3);
}

void TForakkarton::formCreate() {
    // The panel exists only in program mode.
    karbantartas->setVisible(session::current().progmod);
    // The whole year is gathered, not just the requested dates. The filter narrows what is seen,
    // while balanceCard gets all the rows together with the range.
    m_card = gatherCard(db::Connection::main(), m_request.cikkszam, m_request.year);
    fillMovements();
}

// Fills forg100 from m_card in the order of its rows, and showBalances relies on that order.
// Controls are disabled meanwhile so that the grids do not follow every appended row.
void TForakkarton::fillMovements() {
    forg100->close();
    forg100->emptyTable();
    forg100->open();
    forg100->disableControls();
    for (const CardRow& r : m_card.rows) {
        forg100->append();
        forg100->field(QStringLiteral("datum")).setAsDate(r.datum);
        forg100->field(QStringLiteral("kod")).setAsString(r.kod);
        forg100->field(QStringLiteral("avkod")).setAsString(r.avkod.left(5));
        forg100->field(QStringLiteral("avnev")).setAsString(r.avnev.left(80));
        forg100->field(QStringLiteral("cikkszam")).setAsString(m_card.cikkszam.left(11));
        forg100->field(QStringLiteral("mozgnem")).setAsString(r.mozgnem.left(3));
        forg100->field(QStringLiteral("keszlet")).setAsFloat(r.keszlet);
        forg100->field(QStringLiteral("beszar")).setAsFloat(r.beszar);
        forg100->field(QStringLiteral("eladar")).setAsFloat(r.eladar);
        forg100->field(QStringLiteral("egysegar")).setAsFloat(r.egysegar);
        forg100->field(QStringLiteral("idokod")).setAsString(r.idokod);
        // These two, together with kod, identify the document line for writeBack.
        forg100->field(QStringLiteral("forras")).setAsInteger(int(r.source));
        forg100->field(QStringLiteral("sorid")).setAsInteger(r.lineId);
        // tarolt starts equal to keszlet and keeps the quantity the document holds while keszlet
        // is being edited. writeBack restores keszlet from it after a failure.
        forg100->field(QStringLiteral("tarolt")).setAsFloat(r.keszlet);
        forg100->post();
    }
    forg100->first();
    forg100->enableControls();
}

void TForakkarton::formShow() {
    // The balances are computed at the first showing only; a later one keeps the user's view, tab
    // and row.
    if (m_balanced) return;
    m_balanced = true;
    mcikkszam->setText(m_request.cikkszam);
    cikknev->setText(m_request.nev);
    showBalances();
    showStock();
    PageControl1->setCurrentWidget(DBGrid3);
    forg100->last();
}

// Numbers the rows of the date range and stores the running balance in them, then fills the
// figures. The n-th row of m_balance is written to the n-th row that passes the filter, so
// balanceCard and shownIn must select the same rows in the same order.
void TForakkarton::showBalances() {
    // The range passed here is the same one the filter uses.
    m_balance = balanceCard(m_card.rows, {m_request.from, m_request.to});
    // Zero is written out separately; the comparison also catches a negative zero.
    nyitokeszlet->setText(m_balance.opening == 0 ? QStringLiteral("0") : figure(m_balance.opening));
    // The date-range view: its rows get their number and balance, which the other views keep.
    forgszuro.clear();
    // The filter has to be on before the walk, with forgszuro already empty, or the numbers would
    // land on rows outside the range.
    forg100->setFiltered(true);
    forg100->disableControls();
    forg100->first();
    // The loop ends with whichever runs out first, the computed balances or the visible rows.
    for (size_t i = 0; i < m_balance.rows.size() && !forg100->eof(); ++i) {
        forg100->edit();
        forg100->field(QStringLiteral("ssz")).setAsFloat(double(i + 1));
        forg100->field(QStringLiteral("egyenleg")).setAsFloat(m_balance.egyenleg[i]);
        forg100->post();
        forg100->next();
    }
    forg100->enableControls();
    bevetelezve->setText(figure(roundCents(m_balance.in)));
    kiadva->setText(figure(roundCents(m_balance.out)));
    szamitott->setText(figure(roundCents(m_balance.computed())));
}

// Reads the stock stored in the article master, to be compared with the computed one. An article
// that is not found shows as 0.
void TForakkarton::showStock() {
    auto r = db::Connection::main().select(
        QStringLiteral("SELECT KOD, KESZLET FROM cikktorzs WHERE KOD = ? ORDER BY id"), {m_request.cikkszam});
    double q = 0;
    // The database may match codes that sameKey tells apart, so each row is tested again and the
    // first real match in id order is used.
    for (size_t i = 0; i < r->rowCount(); ++i)
        if (hu::sameKey(r->value(i, 0).toString(), m_request.cikkszam)) {
            q = r->value(i, 1).toDouble();
            break;
        }
    raktarkeszlet->setText(figure(q));
}

// The mode is stored before refilter because the filter reads it. The stored stock is shown only
// in the full view, as it has no counterpart among the receipts, the issues or one partner's
// movements alone.
void TForakkarton::applyView(const QString& mode) {
    forgszuro = mode;
    raktarbox->setVisible(mode.isEmpty());
    forg100->refilter();
    forg100->first();
}

void TForakkarton::BitBtn1Click() {
    applyView(kBe);
}

void TForakkarton::BitBtn2Click() {
    applyView(kKi);
}

void TForakkarton::BitBtn3Click() {
    const launch::PickResult p = launch::pick(fugyfelek);
    if (!p.chosen) return; // a cancel keeps the view
    // The partner is set before applyView, whose refilter already selects by it.
    partnerKod = p.kod();
    partnerNev = p.text(QStringLiteral("NEV1"));
    applyView(kPartner);
}

void TForakkarton::BitBtn4Click() {
    applyView(QString());
}

void TForakkarton::BitBtn5Click() {
    // Completes a pending edit first, so that the print sees the quantity in the box.
    forg100->checkBrowseMode();
    CardPrintInfo info;
    info.cikkszam = m_request.cikkszam;
    info.nev = m_request.nev;
    info.fromText = m_request.fromText;
    info.toText = m_request.toText;
    info.forgszuro = forgszuro;
    info.partnerKod = partnerKod;
    info.partnerNev = partnerNev;
    info.openingText = nyitokeszlet->text();
    // The print works on forg100 itself and may move its cursor, so the record is remembered and
    // found again. The inner block destroys the print object before the cursor is put back.
    const qint64 at = forg100->recordId();
    {
        Tforakkartonnyom print(*forg100, info);
        print.preview(this);
    }
    forg100->gotoRecordId(at);
}

void TForakkarton::BitBtn8Click() {
    close();
}

// A quantity that was typed but not sent is completed in forg100 only; closing writes nothing to
// the documents.
void TForakkarton::formClose(CloseAction& action) {
    Q_UNUSED(action)
    forg100->checkBrowseMode();
    forg100->setFiltered(false);
}

// Zeroes the quantity in the row only. The document line changes when the row is sent with
// Bizonylatba.
void TForakkarton::nullazoClick() {
    if (forg100->isEmpty()) return;
    forg100->edit();
    forg100->field(QStringLiteral("keszlet")).setAsFloat(0);
    forg100->post();
}

// Sends the current row's quantity to its document line and returns whether that succeeded. With
// quiet set no message appears, but a failure still fills the failure text with the document
// number and the error, which is how HonapnullazoClick collects them. On an empty table it returns
// false without a text.
bool TForakkarton::writeBack(bool quiet, QString* failure) {
    if (forg100->isEmpty()) return false;
    // Must come before the fields are read, otherwise a quantity still being edited might not be
    // in keszlet yet.
    forg100->checkBrowseMode();
    const auto source = MoveSource(forg100->field(QStringLiteral("forras")).asInteger());
    const QString kod = forg100->field(QStringLiteral("kod")).asString();
    const qint64 line = forg100->field(QStringLiteral("sorid")).asInteger();
    const double q = forg100->field(QStringLiteral("keszlet")).asFloat();
    const LineWriteBack r = writeBackLine(db::Connection::main(), source, kod, line, q);
    // Both outcomes end with keszlet equal to tarolt. If tarolt is 5 and the user typed 3, success
    // sets tarolt to 3 and failure sets keszlet back to 5.
    forg100->edit();
    if (r.ok) {
        forg100->field(QStringLiteral("tarolt")).setAsFloat(q);
    } else {
        // The row shows again what its document holds.
        forg100->field(QStringLiteral("keszlet"))
            .setAsFloat(forg100->field(QStringLiteral("tarolt")).asFloat());
    }
    forg100->post();
    if (!r.ok) {
        if (failure) *failure = kod + QStringLiteral(": ") + r.error;
        if (!quiet) ui::showError(r.error);
        return false;
    }
    // The posting stored the document's lines anew: the rows of that document follow them.
    if (!r.renumbered.isEmpty()) {
        const qint64 at = forg100->recordId();
        forg100->disableControls();
        // The filter is lifted for the walk because lines of the same document may be hidden in
        // the current view, and they need their new ids as well for a later write back.
        const bool wasFiltered = forg100->filtered();
        forg100->setFiltered(false);
        for (forg100->first(); !forg100->eof(); forg100->next()) {
            const qint64 id = forg100->field(QStringLiteral("sorid")).asInteger();
            // The number is compared besides the id, so only rows of this document are changed.
            // Each row is visited once and mapped once: with 7 to 12 and 12 to 13, the row with 7
            // gets 12 and is not carried on to 13.
            if (!r.renumbered.contains(id) ||
                !hu::sameKey(forg100->field(QStringLiteral("kod")).asString(), kod))
                continue;
            forg100->edit();
            forg100->field(QStringLiteral("sorid")).setAsInteger(r.renumbered.value(id));
            forg100->post();
        }
        // The filter is restored before the cursor, so that the final position is set in the view
        // the user sees.
        forg100->setFiltered(wasFiltered);
        forg100->gotoRecordId(at);
        forg100->enableControls();
    }
    if (!r.notice.isEmpty() && !quiet) ui::showMessage(r.notice);
    // The write back may have changed the stored stock, so it is read again.
    showStock();
    return true;
}

// After a success the cursor moves to the next row and the focus returns to the box, so quantities
// can be entered one after the other with Enter. After a failure it stays on the row. The check
// keeps the cursor from running past the last row.
void TForakkarton::BizonylatbaClick() {
    if (!writeBack()) return;
    if (forg100->recNo() < forg100->recordCount()) forg100->next();
    mennyiseg->setFocus();
}

// Sets the issues of the current month to zero, one document line at a time through writeBack. It
// walks the rows of the current view, so rows hidden by the filter are not touched.
void TForakkarton::HonapnullazoClick() {
    forg100->checkBrowseMode();
    // Tested once before the loop, so that a general obstacle gives a single message and no row is
    // altered.
    if (!issueLineChanger()) {
        ui::showError(issueLinesNotChangeableText());
        return;
    }
    QStringList failures;
    forg100->first();
    while (!forg100->eof()) {
        // The month is compared as the beginning of the date's text. Every text starts with an
        // empty one, so without the second condition an unset month would select all the dates.
        const bool ofMonth = hu::shortDate(forg100->field(QStringLiteral("datum")).asDate())
                                 .startsWith(session::current().akthonap) &&
                             !session::current().akthonap.isEmpty();
        // Only the code 231 is taken, not every issue. The test uses tarolt and not keszlet: a row
        // zeroed by the button but not sent, with keszlet 0 and tarolt 4, still has to be written,
        // while a line already stored as 0 is skipped.
        if (ofMonth && forg100->field(QStringLiteral("mozgnem")).asString() == QLatin1String("231") &&
            forg100->field(QStringLiteral("tarolt")).asFloat() != 0) {
            forg100->edit();
            forg100->field(QStringLiteral("keszlet")).setAsFloat(0);
            forg100->post();
            QString failure;
            // A failed line does not stop the run; its text is kept and all of them are listed
            // together at the end.
            if (!writeBack(true, &failure)) failures << failure;
        }
        // Leaving at the last row keeps the cursor on a record instead of moving past the end.
        if (forg100->recNo() >= forg100->recordCount()) break;
        forg100->next();
    }
    // The success message also appears when no row qualified, since it depends only on the absence
    // of failures.
    if (failures.isEmpty())
        ui::showMessage(QStringLiteral("A hónap kiadásainak nullázása megtörtént"));
    else
        ui::showError(QStringLiteral("A hónap kiadásainak nullázása nem sikerült az alábbi tételeknél:\n") +
                      failures.join(QLatin1Char('\n')));
}

#include "moc_forakkarton.cpp"
