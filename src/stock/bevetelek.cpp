/*
 * Builds the receipt window over the head table (Table1) and the line table (Table2) and carries
 * out its buttons. New, modified and reversed receipts go through the base browser, which is
 * handed deriveHead to complete the head of the change. Closing a receipt and printing its
 * purchase note write to the current head row directly, through edit and post. The head table's
 * current row decides which receipt a button works on, so the handlers that use it here first
 * check that the table is open and not empty.
 */
#include "stock/bevetelek.h"

#include "common/datumtolig.h"
#include "common/launch.h"
#include "common/settings.h"
#include "platform/base/huformat.h"
#include "platform/db/connection.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "stock/document_prints.h"
#include "stock/fbevetelimp.h"
#include "stock/receipt_rules.h"
#include "stock/receipt_totals.h"
#include "stock/stock_rules.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace stock;

// The calculated fields are added before buildWindow, whose grid columns name them, and before
// formCreate opens the tables.
TBevetelek::TBevetelek(QWidget* parent) : DocumentBrowser(DocKind::Receipt, parent) {
    setObjectName(Bevetelek.name());
    setCaption(QStringLiteral("Bevételezések sorszám szerint növekvő sorrendben"));
    Table1->addCalcField(QStringLiteral("mindosszesen"), db::FieldType::Float);
    Table1->addCalcField(QStringLiteral("ost"), db::FieldType::String, 1);
    ugyfelek =
        addCodeNames(QStringLiteral("ugyfelek"), QStringLiteral("ugyfelek"), 30, QStringLiteral("NEV1"));
    // Neither value is stored. The gross comes from the base amount, the VAT, the payment mode and
    // a session setting, so it must be recalculated from the row; ost shows its letter exactly for
    // heads whose DCSEKKSZAM is not blank.
    Table1->onCalcFields = [](db::DataSet& ds) {
        ds.field(QStringLiteral("mindosszesen"))
            .setAsFloat(receiptGross(ds.field(QStringLiteral("SZAMLFT")).asFloat(),
                                     ds.field(QStringLiteral("AFA_ERTEK")).asFloat(),
                                     ds.field(QStringLiteral("FIZMOD")).asString(),
                                     session::current().otrekerekiteskell));
        ds.field(QStringLiteral("ost"))
            .setAsString(ds.field(QStringLiteral("DCSEKKSZAM")).asString().trimmed().isEmpty()
                             ? QString()
                             : QStringLiteral("Ö"));
    };
    addLineValueField(*Table2, DocKind::Receipt);
    buildWindow();
    resize(1000, 680);
}

TBevetelek::~TBevetelek() = default;

void TBevetelek::buildWindow() {
    buildCommon();
    // The first tab: the heads with the note under them.
    auto* note = new QWidget(this);
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(0, 0, 0, 0);
    DBMemo1 = new ui::DBMemo(note);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setMaximumHeight(60);
    DBMemo1->bind(Table1, QStringLiteral("MEGJEGYZES"));
    DBNavigator1 = new ui::DBNavigator(note);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSet(Table1);
    // Moving is left to the grids, and without Insert and Delete no head can be added or removed
    // here past the posting. The buttons that stay serve the editing of the note.
    for (auto b : {ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next,
                   ui::DBNavigator::Last, ui::DBNavigator::Insert, ui::DBNavigator::Delete})
        DBNavigator1->setButtonVisible(b, false);
    noteRow->addWidget(DBMemo1, 1);
    noteRow->addWidget(DBNavigator1);
    dbgrid1 = addHeadGrid(QStringLiteral("Bevételi bizonylatok"),
                          {plainColumn("KOD", "Bev.ssz", 75), plainColumn("BIZSZAM", "bizszám", 110),
                           plainColumn("AVKOD", "eladó", 55), plainColumn("vevonev", "Eladó neve", 200),
                           maskedColumn("mindosszesen", "Bruttó érték", "###,###.00- Ft", 120),
                           plainColumn("DATUM", "Kiáll.dátuma", 85), plainColumn("LEZARVA", "Z", 25),
                           plainColumn("ost", "Öt", 25), maskedColumn("POTL_FT", "Fp", "0", 30)},
                          note);
    dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    DBGrid3 =
        addHeadGrid(QStringLiteral("Pénzügyi"),
                    {plainColumn("KOD", "Bev.ssz", 75), plainColumn("FIZMOD", "Fiz.mód", 80),
                     maskedColumn("SZAMLFT", "Alap.össz:", "###,##0.00 Ft", 110),
                     maskedColumn("AFA_ERTEK", "ÁFA érték", "##,##0.00 Ft", 100),
                     plainColumn("TELJ_DAT", "Kiáll.dátuma", 85), plainColumn("FIZ_HAT", "Fiz.határidő", 85),
                     plainColumn("TELJESITVE", "átutalva", 85), plainColumn("STORNO", "Sztornó", 75)});
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid2->setColumns({plainColumn("CIKKSZAM", "Anyagkód", 95),
                         plainColumn("NEV", "Tétel megnevezése", 250), maskedColumn("AFA", "ÁFA", "## %", 45),
                         maskedColumn("KESZLET", "Bev.me.", "0.000", 80), plainColumn("MEGYSEG", "M.e.", 40),
                         maskedColumn("EGYSEGAR", "Egységár", "###,##0.000", 100),
                         maskedColumn("szamitott_ertek", "Értéke", "###,###,##0.00", 120)});
    DBGrid2->setDataSet(Table2);

    BitBtn9 = addButton(QStringLiteral("Új"), "BitBtn9", [this] { ujBizonylat(); });
    BitBtn7 = addButton(QStringLiteral("Javít"), "BitBtn7", [this] { javitas(); });
    bitbtn12 = addButton(QStringLiteral("Sztornózás"), "bitbtn12", [this] { sztornozas(); });
    lezarogomb = addButton(QStringLiteral("Lezárás"), "lezarogomb", [this] { lezaras(); });
    BitBtn4 = addButton(QStringLiteral("Nyomtat"), "BitBtn4", [this] { nyomtatas(); });
    BitBtn3 = addButton(QStringLiteral("Milyen ?"), "BitBtn3", [this] { milyen(); });
    btn_felv_jegy = addButton(QStringLiteral("Felv.j.ny"), "btn_felv_jegy", [this] { felvasarlasiJegy(); });
    Button1 = addButton(QStringLiteral("Őstermelők listája"), "Button1", [this] { ostermelokListaja(); });
    Button3 = addButton(QStringLiteral("Fejsor összesen"), "Button3", [this] { fejsorOsszesen(); });
    addNavigation();
}

void TBevetelek::formCreate() {
    // The suppliers are opened before the heads, whose supplier name is taken from them.
    ugyfelek->open();
    Table1->open();
    Table2->open();
}

// Works on the change and not on Table1, so what it sets is stored together with the rest of the
// document. Values already in the head are overwritten, apart from those that the conditions below
// leave alone.
void TBevetelek::deriveHead(DocumentChange& change, bool reversing) {
    Values& h = change.head;
    const QString fizmod = h.value(QStringLiteral("FIZMOD")).toString();
    // Cash counts as paid on TELJ_DAT, in a reversal too. A reversal with another payment mode is
    // paid today, and any other receipt keeps the TELJESITVE it came with. The text is compared
    // exactly, so the payment mode must be spelled as here.
    if (fizmod == QStringLiteral("Készpénz"))
        h.insert(QStringLiteral("TELJESITVE"), h.value(QStringLiteral("TELJ_DAT")));
    else if (reversing)
        h.insert(QStringLiteral("TELJESITVE"), QDate::currentDate());
    // Name and address are copied into the head, so the receipt carries its own copy beside the
    // supplier's code. A field missing from the map gives a null value, which replaces what the
    // head held.
    const QVariantMap supplier =
        rowByCode(QStringLiteral("ugyfelek"), h.value(QStringLiteral("AVKOD")).toString());
    h.insert(QStringLiteral("AVNEV"), supplier.value(QStringLiteral("NEV1")));
    h.insert(QStringLiteral("AVCIM"), supplier.value(QStringLiteral("CIM")));
    h.insert(QStringLiteral("AVIRSZAM"), supplier.value(QStringLiteral("IRSZAM")));
    // A primary producer's receipt gets its purchase number, drawn by the posting itself.
    if (change.op == DocumentChange::Op::New) {
        // This is settled for a new document only; a modification leaves DCSEKKSZAM as it is. A
        // supplier with a filled OSTERMIGSZ passes the working year to the posting, while for any
        // other supplier the number is emptied.
        if (!supplier.value(QStringLiteral("OSTERMIGSZ")).toString().trimmed().isEmpty())
            change.producerYear = session::current().aktualisev;
        else
            h.insert(QStringLiteral("DCSEKKSZAM"), QString());
    }
}

void TBevetelek::ujBizonylat() {
    // The grid gets the focus back only when newDocument reports success.
    if (newDocument(fbevetelimp(), [this](DocumentChange& c) { deriveHead(c, false); })) dbgrid1->setFocus();
}

void TBevetelek::javitas() {
    modifyCurrent(fbevetelimp(), {[this](DocumentChange& c) { deriveHead(c, false); }, {}});
}

// Makes a new receipt from the current one with quantities and amounts negated. The original row
// is not marked here: the link is the STORNO field of the new head, and that is also what the
// check for an earlier reversal reads.
void TBevetelek::sztornozas() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    const QString k = currentNumber();
    // A receipt is reversed once.
    auto earlier = db::Connection::main().select(
        QStringLiteral("SELECT KOD, STORNO FROM kulbefej WHERE STORNO = ?"), {k});
    // A row found by the SQL comparison blocks the reversal only if sameKey agrees that it names
    // this receipt. If 131 reversed 120, a second try on 120 finds row 131 with STORNO 120, and
    // the message names both.
    for (size_t i = 0; i < earlier->rowCount(); ++i)
        if (hu::sameKey(earlier->value(i, 1).toString(), k)) {
            ui::showMessage(
                QStringLiteral("A(z) %1 bevételezést már sztornózták (%2); újra nem sztornózható.")
                    .arg(k, earlier->value(i, 0).toString()));
            return;
        }
    Copy reversal;
    // Each line back at its price and the value it was given, so that the
    // reversal takes back exactly what the receipt holds.
    reversal.line = [](db::DataSet& row) {
        // A line of 5 pieces with a value of 1000 becomes -5 and -1000. The price is not touched,
        // since turning its sign as well would make quantity times price positive again.
        for (const char* f : {"KESZLET", "ertek"})
            row.field(QLatin1String(f)).setAsFloat(-row.field(QLatin1String(f)).asFloat());
    };
    // The head values of the original arrive in kept, because Table1 already stands on the new row
    // when this runs. TELJESITVE is only a starting value here: deriveHead replaces it later for a
    // reversal.
    reversal.head = [this, k](const Values& kept) {
        for (const char* f : {"AVKOD", "TELJESITVE", "FIZ_HAT", "TELJ_DAT", "DATUM", "FIZMOD"})
            Table1->field(QLatin1String(f)).setValue(kept.value(QLatin1String(f)));
        Table1->field(QStringLiteral("SZAMLFT"))
            .setAsFloat(-kept.value(QStringLiteral("SZAMLFT")).toDouble());
        Table1->field(QStringLiteral("AFA_ERTEK"))
            .setAsFloat(-kept.value(QStringLiteral("AFA_ERTEK")).toDouble());
        // The reversal starts open even when the original was closed.
        Table1->field(QStringLiteral("LEZARVA")).setAsString(QStringLiteral(" "));
        // This number makes a later attempt to reverse the same receipt fail.
        Table1->field(QStringLiteral("STORNO")).setAsString(k);
    };
    // Passing true is what gives a reversal not paid in cash today's date as its payment date.
    reversal.derive = [this](DocumentChange& c) { deriveHead(c, true); };
    newFromCurrent(fbevetelimp(), reversal);
}

void TBevetelek::lezaras() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    // A closed receipt is left alone, so pressing the button twice writes nothing the second time.
    if (Table1->field(QStringLiteral("LEZARVA")).asString() == QLatin1String("L")) return;
    Table1->edit();
    Table1->field(QStringLiteral("LEZARVA")).setAsString(QStringLiteral("L"));
    Table1->post();
}

void TBevetelek::nyomtatas() {
    printCurrent(fpbevetelnyom(), Output::Printer);
}

// Uses the same print form as nyomtatas and differs only in the output.
void TBevetelek::milyen() {
    printCurrent(fpbevetelnyom(), Output::Preview);
}

void TBevetelek::felvasarlasiJegy() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    // The purchase number decides, not the supplier's present data: a receipt without one gets no
    // note.
    if (Table1->field(QStringLiteral("DCSEKKSZAM")).asString().trimmed().isEmpty()) {
        ui::showMessage(
            QStringLiteral("Itt nem nyomtatható a felváslási jegy.\nNem östermelő a beszállító."));
        return;
    }
    Tfpfelvasarlasnyom note;
    // The head is changed only after print has returned true, so a print that did not succeed
    // leaves the receipt open and its counter as it was.
    if (!note.print(*Table1, *Table2)) return;
    Table1->edit();
    Table1->field(QStringLiteral("LEZARVA")).setAsString(QStringLiteral("L"));
    // Counts the printed notes: the first print takes 0 to 1, a repeat takes 1 to 2.
    Table1->field(QStringLiteral("POTL_FT"))
        .setAsFloat(Table1->field(QStringLiteral("POTL_FT")).asFloat() + 1);
    Table1->post();
}

void TBevetelek::ostermelokListaja() {
    if (!datumtolig()) return;
    // Two answers are needed, the acceptance from datumtolig and then a range; without either no
    // list is made.
    const std::optional<RangeValue> r = launch::rangeDialog();
    if (!r) return;
    Tostermeloknyom list(r->from, r->to, r->fromText, r->toText);
    list.preview(this);
}

void TBevetelek::fejsorOsszesen() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    // From the current head to the last one in number order; the ones before stay.
    QList<qint64> ids;
    // The loop runs the table to its end, so the bookmark is what brings the user back to the
    // starting row. With heads 1 to 5 and the cursor on 3, the ids of 3, 4 and 5 are collected.
    const quint64 mark = Table1->bookmark();
    for (; !Table1->eof(); Table1->next())
        ids << Table1->field(QStringLiteral("id")).asInteger();
    Table1->gotoBookmark(mark);
    // The totals are recalculated over the connection and not through Table1, so the tables must
    // be refreshed afterwards to show them.
    stock::retotalReceipts(db::Connection::main(), ids);
    refreshTables();
    ui::showMessage(QStringLiteral("Bizonylatok összértékének ujraszámitása befejeződött."));
}

#include "moc_bevetelek.cpp"
