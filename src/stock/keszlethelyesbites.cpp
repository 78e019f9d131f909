/*
 * Shows stock correction documents in a head grid over Table1 and a line grid over Table2, with
 * buttons to create, change, preview and print them. New and changed documents both pass through
 * the editor keszletjavimp; preview and printing give the same print form to printCurrent and
 * differ only in the output. The constructor defines the calculated and looked-up columns before
 * it builds the grids, and formCreate then opens the tables.
 */
#include "stock/keszlethelyesbites.h"

#include "common/settings.h"
#include "platform/ui/modal.h"
#include "stock/document_prints.h"
#include "stock/keszletjavimp.h"

using namespace stock;

Tkeszlethelyesbites::Tkeszlethelyesbites(QWidget* parent) : DocumentBrowser(DocKind::Correction, parent) {
    setObjectName(keszlethelyesbites.name());
    setCaption(QStringLiteral("Raktári készlet helyesbítése növekvő sorrendben"));
    Table1->addCalcField(QStringLiteral("mindosszesen"), db::FieldType::Float);
    ugyfelek =
        addCodeNames(QStringLiteral("belsomozgasok"), QStringLiteral("ugyfelek"), 40, QStringLiteral("NEV"));
    // The gross total is worked out from the row's own net value and VAT: SZAMLFT 1000 and
    // AFA_ERTEK 270 give 1270.
    Table1->onCalcFields = [](db::DataSet& ds) {
        ds.field(QStringLiteral("mindosszesen"))
            .setAsFloat(ds.field(QStringLiteral("SZAMLFT")).asFloat() +
                        ds.field(QStringLiteral("AFA_ERTEK")).asFloat());
    };
    addLineValueField(*Table2, DocKind::Correction);
    buildWindow();
    resize(960, 660);
}

Tkeszlethelyesbites::~Tkeszlethelyesbites() = default;

void Tkeszlethelyesbites::buildWindow() {
    buildCommon();
    dbgrid1 =
        addHeadGrid(QStringLiteral("Helyesbitő bizonylatok"),
                    {plainColumn("KOD", "Bszsz.", 75), plainColumn("BIZSZAM", "bizszám", 90),
                     plainColumn("AVKOD", "j.kód.", 50), plainColumn("vevonev", "Helyesbités jogcime", 220),
                     maskedColumn("SZAMLFT", "értéke", "###,###.-Ft", 110),
                     plainColumn("DATUM", "Kiáll.dátuma", 85), plainColumn("LEZARVA", "Z", 25)});
    dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    DBGrid2->setColumns(
        {plainColumn("CIKKSZAM", "Anyagkód", 95), plainColumn("NEV", "Tétel megnevezése", 260),
         maskedColumn("KESZLET", "Helyesb.me.", "0.00", 85), plainColumn("MEGYSEG", "M.e.", 40),
         maskedColumn("EGYSEGAR", "Egységár", "###,###.##- Ft", 110),
         maskedColumn("szamitott_ertek", "Számított érték", "### ###  ###- Ft", 120)});
    DBGrid2->setDataSet(Table2);
    BitBtn9 = addButton(QStringLiteral("Új"), "BitBtn9", [this] { ujBizonylat(); });
    BitBtn7 = addButton(QStringLiteral("Javít"), "BitBtn7", [this] { javitas(); });
    BitBtn3 = addButton(QStringLiteral("Milyen ?"), "BitBtn3", [this] { milyen(); });
    BitBtn4 = addButton(QStringLiteral("Nyomtat"), "BitBtn4", [this] { nyomtatas(); });
    addNavigation();
}

void Tkeszlethelyesbites::formCreate() {
    ugyfelek->open();
    Table1->open();
    Table2->open();
}

void Tkeszlethelyesbites::ujBizonylat() {
    // The store number goes on the new head here because the editor's finishRow copies it from the
    // head to the lines.
    newDocument(keszletjavimp(), {}, [this] {
        Table1->field(QStringLiteral("RAKTARSZAM")).setAsString(session::current().foraktarszam);
    });
}

void Tkeszlethelyesbites::javitas() {
    Modification how;
    // The change arrives by value, so the handler fills its own copy. With DATUM retyped and
    // BIZSZAM untouched, c.head receives DATUM alone.
    how.cancelled = [this](DocumentChange c, const Values& stored, const Values& typed) {
        // A typed paper number and date are kept; a changed kind is not, and lines and stock stay.
        for (const QString& f : Tkeszletjavimp::keptOnCancel())
            if (typed.value(f) != stored.value(f)) c.head.insert(f, typed.value(f));
        // Nothing is posted when neither kept field differs from its stored value.
        if (c.head.isEmpty()) return;
        c.kind = DocKind::Correction;
        // Limits the posting to the head fields gathered above.
        c.headOnly = true;
        postChange(c);
    };
    modifyCurrent(keszletjavimp(), how);
}

void Tkeszlethelyesbites::nyomtatas() {
    printCurrent(keszlethelyesbitesnyom(), Output::Printer);
}

void Tkeszlethelyesbites::milyen() {
    printCurrent(keszlethelyesbitesnyom(), Output::Preview);
}

#include "moc_keszlethelyesbites.cpp"
