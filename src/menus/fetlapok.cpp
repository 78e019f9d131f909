/*
 * Shows the menu days as heads (Table1) with their dishes as lines (Table2), and creates,
 * corrects, copies, recalculates and issues them. MenuRegisterBase holds the linked tables, the
 * grids, the search and the issue commands; Tfetlapok adds its own tabs and the editing commands.
 * An edit opens a pending head record in Table1, loads the lines into the editor, runs it, posts
 * the head, and then writes the lines and refreshes. When the editor is left without OK, or the
 * date is refused, dropPending cancels the head and empties the editor. Both tables must stand on
 * the right head before lines are loaded, since the lines are found through currentKey.
 */
#include "menus/fetlapok.h"

#include "common/dolgozom.h"
#include "common/grid_columns.h"
#include "common/shell.h"
#include "common/settings.h"
#include "master/recipe_keys.h"
#include "menus/etlapimp.h"
#include "menus/flyer_page.h"
#include "menus/menu_save.h"
#include "menus/register_days.h"
#include "menus/register_issue.h"
#include "platform/base/huformat.h"
#include "platform/db/connection.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "master/typeahead.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The captions hold Hungarian letters and are decoded as UTF-8; the field names are plain ASCII,
// for which Latin-1 is enough.
ui::GridColumn col(const char* field, const char* caption, int width = 80) {
    return ui::GridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width, true);
}

ui::GridColumn masked(const char* field, const char* caption, const char* mask, int width = 90) {
    return gridcolumns::maskedColumn(field, caption, mask, width);
}

db::Connection& conn() {
    return db::Connection::main();
}

} // namespace

// ---- both registers

MenuRegisterBase::MenuRegisterBase(QWidget* parent) : ui::Form(parent) {
    setKeyPreview(true);
    Table1 = new db::Table(QStringLiteral("etlapok"), this);
    Table1->setObjectName(QStringLiteral("Table1"));
    // The heads are ordered by their key, so toLastDay lands on the highest KOD, not on the day
    // entered last.
    Table1->setIndexFieldNames(QStringLiteral("kod"));
    Table2 = new db::Table(QStringLiteral("etlaptet"), this);
    Table2->setObjectName(QStringLiteral("Table2"));
    // The index begins with the field that links the lines to their head; within one day the lines
    // follow their id.
    Table2->setIndexFieldNames(QStringLiteral("kod; id"));
    // From here on the lines follow the head: moving Table1 changes what Table2 shows, so
    // refreshTables has to place the head before the line.
    Table2->setMasterSource(Table1, QStringLiteral("KOD"), QStringLiteral("KOD"));
}

MenuRegisterBase::~MenuRegisterBase() = default;

// Builds a button whose handler runs through ui::guarded. The handler is moved into the
// connection, so the caller's temporary may go.
QPushButton* MenuRegisterBase::addButton(QHBoxLayout* row, const QString& caption, const char* name,
                                         std::function<void()> handler) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog an auto-default button would answer Enter, which the search box and the head
    // grids use themselves.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [h = std::move(handler)] { ui::guarded(h); });
    row->addWidget(b);
    return b;
}

// Gives one handler to a menu item and to a form shortcut, so the key also works while the menu is
// closed. PopupMenu1 must exist already, so call it after buildCommon.
void MenuRegisterBase::addPopupItem(const QString& text, const QKeySequence& key,
                                    std::function<void()> handler) {
    QAction* a = PopupMenu1->addAction(text);
    a->setShortcut(key);
    connect(a, &QAction::triggered, this, [handler] { ui::guarded(handler); });
    addShortcut(key, [handler] { ui::guarded(handler); });
}

// Makes a grid for heads; the caller sets its columns and data set. The key hook, the double click
// and the context menu reach their members only when used, which is why buildCommon may call this
// before PopupMenu1 is created.
ui::DBGrid* MenuRegisterBase::headGrid(QWidget* parent) {
    auto* grid = new ui::DBGrid(parent);
    grid->setTitles(true);
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    grid->keyHook = [this](QKeyEvent& e) { return headGridKey(e); };
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, [this] { ui::guarded([this] { BitBtn3Click(); }); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& p) { PopupMenu1->exec(grid->mapToGlobal(p)); });
    return grid;
}

// Line grids made here share Table2 and with it the current line: a line chosen on one tab is also
// the one chosen on the others, and the one Btn_anyagkiadasegyClick issues.
ui::DBGrid* MenuRegisterBase::lineGrid(QWidget* parent, const std::vector<ui::GridColumn>& columns) {
    auto* grid = new ui::DBGrid(parent);
    grid->setTitles(true);
    grid->setReadOnly(true);
    grid->setColumns(columns);
    grid->setDataSet(Table2);
    return grid;
}

// Builds what both registers share. A derived constructor calls it once and first, because its own
// tabs, buttons and menu items go into lapvezerles, PageControl2, m_buttons and PopupMenu1, which
// are made here. The order in which tabs are added matters: formShow and betukEnter test the tab
// index.
void MenuRegisterBase::buildCommon(const QString& caption) {
    setCaption(caption);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(4, 4, 4, 4);
    m_top = new QHBoxLayout;
    m_outer->addLayout(m_top);
    const typeahead::SearchBox search =
        typeahead::searchBox(this, *m_top, QStringLiteral("Bizonylat ker."), QStringLiteral("Shape1"), 110);
    Shape1 = search.frame;
    betuk = search.edit;
    recipes::onEnter(betuk, [this] { betukEnter(); });

    lapvezerles = new QTabWidget(this);
    lapvezerles->setObjectName(QStringLiteral("lapvezerles"));
    m_outer->addWidget(lapvezerles, 3);
    auto* page = new QWidget(lapvezerles);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    DBGrid1 = headGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({col("KOD", "Dátum", 90), col("ETKNAPSZAK", "Sorszáma", 90),
                         col("NEV", "Megnevezés", 260), col("DATUM", "Dátum", 90),
                         masked("egysegar", "Napi fözés összértéke ( Ft)", "###,###,##0. Ft", 160)});
    DBGrid1->setDataSet(Table1);
    l->addWidget(DBGrid1);
    lapvezerles->addTab(page, QStringLiteral("Kiállitott étlap elemek"));

    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    m_outer->addWidget(PageControl2, 2);
    DBGrid2 =
        lineGrid(PageControl2,
                 {col("RECEPTKOD", "recept", 60), col("NEV", "Recept neve", 240),
                  masked("KESZLET", "Adag", "0.##", 60), col("BIZSZAM", "Kiad.bsz", 80),
                  col("MUNKASZAM", "MSZ", 70), col("ETKNAPSZAK", "ÉTK.napsz.", 90),
                  masked("FEHERJE", "Fehérje (g)", "0.00"), masked("ENERGIA", "Energia (Kj)", "0.00"),
                  masked("KOLESZTERI", "Koleszt. (g)", "0.00"), masked("SZENHIDRAT", "Szénhid. (g)", "0.00"),
                  masked("T1", "Ca (mg)", "0.00"), masked("T2", "Na (mg)", "0.00"),
                  masked("SO", "Só (g)", "0.00"), masked("EGYSEGAR", "Egységár", "0.00")});
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    {
        // The current line's values beside the grid.
        auto* page = new QWidget(PageControl2);
        auto* l = new QHBoxLayout(page);
        l->setContentsMargins(2, 2, 2, 2);
        // lineGrid was given the tab widget as parent; the grid moves to this page so that it
        // shares one tab with the value panel.
        DBGrid2->setParent(page);
        l->addWidget(DBGrid2, 1);
        auto* panel = new QWidget(page);
        auto* form = new QFormLayout(panel);
        const std::pair<const char*, const char*> values[] = {{"ENERGIA", "Energia ( Kj)"},
                                                              {"FEHERJE", "Fehérje (g)"},
                                                              {"KOLESZTERI", "Koleszterin (g)"},
                                                              {"SZENHIDRAT", "Szénhidrát (g)"},
                                                              {"ZSIR", "Zsír (g)"},
                                                              {"CUKOR", "Cukor (g)"},
                                                              {"SO", "Só (g)"},
                                                              {"TELE_ZSIR", "Telített zsír (g)"},
                                                              {"TRAN_ZSIR", "Transz-zsír (g)"},
                                                              {"EGYSEGAR", "Egységár (Ft)"}};
        for (const auto& [field, caption] : values) {
            // Bound to Table2, so the values change as the user moves through the lines. The link
            // is made read-only because lines are changed through the editor.
            auto* e = new ui::DBEdit(Table2, QLatin1String(field), panel);
            e->link().setReadOnly(true);
            e->setFixedWidth(90);
            form->addRow(QString::fromUtf8(caption), e);
        }
        l->addWidget(panel);
        PageControl2->addTab(page, QStringLiteral("Adott nap étkezési"));
    }
    DBGrid3 =
        lineGrid(PageControl2,
                 {col("RECEPTKOD", "recept", 60), col("NEV", "Recept neve", 240),
                  masked("ENERGIA", "Energia (Kj)", "0.00"), masked("KOLESZTERI", "Koleszterin (g)", "0.00"),
                  masked("SZENHIDRAT", "Szénhidrát (g)", "0.00"), masked("FEHERJE", "Fehérje (g)", "0.00"),
                  masked("ZSIR", "Zsír (g)", "0.00")});
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    PageControl2->addTab(DBGrid3, QStringLiteral("Energia,Koleszterin,Szénhidrát"));

    // Left empty for the derived register's buttons; adding the row here fixes its place above the
    // issue row.
    m_buttons = new QHBoxLayout;
    m_outer->addLayout(m_buttons);
    auto* issueRow = new QHBoxLayout;
    m_outer->addLayout(issueRow);
    Btn_anyagkiadasegy = addButton(issueRow, QStringLiteral("Aktiv sor kiadási bizonylatának készítése"),
                                   "Btn_anyagkiadasegy", [this] { Btn_anyagkiadasegyClick(); });
    Button_osszes =
        addButton(issueRow, QStringLiteral("Ősszes  -->"), "Button_osszes", [this] { Button_osszesClick(); });
    issueRow->addStretch(1);
    BitBtvege = addButton(issueRow, QStringLiteral("Kilépés"), "BitBtvege", [this] { BitBtvegeClick(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    resize(1100, 720);
}

// The head list takes the focus so that keys reach its hook at once; with another tab in front the
// focus is left alone.
void MenuRegisterBase::formShow() {
    if (lapvezerles->currentIndex() == 0) DBGrid1->setFocus();
}

bool MenuRegisterBase::headGridKey(QKeyEvent& e) {
    // As a day picker: Enter or Esc closes the register on the chosen head.
    return typeahead::headGridKey(e, *betuk, *Table1, [this] { done(QDialog::Accepted); });
}

void MenuRegisterBase::searchStep(QChar typed) {
    typeahead::headCodeStep(*betuk, *Table1, typed);
}

// Moves the focus to the line grid when the second tab is in front, otherwise to the head grid,
// then searches. The search runs on Table1 in both cases, and the lines follow through the link.
void MenuRegisterBase::betukEnter() {
    (lapvezerles->currentIndex() == 1 ? static_cast<QWidget*>(DBGrid2) : DBGrid1)->setFocus();
    searchStep();
}

// Closes with Rejected, while headGridKey closes with Accepted, so a caller using the register as
// a day picker can tell leaving from choosing.
void MenuRegisterBase::BitBtvegeClick() {
    if (session::current().hangkell) {
        emit soundPlayed(QStringLiteral("bezar"));
        // The sound is also passed to the main window, which may not exist.
        if (shell::Window* w = shell::window()) w->sound(QStringLiteral("bezar"));
    }
    done(QDialog::Rejected);
}

void MenuRegisterBase::toLastDay() {
    Table1->last();
}

void MenuRegisterBase::refreshTables() {
    const QString key = currentKey();
    const qint64 line = Table2->isActive() ? Table2->recordId() : 0;
    if (Table1->isActive())
        Table1->refresh();
    else
        Table1->open();
    if (!key.isEmpty()) Table1->locateExact(QStringLiteral("KOD"), key);
    if (Table2->isActive())
        Table2->refresh();
    else
        Table2->open();
    if (line > 0) Table2->gotoRecordId(line);
}

// Key of the current head, or an empty text when the table is closed or has no heads. Commands
// working on a chosen day test for the empty text and do nothing then.
QString MenuRegisterBase::currentKey() const {
    if (!Table1->isActive() || Table1->isEmpty()) return QString();
    return Table1->field(QStringLiteral("KOD")).asString();
}

// An invalid date stands for no head as well as for a head without a date, so callers that need a
// day must test it.
QDate MenuRegisterBase::currentDate() const {
    if (!Table1->isActive() || Table1->isEmpty()) return QDate();
    const db::Field d = Table1->field(QStringLiteral("DATUM"));
    return d.isNull() ? QDate() : d.asDate();
}

// Undoes an operation before its head is posted. The editor outlives the operation, so its rows
// are emptied too; otherwise they would still be there at its next use.
void MenuRegisterBase::dropPending(Tetlapimp& editor) {
    Table1->cancel();
    editor.clearRows();
}

// Lets the editor work on the pending head record in Table1. On false nothing has been cancelled
// yet: the caller must call dropPending.
bool MenuRegisterBase::runEditor(Tetlapimp& editor) {
    if (editor.edit(*Table1)) return true;
    // The editor closed another way than by OK: the operation is aborted.
    adatmuvelet = QStringLiteral("xxx");
    return false;
}

// Loads the current head's lines into the editor and returns the ids of stored lines. A correction
// hands these to tetelki1 as the lines to replace; a new day and a copy ignore them. Table1 must
// stand on the head whose lines are wanted, so a copy calls this before it appends.
std::vector<qint64> MenuRegisterBase::tetelbeolv1(Tetlapimp& editor) {
    editor.setHead(Table1);
    return editor.loadDay(currentKey(), workNumber());
}

// Writes the editor's lines in place of the given stored ones; an empty list replaces none. The
// callers post the head first, so lines are not written for a head that is still pending.
void MenuRegisterBase::tetelki1(Tetlapimp& editor, const std::vector<qint64>& replaced) {
    editor.writeDay(replaced, workNumber());
    refreshTables();
}

// Makes the issue documents for the given lines, dated with the current head's day, and shows the
// new state in the grids before any message appears.
void MenuRegisterBase::issueLines(const std::vector<qint64>& ids, bool all) {
    menus::RegisterIssueResult r;
    {
        // The block closes the wait box before the tables are refreshed and a message opens.
        WaitBox wait; // while the documents are made and posted
        r = menus::issueMenuLines(conn(), ids, currentDate(), session::current().akthonap);
    }
    m_lastIssue = r.message();
    refreshTables();
    // A single line issued without trouble gives no message, as its number appears in the grid. A
    // run over the whole day reports in any case, and so does one with an error, a refused line or
    // a skipped one.
    if (all || !r.ok || !r.refused.isEmpty() || !r.skippedText.isEmpty()) {
        if (r.ok)
            ui::showMessage(m_lastIssue);
        else
            ui::showError(m_lastIssue);
    }
}

void MenuRegisterBase::Btn_anyagkiadasegyClick() {
    if (!Table2->isActive() || Table2->isEmpty()) return;
    // A line with a document number is already issued, so a second press makes no second document.
    // A number of spaces alone counts as none.
    if (!Table2->field(QStringLiteral("BIZSZAM")).asString().trimmed().isEmpty()) return;
    issueLines({Table2->field(QStringLiteral("id")).asInteger()}, false);
}

// Takes the day's lines that have no document yet for this work number. The result is reported
// even when there are none.
void MenuRegisterBase::Button_osszesClick() {
    if (currentKey().isEmpty()) return;
    issueLines(menus::unissuedLines(conn(), currentKey(), workNumber()), true);
}

// ---- the register

Tfetlapok::Tfetlapok(QWidget* parent) : MenuRegisterBase(parent) {
    // The name comes from the registry reference, so the form and its registration cannot drift
    // apart.
    setObjectName(fetlapok.name());
    buildCommon(QStringLiteral("Kiállitott étlaptervek időrendi sorrendben"));

    auto* page = new QWidget(lapvezerles);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    // A second view of the heads on Table1: it shares the current day with DBGrid1 and has the
    // same keys, double click and menu.
    DBGrid4 = headGrid(page);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    DBGrid4->setColumns({col("KOD", "Dátum", 90), masked("ENERGIA", "Energia", "0.00"),
                         masked("KOLESZTERI", "Koleszterin", "0.00"), masked("ZSIR", "Zsír", "0.00"),
                         masked("FEHERJE", "Fehérje", "0.00"), masked("SZENHIDRAT", "Szénhidrát", "0.00"),
                         masked("CUKOR", "Cukor", "0.00"), masked("SO", "Só", "0.00"),
                         masked("TRAN_ZSIR", "Transz zsír", "0.00"),
                         masked("TELE_ZSIR", "Telített zsír", "0.00"), masked("T1", "Ca (mg)", "0.00"),
                         masked("T2", "Na (mg)", "0.00")});
    DBGrid4->setDataSet(Table1);
    l->addWidget(DBGrid4);
    lapvezerles->addTab(page, QStringLiteral("energia,koleszterin,stb"));
    flyer = new menus::FlyerPage(lapvezerles);
    flyer->setObjectName(QStringLiteral("flyer"));
    lapvezerles->addTab(flyer, QStringLiteral("Étlap excelbe"));

    std::vector<ui::GridColumn> allergens = {col("RECEPTKOD", "recept", 60), col("NEV", "Recept neve", 240)};
    static const char* const kAler[] = {"ALER1", "ALER2", "ALER3", "ALER4", "ALER5",
                                        "ALER6", "ALER7", "ALER8", "ALER9"};
    // The field name also serves as the caption, so the nine columns differ only in their number.
    for (const char* a : kAler)
        allergens.push_back(col(a, a, 50));
    DBGrid5 = lineGrid(PageControl2, allergens);
    DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
    PageControl2->addTab(DBGrid5, QStringLiteral("Alergének"));

    BitBtn7 = addButton(m_buttons, QStringLiteral("Új"), "BitBtn7", [this] { BitBtn7Click(); });
    BitBtn3 = addButton(m_buttons, QStringLiteral("Javít"), "BitBtn3", [this] { BitBtn3Click(); });
    BitBtn4 = addButton(m_buttons, QStringLiteral("Másolás"), "BitBtn4", [this] { BitBtn4Click(); });
    BitBtn8 = addButton(m_buttons, QStringLiteral("Sorszámozás"), "BitBtn8", [this] { BitBtn8Click(); });
    Button1 = addButton(m_buttons, QStringLiteral("Étlapon felhasznált receptek adatainak pontositása"),
                        "Button1", [this] { Button1Click(); });
    Button2 =
        addButton(m_buttons, QStringLiteral("Adott nap pontosítása"), "Button2", [this] { Button2Click(); });
    m_buttons->addStretch(1);

    // The keys run the same handlers as the buttons, so Escape here also plays the closing sound
    // and ends with Rejected.
    addPopupItem(QStringLiteral("Uj bevételezés,"), QKeySequence(Qt::Key_Insert), [this] { BitBtn7Click(); });
    addPopupItem(QStringLiteral("módósitás"), QKeySequence(Qt::ALT | Qt::Key_M), [this] { BitBtn3Click(); });
    addPopupItem(QStringLiteral("Kilépés"), QKeySequence(Qt::Key_Escape), [this] { BitBtvegeClick(); });
}

Tfetlapok::~Tfetlapok() = default;

void Tfetlapok::formCreate() {
    betuk->clear();
    Table1->open();
    // Opened after the heads, because its lines are chosen by the head Table1 stands on.
    Table2->open();
    Table1->first();
    flyer->fillFromSettings();
    lapvezerles->setCurrentIndex(0);
}

// Prefers the application's editor form when it exists; otherwise makes one at first need and
// keeps it. Either way the same editor serves later operations, so rows and the date lock must be
// put back after use.
Tetlapimp& Tfetlapok::editor() {
    if (etlapimp()) return *etlapimp();
    if (!m_ownEditor) m_ownEditor = std::make_unique<Tetlapimp>();
    return *m_ownEditor;
}

// Appends a head under a fresh key, lets the editor fill it, and stores the head and then the
// lines. Until the post, both early exits need only cancel the pending record.
void Tfetlapok::BitBtn7Click() {
    Tetlapimp& ed = editor();
    const QString key = menus::nextDayKey(conn());
    adatmuvelet = QStringLiteral("INS");
    Table1->append();
    // Set before the lines are loaded, because tetelbeolv1 looks them up by the current key.
    Table1->field(QStringLiteral("KOD")).setAsString(key);
    // No stored line is deleted: the key is new to heads and lines alike.
    tetelbeolv1(ed);
    if (!runEditor(ed)) {
        dropPending(ed);
        return;
    }
    // The date can be checked only after the editor has closed, since the user gives it there. The
    // zero date counts as missing, like an empty one.
    if (!currentDate().isValid() || currentDate() == hu::zeroDate()) {
        dropPending(ed);
        ui::showWarning(QStringLiteral("Nincs megadva a nap dátuma: az új nap nem készült el."));
        return;
    }
    Table1->post();
    // The editor gets the key and the date the user chose before its lines are written.
    ed.finishNewDay(key, currentDate());
    tetelki1(ed, {});
}

void Tfetlapok::BitBtn3Click() {
    if (currentKey().isEmpty()) return;
    Tetlapimp& ed = editor();
    adatmuvelet = QStringLiteral("MOD");
    // Kept until the end: these stored lines are replaced once the user has accepted the changes.
    const std::vector<qint64> replaced = tetelbeolv1(ed);
    Table1->edit();
    // A correction keeps its KOD, so the date may not be changed here; moving a dish plan to
    // another day is the copy's task.
    ed.lockDate(true);
    const bool ok = runEditor(ed);
    // Released before the result is looked at, so that a cancelled correction also leaves the date
    // open for the next new day or copy.
    ed.lockDate(false);
    if (!ok) {
        dropPending(ed);
        return;
    }
    Table1->post();
    tetelki1(ed, replaced);
}

// Copies the chosen day to a date given in the editor. The source's lines are loaded first, then a
// new head is appended; the source itself is not edited.
void Tfetlapok::BitBtn4Click() {
    if (currentKey().isEmpty()) return;
    Tetlapimp& ed = editor();
    adatmuvelet = QStringLiteral("INS");
    // Key, name and date are read before the append, which moves Table1 from the source to the
    // new, empty record.
    const QString kod = currentKey();
    const QString nev = Table1->field(QStringLiteral("NEV")).asString();
    const QDate datum = currentDate();
    tetelbeolv1(ed);
    Table1->append();
    // The source's key is only a starting value; it is replaced by the key of the target date
    // before the post.
    Table1->field(QStringLiteral("KOD")).setAsString(kod);
    Table1->field(QStringLiteral("NEV")).setAsString(nev);
    Table1->field(QStringLiteral("DATUM")).setAsDate(datum);
    if (!runEditor(ed)) {
        dropPending(ed);
        return;
    }
    const QDate target = currentDate();
    // Asked after the editor, because the target date is known only then. A non-empty text is the
    // reason for refusing, and nothing has been posted yet.
    const QString refusal = menus::copyRefusal(conn(), target);
    if (!refusal.isEmpty()) {
        dropPending(ed);
        ui::showWarning(refusal);
        return;
    }
    const QString key = hu::dayKey(target);
    Table1->field(QStringLiteral("KOD")).setAsString(key);
    Table1->post();
    // Must come before tetelki1: the loaded rows came from the source day and have to be given the
    // new key and date.
    ed.prepareCopy(key, target);
    // The empty list leaves the source day's stored lines in place.
    tetelki1(ed, {});
}

void Tfetlapok::BitBtn8Click() {
    menus::renumberDays(conn());
    // The renumbering works through the connection and not through Table1, so the grids need a
    // refresh to show it.
    refreshTables();
    ui::showMessage(QStringLiteral("Elkészült"));
}

void Tfetlapok::Button1Click() {
    if (currentKey().isEmpty()) return;
    // Starts from the current day's key with the flag false; Button2Click makes the same call with
    // true, for the chosen day.
    const menus::RefreshResult r = menus::refreshDays(conn(), currentKey(), false);
    refreshTables();
    ui::showMessage(r.message());
}

void Tfetlapok::Button2Click() {
    if (currentKey().isEmpty()) return;
    const menus::RefreshResult r = menus::refreshDays(conn(), currentKey(), true);
    // Refreshed before the message, so the recalculated values are already visible behind it.
    refreshTables();
    ui::showMessage(r.message());
}

#include "moc_fetlapok.cpp"
