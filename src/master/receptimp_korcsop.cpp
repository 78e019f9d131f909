/*
 * Edits one recipe whose lines carry a separate quantity for each column. The caller fills Table1,
 * for instance with loadLines, and passes the head to edit(), which binds it and shows the form
 * modally; formShow then puts the head in edit, pads the rows and takes the state that later
 * counts as unchanged. Enter in the grid drives the entry from article to quantity to the next
 * row, and the row selected in the age group grid decides which quantity column comes next. OK
 * checks and recalculates but writes no lines: saveLines is a separate call. Closing without OK
 * cancels the head's edit.
 */
#include "master/receptimp_korcsop.h"

#include "common/launch.h"
#include "common/settings.h"
#include "master/code_tables.h"
#include "master/fforaktar.h"
#include "master/oszlop_import.h"
#include "master/oszlop_lines.h"
#include "master/receptek.h"
#include "master/recipe_calc.h"
#include "master/line_cells.h"
#include "master/recipe_keys.h"
#include "master/typed_article.h"
#include "platform/base/huformat.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Enter in an edit moves the focus to the given control.
class EnterTo : public QObject {
  public:
    // The watched control is the parent, so the filter is deleted with it and needs no other
    // owner. The target is only pointed to and has to live as long as the source; here both belong
    // to the same form.
    EnterTo(QWidget* from, QWidget* to) : QObject(from), m_to(to) { from->installEventFilter(this); }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        m_to->setFocus();
        // True swallows the key, so Enter reaches neither the edit nor a default button of the
        // dialog. Every other key and event gets false and is handled as usual.
        return true;
    }

  private:
    QWidget* m_to;
};

} // namespace

// Builds the tables before the window, because buildGrids attaches both of them to grids. Neither
// is opened here; formCreate does that.
Treceptimp_korcsop::Treceptimp_korcsop(QWidget* parent) : ui::Form(parent) {
    setObjectName(receptimp_korcsop.name());
    setCaption(QStringLiteral("Adott étel anyagkiszabata oszlopos elrendezésben"));
    setPosition(Position::ScreenCenter);
    Table1 = new db::MemTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    colrecipes::defineWorkTable(*Table1);
    Tkorcsoportok = new db::Table(QStringLiteral("kategoriak"), this);
    Tkorcsoportok->setIndexFieldNames(QStringLiteral("kod"));
    buildWindow();
}

Treceptimp_korcsop::~Treceptimp_korcsop() = default;

// The four build steps create the widgets and add them from top to bottom, so their order is the
// order on screen. connectHandlers comes last because it uses buttons, edits and the grid through
// pointers that the earlier steps set.
void Treceptimp_korcsop::buildWindow() {
    auto* top = new QVBoxLayout(this);
    buildHead(top);
    buildColumnSettings(top);
    buildGrids(top);
    buildButtons(top);
    QAction* const back = buildPopupMenu();
    connectHandlers(back);
    resize(1000, 640);
}

// The head's edits and its memo.
void Treceptimp_korcsop::buildHead(QVBoxLayout* top) {
    auto* head = new QGridLayout;
    auto edit = [this](const char* name) {
        auto* e = new ui::DBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    DBE_nev = edit("DBE_nev");
    DBE_adagszam = edit("DBE_adagszam");
    DBE_t1 = edit("DBE_t1");
    DBE_kategoria = edit("DBE_kategoria");
    DBE_datum = new ui::DBDateEdit(this);
    DBE_datum->setObjectName(QStringLiteral("DBE_datum"));
    DBC_megyseg = new ui::DBComboBox(this);
    DBC_megyseg->setObjectName(QStringLiteral("DBC_megyseg"));
    DBC_megyseg->setEditable(true);
    DBC_megyseg->addItems(
        {QStringLiteral("liter"), QStringLiteral("dkg"), QStringLiteral("dl"), QStringLiteral("db")});
    Btn_kategoria = new QPushButton(QStringLiteral(">"), this);
    Btn_kategoria->setFixedWidth(28);
    head->addWidget(new QLabel(QStringLiteral("Étel megnevezése"), this), 0, 0);
    head->addWidget(DBE_nev, 0, 1, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Adagszám"), this), 0, 4);
    head->addWidget(DBE_adagszam, 0, 5);
    head->addWidget(new QLabel(QStringLiteral("Étel kategória"), this), 1, 0);
    head->addWidget(DBE_kategoria, 1, 1);
    head->addWidget(Btn_kategoria, 1, 2);
    head->addWidget(new QLabel(QStringLiteral("M.e."), this), 1, 4);
    head->addWidget(DBC_megyseg, 1, 5);
    head->addWidget(new QLabel(QStringLiteral("Kaluláció készítésének dátuma"), this), 2, 0);
    head->addWidget(DBE_datum, 2, 1);
    head->addWidget(new QLabel(QStringLiteral("Fogyaszhatóság"), this), 2, 4);
    auto* shelf = new QHBoxLayout;
    shelf->addWidget(DBE_t1);
    shelf->addWidget(new QLabel(QStringLiteral("óra"), this));
    head->addLayout(shelf, 2, 5);
    DBM_informacio = new ui::DBMemo(this);
    DBM_informacio->setObjectName(QStringLiteral("DBM_informacio"));
    // Tab leaves the memo instead of being typed into it, so the keyboard walk through the head
    // doesn't stop here.
    DBM_informacio->setTabChangesFocus(true);
    DBM_informacio->setMaximumHeight(60);
    // The memo takes column 6 over all three rows of the head, to the right of the edits.
    head->addWidget(DBM_informacio, 0, 6, 3, 1);
    top->addLayout(head);
}

// Per-column settings: one row of ten edits each.
void Treceptimp_korcsop::buildColumnSettings(QVBoxLayout* top) {
    auto* cols = new QGridLayout;
    const char* captions[] = {"Az oszlopokhoz rendelt forrás bizonylatszámok",
                              "Az oszlopokhoz rendelt diéta kategóriákbizonylatszámok",
                              "Az oszlopokhoz rendelt  1 adag mennyisége"};
    // Captions go on the even grid rows 0, 2 and 4, leaving rows 1, 3 and 5 for the edits added
    // below.
    for (int r = 0; r < 3; ++r)
        cols->addWidget(new QLabel(QString::fromUtf8(captions[r]), this), r * 2, 0, 1, colrecipes::kColumns);
    // Columns are numbered from 1 in field names and from 0 in the vectors and the layout: column
    // 1 is element 0. bindHead relies on the edits being pushed in this order.
    for (int nn = 1; nn <= colrecipes::kColumns; ++nn) {
        auto* reckod = new ui::DBEdit(this);
        auto* dieta = new ui::DBEdit(this);
        auto* adag = new ui::DBEdit(this);
        reckod->setObjectName(colrecipes::recipeCodeField(nn));
        dieta->setObjectName(colrecipes::dietField(nn));
        adag->setObjectName(colrecipes::portionField(nn));
        reckodEdits.push_back(reckod);
        dietaEdits.push_back(dieta);
        adagEdits.push_back(adag);
        cols->addWidget(reckod, 1, nn - 1);
        cols->addWidget(dieta, 3, nn - 1);
        cols->addWidget(adag, 5, nn - 1);
    }
    top->addLayout(cols);
}

// The lines with a quantity per column; the age groups beside them.
void Treceptimp_korcsop::buildGrids(QVBoxLayout* top) {
    auto* middle = new QHBoxLayout;
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTitles(true);
    DBGrid1->setDataSet(Table1);
    // The order matters to gridEnter, which compares positions: what stands left of NEV or right
    // of MEGYSEG ends the row on Enter, while NEV and MEGYSEG themselves do nothing. A column
    // moved across these two changes its behaviour on Enter.
    std::vector<ui::GridColumn> lines = {
        {QStringLiteral("KOD"), QString(), 0},
        {QStringLiteral("ssz"), QStringLiteral("ssz"), 34, true},
        {QStringLiteral("CIKKSZAM"), QStringLiteral("Anyagkód"), 96},
        {QStringLiteral("NEV"), QStringLiteral("Tétel megnevezése"), 200, true},
        {QStringLiteral("KESZLET"), QStringLiteral("Szüks.m."), 0},
        {QStringLiteral("MEGYSEG"), QStringLiteral("m.e."), 40, true}};
    for (int nn = 1; nn <= colrecipes::kColumns; ++nn)
        lines.emplace_back(colrecipes::quantityField(nn), QStringLiteral("Me. ") + colrecipes::columnCode(nn),
                           56);
    // The waste comes after the quantities, still right of the unit, so Enter in it also moves on
    // to the next row, after its own range check.
    lines.emplace_back(QStringLiteral("HULLADEK"), QStringLiteral("V %"), 44);
    DBGrid1->setColumns(lines);
    middle->addWidget(DBGrid1, 1);
    DBG_korcsoport = new ui::DBGrid(this);
    DBG_korcsoport->setObjectName(QStringLiteral("DBG_korcsoport"));
    DBG_korcsoport->setTitles(true);
    // This grid is for choosing only: its current row is what currentColumn reads to find the
    // quantity column to fill.
    DBG_korcsoport->setReadOnly(true);
    DBG_korcsoport->setRowSelect(true);
    DBG_korcsoport->setDataSet(Tkorcsoportok);
    DBG_korcsoport->setColumns({{QStringLiteral("kod"), QStringLiteral("kod"), 34},
                                {QStringLiteral("nev"), QStringLiteral("Megnev."), 110}});
    DBG_korcsoport->setFixedWidth(170);
    middle->addWidget(DBG_korcsoport);
    top->addLayout(middle, 1);
}

void Treceptimp_korcsop::buildButtons(QVBoxLayout* top) {
    auto* buttons = new QHBoxLayout;
    Btn_beemeles = new QPushButton(
        QStringLiteral(
            "Recept beemelése a megfelelő korcsoportba ( A recept szerinti meghatárott oszlopba )"),
        this);
    Btn_alaphelyzet = new QPushButton(QStringLiteral("Alaphelyzetbe állitás "), this);
    Btn_mennyi = new QPushButton(QStringLiteral("Mennyi ?"), this);
    BitBtn_ok = new QPushButton(QStringLiteral("OK"), this);
    BitBtn_megszakitas = new QPushButton(QStringLiteral("Megszakitás"), this);
    for (QPushButton* b : {Btn_beemeles, Btn_alaphelyzet, Btn_mennyi, BitBtn_ok, BitBtn_megszakitas})
        buttons->addWidget(b);
    top->addLayout(buttons);
}

// The popup menu; its item that leaves without saving.
QAction* Treceptimp_korcsop::buildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    QAction* back = PopupMenu1->addAction(QStringLiteral("Vissza mentés nélkül"));
    back->setShortcut(QKeySequence(Qt::Key_Escape));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });
    // Esc leaves as "Megszakitás" does, after the close's question when something was typed.
    addShortcut(QKeySequence(Qt::Key_Escape), [this] {
        // megszakitas sets the result to aborted and closes, so it may run only once the question
        // has been answered in favour of leaving.
        if (closeAllowed()) megszakitas();
    });
    return back;
}

// The buttons' handlers, the Enter walk of the head and the grid's cell editing.
void Treceptimp_korcsop::connectHandlers(QAction* back) {
    // Ties a button to a member function and runs it inside ui::guarded, so that an error raised
    // by a handler doesn't escape into Qt's event loop.
    auto on = [this](QPushButton* b, void (Treceptimp_korcsop::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { ui::guarded([this, handler] { (this->*handler)(); }); });
    };
    on(Btn_beemeles, &Treceptimp_korcsop::beemeles);
    on(Btn_alaphelyzet, &Treceptimp_korcsop::alaphelyzet);
    on(Btn_mennyi, &Treceptimp_korcsop::mennyi);
    on(BitBtn_ok, &Treceptimp_korcsop::okClick);
    on(BitBtn_megszakitas, &Treceptimp_korcsop::megszakitas);
    on(Btn_kategoria, &Treceptimp_korcsop::kategoriaValasztas);
    connect(back, &QAction::triggered, this, [this] { ui::guarded([this] { megszakitas(); }); });

    // Enter walk of the head: name -> import button, unit -> date, date -> grid.
    new EnterTo(DBE_nev, Btn_beemeles);
    new EnterTo(DBC_megyseg, DBE_datum);
    new EnterTo(DBE_datum->lineEdit(), DBGrid1);

    connect(DBGrid1, &ui::DBGrid::enterPressed, this, [this] {
        // Enter in an open cell editor reaches the grid too; the editor's closing handles it.
        QWidget* focus = QApplication::focusWidget();
        // Without this test one Enter could run gridEnter twice, here and through
        // m_cells->onEnter, and the selection would move a step too far.
        if (focus && focus != DBGrid1 && DBGrid1->isAncestorOf(focus)) return;
        ui::guarded([this] { gridEnter(); });
    });
    // Enter that closes a cell editor runs the same step once the value is in the row; a double
    // click edits the cell clicked; a number that is none keeps its cell in edit.
    m_cells = new lines::CellEdits(DBGrid1);
    m_cells->onEnter = [this] { gridEnter(); };
    // Every column's quantity has the limits of a recipe line's.
    m_cells->check = [this](int column, const QVariant& value) {
        // fieldOf can give a negative number for a column without a field, so it is tested before
        // it indexes fieldDefs. An empty result accepts the value, any other text is the refusal.
        // The waste isn't a quantity column and passes here; gridEnter checks it.
        const int f = DBGrid1->dataModel()->fieldOf(column);
        return f >= 0 && quantityColumn(Table1->fieldDefs()[size_t(f)].name) > 0 &&
                       !recipes::isValidLineQuantity(value.toDouble())
                   ? recipes::lineQuantityMessage()
                   : QString();
    };
    // Tab in the grid takes the same step as Enter, so both keys follow one entry path.
    recipes::tabActsAsEnter(DBGrid1, [this] { gridEnter(); });
    // The row's article before the user typed over it, for a cancelled pick.
    Table1->beforeEdit = [this](db::DataSet& ds) {
        // The code is saved together with its row number, so that restoreArticle can tell whether
        // it belongs to the row now current.
        m_articleBefore = ds.field(QStringLiteral("CIKKSZAM")).asString();
        m_articleBeforeRow = ds.recNo();
    };
}

// Points every head control at the given data set and keeps the pointer for the handlers. The form
// doesn't own the head, which must stay alive while it is bound.
void Treceptimp_korcsop::bindHead(db::DataSet* head) {
    m_head = head;
    DBE_nev->bind(head, QStringLiteral("NEV"));
    DBE_adagszam->bind(head, QStringLiteral("ADAGSZAM"));
    DBE_t1->bind(head, QStringLiteral("T1"));
    DBE_kategoria->bind(head, QStringLiteral("KATEGORIA"));
    DBE_datum->bind(head, QStringLiteral("DATUM"));
    DBC_megyseg->bind(head, QStringLiteral("MEGYSEG"));
    DBM_informacio->bind(head, QStringLiteral("INFORMACIO"));
    for (int nn = 1; nn <= colrecipes::kColumns; ++nn) {
        reckodEdits[size_t(nn - 1)]->bind(head, colrecipes::recipeCodeField(nn));
        dietaEdits[size_t(nn - 1)]->bind(head, colrecipes::dietField(nn));
        adagEdits[size_t(nn - 1)]->bind(head, colrecipes::portionField(nn));
    }
}

// Blocks until the form is closed. The result comes from m_aborted, which formShow clears and both
// megszakitas and formClose can set, so true means that OK was accepted.
bool Treceptimp_korcsop::edit(db::DataSet& head) {
    bindHead(&head);
    showModal();
    return !m_aborted;
}

// Fills the work table from the main connection. formShow only pads the rows and never loads them,
// so the lines have to be in place before edit().
void Treceptimp_korcsop::loadLines(const QString& code) {
    colrecipes::loadLines(db::Connection::main(), code, *Table1);
}

// Writes the work table's lines under the given code. okClick doesn't call it, so storing is left
// to whoever opened the editor, after edit() has returned true.
void Treceptimp_korcsop::saveLines(const QString& code) {
    colrecipes::writeLines(db::Connection::main(), code, *Table1);
}

void Treceptimp_korcsop::formCreate() {
    Tkorcsoportok->open();
    Table1->open();
}

// Gives an empty text when there is no open head, so callers can pass the result on without
// testing the head first.
QString Treceptimp_korcsop::headCode() const {
    return m_head && m_head->isActive() ? m_head->field(QStringLiteral("KOD")).asString() : QString();
}

// The order counts: the head goes into edit before its defaults are written, the rows are padded
// before the totals are calculated, and the comparison state is taken last.
void Treceptimp_korcsop::formShow() {
    m_aborted = false;
    m_ok = false;
    if (m_head && m_head->isActive()) {
        if (!m_head->isEditing()) m_head->edit();
        if (m_head->field(QStringLiteral("NEV")).asString().isEmpty())
            m_head->field(QStringLiteral("NEV")).setAsString(QStringLiteral("Név"));
        // Only a missing portion count becomes 100. A stored 0 isn't null and stays, to be judged
        // by the check in okClick.
        if (m_head->field(QStringLiteral("ADAGSZAM")).isNull())
            m_head->field(QStringLiteral("ADAGSZAM")).setAsInteger(100);
    }
    if (!Table1->isActive()) Table1->open();
    // The form can be shown again after formCreate has opened the table, so the age groups are
    // read anew each time.
    Tkorcsoportok->refresh();
    colrecipes::padRows(*Table1, headCode(), session::current().aktidokod);
    selectColumn(QStringLiteral("CIKKSZAM"));
    DBE_nev->setFocus();
    mennyi();
    // Posts whatever row is still in edit before the state is taken. The defaults, the padded rows
    // and the first calculation thus belong to the opening state, and closing an untouched recipe
    // finds nothing changed.
    Table1->checkBrowseMode();
    m_opened.take(*Table1, m_head);
}

bool Treceptimp_korcsop::formCloseQuery() {
    // Only OK stores: a close by the window manager asks before it drops what was typed.
    return lines::mayDropTyped(
        m_cells, *Table1, [this] { return m_opened.changed(*Table1, m_head); },
        QStringLiteral("Elveti a recept módosításait?"));
}

// Takes the column number from the code of the selected age group: "03" gives 3. Without a row, or
// with a code that is no number or lies outside 1 to kColumns, such as "0" or "x", it falls back
// to column 1, so the result can be used in a field name as it is.
int Treceptimp_korcsop::currentColumn() const {
    if (!Tkorcsoportok->isActive() || Tkorcsoportok->isEmpty()) return 1;
    bool ok = false;
    const int nn = Tkorcsoportok->field(QStringLiteral("KOD")).asString().trimmed().toInt(&ok);
    return ok && nn >= 1 && nn <= colrecipes::kColumns ? nn : 1;
}

// Moves the selection within the current row. A field that has no grid column, or an empty table,
// leaves the selection where it is.
void Treceptimp_korcsop::selectColumn(const QString& field) {
    const int col = DBGrid1->columnOfField(field);
    if (col < 0 || Table1->isEmpty()) return;
    // Record numbers start at 1 and model rows at 0, so record 1 is row 0.
    DBGrid1->setCurrentIndex(DBGrid1->dataModel()->index(Table1->recNo() - 1, col));
}

QString Treceptimp_korcsop::selectedField() const {
    const QModelIndex cur = DBGrid1->currentIndex();
    if (!cur.isValid()) return QString();
    const int f = DBGrid1->dataModel()->fieldOf(cur.column());
    return f >= 0 ? Table1->fieldDefs()[size_t(f)].name : QString();
}

// One step of the entry, taken from the selected column. The article cell goes to articleEntered,
// which picks the next cell itself; NEV and MEGYSEG have no step.
void Treceptimp_korcsop::gridEnter() {
    if (Table1->isEmpty()) return;
    const int col = DBGrid1->currentIndex().column();
    const int cikkszam = DBGrid1->columnOfField(QStringLiteral("CIKKSZAM"));
    if (col == cikkszam) {
        articleEntered();
        return;
    }
    // A quantity or the waste (right of the unit), or a column left of the
    // name: the row is stored and the next row's article cell follows.
    if (col > DBGrid1->columnOfField(QStringLiteral("MEGYSEG")) ||
        col < DBGrid1->columnOfField(QStringLiteral("NEV"))) {
        // The waste must be at least 0 and below 100. Returning here keeps the selection on the
        // cell and the row unposted, so the value can be corrected at once.
        if (selectedField() == QLatin1String("HULLADEK") &&
            !recipes::isValidWaste(Table1->field(QStringLiteral("HULLADEK")).asFloat())) {
            ui::showWarning(QStringLiteral("A veszteség százaléka 0 és 100 közé essen (a 100 már nem)."));
            return;
        }
        // The row is posted before the move, so a failure to store it shows up while it is still
        // the current row.
        Table1->checkBrowseMode();
        Table1->next();
        selectColumn(QStringLiteral("CIKKSZAM"));
    }
}

// Settles the article of the current row. An exact code is taken directly, an unknown one is
// refused, and an empty or partial one opens the picker. Success ends on the quantity cell of the
// selected age group, refusal or cancelling back on the article cell.
void Treceptimp_korcsop::articleEntered() {
    if (Table1->isEmpty()) return;
    // The text is kept as it stands in the row, beside the completed code, because restoreArticle
    // compares it with the code held before the edit.
    const QString typed = Table1->field(QStringLiteral("CIKKSZAM")).asString();
    const QString code = articles::completedCode(typed);
    selectColumn(QStringLiteral("NEV"));
    colrecipes::ArticleChoice choice;
    // The typed code decides the article, as in the stock line editors.
    const articles::TypedCode t = articles::lookUpTypedCode(db::Connection::main(), code);
    // Only an exact match loads anything, and then just that one article. Otherwise the catalog
    // stays empty, find returns null and the branches below decide. An exact code that the catalog
    // doesn't return also ends up in the picker.
    const recipes::ArticleCatalog found =
        t.match == articles::TypedCode::Match::Exact
            ? recipes::ArticleCatalog::load(db::Connection::main(), {t.code})
            : recipes::ArticleCatalog();
    if (const recipes::Article* a = found.find(t.code)) {
        choice = {a->kod, a->nev, a->megyseg, a->beszar};
    } else if (t.match == articles::TypedCode::Match::Unknown) {
        // Refused by name: the line keeps its article and stays on its code.
        restoreArticle(typed);
        selectColumn(QStringLiteral("CIKKSZAM"));
        ui::showWarning(articles::unknownCodeMessage(t.typed));
        return;
    } else {
        // An empty or begun code: the picker opens on the first article it begins.
        const launch::PickResult picked = launch::pick(fforaktar, t.typed);
        if (!picked.chosen) {
            // A cancelled pick leaves the row's article as it was.
            restoreArticle(typed);
            selectColumn(QStringLiteral("CIKKSZAM"));
            return;
        }
        // The picker's row supplies the same four values as the catalog does above, so putArticle
        // needn't know which way the article came.
        choice = {picked.kod(), picked.nev(), picked.text(QStringLiteral("MEGYSEG")),
                  picked.row.value(QStringLiteral("BESZAR")).toDouble()};
    }
    colrecipes::putArticle(*Table1, choice, headCode());
    selectColumn(colrecipes::quantityField(currentColumn()));
}

// Expects the code as typed, not the completed one. When it equals the code saved at the start of
// the edit there is nothing to undo, and the row isn't touched.
void Treceptimp_korcsop::restoreArticle(const QString& typed) {
    // Only the row whose edit began with the user's typing has a code to give back.
    if (m_articleBeforeRow != Table1->recNo() || typed == m_articleBefore) return;
    if (!Table1->isEditing()) Table1->edit();
    Table1->field(QStringLiteral("CIKKSZAM")).setAsString(m_articleBefore);
    Table1->post();
}

// Imports a chosen recipe into the bound head and the work table. The messages are shown one after
// another once the import has finished, so none of them interrupts it halfway.
void Treceptimp_korcsop::beemeles() {
    if (!m_head) return;
    const launch::PickResult picked = launch::pick(receptek);
    if (!picked.chosen) return;
    const auto result = colrecipes::importRecipe(db::Connection::main(), picked.kod(), *m_head, *Table1);
    for (const QString& m : result.messages)
        ui::showMessage(m);
}

void Treceptimp_korcsop::alaphelyzet() {
    if (!m_head) return;
    colrecipes::resetRecipe(*m_head, *Table1);
    ui::showMessage(QStringLiteral("A törlés befejeződött."));
}

// Calculates the head's values from the lines in the work table. It runs on opening, on the button
// and again on OK; gridEnter doesn't call it, so the values can lag behind the cells in between.
void Treceptimp_korcsop::mennyi() {
    if (!m_head || !m_head->isActive()) return;
    colrecipes::assignHead(*Table1, *m_head);
}

// Gives the column number from 1 to kColumns, or 0 for a field that holds no column quantity. Case
// is ignored, so the spelling in the field definitions needn't match.
int Treceptimp_korcsop::quantityColumn(const QString& field) {
    for (int nn = 1; nn <= colrecipes::kColumns; ++nn)
        if (field.compare(colrecipes::quantityField(nn), Qt::CaseInsensitive) == 0) return nn;
    return 0;
}

// Checks each quantity of each row and stops at the first bad one, leaving that row current. When
// all pass, the table returns to its first row.
bool Treceptimp_korcsop::quantitiesValid() {
    // Posts an open row first, since the walk below moves the cursor and has to see the last typed
    // values.
    Table1->checkBrowseMode();
    for (Table1->first(); !Table1->eof(); Table1->next())
        for (int nn = 1; nn <= colrecipes::kColumns; ++nn) {
            const QString field = colrecipes::quantityField(nn);
            if (recipes::isValidLineQuantity(Table1->field(field).asFloat())) continue;
            // One put into the row another way (an import) is not stored: the cell waits in edit,
            // emptied, for a valid one.
            ui::showWarning(recipes::lineQuantityMessage());
            m_cells->keep(Table1->bookmark(), DBGrid1->columnOfField(field), 0.0);
            return false;
        }
    Table1->first();
    return true;
}

// The order is fixed: the open cell editor is flushed so its value is in the row, then the
// quantities and the portion count are checked, and only then are the head's values calculated
// from them. Any refusal leaves the form open.
void Treceptimp_korcsop::okClick() {
    if (!m_cells->flush()) return;
    if (!quantitiesValid()) return;
    // The server would store a cut number: the split's per-portion values would not match it.
    if (m_head && m_head->isActive() &&
        !recipes::isValidPortions(m_head->field(QStringLiteral("ADAGSZAM")).value().toLongLong())) {
        ui::showWarning(recipes::portionsMessage());
        DBE_adagszam->setFocus();
        return;
    }
    mennyi();
    // Set before done(), because formClose takes a missing m_ok as leaving without saving and
    // would cancel the head.
    m_ok = true;
    done(QDialog::Accepted);
}

// Leaves m_ok false, so formClose cancels the head's edit. It asks nothing itself; the Esc
// shortcut puts the question before calling it.
void Treceptimp_korcsop::megszakitas() {
    m_aborted = true;
    done(QDialog::Rejected);
}

void Treceptimp_korcsop::kategoriaValasztas() {
    if (!m_head) return;
    const launch::PickResult picked = launch::pick(etelkaegoria);
    if (!picked.chosen) return;
    // A field can be written only while the head is in edit, and the picker is open in between, so
    // the state is tested again here.
    if (!m_head->isEditing()) m_head->edit();
    // Stores code and name as one text with a single space between them: code "5 " and name
    // "Leves" give "5 Leves".
    m_head->field(QStringLiteral("KATEGORIA"))
        .setAsString(picked.kod().trimmed() + QLatin1Char(' ') + picked.nev().trimmed());
}

void Treceptimp_korcsop::formClose(CloseAction& action) {
    Q_UNUSED(action)
    // Only "OK" stores; any other way out drops what was typed, the head's
    // fields too (a new head disappears).
    if (!m_ok) {
        m_aborted = true;
        if (m_head && m_head->isEditing()) m_head->cancel();
    }
    // The article picker is a shared form, so its filter and search are cleared for the next one
    // to open it. It may not exist yet, hence the test.
    if (fforaktar()) fforaktar()->clearFilterAndSearch();
    // A row that can't be posted is cancelled instead, so the form can still close and
    // dropEmptyRows doesn't start on a row in edit.
    if (Table1->isEditing() && !ui::guarded([this] { Table1->checkBrowseMode(); })) Table1->cancel();
    const QDate date =
        m_head && m_head->isActive() ? m_head->field(QStringLiteral("DATUM")).asDate() : QDate();
    // Runs on every way out, after a possible cancel, so the date is the one the head then holds.
    // No head, an invalid date and the zero date are all passed on as an empty QDate.
    colrecipes::dropEmptyRows(*Table1, date.isValid() && date != hu::zeroDate() ? date : QDate());
}

#include "moc_receptimp_korcsop.cpp"
