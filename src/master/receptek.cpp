/*
 * Runs the recipe browser: a table of heads, a table of lines linked to the current head, and the
 * grids, filters, searches, calculations and prints that work on them. The commands share Table1's
 * current record, order and filter, so those that change or print data call checkBrowseMode first.
 * New, copied and changed recipes take one path: lines loaded into the editor, editor run, head
 * posted, lines written, view restored. Calculations and mass deletions go to the database through
 * the connection and are followed by refreshTables. formCreate opens the tables, and formShow sets
 * the starting view.
 */
#include "master/receptek.h"

#include "common/alap.h"
#include "common/dolgozom.h"
#include "common/grid_columns.h"
#include "common/launch.h"
#include "common/settings.h"
#include "master/receptimp.h"
#include "master/receptnyom.h"
#include "master/receptnyom_fejsor.h"
#include "master/recipe_codes.h"
#include "master/recipe_keys.h"
#include "master/recipe_lines.h"
#include "platform/ui/frameborder.h"
#include "master/recipe_tools.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "master/code_tables.h"
#include "master/typeahead.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// The wait box's text for a line whose article is not in the article master.
QString missingArticleText(const recipes::LineProblem& m) {
    return m.cikkszam + QLatin1Char(' ') + m.nev +
           QStringLiteral("\nIsmeretlen alapanyag, nincs a cikktörzsben.\n"
                          "A program receptben szereplő anyag nevéhez hozzáfűzött (#) jelet.");
}

db::Connection& conn() {
    return db::Connection::main();
}

// tapanyagNezet puts this once above its whole list, while tapanyagMind repeats it in front of
// each overflowing recipe.
const QString kOverflowHeading =
    QStringLiteral("Kilencnél több allergén (a nyomtatások a sorokból olvassák):");

// A recipe whose lines carry more allergens than its head keeps, as the lists name it.
QString overflowLine(const QString& code, const recipes::RecalcOutcome& out) {
    return QStringLiteral("Receptkód: %1 %2, %3 allergén: %4")
        .arg(code.trimmed(), out.nev.trimmed())
        .arg(out.allergens.size())
        .arg(out.allergens.join(QStringLiteral(", ")));
}

// Captions hold accented letters and are read as UTF-8; the field names are plain ASCII.
ui::GridColumn col(const char* field, const char* caption, int width = -1) {
    return ui::GridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
}

ui::GridColumn masked(const char* field, const char* caption, const char* mask, int width = 70) {
    return gridcolumns::maskedColumn(field, caption, mask, width, false);
}

using recipes::isKey;

void paintFrame(QFrame* frame, const QColor& c) {
    ui::setFrameBorder(frame, c);
}

} // namespace

Treceptek::Treceptek(QWidget* parent) : RecipeBrowser(parent) {
    setObjectName(receptek.name());
    setCaption(QStringLiteral("Anyagkiszabatok - receptúrák"));
    setPosition(Position::ScreenCenter);
    Table1 = new db::Table(QStringLiteral("receptfej"), this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setIndexFieldNames(QStringLiteral("kod"));
    // The kcal value is not stored but worked out from ENERGIA for each record. An empty ENERGIA
    // gives an empty result, not 0, so a recipe without a value can be told from one with none to
    // count.
    Table1->addCalcField(QStringLiteral("energia_kcal"), db::FieldType::Float);
    Table1->onCalcFields = [](db::DataSet& ds) {
        const db::Field kj = ds.field(QStringLiteral("ENERGIA"));
        ds.field(QStringLiteral("energia_kcal"))
            .setValue(kj.isNull() ? QVariant() : QVariant(recipes::kcal(kj.asFloat())));
    };
    // The boxes and the session are read again for each record tested, so after a change of text
    // it is enough to refilter. The column tested against mszuro is the one chooseFilterField has
    // set.
    Table1->onFilterRecord = [this](db::DataSet& ds) {
        m_filter.receptkorcsoport = session::current().receptkorcsoport;
        m_filter.mszuro = mszuro->text();
        m_filter.column = mszuromezonev;
        m_filter.korcsoportszuro = korcsoportszuro->text();
        m_filter.kategoriaszuro = kategoriaszuro->text();
        return recipes::headPasses(m_filter, [&ds](const QString& c) { return ds.field(c).asString(); });
    };
    Table2 = new db::Table(QStringLiteral("recepttet"), this);
    Table2->setObjectName(QStringLiteral("Table2"));
    // The link field kod leads the index, and id then gives the lines of one recipe a fixed
    // sequence.
    Table2->setIndexFieldNames(QStringLiteral("kod; id"));
    // The lines follow the current head by KOD, so moving in Table1 changes what Table2 shows.
    // osszesNyomtatas relies on this when it steps from head to head.
    Table2->setMasterSource(Table1, QStringLiteral("KOD"));
    // The tables must exist by now, because the grids and the memo are bound to them while the
    // window is built.
    buildWindow();
    resize(1000, 680);
}

Treceptek::~Treceptek() = default;

// ---- window

ui::DBGrid* Treceptek::addHeadGrid(const QString& tab, const std::vector<ui::GridColumn>& columns) {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    auto* grid = new ui::DBGrid(page);
    grid->setTitles(true);
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    grid->setColumns(columns);
    // The head grids share Table1 and with it the current record, so changing the tab keeps the
    // user on the same recipe.
    grid->setDataSet(Table1);
    grid->keyHook = [this](QKeyEvent& e) { return headGridKey(e); };
    gridTyping()->watch(grid);
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, [this] { ui::guarded([this] { javitas(); }); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& p) { Bevetelmenu->exec(grid->mapToGlobal(p)); });
    l->addWidget(grid);
    lapvezerles->addTab(page, tab);
    return grid;
}

// The rows are added to the outer layout from top to bottom. buildSearchRow must run before
// buildBottomRow and connectKeys: it creates the ordering box and its label, which the bottom row
// places, and the edits whose keys are hooked up last.
void Treceptek::buildWindow() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    QLabel* const orderLabel = buildSearchRow(outer);
    buildPriceRow(outer);
    buildPopupMenu();
    buildHeadGrids(outer);
    buildLines(outer);
    buildBottomRow(outer, orderLabel);
    connectKeys();
}

// A button of the form that runs a handler of it.
QPushButton* Treceptek::commandButton(const QString& caption, const char* name, void (Treceptek::*f)()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // The handlers can throw, as editInView passes errors on, and Qt does not support an exception
    // leaving a slot; hence the call inside ui::guarded.
    connect(b, &QPushButton::clicked, this, [this, f] { ui::guarded([this, f] { (this->*f)(); }); });
    return b;
}

// Search, substring filter, category and age-group filters, ordering. The
// ordering's label, which sits in the bottom row.
QLabel* Treceptek::buildSearchRow(QVBoxLayout* outer) {
    auto* top = new QHBoxLayout;
    outer->addLayout(top);
    const typeahead::SearchBox search =
        typeahead::searchBox(this, *top, QStringLiteral("Keresés"), QStringLiteral("Shape3"), 100);
    Shape3 = search.frame;
    betuk = search.edit;
    top->addWidget(new QLabel(QStringLiteral("Szűkítés"), this));
    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    (new QHBoxLayout(Shape2))->setContentsMargins(3, 3, 3, 3);
    mszuro = new QLineEdit(Shape2);
    mszuro->setObjectName(QStringLiteral("mszuro"));
    mszuro->setMinimumWidth(110);
    msturomezonev = new QComboBox(Shape2);
    msturomezonev->setObjectName(QStringLiteral("msturomezonev"));
    msturomezonev->addItems({QStringLiteral("Megnevezés"), QStringLiteral("Sorszám"),
                             QStringLiteral("Ételkategória"), QStringLiteral("Korcsoportok")});
    Shape2->layout()->addWidget(mszuro);
    Shape2->layout()->addWidget(msturomezonev);
    top->addWidget(Shape2);
    katszuro = commandButton(QStringLiteral("Kategoria szürés"), "katszuro", &Treceptek::katszuroClick);
    kategoriaszuro = new QLineEdit(this);
    kategoriaszuro->setObjectName(QStringLiteral("kategoriaszuro"));
    kategoriaszuro->setReadOnly(true);
    kategoriaszuro->setMinimumWidth(120);
    korszuro = commandButton(QStringLiteral("Korcsoport szürés"), "korszuro", &Treceptek::korszuroClick);
    korcsoportszuro = new QLineEdit(this);
    korcsoportszuro->setObjectName(QStringLiteral("korcsoportszuro"));
    korcsoportszuro->setReadOnly(true);
    korcsoportszuro->setMinimumWidth(120);
    for (QWidget* w : std::initializer_list<QWidget*>{katszuro, kategoriaszuro, korszuro, korcsoportszuro})
        top->addWidget(w);
    top->addStretch(1);
    // The ordering sits in the bottom row, where the filter edits leave it room.
    auto* orderLabel = new QLabel(QStringLiteral("Rendezettsége:"), this);
    csorrend = new QComboBox(this);
    csorrend->setObjectName(QStringLiteral("csorrend"));
    csorrend->addItems({QStringLiteral("1, Kód"), QStringLiteral("2, Megnevezés"),
                        QStringLiteral("3, Kategoria és megnevezés"),
                        QStringLiteral("4, Korcsoport és megnevezés")});
    // Items count from 0, so this is "3, Kategoria és megnevezés", the one orderChosen turns into
    // "katnev".
    csorrend->setCurrentIndex(2);
    return orderLabel;
}

// The price name and the pricing and printing buttons.
void Treceptek::buildPriceRow(QVBoxLayout* outer) {
    auto* priceRow = new QHBoxLayout;
    outer->addLayout(priceRow);
    armegnevezes = new QLabel(this);
    armegnevezes->setObjectName(QStringLiteral("armegnevezes"));
    priceRow->addWidget(armegnevezes, 1);
    Btn_egyar = commandButton(QStringLiteral("Egy recept árszámitása"), "Btn_egyar", &Treceptek::egyReceptAr);
    Btn_osszesar = commandButton(QStringLiteral("Össszes árszámitása"), "Btn_osszesar", &Treceptek::osszesAr);
    Btn_egynyomtat =
        commandButton(QStringLiteral("Egy recept"), "Btn_egynyomtat", &Treceptek::egyReceptNyomtatas);
    Btn_receptek = commandButton(QStringLiteral("Receptek"), "Btn_receptek", &Treceptek::receptekNyomtatas);
    for (QWidget* w : std::initializer_list<QWidget*>{Btn_egyar, Btn_osszesar, Btn_egynyomtat, Btn_receptek})
        priceRow->addWidget(w);
}

// The popup menu of the grids.
void Treceptek::buildPopupMenu() {
    Bevetelmenu = new QMenu(this);
    Bevetelmenu->setObjectName(QStringLiteral("Bevetelmenu"));
    auto item = [this](const QString& caption, const QKeySequence& key, std::function<void()> f) {
        QAction* a = Bevetelmenu->addAction(caption);
        a->setShortcut(key);
        // The shortcut is tied to the menu itself and does not act across the window. Keys pressed
        // in a head grid go through headGridKey instead.
        a->setShortcutContext(Qt::WidgetShortcut);
        // An empty function is left unconnected, since calling one would throw
        // std::bad_function_call.
        if (f) connect(a, &QAction::triggered, this, [f] { ui::guarded(f); });
    };
    item(QStringLiteral("Uj bevételezés,"), QKeySequence(Qt::Key_Insert), [this] {
        if (BitBtn7->isEnabled()) ujRecept();
    });
    item(QStringLiteral("módósitás"), QKeySequence(Qt::ALT | Qt::Key_M), [this] { javitas(); });
    // Items the menu has always listed without an action.
    item(QStringLiteral("tétel törlése"), QKeySequence(Qt::ALT | Qt::Key_Delete), {});
    item(QStringLiteral("Bizonylat nyomtatása"), QKeySequence(Qt::ALT | Qt::Key_P), {});
    item(QStringLiteral("Szükités"), QKeySequence(Qt::ALT | Qt::Key_S), {});
    item(QStringLiteral("Rendezettség váltása"), QKeySequence(Qt::ALT | Qt::Key_R), {});
}

// The tabs of the head grids.
void Treceptek::buildHeadGrids(QVBoxLayout* outer) {
    // The order of the addTab calls matters: formShow and korcsoportTorles go to the recipe list
    // as tab 0, and betukEnter tells tabs 0 and 1 apart by number.
    lapvezerles = new QTabWidget(this);
    lapvezerles->setObjectName(QStringLiteral("lapvezerles"));
    dbgrid1 = addHeadGrid(QStringLiteral("Anyagkiszabatok"),
                          {col("KOD", "kód", 60), col("KATEGORIA", "Kategória", 130),
                           col("KORCSOPORT", "Korcsoport", 130), col("NEV", "Megnevezése", 320),
                           col("ADAGSZAM", "Adagszám", 70)});
    dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    DBGrid3 =
        addHeadGrid(QStringLiteral("Tápértékek"),
                    {col("KOD", "kódszám", 60), masked("ENERGIA", "Energia", "0."),
                     masked("KOLESZTERI", "Koleszterin", "0."), masked("ZSIR", "Zsirtartalom", "0."),
                     masked("FEHERJE", "Fehérje", "0."), masked("SZENHIDRAT", "Szénhidrát", "0."),
                     masked("CUKOR", "Cukor", "0."), masked("SO", "Só", "0."),
                     masked("TELE_ZSIR", "Telített zsír", "0."), masked("TRAN_ZSIR", "Transz zsír", "0."),
                     masked("T2", "Natrium", "0."), masked("T3", "Kalcium", "0.")});
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid4 =
        addHeadGrid(QStringLiteral("Árak"), {col("KOD", "Sorszám", 60), col("NEV", "Étel megnevezése", 320),
                                             masked("EGYSEGAR", "Számitott egységár", "### ### ##0. Ft", 120),
                                             masked("ELADAR", "Eladási ár", "### ### ##0. Ft", 120)});
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    std::vector<ui::GridColumn> allergens, additives;
    const char* additiveTitles[] = {"E1", "E 2", "AE 3", "E 4", "E 5", "E 6", "E 7", "E 8", "E 9"};
    // Fields are numbered from 1 and the titles array from 0: EKOD3 takes additiveTitles[2], which
    // is "AE 3". The bound of the loop and the nine titles must change together, or the loop reads
    // past the array.
    for (int i = 1; i <= 9; ++i) {
        allergens.emplace_back(QStringLiteral("ALER%1").arg(i), QStringLiteral("Alerg.%1").arg(i), 55);
        additives.emplace_back(QStringLiteral("EKOD%1").arg(i), QString::fromLatin1(additiveTitles[i - 1]),
                               70);
    }
    DBGrid5 = addHeadGrid(QStringLiteral("Allergének"), allergens);
    DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
    lapvezerles->addTab(buildSpecialTab(), QStringLiteral("special"));
    DBGrid6 = addHeadGrid(QStringLiteral("E-adalékok"), additives);
    DBGrid6->setObjectName(QStringLiteral("DBGrid6"));
    lapvezerles->addTab(new QWidget, QStringLiteral("export->xls"));
    // The tab just added is the last one, so its index is count() - 1. It has no content and
    // cannot be opened.
    lapvezerles->setTabEnabled(lapvezerles->count() - 1, false);
    outer->addWidget(lapvezerles, 3);
}

// The lines of the head and its memo.
void Treceptek::buildLines(QVBoxLayout* outer) {
    auto* lines = new QHBoxLayout;
    outer->addLayout(lines, 2);
    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setTitles(true);
    DBGrid2->setReadOnly(true);
    DBGrid2->setColumns({col("CIKKSZAM", "Anyagkód", 100),
                         col("NEV", "Tétel megnevezése", 220),
                         masked("KESZLET", "Szüks.me.", "0.000"),
                         col("MEGYSEG", "M.e.", 40),
                         masked("ENERGIA", "Energia", "0."),
                         masked("FEHERJE", "Fehérje", "0."),
                         masked("KOLESZTERI", "Koleszterin", "0."),
                         masked("SZENHIDRAT", "Szénhidrát", "0."),
                         masked("ZSIR", "Zsir", "0."),
                         masked("CUKOR", "Cukor", "0."),
                         masked("SO", "Só", "0."),
                         masked("TELE_ZSIR", "Telített zsír", "0."),
                         masked("TRAN_ZSIR", "Transz.zsír", "0."),
                         masked("T3", "Ca", "0."),
                         masked("T2", "Na", "0."),
                         masked("HULLADEK", "V%", "0."),
                         masked("EGYSEGAR", "Egységár", "###,###,##0.00"),
                         col("ALER1", "A1", 30),
                         col("ALER2", "A2", 30),
                         col("ALER3", "A3", 30)});
    DBGrid2->setDataSet(Table2);
    lines->addWidget(DBGrid2, 4);
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->bind(Table1, QStringLiteral("INFORMACIO"));
    DBMemo1->link().setReadOnly(true);
    lines->addWidget(DBMemo1, 1);
}

// The editing and closing buttons, with the ordering between them.
void Treceptek::buildBottomRow(QVBoxLayout* outer, QLabel* orderLabel) {
    auto* bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    BitBtn7 = commandButton(QStringLiteral("Új"), "BitBtn7", &Treceptek::ujRecept);
    BitBtn3 = commandButton(QStringLiteral("Új másolással"), "BitBtn3", &Treceptek::masolas);
    BitBtn10 = commandButton(QStringLiteral("Javítás"), "BitBtn10", &Treceptek::javitas);
    delbt = commandButton(QStringLiteral("Törlés"), "delbt", &Treceptek::torles);
    BitBtn8 = commandButton(QStringLiteral("OK"), "BitBtn8", &Treceptek::okExit);
    BitBtn9 = commandButton(QStringLiteral("Mégse"), "BitBtn9", &Treceptek::cancelExit);
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn7, BitBtn3, BitBtn10, delbt})
        bottom->addWidget(w);
    bottom->addStretch(1);
    bottom->addWidget(orderLabel);
    bottom->addWidget(csorrend);
    bottom->addSpacing(24);
    bottom->addWidget(BitBtn8);
    bottom->addWidget(BitBtn9);
    setCancelButton(BitBtn9);
}

// Keys and focus of the search, filter and order boxes.
void Treceptek::connectKeys() {
    recipes::onEnter(betuk, [this] { betukEnter(); });
    recipes::onEnter(mszuro, [this] { mszuroEnter(); });
    new recipes::KeyTap(msturomezonev, {}, [this] { chooseFilterField(); });
    recipes::onEnter(csorrend, [this] { orderChosen(); });
    // activated comes only from a choice made by the user, so the setCurrentIndex calls of
    // buildSearchRow and chooseFilter do not run orderChosen.
    connect(csorrend, &QComboBox::activated, this, [this] { ui::guarded([this] { orderChosen(); }); });
    auto frames = [this](QWidget* w, QFrame* frame) {
        // An event filter that colours a frame by the focus of the widget in it. The watched
        // widget is its parent and deletes it, which is why the pointer from new is not kept. It
        // holds the form, not a colour, so claktiv and clinaktiv are read at each change of focus.
        struct Paint : QObject {
            Paint(QWidget* w, QFrame* f, Treceptek* t) : QObject(w), frame(f), form(t) {
                w->installEventFilter(this);
            }
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::FocusIn) paintFrame(frame, form->claktiv);
                if (e->type() == QEvent::FocusOut) paintFrame(frame, form->clinaktiv);
                // False lets the widget handle the event as well; true would keep the focus change
                // from it.
                return false;
            }
            QFrame* frame;
            Treceptek* form;
        };
        new Paint(w, frame, this);
        // No focus event has come yet, so the starting colour is painted by hand.
        paintFrame(frame, clinaktiv);
    };
    frames(mszuro, Shape2);
}

QWidget* Treceptek::buildSpecialTab() {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    auto button = [this, page](const QString& caption, const char* name, void (Treceptek::*f)()) {
        auto* b = new QPushButton(caption, page);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, f] { ui::guarded([this, f] { (this->*f)(); }); });
        return b;
    };
    Btn_tapanyag = button(QStringLiteral("Tápanyag értékek, és a recept alergén anyagainak  pontosítása."),
                          "Btn_tapanyag", &Treceptek::tapanyagNezet);
    Btn_tapanyag_b =
        button(QStringLiteral("Tápanyag értékek, és a recept alergén anyagainak  pontosítása. (B)"),
               "Btn_tapanyag_b", &Treceptek::tapanyagMind);
    l->addWidget(Btn_tapanyag);
    l->addWidget(Btn_tapanyag_b);
    auto* sale = new QHBoxLayout;
    Btn_eladasiar = button(QStringLiteral("Eladási ár kiszámítása"), "Btn_eladasiar", &Treceptek::eladasiAr);
    // The margin starts at 20 percent. It stays free text, and eladasiAr checks it when the button
    // is pressed.
    Ed_arszorzo = new QLineEdit(QStringLiteral("20"), page);
    Ed_arszorzo->setObjectName(QStringLiteral("Ed_arszorzo"));
    Ed_arszorzo->setFixedWidth(50);
    sale->addWidget(Btn_eladasiar);
    sale->addWidget(new QLabel(QStringLiteral("Haszon %"), page));
    sale->addWidget(Ed_arszorzo);
    sale->addStretch(1);
    l->addLayout(sale);
    Btn_osszesnyomtat =
        button(QStringLiteral("Össz. recept nyomtatása"), "Btn_osszesnyomtat", &Treceptek::osszesNyomtatas);
    l->addWidget(Btn_osszesnyomtat);
    auto* check = new QHBoxLayout;
    Btn_ellenorzes = button(QStringLiteral("Receptúra tételeinek ellenőrzése. ( üres sor törlése )"),
                            "Btn_ellenorzes", &Treceptek::uresSorok);
    Ed_akttetel = new QLineEdit(page);
    Ed_akttetel->setObjectName(QStringLiteral("Ed_akttetel"));
    Ed_akttetel->setReadOnly(true);
    Ed_akttetel->setFixedWidth(70);
    check->addWidget(Btn_ellenorzes);
    check->addWidget(new QLabel(QStringLiteral("Aktuális tétel"), page));
    check->addWidget(Ed_akttetel);
    check->addStretch(1);
    l->addLayout(check);
    Btn_korcsoporttorles = button(QStringLiteral("Adot korcsoport szerinti receptek törlése"),
                                  "Btn_korcsoporttorles", &Treceptek::korcsoportTorles);
    l->addWidget(Btn_korcsoporttorles);
    l->addStretch(1);
    return page;
}

bool Treceptek::headGridKey(QKeyEvent& e) {
    if (isKey(e, Qt::Key_M, Qt::AltModifier)) {
        javitas();
        return true;
    }
    // The four actions go by position: accept, cancel, new recipe, typed character. The new-recipe
    // action looks at BitBtn7 because the key reaches the grid even while the button is disabled.
    return recipes::headGridKey(e, {[this] { okExit(); }, [this] { cancelExit(); },
                                    [this] {
                                        if (BitBtn7->isEnabled()) ujRecept();
                                    },
                                    [this](QChar c) { typeInGrid(c, [this](QChar t) { searchStep(t); }); }});
}

// ---- life cycle

void Treceptek::formCreate() {
    Table1->open();
    Table2->open();
    // Heads without a code at the start are left-overs of unfinished entries.
    Table1->first();
    // Works because the constructor's kod order puts empty codes first: the first head that has a
    // code ends the loop. There is no next() here, as the loop relies on deleteRecord to leave the
    // following head current. The isEmpty test covers a table whose heads all go.
    while (!Table1->isEmpty() && Table1->field(QStringLiteral("KOD")).asString().isEmpty())
        Table1->deleteRecord();
    Table1->last();
}

void Treceptek::formShow() {
    RecipeBrowser::formShow();
    // Once per showing, not on every activation: a message box or a picker
    // closing must leave the browser on the tab and row the user was on.
    if (!Table1->isActive()) return;
    // Set together with item 0 of the combo box, "Megnevezés", so that the caption shown and the
    // column filtered agree.
    mszuromezonev = QStringLiteral("nev");
    msturomezonev->setCurrentIndex(0);
    lapvezerles->setCurrentIndex(0);
    dbgrid1->setFocus();
    // An age group chosen for the session limits the list from the start, without a pick in this
    // window.
    if (!session::current().receptkorcsoport.isEmpty()) switchFilter(true);
    armegnevezes->setText(QStringLiteral("Kalkulációs ár: --> ") + session::current().arforras);
    refreshTables();
}

void Treceptek::okExit() {
    playSound(QStringLiteral("bezar"));
    // With no recipe to hand back, the result is the code "xxx", and the window still closes as
    // accepted.
    closeWith(Table1->isEmpty() ? QStringLiteral("xxx") : currentCode(), QDialog::Accepted);
}

// Reads Table1's rows by number instead of stepping through them, so the current record stays
// where it is and the lines need not follow. osszesAr, tapanyagNezet and eladasiAr take their
// recipes from here; tapanyagMind queries the head table itself.
QStringList Treceptek::viewCodes() const {
    QStringList codes;
    const int kod = Table1->fieldIndex(QStringLiteral("KOD"));
    for (int i = 0; i < Table1->recordCount(); ++i)
        codes << Table1->rowText(i, kod);
    return codes;
}

void Treceptek::refreshTables() {
    Table1->checkBrowseMode();
    Table1->refresh();
    Table2->refresh();
}

void Treceptek::toLastRecipe() {
    if (Table1->isActive()) Table1->last();
}

// Only the filter switch and the search text are reset. The texts in mszuro and in the two choice
// boxes stay, and count again when the filter is next switched on.
void Treceptek::clearSearch() {
    Table1->setFiltered(false);
    betuk->clear();
}

// Switching on also refilters, so the records are tested against the present texts even if the
// filter was on before.
void Treceptek::switchFilter(bool on) {
    Table1->setFiltered(on);
    if (on) Table1->refilter();
}

// Brings back the order and filter that an editing command has set aside, then stands on the given
// recipe. The filter returns if BitBtn7 is disabled, receptszuro holds a text or the session has
// an age group. A substring filter alone is not switched on here: ujRecept and masolas have
// cleared its text, and javitas leaves it running. The recipe is located last, because a new
// order, filter or refresh can move the current record.
void Treceptek::restoreView(const QString& code) {
    Table1->setIndexFieldNames(recipes::headOrder(receptindex));
    // The age-group filter of the picker stays in force too.
    if (!BitBtn7->isEnabled() || !receptszuro.isEmpty() || !session::current().receptkorcsoport.isEmpty())
        switchFilter(true);
    refreshTables();
    locateCode(code);
    dbgrid1->setFocus();
}

// ---- search, filter, order

void Treceptek::searchStep(QChar typed) {
    // The lookup gets the order named by receptindex, the same value orderChosen sets on the
    // table. The text goes by reference, so typeAhead can change what the box keeps. The sound
    // tells the user that nothing was found.
    const bool found = typeahead::step(*betuk, typed, [this](QString& text) {
        return recipes::typeAhead(*Table1, text, recipes::headOrder(receptindex)) != recipes::Found::Nothing;
    });
    if (!found) playSound(QStringLiteral("nincs"));
}

void Treceptek::betukEnter() {
    searchStep();
    if (lapvezerles->currentIndex() == 0) dbgrid1->setFocus();
    if (lapvezerles->currentIndex() == 1) DBGrid2->setFocus();
}

void Treceptek::mszuroEnter() {
    switchFilter(!mszuro->text().isEmpty());
    dbgrid1->setFocus();
}

void Treceptek::chooseFilterField() {
    const QString text = msturomezonev->currentText();
    // nev serves "Megnevezés" and any text not matched below. The captions compared must stay the
    // same as those added in buildSearchRow. Choosing a column does not refilter; that happens
    // when mszuro is confirmed.
    mszuromezonev = QStringLiteral("nev");
    if (text == QLatin1String("Sorszám")) mszuromezonev = QStringLiteral("kod");
    if (text == QLatin1String("Korcsoportok")) mszuromezonev = QStringLiteral("korcsoport");
    if (text == QStringLiteral("Ételkategória")) mszuromezonev = QStringLiteral("kategoria");
    paintFrame(Shape2, clinaktiv);
}

void Treceptek::orderChosen() {
    static const char* const names[] = {"kod", "nev", "katnev", "kornev"};
    const QString text = csorrend->currentText();
    // The leading digit of the item decides: "3, Kategoria és megnevezés" gives '3' - '1' = 2, and
    // names[2] is "katnev". A text that does not start with 1 to 4 leaves the order alone, so a
    // new item needs a digit, a name in the array and a wider range here.
    const QChar first = text.isEmpty() ? QChar() : text.at(0);
    if (first >= QLatin1Char('1') && first <= QLatin1Char('4')) {
        receptindex = QString::fromLatin1(names[first.unicode() - '1']);
        Table1->setIndexFieldNames(recipes::headOrder(receptindex));
    }
    dbgrid1->setFocus();
}

void Treceptek::removeChoiceFilter(QPushButton* button, const QString& caption, QLineEdit* own,
                                   QLineEdit* other) {
    // Taken before the filter changes, so that the same recipe can be made current in the changed
    // list. 0 means the list was empty and there is nothing to return to.
    const quint64 mark = Table1->isEmpty() ? 0 : Table1->bookmark();
    button->setText(caption);
    own->clear();
    // The filter stays on as long as the other choice box holds a text.
    switchFilter(!other->text().isEmpty());
    BitBtn7->setEnabled(true);
    if (mark) Table1->gotoBookmark(mark);
    dbgrid1->setFocus();
    receptszuro.clear();
}

void Treceptek::chooseFilter(QPushButton* button, const QString& removeCaption, const QString& picker,
                             QLineEdit* edit, const QString& index, int orderItem) {
    // The button already shows the removing caption while the picker is open, so the old one is
    // kept for a cancelled choice.
    const QString caption = button->text();
    button->setText(removeCaption);
    const launch::PickResult r = launch::pick(picker);
    if (!r.chosen) {
        // A cancelled choice sets no filter.
        button->setText(caption);
        return;
    }
    // Code, a space, then the name: code "03" with the name "Leves" is kept as "03 Leves". The box
    // must be filled before switchFilter, because the record filter reads its text from there.
    edit->setText(r.kod() + QLatin1Char(' ') + r.nev());
    switchFilter(true);
    // The disabled button doubles as the mark of a picked filter: ujRecept refuses to run, javitas
    // takes the filter off for the edit, and restoreView switches it on again. removeChoiceFilter
    // enables the button.
    BitBtn7->setEnabled(false);
    dbgrid1->setFocus();
    receptszuro = edit->text();
    receptindex = index;
    csorrend->setCurrentIndex(orderItem);
}

void Treceptek::katszuroClick() {
    // Whether a click removes or chooses depends on Table1's filter being on, not on the caption
    // of the button.
    if (Table1->filtered())
        removeChoiceFilter(katszuro, QStringLiteral("Kategoria szürés"), kategoriaszuro, korcsoportszuro);
    else
        chooseFilter(katszuro, QStringLiteral("Kat.szürés törlése"), QStringLiteral("etelkaegoria"),
                     kategoriaszuro, QStringLiteral("katnev"), 2);
}

void Treceptek::korszuroClick() {
    if (Table1->filtered())
        removeChoiceFilter(korszuro, QStringLiteral("Korcsoport szürés"), korcsoportszuro, kategoriaszuro);
    else
        chooseFilter(korszuro, QStringLiteral("Korcsop.sz.törlése"), QStringLiteral("korcsoportok"),
                     korcsoportszuro, QStringLiteral("kornev"), 3);
}

// ---- new, copy, change, delete

void Treceptek::tetelbeolv1() {
    // A missing editor is passed over here without a word, because runEditor raises the error for
    // it a step later.
    if (!receptimp()) return;
    receptimp()->loadLines(currentCode());
}

// Writes the editor's lines under the code of the current head, so that head must still be the one
// edited. Table2 is reread to show them.
void Treceptek::tetelki1() {
    if (!receptimp()) return;
    receptimp()->saveLines(currentCode());
    Table2->refresh();
}

// Only a notice: a column recipe of the same name does not stop the change. The name is read from
// the current head, so the view must stand on the edited recipe when this is called.
void Treceptek::bontottban_ell() {
    if (Table1->isEmpty()) return;
    const QString code =
        recipes::columnRecipeWithName(conn(), Table1->field(QStringLiteral("NEV")).asString());
    if (!code.isEmpty())
        ui::showMessage(QStringLiteral("Létezik a bontott rendszerben is ezen a recept megnevezés.\n"
                                       "Bontott rendszerben a sorszám: ") +
                        code);
}

bool Treceptek::runEditor() {
    if (!receptimp()) throw db::DbError(QStringLiteral("A receptszerkesztő ablak nem érhető el."));
    // The second argument tells the editor whether the recipe is new. If it returns false,
    // adatmuvelet becomes "xxx", so neither "INS" nor "MOD" stays behind from an aborted edit.
    if (receptimp()->edit(*Table1, adatmuvelet == QLatin1String("INS"))) return true;
    adatmuvelet = QStringLiteral("xxx");
    return false;
}

bool Treceptek::storeOrDrop() {
    if (!runEditor()) {
        // An aborted editor keeps nothing, the head's typed fields neither.
        Table1->cancel();
        return false;
    }
    // The head goes first, so lines are written only for a head that was stored. If post throws,
    // tetelki1 is not reached and editInView cleans up.
    Table1->post();
    tetelki1();
    return true;
}

// Runs an edit and puts the view back whether it succeeds or throws. After an error a head still
// being edited is cancelled first, because restoreView reorders and rereads the table; the error
// then goes on to the caller.
void Treceptek::editInView(const QString& code, const std::function<void()>& edit) {
    try {
        edit();
    } catch (...) {
        if (Table1->isEditing()) Table1->cancel();
        restoreView(code);
        throw;
    }
    restoreView(code);
}

void Treceptek::appendRecipe(const QString& fallback, const std::function<void()>& fill) {
    QString code;
    try {
        // The code is drawn before append, so a failure here leaves no half-made head. Only the
        // order and filter, which the caller has already changed, have to be put back, with the
        // fallback recipe as the current one.
        code = recipes::nextRecipeCode(conn());
    } catch (...) {
        restoreView(fallback);
        throw;
    }
    Table1->append();
    // From here on the head is open, and an error in any step goes through editInView's cancel.
    // The lambda runs before this method returns, so holding code and fill by reference is enough.
    editInView(code, [&] {
        Table1->field(QStringLiteral("KOD")).setAsString(code);
        Table1->field(QStringLiteral("DATUM")).setAsDate(QDate::currentDate());
        // Lines a deleted recipe of this code left behind are not this recipe's.
        recipes::deleteRecipeLines(conn(), code);
        fill();
        storeOrDrop();
    });
}

void Treceptek::ujRecept() {
    if (!Table1->isActive() || !BitBtn7->isEnabled()) return;
    Table1->checkBrowseMode();
    adatmuvelet = QStringLiteral("INS");
    mszuro->clear();
    // The new head is appended in code order and without a filter; restoreView brings the chosen
    // order back afterwards.
    Table1->setIndexFieldNames(QStringLiteral("kod"));
    switchFilter(false);
    appendRecipe(currentCode(), [this] {
        Table1->field(QStringLiteral("T1")).setAsFloat(3);
        // KOD already holds the new code and appendRecipe has just deleted any lines under it, so
        // this load gives the editor an empty list instead of the lines of the last recipe edited.
        tetelbeolv1();
    });
}

void Treceptek::masolas() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    Table1->checkBrowseMode();
    adatmuvelet = QStringLiteral("INS");
    // The order and the filter change below, so the source recipe is marked now and found again
    // before its fields are read.
    const quint64 mark = Table1->bookmark();
    const QString source = currentCode();
    Table1->setIndexFieldNames(QStringLiteral("kod"));
    switchFilter(false);
    mszuro->clear();
    Table1->gotoBookmark(mark);
    // The portions go with the lines: their quantities are written for that many.
    static const char* const copied[] = {"NEV",     "INFORMACIO", "ENERGIA", "KOLESZTERI", "ZSIR",
                                         "FEHERJE", "SZENHIDRAT", "T1",      "ADAGSZAM"};
    // The values are read out now, because once append has run the current record is the new,
    // empty head.
    QVariantList values;
    for (const char* f : copied)
        values << Table1->field(QLatin1String(f)).value();
    // The lines are loaded while the source is still the current head. Unlike ujRecept, the fill
    // step below does not load again, so the editor keeps these lines and tetelki1 writes them
    // under the new code.
    tetelbeolv1();
    appendRecipe(source, [&] {
        for (int i = 0; i < int(std::size(copied)); ++i)
            Table1->field(QLatin1String(copied[i])).setValue(values[i]);
    });
}

void Treceptek::javitas() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    Table1->checkBrowseMode();
    adatmuvelet = QStringLiteral("MOD");
    const QString code = currentCode();
    // A changed category or age group could drop the head out of a picked filter while it is still
    // being worked on, so that filter is taken off for the edit. The bookmark keeps the same head
    // current through the change.
    if (!BitBtn7->isEnabled()) {
        const quint64 mark = Table1->bookmark();
        Table1->setIndexFieldNames(QStringLiteral("kod"));
        switchFilter(false);
        Table1->gotoBookmark(mark);
    }
    // Set inside the callback and used after editInView has returned, because bontottban_ell reads
    // the current head and needs the restored view. An aborted edit leaves it false and brings no
    // notice.
    bool stored = false;
    editInView(code, [&] {
        tetelbeolv1();
        Table1->edit();
        stored = storeOrDrop();
    });
    if (stored) bontottban_ell();
}

void Treceptek::torles() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    Table1->checkBrowseMode();
    const QString question = QStringLiteral(" Valóban akarja törölni a receptet ?");
    // Menu lines that name the recipe would lose it: they are counted, and No is the default.
    const int used = recipes::menuLinesUsing(conn(), currentCode());
    const bool yes =
        used > 0 ? ui::askYesNoDefaultNo(QStringLiteral("Ezt a receptet %1 étlapsor használja.\n").arg(used) +
                                         question.trimmed())
                 : ui::askYesNo(question);
    if (yes) {
        recipes::deleteRecipe(conn(), Table1->field(QStringLiteral("id")).asInteger(), currentCode());
        ui::showMessage(QStringLiteral("A recept törlése megtörtént."));
    }
    dbgrid1->setFocus();
    refreshTables();
}

// ---- calculations

void Treceptek::egyReceptAr() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    Table1->checkBrowseMode();
    const QString code = currentCode();
    const auto articles = recipes::ArticleCatalog::load(conn());
    const auto out =
        recipes::priceRecipe(conn(), code, recipes::priceSource(session::current().arforras), articles);
    // The wait box's label says what was marked, whether or not the box shows.
    for (const auto& m : out.missing)
        WaitBox::setText(missingArticleText(m));
    refreshTables();
}

void Treceptek::osszesAr() {
    if (!Table1->isActive()) return;
    Table1->checkBrowseMode();
    const auto articles = recipes::ArticleCatalog::load(conn());
    const recipes::PriceSource source = recipes::priceSource(session::current().arforras);
    // The position is kept as a code, which can still be looked up after refreshTables has reread
    // the rows.
    const QString current = currentCode();
    {
        // The wait box lives in this inner block, so it is gone before the closing message
        // appears.
        WaitBox wait;
        const auto out = recipes::priceRecipes(conn(), viewCodes(), source, articles);
        for (const auto& m : out.missing)
            wait.progress(missingArticleText(m));
        refreshTables();
        locateCode(current);
    }
    ui::showMessage(QStringLiteral("Árak pontositása befejeződött."));
}

void Treceptek::tapanyagNezet() {
    if (!Table1->isActive()) return;
    Table1->checkBrowseMode();
    // Articles come from the article master itself, whatever the article browser's filter shows.
    const auto articles = recipes::ArticleCatalog::load(conn());
    const recipes::PriceSource source = recipes::priceSource(session::current().arforras);
    QStringList overflowing;
    const QStringList codes = viewCodes();
    const auto outcomes = recipes::recalcRecipes(conn(), codes, source, articles);
    // Outcomes and codes run in parallel: outcomes[i] belongs to codes[i], and that is the only
    // link between a result and its recipe.
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const QString& code = codes[qsizetype(i)];
        const auto& out = outcomes[i];
        // Each problem line gets a message of its own, while overflowing recipes are gathered for
        // one message at the end. Any kind other than MissingArticle is reported as a wrong loss
        // percentage, so a new kind needs its own text here and in tapanyagMind.
        for (const auto& p : out.problems)
            ui::showMessage(
                (p.kind == recipes::LineProblem::MissingArticle
                     ? QStringLiteral("Ismeretlen alapanyag a receptúrában.")
                     : QStringLiteral("Hibás veszteség % (0-tól 100 alatt lehet) a receptúrában. ")) +
                p.cikkszam + QLatin1Char(' ') + p.nev);
        if (out.allergensOverflow()) overflowing << overflowLine(code, out);
    }
    refreshTables();
    Table1->last();
    if (!overflowing.isEmpty())
        ui::showMessage(kOverflowHeading + QLatin1Char('\n') + overflowing.join(QLatin1Char('\n')));
    ui::showMessage(QStringLiteral("A számitás befejeződött."));
}

void Treceptek::tapanyagMind() {
    if (!Table1->isActive()) return;
    Table1->checkBrowseMode();
    const auto articles = recipes::ArticleCatalog::load(conn());
    const recipes::PriceSource source = recipes::priceSource(session::current().arforras);
    // Taken from the database and not from viewCodes, so recipes hidden by the browser's filter
    // are calculated too.
    const auto heads = conn().select(QStringLiteral("SELECT KOD, NEV FROM receptfej ORDER BY KOD, id"));
    QStringList problems;
    {
        // In front of the modal browser, not behind it.
        WaitBox wait(QString(), WaitBox::Input::HeldBack);
        QStringList done, codes;
        // rows[n] is the row in heads that codes[n] came from; skipped duplicates make the two
        // numberings differ. With heads A, A, B, codes holds A, B and rows holds 0, 2, so B is
        // shown under its own name as 3 of 3.
        std::vector<size_t> rows;
        const int count = int(heads->rowCount());
        for (size_t i = 0; i < heads->rowCount(); ++i) {
            const QString code = heads->value(i, 0).toString();
            // Codes are compared in the form codeKey gives them, but passed to the calculation as
            // they are stored.
            if (done.contains(recipes::codeKey(code))) continue; // a duplicate head is the same recipe
            done << recipes::codeKey(code);
            codes << code;
            rows.push_back(i);
        }
        // Every recipe computed, then all written at once.
        const auto outcomes = recipes::recalcRecipes(conn(), codes, source, articles, [&](int n) {
            const size_t i = rows[size_t(n)];
            wait.progress(codes[n] + QLatin1Char(' ') + heads->value(i, 1).toString(), int(i) + 1, count);
        });
        for (size_t n = 0; n < outcomes.size(); ++n) {
            const QString& code = codes[qsizetype(n)];
            const auto& out = outcomes[n];
            for (const auto& p : out.problems)
                problems << (p.kind == recipes::LineProblem::MissingArticle
                                 ? QStringLiteral("Nincs a törzsben : Cikkszám: ")
                                 : QStringLiteral("Hibás veszteség % : Cikkszám: ")) +
                                p.cikkszam + QStringLiteral(" Receptkód: ") + code +
                                QStringLiteral(" Receptben anyagnév: ") + p.nev;
            if (out.allergensOverflow())
                problems << kOverflowHeading + QLatin1Char(' ') + overflowLine(code, out);
        }
        refreshTables();
    }
    // The problems stay on the screen until the user closes their list.
    if (!problems.isEmpty() && showProblemList(QString(), problems)) return;
    // Reached when there were no problems, or when showProblemList returned false.
    ui::showMessage(QStringLiteral("A számítás befejeződött."));
}

void Treceptek::eladasiAr() {
    if (!Table1->isActive()) return;
    Table1->checkBrowseMode();
    const auto margin = recipes::parseMargin(Ed_arszorzo->text());
    // This asks whether a number was read, not what it is, so a margin of 0 is not refused here.
    // Without a number no price is written.
    if (!margin) {
        ui::showWarning(QStringLiteral("A haszon % egész szám legyen."));
        return;
    }
    recipes::setSalePrices(conn(), viewCodes(), *margin);
    refreshTables();
    Table1->last();
    ui::showMessage(QStringLiteral("Az árszámítás befejeződött."));
}

// ---- prints

void Treceptek::egyReceptNyomtatas() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    Table1->checkBrowseMode();
    // The sheet works on the same Table2 as the line grid, so the user's line is marked and made
    // current again after the preview.
    const quint64 line = Table2->isEmpty() ? 0 : Table2->bookmark();
    Treceptnyom sheet(*Table1, *Table2);
    // areport points into the local sheet, so it must be null again before the sheet is destroyed
    // at the end of this method.
    areport = &sheet.szamlanyomtatas;
    ui::guarded([&] { sheet.preview(this); });
    areport = nullptr;
    if (line) Table2->gotoBookmark(line);
}

void Treceptek::osszesNyomtatas() {
    if (!Table1->isActive()) return;
    Table1->checkBrowseMode();
    if (!ui::askYesNo(QStringLiteral(" Valóban kinyomtatja az összes ablakban látható tételes receptúrát ?")))
        return;
    for (Table1->first(); !Table1->eof(); Table1->next()) {
        // Each head gets a new sheet, and its lines are in Table2 because that table follows
        // Table1. When print returns false the loop ends and the remaining recipes are not
        // printed.
        Treceptnyom sheet(*Table1, *Table2);
        if (!sheet.print()) break;
    }
    Table1->last();
}

void Treceptek::receptekNyomtatas() {
    if (!Table1->isActive()) return;
    Table1->checkBrowseMode();
    const quint64 mark = Table1->isEmpty() ? 0 : Table1->bookmark();
    // The list works on the browser's own Table1, so the controls are detached while it runs. Each
    // way out must attach them again, which is why the catch block does so before it throws on.
    Table1->disableControls();
    try {
        Treceptnyom_fejsor list(*Table1);
        // list lives only inside the try block, so areport is set back to null on both ways out of
        // it.
        areport = &list.szamlanyomtatas;
        list.preview(this);
    } catch (...) {
        areport = nullptr;
        Table1->enableControls();
        throw;
    }
    areport = nullptr;
    // The position is put back while the controls are still detached, so they next show the user's
    // own record.
    if (mark) Table1->gotoBookmark(mark);
    Table1->enableControls();
}

// ---- maintenance

void Treceptek::uresSorok() {
    if (!Table1->isActive()) return;
    Table1->checkBrowseMode();
    const recipes::OrphanCheck r = recipes::deleteLinesWithoutRecipe(conn());
    Ed_akttetel->setText(nullakkal_kiegeszites(r.visited, 5));
    refreshTables();
    Table1->last();
    ui::showMessage(QStringLiteral("Az ellenőrzés befejződött."));
}

void Treceptek::korcsoportTorles() {
    if (!Table1->isActive()) return;
    Table1->checkBrowseMode();
    const launch::PickResult group = launch::pick(korcsoportok);
    if (!group.chosen) return;
    if (!ui::askYesNo(QStringLiteral(" A törlés visszavonhatatlan müvelet. Llkezdhető  ?"))) return;
    lapvezerles->setCurrentIndex(0);
    const int id = Table1->fieldIndex(QStringLiteral("id"));
    const int kod = Table1->fieldIndex(QStringLiteral("KOD"));
    const int kor = Table1->fieldIndex(QStringLiteral("KORCSOPORT"));
    std::vector<recipes::HeadRef> doomed;
    // The heads are collected first and deleted in one call afterwards, so the row numbers do not
    // shift under the loop. The id goes along with the code because two heads can carry the same
    // code, a case tapanyagMind also allows for.
    for (int i = 0; i < Table1->recordCount(); ++i)
        if (recipes::inAgeGroup(Table1->rowText(i, kor), group.kod()))
            doomed.push_back({Table1->rowValue(i, id).toLongLong(), Table1->rowText(i, kod)});
    recipes::deleteRecipes(conn(), doomed);
    refreshTables();
}

#include "moc_receptek.cpp"
