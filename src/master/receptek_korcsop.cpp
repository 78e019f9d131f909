/*
 * Lets the user browse column-layout recipes, where one line holds a quantity for each of several
 * columns, and maintain them or close with the current head's code. Table1 holds the heads and
 * drives the line table Table2; search, order and filters act on Table1 through receptindex,
 * mszuromezonev and the texts of the filter boxes. New and changed recipes pass through the editor
 * window: the lines are loaded, the editor runs, and on confirmation the head is posted and then
 * the lines are saved. Afterwards bontas can carry the recipe over to the split system. Work that
 * changes the database ends in refreshTables, usually followed by locateCode to return to the same
 * head.
 */
#include "master/receptek_korcsop.h"

#include "common/dolgozom.h"
#include "common/launch.h"
#include "common/settings.h"
#include "master/code_rules.h"
#include "master/oszlop_lines.h"
#include "master/receptimp_korcsop.h"
#include "master/recipe_check.h"
#include "master/recipe_keys.h"
#include "master/recipe_split.h"
#include "platform/db/dberror.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "master/code_tables.h"
#include "master/typeahead.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

using recipes::isKey;

// The two captions of katszuro, the first while a click offers the categories, the second while a
// click removes the chosen one. They are display only: katszuroClick decides by the filter state
// of Table1, not by the caption.
const QString kFilterCaption = QStringLiteral("Kategoria szürés");
const QString kFilterOffCaption = QStringLiteral("Kat.szürés törlése");

} // namespace

// Creates the tables before buildWindow, which binds the grids and the memo to them. The tables
// are opened later, in formCreate, because the filter function uses edit boxes that do not exist
// until buildWindow has run.
Treceptek_korcsop::Treceptek_korcsop(QWidget* parent) : RecipeBrowser(parent) {
    setObjectName(receptek_korcsop.name());
    setCaption(QStringLiteral("Anyagkiszabatok - receptúrák korcsoport oszlopos elrendezésben"));
    setPosition(Position::ScreenCenter);
    Table1 = new db::Table(QStringLiteral("receptfej_oszlop"), this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setIndexFieldNames(QStringLiteral("kod"));
    // The texts are read from the boxes whenever a head is tested, so after a change of text the
    // heads must be tested again with refilter(). With an empty mszuro the first column does not
    // matter and KATEGORIA merely fills its place.
    Table1->onFilterRecord = [this](db::DataSet& ds) {
        const QString column = mszuro->text().isEmpty() ? QStringLiteral("KATEGORIA") : mszuromezonev;
        return colrecipes::filterAccepts(mszuro->text(), ds.field(column).asString(), kategoriaszuro->text(),
                                         ds.field(QStringLiteral("KATEGORIA")).asString());
    };
    Table2 = new db::Table(QStringLiteral("recepttet_oszlop"), this);
    Table2->setObjectName(QStringLiteral("Table2"));
    // The lines follow the KOD of the current head. The index begins with the same field, so the
    // lines of one recipe stand together in the order of id.
    Table2->setMasterSource(Table1, QStringLiteral("KOD"));
    Table2->setIndexFieldNames(QStringLiteral("kod;id"));
    // Holds the rows of kategoriak for the side grid. It is for display: the category filter takes
    // its value from the picker in katszuroClick, not from the current row here.
    Tkorcsoportok = new db::Table(QStringLiteral("kategoriak"), this);
    Tkorcsoportok->setIndexFieldNames(QStringLiteral("kod"));
    buildWindow();
}

Treceptek_korcsop::~Treceptek_korcsop() = default;

// The order of the calls gives the order of the rows from top to bottom. buildPopupMenu needs
// dbgrid1 from buildGrids, and connectHandlers needs the widgets of all the steps before it, so it
// stays last.
void Treceptek_korcsop::buildWindow() {
    auto* top = new QVBoxLayout(this);
    buildSearchRow(top);
    buildGrids(top);
    buildButtonRows(top);
    buildPopupMenu();
    connectHandlers();
    resize(1000, 680);
}

// Search, substring filter, category filter and ordering.
void Treceptek_korcsop::buildSearchRow(QVBoxLayout* top) {
    auto* search = new QHBoxLayout;
    betuk = new QLineEdit(this);
    betuk->setObjectName(QStringLiteral("betuk"));
    mszuro = new QLineEdit(this);
    mszuro->setObjectName(QStringLiteral("mszuro"));
    msturomezonev = new QComboBox(this);
    msturomezonev->setObjectName(QStringLiteral("msturomezonev"));
    // chooseFilterField compares these captions as text. A caption changed only here would no
    // longer match there and would fall back to the name column without any message.
    msturomezonev->addItems({QStringLiteral("Megnevezés"), QStringLiteral("Sorszám"),
                             QStringLiteral("Ételkategória"), QStringLiteral("Korcsoportok")});
    katszuro = new QPushButton(kFilterCaption, this);
    katszuro->setObjectName(QStringLiteral("katszuro"));
    kategoriaszuro = new QLineEdit(this);
    kategoriaszuro->setObjectName(QStringLiteral("kategoriaszuro"));
    // Written only by katszuroClick. The text is part of the filter condition, so typing into it
    // would change the filter without the button and BitBtn_uj following.
    kategoriaszuro->setReadOnly(true);
    csorrend = new QComboBox(this);
    csorrend->setObjectName(QStringLiteral("csorrend"));
    // orderChosen goes by the position of the item, not its text: 0 is code, 1 is name, 2 is
    // category and name. formShow and katszuroClick also select item 2 by number, so a new item
    // belongs at the end.
    csorrend->addItems({QStringLiteral("1, Kód"), QStringLiteral("2, Megnevezés"),
                        QStringLiteral("3, Kategoria és megnevezés")});
    search->addWidget(new QLabel(QStringLiteral("Keresés"), this));
    search->addWidget(betuk);
    search->addWidget(new QLabel(QStringLiteral("Szűkítés"), this));
    search->addWidget(mszuro);
    search->addWidget(msturomezonev);
    search->addWidget(katszuro);
    search->addWidget(kategoriaszuro);
    search->addWidget(new QLabel(QStringLiteral("Rendezettsége:"), this));
    search->addWidget(csorrend);
    top->addLayout(search);
}

// The heads above their lines; the age groups and the memo beside them.
void Treceptek_korcsop::buildGrids(QVBoxLayout* top) {
    auto* middle = new QHBoxLayout;
    auto* grids = new QSplitter(Qt::Vertical, this);
    dbgrid1 = new ui::DBGrid(grids);
    dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    dbgrid1->setTitles(true);
    dbgrid1->setReadOnly(true);
    dbgrid1->setRowSelect(true);
    dbgrid1->setDataSet(Table1);
    dbgrid1->setColumns({{QStringLiteral("KOD"), QStringLiteral("kód"), 50},
                         {QStringLiteral("KATEGORIA"), QStringLiteral("Kategória"), 120},
                         {QStringLiteral("NEV"), QStringLiteral("Megnevezése"), 300},
                         {QStringLiteral("ADAGSZAM"), QStringLiteral("Adagszám"), 70}});
    DBGrid2 = new ui::DBGrid(grids);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setTitles(true);
    DBGrid2->setReadOnly(true);
    DBGrid2->setDataSet(Table2);
    std::vector<ui::GridColumn> lines = {{QStringLiteral("CIKKSZAM"), QStringLiteral("Anyagkód"), 96},
                                         {QStringLiteral("NEV"), QStringLiteral("Tétel megnevezése"), 200},
                                         {QStringLiteral("MEGYSEG"), QStringLiteral("M.e."), 40}};
    // One quantity column for each recipe column, numbered from 1 and not from 0. Field name and
    // title come from the same number, so the grid follows a change of kColumns by itself.
    for (int nn = 1; nn <= colrecipes::kColumns; ++nn)
        lines.emplace_back(colrecipes::quantityField(nn), QStringLiteral("Me. ") + colrecipes::columnCode(nn),
                           56);
    lines.emplace_back(QStringLiteral("HULLADEK"), QStringLiteral("V%"), 44);
    DBGrid2->setColumns(lines);
    middle->addWidget(grids, 1);

    auto* side = new QVBoxLayout;
    DBGrid3 = new ui::DBGrid(this);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setTitles(true);
    DBGrid3->setReadOnly(true);
    DBGrid3->setDataSet(Tkorcsoportok);
    DBGrid3->setColumns({{QStringLiteral("KOD"), QStringLiteral("KOD"), 34},
                         {QStringLiteral("NEV"), QStringLiteral("Megnev."), 110}});
    DBGrid3->setFixedWidth(170);
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->bind(Table1, QStringLiteral("INFORMACIO"));
    DBMemo1->link().setReadOnly(true); // shown here, written in the recipe's editor
    DBMemo1->setFixedWidth(170);
    side->addWidget(DBGrid3, 1);
    side->addWidget(DBMemo1, 1);
    middle->addLayout(side);
    top->addLayout(middle, 1);
}

// The tools of the split, then the editing and closing buttons.
void Treceptek_korcsop::buildButtonRows(QVBoxLayout* top) {
    auto* tools = new QHBoxLayout;
    Btn_bontas = new QPushButton(QStringLiteral("Bevezetés a bontott rendszerbe"), this);
    Btn_ellenorzes = new QPushButton(QStringLiteral("Receptek cikkszám ellenőrzése"), this);
    Chk_kell_kerdes = new QCheckBox(QStringLiteral("Rá kell kérdezni módosítások átvezetésére"), this);
    // Ticked at the start, so a stored recipe is followed by the question about carrying it over
    // until the user clears the box; splitQuestion reads it.
    Chk_kell_kerdes->setChecked(true);
    tools->addWidget(Btn_bontas);
    tools->addWidget(Btn_ellenorzes);
    tools->addWidget(Chk_kell_kerdes);
    tools->addStretch(1);
    top->addLayout(tools);

    auto* buttons = new QHBoxLayout;
    BitBtn_uj = new QPushButton(QStringLiteral("Új"), this);
    BitBtn_javitas = new QPushButton(QStringLiteral("Javítás"), this);
    delbt = new QPushButton(QStringLiteral("Törlés"), this);
    BitBtn_ok = new QPushButton(QStringLiteral("OK"), this);
    BitBtn_megse = new QPushButton(QStringLiteral("Mégse"), this);
    for (QPushButton* b : {BitBtn_uj, BitBtn_javitas, delbt})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn_ok);
    buttons->addWidget(BitBtn_megse);
    top->addLayout(buttons);
}

// The popup menu of the heads' grid.
void Treceptek_korcsop::buildPopupMenu() {
    Bevetelmenu = new QMenu(this);
    QAction* ins = Bevetelmenu->addAction(QStringLiteral("Uj bevételezés,"));
    ins->setShortcut(QKeySequence(Qt::Key_Insert));
    QAction* mod = Bevetelmenu->addAction(QStringLiteral("módósitás"));
    mod->setShortcut(QKeySequence(Qt::ALT | Qt::Key_M));
    // Items kept from the document browsers; they do nothing here.
    Bevetelmenu->addAction(QStringLiteral("tétel törlése"))
        ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Delete));
    Bevetelmenu->addAction(QStringLiteral("Bizonylat nyomtatása"))
        ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    Bevetelmenu->addAction(QStringLiteral("Szükités"))->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    Bevetelmenu->addAction(QStringLiteral("Rendezettség váltása"))
        ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_R));
    dbgrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { Bevetelmenu->popup(dbgrid1->viewport()->mapToGlobal(p)); });
    // A menu item stays usable when the button is disabled, so the state of BitBtn_uj is tested
    // here. Without the test a new recipe could be started while a category filter is on.
    connect(ins, &QAction::triggered, this, [this] {
        if (BitBtn_uj->isEnabled()) ui::guarded([this] { ujRecept(); });
    });
    connect(mod, &QAction::triggered, this, [this] { ui::guarded([this] { javitas(); }); });
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_M), [this] { ui::guarded([this] { javitas(); }); });
}

// The buttons' handlers; the keys of the grid and of the search boxes.
void Treceptek_korcsop::connectHandlers() {
    // Connects a button to a handler through ui::guarded. Handlers such as ujRecept and javitas
    // can throw db::DbError, so a new button should be connected in the same way and not directly.
    auto on = [this](QAbstractButton* b, void (Treceptek_korcsop::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler] { ui::guarded([this, handler] { (this->*handler)(); }); });
    };
    on(BitBtn_uj, &Treceptek_korcsop::ujRecept);
    on(BitBtn_javitas, &Treceptek_korcsop::javitas);
    on(delbt, &Treceptek_korcsop::torles);
    on(BitBtn_ok, &Treceptek_korcsop::okExit);
    on(BitBtn_megse, &Treceptek_korcsop::cancelExit);
    on(katszuro, &Treceptek_korcsop::katszuroClick);
    on(Btn_bontas, &Treceptek_korcsop::bontas);
    on(Btn_ellenorzes, &Treceptek_korcsop::ellenorzes);
    connect(dbgrid1, &ui::DBGrid::rowDoubleClicked, this, [this] { ui::guarded([this] { javitas(); }); });
    dbgrid1->keyHook = [this](QKeyEvent& e) { return headGridKey(e); };
    gridTyping()->watch(dbgrid1);

    recipes::onEnter(betuk, [this] { betukEnter(); });
    recipes::onEnter(mszuro, [this] { mszuroEnter(); });
    new recipes::KeyTap(msturomezonev, {}, [this] { chooseFilterField(); });
    // Both callbacks end in orderChosen, which moves the focus to the grid. Running it twice gives
    // the same result, because it derives the order afresh from the current item.
    new recipes::KeyTap(
        csorrend,
        [this](QKeyEvent& e) {
            if (!isKey(e, Qt::Key_Return)) return false;
            orderChosen();
            return true;
        },
        [this] { orderChosen(); });
}

// Opens the heads before the lines, which depend on the current head. The final last() puts the
// browser on the highest code, since the heads are still in code order at this point.
void Treceptek_korcsop::formCreate() {
    Table1->open();
    // Heads without a code are left-overs of broken entries.
    Table1->first();
    // Blank codes sort to the front in code order, so it is enough to delete the first head until
    // one with a code is reached. A code of spaces counts as blank because of trimmed(). The
    // emptiness test ends the loop when no head is left.
    while (!Table1->isEmpty() && Table1->field(QStringLiteral("KOD")).asString().trimmed().isEmpty())
        Table1->deleteRecord();
    Table2->open();
    Tkorcsoportok->open();
    Table1->last();
}

// Each showing starts in category and name order with the name as the substring column, whatever
// was chosen before. receptindex has to be set before orderFields() is called, and csorrend is set
// along with it so that the box shows the order really in force.
void Treceptek_korcsop::formShow() {
    RecipeBrowser::formShow();
    refreshTables();
    receptindex = QStringLiteral("katnev");
    csorrend->setCurrentIndex(2);
    Table1->setIndexFieldNames(orderFields());
    mszuromezonev = QStringLiteral("nev");
    msturomezonev->setCurrentIndex(0);
    dbgrid1->setFocus();
}

// Translates receptindex into the index fields of Table1; a value it does not know gives code
// order. For example "katnev" gives "kategoria;nev". searchStep uses the same result, so the
// type-ahead goes by the order on the screen.
QString Treceptek_korcsop::orderFields() const {
    if (receptindex == QLatin1String("nev")) return QStringLiteral("nev");
    if (receptindex == QLatin1String("katnev")) return QStringLiteral("kategoria;nev");
    return QStringLiteral("kod");
}

// Does nothing until Table1 is open. The browse-mode check comes first so that the heads are not
// reloaded in the middle of an edit. Callers that need a certain head select it again with
// locateCode.
void Treceptek_korcsop::refreshTables() {
    if (!Table1->isActive()) return;
    Table1->checkBrowseMode();
    Table1->refresh();
    Table2->refresh();
    Tkorcsoportok->refresh();
}

// Closes with the code of the current head as the result, which is how a caller learns what was
// chosen.
void Treceptek_korcsop::okExit() {
    playSound(QStringLiteral("bezar"));
    closeWith(currentCode(), QDialog::Accepted);
}

// The callbacks are passed by position: accept, cancel, new recipe, typed character. The third
// tests BitBtn_uj because a key, like the menu, does not go through the button. Typed characters
// reach searchStep by way of typeInGrid.
bool Treceptek_korcsop::headGridKey(QKeyEvent& e) {
    return recipes::headGridKey(e, {[this] { okExit(); }, [this] { cancelExit(); },
                                    [this] {
                                        if (BitBtn_uj->isEnabled()) ujRecept();
                                    },
                                    [this](QChar c) { typeInGrid(c, [this](QChar t) { searchStep(t); }); }});
}

// Adds the typed character to the text in betuk and looks for a matching head in the current
// order. Called without a character, as from betukEnter, it searches for the text already there.
// The limits of 5 for codes and 10 for names are handed to the shared search; a sound tells the
// user that nothing matched.
void Treceptek_korcsop::searchStep(QChar typed) {
    if (!Table1->isActive()) return;
    coderules::SearchRules rules;
    rules.codeLimit = 5;
    rules.nameLimit = 10;
    rules.resetAfterFive = false;
    const bool found = typeahead::step(*betuk, typed, [&](QString& text) {
        return coderules::searchStep(*Table1, text, rules, orderFields()) != coderules::Found::Nothing;
    });
    if (!found) playSound(QStringLiteral("nincs"));
}

void Treceptek_korcsop::betukEnter() {
    dbgrid1->setFocus();
    searchStep();
}

// The filter is on when either box has text and off when both are empty. refilter() is needed as
// well: when one search text replaces another the filter is already on, and the heads still have
// to be tested against the new text.
void Treceptek_korcsop::mszuroEnter() {
    // A category filter stays in force while its button offers its removal.
    Table1->setFiltered(!mszuro->text().isEmpty() || !kategoriaszuro->text().isEmpty());
    Table1->refilter();
    dbgrid1->setFocus();
}

// Stores only the column name; the heads are tested against it the next time the filter runs, for
// example on Enter in mszuro. A caption without a branch of its own, such as "Megnevezés", gives
// the name column.
void Treceptek_korcsop::chooseFilterField() {
    const QString t = msturomezonev->currentText();
    if (t == QLatin1String("Sorszám"))
        mszuromezonev = QStringLiteral("kod");
    else if (t == QStringLiteral("Ételkategória"))
        mszuromezonev = QStringLiteral("kategoria");
    else if (t == QLatin1String("Korcsoportok"))
        mszuromezonev = QStringLiteral("korcsoport");
    else
        mszuromezonev = QStringLiteral("nev");
}

// Item 0 and the case of no selection (-1) both give code order through the default branch. As an
// example, the third item has index 2, sets "katnev" and so orders the heads by "kategoria;nev".
// The choice is kept even if Table1 is not open yet.
void Treceptek_korcsop::orderChosen() {
    switch (csorrend->currentIndex()) {
    case 1:
        receptindex = QStringLiteral("nev");
        break;
    case 2:
        receptindex = QStringLiteral("katnev");
        break;
    default:
        receptindex = QStringLiteral("kod");
    }
    if (Table1->isActive()) Table1->setIndexFieldNames(orderFields());
    dbgrid1->setFocus();
}

void Treceptek_korcsop::katszuroClick() {
    if (!Table1->isActive()) return;
    Table1->checkBrowseMode();
    if (Table1->filtered()) {
        // Read before the filter changes, because refiltering can move the current record;
        // locateCode then returns to the same head in the wider view.
        const QString code = currentCode();
        katszuro->setText(kFilterCaption);
        kategoriaszuro->clear();
        receptszuro.clear();
        BitBtn_uj->setEnabled(true);
        // Off unless the substring filter still narrows the heads, so the next click offers the categories.
        Table1->setFiltered(!mszuro->text().isEmpty());
        Table1->refilter();
        locateCode(code);
        dbgrid1->setFocus();
        return;
    }
    const launch::PickResult picked = launch::pick(etelkaegoria);
    // A cancelled pick leaves the caption, the texts, the filter and the order as they were.
    if (!picked.chosen) return;
    katszuro->setText(kFilterOffCaption);
    // The text must be in place before the filter is switched on, since the filter function reads
    // it from this box. The copy in receptszuro tells ujRecept and javitas that the filter has to
    // be switched on again after editing.
    kategoriaszuro->setText(picked.nev().trimmed());
    receptszuro = kategoriaszuro->text();
    Table1->setFiltered(true);
    Table1->refilter();
    // More than a disabled button: javitas takes this state as the sign that a category filter is
    // on, and the menu and the grid keys test it too. It has to change together with the filter.
    BitBtn_uj->setEnabled(false);
    receptindex = QStringLiteral("katnev");
    csorrend->setCurrentIndex(2);
    Table1->setIndexFieldNames(orderFields());
    dbgrid1->setFocus();
}

// Expects Table1 to be in insert or edit state already. True means the editor was confirmed and
// the caller must post the head and save the lines; false leaves "xxx" in adatmuvelet, and the
// caller stores nothing.
bool Treceptek_korcsop::runEditor() {
    Treceptimp_korcsop* editor = receptimp_korcsop();
    if (!editor) throw db::DbError(QStringLiteral("Az oszlopos recept szerkesztő ablaka nem érhető el."));
    if (editor->edit(*Table1)) return true;
    adatmuvelet = QStringLiteral("xxx");
    return false;
}

void Treceptek_korcsop::ujRecept() {
    if (!Table1->isActive()) return;
    // Tested before anything is changed, although runEditor tests it again: without an editor
    // window the error comes before the filter is dropped, old lines are deleted or a head is
    // appended.
    Treceptimp_korcsop* editor = receptimp_korcsop();
    if (!editor) throw db::DbError(QStringLiteral("Az oszlopos recept szerkesztő ablaka nem érhető el."));
    Table1->checkBrowseMode();
    adatmuvelet = QStringLiteral("INS");
    // A new head would seldom match the filters in force, so they are dropped and the heads put in
    // code order while it is entered. The order chosen by the user returns after the editor
    // closes.
    mszuro->clear();
    Table1->setIndexFieldNames(QStringLiteral("kod"));
    Table1->setFiltered(false);
    const QString code = colrecipes::nextHeadCode(db::Connection::main());
    // Lines left behind by an earlier recipe of this code are not this recipe's.
    colrecipes::deleteLines(db::Connection::main(), code);
    Table1->append();
    Table1->field(QStringLiteral("KOD")).setAsString(code);
    Table1->field(QStringLiteral("DATUM")).setAsDate(QDate::currentDate());
    Table1->field(QStringLiteral("T1")).setAsFloat(3);
    // Comes after deleteLines, so the editor does not pick up left-over lines stored under the
    // same code.
    editor->loadLines(code);
    const bool stored = runEditor();
    // The head is posted before its lines are written under the same code. If the editor is not
    // confirmed, neither of the two steps runs.
    if (stored) {
        Table1->post();
        editor->saveLines(code);
    }
    Table1->setIndexFieldNames(orderFields());
    if (!receptszuro.isEmpty()) Table1->setFiltered(true);
    refreshTables();
    if (stored) locateCode(code);
    dbgrid1->setFocus();
    if (stored) splitQuestion();
}

// Changes the current head. A category filter is lifted for the time of the edit, because a
// changed category could take the head out of the filtered view while it is being worked on.
// Filter and order are put back afterwards, whether the recipe was stored or not.
void Treceptek_korcsop::javitas() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    Treceptimp_korcsop* editor = receptimp_korcsop();
    if (!editor) throw db::DbError(QStringLiteral("Az oszlopos recept szerkesztő ablaka nem érhető el."));
    Table1->checkBrowseMode();
    adatmuvelet = QStringLiteral("MOD");
    const QString code = currentCode();
    const bool categoryFilter = !BitBtn_uj->isEnabled();
    if (categoryFilter) {
        Table1->setIndexFieldNames(QStringLiteral("kod"));
        Table1->setFiltered(false);
        // Changing the order and the filter can move the cursor, so the head is looked up again
        // before its lines are loaded and it is put into edit state.
        locateCode(code);
    }
    editor->loadLines(code);
    Table1->edit();
    const bool stored = runEditor();
    if (stored) {
        Table1->post();
        editor->saveLines(code);
    }
    if (categoryFilter || !receptszuro.isEmpty()) Table1->setFiltered(true);
    // The head is looked up in code order, and only then is the order chosen by the user restored.
    Table1->setIndexFieldNames(QStringLiteral("kod"));
    refreshTables();
    locateCode(code);
    Table1->setIndexFieldNames(orderFields());
    dbgrid1->setFocus();
    if (stored) splitQuestion();
}

// Deletes through the connection and not through Table1, so the grids show the change only after
// refreshTables. Nothing is touched unless the user confirms.
void Treceptek_korcsop::torles() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    Table1->checkBrowseMode();
    if (!ui::askYesNo(QStringLiteral(" Valóban akarja törölni a receptet ?"))) return;
    colrecipes::deleteRecipe(db::Connection::main(), currentCode());
    ui::showMessage(QStringLiteral("A recept törlése megtörtént."));
    refreshTables();
}

// Asks nothing itself: the question is put by bontas. With the box cleared, a stored recipe is not
// carried over until the user presses Btn_bontas.
void Treceptek_korcsop::splitQuestion() {
    if (Chk_kell_kerdes->isChecked()) bontas();
}

// Carries the current recipe over to the split system, after a question that also appears when the
// button is used. The code is read before the work because the refresh afterwards can move the
// cursor. Messages come in a fixed order: unknown materials, allergen notices, then the closing
// message, which appears even if there were problems.
void Treceptek_korcsop::bontas() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    Table1->checkBrowseMode();
    if (!ui::askYesNo(QStringLiteral(" Átvezeti az oszlop rendszerű receptúrát a bontott rendszerbe?")))
        return;
    const QString code = currentCode();
    const colrecipes::SplitResult result =
        colrecipes::splitColumnRecipe(db::Connection::main(), code, session::current().arforras);
    refreshTables();
    locateCode(code);
    if (!result.problems.isEmpty())
        showProblems(
            QStringLiteral("Ismeretlen alapanyag. Nincs a cikktörzsben.\nA sor tápérték és ár nélkül került "
                           "a receptbe."),
            result.problems);
    if (!result.allergenNotices.isEmpty()) ui::showMessage(result.allergenNotices.join(QLatin1Char('\n')));
    ui::showMessage(QStringLiteral("A receptek bontása és kiirása befejeződött"));
}

// Checks the column recipes as a whole, as no code is passed; the code of the current head is kept
// only to return to it. The tables are refreshed because, as the message tells the user, the check
// marks names in the recipes with (#).
void Treceptek_korcsop::ellenorzes() {
    if (!Table1->isActive()) return;
    Table1->checkBrowseMode();
    const QString code = currentCode();
    colrecipes::CheckResult result;
    {
        // The inner block ends the life of the wait box before the messages appear; result is
        // declared outside it so that it survives.
        WaitBox wait;
        result = colrecipes::checkColumnRecipes(
            db::Connection::main(), session::current().arforras,
            [&wait](const QString& text, int position, int maximum) { wait.step(text, position, maximum); });
    }
    refreshTables();
    locateCode(code);
    if (!result.problems.isEmpty())
        showProblems(
            QStringLiteral("Ismeretlen alapanyag. Nincs a cikktörzsben.\nA program receptben szereplő anyag "
                           "nevéhez hozzáfűzött (#) jelet."),
            result.problems);
    ui::showMessage(QStringLiteral("Receptek ellenőrzése befejeződött."));
}

// Falls back to a plain warning with one problem per line when showProblemList returns false, so
// the problems reach the user either way.
void Treceptek_korcsop::showProblems(const QString& title, const QStringList& problems) {
    // Shown modally: the problem list must be readable and closable while the browser is modal.
    if (!showProblemList(title, problems))
        ui::showWarning(title + QLatin1Char('\n') + problems.join(QLatin1Char('\n')));
}

#include "moc_receptek_korcsop.cpp"
