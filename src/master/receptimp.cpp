/*
 * Runs the modal editor of one recipe: the head is a dataset handed in by the caller, the lines
 * live in the memory table Table1. edit() binds the head and shows the form; it neither loads nor
 * stores lines, which loadLines() and saveLines() do. Cells confirmed by Enter pass through
 * gridEnter(), cells left otherwise through cellLeft(), and both use quantityConfirmed() and
 * articleEntered(), then mennyi() recalculates rows and head totals. m_settled holds the last
 * accepted line values for undoing a refusal, and m_recalculating marks the form's own writes.
 * okClick() checks everything and sets m_okChosen, from which formClose() derives the result of
 * edit().
 */
#include "master/receptimp.h"

#include "common/launch.h"
#include "common/settings.h"
#include "master/fforaktar.h"
#include "master/recipe_allergens.h"
#include "master/recipe_codes.h"
#include "master/recipe_keys.h"
#include "master/line_cells.h"
#include "master/recipe_lines.h"
#include "master/recipe_tools.h"
#include "master/typed_article.h"
#include "platform/report/formatter.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "master/code_tables.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

db::Connection& conn() {
    return db::Connection::main();
}

// Field names are taken as Latin-1 but captions as UTF-8, because the captions carry Hungarian
// accents.
ui::GridColumn col(const char* field, const char* caption, int width = -1, bool readOnly = false) {
    return ui::GridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width, readOnly);
}

// A number column shown through a display mask.
ui::GridColumn masked(const char* field, const char* caption, const char* mask, int width) {
    ui::GridColumn c = col(field, caption, width, true);
    const QString m = QString::fromLatin1(mask);
    // A null value shows as an empty cell, so it can be told apart from a calculated zero.
    c.format = [m](const QVariant& v) {
        return v.isNull() ? QString() : report::formatFloat(m, v.toDouble());
    };
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

using recipes::isKey;

// Runs a click handler on a mouse press of a read-only edit (and on Enter when asked).
class ClickTap : public QObject {
  public:
    // The filter is a child of the widget it watches, so Qt deletes it with that widget and
    // callers need not keep the pointer.
    ClickTap(QWidget* w, std::function<void()> f, bool enterToo)
        : QObject(w), m_f(std::move(f)), m_enter(enterToo) {
        w->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // The event is consumed once the handler has run, so the edit itself never sees that press
        // or key.
        if (e->type() == QEvent::MouseButtonPress || (m_enter && e->type() == QEvent::KeyPress &&
                                                      isKey(static_cast<QKeyEvent&>(*e), Qt::Key_Return))) {
            ui::guarded(m_f);
            return true;
        }
        return false;
    }

  private:
    std::function<void()> m_f;
    bool m_enter;
};

ui::DBEdit* namedEdit(QWidget* form, const char* name) {
    auto* e = new ui::DBEdit(form);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A button that runs f.
QPushButton* handlerButton(QWidget* form, const QString& caption, const char* name, std::function<void()> f) {
    auto* b = new QPushButton(caption, form);
    b->setObjectName(QString::fromLatin1(name));
    // The form is the context object, so the connection ends with it; the lambda holds its own
    // copy of f.
    QObject::connect(b, &QPushButton::clicked, form, [f] { ui::guarded(f); });
    return b;
}

QLabel* textLabel(QWidget* form, const char* text) {
    return new QLabel(QString::fromUtf8(text), form);
}

} // namespace

Treceptimp::Treceptimp(QWidget* parent) : ui::Form(parent) {
    setObjectName(receptimp.name());
    setCaption(QStringLiteral("Adott étel anyagkiszabata"));
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    Table1 = new db::MemTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    recipes::defineWorkTable(*Table1);
    // The index is looked up once here, so that the change handler below only compares two
    // integers on each field change.
    m_wasteField = Table1->fieldIndex(QStringLiteral("HULLADEK"));
    // A waste percentage the user types must be one the calculations can apply.
    connect(Table1, &db::DataSet::fieldChanged, this, [this](int field) {
        // Only changes made while the form is shown and outside the form's own writes count as
        // typed; loading, padding and recalculating lines must not trigger the waste check.
        if (field == m_wasteField && m_shown && !m_recalculating) m_wasteTyped = true;
    });
    // The check runs once per typed value, when the line is posted. A typed 120 is replaced by 0
    // with a warning and the post goes on with the 0; a typed 12.5 passes unchanged.
    Table1->beforePost = [this](db::DataSet& ds) {
        if (!m_wasteTyped) return;
        m_wasteTyped = false;
        const double w = ds.field(QStringLiteral("HULLADEK")).asFloat();
        if (recipes::isValidWaste(w)) return;
        // Without the flag the correction itself would be taken for another typed percentage.
        m_recalculating = true;
        ds.field(QStringLiteral("HULLADEK")).setAsFloat(0);
        m_recalculating = false;
        ui::showWarning(QStringLiteral("A veszteség % 0 vagy annál nagyobb, de 100-nál kisebb szám lehet."));
    };
    buildWindow();
    resize(960, 680);
}

Treceptimp::~Treceptimp() = default;

// The order matters: layOutHead() places the edits made by buildHeadFields(), and the cancel
// button and the focus chain need the buttons and DBGrid1 to exist already.
void Treceptimp::buildWindow() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    auto* headGrid = new QGridLayout;
    outer->addLayout(headGrid);
    buildHeadFields();
    layOutHead(headGrid);
    buildLineGrids(outer);
    buildButtons(outer);
    buildPopupMenu();
    // Esc leaves as "Megszakitás" does, after the close's question when something was typed.
    setCancelButton(BitBtn2, EscapeAsks::First);
    // Enter walks the head controls in this order, then into the entry grid.
    setEnterMovesFocus(true);
    // Each neighbouring pair is linked, so the ten controls take nine calls. A control added to
    // the head has to be put in here to take its place in the Enter walk.
    QWidget* const chain[] = {DBE_nev,  Btn_etelkategoria, dbe_etelkategoria, Btn_korcsoport, DBE_korcsoport,
                              DBE_adag, DBEME_1ADAG,       DBL_MEGYSEG,       DBeszamlakelte, DBGrid1};
    for (size_t i = 0; i + 1 < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

// The head's edits and their choice buttons.
void Treceptimp::buildHeadFields() {
    DBE_nev = namedEdit(this, "DBE_nev");
    dbe_etelkategoria = namedEdit(this, "dbe_etelkategoria");
    // The category is read-only for the keyboard; its text comes from a choice, which writes code
    // and name together.
    dbe_etelkategoria->setReadOnly(true);
    Btn_etelkategoria = handlerButton(this, QStringLiteral(">"), "Btn_etelkategoria", [this] {
        kategoriaValasztas();
        Btn_korcsoport->setFocus();
    });
    DBE_korcsoport = namedEdit(this, "DBE_korcsoport");
    DBE_korcsoport->setReadOnly(true);
    Btn_korcsoport = handlerButton(this, QStringLiteral(">"), "Btn_korcsoport", [this] {
        korcsoportValasztas();
        DBE_adag->setFocus();
    });
    DBE_adag = namedEdit(this, "DBE_adag");
    DBEME_1ADAG = namedEdit(this, "DBEME_1ADAG");
    DBL_MEGYSEG = new ui::DBComboBox(this);
    DBL_MEGYSEG->setObjectName(QStringLiteral("DBL_MEGYSEG"));
    // The list only offers common units; since the box is editable, another unit can be typed.
    DBL_MEGYSEG->setEditable(true);
    DBL_MEGYSEG->setMinimumWidth(80);
    DBL_MEGYSEG->addItems(
        {QStringLiteral("liter"), QStringLiteral("dkg"), QStringLiteral("dl"), QStringLiteral("db")});
    DBeszamlakelte = new ui::DBDateEdit(this);
    DBeszamlakelte->setObjectName(QStringLiteral("DBeszamlakelte"));
    DBEdit1 = namedEdit(this, "DBEdit1");
    DBComboBox1 = new ui::DBComboBox(this);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->setEditable(true);
    DBComboBox1->setMinimumWidth(80);
    DBComboBox1->addItems({QStringLiteral("liter"), QStringLiteral("dkg"), QStringLiteral("dl"),
                           QStringLiteral("db"), QStringLiteral("kg")});
    DBEdit2 = namedEdit(this, "DBEdit2");
    DBEdit3 = namedEdit(this, "DBEdit3");
    DBEdit3->setReadOnly(true);
    // The cost is formatted again whenever the link reports a change of record, since the link's
    // own text would show the bare value.
    connect(&DBEdit3->link(), &ui::DataLink::recordChanged, this, [this] { showCost(); });
}

// The head's rows: captions, edits, the additives; clicks on the chosen
// fields open their choices.
void Treceptimp::layOutHead(QGridLayout* headGrid) {
    int row = 0;
    headGrid->addWidget(textLabel(this, "Étel megnevezése"), row, 0);
    headGrid->addWidget(DBE_nev, row, 1, 1, 5);
    ++row;
    headGrid->addWidget(textLabel(this, "Étel kategória"), row, 0);
    headGrid->addWidget(dbe_etelkategoria, row, 1);
    headGrid->addWidget(Btn_etelkategoria, row, 2);
    headGrid->addWidget(textLabel(this, "Korcsoprt és diéta kategória"), row, 3);
    headGrid->addWidget(DBE_korcsoport, row, 4);
    headGrid->addWidget(Btn_korcsoport, row, 5);
    ++row;
    headGrid->addWidget(textLabel(this, "Adagszám"), row, 0);
    headGrid->addWidget(DBE_adag, row, 1);
    headGrid->addWidget(textLabel(this, "1 adag mennyisége"), row, 3);
    auto* portion = new QHBoxLayout;
    portion->addWidget(DBEME_1ADAG);
    portion->addWidget(DBL_MEGYSEG);
    headGrid->addLayout(portion, row, 4, 1, 2);
    ++row;
    headGrid->addWidget(textLabel(this, "Kaluláció készítésének dátuma"), row, 0);
    headGrid->addWidget(DBeszamlakelte, row, 1);
    headGrid->addWidget(textLabel(this, "Fogyaszhatóság"), row, 3);
    auto* shelf = new QHBoxLayout;
    shelf->addWidget(DBEdit1);
    shelf->addWidget(textLabel(this, "óra"));
    headGrid->addLayout(shelf, row, 4, 1, 2);
    ++row;
    headGrid->addWidget(textLabel(this, "1 kiszállitási mennyiség és szorzója"), row, 0);
    auto* delivery = new QHBoxLayout;
    delivery->addWidget(DBComboBox1);
    delivery->addWidget(DBEdit2);
    headGrid->addLayout(delivery, row, 1, 1, 2);
    headGrid->addWidget(textLabel(this, "1 adag egységára"), row, 3);
    headGrid->addWidget(DBEdit3, row, 4);
    ++row;
    headGrid->addWidget(textLabel(this, "E adalék anyagok   ( 1..9 )"), row, 0);
    auto* additives = new QHBoxLayout;
    for (int i = 0; i < 9; ++i) {
        // The index runs from 0 to 8 but names and choices from 1 to 9: i = 0 makes "DBEdit_1" and
        // opens adalekValasztas(1), which writes EKOD1.
        DBEdit_[size_t(i)] = namedEdit(this, QStringLiteral("DBEdit_%1").arg(i + 1).toLatin1().constData());
        DBEdit_[size_t(i)]->setReadOnly(true);
        additives->addWidget(DBEdit_[size_t(i)]);
        // These nine edits have no choice button, so Enter opens the choice as well as a click.
        new ClickTap(
            DBEdit_[size_t(i)], [this, i] { adalekValasztas(i + 1); }, true);
    }
    headGrid->addLayout(additives, row, 1, 1, 5);
    // Enter is left alone on the category and age-group edits, because both are in the focus
    // chain, where Enter has to move on to the next control.
    new ClickTap(
        dbe_etelkategoria,
        [this] {
            kategoriaValasztas();
            Btn_korcsoport->setFocus();
        },
        false);
    new ClickTap(
        DBE_korcsoport,
        [this] {
            korcsoportValasztas();
            DBE_adag->setFocus();
        },
        false);
    new recipes::KeyTap(DBComboBox1, {}, [this] { kiszallitasiEgyseg(); });
}

// The lines: the entry grid and the nutrient grid beside it; the memo under them.
void Treceptimp::buildLineGrids(QVBoxLayout* outer) {
    auto* grids = new QHBoxLayout;
    outer->addLayout(grids, 1);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTitles(true);
    // The order of the columns must agree with the Col constants, since setColumn() and
    // gridEnter() address cells by position.
    const std::vector<ui::GridColumn> entry = {col("KOD", "", 0),
                                               col("ssz", "", 30, true),
                                               col("CIKKSZAM", "anyagkód", 95),
                                               col("NEV", "Tétel megnevezése", 200, true),
                                               col("KESZLET", "Szüks.m.", 70),
                                               col("MEGYSEG", "m.e.", 40, true),
                                               col("HULLADEK", "Veszteség %", 85)};
    DBGrid1->setColumns(entry);
    // The entry grid shows all its columns, so the Enter walk never scrolls the code away.
    int entryWidth = 0;
    // Negative widths count as zero. With the present columns the sum is 0 + 30 + 95 + 200 + 70 +
    // 40 + 85 = 520, to which the frame, the scroll bar and a small margin are added.
    for (const ui::GridColumn& c : entry)
        entryWidth += std::max(c.width, 0);
    DBGrid1->setMinimumWidth(entryWidth + 2 * DBGrid1->frameWidth() +
                             DBGrid1->verticalScrollBar()->sizeHint().width() + 4);
    DBGrid1->setDataSet(Table1);
    DBGrid1->keyHook = [this](QKeyEvent& e) { return gridKey(e); };
    m_cells = new lines::CellEdits(DBGrid1);
    m_cells->onEnter = [this] { gridEnter(); };
    m_cells->onLeft = [this](const lines::EditedCell& cell) { cellLeft(cell); };
    // An empty string means the value is accepted. Only the quantity is judged here; an article
    // code needs a look-up in the database, which articleEntered() does.
    m_cells->check = [](int column, const QVariant& value) {
        return column == ColKeszlet && !recipes::isValidLineQuantity(value.toDouble())
                   ? recipes::lineQuantityMessage()
                   : QString();
    };
    recipes::tabActsAsEnter(DBGrid1, [this] { gridEnter(); });
    grids->addWidget(DBGrid1, 0);
    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setTitles(true);
    DBGrid2->setReadOnly(true);
    DBGrid2->setColumns(
        {col("KOD", "", 0), col("ssz", "", 30), col("NEV", "Tétel megnevezése", 160),
         masked("ENERGIA", "Energia", "0.", 60), masked("FEHERJE", "Fehérje", "0.", 55),
         masked("KOLESZTERI", "Koleszterin", "0.", 70), masked("SZENHIDRAT", "Szénhidrát", "0.", 70),
         masked("ZSIR", "Zsír", "0.", 50), masked("CUKOR", "Cukor", "0.", 50), masked("SO", "Só", "0.", 45),
         masked("TELE_ZSIR", "Telített zsír", "0.", 75), masked("T2", "Nátrium", "0.", 55),
         masked("T3", "Kalcium", "0.", 55), masked("EGYSEGAR", "Egységár ", "###,###,##0.00", 80)});
    // Both grids show the same Table1, so a nutrient row belongs to the entry row of the same
    // record.
    DBGrid2->setDataSet(Table1);
    grids->addWidget(DBGrid2, 1);

    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setMaximumHeight(70);
    outer->addWidget(DBMemo1);
}

void Treceptimp::buildButtons(QVBoxLayout* outer) {
    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    BitBtn1 = handlerButton(this, QStringLiteral("OK"), "BitBtn1", [this] { okClick(); });
    BitBtn2 = handlerButton(this, QStringLiteral("Megszakitás"), "BitBtn2", [this] { megszakitas(); });
    BitBtn3 = handlerButton(this, QStringLiteral("Mennyi ?"), "BitBtn3", [this] { mennyi(); });
    // Both buttons run mennyi(), because it loads the articles afresh on each call and so picks up
    // current prices as well.
    BitBtn_arkereses =
        handlerButton(this, QStringLiteral("Árak újraolvasása"), "BitBtn_arkereses", [this] { mennyi(); });
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn_arkereses);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
}

void Treceptimp::buildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* back = PopupMenu1->addAction(QStringLiteral("Vissza mentés nélkül"));
    back->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(back, &QAction::triggered, this, [this] { ui::guarded([this] { megszakitas(); }); });
    // Items the menu has always listed without an action.
    PopupMenu1->addAction(QStringLiteral("Kilépés a tételfelvitelbol"))
        ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
    PopupMenu1->addAction(QStringLiteral("&Vevo  megadása"))->setShortcut(QKeySequence(Qt::ALT | Qt::Key_V));
    PopupMenu1->addAction(QStringLiteral("&Pénzügyi adatok megadása"))
        ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    PopupMenu1->addAction(QStringLiteral("Számla&tételek felvitele"))
        ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_T));
    // The position arrives in the coordinates of the widget that was clicked, so each connection
    // captures its own w to map it to the screen.
    for (QWidget* w : std::initializer_list<QWidget*>{this, DBGrid1, BitBtn1}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& p) { PopupMenu1->exec(w->mapToGlobal(p)); });
    }
}

// Leaving from the grid asks closeAllowed() before megszakitas(), whereas the button and the menu
// item call megszakitas() directly.
bool Treceptimp::gridKey(QKeyEvent& e) {
    return recipes::lineGridKey(
        e, DBGrid1, [this] { gridEnter(); },
        [this] {
            if (closeAllowed()) megszakitas();
        });
}

// ---- head

void Treceptimp::setHead(db::DataSet* head) {
    // Only the pointer is kept, so the head dataset must outlive its use by this form.
    m_head = head;
    bindHead();
}

bool Treceptimp::edit(db::DataSet& head, bool newHead) {
    setHead(&head);
    // m_newHead has to be set before the form is shown, because formClose() uses it to decide
    // whether the inserted head is cancelled. formClose() also sets m_accepted, so the return
    // value is ready when showModal() comes back.
    m_newHead = newHead;
    m_accepted = false;
    showModal();
    m_newHead = false;
    return m_accepted;
}

// The lines in Table1 are separate from the head: the caller names the recipe code here and in
// saveLines(), and edit() does not call either.
void Treceptimp::loadLines(const QString& code) {
    recipes::loadLines(conn(), code, *Table1);
}

void Treceptimp::saveLines(const QString& code) {
    recipes::saveLines(conn(), code, *Table1);
}

void Treceptimp::bindHead() {
    db::DataSet* h = head();
    // formShow() calls this on every showing; binding is skipped while the head is still the same
    // dataset.
    if (h == m_bound) return;
    m_bound = h;
    DBE_nev->bind(h, QStringLiteral("NEV"));
    dbe_etelkategoria->bind(h, QStringLiteral("KATEGORIA"));
    DBE_korcsoport->bind(h, QStringLiteral("KORCSOPORT"));
    DBE_adag->bind(h, QStringLiteral("ADAGSZAM"));
    DBEME_1ADAG->bind(h, QStringLiteral("ME_1ADAG"));
    DBL_MEGYSEG->bind(h, QStringLiteral("MEGYSEG"));
    DBeszamlakelte->bind(h, QStringLiteral("DATUM"));
    DBEdit1->bind(h, QStringLiteral("T1"));
    for (int i = 0; i < 9; ++i)
        DBEdit_[size_t(i)]->bind(h, QStringLiteral("EKOD%1").arg(i + 1));
    DBComboBox1->bind(h, QStringLiteral("KISZ_MEGYS"));
    DBEdit2->bind(h, QStringLiteral("KISZ_VALTO"));
    DBEdit3->bind(h, QStringLiteral("EGYSEGAR"));
    // The unit price is a calculated value, so the link is made read-only in addition to the edit.
    DBEdit3->link().setReadOnly(true);
    showCost();
    DBMemo1->bind(h, QStringLiteral("INFORMACIO"));
}

// The cost is shown in forints and fillér, not with every digit of the division.
void Treceptimp::showCost() {
    // With no current row or a null cost the text is left as the link set it.
    const db::Field f = DBEdit3->link().field();
    if (DBEdit3->link().hasRow() && !f.isNull())
        DBEdit3->setText(report::formatFloat(QStringLiteral("###,###,##0.00"), f.asFloat()));
}

// Gives an empty code when the head is missing, closed or empty, so callers can pass the result on
// without checking the head first.
QString Treceptimp::headKod() const {
    db::DataSet* h = head();
    return h && h->isActive() && !h->isEmpty() ? h->field(QStringLiteral("KOD")).asString() : QString();
}

// The result is -1 when no cell is current; callers that restore a column later test for this.
int Treceptimp::column() const {
    return DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : -1;
}

void Treceptimp::setColumn(int column) {
    // recNo() counts from 1 and the grid model from 0, so record 3 is model row 2. An empty table
    // uses row 0.
    const int row = Table1->isEmpty() ? 0 : Table1->recNo() - 1;
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, column));
}

// ---- life cycle

void Treceptimp::formCreate() {
    Table1->open();
}

// Prepares head and lines in a fixed order: defaults, blank rows, focus, totals, and last the two
// snapshots that later changes are measured against.
void Treceptimp::formShow() {
    bindHead();
    db::DataSet* h = head();
    if (!h || !h->isActive()) return;
    if (!Table1->isActive()) Table1->open();
    if (!h->isEditing()) h->edit();
    // Defaults of a new head.
    auto preset = [h](const char* field, const QVariant& value) {
        const db::Field f = h->field(QLatin1String(field));
        // Only null or empty fields are filled. The test does not look at m_newHead, so a stored
        // head with an empty field gets the default too.
        if (f.isNull() || f.asString().isEmpty()) f.setValue(value);
    };
    preset("NEV", QStringLiteral("Név"));
    preset("KATEGORIA", QStringLiteral("01"));
    // This is read before the proposal below, so for a new head it is empty and the proposed group
    // is checked at OK. A stored group left untouched is not checked again.
    m_storedAgeGroup = h->field(QStringLiteral("KORCSOPORT")).asString();
    // The age group proposed is the table's "01", as the table names it; none when it has none.
    if (const auto group = recipes::ageGroupText(conn(), QStringLiteral("01"))) preset("KORCSOPORT", *group);
    preset("ADAGSZAM", 100);
    // The table is padded with rows carrying the head's code, so there are lines to type into
    // without an insert command.
    recipes::padRows(*Table1, recipes::kEditorRows, headKod(), session::current().aktidokod);
    Table1->first();
    // From here on a change of the waste percentage counts as typed; the flag left by anything
    // earlier is cleared on the next line.
    m_shown = true;
    m_wasteTyped = false;
    // The grid gets its starting cell first, then the focus goes to the name, so that the Enter
    // walk later arrives in the grid on the article code.
    DBGrid1->setFocus();
    setColumn(ColCikkszam);
    DBE_nev->setFocus();
    // The totals must be written before the snapshots are taken. Otherwise the form's own presets
    // and calculated values would look like the user's changes and closing an untouched recipe
    // would ask a question.
    mennyi();
    m_settled.settleAll(*Table1);
    m_opened.take(*Table1, head());
}

bool Treceptimp::formCloseQuery() {
    // Only OK stores: a close by the window manager asks before it drops what was typed.
    return lines::mayDropTyped(
        m_cells, *Table1, [this] { return m_opened.changed(*Table1, head()); },
        QStringLiteral("Elveti a recept módosításait?"));
}

void Treceptimp::formClose(CloseAction& action) {
    Q_UNUSED(action)
    // Closed another way than by OK: nothing is stored, a new head is dropped.
    m_accepted = m_okChosen;
    if (!m_okChosen) {
        db::DataSet* h = head();
        // Only a head still in insert state is cancelled here; an existing head left in edit state
        // stays that way for the caller to deal with.
        if (m_newHead && h && h->state() == db::DataSetState::Insert) h->cancel();
    }
    m_okChosen = false;
    // This is cleared before finishRows(), so that what it writes into the lines is not taken for
    // typing.
    m_shown = false;
    if (fforaktar()) fforaktar()->clearFilterAndSearch();
    db::DataSet* h = head();
    const QDate datum =
        h && h->isActive() && !h->isEmpty() ? h->field(QStringLiteral("DATUM")).asDate() : QDate();
    // The lines get the head's date; an invalid QDate is passed when there is no current head row.
    recipes::finishRows(*Table1, datum);
}

// ---- behaviour

void Treceptimp::mennyi() {
    // Gathers the article codes of all rows, loads those articles in one call, recalculates the
    // rows and writes the totals into the head. It may be called at any time: without an open head
    // or table it does nothing.
    db::DataSet* h = head();
    if (!h || !h->isActive() || !Table1->isActive()) return;
    QStringList codes;
    const int cikkszam = Table1->fieldIndex(QStringLiteral("CIKKSZAM"));
    // The codes are read by row index, which leaves the current record alone.
    for (int i = 0; i < Table1->recordCount(); ++i)
        codes << Table1->rowText(i, cikkszam);
    const auto articles = recipes::ArticleCatalog::load(conn(), codes);
    // The walk re-reads the grid; the selected column stays where it was.
    const int selected = column();
    m_recalculating = true;
    recipes::RowTotals totals;
    // A failure is caught here rather than passed on, so the flag and the selected column are
    // restored in either case. The head then keeps its previous totals.
    const bool ok = ui::guarded([&] {
        totals = recipes::recalcRows(*Table1, headKod(), articles,
                                     recipes::priceSource(session::current().arforras));
    });
    m_recalculating = false;
    if (selected >= 0) setColumn(selected);
    if (!ok) return;
    if (!h->isEditing()) h->edit();
    recipes::applyTotals(*h, totals);
}

// Enter on a quantity accepts it and goes to the article code of the next row; Enter on an article
// code goes to the quantity of the same row. On the unit or the waste percentage it only
// recalculates.
void Treceptimp::gridEnter() {
    mennyi();
    int c = column();
    if (c == ColKeszlet) {
        if (!quantityConfirmed()) return;
        m_settled.settle(*Table1);
        // Setting c to a column before ColNev makes the last block below run, which moves on to
        // the next row.
        c = ColSsz;
        setColumn(c);
    }
    if (c == ColCikkszam) {
        setColumn(ColNev);
        // A refused code keeps the line where it is.
        if (!articleEntered()) return;
        m_settled.settle(*Table1);
        // articleEntered() has moved the cursor to the quantity, so the column read back is no
        // longer below ColNev and the row does not advance.
        c = column();
    }
    if (c < ColNev) {
        // Past the last row the editor takes another one.
        if (Table1->recNo() == Table1->recordCount())
            recipes::padRows(*Table1, Table1->recordCount() + 1, headKod(), session::current().aktidokod);
        Table1->next();
        // A row reached for the first time needs accepted values, or a refusal later would have
        // nothing to restore.
        if (!m_settled.has(*Table1)) m_settled.settle(*Table1);
        setColumn(ColCikkszam);
    }
}

// Applies the checks of gridEnter() to a cell left without Enter. By then the current row may be
// another one, so the method goes back to the cell it was given, settles it, and returns to where
// the user went.
void Treceptimp::cellLeft(const lines::EditedCell& cell) {
    Table1->checkBrowseMode();
    const quint64 here = Table1->isEmpty() ? 0 : Table1->bookmark();
    const int where = column();
    // Nothing is settled when the row can no longer be found.
    if (!Table1->gotoBookmark(cell.row)) return;
    setColumn(cell.column);
    bool kept = true;
    if (cell.column == ColKeszlet)
        kept = quantityConfirmed();
    else if (cell.column == ColCikkszam)
        kept = articleEntered();
    if (!kept) return; // the cursor stays on the refused cell
    m_settled.settle(*Table1);
    // articleEntered() moves the column to the quantity, so both row and column are put back, not
    // just the row.
    if (here) Table1->gotoBookmark(here);
    if (where >= 0) setColumn(where);
    mennyi();
}

bool Treceptimp::quantityConfirmed() {
    Table1->checkBrowseMode();
    const double q = Table1->field(QStringLiteral("KESZLET")).asFloat();
    // The accepted value is read before the restore, because it is handed to keep() further down.
    const QVariant before = m_settled.value(*Table1, QStringLiteral("KESZLET"));
    if (!recipes::isValidLineQuantity(q)) {
        ui::showWarning(recipes::lineQuantityMessage());
        // The row is remembered by bookmark because mennyi() walks the table before keep() needs
        // it.
        const quint64 row = Table1->bookmark();
        m_recalculating = true;
        m_settled.restore(*Table1, {QStringLiteral("KESZLET")});
        m_recalculating = false;
        mennyi();
        m_cells->keep(row, ColKeszlet, before);
        return false;
    }
    // The same quantity confirmed again leaves the line as it is.
    if (m_settled.has(*Table1) && before.toDouble() == q) return true;
    // A new quantity: the article's own waste percentage applies again.
    const auto articles =
        recipes::ArticleCatalog::load(conn(), {Table1->field(QStringLiteral("CIKKSZAM")).asString()});
    const recipes::Article* a = articles.find(Table1->field(QStringLiteral("CIKKSZAM")).asString());
    m_recalculating = true;
    Table1->edit();
    Table1->field(QStringLiteral("HULLADEK")).setAsFloat(0);
    // T1 takes eladar from the article, or 0 when the catalogue does not find the line's code;
    // mennyi() then works from these values.
    Table1->field(QStringLiteral("T1")).setAsFloat(a ? a->eladar : 0);
    Table1->post();
    m_recalculating = false;
    mennyi();
    return true;
}

bool Treceptimp::articleEntered() {
    Table1->checkBrowseMode();
    const QString typed = Table1->field(QStringLiteral("CIKKSZAM")).asString();
    // The code accepted earlier goes to fillRowFromArticle() along with the new article. A line
    // with no accepted values passes the typed code instead.
    const QString before =
        m_settled.has(*Table1) ? m_settled.value(*Table1, QStringLiteral("CIKKSZAM")).toString() : typed;
    const QString code = articles::completedCode(typed);
    if (code != typed) setRowCode(code);
    // The typed code decides the article, as in the stock line editors: a
    // whole code takes its article, a begun one opens the picker on the first
    // article it begins, an empty cell opens it too, and a code that begins
    // none is refused by name.
    const articles::TypedCode t = articles::lookUpTypedCode(conn(), code);
    QString chosen;
    if (t.match == articles::TypedCode::Match::Exact) {
        chosen = t.code;
    } else if (t.match == articles::TypedCode::Match::Unknown) {
        // The line is left exactly as it was, on its code.
        m_recalculating = true;
        // The whole line is restored here, whereas a refused quantity puts back KESZLET alone.
        m_settled.restore(*Table1);
        m_recalculating = false;
        mennyi(); // the totals were taken with the typed code
        setColumn(ColCikkszam);
        launch::clearSearch(fforaktar);
        ui::showWarning(articles::unknownCodeMessage(t.typed));
        return false;
    } else {
        // The picker is opened with the typed text as its starting point; chosen stays empty if
        // the user picks nothing, and the line is then not filled.
        const launch::PickResult r = launch::pick(fforaktar, t.typed);
        if (r.chosen) chosen = r.kod();
    }
    if (!chosen.isEmpty()) {
        const auto articles = recipes::ArticleCatalog::load(conn(), {chosen});
        if (const recipes::Article* a = articles.find(chosen))
            recipes::fillRowFromArticle(*Table1, *a, headKod(), before);
    }
    // The following mennyi() keeps this column, and gridEnter() relies on finding the cursor here.
    setColumn(ColKeszlet);
    launch::clearSearch(fforaktar);
    mennyi();
    return true;
}

void Treceptimp::setRowCode(const QString& code) {
    // An equal code returns early, so the line is not put into edit state and posted for nothing.
    if (Table1->field(QStringLiteral("CIKKSZAM")).asString() == code) return;
    m_recalculating = true;
    Table1->edit();
    Table1->field(QStringLiteral("CIKKSZAM")).setAsString(code);
    Table1->post();
    m_recalculating = false;
}

bool Treceptimp::confirmZeroRows() {
    // A line left without a quantity is dropped when the editor closes: each is asked about, No keeps the
    // editor open on it.
    for (const int row : recipes::rowsWithoutQuantity(*Table1)) {
        // moveBy() is relative: from record 5 to row 2 it moves by -3. On No the cursor is
        // therefore already on the line to be corrected.
        Table1->moveBy(row - Table1->recNo());
        const QString question =
            recipes::zeroQuantityQuestion(Table1->field(QStringLiteral("NEV")).asString(),
                                          Table1->field(QStringLiteral("CIKKSZAM")).asString());
        if (!ui::askYesNoDefaultNo(question)) {
            setColumn(ColKeszlet);
            DBGrid1->setFocus();
            return false;
        }
    }
    return true;
}

// Goes through every line at OK, not just those typed into, and stops at the first quantity out of
// range: that one is put back to its accepted value and OK is abandoned. When all pass, the table
// is left on its first row.
bool Treceptimp::quantitiesValid() {
    Table1->checkBrowseMode();
    for (Table1->first(); !Table1->eof(); Table1->next()) {
        if (recipes::isValidLineQuantity(Table1->field(QStringLiteral("KESZLET")).asFloat())) continue;
        ui::showWarning(recipes::lineQuantityMessage());
        const quint64 row = Table1->bookmark();
        m_recalculating = true;
        m_settled.restore(*Table1, {QStringLiteral("KESZLET")});
        m_recalculating = false;
        mennyi();
        m_cells->keep(row, ColKeszlet, m_settled.value(*Table1, QStringLiteral("KESZLET")));
        return false;
    }
    Table1->first();
    return true;
}

void Treceptimp::okClick() {
    // A value still in a cell's editor is settled first, as leaving the cell would.
    if (!m_cells->flush()) return;
    db::DataSet* h = head();
    if (h && h->isActive()) {
        if (!quantitiesValid()) return;
        // The server would store a cut number and the per-portion values would not match it.
        if (!recipes::isValidPortions(h->field(QStringLiteral("ADAGSZAM")).value().toLongLong())) {
            ui::showWarning(recipes::portionsMessage());
            DBE_adag->setFocus();
            return;
        }
        // An age group entered here is a code of the age-group table (a stored one stays as it is).
        const QString korcsoport = h->field(QStringLiteral("KORCSOPORT")).asString();
        // An empty text means the group is accepted. The comparison is with the whole stored text,
        // code and name, as formShow() read it.
        if (const QString e =
                korcsoport == m_storedAgeGroup ? QString() : recipes::ageGroupRefusal(conn(), korcsoport);
            !e.isEmpty()) {
            ui::showWarning(e);
            Btn_korcsoport->setFocus();
            return;
        }
        Table1->checkBrowseMode();
        if (!confirmZeroRows()) return;
        if (!h->isEditing()) h->edit();
        // Collected only after the questions about lines without quantity, so answering No leaves
        // the head's additives unchanged.
        const recipes::AllergenCollector allergens = recipes::collectRowAllergens(*Table1);
        recipes::applyAllergens(*h, allergens.columns());
        mennyi();
        // The head keeps nine: the prints read the rest from the lines, and the cook is told once.
        if (allergens.overflows())
            ui::showMessage(recipes::overflowNotice(h->field(QStringLiteral("KOD")).asString(),
                                                    h->field(QStringLiteral("NEV")).asString(),
                                                    allergens.allCodes()));
    }
    // This must precede done(), since formClose() reads the flag to set m_accepted and to decide
    // whether a new head is dropped.
    m_okChosen = true;
    done(QDialog::Accepted);
}

void Treceptimp::megszakitas() {
    // formClose discards a new head and tells the browser.
    m_okChosen = false;
    done(QDialog::Rejected);
}

// Stores code and name in one field, separated by a space: code "01" with name "Leves" becomes "01
// Leves". When nothing is chosen the head is not even put into edit state.
void Treceptimp::pickIntoHead(const QString& picker, const QString& field) {
    const launch::PickResult r = launch::pick(picker);
    if (!r.chosen || !head()) return;
    if (!head()->isEditing()) head()->edit();
    head()->field(field).setAsString(r.kod() + QLatin1Char(' ') + r.nev());
}

void Treceptimp::kategoriaValasztas() {
    pickIntoHead(QStringLiteral("etelkaegoria"), QStringLiteral("KATEGORIA"));
}

void Treceptimp::korcsoportValasztas() {
    pickIntoHead(QStringLiteral("korcsoportok"), QStringLiteral("KORCSOPORT"));
}

void Treceptimp::adalekValasztas(int n) {
    const launch::PickResult r = launch::pick(ebetusok);
    // The fields run from EKOD1 to EKOD9, so another n is ignored. Only the code is stored,
    // without the name that pickIntoHead() adds.
    if (!r.chosen || !head() || n < 1 || n > 9) return;
    if (!head()->isEditing()) head()->edit();
    head()->field(QStringLiteral("EKOD%1").arg(n)).setAsString(r.kod());
}

void Treceptimp::kiszallitasiEgyseg() {
    db::DataSet* h = head();
    if (!h || !h->isActive() || h->isEmpty()) return;
    const auto factor = recipes::deliveryFactor(h->field(QStringLiteral("MEGYSEG")).asString(),
                                                h->field(QStringLiteral("KISZ_MEGYS")).asString());
    // When no factor is known for the two units, KISZ_VALTO keeps its value, so a factor typed by
    // hand is not lost.
    if (!factor) return;
    if (!h->isEditing()) h->edit();
    h->field(QStringLiteral("KISZ_VALTO")).setAsFloat(*factor);
}

#include "moc_receptimp.cpp"
