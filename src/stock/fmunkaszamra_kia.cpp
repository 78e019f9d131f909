/*
 * Browses the material issues made to work numbers, with one grid for the documents, one for their
 * costs and one for the lines of the current document. New, modified and copied documents go
 * through the mszkiimp editor, and deriveHead() completes the head of each. The recalculations run
 * through fromCurrent(), which starts at the current document, reloads the tables and returns to
 * that document. Cost per portion and margin are never entered here: they are calculated fields of
 * the head table. Filters are lifted before a document is added or changed.
 */
#include "stock/fmunkaszamra_kia.h"

#include "common/launch.h"
#include "common/registry.h"
#include "common/settings.h"
#include "components/grid/rdbgrid.h"
#include "components/propsave/propsavemain.h"
#include "components/grid/rdbgridspropsave.h"
#include "components/controls/xlsexport.h"
#include "components/zelkcompconfig.h"
#include "platform/db/connection.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "stock/issue_documents.h"
#include "stock/issue_prints.h"
#include "stock/issue_rules.h"
#include "stock/mszkiimp.h"
#include "stock/price_check_launch.h"
#include "stock/stock_rules.h"
#include "master/fmunkaszamok.h"

#include <QGuiApplication>
#include <QScreen>

using namespace stock;

namespace {

// The two lists are read in step: entry i of the first is entry i of the second divided by the
// portions. They need the same length and order, or a nutrient would be shown under another's
// name.
const char* const kPortionFields[] = {
    "kaloria_adag", "szenhidrat_adag", "koleszterin_adag", "feherje_adag", "zsir_adag", "cukor_adag",
    "so_adag",      "tele_zsir_adag",  "tran_zsir_adag",   "t1_adag",      "t2_adag"};
const char* const kPortionSources[] = {"KALORIA", "SZENHIDRAT", "KOLESZTERI", "FEHERJE", "ZSIR", "CUKOR",
                                       "SO",      "TELE_ZSIR",  "TRAN_ZSIR",  "T1",      "T2"};

// The heads' values recomputed from a document on; work numbers not found are named.
std::function<void(const QString&)> recomputation(issue::HeadValues values) {
    // The choice of values is captured by copy, because the returned function is called after this
    // one has ended. Unknown work numbers give a warning after the run; they do not undo it.
    return [values](const QString& kod) {
        const issue::HeadTotals t = issue::recomputeFrom(db::Connection::main(), kod, values);
        if (!t.unknownWorkNumbers.isEmpty()) ui::showWarning(t.unknownText());
    };
}

} // namespace

// The calculated fields come before buildWindow(), whose grids show adagegysegar and arres by
// name.
Tfmunkaszamra_kia::Tfmunkaszamra_kia(QWidget* parent) : DocumentBrowser(DocKind::Issue, parent) {
    setObjectName(fmunkaszamra_kia.name());
    setCaption(QStringLiteral("Anyagkiadás munkaszámra a föraktár készletéből"));
    Table1->addCalcField(QStringLiteral("mindosszesen"), db::FieldType::Float);
    Table1->field(QStringLiteral("mindosszesen")).def().displayFormat = QStringLiteral("###,###.- Ft");
    Table1->addCalcField(QStringLiteral("adagegysegar"), db::FieldType::Float);
    Table1->addCalcField(QStringLiteral("arres"), db::FieldType::Float);
    for (const char* f : kPortionFields)
        Table1->addCalcField(QLatin1String(f), db::FieldType::Float);
    munkaszamok =
        addCodeNames(QStringLiteral("munkaszamok"), QStringLiteral("munkaszamok"), 40, QStringLiteral("NEV"));
    Table1->onCalcFields = [](db::DataSet& ds) {
        auto f = [&ds](const char* name) { return ds.field(QLatin1String(name)); };
        const double total = f("SZAMLFT").asFloat() + f("AFA_ERTEK").asFloat();
        const double portions = f("ADAGSZAM").asFloat();
        const double norm = f("NORMA").asFloat();
        f("mindosszesen").setAsFloat(total);
        // For a cost of 10000 and VAT of 2700 over 10 portions, the total is 12700 and a portion
        // costs 1270. With no portions the cost counts as 0 for the margin, and the unit cost
        // field is not set.
        const double perPortion = portions != 0 ? total / portions : 0;
        if (portions != 0) f("adagegysegar").setAsFloat(perPortion);
        // The margin is the norm less the cost of a portion: 1500 less 1270 gives 230. Without a
        // norm it is 0, not a loss of the full cost; with a norm but no portions it is the whole
        // norm.
        f("arres").setAsFloat(norm != 0 ? norm - perPortion : 0);
        if (portions != 0)
            for (size_t i = 0; i < std::size(kPortionFields); ++i)
                f(kPortionFields[i]).setAsFloat(f(kPortionSources[i]).asFloat() / portions);
    };
    addLineValueField(*Table2, DocKind::Issue);
    buildWindow();
    resize(1000, 700);
}

Tfmunkaszamra_kia::~Tfmunkaszamra_kia() = default;

void Tfmunkaszamra_kia::buildWindow() {
    buildCommon();
    dbgrid1 =
        addHeadGrid(QStringLiteral("Anyagfelhasználási bizonylatok"),
                    {plainColumn("KOD", "Bizszám", 75), maskedColumn("ADAGSZAM", "Adag", "0", 45),
                     plainColumn("AVKOD", "Msz", 55), plainColumn("vevonev", "Munkaszám értelmezése", 200),
                     plainColumn("BIZSZAM", "Bizszám", 90), plainColumn("DATUM", "Kiáll.dátuma", 85),
                     plainColumn("LEZARVA", "L", 25), plainColumn("AVNEV", "Megjegyzés", 250)});
    dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    // The cast relies on newGrid() making each grid of this form a TrDBGrid. This grid's unit cost
    // and margin come from the calculated fields of the head table.
    DBGrid3 = static_cast<TrDBGrid*>(addHeadGrid(
        QStringLiteral("Pénzügyi kimutatás"),
        {plainColumn("KOD", "Bizszám", 75), plainColumn("AVKOD", "Msz", 55),
         plainColumn("vevonev", "Munkaszám neve", 180), plainColumn("DATUM", "Kiáll.dátuma", 85),
         maskedColumn("ADAGSZAM", "Adagok.sz.", "0", 70), maskedColumn("NORMA", "Norma", "###,##0.00", 80),
         maskedColumn("SZAMLFT", "önk.értéke", "###,###,##0.00", 100),
         maskedColumn("adagegysegar", "Önk.egységár", "###,##0.00", 90),
         maskedColumn("arres", "Árrés", "###,##0.00", 80), plainColumn("UTTORES", "T", 30)}));
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid2->setColumns({plainColumn("CIKKSZAM", "Anyagkód", 95),
                         plainColumn("NEV", "Tétel megnevezése", 260),
                         maskedColumn("KESZLET", "Kia.me.", "0.00", 80), plainColumn("MEGYSEG", "M.e.", 40),
                         maskedColumn("EGYSEGAR", "Egységár", "###,##0.00", 100),
                         maskedColumn("szamitott_ertek", "Érték", "###,###,##0.00", 110),
                         maskedColumn("SZAZALEK1", "Sz%", "0.##", 45)});
    DBGrid2->setDataSet(Table2);
    // The filters: the bar on both head grids, the funnels on the first
    // grid's number, voucher, date, work number and note.
    auto& filters = racsok()[0]->OptionsEx2().Filters;
    filters.SetTextBar(true);
    filters.SetFunnelBtn(true);
    racsok()[0]->FieldsFilterButton = {QStringLiteral("KOD"), QStringLiteral("BIZSZAM"),
                                       QStringLiteral("DATUM"), QStringLiteral("AVKOD"),
                                       QStringLiteral("AVNEV")};
    DBGrid3->OptionsEx2().Filters.SetTextBar(true);
    setGridOptions();
    for (TrDBGrid* g : racsok())
        g->Loaded();

    BitBtn10 = addButton(QStringLiteral("Új"), "BitBtn10", [this] { ujBizonylat(); });
    BitBtn7 = addButton(QStringLiteral("Javít"), "BitBtn7", [this] { javitas(); });
    BitBtn3 = addButton(QStringLiteral("Új másolva"), "BitBtn3", [this] { ujMasolva(); });
    BitBtn11 = addButton(QStringLiteral("Nyomtat"), "BitBtn11", [this] { nyomtatas(); });
    BitBtn9 = addButton(QStringLiteral("Milyen ?"), "BitBtn9", [this] { milyen(); });
    Button3 = addButton(QStringLiteral("Fejsor össz."), "Button3", [this] { fejsorOsszesen(); });
    addNavigation();
    // BitBtn12 is no further button but a second pointer to the one behind BitBtn2. Changing its
    // object name means that a search by name finds it as BitBtn12.
    BitBtn12 = BitBtn2;
    BitBtn12->setObjectName(QStringLiteral("BitBtn12"));
    Bbtup->hide();
    bbtpgup->hide();

    // The popup: the receipts' entries without an action are not this form's.
    for (QAction* a : Bevetelmenu->actions())
        if (a->text() == QStringLiteral("tétel törlése") || a->text() == QStringLiteral("Szükités") ||
            a->text() == QStringLiteral("Rendezettség váltása"))
            Bevetelmenu->removeAction(a);
    // The action is copied into the connection, since this local helper is gone by the time an
    // entry is clicked. Each entry added through it runs inside ui::guarded.
    auto item = [this](const QString& text, std::function<void()> f) {
        connect(Bevetelmenu->addAction(text), &QAction::triggered, this, [f] { ui::guarded(f); });
    };
    item(QStringLiteral("Szürők alaphelyzetbe állítása"), [this] { szurokAlaphelyzet(); });
    item(QStringLiteral("Ablakoszlop szélesség alaphelyzetbe állítása"), [this] { oszlopokAlaphelyzet(); });
    item(QStringLiteral("Aktív táblázat exportálása XLS-be"), [this] { aktivExport(); });
    item(QStringLiteral("Teljes bizonylat fejsor exportálása XLS-be"), [this] { fejsorExport(); });
    Bevetelmenu->addSeparator();
    item(QStringLiteral("Felhasználások, normaelszámolás"), [this] { Button1Click(); });
    item(QStringLiteral("Önköltség újraszámolása"), [this] { Button2Click(); });
    item(QStringLiteral("Tételek dátumának javítása"), [this] { Button4Click(); });
    item(QStringLiteral("Tételek újratöltése a receptből"), [this] { Button9Click(); });
    item(QStringLiteral("Bizonylat lezárása"), [this] { lezarogombClick(); });
}

// Makes the grids of the richer type that racsok() and the filter, width and property code depend
// on. A plain ui::DBGrid returned from here would turn their static casts into undefined
// behaviour.
ui::DBGrid* Tfmunkaszamra_kia::newGrid(QWidget* parent) {
    auto* g = new TrDBGrid(parent);
    g->OptionsEx2().ActivateOptionsEx2 = true;
    return g;
}

void Tfmunkaszamra_kia::setGridOptions() {
    // Titles, sizing, column and row lines, tabs, whole rows selected and
    // shown without the focus, deletes confirmed, an insert cancelled on
    // exit; no indicator, no editing, no title click event.
    const TDBGridOptions options = GridOpt(dgTitles) | GridOpt(dgColumnResize) | GridOpt(dgColLines) |
                                   GridOpt(dgRowLines) | GridOpt(dgTabs) | GridOpt(dgRowSelect) |
                                   GridOpt(dgAlwaysShowSelection) | GridOpt(dgConfirmDelete) |
                                   GridOpt(dgCancelOnExit);
    for (TrDBGrid* g : racsok())
        g->SetOptions(options);
    // The financial grid differs from the common set only in having no row lines, so it is set
    // again after the loop, which would otherwise give them back.
    DBGrid3->SetOptions(options & ~GridOpt(dgRowLines));
    for (TColumn* c :
         {racsok()[0]->ColumnByField(QStringLiteral("DATUM")),
          DBGrid3->ColumnByField(QStringLiteral("DATUM")), DBGrid3->ColumnByField(QStringLiteral("SZAMLFT"))})
        if (c) c->ButtonStyle = cbsEllipsis;
    // The line grid keeps the legacy option set; its titles hint their field names.
    auto* lines = racsok()[1];
    // This has to follow newGrid(), which switches the extended options on for each grid it makes.
    lines->OptionsEx2().ActivateOptionsEx2 = false;
    for (const char* name : {"AFA", "KESZLET", "NEV", "MEGYSEG", "CIKKSZAM"})
        lines->Title_SetHint(QString::fromLatin1(name), QString::fromLatin1(name));
}

// The order is fixed: document heads, lines, financial grid. Callers pick the first two by index,
// so a new grid belongs at the end.
std::array<TrDBGrid*, 3> Tfmunkaszamra_kia::racsok() const {
    return {static_cast<TrDBGrid*>(dbgrid1), static_cast<TrDBGrid*>(DBGrid2), DBGrid3};
}

void Tfmunkaszamra_kia::formCreate() {
    munkaszamok->open();
    Table1->open();
    Table2->open();
    betuk->clear();
    Table1->first();
    PropSaveMain1 = new TPropSaveMain(this);
    PropSaveMain1->setObjectName(QStringLiteral("PropSaveMain1"));
    PropSaveMain1->PropSaveEvents = pseFormShowHide;
    DBGridsPropSave1 = new TrDBGridsPropSave(this);
    DBGridsPropSave1->setObjectName(QStringLiteral("DBGridsPropSave1"));
    DBGridsPropSave1->StoreColumnsProp = true;
    DBGridsPropSave1->StoreDesignSetting = true;
    // These names must agree with the object names of the grids, two of which are given in
    // buildWindow(); renaming a grid there means changing this list too.
    DBGridsPropSave1->Components = {QStringLiteral("dbgrid1"), QStringLiteral("DBGrid2"),
                                    QStringLiteral("DBGrid3")};
    DBGridsPropSave1->setPropSaveMain(PropSaveMain1);
    // The file is set before loaded() is called. It may still be null at this point, in which case
    // formShow() attaches it later.
    PropSaveMain1->setPropSaveFile(GlobalCfg().Global_PropSaveFile);
    PropSaveMain1->loaded();
}

void Tfmunkaszamra_kia::formShow() {
    // The property file may have been opened after this form was created.
    if (PropSaveMain1 && !PropSaveMain1->PropSaveFile() && GlobalCfg().Global_PropSaveFile) {
        // This branch runs only while no file is attached, so later shows do not read the stored
        // properties again over what the user has since changed.
        PropSaveMain1->setPropSaveFile(GlobalCfg().Global_PropSaveFile);
        PropSaveMain1->ReadProperties();
    }
}

// TELJESITVE is not entered separately but takes the value of TELJ_DAT. New, modified and copied
// documents all pass through here, which keeps the two columns equal in whatever this form saves.
void Tfmunkaszamra_kia::deriveHead(DocumentChange& change) {
    change.head.insert(QStringLiteral("TELJESITVE"), change.head.value(QStringLiteral("TELJ_DAT")));
}

void Tfmunkaszamra_kia::ujBizonylat() {
    // With the filters gone, the new document can appear in the list even if it would not have
    // matched them. The focus returns to the heads only when newDocument() reports success.
    szurokTorlese();
    if (newDocument(mszkiimp(), [this](DocumentChange& c) { deriveHead(c); })) dbgrid1->setFocus();
}

void Tfmunkaszamra_kia::javitas() {
    szurokTorlese();
    modifyCurrent(mszkiimp(), {[this](DocumentChange& c) { deriveHead(c); }, {}});
}

void Tfmunkaszamra_kia::ujMasolva() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    szurokTorlese();
    Copy copy;
    // The copy's lines are new lines: nothing of them was issued before.
    copy.line = [](db::DataSet& row) { row.field(QStringLiteral("ekeszlet")).clear(); };
    // This list decides what a copy inherits from the document it is made from, such as work
    // number, portions, norm and recipe. A head column that is not named here is not carried over
    // by this step; newHeadDefaults() then completes the new head.
    copy.head = [this](const Values& kept) {
        for (const char* f :
             {"AVKOD", "ADAGSZAM", "NORMA", "RECEPT", "AVNEV", "BIZSZAM", "UIKOD", "DCSEKKSZAM"})
            Table1->field(QLatin1String(f)).setValue(kept.value(QLatin1String(f)));
        newHeadDefaults();
    };
    copy.derive = [this](DocumentChange& c) { deriveHead(c); };
    newFromCurrent(mszkiimp(), copy);
}

// Printing and preview use the same print class and differ only in the output, so a change to the
// layout shows in both.
void Tfmunkaszamra_kia::nyomtatas() {
    printCurrent<Tfmunkaszamra_kianyom>(nullptr, Output::Printer);
}

void Tfmunkaszamra_kia::milyen() {
    printCurrent<Tfmunkaszamra_kianyom>(nullptr, Output::Preview);
}

void Tfmunkaszamra_kia::fromCurrent(const std::function<void(const QString&)>& action) {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    // The number is taken before the action, because the reload does not promise to keep the
    // current row. It serves both as the start of the action and as the place to return to.
    const QString kod = currentNumber();
    action(kod);
    refreshTables();
    locateNumber(kod);
}

void Tfmunkaszamra_kia::fejsorOsszesen() {
    // fromCurrent() makes the same test, but without this one an empty list would still bring up
    // the announcement and the closing message. The announcement offers no way to decline.
    if (!Table1->isActive() || Table1->isEmpty()) return;
    ui::showMessage(QStringLiteral("A program az aktuális tételtől kezdve, az utolsó tételig\n"
                                   " folyamatosan újraszámolja az fejsor értékeket.\n"
                                   "Beirja a munkaszámhoz tartozó egységnyi normát."));
    fromCurrent(recomputation(issue::HeadValues::Totals));
    ui::showMessage(QStringLiteral("Bizonylatok összértékének ujraszámitása befejeződött."));
}

void Tfmunkaszamra_kia::fejnapszamClick() {
    fromCurrent([](const QString& kod) {
        // dayRunFrom() decides which documents are recomputed, starting from the current one, and
        // only their value and VAT are asked for.
        issue::recomputeDocuments(db::Connection::main(), issue::dayRunFrom(db::Connection::main(), kod),
                                  issue::HeadValues::ValueAndVat);
    });
}

void Tfmunkaszamra_kia::Button2Click() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    ui::showMessage(QStringLiteral("A program az aktuális tételtől kezdve, az utolsó tételig\n"
                                   " folyamatosan újraszámolja az önköltségi árat."));
    // Same run as in fejsorOsszesen(), but for the cost values, and without a closing message.
    fromCurrent(recomputation(issue::HeadValues::Cost));
}

// Unlike the recalculations, this gets no starting document, so it needs no current row and has no
// test for an empty list. The former row is not looked up again after the reload.
void Tfmunkaszamra_kia::Button4Click() {
    ui::showMessage(QStringLiteral("A dátumrendszer ellenőrzése."));
    issue::repairLineDates(db::Connection::main());
    refreshTables();
    ui::showMessage(QStringLiteral("Bizonylatok dátumjavítása befejeződött."));
}

void Tfmunkaszamra_kia::Button9Click() {
    if (!Table1->isActive() || Table1->isEmpty() || !modifiable()) return;
    DocumentChange change;
    QString error;
    // The new lines are first gathered in change, and a failure ends here with its reason shown.
    // Only a yes to the question below hands the change to postChange(); a no drops it.
    if (!issue::recipeRefill(db::Connection::main(), currentNumber(), session::current().akthonap, change,
                             error)) {
        ui::showMessage(error);
        return;
    }
    if (!ui::askYesNo(QStringLiteral("A(z) %1 bizonylat tételeit a receptje (%2) tételei váltják fel.\n"
                                     "A készlet és a napi összesítő ennek megfelelően változik. Folytatja?")
                          .arg(change.kod, Table1->field(QStringLiteral("RECEPT")).asString().trimmed())))
        return;
    postChange(change);
}

void Tfmunkaszamra_kia::lezarogombClick() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    // Closing starts without a question. Going through fromCurrent() reloads the list and returns
    // to the same document afterwards.
    fromCurrent([](const QString& kod) { issue::closeDocument(db::Connection::main(), kod); });
}

void Tfmunkaszamra_kia::Button1Click() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    if (ui::askYesNo(QStringLiteral(" Kivánja előtte átszámitásokat elvégezni ?\n"
                                    "Amennyiben igen, helyezze az aktuális tételt jelző\n"
                                    " sávot a kezdő tételre."))) {
        // The two recalculations at the end start from the current row, so the document has to be
        // found again after the reload; otherwise they would begin wherever the reload left the
        // cursor. The regeneration and repricing come first, so that cost and totals are worked
        // out from their results.
        const QString kod = currentNumber();
        runRegeneration();
        runRepricing();
        refreshTables();
        locateNumber(kod);
        Button2Click();
        fejsorOsszesen();
    }
    // Answering no to the recalculation leads straight here, so the list can be made from the
    // figures as they stand. Leaving the work number or the period dialog ends without a list, but
    // does not undo a recalculation already made.
    const launch::PickResult wn = launch::pick(Fmunkaszamok);
    if (!wn.chosen) return;
    // The period only: the work number was picked above.
    const std::optional<RangeValue> r = launch::rangeDialog(false);
    if (!r) return; // "Mégse"
    // The list is a local object and is gone when this method returns, so preview() has to be
    // finished with it by then.
    Tfpfelhasznalasoknyom list(wn.kod(), r->from, r->to, r->fromText, r->toText);
    list.preview(this);
}

void Tfmunkaszamra_kia::szurokTorlese() {
    for (TrDBGrid* g : racsok())
        g->ResetFilter();
    // A filter the grids did not set goes too.
    const QString kod = currentNumber();
    // The number was read after the grids dropped their own filters, so it is the row current at
    // that moment. It is looked up again only if lifting the remaining filters moved the cursor,
    // and not at all when there was no current document.
    Table1->setFiltered(false);
    Table2->setFiltered(false);
    if (!kod.isEmpty() && currentNumber() != kod) locateNumber(kod);
}

void Tfmunkaszamra_kia::szurokAlaphelyzet() {
    szurokTorlese();
    refreshTables();
}

void Tfmunkaszamra_kia::oszlopokAlaphelyzet() {
    for (TrDBGrid* g : racsok())
        g->RestoreColumnsWidth(true, true);
    // The same size as in the constructor; the two have to be changed together.
    resize(1000, 700);
    // move() sets the top left corner, so half the window is taken off the middle of the usable
    // screen area. On a free area of 1920 by 1080 at the origin, the 1000 by 700 window goes to
    // 460, 190.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void Tfmunkaszamra_kia::aktivExport() {
    TrXLSExport exporter;
    exporter.ShowProgressBar = true;
    // The first tab holds the document heads because that grid was added first. Any other tab
    // exports the financial grid, and the line grid is not offered.
    exporter.ExportDBTable(lapvezerles->currentIndex() == 0 ? dbgrid1 : DBGrid3, true);
}

void Tfmunkaszamra_kia::fejsorExport() {
    TrXLSExport exporter;
    exporter.ShowProgressBar = true;
    // The head table itself is passed, not a grid, so the export is not tied to the columns of
    // either tab.
    exporter.ExportDBTable(Table1, true);
}

#include "moc_fmunkaszamra_kia.cpp"
