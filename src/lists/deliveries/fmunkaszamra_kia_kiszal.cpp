/*
 * Shows the delivery documents of one version with the lines of the current one below, and starts
 * correcting, printing and, depending on the version, creating, closing or deleting them. The
 * version given at construction picks the head table, the columns and the buttons. The cursor of
 * Table1 is the current document: moving it refreshes the lines, and correcting, closing, deleting
 * and printing begin with its id. After a change reread() loads everything again and returns to
 * the same record. Place names come from m_placeNames, which has to be filled before the table is
 * read.
 */
#include "lists/deliveries/fmunkaszamra_kia_kiszal.h"

#include "common/code_key.h"
#include "common/settings.h"
#include "lists/deliveries/delivery_note.h"
#include "lists/deliveries/mszkiimp_kiszal.h"
#include "platform/report/formatter.h"
#include "lists/deliveries/pick_keys.h"
#include "platform/ui/modal.h"
#include "platform/ui/texttable.h"
#include "common/shell.h"

#include <QDate>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

using namespace deliveries;

// Sets up widgets and connections without opening the table, which formCreate() does. Some buttons
// are created for one version only: lezarogomb and bitbtn12 for the second, BitBtn7 for the first,
// so code that touches them has to check the version.
Tfmunkaszamra_kia_kiszal::Tfmunkaszamra_kia_kiszal(Version version, QWidget* parent)
    : ui::Form(parent), m_version(version) {
    const bool second = version == Version::Second;
    setObjectName(second ? QStringLiteral("fmunkaszamra_kia_kiszal2")
                         : QStringLiteral("fmunkaszamra_kia_kiszal"));
    setCaption(second ? QStringLiteral("Kiszállítások táblázata ( 2.sz verzió )")
                      : QStringLiteral("Kiszállítások táblázata"));
    setPosition(Position::ScreenCenter);
    resize(1000, 640);
    Table1 = new db::Table(headTable(version), this);
    Table1->setObjectName(QStringLiteral("Table1"));
    // The rows are ordered by KOD, so "last" in toLastNote() and the navigation buttons means the
    // end of the numbering.
    Table1->setIndexFieldNames(QStringLiteral("KOD"));
    Table1->addCalcField(QStringLiteral("vevonev"), db::FieldType::String, 80);
    // The name is taken from the loaded map instead of a query per row. AVKOD goes through
    // codeKey() just as the map's keys did, so both sides are compared in the same form; a code
    // without a place gives an empty name.
    Table1->onCalcFields = [this](db::DataSet& ds) {
        ds.field(QStringLiteral("vevonev"))
            .setValue(m_placeNames.value(codes::codeKey(ds.field(QStringLiteral("AVKOD")).asString())));
    };
    auto* grid = new QGridLayout(this);
    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    auto* pageGrid = new QVBoxLayout(page);
    DBGrid3 = new ui::DBGrid(page);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setDataSet(Table1);
    if (second)
        DBGrid3->setColumns(
            {ui::GridColumn(QStringLiteral("KOD"), QStringLiteral("Azonosító"), 170),
             ui::GridColumn(QStringLiteral("SORSZAM"), QStringLiteral("Sorszáma"), 90),
             ui::GridColumn(QStringLiteral("ETK_TIP"), QStringLiteral("Étk. (R,T,E,U,V)"), 80),
             ui::GridColumn(QStringLiteral("vevonev"), QStringLiteral("Átvevő neve"), 220),
             ui::GridColumn(QStringLiteral("ELKESZITES"), QStringLiteral("Elkészítve"), 100),
             ui::GridColumn(QStringLiteral("KISZALLITA"), QStringLiteral("Kiszállítás"), 100)});
    else
        DBGrid3->setColumns(
            {ui::GridColumn(QStringLiteral("KOD"), QStringLiteral("Sorszám"), 80),
             ui::GridColumn(QStringLiteral("vevonev"), QStringLiteral("Átvevő neve"), 220),
             ui::GridColumn(QStringLiteral("ELKESZITES"), QStringLiteral("Elkészítés dátuma"), 120),
             ui::GridColumn(QStringLiteral("KISZALLITA"), QStringLiteral("Kiszállítás dátuma"), 120),
             ui::GridColumn(QStringLiteral("FOGYASZTH"), QStringLiteral("Min.megörzi"), 80)});
    DBGrid3->setReadOnly(true);
    DBGrid3->setRowSelect(true);
    DBGrid3->setTitles(true);
    // Characters typed in the read-only grid go to searchKey(), so a document can be found without
    // entering the search box.
    DBGrid3->keyHook = deliveries::pickKeys(this, [this](QChar c) { searchKey(c); });
    pageGrid->addWidget(DBGrid3);
    pages->addTab(page, QStringLiteral("Bizonylatok"));
    grid->addWidget(pages, 0, 0, 1, 2);

    // The nine columns must match the field and caption lists in showLines().
    DBGrid2 = new ui::ItemGrid(0, 9, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->hide();
    grid->addWidget(DBGrid2, 1, 0, 1, 2);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Bizonylat ker.")));
    betuk = new QLineEdit;
    betuk->setObjectName(QStringLiteral("betuk"));
    betuk->setToolTip(QStringLiteral("Számlakereső ablak"));
    side->addWidget(betuk);
    // The buttons are created without a parent; sidePanel takes them over when the layout is set
    // on it. They stand in the panel in the order of the calls.
    auto button = [this, side](const QString& text, const QString& hint) {
        auto* b = new QPushButton(text);
        b->setToolTip(hint);
        side->addWidget(b);
        return b;
    };
    if (second) {
        lezarogomb = button(QStringLiteral("Lezárás"),
                            QStringLiteral("A bevételi bizonylat módositását letiltó gomb."));
        bitbtn12 = button(QStringLiteral("Törlés"), QStringLiteral("sztornó"));
        connect(lezarogomb, &QPushButton::clicked, this, &Tfmunkaszamra_kia_kiszal::closeCurrent);
        connect(bitbtn12, &QPushButton::clicked, this, &Tfmunkaszamra_kia_kiszal::deleteCurrent);
    } else {
        BitBtn7 = button(QStringLiteral("Új"), QStringLiteral("Uj tétel felvitele"));
        connect(BitBtn7, &QPushButton::clicked, this, &Tfmunkaszamra_kia_kiszal::newDocument);
        addShortcut(QKeySequence(Qt::Key_Insert), [this] { newDocument(); });
    }
    BitBtn3 = button(QStringLiteral("Javít"), QString());
    SpeedButton3 = button(QStringLiteral("Milyen ?"), QString());
    BitBtn4 = button(QStringLiteral("Nyomtat"), QString());
    auto nav = new QHBoxLayout;
    // Each entry pairs a button's text with a cursor move; the double arrows step ten documents.
    const std::pair<const char*, std::function<void()>> moves[] = {
        {"|<", [this] { Table1->first(); }},    {"<<", [this] { Table1->moveBy(-10); }},
        {"<", [this] { Table1->prior(); }},     {">", [this] { Table1->next(); }},
        {">>", [this] { Table1->moveBy(10); }}, {">|", [this] { Table1->last(); }}};
    for (const auto& [text, move] : moves) {
        auto* b = new QPushButton(QLatin1String(text));
        b->setFixedWidth(30);
        // The move is copied into the handler because the array is gone once the constructor
        // returns. The focus goes back to the grid so that typing goes on searching there.
        connect(b, &QPushButton::clicked, this, [this, move = move] {
            move();
            DBGrid3->setFocus();
        });
        nav->addWidget(b);
    }
    side->addLayout(nav);
    side->addStretch();
    BitBtvege =
        button(QStringLiteral("Kilépés"), second ? QString() : QStringLiteral("Kilépés érvényes adattal"));
    auto* sidePanel = new QWidget(this);
    sidePanel->setLayout(side);
    sidePanel->setFixedWidth(230);
    grid->addWidget(sidePanel, 0, 2, 2, 1);
    grid->setColumnStretch(0, 1);
    connect(BitBtn3, &QPushButton::clicked, this, &Tfmunkaszamra_kia_kiszal::correct);
    connect(DBGrid3, &ui::DBGrid::rowDoubleClicked, this, &Tfmunkaszamra_kia_kiszal::correct);
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { printNote(true); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { printNote(false); });
    connect(BitBtvege, &QPushButton::clicked, this, [this] {
        // The closing sound belongs to the second version and needs both the session's setting and
        // an existing shell window; the form closes in either case.
        shell::Window* w = shell::window();
        if (m_version == Version::Second && session::current().hangkell && w)
            w->sound(QStringLiteral("bezar"));
        done(QDialog::Accepted);
    });
    // A null character means that nothing is appended: Enter searches for the text as it stands in
    // the box.
    connect(betuk, &QLineEdit::returnPressed, this, [this] { searchKey(QChar()); });
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_M), [this] { correct(); });
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_P), [this] { printNote(false); });
    connect(Table1, &db::DataSet::currentChanged, this, &Tfmunkaszamra_kia_kiszal::showLines);
    // One editor serves every document of this form, so load() has to refill it before each
    // showModal().
    editor = new Tmszkiimp_kiszal(version, this);
}

Tfmunkaszamra_kia_kiszal::~Tfmunkaszamra_kia_kiszal() = default;

void Tfmunkaszamra_kia_kiszal::formCreate() {
    betuk->clear();
    // The names come first, because the calculated column reads them from the map when the table
    // is opened.
    loadPlaceNames();
    Table1->open();
    Table1->first();
    showLines();
}

void Tfmunkaszamra_kia_kiszal::formActivate() {
    // The second version shows what the planner may have generated meanwhile.
    if (m_version == Version::Second && Table1->isActive()) reread();
    DBGrid3->setFocus();
}

void Tfmunkaszamra_kia_kiszal::loadPlaceNames() {
    m_placeNames.clear();
    // Descending ids make the lowest id the last one inserted, and it overwrites the others: if
    // ids 7 and 3 share a number, the name of 3 stays. headWithPlace() picks the same place for
    // the printed note.
    for (const Row& p : rowsOf(db::Connection::main(),
                               QStringLiteral("SELECT KOD, NEV FROM kiszallitasok ORDER BY id DESC")))
        m_placeNames.insert(codes::codeKey(p.value(QStringLiteral("KOD")).toString()),
                            p.value(QStringLiteral("NEV")).toString());
}

void Tfmunkaszamra_kia_kiszal::reread() {
    // The id is taken before the refresh, which may move the cursor. The names are reloaded before
    // it too, so the calculated column uses the current ones.
    const qint64 id = currentId();
    loadPlaceNames();
    Table1->refresh();
    if (id != 0) Table1->gotoRecordId(id);
    // Called directly as well as through currentChanged, since the lines may have changed while
    // the same document stays current.
    showLines();
}

void Tfmunkaszamra_kia_kiszal::toLastNote() {
    Table1->last();
}

qint64 Tfmunkaszamra_kia_kiszal::currentId() const {
    // Zero stands for "no current document", whether the table is closed or empty; the callers
    // test for it before using the id.
    if (!Table1->isActive() || Table1->isEmpty()) return 0;
    return Table1->field(QStringLiteral("id")).value().toLongLong();
}

void Tfmunkaszamra_kia_kiszal::showLines() {
    const QStringList fields{"CIKKSZAM", "NEV",     "ADAGSZAM",  "EGYADAG", "EGYADAGME",
                             "KESZLET",  "MEGYSEG", "MUNKASZAM", "MSZNEV"};
    const QStringList captions{"Recept",     "Megnevezése", "Adagszám", "Egy adag me", "Adag me.",
                               "Teljes me.", "M.e.",        "MSZ",      "megnevezése"};
    DBGrid2->setHorizontalHeaderLabels(captions);
    std::vector<Row> lines;
    // Without a current document the list stays empty, and the row count of 0 below clears what
    // was shown before.
    if (currentId() != 0)
        lines = linesOf(db::Connection::main(), m_version, Table1->field(QStringLiteral("KOD")).asString());
    DBGrid2->setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r)
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant v = lines[size_t(r)].value(fields[c]);
            // The positions are those of ADAGSZAM, EGYADAG and KESZLET in the field list, so
            // reordering that list means changing them here. These cells are formatted as numbers,
            // the others are shown as stored text.
            const bool number = c == 2 || c == 3 || c == 5;
            DBGrid2->setItem(
                r, c,
                new QTableWidgetItem(number ? report::formatFloat(QString(), v.toDouble()) : v.toString()));
        }
}

void Tfmunkaszamra_kia_kiszal::newDocument() {
    if (m_version != Version::First) return;
    QString why;
    // This number only fills the editor for display. createFirstDocument() returns the document's
    // number in its result, and that one is looked up at the end.
    const std::optional<QString> number =
        nextFirstNumber(db::Connection::main(), session::current().aktbizeloszam, &why);
    if (!number) {
        ui::showWarning(why);
        return;
    }
    adatmuvelet = QStringLiteral("INS");
    Row head;
    head.insert(QStringLiteral("KOD"), *number);
    editor->load(head, {});
    editor->showModal();
    // Cancelling ends here, before anything is written; the marker "xxx" replaces "INS".
    if (editor->cancelledByUser()) {
        adatmuvelet = QStringLiteral("xxx");
        return;
    }
    Row values = editor->headValues();
    const Result r = createFirstDocument(db::Connection::main(), session::current().aktbizeloszam,
                                         QDate::currentDate(), values, editor->rows());
    ui::showMessage(r.message);
    reread();
    // The lookup has to follow reread(), which loads the new row and first puts the cursor back on
    // the previously current document.
    if (r.ok) Table1->locate(QStringLiteral("KOD"), r.number);
    DBGrid3->setFocus();
}

void Tfmunkaszamra_kia_kiszal::correct() {
    adatmuvelet = QStringLiteral("MOD");
    const qint64 id = currentId();
    if (id == 0) return;
    // The head is read from the database by id instead of taken from the grid, so a document
    // closed or removed since the grid was filled is noticed before the editor opens.
    const std::optional<Row> head = headById(db::Connection::main(), m_version, id);
    if (!head) return;
    if (head->value(QStringLiteral("LEZARVA")).toString().trimmed() == QLatin1String("L")) {
        ui::showMessage(m_version == Version::Second
                            ? QStringLiteral("A bizonylat lezárt,nem módosítható. ")
                            : QStringLiteral("A bizonylat lezárt,nem módositható. "));
        return;
    }
    editor->load(*head,
                 linesOf(db::Connection::main(), m_version, head->value(QStringLiteral("KOD")).toString()));
    editor->showModal();
    if (editor->cancelledByUser()) {
        adatmuvelet = QStringLiteral("xxx");
        return;
    }
    const Result r =
        saveDocument(db::Connection::main(), m_version, id, editor->headValues(), editor->rows());
    ui::showMessage(r.message);
    // Runs after a refused save as well, so the grid shows what the database holds and not what
    // was typed.
    reread();
}

void Tfmunkaszamra_kia_kiszal::closeCurrent() {
    const qint64 id = currentId();
    if (id == 0) return;
    // Closing uses the session's current year. Only a failure brings a message; a success is seen
    // in the reread grid.
    const Result r = closeDocument(db::Connection::main(), id, session::current().aktualisev);
    if (!r.ok) ui::showWarning(r.message);
    reread();
}

void Tfmunkaszamra_kia_kiszal::deleteCurrent() {
    const qint64 id = currentId();
    if (id == 0) return;
    // A document that has its SORSZAM can no longer be deleted, and this is tested before the user
    // is asked. The field exists in the second version's list, the only one that connects this
    // method to a button.
    if (!Table1->field(QStringLiteral("SORSZAM")).asString().trimmed().isEmpty()) {
        ui::showMessage(
            QStringLiteral(" A kiszállítási jegy élesített, sorszámmal rendelkezik.\n Nem törölhető."));
        return;
    }
    if (!ui::askYesNo(QStringLiteral(" Valóban törli a kiszálítási jegyet ?"))) return;
    const Result r = deleteDocument(db::Connection::main(), id);
    if (!r.ok) ui::showWarning(r.message);
    reread();
}

void Tfmunkaszamra_kia_kiszal::printNote(bool preview) {
    const qint64 id = currentId();
    // Without a current document the database is not asked at all; that case and a head that no
    // longer exists end in the same message.
    std::optional<Row> head = id == 0 ? std::nullopt : headById(db::Connection::main(), m_version, id);
    if (!head) {
        // An empty table has no note to show or print.
        ui::showMessage(QStringLiteral("Nincs nyomtatható sor."));
        return;
    }
    const Row h = headWithPlace(db::Connection::main(), *head);
    const std::vector<Row> lines =
        linesOf(db::Connection::main(), m_version, head->value(QStringLiteral("KOD")).toString());
    // The note lives only until this method returns, and the report points into its table, so
    // previewing or printing must be finished with it by then.
    DeliveryNote note(m_version, h, lines);
    if (preview)
        note.preview(this);
    else
        note.print();
}

void Tfmunkaszamra_kia_kiszal::searchKey(QChar typed) {
    QString text = betuk->text();
    if (!typed.isNull()) text += typed.toUpper();
    // The box holds a growing prefix: with "15" in it, typing 0 looks for a KOD that begins with
    // "150". If there is none, or the text passes eight characters, the box is emptied and the
    // next key starts a new search. The length is tested first, so an overlong text does not move
    // the cursor.
    if (text.size() > 8 || !Table1->locate(QStringLiteral("KOD"), text, db::kPrefixLookup)) text.clear();
    betuk->setText(text);
}

#include "moc_fmunkaszamra_kia_kiszal.cpp"
