/*
 * Shows the partner table ugyfelek for browsing, picking, editing, listing and export.
 * partnerSpec() configures the shared browser, and the constructor adds the list buttons, a popup
 * menu and the export page. Activation lifts the filter, sorts by name and looks up the code
 * waiting in betuk; deactivation normally puts the table back in code order. New and changed rows
 * go through the dialog that boundDialog() ties to Table1. An export takes two steps:
 * feldolgozas() fills the grid, then irdKiExcelbe() writes it out.
 */
#include "master/fugyfelek.h"

#include "common/shell.h"
#include "common/launch.h"
#include "master/article_export.h"
#include "master/fbevelaimp.h"
#include "master/partner_export.h"
#include "master/pugyfelek.h"
#include "master/serial_codes.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <optional>

namespace {

// Also the mark by which deleteRow() knows a delete from the menu: the text is compared there, so
// the menu item and the comparison must use this one constant.
const char* const kMenuDeleteQuestion = " Valoban akarja törölni az Ügyfelet ?";

CodeTableSpec partnerSpec() {
    CodeTableSpec s;
    s.name = fugyfelek.name();
    s.caption = QStringLiteral("Vásárló - eladó ügyfelek táblázata");
    s.table = QStringLiteral("ugyfelek");
    // The name column is NEV1 in this table, not NEV, so the settings that search or order by name
    // have to say so.
    s.nameField = QStringLiteral("NEV1");
    s.sizeable = true;
    s.titles = true;
    s.columns = {ui::GridColumn(QStringLiteral("KOD"), QStringLiteral("Kód"), 60),
                 ui::GridColumn(QStringLiteral("NEV1"), QStringLiteral("Cég neve:"), 220),
                 ui::GridColumn(QStringLiteral("IRSZAM"), QStringLiteral("ir.sz."), 50),
                 ui::GridColumn(QStringLiteral("VAROS"), QStringLiteral("Település"), 130),
                 ui::GridColumn(QStringLiteral("CIM"), QStringLiteral("Címe"), 160),
                 ui::GridColumn(QStringLiteral("OSTERMIGSZ"), QStringLiteral("Österm.ig.sz."), 80)};
    s.memoLabel = QStringLiteral("A sávval jelölt Ügyfélhez rendelt informácó:");
    s.searchLabel = QStringLiteral("Sorszám keresés");
    s.searchHint = QStringLiteral("Számlakereső ablak");
    s.filterHint = QStringLiteral("Szükitési kulcs");
    s.chooserItems = {QStringLiteral("Cégh neve"), QStringLiteral("Sorszám"), QStringLiteral("Település"),
                      QStringLiteral("Információ")};
    s.chooserText = QStringLiteral("nev");
    s.chooserMap = {{QStringLiteral("Cégh neve"), QStringLiteral("nev1")},
                    {QStringLiteral("Sorszám"), QStringLiteral("kod")},
                    {QStringLiteral("Település"), QStringLiteral("varos")},
                    {QStringLiteral("Információ"), QStringLiteral("informacio")}};
    s.pageTab = QStringLiteral("Alapadatok");
    s.pageRows = 7;
    s.orderChoice = true;
    s.orderCodeCaption = QStringLiteral("Sorszáma");
    s.orderNameCaption = QStringLiteral("Vevő neve");
    s.orderedAtCreation = false;
    s.search.codeField = QStringLiteral("kod");
    s.search.nameField = QStringLiteral("nev1");
    s.search.codeLimit = 0;
    s.search.nameLimit = 0;
    s.search.resetAfterFive = false;
    s.search.keepFoundOrder = true;
    s.deleteQuestion = QStringLiteral(" Valóban akarja törölni az ügyfelet ?");
    s.menuDeleteQuestion = QString::fromUtf8(kMenuDeleteQuestion);
    s.popupOnForm = true;
    s.popupModify = true;
    s.popupExits = false;
    s.refreshOnActivate = true;
    return s;
}

ui::StatusLine* statusLine() {
    return shell::window() ? shell::window()->statusLine() : nullptr;
}

} // namespace

Tfugyfelek::Tfugyfelek(QWidget* parent) : TMasterBrowser(partnerSpec(), parent) {
    BitBtn3->setText(QStringLiteral("Új ügyfél"));
    BitBtn4->setText(QStringLiteral("Javít"));
    bitbtn12->setToolTip(QStringLiteral("Adatsor törlése,DEL bill,"));
    BitBtn9->setText(QStringLiteral("Megszakitás"));
    // The partner form pages by the grid's own keys only.
    for (QPushButton* b : {BitBtn6, bitbtn11, BitBtn1, BitBtn2, bitbtn10, BitBtn5})
        b->hide();
    Btn_lista = new QPushButton(QStringLiteral("Listázás"), this);
    Btn_lista_fekvo = new QPushButton(QStringLiteral("Listázás (felvő)"), this);
    buttonRow()->insertWidget(buttonRow()->indexOf(bitbtn12), Btn_lista);
    // The index is looked up anew because the first insert moved the delete button: if that stood
    // at 3, Btn_lista takes 3, this button takes 4 and the delete button ends at 5.
    buttonRow()->insertWidget(buttonRow()->indexOf(bitbtn12), Btn_lista_fekvo);
    connect(Btn_lista, &QPushButton::clicked, this, [this] { ui::guarded([this] { listazas(false); }); });
    connect(Btn_lista_fekvo, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { listazas(true); }); });
    // The button refreshes the table after the delete; the popup does not.
    connect(bitbtn12, &QPushButton::clicked, this, [this] { ui::guarded([this] { refreshTable(); }); });

    // The popup menu "ugyfelmenu": Alt+M, Ins and Alt+Del are the template's form shortcuts.
    PopupMenu1->clear();
    PopupMenu1->setObjectName(QStringLiteral("ugyfelmenu"));
    auto item = [this](const QString& caption, const QKeySequence& key, std::function<void()> action) {
        return popupItem(caption, key, std::move(action));
    };
    item(QStringLiteral("Adatsor módositása"), QKeySequence(Qt::ALT | Qt::Key_M), [this] { modifyRow(); });
    item(QStringLiteral("Uj ügyfél felvétele"), QKeySequence(Qt::Key_Insert), [this] { insertRow(); });
    item(QStringLiteral("Ügyfél törlése"), QKeySequence(Qt::ALT | Qt::Key_Delete),
         [this] { deleteRow(QString::fromUtf8(kMenuDeleteQuestion)); });
    PopupMenu1->addSeparator();
    auto focusFilter = [this] { mszuro->setFocus(); };
    auto focusOrder = [this] {
        // Focuses the button of the order in force (foindex 2 is the second) and leaves the order
        // itself alone. Without the radio buttons it does nothing.
        if (RadioButton1) (foindex == 2 ? RadioButton2 : RadioButton1)->setFocus();
    };
    item(QStringLiteral("Keresés"), QKeySequence(Qt::ALT | Qt::Key_K), focusFilter);
    item(QStringLiteral("Szükito kifejezésités"), QKeySequence(Qt::ALT | Qt::Key_S), focusFilter);
    item(QStringLiteral("Rendezettség kod Szerinti"), QKeySequence(Qt::ALT | Qt::Key_R), focusOrder);
    item(QStringLiteral("Rendezettség NÉV szerinti"), QKeySequence(Qt::ALT | Qt::Key_N), focusOrder);
    PopupMenu1->addSeparator();
    auto print = [this] { listazas(false, QStringLiteral("Ügyféllista ")); };
    item(QStringLiteral("Nyomtatás"), QKeySequence(Qt::ALT | Qt::Key_P), print);
    // The lower menu keys are registered on the form as well, with the same actions, so they work
    // while the menu is closed.
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_K), focusFilter);
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_S), focusFilter);
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_R), focusOrder);
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_N), focusOrder);
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_P), print);
    buildExportTab(QStringLiteral("Ügyféltörzs feldolgozása"),
                   QString::fromLatin1(articles::kPartnerSheetName), QString(),
                   QStringLiteral("Export -> xls"));
}

Tfugyfelek::~Tfugyfelek() = default;

void Tfugyfelek::formCreate() {
    TCodeTable::formCreate();
    mszuromezonev = QStringLiteral("nev1");
    dropUnfinishedRows();
}

void Tfugyfelek::formShow() {
    TCodeTable::formShow();
    // Every showing begins on the partners, not on the export page left
    // open last time: as a picker the grid must be in view and hold the focus.
    PageControl1->setCurrentIndex(0);
}

void Tfugyfelek::activate() {
    // On a closed table nothing is touched, so the filter text and betuk stay as they are.
    if (!Table1->isActive()) return;
    refreshTable();
    mszuro->clear();
    // Lifted before the search, so that locate() is not confined to the rows of the last filter.
    Table1->setFiltered(false);
    setOrder(2);
    if (!betuk->text().isEmpty()) {
        // The lookup runs in kod order, after which the order by name is restored. Only the first
        // five characters count: "0012345" looks for "00123", while a shorter text can find a code
        // that begins with it. A miss is not reported.
        Table1->setIndexFieldNames(QStringLiteral("kod"));
        Table1->locate(QStringLiteral("kod"), betuk->text().left(5), db::kPrefixLookup);
        Table1->setIndexFieldNames(QStringLiteral("nev1"));
    }
    DBGrid1->setFocus();
}

// The counterpart of activate(): name order while the form is in use, code order when it is left.
void Tfugyfelek::formDeactivate() {
    // A row in the partner dialog stays in its place (and unstored) until the dialog closes.
    if (Table1->isActive() && !Table1->isEditing()) setOrder(1);
    TCodeTable::formDeactivate();
}

ui::Form* Tfugyfelek::boundDialog() {
    TFbevelaimp* dialog = ensureStartSet(Fbevelaimp);
    // Bound at each call, so the dialog works on this browser's table whatever it was bound to
    // before.
    dialog->bind(Table1);
    return dialog;
}

void Tfugyfelek::insertRow() {
    NewRow how;
    how.trail = QStringLiteral("Uj ügyfél ->");
    how.fromLast = true;
    how.focusGrid = true;
    // Numbered from the whole table, whatever the filter shows.
    insertThroughDialog(how, [this] {
        return articles::nextSerialCode(Table1->connection(), QStringLiteral("ugyfelek"),
                                        QStringLiteral("KOD"), 5);
    });
}

void Tfugyfelek::modifyRow() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    // Lives to the end of the method and so covers the refresh too; the trail in the inner block
    // is gone before that.
    Busy busy(this);
    {
        ui::StatusLine::Trail trail(statusLine(), QStringLiteral("Ügyfél adatmodositás ->"));
        Table1->edit();
        showDialog();
    }
    // Done whether or not the dialog stored the row, since its outcome is not looked at here.
    refreshTable();
    DBGrid1->setFocus();
}

void Tfugyfelek::deleteRow(const QString& question) {
    // Optional because it is made in one case only, yet must live until the delete below is over.
    // A call with another question, or an empty one, leaves no trail here.
    std::optional<ui::StatusLine::Trail> trail;
    if (question == QString::fromUtf8(kMenuDeleteQuestion))
        trail.emplace(statusLine(), QStringLiteral("Ügyfél törlése->"));
    TCodeTable::deleteRow(question);
}

void Tfugyfelek::listazas(bool landscape, const QString& status) {
    launch::status(status);
    // The list follows the browser's order: foindex 1 asks for it by code, any other value does
    // not.
    const bool byCode = foindex == 1;
    std::unique_ptr<Tpugyfelek> list =
        landscape ? std::make_unique<Tpugyfelek_fekvo>(byCode) : std::make_unique<Tpugyfelek>(byCode);
    // The list is destroyed when this method returns, so preview() has to be through with it by
    // then.
    list->preview(this);
}

void Tfugyfelek::feldolgozas() {
    // The header and the row function must agree on the columns, as the grid is filled from both.
    fillExportGrid(articles::partnerGridHeader(), articles::partnerGridRow, {80, 400, 400, -1, 200});
}

QString Tfugyfelek::irdKiExcelbe() {
    // The text is for a grid that has not been filled yet. The callback reads the file name and
    // the column count when it runs, not when it is handed over.
    return writeExportGrid(
        QStringLiteral("Előbb az \"Ügyféltörzs feldolgozása\" gombbal töltse fel a táblát."),
        [this](const std::vector<QStringList>& rows) {
            return articles::writeGridSheet(rows, ed_excelnev->text(), StringGrid1->cells().columnCount());
        });
}

void Tfugyfelek::typeAhead(QChar typed) {
    // Searches by nev1 to match the order that activate() sets.
    typeAheadBy(typed, QStringLiteral("nev1"));
}

#include "moc_fugyfelek.cpp"
