/*
 * Lets the user browse stock documents and enter, modify or copy them with their lines.
 * DocumentBrowser shows the heads in Table1 and the lines of the current head in Table2. An
 * operation leaves the head pending in edit or insert state while LineEditor works on an in-memory
 * copy of the lines and writes totals into that shared head. editAndPost then gathers head and
 * lines, cancels the pending head and passes a DocumentChange to PostingService, which does the
 * storing. An editor therefore needs setHead before it is filled or shown, and closing it stores
 * nothing by itself.
 */
#include "stock/document_forms.h"

#include "common/code_key.h"
#include "common/shell.h"
#include "common/launch.h"
#include "common/settings.h"
#include "master/fforaktar.h"
#include "master/recipe_keys.h"
#include "master/typed_article.h"
#include "platform/base/huformat.h"
#include "platform/report/formatter.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "platform/ui/userfocus.h"
#include "stock/month_check.h"
#include "stock/numbering.h"
#include "stock/stock_rules.h"
#include "master/typeahead.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace stock {

namespace {

db::Connection& conn() {
    return db::Connection::main();
}

// The format pads to a width of nine; trimming takes the padding off for the edit boxes.
QString money(double v) {
    return report::formatText(QStringLiteral("%9.2N"), {v}).trimmed();
}

} // namespace

// The watched widget is also the parent, so the filter lives exactly as long as the widget needs
// it.
UserFocusTap::UserFocusTap(QWidget* w, std::function<void()> action, bool mouseToo)
    : QObject(w), m_action(std::move(action)), m_mouse(mouseToo) {
    w->installEventFilter(this);
}

bool UserFocusTap::eventFilter(QObject*, QEvent* e) {
    // With m_mouse set, the press itself runs the action and is swallowed, so the widget does not
    // react to it as well.
    if (m_mouse && e->type() == QEvent::MouseButtonPress) {
        ui::guarded(m_action);
        return true;
    }
    // Runs the action when the user moves the focus here, not when the focus merely comes along
    // with a window. With m_mouse set, focus gained by mouse is passed over, because the press has
    // already run the action; otherwise one click would run it twice.
    if (e->type() == QEvent::FocusIn && !ui::focusMovesWithWindow(e) &&
        !(m_mouse && static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason))
        m_guard.run(m_action);
    return false;
}

void addLineValueField(db::DataSet& lines, DocKind kind) {
    addValueField(lines, QStringLiteral("szamitott_ertek"),
                  kind == DocKind::Receipt ? QStringLiteral("ERTEK") : QString());
}

// The value is KESZLET times EGYSEGAR unless the column named in given holds a stored one. A
// receipt of 3 pieces at a rounded price of 33.33 computes to 99.99, but an ERTEK of 100 is shown
// as 100. The function assigns onCalcFields, so a later assignment to that handler on the same
// data set replaces this calculation.
void addValueField(db::DataSet& lines, const QString& name, const QString& given) {
    lines.addCalcField(name, db::FieldType::Float);
    lines.onCalcFields = [name, given](db::DataSet& ds) {
        double v =
            ds.field(QStringLiteral("KESZLET")).asFloat() * ds.field(QStringLiteral("EGYSEGAR")).asFloat();
        const int g = given.isEmpty() ? -1 : ds.fieldIndex(given);
        // The given column has to exist, be a stored one and hold a value; failing any of these,
        // the product stands.
        if (g >= 0 && ds.fieldDefs()[size_t(g)].kind == db::FieldKind::Data && !ds.field(g).isNull())
            v = ds.field(g).asFloat();
        // By its kind: a stored column of the same name may come first.
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (ds.fieldDefs()[size_t(i)].kind == db::FieldKind::Calculated &&
                ds.fieldDefs()[size_t(i)].name == name)
                ds.field(i).setAsFloat(v);
    };
}

// Returns the row under upper-case column names, or an empty map when the code is blank or not
// found. Callers can therefore read a missing row like one with null values.
QVariantMap rowByCode(const QString& table, const QString& code) {
    QVariantMap out;
    if (code.trimmed().isEmpty()) return out;
    auto r = conn().select(
        QStringLiteral("SELECT * FROM %1 WHERE KOD = ? ORDER BY id").arg(db::Connection::quoteIdent(table)),
        {code});
    int kod = -1;
    for (int c = 0; c < int(r->columns().size()); ++c)
        if (r->columns()[size_t(c)].name.compare(QLatin1String("KOD"), Qt::CaseInsensitive) == 0) kod = c;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        // The server compares by its collation and may return codes that merely resemble the one
        // asked for, so the first row that sameKey accepts is taken.
        if (!hu::sameKey(r->value(i, kod).toString(), code)) continue;
        for (int c = 0; c < int(r->columns().size()); ++c)
            out.insert(r->columns()[size_t(c)].name.toUpper(), r->value(i, c));
        break;
    }
    return out;
}

// ---- browser

DocumentBrowser::DocumentBrowser(DocKind kind, QWidget* parent)
    : DocumentBrowser(kind, kindInfo(kind).headTable, kindInfo(kind).lineTable, parent) {}

DocumentBrowser::DocumentBrowser(DocKind kind, const QString& headTable, const QString& lineTable,
                                 QWidget* parent)
    : ui::Form(parent), m_kind(kind) {
    setPosition(Position::ScreenCenter);
    Table1 = new db::Table(headTable, this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setIndexFieldNames(QStringLiteral("kod"));
    Table2 = new db::Table(lineTable, this);
    Table2->setObjectName(QStringLiteral("Table2"));
    Table2->setIndexFieldNames(QStringLiteral("kod; id"));
    // Ties the line table to the current head: moving in Table1 changes the lines Table2 shows.
    Table2->setMasterSource(Table1, QStringLiteral("KOD"));
    // A document is made only by "Új" and its editor, numbered and with its
    // lines, through the posting service: the browser's cursor never stores
    // a new head, nor one without a number (typing into the note of an
    // empty browser makes no row).
    Table1->setEditInsertsWhenEmpty(false);
    // A note typed into the current head is stored on the way out, as a scroll stores it.
    setTypedOnClose(TypedOnClose::Store);
    // Throwing here stops the post, so a head appended by appendNewHead can leave its insert state
    // only by cancel. editAndPost does that once it has read the typed values.
    Table1->beforePost = [](db::DataSet& ds) {
        if (ds.state() == db::DataSetState::Insert ||
            ds.field(QStringLiteral("KOD")).asString().trimmed().isEmpty())
            throw db::DbError(
                QStringLiteral("Bizonylat csak az „Új” gombbal, sorszámmal és tételekkel együtt "
                               "vehető fel."));
    };
    setKeyPreview(true);
}

// Creates the layout, tabs and button row that addHeadGrid, addNavigation and addButton put their
// widgets into, so it has to run before them.
void DocumentBrowser::buildCommon() {
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout;
    m_outer->addLayout(top);
    const typeahead::SearchBox search =
        typeahead::searchBox(this, *top, QStringLiteral("Bizonylat ker."), QStringLiteral("Shape1"), 110);
    Shape1 = search.frame;
    betuk = search.edit;
    betuk->setToolTip(QStringLiteral("Számlakereső ablak"));
    recipes::onEnter(betuk, [this] { betukEnter(); });
    top->addStretch(1);

    lapvezerles = new QTabWidget(this);
    lapvezerles->setObjectName(QStringLiteral("lapvezerles"));
    m_outer->addWidget(lapvezerles, 3);
    DBGrid2 = newGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setTitles(true);
    DBGrid2->setReadOnly(true);
    DBGrid2->setRowSelect(true);
    m_outer->addWidget(DBGrid2, 2);

    m_buttons = new QHBoxLayout;
    m_outer->addLayout(m_buttons);

    Bevetelmenu = new QMenu(this);
    Bevetelmenu->setObjectName(QStringLiteral("Bevetelmenu"));
    // The key is registered on the form as well as on the menu item, so it works while the menu is
    // closed. An item with an empty handler shows its key but is connected to nothing.
    auto item = [this](const QString& text, const QKeySequence& key, std::function<void()> f) {
        QAction* a = Bevetelmenu->addAction(text);
        a->setShortcut(key);
        if (f) connect(a, &QAction::triggered, this, [f] { ui::guarded(f); });
        if (!key.isEmpty() && f) addShortcut(key, [f] { ui::guarded(f); });
    };
    item(QStringLiteral("Uj bevételezés,"), QKeySequence(Qt::Key_Insert), [this] { ujBizonylat(); });
    item(QStringLiteral("módósitás"), QKeySequence(Qt::ALT | Qt::Key_M), [this] { javitas(); });
    item(QStringLiteral("Bizonylat nyomtatása"), QKeySequence(Qt::ALT | Qt::Key_P), [this] { nyomtatas(); });
    // Items the menu has always listed without an action.
    item(QStringLiteral("tétel törlése"), QKeySequence(Qt::ALT | Qt::Key_Delete), {});
    item(QStringLiteral("Szükités"), QKeySequence(Qt::ALT | Qt::Key_S), {});
    item(QStringLiteral("Rendezettség váltása"), QKeySequence(Qt::ALT | Qt::Key_R), {});
}

namespace {

QPushButton* formButton(QWidget* form, QHBoxLayout* row, const QString& caption, const char* name,
                        std::function<void()> handler) {
    auto* b = new QPushButton(caption, form);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog, Enter would press an auto-default button; here Enter belongs to the search box
    // and the grids.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, form,
                     [handler = std::move(handler)] { ui::guarded(handler); });
    row->addWidget(b);
    return b;
}

} // namespace

QPushButton* DocumentBrowser::addButton(const QString& caption, const char* name,
                                        std::function<void()> handler) {
    return formButton(this, m_buttons, caption, name, std::move(handler));
}

ui::DBGrid* DocumentBrowser::newGrid(QWidget* parent) {
    return new ui::DBGrid(parent);
}

// Adds a tab whose grid shows the heads. The tabs share Table1, so they stay on the same document.
// An extra widget is moved onto the new page, which then owns it.
ui::DBGrid* DocumentBrowser::addHeadGrid(const QString& tab, const std::vector<ui::GridColumn>& columns,
                                         QWidget* extra) {
    auto* page = new QWidget(lapvezerles);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    auto* grid = newGrid(page);
    grid->setTitles(true);
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    grid->setColumns(columns);
    grid->setDataSet(Table1);
    grid->keyHook = [this](QKeyEvent& e) { return headGridKey(e); };
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, [this] { ui::guarded([this] { javitas(); }); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& p) { Bevetelmenu->exec(grid->mapToGlobal(p)); });
    l->addWidget(grid, 1);
    if (extra) {
        extra->setParent(page);
        l->addWidget(extra);
    }
    lapvezerles->addTab(page, tab);
    return grid;
}

// The buttons move Table1 alone, and the lines follow through the master link. The double arrows
// move by laptetel records at a time.
void DocumentBrowser::addNavigation() {
    auto* row = new QHBoxLayout;
    m_outer->addLayout(row);
    auto nav = [this, row](const QString& caption, const char* name, std::function<void()> f) {
        return formButton(this, row, caption, name, std::move(f));
    };
    BitBtn6 = nav(QStringLiteral("|<"), "BitBtn6", [this] { Table1->first(); });
    Bbtup = nav(QStringLiteral("<<"), "Bbtup", [this] { Table1->moveBy(-laptetel); });
    BitBtn1 = nav(QStringLiteral("<"), "BitBtn1", [this] { Table1->prior(); });
    BitBtn2 = nav(QStringLiteral(">"), "BitBtn2", [this] { Table1->next(); });
    bbtpgup = nav(QStringLiteral(">>"), "bbtpgup", [this] { Table1->moveBy(laptetel); });
    BitBtn5 = nav(QStringLiteral(">|"), "BitBtn5", [this] { Table1->last(); });
    row->addStretch(1);
    BitBtn8 = nav(QStringLiteral("Kilépés"), "BitBtn8", [this] { kilepes(); });
}

void DocumentBrowser::formActivate() {
    // A modal child of an operation (the editor, a picker) re-activates the
    // browser while the head is pending: the tables are read again only
    // between operations.
    if (Table1->isEditing()) return;
    // dbgrid1 must already point to the grid of the first tab, because the focus goes there once
    // that tab is in front.
    refreshTables();
    lapvezerles->setCurrentIndex(0);
    dbgrid1->setFocus();
}

void DocumentBrowser::refreshTables() {
    // The number is noted before the refresh, as the cursor may stand on another head afterwards.
    // If the document is gone meanwhile, the locate finds nothing and the cursor stays where the
    // refresh left it.
    const QString kod = currentNumber();
    if (Table1->isActive())
        Table1->refresh();
    else
        Table1->open();
    if (!kod.isEmpty()) locateNumber(kod);
    // The lines of the same head may have changed under it.
    if (Table2->isActive())
        Table2->refresh();
    else
        Table2->open();
}

bool DocumentBrowser::locateNumber(const QString& kod) {
    return Table1->isActive() && Table1->locateExact(QStringLiteral("KOD"), kod);
}

// An empty string means that there is no current head; refreshTables relies on this to skip its
// search.
QString DocumentBrowser::currentNumber() const {
    if (!Table1->isActive() || Table1->isEmpty()) return QString();
    return Table1->field(QStringLiteral("KOD")).asString();
}

void DocumentBrowser::toLastDocument() {
    Table1->last();
}

bool DocumentBrowser::headGridKey(QKeyEvent& e) {
    return typeahead::headGridKey(e, *betuk, *Table1, [this] { kilepes(); });
}

void DocumentBrowser::searchStep(QChar typed) {
    typeahead::headCodeStep(*betuk, *Table1, typed);
}

// The focus goes to the head grid on the first tab and to the line grid on the others, then the
// search runs without a newly typed character.
void DocumentBrowser::betukEnter() {
    (lapvezerles->currentIndex() == 0 ? dbgrid1 : DBGrid2)->setFocus();
    searchStep();
}

void DocumentBrowser::kilepes() {
    playSound(QStringLiteral("bezar"));
    done(QDialog::Rejected);
}

// With sounds switched off, neither the signal nor the sound goes out. The signal does not depend
// on a shell window being there.
void DocumentBrowser::playSound(const QString& key) {
    if (!session::current().hangkell) return;
    emit soundPlayed(key);
    if (shell::Window* w = shell::window()) w->sound(key);
}

// The editor's own flag decides, not the way its window was closed. A cancelled run also resets
// adatmuvelet, so the abandoned operation's code does not linger.
bool DocumentBrowser::runEditor(LineEditor& editor) {
    editor.setHead(Table1, adatmuvelet);
    editor.showModal();
    if (editor.accepted()) return true;
    adatmuvelet = QStringLiteral("xxx");
    return false;
}

bool DocumentBrowser::appendNewHead() {
    // The number is fetched before the append: if none can be given, Table1 is left without a
    // pending head.
    const QString kod = proposedNumber();
    if (kod.isEmpty()) return false;
    Table1->append();
    Table1->field(QStringLiteral("KOD")).setAsString(kod);
    newHeadDefaults();
    return true;
}

void DocumentBrowser::newHeadDefaults() {
    Table1->field(QStringLiteral("FIZMOD")).setAsString(QStringLiteral("Készpénz"));
    const QDate today = QDate::currentDate();
    for (const char* f : {"DATUM", "FIZ_HAT", "TELJ_DAT"})
        Table1->field(QLatin1String(f)).setAsDate(today);
}

// Tells whether the current head may be changed and shows the reason if not; without a current
// head it returns false silently. The document's own lock mark is tested first, then its date
// against the last closed month.
bool DocumentBrowser::modifiable() {
    if (!Table1->isActive() || Table1->isEmpty()) return false;
    if (Table1->field(QStringLiteral("LEZARVA")).asString().trimmed() == QLatin1String("L")) {
        ui::showMessage(kindInfo(m_kind).closedMessage);
        return false;
    }
    // An unlocked document of a closed month stays as it is (the posting refuses it too).
    const QDate lastClosed =
        conn().scalar(QStringLiteral("SELECT LEZARTHO FROM `system` ORDER BY id LIMIT 1")).toDate();
    if (const QString e = closedStoredError(Table1->field(QStringLiteral("DATUM")).asDate(), {}, lastClosed);
        !e.isEmpty()) {
        ui::showMessage(e);
        return false;
    }
    return true;
}

// Shared end of modifying and copying. It expects Table1 to be in edit or insert state already,
// and leaves it out of that state on both paths.
bool DocumentBrowser::editAndPost(LineEditor& editor, DocumentChange change,
                                  const std::function<void(DocumentChange&)>& derive,
                                  const std::function<void(const Values&)>& cancelled) {
    if (!runEditor(editor)) {
        // The typed values are copied before the cancel discards them, since the cancelled
        // callback may need them. It runs after the refresh, so a cursor move it makes is kept.
        const Values typed = headValues();
        Table1->cancel();
        refreshTables();
        if (cancelled) cancelled(typed);
        return false;
    }
    change.kind = m_kind;
    change.head = headValues();
    change.lines = editor.lines();
    // The head is not posted through the cursor: its values travel in change and PostingService
    // writes them. derive runs after the cancel and works on change, no longer on the pending
    // record.
    Table1->cancel();
    if (derive) derive(change);
    return postChange(change);
}

// Gives the heads a vevonev field, found by matching their AVKOD to KOD in the named table. The
// form is the parent of that table.
db::Table* DocumentBrowser::addCodeNames(const QString& table, const QString& objectName, int width,
                                         const QString& nameColumn) {
    auto* names = new db::Table(table, this);
    names->setObjectName(objectName);
    names->setIndexFieldNames(QStringLiteral("kod"));
    Table1->addLookupField(QStringLiteral("vevonev"), db::FieldType::String, width, QStringLiteral("AVKOD"),
                           names, QStringLiteral("KOD"), nameColumn);
    return names;
}

// setHead comes first, because loadLines takes over only lines whose KOD is that of the head.
void DocumentBrowser::loadEditor(LineEditor& editor) {
    editor.setHead(Table1, adatmuvelet);
    editor.loadLines(*Table2);
}

void DocumentBrowser::modifyIn(LineEditor& editor, const Modification& how) {
    loadEditor(editor);
    DocumentChange c;
    c.op = DocumentChange::Op::Modify;
    // The number is read before the edit starts, so the change still points to the stored document
    // whatever is typed into the head.
    c.kod = currentNumber();
    const bool counted = Table1->fieldIndex(QStringLiteral("UTTORES")) >= 0;
    const QString uttores =
        counted ? Table1->field(QStringLiteral("UTTORES")).asString().trimmed() : QString();
    const Values stored = headValues();
    Table1->edit();
    editAndPost(
        editor, c,
        [&](DocumentChange& change) {
            // The count is raised from the value read before editing and overwrites whatever the
            // editor left there. A head table without UTTORES is left alone, and how.derive sees
            // the new count.
            if (counted) change.head.insert(QStringLiteral("UTTORES"), nextModificationCount(uttores));
            if (how.derive) how.derive(change);
        },
        [&](const Values& typed) {
            if (how.cancelled) how.cancelled(c, stored, typed);
        });
}

// Copies a document under a new number. The lines are loaded while Table1 still stands on the
// original; after the append, headKod would give the new number and no stored line would match. If
// no number can be given, it returns before a head is appended. A cancelled copy puts the cursor
// back on the original.
void DocumentBrowser::copyIn(LineEditor& editor, const QString& original, const Values& current,
                             const Copy& how) {
    loadEditor(editor);
    const QString kod = proposedNumber();
    if (kod.isEmpty()) return;
    editor.renumberLines(kod, how.line);
    Table1->append();
    Table1->field(QStringLiteral("KOD")).setAsString(kod);
    if (how.head) how.head(current);
    editAndPost(editor, DocumentChange(), how.derive,
                [this, original](const Values&) { locateNumber(original); });
}

Values DocumentBrowser::headValues() const {
    Values v;
    for (int i = 0; i < Table1->fieldCount(); ++i) {
        const db::FieldDef& d = Table1->fieldDefs()[size_t(i)];
        // Calculated and lookup fields are not columns of the head table, and the row's id is not
        // something to be posted, so they are left out.
        if (d.kind != db::FieldKind::Data || d.name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            continue;
        v.insert(d.name, Table1->value(i));
    }
    return v;
}

// After success the cursor goes to the first number the posting returned, after failure to the
// number in the change. The tables are read again before a message appears, so the list behind it
// shows what is stored.
bool DocumentBrowser::postChange(const DocumentChange& change) {
    m_lastResult = PostingService(conn()).post(change);
    const QString number = m_lastResult.ok ? m_lastResult.numbers.value(0) : change.kod;
    refreshTables();
    if (!number.isEmpty()) locateNumber(number);
    if (!m_lastResult.ok) {
        ui::showError(m_lastResult.error);
        return false;
    }
    if (!m_lastResult.skipped.empty()) ui::showWarning(m_lastResult.skippedText());
    return true;
}

// The error is shown here, so callers just test for an empty number and stop.
QString DocumentBrowser::proposedNumber() {
    const NumberResult n =
        nextDocumentNumber(conn(), kindInfo(m_kind).headTable, session::current().aktbizeloszam);
    if (!n.ok()) ui::showError(n.error);
    return n.number;
}

// ---- line editor

LineEditor::LineEditor(QWidget* parent) : ui::Form(parent) {
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    Table1 = new db::MemTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(6, 6, 6, 6);
}

// The names match the columns of the stored line tables, because loadLines copies by name and
// lines() hands the values on under them. KOD takes its width from the caller; the zero size goes
// with the types that have no length.
void LineEditor::defineFields(int kodWidth) {
    using db::FieldType;
    struct F {
        const char* name;
        FieldType type;
        int size;
    } const fields[] = {{"KOD", FieldType::String, kodWidth}, {"ssz", FieldType::Integer, 0},
                        {"CIKKSZAM", FieldType::String, 11},  {"NEV", FieldType::String, 50},
                        {"ITJ", FieldType::String, 15},       {"AFA", FieldType::Float, 0},
                        {"KESZLET", FieldType::Float, 0},     {"MEGYSEG", FieldType::String, 5},
                        {"EGYSEGAR", FieldType::Float, 0},    {"BESZAR", FieldType::Float, 0},
                        {"AVKOD", FieldType::String, 11},     {"SORSZAM", FieldType::String, 5},
                        {"VEVOKOD", FieldType::String, 3},    {"DATUM", FieldType::Date, 0}};
    for (const F& f : fields)
        Table1->addField(QLatin1String(f.name), f.type, f.size);
}

QLineEdit* LineEditor::shownEdit(const char* name, bool bold) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    if (bold) {
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    return e;
}

QPushButton* LineEditor::addButton(QHBoxLayout* row, const QString& caption, const char* name,
                                   std::function<void()> f) {
    return formButton(this, row, caption, name, std::move(f));
}

// Has to run after buildGrid: addPartnerKeys at its end adds entries to PopupMenu1, which
// buildGrid creates.
void LineEditor::buildFooter(const QString& vatCaption, const QString& grossCaption, QWidget* partnerBox,
                             const std::function<void(QHBoxLayout*)>& ownButtons) {
    m_totals = new QHBoxLayout;
    m_outer->addLayout(m_totals);
    edalap = shownEdit("edalap");
    edafa = shownEdit("edafa");
    edmindosszesen = shownEdit("edmindosszesen", true);
    m_totals->addWidget(new QLabel(QStringLiteral("ÁFA alap "), this));
    m_totals->addWidget(edalap);
    m_totals->addWidget(new QLabel(vatCaption, this));
    m_totals->addWidget(edafa);
    m_totals->addWidget(new QLabel(grossCaption, this));
    m_totals->addWidget(edmindosszesen);
    m_totals->addWidget(new QLabel(QStringLiteral("Ft"), this));

    auto* buttons = new QHBoxLayout;
    m_outer->addLayout(buttons);
    // A kind's own buttons come before the common ones; an empty function adds none.
    if (ownButtons) ownButtons(buttons);
    BitBtn3 = addButton(buttons, QStringLiteral("Mennyi ?"), "BitBtn3", [this] { mennyi(); });
    buttons->addStretch(1);
    BitBtn1 = addButton(buttons, QStringLiteral("OK"), "BitBtn1", [this] { okClick(); });
    BitBtn2 = addButton(buttons, QStringLiteral("Megszakitás"), "BitBtn2", [this] { megszakitas(); });
    setCancelButton(BitBtn2);
    addPartnerKeys(partnerBox);
}

// Each key is set on the menu entry and on the form, so it works with the menu closed too.
// partnerBox is kept as a plain pointer and must live as long as the editor.
void LineEditor::addPartnerKeys(QWidget* partnerBox) {
    const std::pair<const char*, QKeySequence> toPartner[] = {
        {"Kilépés a tételfelvitelbol", QKeySequence(Qt::ALT | Qt::Key_Return)},
        {"&Vevo  megadása", QKeySequence(Qt::ALT | Qt::Key_V)}};
    for (const auto& [text, key] : toPartner) {
        auto focus = [partnerBox] { partnerBox->setFocus(Qt::ShortcutFocusReason); };
        PopupMenu1->addAction(QString::fromUtf8(text), this, focus)->setShortcut(key);
        addShortcut(key, focus);
    }
}

// The gross is added from the unrounded amounts, so it can differ in the last digit from the sum
// of the two shown: 1.004 and 0.004 show as 1.00 and 0.00, but together as 1.01.
void LineEditor::showTotals(double net, double vat) {
    edafa->setText(money(vat));
    edalap->setText(money(net));
    edmindosszesen->setText(money(net + vat));
}

void LineEditor::buildGrid(const std::vector<ui::GridColumn>& columns) {
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTitles(true);
    DBGrid1->setColumns(columns);
    DBGrid1->setDataSet(Table1);
    DBGrid1->keyHook = [this](QKeyEvent& e) { return gridKey(e); };
    // Watches the cell editors: Enter in a cell leads to gridEnter, leaving it another way to
    // cellLeft. Both go through settleCell, so a typed value meets the same checks on either path.
    m_cells = new lines::CellEdits(DBGrid1);
    m_cells->onEnter = [this] { gridEnter(); };
    m_cells->onLeft = [this](const lines::EditedCell& cell) { cellLeft(cell); };
    recipes::tabActsAsEnter(DBGrid1, [this] { gridEnter(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* back = PopupMenu1->addAction(QStringLiteral("Vissza mentés nélkül"));
    back->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(back, &QAction::triggered, this, [this] { ui::guarded([this] { escape(); }); });
    // The grid gets its own connection beside the form's, and each maps the click from its own
    // coordinates.
    for (QWidget* w : std::initializer_list<QWidget*>{this, DBGrid1}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& p) { PopupMenu1->exec(w->mapToGlobal(p)); });
    }
}

bool LineEditor::gridKey(QKeyEvent& e) {
    return recipes::lineGridKey(
        e, DBGrid1, [this] { gridEnter(); }, [this] { escape(); });
}

void LineEditor::keyPressEvent(QKeyEvent* e) {
    // Qt's dialog would reject at once on Escape; going through escape() lets closeAllowed have
    // its say first. The keypad modifier is ignored, while Escape with Shift, Ctrl or Alt is
    // passed on.
    if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        ui::guarded([this] { escape(); });
        return;
    }
    ui::Form::keyPressEvent(e);
}

// Keeps a pointer to the browser's data set without owning it, so the head has to outlive its use
// here.
void LineEditor::setHead(db::DataSet* head, const QString& operation) {
    m_head = head;
    m_operation = operation;
}

QString LineEditor::headKod() const {
    return m_head && m_head->isActive() && !m_head->isEmpty()
               ? m_head->field(QStringLiteral("KOD")).asString()
               : QString();
}

// A head already being edited or inserted is left as it is, so values typed into it are not
// disturbed.
void LineEditor::editHead() {
    if (m_head && m_head->isActive() && !m_head->isEditing()) m_head->edit();
}

int LineEditor::column() const {
    return DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : -1;
}

void LineEditor::setColumn(int column) {
    // Record numbers start at 1 and grid rows at 0, so record 3 is row 2. An empty table uses row
    // 0.
    const int row = Table1->isEmpty() ? 0 : Table1->recNo() - 1;
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, column));
}

// Replaces the editor's rows with the stored lines of the current head. Call it after setHead;
// with a stored table that is not open, the editor simply stays empty.
void LineEditor::loadLines(db::DataSet& stored) {
    Table1->checkBrowseMode();
    Table1->emptyTable();
    if (!Table1->isActive()) Table1->open();
    if (!stored.isActive()) return;
    const QString kod = headKod();
    // Pairs of column positions, matched once by name, so each row is copied without further
    // searches. Columns missing on one side are skipped, and id stays behind because it belongs to
    // the stored row.
    QVector<int> from, to;
    for (int i = 0; i < Table1->fieldCount(); ++i) {
        const db::FieldDef& d = Table1->fieldDefs()[size_t(i)];
        if (d.kind != db::FieldKind::Data) continue;
        const int s = stored.fieldIndex(d.name);
        if (s >= 0 && d.name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0) {
            from << s;
            to << i;
        }
    }
    int n = 0;
    // Rows are read by index, which leaves the stored table's cursor where it is.
    for (int r = 0; r < stored.recordCount(); ++r) {
        // The lines of this head only (the detail may still show another's).
        if (!kod.isEmpty() && !hu::sameKey(stored.rowText(r, stored.fieldIndex(QStringLiteral("KOD"))), kod))
            continue;
        Table1->append();
        for (int k = 0; k < from.size(); ++k)
            Table1->setValue(to[k], stored.rowValue(r, from[k]));
        // Numbered afresh over whatever was stored: if rows 1 and 3 belong to this head and row 2
        // to another, they become 1 and 2. m_returns relies on these numbers to tell rows apart.
        Table1->field(QStringLiteral("ssz")).setAsInteger(++n);
        loadedRow(*Table1);
        Table1->post();
    }
}

void LineEditor::formShow() {
    if (!Table1->isActive()) Table1->open();
    editHead();
    m_accepted = false;
    // The rows the editor opens with were not typed here: their negative quantities stand.
    m_returns.clear();
    const int qty = Table1->fieldIndex(QStringLiteral("KESZLET"));
    const int ssz = Table1->fieldIndex(QStringLiteral("ssz"));
    for (int r = 0; r < Table1->recordCount(); ++r)
        if (Table1->rowValue(r, qty).toDouble() < 0) m_returns.insert(Table1->rowValue(r, ssz).toInt());
    // Empty rows up to forty, each under the head's number.
    const QString kod = headKod();
    // With three loaded lines, the first row added gets ssz 4. The added rows have no quantity, so
    // lines() leaves them out until one is entered.
    for (int n = Table1->recordCount(); n < kRows; ++n) {
        Table1->append();
        Table1->field(QStringLiteral("KOD")).setAsString(kod);
        Table1->field(QStringLiteral("ssz")).setAsInteger(n + 1);
        paddedRow(*Table1);
        Table1->post();
    }
    Table1->first();
    DBGrid1->setFocus();
    setColumn(PosCikkszam);
    // The totals are written into the head before the snapshots below are taken; otherwise
    // headChanged would report a change that nobody typed. settleAll comes before them as well and
    // gives every row a state to go back to.
    mennyi();
    m_settled.settleAll(*Table1);
    m_openedLines = lineKeys();
    m_openedHead = headFields();
    // Once the window is on the screen (a picker it opens shows over it);
    // the partner chosen there is where the editor starts from.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The call is queued, so the window may have been closed before it runs.
            if (!isVisible()) return;
            ui::guarded([this] { opened(); });
            m_openedHead = headFields();
        },
        Qt::QueuedConnection);
}

void LineEditor::formClose(CloseAction& action) {
    Q_UNUSED(action)
    Table1->checkBrowseMode();
    // Rows without quantity go (the empty ones too); the others take the head's fields.
    Table1->first();
    // Deleting brings the next record under the cursor, so there is no step forward after it;
    // stepping as well would pass over a row.
    while (!Table1->eof()) {
        if (Table1->field(QStringLiteral("KESZLET")).asFloat() == 0) {
            Table1->deleteRecord();
            continue;
        }
        Table1->edit();
        finishRow(*Table1);
        Table1->post();
        Table1->next();
    }
}

// Recomputes net and VAT over the rows and writes them to the head and the footer. It posts a row
// still being edited first, and does nothing while head or lines are not open.
void LineEditor::mennyi() {
    if (!m_head || !m_head->isActive() || !Table1->isActive()) return;
    // Row and column are remembered because the loop moves the cursor; the user should find the
    // same cell selected afterwards.
    const int selected = column();
    Table1->checkBrowseMode();
    const quint64 mark = Table1->isEmpty() ? 0 : Table1->bookmark();
    double net = 0, vat = 0;
    Table1->disableControls();
    Table1->first();
    while (!Table1->eof()) {
        const double value = rowValue(*Table1);
        net += value;
        // AFA is a percentage: a row worth 1000 at 20 adds 200 to vat.
        vat += value * Table1->field(QStringLiteral("AFA")).asFloat() / 100;
        Table1->next();
    }
    if (mark) Table1->gotoBookmark(mark);
    Table1->enableControls();
    if (selected >= 0) setColumn(selected);
    editHead();
    m_head->field(QStringLiteral("SZAMLFT")).setAsFloat(net);
    m_head->field(QStringLiteral("AFA_ERTEK")).setAsFloat(vat);
    showTotals(net, vat);
}

// Returns one text per faulty row, with its number and code, for rows that have a quantity. The
// codes go to the server in a single query, and a list without codes returns early because an
// empty IN () is not valid SQL.
QStringList LineEditor::unknownArticles() const {
    QStringList codes;
    const int code = Table1->fieldIndex(QStringLiteral("CIKKSZAM"));
    const int qty = Table1->fieldIndex(QStringLiteral("KESZLET"));
    for (int r = 0; r < Table1->recordCount(); ++r)
        if (Table1->rowValue(r, qty).toDouble() != 0) codes << Table1->rowText(r, code);
    if (codes.isEmpty()) return {};
    QSet<QString> known;
    QStringList marks;
    QVariantList params;
    for (const QString& c : codes) {
        marks << QStringLiteral("?");
        params << c;
    }
    auto rows = conn().select(
        QStringLiteral("SELECT KOD FROM cikktorzs WHERE KOD IN (%1)").arg(marks.join(',')), params);
    for (size_t i = 0; i < rows->rowCount(); ++i)
        known.insert(codes::codeKey(rows->value(i, 0).toString()));
    QStringList unknown;
    for (int r = 0; r < Table1->recordCount(); ++r) {
        if (Table1->rowValue(r, qty).toDouble() == 0) continue;
        const QString c = Table1->rowText(r, code);
        if (c.trimmed().isEmpty() || !known.contains(codes::codeKey(c)))
            unknown << QStringLiteral("%1. sor: %2")
                           .arg(Table1->rowValue(r, Table1->fieldIndex(QStringLiteral("ssz"))).toInt())
                           .arg(c.trimmed().isEmpty() ? QStringLiteral("(nincs anyagkód)") : c);
    }
    return unknown;
}

void LineEditor::gridEnter() {
    // Read before the typed value is posted.
    int pos = column();
    Table1->checkBrowseMode();
    // settleCell answers with the column to go to, kNextRow or kRefused. After a refusal the
    // cursor is not moved on, and the row is not recorded as settled, so the last accepted state
    // stays available for restoring.
    const int next = settleCell(pos);
    if (next != kRefused) {
        m_settled.settle(*Table1);
        if (next == kNextRow) {
            toNextRow();
            pos = PosCikkszam;
        } else {
            // Keeps the cursor from landing left of the article code.
            pos = std::max(next, int(PosCikkszam));
        }
        setColumn(pos);
    }
    mennyi();
}

// Settles a cell the user left without Enter. By now the cursor may be on another row, so it goes
// back to the left cell, runs the check there and then returns to where the user went. After a
// refusal it stays on the left cell.
void LineEditor::cellLeft(const lines::EditedCell& cell) {
    Table1->checkBrowseMode();
    const quint64 here = Table1->isEmpty() ? 0 : Table1->bookmark();
    const int where = column();
    // The row of that cell may be gone by now; then there is nothing to settle.
    if (!Table1->gotoBookmark(cell.row)) return;
    setColumn(cell.column);
    if (settleCell(cell.column) == kRefused) {
        DBGrid1->setFocus();
        mennyi();
        return;
    }
    m_settled.settle(*Table1);
    if (here) Table1->gotoBookmark(here);
    if (where >= 0) setColumn(where);
    mennyi();
}

void LineEditor::toNextRow() {
    // Past the last row a new one is appended under the head's number, so a document can grow
    // beyond the rows prepared at opening. It is settled at once, which gives a later restore
    // something to return to.
    if (Table1->recNo() < Table1->recordCount()) {
        Table1->next();
        return;
    }
    Table1->append();
    Table1->field(QStringLiteral("KOD")).setAsString(headKod());
    Table1->field(QStringLiteral("ssz")).setAsInteger(Table1->recordCount());
    paddedRow(*Table1);
    Table1->post();
    m_settled.settle(*Table1);
}

QString emptyDocumentMessage() {
    return QStringLiteral("A bizonylatnak nincs egyetlen tétele sem, ezért nem menthető.\n"
                          "Írjon be legalább egy tételt mennyiséggel, vagy lépjen ki a Megszakitás gombbal.");
}

// Runs the checks one after another, and the first that fails leaves the editor open with the rows
// as they stand. m_accepted is set only after the last of them.
void LineEditor::okClick() {
    // A value still in a cell's editor is settled first, as leaving the cell would.
    if (m_cells && !m_cells->flush()) return;
    // lines() reads the rows of the table, so an edit still pending is posted before it is asked.
    Table1->checkBrowseMode();
    // A document without lines is never saved (nor does it use up a number).
    if (lines().empty()) {
        ui::showError(emptyDocumentMessage());
        DBGrid1->setFocus();
        return;
    }
    if (!kindChecksPass()) return;
    if (const QStringList unknown = unknownArticles(); !unknown.isEmpty()) {
        ui::showError(QStringLiteral("Ezek a tételek nem létező anyagra szólnak; javítsa vagy törölje a "
                                     "mennyiségüket:\n") +
                      unknown.join(QLatin1Char('\n')));
        return;
    }
    if (!negativesConfirmed()) return;
    const QDate datum = m_head->field(QStringLiteral("DATUM")).asDate();
    // A date in an earlier month stops the saving, while one in a later month brings a notice and
    // goes on.
    switch (checkMonth(datum, session::current().akthonap)) {
    case MonthCheck::Earlier:
        ui::showError(earlierMonthError(datum, session::current().akthonap));
        return;
    case MonthCheck::Later:
        ui::showMessage(laterMonthNotice());
        break;
    case MonthCheck::Ok:
        break;
    }
    // Brings the head's totals up to date with the rows before the browser reads the head.
    mennyi();
    m_accepted = true;
    done(QDialog::Accepted);
}

void LineEditor::megszakitas() {
    m_accepted = false;
    done(QDialog::Rejected);
}

// Asks closeAllowed first; megszakitas puts no question of its own.
void LineEditor::escape() {
    if (closeAllowed()) megszakitas();
}

bool LineEditor::formCloseQuery() {
    return lines::mayDropTyped(
        m_cells, *Table1, [this] { return linesChanged() || headChanged(); },
        QStringLiteral("Elveti a bizonylat módosításait?"));
}

QVariantMap LineEditor::headFields() const {
    QVariantMap v;
    if (!m_head || !m_head->isActive() || m_head->isEmpty()) return v;
    // When a document is modified, the fields named by headKeptOnCancel are left out of the
    // comparison, so a change in them alone brings no question on leaving.
    const QStringList kept = m_operation == QLatin1String("MOD") ? headKeptOnCancel() : QStringList();
    for (int i = 0; i < m_head->fieldCount(); ++i) {
        const db::FieldDef& d = m_head->fieldDefs()[size_t(i)];
        if (d.kind == db::FieldKind::Data && !kept.contains(d.name, Qt::CaseInsensitive))
            v.insert(d.name, m_head->value(i));
    }
    return v;
}

bool LineEditor::headChanged() const {
    return headFields() != m_openedHead;
}

// One text per line with a quantity, in row order, compared as a whole with the texts from
// opening. Seventeen digits tell any two different doubles apart, so even the smallest change
// counts; rows without quantity do not.
QStringList LineEditor::lineKeys() const {
    QStringList keys;
    // A receipt line's value counts too: a typed value may leave the rounded price as it was.
    for (const Values& v : lines())
        keys << QStringLiteral("%1|%2|%3|%4")
                    .arg(v.value(QStringLiteral("CIKKSZAM")).toString().trimmed())
                    .arg(v.value(QStringLiteral("KESZLET")).toDouble(), 0, 'g', 17)
                    .arg(v.value(QStringLiteral("EGYSEGAR")).toDouble(), 0, 'g', 17)
                    .arg(v.value(QStringLiteral("ertek")).toString());
    return keys;
}

bool LineEditor::linesChanged() const {
    return Table1->isActive() && lineKeys() != m_openedLines;
}

// Has three outcomes: Refused for an unknown code, Chosen with a code, and the default when the
// picker is left without a choice. An exact code is taken without the picker unless alwaysPick
// asks for it.
LineEditor::ArticleChoice LineEditor::chooseArticle(const QString& typed, bool alwaysPick) {
    ArticleChoice choice;
    const articles::TypedCode t = articles::lookUpTypedCode(conn(), typed);
    if (t.match == articles::TypedCode::Match::Unknown) {
        ui::showError(articles::unknownCodeMessage(t.typed));
        choice.outcome = ArticleChoice::Refused;
        return choice;
    }
    if (t.match == articles::TypedCode::Match::Exact && !alwaysPick) {
        choice.outcome = ArticleChoice::Chosen;
        choice.code = t.code;
        return choice;
    }
    // The picker opens on the row the typed code finds (its search text), and Enter takes that row.
    const launch::PickResult r = launch::pick(fforaktar, t.typed);
    launch::clearSearch(fforaktar);
    // The picked code is looked up again, so the choice carries the code as the article master
    // stores it; a row no longer found there counts as no choice.
    const QString code =
        r.chosen ? rowByCode(QStringLiteral("cikktorzs"), r.kod()).value(QStringLiteral("KOD")).toString()
                 : QString();
    if (code.isEmpty()) return choice;
    choice.outcome = ArticleChoice::Chosen;
    choice.code = code;
    return choice;
}

LineEditor::ArticleChoice LineEditor::enteredArticle(ShortCodes shortCodes) {
    auto cell = [this] { return Table1->field(QStringLiteral("CIKKSZAM")); };
    QString code = cell().asString();
    if (shortCodes == ShortCodes::Completed) {
        const QString typed = code.trimmed();
        code = articles::completedCode(typed);
        // The row is posted again only if completion changed the code. The choice below then works
        // with the completed code.
        if (code != typed) storeRow([&] { cell().setAsString(code); });
    }
    const ArticleChoice choice = chooseArticle(code);
    if (choice.outcome == ArticleChoice::Refused) setColumn(PosCikkszam);
    return choice;
}

QVariantMap LineEditor::articleRow(const ArticleChoice& choice) {
    return choice.outcome == ArticleChoice::Chosen ? rowByCode(QStringLiteral("cikktorzs"), choice.code)
                                                   : QVariantMap();
}

// Fills the current row from a rowByCode result, whose keys are upper case, and starts with a
// quantity of 1. The row must be in edit state, for example inside storeRow. AFA is read as text,
// and text that is no number gives 0.
void LineEditor::putArticle(const QVariantMap& article, const char* priceColumn) {
    auto f = [this](const char* name) { return Table1->field(QLatin1String(name)); };
    f("CIKKSZAM").setValue(article.value(QStringLiteral("KOD")));
    f("NEV").setValue(article.value(QStringLiteral("NEV")));
    f("ITJ").setValue(article.value(QStringLiteral("ITJSZTJ")));
    f("AFA").setAsFloat(hu::parseNumber(article.value(QStringLiteral("AFA")).toString()).value_or(0));
    f("KESZLET").setAsFloat(1);
    f("MEGYSEG").setValue(article.value(QStringLiteral("MEGYSEG")));
    f("EGYSEGAR").setAsFloat(article.value(QLatin1String(priceColumn)).toDouble());
    f("KOD").setAsString(headKod());
}

void LineEditor::storeRow(const std::function<void()>& change) {
    if (!Table1->isEditing()) Table1->edit();
    change();
    Table1->post();
}

double LineEditor::rowValue(db::DataSet& row) const {
    return row.field(QStringLiteral("KESZLET")).asFloat() * row.field(QStringLiteral("EGYSEGAR")).asFloat();
}

// Gives the line the partner code and date of the head, so head and lines agree in both. It needs
// a head and a row in edit state.
void LineEditor::finishRow(db::DataSet& row) {
    for (const char* f : {"AVKOD", "DATUM"})
        row.field(QLatin1String(f)).setValue(m_head->field(QLatin1String(f)).value());
}

QString LineEditor::headPartner() const {
    return m_head ? m_head->field(QStringLiteral("AVKOD")).asString() : QString();
}

QVariantMap LineEditor::partnerRow(const QString& table) const {
    return rowByCode(table, headPartner());
}

// Gives the head's partner when a stored document is modified or the net total is negative,
// otherwise an empty string. The total is the one mennyi last wrote into the head, which must be
// set.
QString LineEditor::ownPartner() const {
    const bool own =
        m_operation == QLatin1String("MOD") || m_head->field(QStringLiteral("SZAMLFT")).asFloat() < 0;
    return own ? headPartner() : QString();
}

// nullopt means that the picker was not opened, which differs from a picker closed without a
// choice. m_choosing keeps focus changes around the open picker from starting a second one.
std::optional<launch::PickResult> LineEditor::pickPartner(const QString& picker, const QString& seed) {
    if (m_choosing || !m_head) return std::nullopt;
    m_choosing = true;
    const launch::PickResult r = launch::pick(picker, seed);
    m_choosing = false;
    return r;
}

// Asks once for each row and remembers a yes by the row's ssz, so a later negative quantity in
// that row passes without a question. A no puts back the last settled state of the row.
bool LineEditor::negativeConfirmed() {
    if (Table1->isEmpty() || Table1->field(QStringLiteral("KESZLET")).asFloat() >= 0) return true;
    const int ssz = Table1->field(QStringLiteral("ssz")).asInteger();
    if (m_returns.contains(ssz)) return true;
    if (!ui::askYesNoDefaultNo(QStringLiteral("Negatív mennyiség: visszáru?"))) {
        m_settled.restore(*Table1);
        return false;
    }
    m_returns.insert(ssz);
    return true;
}

bool LineEditor::negativesConfirmed() {
    const int qty = Table1->fieldIndex(QStringLiteral("KESZLET"));
    const int ssz = Table1->fieldIndex(QStringLiteral("ssz"));
    // Visits the negative rows not yet confirmed and stops at the first no, with the cursor left
    // on that row.
    for (int r = 0; r < Table1->recordCount(); ++r) {
        if (Table1->rowValue(r, qty).toDouble() >= 0 || m_returns.contains(Table1->rowValue(r, ssz).toInt()))
            continue;
        // The row in question is shown while it is asked about.
        Table1->setRecNo(r + 1);
        setColumn(quantityColumn());
        if (!negativeConfirmed()) return false;
    }
    return true;
}

// Rewrites KOD in each row for a copied document; adjust may change more in the same edit, before
// the row is posted.
void LineEditor::renumberLines(const QString& kod, const std::function<void(db::DataSet& line)>& adjust) {
    for (Table1->first(); !Table1->eof(); Table1->next()) {
        Table1->edit();
        Table1->field(QStringLiteral("KOD")).setAsString(kod);
        if (adjust) adjust(*Table1);
        Table1->post();
    }
}

// A quantity of exactly 0 means no line, which drops the prepared empty rows. Reading by index
// leaves cursor and edit state alone.
std::vector<Values> LineEditor::lines() const {
    std::vector<Values> out;
    const int qty = Table1->fieldIndex(QStringLiteral("KESZLET"));
    for (int r = 0; r < Table1->recordCount(); ++r) {
        if (Table1->rowValue(r, qty).toDouble() == 0) continue;
        Values v;
        for (int i = 0; i < Table1->fieldCount(); ++i) {
            const db::FieldDef& d = Table1->fieldDefs()[size_t(i)];
            if (d.kind == db::FieldKind::Data) v.insert(d.name, Table1->rowValue(r, i));
        }
        out.push_back(std::move(v));
    }
    return out;
}

} // namespace stock

#include "moc_document_forms.cpp"
