/*
 * Edits one material issue for work numbers: a head of receiver, dates and note above a grid of
 * lines, the first variant adding a work number list and an import from the menus. The caller
 * passes head and lines to load(), which pads them, copies them into an in-memory table and takes
 * snapshots for the closing question. Enter, Tab and leaving a cell's editor all end in
 * settleCell(), which checks the cell, recomputes the total or applies a recipe, and says where
 * the cursor goes. After OK the caller reads headValues() and rows(); okClick() itself writes
 * nothing to the database.
 */
#include "lists/deliveries/mszkiimp_kiszal.h"

#include "common/launch.h"
#include "common/registry.h"
#include "common/settings.h"
#include "master/fmunkaszamok.h"
#include "master/receptek.h"
#include "master/recipe_keys.h"
#include "platform/base/huformat.h"
#include "platform/db/connection.h"
#include "platform/ui/columnlimit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "platform/ui/texttable.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

using namespace deliveries;

namespace {

// One entry describes a column twice over: as a field of Table1 and as a column of the grid. Its
// index is the column number used throughout, so a new entry must go in at the same place as its
// enumerator.
struct LineColumn {
    const char* field;
    const char* caption;
    int width;
    db::FieldType type;
    int size; // characters of a text
};
// The grid's columns in order (Tmszkiimp_kiszal::Column). A typed recipe code
// may be longer than the stored five characters: it is looked up whole.
const LineColumn kLineColumns[] = {{"KOD", "", 0, db::FieldType::String, 21},
                                   {"ssz", "", 30, db::FieldType::Integer, 0},
                                   {"MUNKASZAM", "Msz", 40, db::FieldType::String, 3},
                                   {"MSZNEV", "Msz.neve", 110, db::FieldType::String, 40},
                                   {"CIKKSZAM", "Receptkód", 60, db::FieldType::String, 20},
                                   {"NEV", "Tétel megnevezése", 180, db::FieldType::String, 50},
                                   {"ADAGSZAM", "Adagszám", 60, db::FieldType::Float, 0},
                                   {"EGYADAG", "1 adag me.", 60, db::FieldType::Float, 0},
                                   {"EGYADAGME", "me.", 40, db::FieldType::String, 5},
                                   {"KESZLET", "Ö.adag.me.", 70, db::FieldType::Float, 0},
                                   {"MEGYSEG", "m.e.", 40, db::FieldType::String, 5},
                                   {"HOFOK", "Hőfok", 45, db::FieldType::String, 6},
                                   {"KISZ_VALTO", "Szorzó", 50, db::FieldType::Float, 0}};

// There is no range check: a column number has to lie between 0 and ColCount - 1, so the -1 that
// column() can return must not be passed here.
QString fieldOf(int column) {
    return QLatin1String(kLineColumns[column].field);
}

} // namespace

// Builds the whole form once; the data arrives later through load(). Version::Second gets other
// names and captions and goes without the work number list, the meal, the date and the import
// buttons.
Tmszkiimp_kiszal::Tmszkiimp_kiszal(Version version, QWidget* parent) : ui::Form(parent), m_version(version) {
    setObjectName(version == Version::Second ? QStringLiteral("mszkiimp_kiszal2")
                                             : QStringLiteral("mszkiimp_kiszal"));
    setCaption(version == Version::Second
                   ? QStringLiteral("Munkaszámra történő anyagkiadás tételei ( 2.sz. variáns )")
                   : QStringLiteral("Munkaszámra történő anyagkiadás tételei"));
    setPosition(Position::ScreenCenter);
    resize(1000, 640);
    auto* grid = new QGridLayout(this);
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    dbmvevokod = edit("dbmvevokod");
    dbmvevokod->setMaximumWidth(70);
    dbmvevonev = edit("dbmvevonev");
    DBE_elkeszites = edit("DBE_elkeszites");
    DBE_elszallitas = edit("DBE_elszallitas");
    DBE_eheto = edit("DBE_eheto");
    DBE_eheto->setMaximumWidth(70);
    DBE_megjegyzes = edit("DBE_megjegyzes");
    BI_GradientButton1 = new QPushButton(QStringLiteral("Átvevők"), this);
    grid->addWidget(new QLabel(QStringLiteral("Átvevő kódja és megnevezése"), this), 0, 0);
    grid->addWidget(dbmvevokod, 1, 0);
    grid->addWidget(dbmvevonev, 1, 1, 1, 2);
    grid->addWidget(BI_GradientButton1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Elkészítés dátuma"), this), 2, 0);
    grid->addWidget(DBE_elkeszites, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Elszállítás dátuma"), this), 2, 2);
    grid->addWidget(DBE_elszallitas, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Minőségét megőrzi"), this), 4, 0);
    auto* keep = new QHBoxLayout;
    keep->addWidget(DBE_eheto);
    keep->addWidget(new QLabel(QStringLiteral("-ig."), this));
    keep->addStretch();
    grid->addLayout(keep, 5, 0);
    grid->addWidget(new QLabel(QStringLiteral("Megjegyzés"), this), 4, 1);
    grid->addWidget(DBE_megjegyzes, 5, 1, 1, 3);

    // The grid works on this in-memory table, so typing changes no stored line. rows() hands the
    // result out.
    Table1 = new db::MemTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    std::vector<ui::GridColumn> columns;
    for (int c = 0; c < ColCount; ++c) {
        const LineColumn& l = kLineColumns[c];
        Table1->addField(fieldOf(c), l.type, l.size);
        // The work number comes from its list only; the row number is the row's.
        columns.emplace_back(fieldOf(c), QString::fromUtf8(l.caption), l.width, c == ColSsz || c == ColMsz);
    }
    Table1->open();
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTitles(true);
    DBGrid1->setColumns(columns);
    DBGrid1->setDataSet(Table1);
    DBGrid1->keyHook = [this](QKeyEvent& e) { return gridKey(e); };
    // Three hooks tie the cell editors to the form: Enter runs the walk, leaving an editor settles
    // the cell that was left, and check returns a message for a value it refuses or an empty
    // string to accept it.
    m_cells = new lines::CellEdits(DBGrid1);
    m_cells->onEnter = [this] { gridEnter(); };
    m_cells->onLeft = [this](const lines::EditedCell& cell) { cellLeft(cell); };
    // An emptied portion cell converts to 0 and passes; -1 gets the message.
    m_cells->check = [](int column, const QVariant& value) {
        return column == ColAdag && value.toDouble() < 0
                   ? QStringLiteral("Az adagszám csak 0 vagy pozitív szám lehet.")
                   : QString();
    };
    // Tab takes the same path as Enter, so both settle the cell before the cursor moves.
    recipes::tabActsAsEnter(DBGrid1, [this] { gridEnter(); });
    // A double click in the work-number column opens its list, as Enter does.
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this] {
        if (column() == ColMsz) ui::guarded([this] { pickWorkNumber(); });
    });
    grid->addWidget(DBGrid1, 6, 0, 1, 4);

    // The next free row of the layout. The first variant fills rows 7 to 10 and moves it on to 11,
    // while in the second the buttons go straight into row 7.
    int next = 7;
    if (version == Version::First) {
        DBGrid2 = new ui::ItemGrid(0, 3, this);
        DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
        DBGrid2->setHorizontalHeaderLabels(
            {QStringLiteral("Msz"), QStringLiteral("Megnevezése"), QStringLiteral("Kell")});
        DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
        DBGrid2->verticalHeader()->hide();
        DBGrid2->setMaximumHeight(150);
        // A double click turns the mark over. The selection is written to the database before the
        // cell changes, because the import reads it back from there and not from this grid.
        connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
            auto* item = DBGrid2->item(row, 0);
            if (!item) return;
            const bool on = DBGrid2->item(row, 2)->text() != QLatin1String("X");
            setWorkNumberSelected(db::Connection::main(), item->text(), on);
            DBGrid2->item(row, 2)->setText(on ? QStringLiteral("X") : QString());
        });
        grid->addWidget(
            new QLabel(QStringLiteral("Munkaszámok kiválasztása ( kell = X)  dupla kattintás  "), this), next,
            0, 1, 2);
        grid->addWidget(DBGrid2, next + 1, 0, 3, 2);
        // The digit at the start of each item is what the import uses; it takes the first two
        // characters, so "1 Reggeli" goes on as "1 " with its space. New items have to keep that
        // shape.
        etk_kod = new QComboBox(this);
        etk_kod->setObjectName(QStringLiteral("etk_kod"));
        etk_kod->setEditable(true);
        etk_kod->addItems({QStringLiteral("1 Reggeli"), QStringLiteral("2 Tizórai"),
                           QStringLiteral("3 Ebéd "), QStringLiteral("4 Uzsonna"),
                           QStringLiteral("5 Vacsora"), QStringLiteral("6 Ebéd B "),
                           QStringLiteral("7 Utóvacsora "), QStringLiteral("8 Ebéd C")});
        etk_kod->setCurrentText(QStringLiteral("1 Reggeli"));
        Date_evhonapnap = edit("Date_evhonapnap");
        Date_evhonapnap->setText(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
        BitBtn1 = new QPushButton(QStringLiteral("Beemelés étlapokból"), this);
        BitBtn3 = new QPushButton(QStringLiteral("<-- Étlapok"), this);
        grid->addWidget(new QLabel(QStringLiteral("Kiválasztott étkezés"), this), next, 2);
        grid->addWidget(etk_kod, next + 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Év,hónap,nap"), this), next, 3);
        grid->addWidget(Date_evhonapnap, next + 1, 3);
        grid->addWidget(BitBtn1, next + 2, 2);
        grid->addWidget(BitBtn3, next + 2, 3);
        connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { importFromMenus(); }); });
        // runLauncher() answers false when the menu register can't be started, and the user is
        // told so.
        connect(BitBtn3, &QPushButton::clicked, this, [] {
            if (!registry::runLauncher(QStringLiteral("Napitlapszerkesztse1Click")))
                ui::showMessage(QStringLiteral("Az étlapok nyilvántartása nem érhető el."));
        });
        next += 4;
    }
    BitBtrendben = new QPushButton(QStringLiteral("&OK"), this);
    Bitbmegszakit = new QPushButton(QStringLiteral("Megszakitás"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Bitbmegszakit);
    buttons->addWidget(BitBtrendben);
    grid->addLayout(buttons, next, 0, 1, 4);
    connect(BI_GradientButton1, &QPushButton::clicked, this, &Tmszkiimp_kiszal::chooseReceiver);
    connect(BitBtrendben, &QPushButton::clicked, this, [this] { ui::guarded([this] { okClick(); }); });
    // The shortcut below captures this lambda by value, since the local variable is gone once the
    // constructor returns.
    auto cancel = [this] {
        m_cancelled = true;
        done(QDialog::Rejected);
    };
    connect(Bitbmegszakit, &QPushButton::clicked, this, cancel);
    // Esc leaves as "Megszakitás" does, after the close's question when something was typed.
    addShortcut(QKeySequence(Qt::Key_Escape), [this, cancel] {
        if (closeAllowed()) cancel();
    });
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_Return), [this] { dbmvevonev->setFocus(); });
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_V), [this] { dbmvevonev->setFocus(); });
    setEnterMovesFocus(true);
}

Tmszkiimp_kiszal::~Tmszkiimp_kiszal() = default;

// Must run before each showing: it replaces head, lines and snapshots, and resets the flags of the
// previous opening. The lines are taken over by value and moved into m_rows.
void Tmszkiimp_kiszal::load(const Row& head, std::vector<Row> lines) {
    m_head = head;
    m_rows = std::move(lines);
    // Cancelled is the starting state, and only okClick() clears it, so every other way out counts
    // as a cancel.
    m_cancelled = true;
    m_opened = false;
    // Padding comes before fillTable(), which makes one table record for each element of m_rows.
    padRows(m_rows, head.value(QStringLiteral("KOD")).toString(), session::current().aktidokod);
    limitHeadEdits();
    dbmvevokod->setText(head.value(QStringLiteral("AVKOD")).toString());
    dbmvevonev->setText(head.value(QStringLiteral("AVNEV")).toString());
    DBE_elkeszites->setText(head.value(QStringLiteral("ELKESZITES")).toString());
    DBE_elszallitas->setText(head.value(QStringLiteral("KISZALLITA")).toString());
    DBE_eheto->setText(head.value(QStringLiteral("FOGYASZTH")).toString());
    DBE_megjegyzes->setText(head.value(QStringLiteral("AVNEV1")).toString());
    fillTable();
    // The snapshots are taken from the filled table and edits, not from the arguments. Trimming,
    // column limits and numbers shown as empty therefore don't count as changes when the form
    // closes.
    m_loadedLines.take(*Table1);
    m_loadedHead = headValues();
    if (m_version == Version::First) {
        // Each opening starts with no work number selected.
        clearWorkNumberSelection(db::Connection::main());
        // Runs after the clearing above, as it shows the SZURO flags it finds in the database.
        fillWorkNumbers();
    }
}

void Tmszkiimp_kiszal::limitHeadEdits() {
    // Each head edit stops at its column's width: what it shows is what is stored.
    const std::pair<QLineEdit*, const char*> edits[] = {
        {dbmvevokod, "AVKOD"},           {dbmvevonev, "AVNEV"},    {DBE_elkeszites, "ELKESZITES"},
        {DBE_elszallitas, "KISZALLITA"}, {DBE_eheto, "FOGYASZTH"}, {DBE_megjegyzes, "AVNEV1"}};
    for (const auto& [edit, column] : edits)
        ui::limitToColumn(edit, db::Connection::main(), headTable(m_version), QLatin1String(column));
}

// Only the receiver's code is trimmed; the other texts go out just as typed. load() uses the same
// method for its snapshot, so the comparison at closing sees like against like.
Row Tmszkiimp_kiszal::headValues() const {
    Row r;
    r.insert(QStringLiteral("AVKOD"), dbmvevokod->text().trimmed());
    r.insert(QStringLiteral("AVNEV"), dbmvevonev->text());
    r.insert(QStringLiteral("ELKESZITES"), DBE_elkeszites->text());
    r.insert(QStringLiteral("KISZALLITA"), DBE_elszallitas->text());
    r.insert(QStringLiteral("FOGYASZTH"), DBE_eheto->text());
    r.insert(QStringLiteral("AVNEV1"), DBE_megjegyzes->text());
    return r;
}

// Works on a copy: m_rows keeps its state, and fields the grid doesn't have are carried over from
// it unchanged.
std::vector<Row> Tmszkiimp_kiszal::rows() const {
    std::vector<Row> out = m_rows;
    readTable(out);
    return out;
}

// Rebuilds the table from m_rows and drops whatever was in it, so typed values must be read back
// with readTable() first if they are to be kept. A record left in editing is cancelled before the
// table is emptied.
void Tmszkiimp_kiszal::fillTable() {
    if (Table1->isEditing()) Table1->cancel();
    // Keeps the grid from following every append; enableControls() at the end has to match it.
    Table1->disableControls();
    Table1->emptyTable();
    if (!Table1->isActive()) Table1->open();
    for (size_t r = 0; r < m_rows.size(); ++r) {
        Table1->append();
        for (int c = 0; c < ColCount; ++c) {
            if (c == ColSsz) {
                // The row number is the index plus one. readTable() depends on it to find the way
                // back from a record to its element in m_rows.
                Table1->field(c).setAsInteger(qint64(r) + 1);
                continue;
            }
            QVariant v = m_rows[r].value(fieldOf(c));
            // Numbers read from a stored line that is no number show as empty.
            if (kLineColumns[c].type == db::FieldType::Float && !v.isNull()) {
                bool ok = false;
                const double n = v.toDouble(&ok);
                v = ok ? QVariant(n) : QVariant();
            }
            Table1->field(c).setValue(v);
        }
        Table1->post();
    }
    Table1->first();
    Table1->enableControls();
    // What has just been loaded becomes the accepted state that a refused recipe code is later
    // restored to.
    m_settled.settleAll(*Table1);
}

// Finds the target by row number and not by the record's position: number 3 goes to element 2. A
// number that is empty, 0 or beyond the vector is skipped. Only the grid's fields are overwritten.
void Tmszkiimp_kiszal::readTable(std::vector<Row>& into) const {
    for (int r = 0; r < Table1->recordCount(); ++r) {
        const int n = Table1->rowValue(r, ColSsz).toInt() - 1;
        if (n < 0 || n >= int(into.size())) continue;
        for (int c = 0; c < ColCount; ++c) {
            if (c == ColSsz) continue;
            QVariant v = Table1->rowValue(r, c);
            // An empty number is handed on as 0, so the calculation and the caller get a value and
            // not a null.
            if (kLineColumns[c].type == db::FieldType::Float && v.isNull()) v = 0.0;
            into[size_t(n)].insert(fieldOf(c), v);
        }
    }
}

// Activation can come again, for instance when a list opened from here closes. The flag is set
// before chooseReceiver(), so that return doesn't open the list a second time; load() resets it.
void Tmszkiimp_kiszal::formActivate() {
    if (m_opened) return;
    m_opened = true;
    DBGrid1->setFocus();
    Table1->first();
    setColumn(ColMsz);
    // Every opening starts with the receiver's choice.
    chooseReceiver();
}

// Gives -1 when the grid has no current cell; settleCell() answers that with Stay.
int Tmszkiimp_kiszal::column() const {
    return DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : -1;
}

// Takes the row from the table's current record, so move the table first and set the column after.
// recNo() counts from 1 and the model from 0.
void Tmszkiimp_kiszal::setColumn(int column) {
    const int row = Table1->isEmpty() ? 0 : Table1->recNo() - 1;
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, column));
}

// Returns true for a key that is used up here and false to let the grid handle it. A character
// typed in the work number column only opens the list and isn't passed on to it.
bool Tmszkiimp_kiszal::gridKey(QKeyEvent& e) {
    if (recipes::isKey(e, Qt::Key_Return)) {
        // Enter in the cell's editor reaches the grid before the typed value is
        // written; the editor's closing runs the walk once the value is in the row.
        QWidget* focus = QApplication::focusWidget();
        const bool fromEditor = focus && focus != DBGrid1 && DBGrid1->isAncestorOf(focus);
        if (!fromEditor) gridEnter();
        return true;
    }
    const int c = column();
    // A printable character with at most Shift or the keypad counts as typing: Shift+A does,
    // Ctrl+C and the arrow keys don't.
    const bool typed = !e.text().isEmpty() && e.text().at(0).isPrint() &&
                       (e.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    // Any key in the work-number column opens its list; in the columns before it, it goes there.
    if (c == ColMsz && typed) {
        pickWorkNumber();
        return true;
    }
    if ((c == ColKod || c == ColSsz) && typed) {
        setColumn(ColMsz);
        return true;
    }
    return false;
}

// The walk with Enter: settle the cell, accept the row, then move. On a refusal nothing is
// accepted and the cursor stays where settleCell() left it.
void Tmszkiimp_kiszal::gridEnter() {
    if (Table1->isEmpty()) return;
    const int c = column();
    const int step = settleCell(c, true);
    if (step == Refused) return;
    m_settled.settle(*Table1);
    if (step == NextRow) {
        // After the last cell of the walk the next row starts at its row number. After the
        // portions the column is kept, so portions can be entered straight down. On the last
        // record the row stays and only the column is set.
        const int keep = c == ColHofok ? ColSsz : c;
        if (Table1->recNo() < Table1->recordCount()) Table1->next();
        setColumn(keep);
    } else if (step != Stay) {
        setColumn(step);
    }
}

// Runs when an editor closes by something other than the walk, by which time the cursor may
// already be on another row. It goes back to the cell that was left, settles it, then returns to
// where the user went. After a refusal it stays on the cell and gives the grid the focus.
void Tmszkiimp_kiszal::cellLeft(const lines::EditedCell& cell) {
    Table1->checkBrowseMode();
    const quint64 here = Table1->isEmpty() ? 0 : Table1->bookmark();
    const int where = column();
    // If the row no longer exists there is nothing to settle.
    if (!Table1->gotoBookmark(cell.row)) return;
    setColumn(cell.column);
    if (settleCell(cell.column, false) == Refused) {
        DBGrid1->setFocus();
        return;
    }
    m_settled.settle(*Table1);
    if (here) Table1->gotoBookmark(here);
    if (where >= 0) setColumn(where);
}

// Returns either a column to go to or one of Refused, Stay and NextRow, so those codes must never
// equal a column number. With walk false the caller looks only for Refused. Enter from the row
// number goes to the work number, its list moves on to the recipe code, the recipe to the
// portions, and the portions to the next row.
int Tmszkiimp_kiszal::settleCell(int column, bool walk) {
    Table1->checkBrowseMode();
    switch (column) {
    case ColHofok:
        return NextRow;
    case ColMegyseg:
    case ColKeszlet:
    case ColEgyadagme:
        return column + 1;
    case ColEgyadag:
    case ColValto:
        // The figures of the total: the line follows at once.
        recompute();
        return column == ColValto ? Stay : column + 1;
    case ColAdag:
        recompute();
        return NextRow;
    case ColCikkszam:
        return recipeEntered(walk);
    case ColMsz:
        // pickWorkNumber() has already put the cursor on the recipe code, so Stay is returned to
        // leave it there.
        if (walk) pickWorkNumber();
        return Stay;
    case ColKod:
    case ColSsz:
        return ColMsz;
    default:
        return Stay;
    }
}

// Passes the figures as plain numbers to recomputeTotal(), which replaces KESZLET in the row. The
// record is edited only when the total differs, so walking through unchanged cells writes nothing.
void Tmszkiimp_kiszal::recompute() {
    Row r;
    for (const char* f : {"ADAGSZAM", "EGYADAG", "KISZ_VALTO", "KESZLET"})
        r.insert(QLatin1String(f), Table1->field(QLatin1String(f)).asFloat());
    const double before = r.value(QStringLiteral("KESZLET")).toDouble();
    recomputeTotal(r);
    const double total = r.value(QStringLiteral("KESZLET")).toDouble();
    if (total == before) return;
    Table1->edit();
    Table1->field(ColKeszlet).setAsFloat(total);
    Table1->post();
}

// Ends in one of three ways: a recipe is applied to the line, the earlier code is restored, or an
// unknown code is refused. The comparison is with the last accepted code, because the table
// already holds the typed one. Enter skips that test, so on an unchanged code it looks the recipe
// up and applies it again.
int Tmszkiimp_kiszal::recipeEntered(bool walk) {
    db::Connection& conn = db::Connection::main();
    const QString typed = Table1->field(ColCikkszam).asString();
    const QVariant before = m_settled.value(*Table1, fieldOf(ColCikkszam));
    // Nothing new typed (a click through the cell): the line stays as it is.
    if (!walk && hu::sameKey(typed, before.toString())) return Stay;
    const TypedRecipe t = lookUpTypedRecipe(conn, typed);
    std::optional<Recipe> recipe = t.recipe;
    if (t.match == TypedRecipe::Match::Unknown) {
        // Refused by name: the line keeps its recipe, the cursor stays on its code.
        m_settled.restore(*Table1, {fieldOf(ColCikkszam)});
        setColumn(ColCikkszam);
        ui::showWarning(unknownRecipeMessage(t.typed));
        return Refused;
    }
    if (!recipe && (walk || t.match == TypedRecipe::Match::Prefix)) {
        // A begun code (or Enter on an empty one): the list opens on what was typed.
        const launch::PickResult p = launch::pick(receptek, t.typed);
        // The list gives only a code; the full recipe is read from the database. If none is found,
        // the line is treated as after a cancelled list.
        if (p.chosen) recipe = recipeByCode(conn, p.kod());
    }
    if (!recipe) {
        // A cancelled list (or a code emptied by a click elsewhere) leaves the line's recipe.
        m_settled.restore(*Table1, {fieldOf(ColCikkszam)});
        return walk ? int(ColAdag) : int(Stay);
    }
    // applyRecipe() gets the whole line, so fields it doesn't touch return with their present
    // values. The row number is left out both ways, as it belongs to the record's position.
    Row r;
    for (int c = 0; c < ColCount; ++c)
        if (c != ColSsz) r.insert(fieldOf(c), Table1->field(c).value());
    r.insert(QStringLiteral("KOD"), m_head.value(QStringLiteral("KOD")));
    applyRecipe(r, *recipe, m_version);
    Table1->edit();
    for (int c = 0; c < ColCount; ++c)
        if (c != ColSsz && r.contains(fieldOf(c))) Table1->field(c).setValue(r.value(fieldOf(c)));
    Table1->post();
    return ColAdag;
}

void Tmszkiimp_kiszal::pickWorkNumber() {
    const launch::PickResult p = launch::pick(Fmunkaszamok);
    if (p.chosen && !Table1->isEmpty()) {
        Table1->edit();
        // MUNKASZAM holds three characters, so the code is cut to that length.
        Table1->field(ColMsz).setAsString(p.kod().left(3));
        Table1->field(ColMsznev).setAsString(p.nev());
        Table1->post();
        // Settled here because a double click or a typed key reaches this method without passing
        // through gridEnter().
        m_settled.settle(*Table1);
    }
    // The cursor goes on to the recipe code even when the list was cancelled.
    setColumn(ColCikkszam);
}

// The list opens with the present code; a cancel keeps code and name. Either way the focus moves
// to the preparation date, also on the first activation, where the grid had it before.
void Tmszkiimp_kiszal::chooseReceiver() {
    const launch::PickResult p = launch::pick(QStringLiteral("Tkiszallitasok"), dbmvevokod->text().trimmed());
    if (p.chosen) {
        dbmvevokod->setText(p.kod());
        dbmvevonev->setText(p.nev());
    }
    DBE_elkeszites->setFocus();
}

void Tmszkiimp_kiszal::okClick() {
    // A value still in a cell's editor is settled first, as leaving the cell would.
    if (!m_cells->flush()) return;
    Table1->checkBrowseMode();
    m_cancelled = false;
    done(QDialog::Accepted);
}

// Compares lines and head with the snapshots from load(). The import takes no new snapshot, so
// lines it brought in count as changes too.
bool Tmszkiimp_kiszal::formCloseQuery() {
    return lines::mayDropTyped(
        m_cells, *Table1, [this] { return m_loadedLines.changed(*Table1) || headValues() != m_loadedHead; },
        QStringLiteral("Elveti a bizonylat módosításait?"));
}

void Tmszkiimp_kiszal::fillWorkNumbers() {
    // The second variant has no such grid.
    if (!DBGrid2) return;
    const auto rows =
        rowsOf(db::Connection::main(),
               QStringLiteral("SELECT KOD, NEV, SZURO FROM munkaszamok WHERE KOD <> '' ORDER BY KOD"));
    DBGrid2->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        DBGrid2->setItem(i, 0, new QTableWidgetItem(rows[size_t(i)].value(QStringLiteral("KOD")).toString()));
        DBGrid2->setItem(i, 1, new QTableWidgetItem(rows[size_t(i)].value(QStringLiteral("NEV")).toString()));
        DBGrid2->setItem(i, 2,
                         new QTableWidgetItem(rows[size_t(i)].value(QStringLiteral("SZURO")).toBool()
                                                  ? QStringLiteral("X")
                                                  : QString()));
    }
}

// Adds the dishes of the chosen day and meal for the work numbers marked X. The typed values must
// reach m_rows first, since placeImported() works on m_rows and fillTable() then rebuilds the
// table from it; without that step they would be lost.
void Tmszkiimp_kiszal::importFromMenus() {
    if (!m_cells->flush()) return;
    Table1->checkBrowseMode();
    readTable(m_rows);
    const QString kod = m_head.value(QStringLiteral("KOD")).toString();
    // The namespace is spelled out because this method has the same name and would hide the
    // function.
    const auto taken = deliveries::importFromMenus(db::Connection::main(), Date_evhonapnap->text().trimmed(),
                                                   etk_kod->currentText().left(2),
                                                   selectedWorkNumbers(db::Connection::main()), kod);
    placeImported(m_rows, taken, kod, session::current().aktidokod);
    fillTable();
    setColumn(ColMsz);
    ui::showMessage(QStringLiteral("A beemelés megtörtént. (%1 tétel)").arg(taken.size()));
}

#include "moc_mszkiimp_kiszal.cpp"
