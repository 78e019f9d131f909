/*
 * Browses the article table cikktorzs on several tabs, with one grid per group of columns and all
 * of them on Table1, so that moving in one moves the others. New and changed rows are edited in
 * the dialog fcikkimp, which boundDialog ties to the same table; insertRow and modifyRow set
 * adatmuvelet and refresh or fill the row around it. Deleting first looks up where the article is
 * used. Activation goes back to the first tab and to a typed code, and deactivation restores the
 * first order without a filter, keeping the current row. The last tab collects rows for the export
 * to a sheet.
 */
#include "master/fforaktar.h"

#include "common/launch.h"
#include "master/article_codes.h"
#include "master/article_rules.h"
#include "master/article_export.h"
#include "master/fcikkimp.h"
#include "master/panyagok.h"
#include "master/typed_article.h"
#include "platform/base/huformat.h"
#include "platform/report/formatter.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

const char* const kDeleteQuestion = " Valoban akarja törölni az adatsort ?";

// Enter and Esc end the in-place editor, which passes them on to its
// parents; the viewport keeps them there, as in the grid itself they leave
// the form.
class CellEditorKeys : public QObject {
  public:
    // The viewport is both the watched object and the parent, so the filter lives as long as the
    // grid it serves.
    explicit CellEditorKeys(QWidget* viewport) : QObject(viewport) { viewport->installEventFilter(this); }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        // True stops the three keys at the viewport, the parent of the in-place editor; any other
        // event goes on untouched.
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    }
};

// A declared width widened so that the title and an article code stay readable.
int fitted(const char* field, const QString& caption, int width) {
    const QFontMetrics fm(QApplication::font());
    // The caption gets 16 pixels of room. With a caption 84 pixels wide the need is 100, so a
    // declared 90 becomes 100 and a declared 120 stays.
    int need = fm.horizontalAdvance(caption) + 16;
    // qstrcmp distinguishes case, so only the field spelled "KOD" gets room for eleven digits and
    // 14 pixels more.
    if (qstrcmp(field, "KOD") == 0)
        need = std::max(need, fm.horizontalAdvance(QStringLiteral("00000000000")) + 14);
    // A negative width means that none was declared; it is passed on unchanged instead of being
    // raised to the measured need.
    return width < 0 ? width : std::max(width, need);
}

// Makes a right-aligned column whose numbers go through a format mask. The names are plain Latin
// letters, while captions and masks are read as UTF-8 for the accents.
ui::GridColumn money(const char* field, const char* caption, const char* mask, int width = 90) {
    ui::GridColumn c(QString::fromLatin1(field), QString::fromUtf8(caption),
                     fitted(field, QString::fromUtf8(caption), width));
    const QString m = QString::fromUtf8(mask);
    // The mask is captured by value because the function outlives this call. A NULL shows as an
    // empty cell, so it can be told from a stored zero, which is formatted.
    c.format = [m](const QVariant& v) {
        return v.isNull() ? QString() : report::formatFloat(m, v.toDouble());
    };
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

ui::GridColumn col(const char* field, const char* caption, int width = -1, bool readOnly = false) {
    return ui::GridColumn(QString::fromLatin1(field), QString::fromUtf8(caption),
                          fitted(field, QString::fromUtf8(caption), width), readOnly);
}

// Describes the browser to its base class. The chooser map turns the caption picked by the user
// into a field name, so each entry of chooserItems needs its pair in chooserMap.
CodeTableSpec storeSpec() {
    CodeTableSpec s;
    s.name = QStringLiteral("fforaktar");
    s.caption = QStringLiteral("Alapanyagok táblázata");
    s.table = QStringLiteral("cikktorzs");
    s.sizeable = true;
    s.titles = true;
    s.pageTab = QStringLiteral("Anyag alapadatok");
    s.columns = {col("KOD", "Anyagkód", 90),
                 col("NEV", "Megnevezés", 260),
                 col("AFA", "AFA", 40),
                 money("KESZLET", "Akt.készlet", "0.00-"),
                 col("MEGYSEG", "ME.", 45),
                 col("FOKSZAM", "Fksz.", 45),
                 col("SZAMLASZAM", "Számlaszám", 80)};
    s.chooserItems = {QStringLiteral("Megnevezés"), QStringLiteral("Sorszám"), QStringLiteral("Információ")};
    s.chooserText = QStringLiteral("nev");
    s.chooserMap = {{QStringLiteral("Megnevezés"), QStringLiteral("nev")},
                    {QStringLiteral("Sorszám"), QStringLiteral("kod")},
                    {QStringLiteral("Információ"), QStringLiteral("informacio")}};
    s.filter = CodeTableSpec::Filter::Record;
    s.search.codeLimit = 0;
    s.search.nameLimit = 0;
    s.search.resetAfterFive = false;
    s.search.keepFoundOrder = true;
    s.orderChoice = true;
    s.orderCodeCaption = QStringLiteral("Anyagkód");
    s.orderNameCaption = QStringLiteral("Termék neve");
    s.orderedAtCreation = false;
    s.refreshOnActivate = true;
    s.activationClearsFilterText = false;
    s.activationFilterOff = false;
    s.activationSearch = CodeTableSpec::ActivationSearch::None;
    s.popupModify = true;
    // The button path and the menu path ask the same question, and the methods below use the same
    // constant.
    s.deleteQuestion = QString::fromUtf8(kDeleteQuestion);
    s.menuDeleteQuestion = QString::fromUtf8(kDeleteQuestion);
    return s;
}

} // namespace

// Adds the further grids, the export tab, the third order and the popup menu to the template. The
// order counts: DBGrid1 has to enter grids first, and the export tab has to be built after the
// last addGrid.
Tfforaktar::Tfforaktar(QWidget* parent) : TMasterBrowser(storeSpec(), parent) {
    BitBtn4->setText(QStringLiteral("Javít"));
    BitBtn9->setText(QStringLiteral("Megszakitás"));
    DBMemo1->hide();
    memoLabel->hide();
    // The template's grid takes index 0. addGrid names its grids by the size of this list, so the
    // first one added becomes "DBGrid2", and formCreate starts binding at index 1.
    grids.push_back(DBGrid1);
    // The prices carry the article's code and name, or no row could be told from another.
    addGrid(QStringLiteral("Pillanatnyi árak"),
            {col("KOD", "Anyagkód", 90), col("NEV", "Megnevezés", 200),
             money("BESZAR", "Előkalkulációs ár", "0.00 Ft"),
             money("EGYSEGAR", "Elszámolói eár", "###,###,###.- Ft"),
             money("EUTBESZAR", "Előző besz.eár", "0.00 FT"), money("UTBESZAR", "Utolsó besz.eár", "0.00 Ft"),
             money("EMAXBESZAR", "Előző max. beszár", "0.00 Ft"),
             money("MAXBESZAR", "Max.beszerzési ár", "0.00 Ft"), money("ELADAR", "Eladadási ár", "0.00 Ft")});
    addGrid(QStringLiteral("Minimum-maximum készlet"),
            {col("KOD", "anyagkód", 90), col("KARTONSZAM", "K.S.", 50), col("NEV", "Megnevezés", 240),
             col("MINKESZLET", "minkészlet", 80), col("MAXKESZLET", "Max.készlet", 80),
             col("SZAM", "gramm szorzó", 80)});
    addGrid(QStringLiteral("SPECIAL"),
            {col("KOD", "Anyagkód", 90), col("NEV", "Megnevezése", 240),
             money("KESZLET", "Raktárban", "0.00-"), money("EGYSEGAR", "Elsz.eár", "###,###,###.- Ft"),
             money("OKESZLET", "Ell.ö.készlet", "0.00-"),
             money("OERTEK", "Ell.ö.érték", "###,###,###.- Ft", 110)});
    // The only tab edited in place, for taking stock along the shelves: code and name are
    // read-only, so typing there searches instead of changing the article.
    addGrid(QStringLiteral("Leltár  sorrend"),
            {col("KOD", "Anyagkód", 90, true), col("NEV", "Megnevezés", 240, true),
             col("HELYSEG", "Helység", 90), col("POLC", "Polc", 70), col("SORSZAMA", "Sorszáma", 70),
             col("MEGYSEG", "M.egység", 60), col("SZAM", "1 e. gramm súlya", 90)},
            true);
    std::vector<ui::GridColumn> allergens = {col("KOD", "KOD", 90), col("NEV", "NEV", 220)};
    // Copied before the loop, so both lists begin with code and name and then get nine columns of
    // their own, ALERG1 to ALERG9 and EKOD1 to EKOD9.
    std::vector<ui::GridColumn> additives = allergens;
    for (int i = 1; i <= 9; ++i) {
        allergens.emplace_back(QStringLiteral("ALERG%1").arg(i), QStringLiteral("Al.%1.").arg(i), 40);
        additives.emplace_back(QStringLiteral("EKOD%1").arg(i), QStringLiteral("Ekód %1.").arg(i), 60);
    }
    addGrid(QStringLiteral("Alergének"), allergens);
    addGrid(QStringLiteral("E kódok"), additives);
    buildExportTab(QStringLiteral("Cikktörzs feldolgozása"), QString::fromLatin1(articles::kArticleSheetName),
                   QStringLiteral("A készítendő excel tábla neve ( nev.xls  )"),
                   QStringLiteral("Export  -> xls"));

    // The third order.
    RadioButton3 = new QRadioButton(QStringLiteral("Lelt. sorrend"), RadioButton1->parentWidget());
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton1->parentWidget()->layout()->addWidget(RadioButton3);
    // toggled also fires when the button is switched off; only switching it on sets the order.
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ui::guarded([this] { leltarSorrend(); });
    });

    // The "Törlés" button keeps articles that have been bought.
    disconnect(bitbtn12, &QPushButton::clicked, this, nullptr);
    connect(bitbtn12, &QPushButton::clicked, this, [this] { ui::guarded([this] { torlesGomb(); }); });

    // The popup menu "ugyfelmenu"; Ins, Alt+M, Alt+Del, Enter and Esc reach it through the grids.
    PopupMenu1->clear();
    PopupMenu1->setObjectName(QStringLiteral("ugyfelmenu"));
    auto item = [this](const QString& caption, const QKeySequence& key, std::function<void()> action) {
        return popupItem(caption, key, std::move(action));
    };
    auto focusFilter = [this] { mszuro->setFocus(); };
    // Goes to the radio button of the order in foindex: RadioButton2 for 2, RadioButton1 for any
    // other value. The user then changes the order with that button.
    auto focusOrder = [this] { (foindex == 2 ? RadioButton2 : RadioButton1)->setFocus(); };
    item(QStringLiteral("Kilépés érvényes adattal"), QKeySequence(Qt::ALT | Qt::Key_Return),
         [this] { ervenyesKilepes(); });
    item(QStringLiteral("Kilépés  érvénytelen adattal"), QKeySequence(Qt::Key_Escape),
         [this] { cancelExit(); });
    PopupMenu1->addSeparator();
    item(QStringLiteral("Uj ügyfél felvétele"), QKeySequence(Qt::Key_Insert), [this] { insertRow(); });
    item(QStringLiteral("Adatsor módositása"), QKeySequence(Qt::ALT | Qt::Key_M), [this] { modifyRow(); });
    item(QStringLiteral("tétel törlése"), QKeySequence(Qt::ALT | Qt::Key_Delete),
         [this] { deleteRow(QString::fromUtf8(kDeleteQuestion)); });
    PopupMenu1->addSeparator();
    item(QStringLiteral("Keresés"), QKeySequence(Qt::ALT | Qt::Key_K), focusFilter);
    item(QStringLiteral("Rendezettség kod Szerinti"), QKeySequence(Qt::ALT | Qt::Key_R), focusOrder);
    item(QStringLiteral("Rendezettség NÉV szerinti"), QKeySequence(Qt::ALT | Qt::Key_N), focusOrder);
    item(QStringLiteral("Szükito kifejezésités"), QKeySequence(Qt::ALT | Qt::Key_S), focusFilter);
    PopupMenu1->addSeparator();
    item(QStringLiteral("Energia: kJ -> kcal"), QKeySequence(), [this] { kjToKcal(); });
    item(QStringLiteral("Energia: kcal -> kJ"), QKeySequence(), [this] { kcalToKj(); });
    PopupMenu1->addSeparator();
    item(QStringLiteral("Nyomtatás"), QKeySequence(Qt::ALT | Qt::Key_P), [this] { print(); });
    // These keys are also set on the form itself, so that they work when the focus is outside the
    // grids, for example in the filter edit.
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_Return), [this] { ervenyesKilepes(); });
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_K), focusFilter);
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_S), focusFilter);
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_R), focusOrder);
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_N), focusOrder);
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_P), [this] { print(); });
    // Without the memo the grids take the whole width, so that every tab shows.
    if (auto* middle = qobject_cast<QBoxLayout*>(sideColumn()->parent()))
        middle->setStretchFactor(sideColumn(), 0);
    resize(1010, 600);
}

Tfforaktar::~Tfforaktar() = default;

// Builds one tab with a grid of its own. The grid gets no data here, as formCreate binds it later,
// and it is remembered in grids for that. Grids that are not editable select whole rows.
void Tfforaktar::addGrid(const QString& tab, const std::vector<ui::GridColumn>& columns, bool editable) {
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    auto* grid = new ui::DBGrid(page);
    grid->setObjectName(QStringLiteral("DBGrid%1").arg(grids.size() + 1));
    grid->setTitles(true);
    grid->setReadOnly(!editable);
    grid->setRowSelect(!editable);
    grid->setColumns(columns);
    l->addWidget(grid);
    PageControl1->addTab(page, tab);
    if (editable) {
        // Typing into an editable column edits it; elsewhere it searches.
        new CellEditorKeys(grid->viewport());
        // The hook owns copies of the grid pointer and the column list, as it runs long after this
        // call. False leaves the key to the grid, which opens the editor; otherwise gridKey
        // decides.
        grid->keyHook = [this, grid, columns](QKeyEvent& e) {
            const int c = grid->currentIndex().column();
            // Ctrl and Alt combinations do not count as typing, so Alt+M stays a command in an
            // editable cell too. The empty text is ruled out before its first character is read.
            const bool printable = !e.text().isEmpty() && e.text().at(0).isPrint() &&
                                   !(e.modifiers() & (Qt::AltModifier | Qt::ControlModifier));
            // On the stock-taking tab a letter in column 2, "Helység", starts editing, while the
            // same letter in column 1, "Megnevezés", goes to gridKey. A column of -1 means that
            // there is no current cell.
            if (printable && c >= 0 && c < int(columns.size()) && !columns[size_t(c)].readOnly) return false;
            return gridKey(e);
        };
    } else {
        grid->keyHook = [this](QKeyEvent& e) { return gridKey(e); };
    }
    gridTyping()->watch(grid);
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, [this] { ui::guarded([this] { modifyRow(); }); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& p) { PopupMenu1->exec(grid->mapToGlobal(p)); });
    grids.push_back(grid);
}

void Tfforaktar::prepareTable() {
    Table1->addCalcField(QStringLiteral("cszav_lejar"), db::FieldType::String, 11);
    Table1->onCalcFields = [](db::DataSet& ds) {
        const db::Field date = ds.field(QStringLiteral("SZAV_LEJAR"));
        // A missing date and any date before 2000-01-01 give an empty text: 1999-12-31 is not
        // shown, 2000-01-01 is.
        const bool shown = !date.isNull() && date.asDate() >= QDate(2000, 1, 1);
        ds.field(QStringLiteral("cszav_lejar")).setAsString(shown ? hu::shortDate(date.asDate()) : QString());
    };
}

void Tfforaktar::formCreate() {
    TCodeTable::formCreate();
    // Starts at 1 because index 0 is the template's DBGrid1, which the constructor put there. The
    // others share Table1 and so one cursor, order and filter.
    for (size_t i = 1; i < grids.size(); ++i)
        grids[i]->setDataSet(Table1);
    dropUnfinishedRows();
}

// The refresh comes first and the search for the typed code last, so that the row found is the one
// left current.
void Tfforaktar::activate() {
    if (!Table1->isActive()) return;
    refreshTable();
    foindex = 1;
    {
        // Only the mark of the button is set here. With its signals blocked, RadioButton1 does not
        // start the change of order that a click on it would.
        const QSignalBlocker b(RadioButton1);
        RadioButton1->setChecked(true);
    }
    PageControl1->setCurrentIndex(0);
    DBGrid1->setFocus();
    openOnTypedCode();
}

// Moves to the article meant by the text in betuk. An empty text, "xxx" and a text that the lookup
// does not resolve leave the current row alone.
void Tfforaktar::openOnTypedCode() {
    const QString typed = betuk->text().trimmed();
    if (typed.isEmpty() || typed == QLatin1String("xxx")) return;
    const articles::TypedCode t = articles::lookUpTypedCode(Table1->connection(), typed);
    if (!t.found()) return;
    // The typed code decides the row, also when the filter text hides it.
    if (Table1->locateExact(QStringLiteral("KOD"), t.code) || !Table1->filtered()) return;
    // Reached only when the first search failed under a filter. The filter stays off afterwards,
    // or the row just found would be hidden again.
    Table1->setFiltered(false);
    Table1->locateExact(QStringLiteral("KOD"), t.code);
}

void Tfforaktar::formDeactivate() {
    TCodeTable::formDeactivate();
    // A row in the edit dialog stays where it is until the dialog closes.
    if (!Table1->isActive() || Table1->isEditing()) return;
    // The bookmark is taken before the order and the filter change, as both can move the cursor.
    // Zero stands for an empty table, where there is no row to return to.
    const quint64 mark = Table1->isEmpty() ? 0 : Table1->bookmark();
    setOrder(1);
    Table1->setFiltered(false);
    if (mark) Table1->gotoBookmark(mark);
}

// Hands the base class the one shared edit dialog, bound to this browser's table, so what is typed
// there goes straight into the current row of Table1.
ui::Form* Tfforaktar::boundDialog() {
    Tfcikkimp* dialog = ensureStartSet(fcikkimp);
    dialog->bind(Table1);
    return dialog;
}

void Tfforaktar::insertRow() {
    // The new code follows the current row's, which also lends its ledger
    // and account numbers; the whole table is shown while the row is made.
    QString fokszam, szamlaszam;
    NewRow how;
    how.unfiltered = true;
    insertThroughDialog(
        how,
        [&] {
            // The first function reads the row the cursor stands on, the second fills the new row.
            // The two strings declared outside carry the numbers from one to the other; in an
            // empty table they stay empty, as does the code to start from.
            adatmuvelet = QStringLiteral("INS");
            QString current;
            if (!Table1->isEmpty()) {
                current = Table1->field(QStringLiteral("KOD")).asString();
                fokszam = Table1->field(QStringLiteral("FOKSZAM")).asString();
                szamlaszam = Table1->field(QStringLiteral("SZAMLASZAM")).asString();
            }
            return articles::nextArticleCode(Table1->connection(), current);
        },
        [&](db::DataSet& t) {
            // Starting values that the user can change in the dialog: the lent ledger and account
            // numbers, a VAT rate of 27 and the placeholder name "ures".
            t.field(QStringLiteral("FOKSZAM")).setAsString(fokszam);
            t.field(QStringLiteral("SZAMLASZAM")).setAsString(szamlaszam);
            t.field(QStringLiteral("AFA")).setAsString(QStringLiteral("27"));
            t.field(QStringLiteral("NEV")).setAsString(QStringLiteral("ures"));
        });
}

// Edits the current article in the shared dialog and refreshes the table afterwards. Without an
// open table or a row nothing happens.
void Tfforaktar::modifyRow() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    Busy busy(this);
    adatmuvelet = QStringLiteral("MOD");
    ensureStartSet(fcikkimp);
    // The code of a stored article is never changed here.
    fcikkimp()->lockCode(true);
    // The dialog is shared with insertRow, so a lock left behind would also block the code of the
    // next new article. It is therefore lifted on the normal way out and, before the error is
    // passed on, in the handler.
    try {
        Table1->edit();
        showDialog();
    } catch (...) {
        fcikkimp()->lockCode(false);
        throw;
    }
    fcikkimp()->lockCode(false);
    refreshTable();
}

// The result has three states: empty means that nothing uses the article, or that there is no
// stored row to ask about, and the caller puts its own question; true and false are the user's
// answer to the stronger warning.
std::optional<bool> Tfforaktar::confirmDeleteInUse(const QString& question) {
    // A row still being inserted is not stored yet, so its use is not looked up.
    if (!Table1->isActive() || Table1->isEmpty() || Table1->state() == db::DataSetState::Insert)
        return std::nullopt;
    const articles::ArticleUse use =
        articles::articleUse(Table1->connection(), Table1->field(QStringLiteral("KOD")).asString());
    if (!use.any()) return std::nullopt;
    // The lines that use it would lose their article: No is the default.
    return ui::askYesNoDefaultNo(articles::inUseQuestion(use, question), QString(), ui::MsgIcon::Warning);
}

void Tfforaktar::deleteRow(const QString& question) {
    const QString asked = question.isEmpty() ? QString::fromUtf8(kDeleteQuestion) : question;
    // When the answer is already known, the row is deleted here, since the base class's deleteRow
    // would ask a second time. For an unused article the base class gets the question as it came,
    // even if empty.
    if (const std::optional<bool> yes = confirmDeleteInUse(asked)) {
        Table1->checkBrowseMode();
        if (*yes) Table1->deleteRecord();
        DBGrid1->setFocus();
    } else {
        TCodeTable::deleteRow(question);
    }
    refreshTable();
}

// Three cases: an article with a last purchase price is refused with the reasons, one in use needs
// a yes to the warning, and any other needs a yes to the plain question. Table and focus are
// restored in each of them.
void Tfforaktar::torlesGomb() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    if (const double price = Table1->field(QStringLiteral("UTBESZAR")).asFloat(); price != 0) {
        // Why: it has been bought, and its documents may still name it.
        QStringList why{
            QStringLiteral("A cikkszám nem törölhető. Az anyagot már beszerezték (utolsó beszerzési "
                           "ára %1 Ft), a bizonylatai rá hivatkoznak.")
                .arg(report::formatFloat(QStringLiteral("0.00"), price))};
        // The use is looked up only to explain the refusal. Each count adds its line when it is
        // above zero, so an article in 3 recipes and no open document gets two lines in all.
        const articles::ArticleUse use =
            articles::articleUse(Table1->connection(), Table1->field(QStringLiteral("KOD")).asString());
        if (use.recipes > 0) why << QStringLiteral("Ezt az anyagot %1 recept használja.").arg(use.recipes);
        if (use.openDocuments > 0)
            why << QStringLiteral("Ez az anyag %1 le nem zárt bizonylat tételében szerepel.")
                       .arg(use.openDocuments);
        ui::showMessage(why.join(QLatin1Char('\n')));
    } else if (const std::optional<bool> yes = confirmDeleteInUse(QString::fromUtf8(kDeleteQuestion))) {
        if (*yes) Table1->deleteRecord();
    } else if (ui::askYesNo(QString::fromUtf8(kDeleteQuestion))) {
        Table1->deleteRecord();
    }
    refreshTable();
    DBGrid1->setFocus();
}

// Enter leaves the form exactly as "OK" does.
void Tfforaktar::returnExit() {
    okExit();
}

// Accepts the form with the text of betuk as it stands, without going through okExit.
void Tfforaktar::ervenyesKilepes() {
    closeWith(betuk->text(), QDialog::Accepted);
}

// Sorts by room, then shelf, then number on the shelf, the way stock is counted. foindex keeps its
// old value, and formDeactivate puts the first order back.
void Tfforaktar::leltarSorrend() {
    Table1->setIndexFieldNames(QStringLiteral("helyseg; polc; sorszama"));
}

void Tfforaktar::feldolgozas() {
    // The four widths belong to the columns of the export grid. The first is at least 80 and grows
    // to hold an article code; the empty caption adds no need of its own.
    fillExportGrid(articles::articleGridHeader(), articles::articleGridRow,
                   {fitted("KOD", QString(), 80), 400, 50, 50});
    // Shows the export tab by its place as the last one. A tab added after buildExportTab would be
    // opened instead.
    PageControl1->setCurrentIndex(PageControl1->count() - 1);
}

// Writes the rows gathered by feldolgozas, so that has to run first; the text passed here tells
// the user so. The file name is read from ed_excelnev when the rows are written.
QString Tfforaktar::irdKiExcelbe() {
    return writeExportGrid(QStringLiteral("Előbb a \"Cikktörzs feldolgozása\" gombbal töltse fel a táblát."),
                           [this](const std::vector<QStringList>& rows) {
                               return articles::writeArticleSheet(rows, ed_excelnev->text());
                           });
}

void Tfforaktar::kjToKcal() {
    if (Table1->isEmpty()) return;
    const double kj = Table1->field(QStringLiteral("KALORIA")).asFloat();
    // Zero counts as not filled in. Going on would overwrite a kcal value entered by hand with 0.
    if (kj == 0) return;
    Table1->edit();
    Table1->field(QStringLiteral("KALORIA_KK")).setAsFloat(kj / 4.18);
    Table1->post();
}

// The reverse of kjToKcal with the same factor: 200 kcal gives 200 * 4.18 = 836 kJ. Keep the two
// factors equal, or converting there and back would drift.
void Tfforaktar::kcalToKj() {
    if (Table1->isEmpty()) return;
    const double kcal = Table1->field(QStringLiteral("KALORIA_KK")).asFloat();
    if (kcal == 0) return;
    Table1->edit();
    Table1->field(QStringLiteral("KALORIA")).setAsFloat(kcal * 4.18);
    Table1->post();
}

void Tfforaktar::print() {
    // The article list, in the order the browser shows.
    launch::status(QStringLiteral("Nyomtatás"));
    // The list gets the field names of the current order, so after leltarSorrend it is printed by
    // room, shelf and number.
    Tpanyagok list(Table1->indexFieldNames());
    list.preview(this);
}

// Typing in a grid searches by name, whichever of the three orders is chosen.
void Tfforaktar::typeAhead(QChar typed) {
    typeAheadBy(typed, QStringLiteral("nev"));
}

#include "moc_fforaktar.cpp"
