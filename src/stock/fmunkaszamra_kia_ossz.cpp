/*
 * Shows the daily summed issues in a head grid with their lines below, and lets the user correct,
 * recollect, revalue and print the current one. The calculations and the storing are done by the
 * functions of the summary namespace; the window picks the document, asks or warns, and shows the
 * outcome. The three actions that change a summary share one path: read the current number, call
 * summary, reload the tables, then go back to that number. Carrying the changes into the stock is
 * a separate step, started by its own launcher.
 */
#include "stock/fmunkaszamra_kia_ossz.h"

#include "common/registry.h"
#include "platform/db/connection.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "stock/issue_prints.h"
#include "stock/issue_summary.h"
#include "stock/mszkiimp_ossz.h"

using namespace stock;

// The value field is added to Table2 before buildWindow, because buildWindow gives DBGrid2 its
// columns and attaches it to that table.
Tfmunkaszamra_kia_ossz::Tfmunkaszamra_kia_ossz(QWidget* parent)
    : DocumentBrowser(DocKind::Issue, summary::kHeads, summary::kLines, parent) {
    setObjectName(fmunkaszamra_kia_ossz.name());
    setCaption(QStringLiteral("Anyagkiadás munkaszámra napi összesitése"));
    addLineValueField(*Table2, DocKind::Issue);
    buildWindow();
    resize(900, 680);
}

Tfmunkaszamra_kia_ossz::~Tfmunkaszamra_kia_ossz() = default;

void Tfmunkaszamra_kia_ossz::buildWindow() {
    buildCommon();
    dbgrid1 = addHeadGrid(QStringLiteral("Napi összesítők"),
                          {plainColumn("KOD", "bizszám", 75), plainColumn("UTTORES", "T", 30),
                           plainColumn("AVKOD", "AVKOD", 55), plainColumn("AVNEV", "AVNEV", 200),
                           plainColumn("cdatum", "Kiáll.dátuma", 90), plainColumn("LEZARVA", "L", 25),
                           maskedColumn("SZAMLFT", "Összesen", "###,###,##0.00", 120)});
    dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    DBGrid2->setColumns({plainColumn("CIKKSZAM", "anyagkód", 95),
                         plainColumn("NEV", "Tétel megnevezése", 260),
                         maskedColumn("KESZLET", "Kia.me.", "0.00", 80), plainColumn("MEGYSEG", "M.e.", 40),
                         maskedColumn("EGYSEGAR", "egységár", "###,##0.00", 100),
                         maskedColumn("szamitott_ertek", "érték", "###,###,##0.00", 110)});
    DBGrid2->setDataSet(Table2);
    BitBtn7 = addButton(QStringLiteral("Javít"), "BitBtn7", [this] { javitas(); });
    Button1 = addButton(QStringLiteral("Gyüjtsd ki ujra"), "Button1", [this] { gyujtsdKiUjra(); });
    Button2 = addButton(QStringLiteral("Számold át"), "Button2", [this] { szamoldAt(); });
    Button3 = addButton(QStringLiteral("A változások érvényesítése a raktári készletben. "), "Button3",
                        [this] { ervenyesites(); });
    BitBtn4 = addButton(QStringLiteral("Nyomtat"), "BitBtn4", [this] { nyomtatas(); });
    BitBtn3 = addButton(QStringLiteral("Milyen ?"), "BitBtn3", [this] { milyen(); });
    addNavigation();
    BitBtn6->setToolTip(QStringLiteral("Ugrás az elso tételre."));
    BitBtn1->setToolTip(QStringLiteral("Elozo számla"));
    BitBtn2->setToolTip(QStringLiteral("Következo számla"));
    BitBtn5->setToolTip(QStringLiteral("Ugrás az utolsó tételre."));
    Bbtup->setToolTip(QStringLiteral("Lapozás visszafelé"));
    bbtpgup->setToolTip(QStringLiteral("Elore lapozás"));
    // Of the popup only the correction and the print belong here.
    for (QAction* a : Bevetelmenu->actions())
        if (a->text() != QStringLiteral("módósitás") && a->text() != QStringLiteral("Bizonylat nyomtatása"))
            Bevetelmenu->removeAction(a);
}

void Tfmunkaszamra_kia_ossz::formCreate() {
    Table1->open();
    Table2->open();
    betuk->clear();
    Table1->first();
}

// The editor opens only if correctionRefusal returns an empty text; otherwise that text is shown
// as the reason. The correction is stored only after the editor was accepted, but the tables are
// reloaded after a cancel or a failed store as well.
void Tfmunkaszamra_kia_ossz::javitas() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    // The number is read before anything is reloaded, because refreshTables can move the cursor
    // and locateNumber needs the key to find the document again.
    const QString kod = currentNumber();
    if (const QString refused = summary::correctionRefusal(db::Connection::main(), kod); !refused.isEmpty()) {
        ui::showMessage(refused);
        refreshTables();
        return;
    }
    // The holder is passed to formOf and has to stay in scope as long as the editor reference is
    // used.
    std::unique_ptr<Tmszkiimp_ossz> own;
    Tmszkiimp_ossz& editor = formOf(mszkiimp_ossz(), own);
    editor.load(kod);
    editor.showModal();
    if (editor.accepted()) {
        const PostResult r = summary::applyCorrection(db::Connection::main(), kod, editor.correction());
        if (!r.ok) ui::showError(r.error);
    }
    refreshTables();
    locateNumber(kod);
}

// Collects the day again from its documents, after a question that warns about corrections not yet
// carried into the stock. The tables are reloaded before the result is examined, so the grids are
// current behind either message.
void Tfmunkaszamra_kia_ossz::gyujtsdKiUjra() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    if (!ui::askYesNo(QStringLiteral(" Valóban ujra kigyüjti a felhasználosokat ?\n"
                                     "Ha a raktári készletben az eddigi módosításokat nem vezette át\n"
                                     " elvesznek a módositások.")))
        return;
    const QString kod = currentNumber();
    const PostResult r = summary::recollect(db::Connection::main(), kod);
    refreshTables();
    locateNumber(kod);
    if (!r.ok) {
        ui::showError(r.error);
        return;
    }
    ui::showMessage(QStringLiteral("Az anyagkiadások feldolgozása befejeződött."));
}

// Unlike gyujtsdKiUjra this asks no question before it starts.
void Tfmunkaszamra_kia_ossz::szamoldAt() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    const QString kod = currentNumber();
    summary::recompute(db::Connection::main(), kod);
    refreshTables();
    locateNumber(kod);
}

// The launcher is found by its registered name and gets no document number, so the current row has
// no influence on what it does.
void Tfmunkaszamra_kia_ossz::ervenyesites() {
    registry::runLauncher(QStringLiteral("raktrakkszletnekujragenerlsa1Click"));
}

// Printing and milyen use the same report class and differ only in the output, so a change in the
// report shows in both.
void Tfmunkaszamra_kia_ossz::nyomtatas() {
    printCurrent<Tfmunkaszamra_kianyom_ossz>(nullptr, Output::Printer);
}

void Tfmunkaszamra_kia_ossz::milyen() {
    printCurrent<Tfmunkaszamra_kianyom_ossz>(nullptr, Output::Preview);
}

#include "moc_fmunkaszamra_kia_ossz.cpp"
