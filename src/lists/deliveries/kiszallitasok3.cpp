/*
 * Keeps the list of delivery places and their eaters together with the portions of five meals for
 * one working day, and starts the making and printing of the meal tickets. The form and its dialog
 * share one table object: the form puts a row into insert or edit state, the dialog fills the same
 * row and posts or cancels it. Work on the whole day goes through functions on the database
 * connection, past that table, so a pending row is posted before it. Where such work changes the
 * listed rows, the table is reread afterwards. A change of date follows the same path: store the
 * date, reread, show the first row.
 */
#include "lists/deliveries/kiszallitasok3.h"

#include "common/datumtolig.h"
#include "common/dialogdates.h"
#include "common/shell.h"
#include "common/launch.h"
#include "common/settings.h"
#include "lists/deliveries/ticket_prints.h"
#include "lists/deliveries/tickets.h"
#include "master/code_tables.h"
#include "platform/base/huformat.h"
#include "lists/deliveries/pick_keys.h"
#include "platform/ui/modal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace deliveries;
namespace tk = deliveries::tickets;

namespace {

// These two arrays and the meal letters in tk::kMeals are read with the same index, so their order
// must agree: index 2 is the field "ebed" and the caption "Ebéd". A meal moved in one of them
// would store or print portions under another meal.
const char* const kPortionFields[] = {"reggeli", "tizorai", "ebed", "uzsonna", "vacsora"};
const char* const kMealNames[] = {"Reggeli", "Tízórai", "Ebéd", "Uzsonna", "Vacsora"};

// Silent unless the session has sounds switched on and a shell window exists, so callers need no
// test of their own.
void sound(const QString& name) {
    if (shell::Window* w = shell::window(); session::current().hangkell && w) w->sound(name);
}

} // namespace

// ---- dialog

TKiszallitasimp3::TKiszallitasimp3(db::Table* table, const QDate& workingDate, QWidget* parent)
    : ui::Form(parent), m_table(table), m_day(workingDate) {
    setObjectName(Kiszallitasimp3.name());
    setCaption(QStringLiteral("Kiszállítások karbantartása"));
    // Only OK stores: a close asks before it drops what was typed.
    setTypedOnClose(TypedOnClose::Ask, QStringLiteral("Elveti a kiszállítási hely módosításait?"));
    setPosition(Position::ScreenCenter);
    auto* grid = new QGridLayout(this);
    auto edit = [this, table](const char* name, const char* field) {
        auto* e = new ui::DBEdit(table, QLatin1String(field), this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // Boxes treated this way are passed over by Tab but can still be clicked into or given the
    // focus by code.
    auto noTab = [](QWidget* w) { w->setFocusPolicy(Qt::ClickFocus); };
    EditKOD = edit("EditKOD", "KOD");
    noTab(EditKOD);
    EditNEV = edit("EditNEV", "NEV");
    EditIRSZAM = edit("EditIRSZAM", "IRSZAM");
    EditVAROS = edit("EditVAROS", "VAROS");
    EditCIM = edit("EditCIM", "CIM");
    Editetkezokod = edit("Editetkezokod", "etkezokod");
    noTab(Editetkezokod);
    Editetkezonev = edit("Editetkezonev", "etkezonev");
    Editspecetkkod = edit("Editspecetkkod", "specetkkod");
    noTab(Editspecetkkod);
    Editspecetknev = edit("Editspecetknev", "specetknev");
    Editmszkod_uj = edit("Editmszkod_uj", "mszkod_uj");
    noTab(Editmszkod_uj);
    Editmsznev_uj = edit("Editmsznev_uj", "msznev_uj");
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->bind(table, QStringLiteral("INFORMACIO"));
    auto more = [this] {
        auto* b = new QPushButton(QStringLiteral(">"), this);
        b->setFixedWidth(24);
        return b;
    };
    Bbtvaros = more();
    Bbtspec = more();
    Bbtmsz = more();
    BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
    btmegszakitas = new QPushButton(QStringLiteral("Mégse"), this);
    int row = 0;
    // Each call uses two grid rows, the caption above and its boxes below. "Sorszám" takes rows 0
    // and 1, and after the nine calls the counter stands at 18, which is where the buttons go.
    auto line = [&](const QString& caption, QWidget* a, QWidget* b = nullptr, QWidget* button = nullptr) {
        grid->addWidget(new QLabel(caption, this), row++, 0, 1, 3);
        if (button) grid->addWidget(button, row, 0);
        grid->addWidget(a, row, 1);
        if (b) grid->addWidget(b, row, 2);
        ++row;
    };
    line(QStringLiteral("Sorszám"), EditKOD);
    line(QStringLiteral("Cég neve"), EditNEV);
    line(QStringLiteral("Irányítószám"), EditIRSZAM, nullptr, Bbtvaros);
    line(QStringLiteral("Település"), EditVAROS);
    line(QStringLiteral("Cim"), EditCIM);
    line(QStringLiteral("Étkező személy sorszáma és neve (kisz.h.ssz.+'-'+sorszam)"), Editetkezokod,
         Editetkezonev);
    line(QStringLiteral("Étkező kategória kódja és megnevezése ( pl: 01 Glutén )"), Editspecetkkod,
         Editspecetknev, Bbtspec);
    line(QStringLiteral("Munkaszám kódja és megnevezése"), Editmszkod_uj, Editmsznev_uj, Bbtmsz);
    line(QStringLiteral("Étkezőhöz, kiszállítási helyhez  rendelt információ"), DBMemo1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btmegszakitas);
    buttons->addWidget(BitBtn1);
    grid->addLayout(buttons, row, 0, 1, 3);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { okClick(); });
    connect(btmegszakitas, &QPushButton::clicked, this, [this] {
        cancelRow();
        done(QDialog::Rejected);
    });
    connect(Bbtvaros, &QPushButton::clicked, this, &TKiszallitasimp3::pickTown);
    connect(Bbtmsz, &QPushButton::clicked, this, &TKiszallitasimp3::pickWorkNumber);
    connect(Bbtspec, &QPushButton::clicked, this, &TKiszallitasimp3::pickDietCategory);
    // Esc leaves as "Mégse" does, after the close's question when something was typed.
    addShortcut(QKeySequence(Qt::Key_Escape), [this] {
        // When the question is answered with no, the dialog stays open and the row keeps its
        // pending values. Cancelling first would lose them before the answer.
        if (!closeAllowed()) return;
        cancelRow();
        done(QDialog::Rejected);
    });
    setEnterMovesFocus(true);
}

TKiszallitasimp3::~TKiszallitasimp3() = default;

// A row that already has its place number starts at the work number. The new place and new person
// paths fill KOD before the dialog opens, so they start there too.
void TKiszallitasimp3::formActivate() {
    if (!m_table->field(QStringLiteral("KOD")).asString().trimmed().isEmpty()) Editmszkod_uj->setFocus();
}

// Stores the row in a fixed order: make sure it is editable, check the eater code, stamp the day,
// post, close. A refused code returns false with nothing posted and the dialog still open at the
// faulty box.
bool TKiszallitasimp3::okClick() {
    if (!m_table->isEditing()) m_table->edit();
    // An inserted row has no stored id yet, so 0 is passed. An edited row passes its own id, which
    // lets the check tell its unchanged code from the same code on another row.
    const qint64 own = m_table->state() == db::DataSetState::Insert
                           ? 0
                           : m_table->field(QStringLiteral("id")).value().toLongLong();
    const QString why = tk::eaterCodeProblem(db::Connection::main(),
                                             m_table->field(QStringLiteral("etkezokod")).asString(), own);
    if (!why.isEmpty()) {
        ui::showWarning(why);
        Editetkezokod->setFocus();
        return false;
    }
    m_table->field(QStringLiteral("mai_nap")).setAsString(tk::dayText(m_day));
    m_table->post();
    done(QDialog::Accepted);
    return true;
}

// Does nothing when no edit is pending, so it can be called from every way out of the dialog.
void TKiszallitasimp3::cancelRow() {
    if (m_table->isEditing()) m_table->cancel();
}

// Postcode and town are written together from one picked row so that they stay a pair. If nothing
// is chosen both keep their values.
void TKiszallitasimp3::pickTown() {
    const launch::PickResult r =
        launch::pick(Fvarosok, m_table->field(QStringLiteral("IRSZAM")).asString().trimmed());
    if (r.chosen) {
        if (!m_table->isEditing()) m_table->edit();
        m_table->field(QStringLiteral("IRSZAM")).setAsString(r.kod());
        m_table->field(QStringLiteral("VAROS")).setAsString(r.nev());
    }
    EditIRSZAM->setFocus();
}

void TKiszallitasimp3::pickWorkNumber() {
    const launch::PickResult r = launch::pick(
        QStringLiteral("Fmunkaszamok"), m_table->field(QStringLiteral("mszkod_uj")).asString().trimmed());
    if (r.chosen) {
        if (!m_table->isEditing()) m_table->edit();
        m_table->field(QStringLiteral("mszkod_uj")).setAsString(r.kod());
        m_table->field(QStringLiteral("msznev_uj")).setAsString(r.nev());
    }
}

// Only the first two characters of the picked code are kept, so "01" stays "01" and a longer "012"
// would also become "01". The name is stored in full.
void TKiszallitasimp3::pickDietCategory() {
    const launch::PickResult r =
        launch::pick(orv_etelkaegoria, m_table->field(QStringLiteral("specetkkod")).asString().trimmed());
    if (r.chosen) {
        if (!m_table->isEditing()) m_table->edit();
        m_table->field(QStringLiteral("specetkkod")).setAsString(r.kod().left(2));
        m_table->field(QStringLiteral("specetknev")).setAsString(r.nev());
    }
}

// ---- form

Tkiszallitasok3::Tkiszallitasok3(QWidget* parent) : ui::Form(parent) {
    setObjectName(kiszallitasok3.name());
    setCaption(QStringLiteral("Lehetséges kiszállítási helyek táblázata"));
    setPosition(Position::ScreenCenter);
    // The information memo is stored by OK and by the close box alike.
    setTypedOnClose(TypedOnClose::Store);
    resize(1180, 720);
    Table1 = new db::Table(QStringLiteral("kiszallitasok3"), this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setIndexFieldNames(QStringLiteral("KOD"));

    auto* grid = new QGridLayout(this);
    // The three grids show different columns of the same table, so they share one current row and
    // scroll together. They are read-only, and a key typed in one of them is passed on to the
    // search.
    auto makeGrid = [this](const char* name, std::vector<ui::GridColumn> columns) {
        auto* g = new ui::DBGrid(this);
        g->setObjectName(QLatin1String(name));
        g->setDataSet(Table1);
        g->setColumns(std::move(columns));
        g->setReadOnly(true);
        g->setRowSelect(true);
        g->setTitles(true);
        g->keyHook = deliveries::pickKeys(this, [this](QChar c) { searchKey(c); });
        return g;
    };
    using C = ui::GridColumn;
    DBGrid1 = makeGrid("DBGrid1", {C(QStringLiteral("KOD"), QStringLiteral("Sorszám"), 55),
                                   C(QStringLiteral("NEV"), QStringLiteral("Vevő neve"), 180),
                                   C(QStringLiteral("IRSZAM"), QStringLiteral("Ir.szám"), 45),
                                   C(QStringLiteral("VAROS"), QStringLiteral("Település"), 100),
                                   C(QStringLiteral("CIM"), QStringLiteral("Címe"), 130),
                                   C(QStringLiteral("etkezonev"), QStringLiteral("Étkező személy neve"), 140),
                                   C(QStringLiteral("reggeli"), QStringLiteral("R"), 32),
                                   C(QStringLiteral("tizorai"), QStringLiteral("T"), 32),
                                   C(QStringLiteral("ebed"), QStringLiteral("E"), 32),
                                   C(QStringLiteral("uzsonna"), QStringLiteral("U"), 32),
                                   C(QStringLiteral("vacsora"), QStringLiteral("V"), 32),
                                   C(QStringLiteral("mai_nap"), QStringLiteral("Étk.napja"), 80)});
    DBGrid2 =
        makeGrid("DBGrid2", {C(QStringLiteral("etkezokod"), QStringLiteral("Sorszáma"), 90),
                             C(QStringLiteral("etkezonev"), QStringLiteral("étkező személy neve"), 160),
                             C(QStringLiteral("specetknev"), QStringLiteral("Spec .étk.kategória"), 120),
                             C(QStringLiteral("mszkod_uj"), QStringLiteral("mszkod"), 50),
                             C(QStringLiteral("msznev_uj"), QStringLiteral("msznev"), 140)});
    DBGrid3 = makeGrid("DBGrid3", {C(QStringLiteral("reggeli"), QStringLiteral("R"), 36),
                                   C(QStringLiteral("tizorai"), QStringLiteral("T"), 36),
                                   C(QStringLiteral("ebed"), QStringLiteral("E"), 36),
                                   C(QStringLiteral("uzsonna"), QStringLiteral("U"), 36),
                                   C(QStringLiteral("vacsora"), QStringLiteral("V"), 36)});
    grid->addWidget(DBGrid1, 0, 0, 1, 3);
    grid->addWidget(DBGrid2, 1, 0);
    grid->addWidget(DBGrid3, 1, 1);

    // Portions of the current row, the information memo, the working date.
    auto* edits = new QGridLayout;
    // One box per meal, with the loop index tying it to its letter and its table field. The boxes
    // are not bound to the table: showPortions fills them and commitPortion writes them back.
    for (int m = 0; m < 5; ++m) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit") + QLatin1Char(tk::kMeals[size_t(m)]));
        e->setFixedWidth(60);
        edits->addWidget(new QLabel(QString(QLatin1Char(tk::kMeals[size_t(m)])), this), 0, m);
        edits->addWidget(e, 1, m);
        // A portion is stored by Enter, which goes on to the grid, and when
        // its box is left otherwise (a click elsewhere, the window's OK or close).
        connect(e, &QLineEdit::returnPressed, this, [this, m] {
            commitPortion(m);
            DBGrid1->setFocus();
        });
        // Enter raises this signal as well as the one above, so a commit can run twice. The second
        // run is harmless: an accepted value already equals the field, and a refused text has been
        // replaced by the stored number.
        connect(e, &QLineEdit::editingFinished, this, [this, m] { commitPortion(m); });
        portionEdits[size_t(m)] = e;
    }
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setToolTip(QStringLiteral("Adott ügyfélhez rendelt egyedi iformáció"));
    DBMemo1->bind(Table1, QStringLiteral("INFORMACIO"));
    aktdatum = new ui::DateEdit(this);
    aktdatum->setObjectName(QStringLiteral("aktdatum"));
    betuk = new QLineEdit(this);
    betuk->setObjectName(QStringLiteral("betuk"));
    CheckA5 = new QCheckBox(QStringLiteral("A5-ös méretben nyomtatás"), this);
    DBNavigator1 = new ui::DBNavigator(this);
    DBNavigator1->setDataSet(Table1);
    for (auto b : {ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next,
                   ui::DBNavigator::Last, ui::DBNavigator::Insert, ui::DBNavigator::Delete})
        DBNavigator1->setButtonVisible(b, false);
    auto* left = new QVBoxLayout;
    left->addLayout(edits);
    left->addWidget(DBMemo1);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Étkezés napja: "), this));
    dateRow->addWidget(aktdatum);
    dateRow->addWidget(new QLabel(QStringLiteral("Keresés"), this));
    dateRow->addWidget(betuk);
    left->addLayout(dateRow);
    left->addWidget(CheckA5);
    left->addWidget(DBNavigator1);
    grid->addLayout(left, 1, 2);

    auto* buttons = new QGridLayout;
    int cell = 0;
    // Buttons fill the grid six to a row in the order of these calls. The five "gyártás" buttons
    // are cells 6 to 10 and the five "nyomtatás" buttons cells 12 to 16, so each print button
    // stands right below the make button of its meal. A button inserted earlier shifts that
    // pairing.
    auto button = [&](const QString& text, const QString& hint = QString()) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(hint);
        buttons->addWidget(b, cell / 6, cell % 6);
        ++cell;
        return b;
    };
    Btorles = button(QStringLiteral("Munktábla törlése"));
    Bbetoltes = button(QStringLiteral("Tábla betöltése"));
    Bmentes = button(QStringLiteral("Tábla mentése"));
    Bdatum = button(QStringLiteral("Dátum beirása"));
    Bkiszallitasok = button(QStringLiteral("Kiszállítások"));
    Btolig = button(QStringLiteral("Kiszállítás (tolig)"));
    for (int m = 0; m < 5; ++m)
        makeButtons[size_t(m)] = button(QString::fromUtf8(kMealNames[m]) + QStringLiteral(" gyártás"));
    Btoligt = button(QStringLiteral("Kiszállítás (tolig t.)"));
    for (int m = 0; m < 5; ++m)
        printButtons[size_t(m)] = button(QString::fromUtf8(kMealNames[m]) + QStringLiteral(" nyomtatás"));
    Bujhely = button(QStringLiteral("Új ( kisz.hely)"), QStringLiteral("Uj tétel felvitele"));
    Bujszemely = button(QStringLiteral("Új (személy)"), QStringLiteral("Uj tétel felvitele"));
    Bjavitas = button(QStringLiteral("Javítás"), QStringLiteral("Módositás"));
    Btorol = button(QStringLiteral("Törlés"), QStringLiteral("Aktuális sor törlése"));
    auto* nav = new QHBoxLayout;
    const std::pair<const char*, std::function<void()>> moves[] = {
        {"|<", [this] { Table1->first(); }},          {"<<", [this] { Table1->moveBy(-laptetel); }},
        {"<", [this] { Table1->prior(); }},           {">", [this] { Table1->next(); }},
        {">>", [this] { Table1->moveBy(laptetel); }}, {">|", [this] { Table1->last(); }}};
    const QStringList hints{QStringLiteral("Ugrás az első tételre,HOME bill,"),
                            QStringLiteral("Lapozás vissza,PGUP bill,"),
                            QStringLiteral("Előző tétel,CRSR fel bill,"),
                            QStringLiteral("Következő tétel,CRSR le bill,"),
                            QStringLiteral("Lapozás előre,PGDN bill,"),
                            QStringLiteral("Ugrás az utolsó tételre,END bill,")};
    int h = 0;
    for (const auto& [text, move] : moves) {
        auto* b = new QPushButton(QLatin1String(text), this);
        b->setFixedWidth(30);
        b->setToolTip(hints[h++]);
        // The action is copied into the handler because the array of moves is local and is gone
        // once the constructor ends. The focus then returns to the main grid, so the keyboard goes
        // on working there.
        connect(b, &QPushButton::clicked, this, [this, move = move] {
            move();
            DBGrid1->setFocus();
        });
        nav->addWidget(b);
    }
    BitBtvege = new QPushButton(QStringLiteral("OK"), this);
    nav->addStretch();
    nav->addWidget(BitBtvege);
    grid->addLayout(buttons, 2, 0, 1, 3);
    grid->addLayout(nav, 3, 0, 1, 3);

    connect(Btorles, &QPushButton::clicked, this, &Tkiszallitasok3::clearOrders);
    connect(Bbetoltes, &QPushButton::clicked, this, &Tkiszallitasok3::reload);
    // Passes all five meals in one call, while the single meal buttons below pass one letter to
    // the same method.
    connect(Bmentes, &QPushButton::clicked, this, [this] { kiadasok_generalasa(QStringLiteral("RTEUV")); });
    connect(Bdatum, &QPushButton::clicked, this, &Tkiszallitasok3::writeDate);
    connect(Bkiszallitasok, &QPushButton::clicked, this, &Tkiszallitasok3::printDay);
    connect(Btolig, &QPushButton::clicked, this, [this] { printPeriod(false); });
    connect(Btoligt, &QPushButton::clicked, this, [this] { printPeriod(true); });
    for (int m = 0; m < 5; ++m) {
        // The letter is made inside the loop and captured by value, so each pair of buttons keeps
        // its own meal.
        const QString letter(QLatin1Char(tk::kMeals[size_t(m)]));
        connect(makeButtons[size_t(m)], &QPushButton::clicked, this,
                [this, letter] { kiadasok_generalasa(letter); });
        connect(printButtons[size_t(m)], &QPushButton::clicked, this,
                [this, letter] { printTickets(letter.at(0)); });
    }
    connect(Bujhely, &QPushButton::clicked, this, &Tkiszallitasok3::newPlace);
    connect(Bujszemely, &QPushButton::clicked, this, &Tkiszallitasok3::newPerson);
    connect(Bjavitas, &QPushButton::clicked, this, &Tkiszallitasok3::modify);
    connect(Btorol, &QPushButton::clicked, this, &Tkiszallitasok3::deleteRow);
    connect(BitBtvege, &QPushButton::clicked, this, [this] {
        sound(QStringLiteral("bezar"));
        done(QDialog::Accepted);
    });
    addShortcut(QKeySequence(Qt::Key_Escape), [this] { done(QDialog::Rejected); });
    // The flag keeps out changes that changeDate makes itself. An invalid date is ignored here,
    // whereas the date button answers it with a warning.
    connect(aktdatum, &ui::DateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_settingDate && d.isValid()) changeDate(d);
    });
    // Keeps the portion boxes on the current row however it was reached: by grid, navigation
    // button or search.
    connect(Table1, &db::DataSet::currentChanged, this, &Tkiszallitasok3::showPortions);
}

Tkiszallitasok3::~Tkiszallitasok3() = default;

// The table is opened first because changeDate asks it for its current row. Today is handed to the
// loader along with the connection, and the date that comes back goes through the full date
// change, so the form starts with date box, database and rows in step.
void Tkiszallitasok3::formCreate() {
    Table1->open();
    Table1->first();
    const QDate day = tk::loadWorkingDate(db::Connection::main(), QDate::currentDate());
    changeDate(day);
}

void Tkiszallitasok3::formActivate() {
    DBGrid1->setFocus();
}

// Leaves the current place number with the shell window as the picked code. With a closed or empty
// table the earlier picked code is left as it was.
void Tkiszallitasok3::formDeactivate() {
    if (shell::Window* w = shell::window(); w && Table1->isActive() && !Table1->isEmpty())
        w->setPickedCode(Table1->field(QStringLiteral("KOD")).asString());
}

void Tkiszallitasok3::mousePressEvent(QMouseEvent* event) {
    // A click on the form's background rereads the table.
    if (Table1->isEditing()) Table1->post();
    // The row id is taken after the post, so the reread can return to the row that was current.
    reopen(Table1->isActive() && !Table1->isEmpty() ? Table1->recordId() : 0);
    ui::Form::mousePressEvent(event);
}

// Drops a pending edit before rereading, so a caller that wants to keep it must post first, as the
// date change, clearing, reloading and background click do. An id of 0, or one that is no longer
// found, leads to the first row.
void Tkiszallitasok3::reopen(qint64 id) {
    if (Table1->isEditing()) Table1->cancel();
    Table1->refresh();
    if (id == 0 || !Table1->gotoRecordId(id)) Table1->first();
    showPortions();
}

// Overwrites whatever stands in the boxes with the stored numbers, including text not yet
// committed. Without a current row the boxes are blank instead of showing 0.
void Tkiszallitasok3::showPortions() {
    const bool row = Table1->isActive() && !Table1->isEmpty();
    for (int m = 0; m < 5; ++m)
        portionEdits[size_t(m)]->setText(
            row ? QString::number(Table1->field(QLatin1String(kPortionFields[m])).asInteger()) : QString());
}

// Checks the box of one meal and stores it in the current row at once. Refused text is answered
// with a warning and all five boxes go back to the stored values, so bad text does not linger to
// be refused again.
void Tkiszallitasok3::commitPortion(int m) {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    const QString text = portionEdits[size_t(m)]->text().trimmed();
    const QString why = tk::portionProblem(text);
    if (!why.isEmpty()) {
        ui::showWarning(why);
        showPortions();
        return;
    }
    // A blank box counts as 0. The conversion needs no error test because the text has passed the
    // portion check above.
    const qint64 portions = text.isEmpty() ? 0 : text.toLongLong();
    const db::Field field = Table1->field(QLatin1String(kPortionFields[m]));
    // An unchanged number is not posted again. A field that is still null is written even for a
    // blank box, so it ends up holding a real 0.
    if (field.asInteger() == portions && !field.isNull()) return;
    if (!Table1->isEditing()) Table1->edit();
    field.setAsInteger(portions);
    Table1->post();
}

// The central path for a new working day. The pending row is posted before the date is stored,
// since the reread would cancel it. If storing fails the user is warned, but the rows are still
// reread so that the form shows what the database holds.
void Tkiszallitasok3::changeDate(const QDate& day) {
    // Setting the date box raises its change signal, which would call this method again from
    // within itself. The flag must be up only around that one call, or the user's own changes
    // would be ignored.
    m_settingDate = true;
    aktdatum->setDate(day);
    m_settingDate = false;
    if (Table1->isActive() && Table1->isEditing()) Table1->post();
    const qint64 id = Table1->isEmpty() ? 0 : Table1->recordId();
    const Result r = tk::setWorkingDate(db::Connection::main(), day);
    if (!r.ok) ui::showWarning(r.message);
    reopen(id);
    Table1->first();
}

// Applies the date in the box even when it has not changed, which repeats the storing and
// rereading for the same day.
void Tkiszallitasok3::writeDate() {
    if (!aktdatum->date().isValid()) {
        ui::showWarning(QStringLiteral("Az étkezés napja nem érvényes dátum."));
        return;
    }
    changeDate(aktdatum->date());
}

// The orders are cleared directly in the database, so the open row is posted before and the table
// reread after. The reread comes before the message, so the grids are already up to date when the
// user reads it. The same order holds for reload.
void Tkiszallitasok3::clearOrders() {
    if (!ui::askYesNo(QStringLiteral(" Valóban alaphelyzetbe teszi a rendeléseket ?"))) return;
    if (Table1->isEditing()) Table1->post();
    const Result r = tk::clearOrders(db::Connection::main(), workingDate());
    reopen();
    r.ok ? ui::showMessage(r.message) : ui::showWarning(r.message);
}

void Tkiszallitasok3::reload() {
    if (!ui::askYesNo(QStringLiteral(" Valóban betölti az adott napi elmentett kiadási jegyeket ?"))) return;
    if (Table1->isEditing()) Table1->post();
    const Result r = tk::reload(db::Connection::main(), workingDate());
    reopen();
    r.ok ? ui::showMessage(r.message) : ui::showWarning(r.message);
}

// Takes one or more meal letters and makes their tickets in one call. An empty string is turned
// away first because its last character is read next. The pending row is posted beforehand, so
// that a portion just typed is in the table when the tickets are made.
void Tkiszallitasok3::kiadasok_generalasa(const QString& meals) {
    if (meals.isEmpty()) return;
    // The last letter is remembered in upper case: "RTEUV" leaves "V", "E" leaves "E".
    aktetktip = QString(meals.back().toUpper());
    if (Table1->isEditing()) Table1->post();
    const tk::Generation g = tk::generate(db::Connection::main(), meals);
    // Done or not, the kitchen is told: "Elkészült: N jegy."
    if (!g.ok)
        ui::showWarning(g.message);
    else
        ui::showMessage(g.message);
    Table1->first();
}

// Prints tickets for the working day and one meal without making them. The check box only chooses
// between the compact and the A4 layout.
void Tkiszallitasok3::printTickets(QChar meal) {
    aktetktip = QString(meal);
    tk::TicketPrint print(db::Connection::main(), workingDate(), meal,
                          CheckA5->isChecked() ? tk::TicketPrint::Layout::Compact
                                               : tk::TicketPrint::Layout::A4);
    if (print.tickets() == 0) {
        // An empty preview would print nothing and blame the printer.
        const auto m = std::find(tk::kMeals.begin(), tk::kMeals.end(), meal.toLatin1()) - tk::kMeals.begin();
        // The caption of the button to press is looked up by the letter's position, so index 2
        // gives "Ebéd gyártás". A letter that is not found yields the end position, and the limit
        // of 4 keeps the index inside the names.
        ui::showMessage(
            QStringLiteral("Nincs nyomtatható sor.\nA nap jegyeit a \"%1 gyártás\" gomb készíti el.")
                .arg(QString::fromUtf8(kMealNames[std::min<std::ptrdiff_t>(m, 4)])));
        return;
    }
    print.preview(this);
}

// Copies the listed rows into memory and prints from that copy. The rows come in the table's
// current index order, which is by name rather than by number after a search has switched the
// index.
void Tkiszallitasok3::printDay() {
    std::vector<tk::SummaryRow> rows;
    const qint64 id = Table1->isEmpty() ? 0 : Table1->recordId();
    // Holds back the bound grids while the loop walks through the table. It must be paired with
    // enableControls below, so an early return must not be put between them.
    Table1->disableControls();
    for (Table1->first(); !Table1->eof(); Table1->next()) {
        tk::SummaryRow row;
        row.kod = Table1->field(QStringLiteral("KOD")).asString();
        row.nev = Table1->field(QStringLiteral("NEV")).asString();
        row.etkezokod = Table1->field(QStringLiteral("etkezokod")).asString();
        row.etkezonev = Table1->field(QStringLiteral("etkezonev")).asString();
        for (int m = 0; m < 5; ++m)
            row.portions[size_t(m)] = Table1->field(QLatin1String(kPortionFields[m])).asInteger();
        rows.push_back(row);
    }
    if (id != 0) Table1->gotoRecordId(id);
    Table1->enableControls();
    tk::SummaryPrint print(rows, aktdatum->text());
    print.preview(this);
    Table1->first();
}

// Unlike the daily print, this one reads the period from the database, not from the listed rows.
// The flag chooses whether the sums are kept by eater or by place. A missing range form, a
// cancelled dialog or an invalid date at either end stops it without a message.
void Tkiszallitasok3::printPeriod(bool byEater) {
    if (!datumtolig()) return;
    const std::optional<RangeValue> r = launch::rangeDialog();
    if (!r) return;
    const QDate from = r->from, to = r->to;
    if (!from.isValid() || !to.isValid()) return;
    tk::SummaryPrint print(db::Connection::main(), from, to,
                           byEater ? tk::PeriodKey::Eater : tk::PeriodKey::Place);
    print.preview(this);
}

// The caller must have started an insert or edit, because the dialog works on the current row. OK
// has posted the row by the time the dialog returns.
void Tkiszallitasok3::runDialog() {
    TKiszallitasimp3 dialog(Table1, workingDate(), this);
    Kiszallitasimp3.set(&dialog);
    dialog.runCreate();
    dialog.showModal();
    // Catches the ways out that neither post nor cancel, so the table does not stay in edit state
    // behind the form.
    if (Table1->isEditing()) Table1->cancel();
    showPortions();
    DBGrid1->setFocus();
}

// The same code goes into KOD and etkezokod, so the row stands for the place itself. Persons added
// to it later share its KOD but get an eater code of their own.
void Tkiszallitasok3::newPlace() {
    const QString code = tk::proposedPlaceCode(db::Connection::main());
    Table1->append();
    Table1->field(QStringLiteral("KOD")).setAsString(code);
    Table1->field(QStringLiteral("etkezokod")).setAsString(code);
    runDialog();
}

void Tkiszallitasok3::newPerson() {
    if (Table1->isEmpty()) {
        ui::showMessage(QStringLiteral("Előbb a kiszállítási helyet kell felvenni."));
        return;
    }
    // The place is copied before the append, since from then on the current row is the new, empty
    // one. KOD is repeated from place to person, so it does not identify a single row; the reread
    // relies on the record id instead.
    QHash<QString, QVariant> place;
    for (const char* f : {"KOD", "NEV", "IRSZAM", "VAROS", "CIM", "mszkod", "msznev"})
        place.insert(QLatin1String(f), Table1->field(QLatin1String(f)).value());
    Table1->append();
    for (const char* f : {"KOD", "NEV", "IRSZAM", "VAROS", "CIM"})
        Table1->field(QLatin1String(f)).setValue(place.value(QLatin1String(f)));
    // The place's work number goes into the person's mszkod_uj and msznev_uj, the fields that the
    // dialog edits.
    Table1->field(QStringLiteral("mszkod_uj")).setValue(place.value(QStringLiteral("mszkod")));
    Table1->field(QStringLiteral("msznev_uj")).setValue(place.value(QStringLiteral("msznev")));
    Table1->field(QStringLiteral("etkezokod"))
        .setAsString(tk::proposedPersonCode(place.value(QStringLiteral("KOD")).toString()));
    runDialog();
}

void Tkiszallitasok3::modify() {
    if (Table1->isEmpty()) return;
    Table1->edit();
    runDialog();
}

void Tkiszallitasok3::deleteRow() {
    if (Table1->isEmpty()) return;
    if (!ui::askYesNo(QStringLiteral(" Valóban akarja törölni a kiszállítási címet ?"))) return;
    Table1->deleteRecord();
    showPortions();
}

// Extends the search text by one character and looks for a row starting with it, first by number,
// then by name. A null character repeats the search with the text as it stands. With "00" in the
// box, typing "1" looks for "001".
void Tkiszallitasok3::searchKey(QChar typed) {
    QString text = betuk->text();
    if (!typed.isNull()) text += typed;
    bool found = false;
    Table1->setIndexFieldNames(QStringLiteral("KOD"));
    // Text longer than the current row's value is not looked up in that column: five typed
    // characters against a four-character number go straight on to the name.
    if (Table1->field(QStringLiteral("KOD")).asString().size() >= text.size())
        found = Table1->locate(QStringLiteral("KOD"), text, db::kPrefixLookup);
    if (!found) {
        // A hit by name leaves the table sorted by name, so the found row is shown among its
        // alphabetical neighbours. The next key sets the order back to KOD before it searches.
        Table1->setIndexFieldNames(QStringLiteral("NEV"));
        if (Table1->field(QStringLiteral("NEV")).asString().size() >= text.size())
            found = Table1->locate(QStringLiteral("NEV"), text, db::kPrefixLookup);
    }
    if (!found) {
        // After a miss in both columns the text is emptied, so the next key begins a new search
        // instead of extending one that cannot match.
        text.clear();
        sound(QStringLiteral("nincs"));
    }
    betuk->setText(text);
}

#include "moc_kiszallitasok3.cpp"
