/*
 * Edits one day's menu in a modal form: the day's head on top, bound to the caller's data set, and
 * its dish rows in a grid over the in-memory Table1. edit() binds the head through setHead,
 * formShow fills the grid up with blank rows, and gridEnter drives the entry, opening the recipe
 * or work number picker for the current column. BBTmennyiClick ties the two halves together: it
 * gives the rows the head's key and writes the portion-weighted nutrient sums into the head. OK
 * and cancel only set m_accepted and close; the head is left unposted, and the rows reach the
 * database only when writeDay is called.
 */
#include "menus/etlapimp.h"

#include "common/launch.h"
#include "master/receptek.h"
#include "master/recipe_keys.h"
#include "menus/menu_save.h"
#include "menus/register_days.h"
#include "platform/base/huformat.h"
#include "platform/db/connection.h"
#include "platform/db/dbthread.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guarded.h"
#include "master/fmunkaszamok.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The handler runs through ui::guarded on each click, and the form is the connection's context
// object, so no handler is called once the form is gone.
QPushButton* button(QWidget* form, QHBoxLayout* row, const QString& caption, const char* name,
                    std::function<void()> handler) {
    auto* b = new QPushButton(caption, form);
    b->setObjectName(QString::fromLatin1(name));
    // A push button in a dialog is an auto-default button and would answer Enter, which this form
    // uses to move the focus and to act on grid cells.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, form, [h = std::move(handler)] { ui::guarded(h); });
    row->addWidget(b);
    return b;
}

// Besides the nutrients of the day totals (menuNutrients), a picked recipe
// gives its row its price and allergens under the same names.
const char* const kPickedSameName[] = {"EGYSEGAR", "ALER1", "ALER2", "ALER3", "ALER4",
                                       "ALER5",    "ALER6", "ALER7", "ALER8", "ALER9"};

} // namespace

Tetlapimp::Tetlapimp(QWidget* parent) : ui::Form(parent) {
    setObjectName(etlapimp.name());
    setCaption(QStringLiteral("Napi étlap részletezése"));
    setTypedOnClose(TypedOnClose::Ask, QStringLiteral("Elveti az étlap módosításait?"));
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    setKeyPreview(true);
    setEnterMovesFocus(true);
    Table1 = new db::MemTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(6, 6, 6, 6);

    m_header = new QHBoxLayout;
    m_outer->addLayout(m_header);
    DBDateEdit1 = new ui::DBDateEdit(this);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    // Each control with its caption above it, in a box of its own (hidden together).
    auto labelled = [this](const QString& caption, QWidget* w) {
        auto* box = new QWidget(this);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(caption, box));
        w->setParent(box);
        l->addWidget(w);
        m_header->addWidget(box);
    };
    labelled(QStringLiteral("Felh.dátuma"), DBDateEdit1);
    // Holds labelled by reference, so it may only be called while the constructor runs.
    auto edit = [this, &labelled](const char* name, const QString& caption, bool readOnly) {
        auto* e = new ui::DBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->link().setReadOnly(readOnly);
        labelled(caption, e);
        return e;
    };
    DBEdit1 = edit("DBEdit1", QStringLiteral("Az étkezés megnevezése"), false);
    DBEdit1->setMinimumWidth(260);
    DBEdit2 = edit("DBEdit2", QStringLiteral("Szénhidrát"), false);
    DBEdit3 = edit("DBEdit3", QStringLiteral("Fehérje"), false);
    DBEdit4 = edit("DBEdit4", QStringLiteral("Energia"), false);
    DBEdit5 = edit("DBEdit5", QStringLiteral("Zsir"), false);
    DBEdit6 = edit("DBEdit6", QStringLiteral("Koleszterin"), false);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTitles(true);
    m_outer->addWidget(DBGrid1, 1);
    DBGrid1->keyHook = [this](QKeyEvent& e) { return gridKey(e); };
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this] { ui::guarded([this] { gridEnter(); }); });
    // One click on the recipe code opens the picker; the other columns need a double click or a
    // key. gridEnter goes by the current column, which the mouse press has already set to the
    // clicked cell.
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == PosReceptkod) ui::guarded([this] { gridEnter(); });
    });
    recipes::afterCellConfirmed(DBGrid1, this, [this] { gridEnter(); });

    auto* buttons = new QHBoxLayout;
    m_outer->addLayout(buttons);
    BBTmennyi = button(this, buttons, QStringLiteral("Mennyi ?"), "BBTmennyi", [this] { BBTmennyiClick(); });
    buttons->addStretch(1);
    BitBtrendben =
        button(this, buttons, QStringLiteral("OK"), "BitBtrendben", [this] { BitBtrendbenClick(); });
    Bitbmegszakit = button(this, buttons, QStringLiteral("Megszakitás"), "Bitbmegszakit",
                           [this] { BitbmegszakitClick(); });
    // Esc leaves as "Megszakitás" does, after the close's question when something was typed.
    setCancelButton(Bitbmegszakit, EscapeAsks::First);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* back = PopupMenu1->addAction(QStringLiteral("Vissza mentés nélkül"));
    back->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(back, &QAction::triggered, this, [this] { ui::guarded([this] { BitbmegszakitClick(); }); });
    // Qt emits customContextMenuRequested only under this policy. The point arrives in the form's
    // coordinates, while the menu wants screen coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->exec(mapToGlobal(p)); });
    resize(900, 640);
}

// True only after OK. formShow sets m_accepted back to false, so a close by another way counts as
// a cancel, also when the form is shown again.
bool Tetlapimp::edit(db::DataSet& head) {
    setHead(&head);
    showModal();
    return m_accepted;
}

// Returns line ids in the form that writeDay takes as the lines to replace.
std::vector<qint64> Tetlapimp::loadDay(const QString& dayKey, const QString& workNumber) {
    return menus::loadDayLines(db::Connection::main(), *Table1, dayKey, workNumber).ids;
}

// The rows are emptied only after the write has returned; if it throws, they are still in Table1.
void Tetlapimp::writeDay(const std::vector<qint64>& replaced, const QString& workNumber) {
    menus::writeDayLines(db::Connection::main(), *Table1, replaced, workNumber);
    Table1->emptyTable();
}

// The same step as at the end of formClose, but with the caller's key and date instead of those
// read from the head.
void Tetlapimp::finishNewDay(const QString& dayKey, const QDate& date) {
    menus::finishWorkRows(*Table1, dayKey, date);
}

void Tetlapimp::prepareCopy(const QString& dayKey, const QDate& date) {
    menus::prepareCopyRows(*Table1, dayKey, date);
}

void Tetlapimp::clearRows() {
    Table1->emptyTable();
}

// Only the date is locked; the other head fields stay open to typing.
void Tetlapimp::lockDate(bool locked) {
    DBDateEdit1->link().setReadOnly(locked);
}

// May be called again with another head: the edits are bound anew each time, while Table1's
// structure and the grid's columns are set up once, under m_defined.
void Tetlapimp::setHead(db::DataSet* head) {
    m_head = head;
    DBDateEdit1->bind(head, QStringLiteral("DATUM"));
    const std::pair<ui::DBEdit*, const char*> bound[] = {{DBEdit1, "NEV"},     {DBEdit2, "SZENHIDRAT"},
                                                         {DBEdit3, "FEHERJE"}, {DBEdit4, "ENERGIA"},
                                                         {DBEdit5, "ZSIR"},    {DBEdit6, "KOLESZTERI"}};
    for (const auto& [e, f] : bound)
        e->bind(head, QLatin1String(f));
    if (!m_defined) {
        menus::defineWorkTable(db::Connection::main(), *Table1);
        m_defined = true;
        // The order must match the Pos constants, which index this list (PosEtknapszak below) and
        // the grid's columns in column(), setColumn() and gridEnter().
        std::vector<ui::GridColumn> cols = {
            {QStringLiteral("KOD"), QString(), 0, true},
            {QStringLiteral("ssz"), QStringLiteral("Sorszám"), 50, true},
            {QStringLiteral("RECEPTKOD"), QStringLiteral("receptkód"), 70},
            {QStringLiteral("NEV"), QStringLiteral("Tétel megnevezése"), 300, true},
            {QStringLiteral("KESZLET"), QStringLiteral("Készlet"), 70},
            {QStringLiteral("MEGYSEG"), QStringLiteral("m.e."), 50, true},
            {QStringLiteral("ETKNAPSZAK"), QStringLiteral("Étk.napszak"), 100},
            {QStringLiteral("MUNKASZAM"), QStringLiteral("Munkaszám"), 90},
        };
        // A meal text's first character is its meal code (see IssueCell::meal), so "3 Ebéd" and "6
        // Ebéd B" are two different meals and the leading digit must stay.
        cols[PosEtknapszak].pickList = {QStringLiteral("1 Reggeli"), QStringLiteral("2 Tizórai"),
                                        QStringLiteral("3 Ebéd"),    QStringLiteral("4 Uzsonna"),
                                        QStringLiteral("5 Vacsora"), QStringLiteral("6 Ebéd B")};
        DBGrid1->setColumns(cols);
        DBGrid1->setDataSet(Table1);
    }
}

// Empty when there is no head, it is closed or it has no record, so callers need no test of their
// own.
QString Tetlapimp::headText(const char* field) const {
    if (!m_head || !m_head->isActive() || m_head->isEmpty()) return QString();
    return m_head->field(QLatin1String(field)).asString();
}

// A head already in edit or insert is left as it is, so values typed but not yet posted are kept.
void Tetlapimp::editHead() {
    if (m_head && m_head->isActive() && !m_head->isEditing() && !m_head->isEmpty()) m_head->edit();
}

// -1 without a current cell; gridEnter then matches no case and moves nowhere.
int Tetlapimp::column() const {
    return DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : -1;
}

// Moves within the current record's row. recNo counts from 1 and model rows from 0: record 3 is
// row 2.
void Tetlapimp::setColumn(int column) {
    const int row = Table1->isEmpty() ? 0 : Table1->recNo() - 1;
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, column));
}

void Tetlapimp::formShow() {
    if (!Table1->isActive()) Table1->open();
    m_accepted = false;
    editHead();
    // Empty rows up to forty, each under the head's key.
    const QString kod = headText("KOD");
    Table1->disableControls();
    // Rows already loaded stay and the numbering goes on after them: with 12 rows, n starts at 12
    // and the first blank row gets ssz 13. A table with kRows rows or more gets none.
    for (int n = Table1->recordCount(); n < kRows; ++n) {
        Table1->append();
        Table1->field(QStringLiteral("KOD")).setAsString(kod);
        Table1->field(QStringLiteral("ssz")).setAsInteger(n + 1);
        Table1->post();
    }
    Table1->enableControls();
    Table1->first();
    DBGrid1->setFocus();
    setColumn(PosNev);
    // The head's totals follow the rows from the start, before anything is typed.
    BBTmennyiClick();
}

// Takes the zero-based row. All rows count here; a blank one has 0 portions and so adds nothing to
// the sums.
bool Tetlapimp::countsRow(int row) const {
    Q_UNUSED(row)
    return true;
}

// Sums each nutrient times the row's portions (KESZLET), so the head holds the whole day's amount,
// not that of one portion: 20 portions of 500 ENERGIA and 10 of 300 give 13000.
void Tetlapimp::BBTmennyiClick() {
    if (!m_head || !m_head->isActive()) return;
    // A row still being edited is settled first, because the loop below moves through the records
    // and reads their values.
    Table1->checkBrowseMode();
    const QString kod = headText("KOD");
    const int kodField = Table1->fieldIndex(QStringLiteral("KOD"));
    const int keszlet = Table1->fieldIndex(QStringLiteral("KESZLET"));
    const char* sums[] = {"ENERGIA", "ZSIR", "KOLESZTERI", "SZENHIDRAT", "FEHERJE"};
    double total[5] = {};
    // The cursor's place is kept by record id and restored after the loop, so the user stays on
    // the same row; 0 means there was no record.
    const qint64 current = Table1->recordId();
    Table1->disableControls();
    for (int r = 0; r < Table1->recordCount(); ++r) {
        Table1->setRecNo(r + 1);
        // Rows under another key are moved to the head's. This comes before countsRow, so a row
        // left out of the sums gets the key too.
        if (Table1->value(kodField).toString() != kod) {
            Table1->edit();
            Table1->setValue(kodField, kod);
            Table1->post();
        }
        if (!countsRow(r)) continue;
        const double portions = Table1->value(keszlet).toDouble();
        for (int i = 0; i < 5; ++i)
            total[i] += Table1->field(QLatin1String(sums[i])).asFloat() * portions;
    }
    if (current != 0) Table1->gotoRecordId(current);
    Table1->enableControls();
    // The head must be in edit state before the totals are written to its fields.
    editHead();
    // As the head stores them: to its columns' scale, so the edits show no run of decimals.
    for (int i = 0; i < 5; ++i)
        m_head->field(QLatin1String(sums[i]))
            .setAsFloat(menus::roundToColumn(QStringLiteral("etlapok"), QLatin1String(sums[i]), total[i]));
}

// Fills the current row from a chosen recipe and posts it; false means the picker was cancelled
// and nothing was touched.
bool Tetlapimp::pickRecipe() {
    const launch::PickResult picked = launch::pick(receptek);
    if (!picked.chosen) return false; // cancelled: the row stays as it was
    // The recipe by its whole code in the whole table, not the picker's filtered rows.
    const auto found = db::DbThread::instance().call([&] {
        return db::Connection::main().select(
            QStringLiteral("SELECT * FROM receptfej WHERE KOD = ? ORDER BY id"), {picked.kod()});
    });
    // Finds a result column by name, ignoring case; -1 when the result has none of that name.
    auto columnOf = [&](const char* name) {
        for (int c = 0; c < int(found->columns().size()); ++c)
            if (found->columns()[size_t(c)].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    const int kodColumn = columnOf("KOD");
    int row = -1;
    // The database's own comparison may let through more than hu::sameKey does, so the key is
    // tested again; the first match in id order wins, and row stays -1 without one.
    for (size_t r = 0; kodColumn >= 0 && r < found->rowCount() && row < 0; ++r)
        if (hu::sameKey(found->value(r, kodColumn).toString(), picked.kod())) row = int(r);
    // Without a matching recipe the values come from the picker's row; with one, a column it lacks
    // gives an empty value.
    auto recipeValue = [&](const char* col) -> QVariant {
        if (row < 0) return picked.row.value(QString::fromLatin1(col));
        const int c = columnOf(col);
        return c < 0 ? QVariant() : found->value(size_t(row), c);
    };
    // A row the user is already typing in is filled as it stands; an edit is opened only when
    // there is none, and a row appended only when the table is empty.
    if (!Table1->isEditing()) {
        if (Table1->isEmpty())
            Table1->append();
        else
            Table1->edit();
    }
    Table1->field(QStringLiteral("RECEPTKOD")).setAsString(picked.kod());
    Table1->field(QStringLiteral("NEV")).setAsString(recipeValue("NEV").toString());
    // The recipe's own portion count is the starting value: a recipe for 100 portions enters the
    // totals times 100 until the user types another number.
    Table1->field(QStringLiteral("KESZLET")).setAsFloat(recipeValue("ADAGSZAM").toDouble());
    Table1->field(QStringLiteral("MEGYSEG")).setAsString(QStringLiteral("adag"));
    // A target field that Table1 does not have is skipped.
    auto give = [&](const char* line, const char* rec) {
        const db::Field f = Table1->findField(QLatin1String(line));
        if (f.isValid()) f.setValue(recipeValue(rec));
    };
    for (const menus::MenuNutrient& n : menus::menuNutrients())
        give(n.line, n.recipe);
    for (const char* c : kPickedSameName)
        give(c, c);
    // Called while the row is still in edit, so that fields changed there go into the same post.
    recipePicked();
    Table1->post();
    return true;
}

// The totals come first, which also settles a half-typed cell before a picker opens or the cursor
// moves.
void Tetlapimp::gridEnter() {
    BBTmennyiClick();
    switch (column()) {
    case PosKeszlet:
        BBTmennyiClick();
        setColumn(PosSsz);
        break;
    case PosMunkaszam: {
        const launch::PickResult picked = launch::pick(Fmunkaszamok);
        // The picker's current row, whatever the answer.
        if (!picked.kod().isEmpty()) {
            Table1->edit();
            Table1->field(QStringLiteral("MUNKASZAM")).setAsString(picked.kod());
            Table1->post();
        }
        setColumn(PosMunkaszam);
        break;
    }
    case PosReceptkod:
        // Set before the picker opens, so a cancel leaves the cursor on the name; a chosen recipe
        // moves it on to the portions.
        setColumn(PosNev);
        if (pickRecipe()) {
            setColumn(PosKeszlet);
            launch::clearSearch(receptek);
            BBTmennyiClick();
        }
        break;
    default:
        break;
    }
    // Enter on KOD or ssz ends on ssz. The picker branches have already moved to NEV or beyond and
    // are not affected.
    if (column() >= 0 && column() < PosNev) setColumn(PosSsz);
}

// The leaving callback asks closeAllowed itself, since BitbmegszakitClick closes without a
// question.
bool Tetlapimp::gridKey(QKeyEvent& e) {
    return recipes::lineGridKey(
        e, DBGrid1, [this] { gridEnter(); },
        [this] {
            if (closeAllowed()) BitbmegszakitClick();
        });
}

// The last sum takes in a cell still being typed, so the rows and the head agree when edit()
// returns true.
void Tetlapimp::BitBtrendbenClick() {
    BBTmennyiClick();
    m_accepted = true;
    done(QDialog::Accepted);
}

void Tetlapimp::BitbmegszakitClick() {
    // The register drops the pending head (a new day's or a copy's as well).
    m_accepted = false;
    done(QDialog::Rejected);
}

// Runs the finishing step whether the day was accepted or cancelled. Without a head the key is
// empty, and without a head or a DATUM value the date stays a null QDate.
void Tetlapimp::formClose(CloseAction& action) {
    Q_UNUSED(action)
    if (receptek()) receptek()->clearSearch();
    QDate date;
    if (m_head && m_head->isActive() && !m_head->isEmpty()) {
        const db::Field d = m_head->field(QStringLiteral("DATUM"));
        if (!d.isNull()) date = d.asDate();
    }
    menus::finishWorkRows(*Table1, headText("KOD"), date);
}

#include "moc_etlapimp.cpp"
