#include "master/fugyfelek.h"

#include "common/dolgozom.h"
#include "common/shell.h"
#include "common/launch.h"
#include "master/article_export.h"
#include "master/exportpage.h"
#include "master/fbevelaimp.h"
#include "master/partner_export.h"
#include "master/pugyfelek.h"
#include "master/serial_codes.h"
#include "master/typeahead.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "platform/ui/shellopen.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <optional>

namespace {

const char* const kMenuDeleteQuestion = " Valoban akarja törölni az Ügyfelet ?";

CodeTableSpec makeSpec() {
    CodeTableSpec s;
    s.name = QStringLiteral("fugyfelek");
    s.caption = QStringLiteral("Vásárló - eladó ügyfelek táblázata");
    s.table = QStringLiteral("ugyfelek");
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

Tfugyfelek::Tfugyfelek(QWidget* parent) : TCodeTable(makeSpec(), parent) {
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
        QAction* a = PopupMenu1->addAction(caption);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut);
        if (action) connect(a, &QAction::triggered, this, [action] { ui::guarded(action); });
        return a;
    };
    item(QStringLiteral("Adatsor módositása"), QKeySequence(Qt::ALT | Qt::Key_M), [this] { modifyRow(); });
    item(QStringLiteral("Uj ügyfél felvétele"), QKeySequence(Qt::Key_Insert), [this] { insertRow(); });
    item(QStringLiteral("Ügyfél törlése"), QKeySequence(Qt::ALT | Qt::Key_Delete),
         [this] { deleteRow(QString::fromUtf8(kMenuDeleteQuestion)); });
    PopupMenu1->addSeparator();
    auto focusFilter = [this] { mszuro->setFocus(); };
    auto focusOrder = [this] {
        if (RadioButton1) (foindex == 2 ? RadioButton2 : RadioButton1)->setFocus();
    };
    item(QStringLiteral("Keresés"), QKeySequence(Qt::ALT | Qt::Key_K), focusFilter);
    item(QStringLiteral("Szükito kifejezésités"), QKeySequence(Qt::ALT | Qt::Key_S), focusFilter);
    item(QStringLiteral("Rendezettség kod Szerinti"), QKeySequence(Qt::ALT | Qt::Key_R), focusOrder);
    item(QStringLiteral("Rendezettség NÉV szerinti"), QKeySequence(Qt::ALT | Qt::Key_N), focusOrder);
    PopupMenu1->addSeparator();
    auto print = [this] { listazas(false, QStringLiteral("Ügyféllista ")); };
    item(QStringLiteral("Nyomtatás"), QKeySequence(Qt::ALT | Qt::Key_P), print);
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_K), focusFilter);
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_S), focusFilter);
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_R), focusOrder);
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_N), focusOrder);
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_P), print);
    buildExportTab();
}

Tfugyfelek::~Tfugyfelek() = default;

void Tfugyfelek::buildExportTab() {
    const master::ExportPage e = master::buildExportPage(QStringLiteral("Ügyféltörzs feldolgozása"),
                                                         QString::fromLatin1(articles::kPartnerSheetName));
    Btn_feldolgozas = e.feldolgozas;
    ed_excelnev = e.excelnev;
    kell_nezni = e.kellNezni;
    Btn_excel = e.excel;
    StringGrid1 = e.grid;
    PageControl1->addTab(e.page, QStringLiteral("Export -> xls"));
    connect(Btn_feldolgozas, &QPushButton::clicked, this, [this] { ui::guarded([this] { feldolgozas(); }); });
    connect(Btn_excel, &QPushButton::clicked, this, [this] { ui::guarded([this] { irdKiExcelbe(); }); });
}

void Tfugyfelek::formCreate() {
    TCodeTable::formCreate();
    mszuromezonev = QStringLiteral("nev1");
    // Rows with an empty code at the start of the table are left-overs of
    // unfinished entries: they go.
    Table1->first();
    while (!Table1->isEmpty() && Table1->field(QStringLiteral("KOD")).asString().trimmed().isEmpty())
        Table1->deleteRecord();
    Table1->first();
}

void Tfugyfelek::formShow() {
    TCodeTable::formShow();
    // Every showing begins on the partners, not on the export page left
    // open last time: as a picker the grid must be in view and hold the focus.
    PageControl1->setCurrentIndex(0);
}

void Tfugyfelek::activate() {
    if (!Table1->isActive()) return;
    refreshTable();
    mszuro->clear();
    Table1->setFiltered(false);
    setOrder(2);
    if (!betuk->text().isEmpty()) {
        Table1->setIndexFieldNames(QStringLiteral("kod"));
        Table1->locate(QStringLiteral("kod"), betuk->text().left(5), db::kPrefixLookup);
        Table1->setIndexFieldNames(QStringLiteral("nev1"));
    }
    DBGrid1->setFocus();
}

void Tfugyfelek::formDeactivate() {
    // A row in the partner dialog stays in its place (and unstored) until the dialog closes.
    if (Table1->isActive() && !Table1->isEditing()) setOrder(1);
    TCodeTable::formDeactivate();
}

void Tfugyfelek::showDialog() {
    if (!Fbevelaimp()) {
        Fbevelaimp.set(new TFbevelaimp);
        Fbevelaimp()->runCreate();
    }
    Fbevelaimp()->bind(Table1);
    Fbevelaimp()->showModal();
    // Whatever closed the dialog, no row stays half-edited behind it.
    if (Table1->isEditing()) Table1->cancel();
}

void Tfugyfelek::insertRow() {
    if (!Table1->isActive()) return;
    Busy busy(this);
    ui::StatusLine::Trail trail(statusLine(), QStringLiteral("Uj ügyfél ->"));
    Table1->checkBrowseMode();
    // Numbered from the whole table, whatever the filter shows.
    const QString code =
        articles::nextSerialCode(Table1->connection(), QStringLiteral("ugyfelek"), QStringLiteral("KOD"), 5);
    Table1->setIndexFieldNames(QStringLiteral("kod"));
    Table1->last();
    Table1->append();
    Table1->field(QStringLiteral("KOD")).setAsString(code);
    showDialog();
    Table1->setIndexFieldNames(orderFields());
    refreshTable();
    DBGrid1->setFocus();
}

void Tfugyfelek::modifyRow() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    Busy busy(this);
    {
        ui::StatusLine::Trail trail(statusLine(), QStringLiteral("Ügyfél adatmodositás ->"));
        Table1->edit();
        showDialog();
    }
    refreshTable();
    DBGrid1->setFocus();
}

void Tfugyfelek::deleteRow(const QString& question) {
    std::optional<ui::StatusLine::Trail> trail;
    if (question == QString::fromUtf8(kMenuDeleteQuestion))
        trail.emplace(statusLine(), QStringLiteral("Ügyfél törlése->"));
    TCodeTable::deleteRow(question);
}

void Tfugyfelek::listazas(bool landscape, const QString& status) {
    launch::status(status);
    const bool byCode = foindex == 1;
    std::unique_ptr<Tpugyfelek> list =
        landscape ? std::make_unique<Tpugyfelek_fekvo>(byCode) : std::make_unique<Tpugyfelek>(byCode);
    list->preview(this);
}

void Tfugyfelek::feldolgozas() {
    const QStringList header = articles::partnerGridHeader();
    std::vector<QStringList> rows{header};
    rows.reserve(size_t(Table1->recordCount()) + 1);
    if (dolgozom()) dolgozom()->show();
    const quint64 mark = Table1->isEmpty() ? 0 : Table1->bookmark();
    Table1->disableControls();
    try {
        for (Table1->first(); !Table1->eof(); Table1->next()) {
            const QStringList row = articles::partnerGridRow(*Table1);
            if (dolgozom()) dolgozom()->progress(row.value(0) + QLatin1Char(' ') + row.value(1));
            rows.push_back(row);
        }
    } catch (...) {
        Table1->enableControls();
        if (dolgozom()) dolgozom()->hide();
        throw;
    }
    if (mark) Table1->gotoBookmark(mark);
    Table1->enableControls();
    if (dolgozom()) dolgozom()->hide();
    // The grid takes every row in one step.
    StringGrid1->cells().reset(std::move(rows), {}, int(header.size()));
    const int widths[] = {80, 400, 400, -1, 200};
    for (int c = 0; c < int(std::size(widths)); ++c)
        if (widths[c] > 0) StringGrid1->setColumnWidth(c, widths[c]);
}

QString Tfugyfelek::irdKiExcelbe() {
    if (StringGrid1->cells().rowCount() < 2) {
        // Nothing processed yet: there is nothing to write.
        ui::showMessage(QStringLiteral("Előbb az \"Ügyféltörzs feldolgozása\" gombbal töltse fel a táblát."));
        return QString();
    }
    std::vector<QStringList> rows;
    rows.reserve(size_t(StringGrid1->cells().rowCount()));
    for (int r = 0; r < StringGrid1->cells().rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < StringGrid1->cells().columnCount(); ++c)
            cells << StringGrid1->text(r, c);
        rows.push_back(cells);
    }
    const QString path =
        articles::writeGridSheet(rows, ed_excelnev->text(), StringGrid1->cells().columnCount());
    if (kell_nezni->isChecked())
        ui::shellOpen(path);
    else
        ui::showMessage(QStringLiteral(" Az excel tábla elkészült"));
    return path;
}

void Tfugyfelek::typeAhead(QChar typed) {
    QString text = betuk->text() + typed;
    const coderules::Found found = articles::guardedTypeAhead(*Table1, text, QStringLiteral("kod"),
                                                              QStringLiteral("nev1"), orderFields());
    betuk->setText(text);
    if (found == coderules::Found::Nothing) playSound(QStringLiteral("nincs"));
}

#include "moc_fugyfelek.cpp"
