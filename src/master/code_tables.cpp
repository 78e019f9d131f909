#include "master/code_tables.h"

namespace codetables {

namespace {

using Edit = CodeTableSpec::Edit;
using Search = CodeTableSpec::ActivationSearch;

const QString kShortQuestion = QStringLiteral(" Valóban akarja törölni  ?");

CodeTableSpec base(const char* name, const QString& caption, const char* table) {
    CodeTableSpec s;
    s.name = QString::fromLatin1(name);
    s.registered = true;
    s.caption = caption;
    s.table = QString::fromLatin1(table);
    return s;
}

// The start-set dialog of a member, created on first use when the start set lacks it.
std::function<TCodeEditDialog*()> startSetDialog(const registry::FormRef<TCodeEditDialog>& ref,
                                                CodeEditSpec (*spec)()) {
    return [ref, spec] { return ref() ? ref() : createDialog(spec()); };
}

// The customs-code and city forms: sizeable, record filter, guarded search,
// order choice, inline editor for insert and modify.
void newerKind(CodeTableSpec& s) {
    s.sizeable = true;
    s.titles = true;
    s.filter = CodeTableSpec::Filter::Record;
    s.search.codeLimit = 0;
    s.search.nameLimit = 0;
    s.search.resetAfterFive = false;
    s.orderChoice = true;
    s.edit = Edit::InlineBoth;
    s.insertTrail.clear();
    s.modifyTrail.clear();
    s.refreshOnActivate = true;
    s.writesMkodverem = false;
    s.saveProperties = true;
    s.popupExits = false;
    s.searchLabel = QStringLiteral("Keresés");
    s.filterLabel = QStringLiteral("Szűkítés");
    s.filterHint = QStringLiteral("betüsor helye a szótöredék kereséshez,");
}

CodeEditSpec dialogSpec(const QString& name, const QString& caption, const QString& codeLabel,
                        const QString& nameLabel, const QString& button, bool enterWalk) {
    CodeEditSpec s;
    s.name = name;
    s.caption = caption;
    s.codeLabel = codeLabel;
    s.nameLabel = nameLabel;
    s.buttonCaption = button;
    s.enterWalk = enterWalk;
    return s;
}

} // namespace

CodeTableSpec cikkfej() {
    return base("cikkfej", QStringLiteral("Anyag ( cikkszám ) főcsoportok"), "cikkfej");
}

CodeTableSpec fokszamok() {
    CodeTableSpec s =
        base("fokszamok", QStringLiteral("Fökönyvi kódok táblázata"), "fokszamok");
    s.modifyTrail = QStringLiteral("Módosítás ->");
    s.insertTrail = QStringLiteral("Uj tétel ->");
    s.enterAppends = true;
    s.refreshOnActivate = true;
    s.clickRefresh = true;
    return s;
}

CodeTableSpec korcsoportok() {
    CodeTableSpec s =
        base("korcsoportok", QStringLiteral("Korcsoportok táblázata"), "kategoriak");
    s.edit = Edit::Dialog;
    s.dialog = startSetDialog(::korinsmod, &codetables::korinsmod);
    s.modifyTrail = QStringLiteral("Korcsoportok ->");
    s.insertTrail = QStringLiteral("Uj tétel ->");
    s.titles = true;
    s.columns = {{QStringLiteral("KOD"), QStringLiteral("Ssz")},
                 {QStringLiteral("NEV"), QStringLiteral("Megnevezése (maximum 10 karakter )"), 250}};
    s.memoLabel = QStringLiteral("Adott korcsoporthoz rendelt általános megjegyzés");
    s.gridReadOnly = true;
    s.searchHint = QStringLiteral("Keresés a névnap elejétol kezdve");
    s.refreshOnActivate = true;
    s.clickRefresh = true;
    return s;
}

CodeTableSpec etelkaegoria() {
    CodeTableSpec s =
        base("etelkaegoria", QStringLiteral("Ételféleség föcsoportok"), "eteltipus");
    s.edit = Edit::Dialog;
    s.dialog = startSetDialog(::tipinsmod, &codetables::tipinsmod);
    s.insertAtEnd = true;
    s.insertTrail.clear();
    s.modifyTrail = QStringLiteral("Ételtipusok módositása ->");
    s.deleteTrail = QStringLiteral("törlés ->");
    s.deleteQuestion = kShortQuestion;
    s.titles = true;
    s.columns = {{QStringLiteral("KOD"), QStringLiteral("Sorszám")},
                 {QStringLiteral("NEV"), QStringLiteral("megnevezés"), 250}};
    s.refreshOnActivate = true;
    s.clickRefresh = true;
    return s;
}

CodeTableSpec anyagcsoport() {
    CodeTableSpec s = base("anyagcsoport", QStringLiteral("Alapanyag csoportok táblázata"),
                           "anyagcsoportok");
    s.edit = Edit::Dialog;
    s.dialog = startSetDialog(::aginsmod, &codetables::aginsmod);
    s.insertTrail.clear();
    s.modifyTrail = QStringLiteral("Alapanyag kategoriák módositása ->");
    s.deleteTrail = QStringLiteral("törlés ->");
    s.deleteQuestion = kShortQuestion;
    s.pageTab = QStringLiteral("Alapadatok");
    s.titles = true;
    s.columns = {{QStringLiteral("KOD"), QStringLiteral("Sorszám")},
                 {QStringLiteral("NEV"), QStringLiteral("Megnevezés"), 250}};
    s.filterLabel = QStringLiteral("Szűkités");
    s.refreshOnActivate = true;
    s.clickRefresh = true;
    return s;
}

CodeTableSpec alergenek() {
    CodeTableSpec s = base("alergenek", QStringLiteral("Allergén anyagok"), "alergenek");
    s.edit = Edit::Dialog;
    s.dialog = [] { return new TCodeEditDialog(tipinsmod_alergia()); };
    s.dialogPerUse = true;
    s.insertAtEnd = true;
    s.insertTrail.clear();
    s.modifyTrail.clear();
    s.deleteQuestion = kShortQuestion;
    s.titles = true;
    s.columns = {{QStringLiteral("KOD"), QStringLiteral("Ssz"), 40},
                 {QStringLiteral("NEV"), QStringLiteral("Megnevezés"), 250},
                 {QStringLiteral("ROVIDITES"), QStringLiteral("Rövidítés"), 130}};
    s.sideEdits = {{QStringLiteral("NEV"), QStringLiteral("Megnevezés")},
                   {QStringLiteral("ROVIDITES"), QStringLiteral("Rövidítés")}};
    // Stored order until the first search; the search looks at codes only.
    s.orderedAtCreation = false;
    s.typeAhead = false;
    s.search.nameField.clear();
    s.activationFilterOff = false;
    s.activationSearch = Search::None;
    return s;
}

CodeTableSpec ebetusok() {
    CodeTableSpec s = base("ebetusok",
                           QStringLiteral("E-betüs adalékok és megnevezéseik táblázata"), "ebetusok");
    s.edit = Edit::Dialog;
    s.dialog = startSetDialog(::ebetuinsmod, &codetables::ebetuinsmod);
    s.dialogPlacedOnModify = true;
    s.insertTrail.clear();
    s.modifyTrail.clear();
    s.deleteQuestion = kShortQuestion;
    s.pageTab = QStringLiteral("Alapadatok");
    s.titles = true;
    s.columns = {{QStringLiteral("KOD"), QStringLiteral("E kódszám")},
                 {QStringLiteral("NEV"), QStringLiteral("Megnevezés"), 250}};
    // The list offers what the chooser understands.
    s.chooserItems = {QStringLiteral("Kód"), QStringLiteral("Név"), QStringLiteral("Információ")};
    s.chooserMap = {{QStringLiteral("Kód"), QStringLiteral("kod")},
                    {QStringLiteral("Név"), QStringLiteral("nev")},
                    {QStringLiteral("Információ"), QStringLiteral("informacio")}};
    s.refreshOnActivate = true;
    s.clickRefresh = true;
    return s;
}

CodeTableSpec Fitjsztj() {
    CodeTableSpec s =
        base("Fitjsztj", QStringLiteral("VTSZ-SZJ számok és értelmezései"), "itjsztj");
    newerKind(s);
    s.keyField = QStringLiteral("kod");
    s.nameField = QStringLiteral("nev");
    s.memoField = QStringLiteral("informacio");
    s.flagField = QStringLiteral("szuro");
    s.columns = {{QStringLiteral("kod"), QStringLiteral("Azonosító")},
                 {QStringLiteral("nev"), QStringLiteral("Értelmezése"), 250}};
    s.chooserItems = {QStringLiteral("Kód"), QStringLiteral("Név"), QStringLiteral("Információ")};
    s.chooserText = QStringLiteral("Név");
    s.chooserMap = {{QStringLiteral("Kód"), QStringLiteral("kod")},
                    {QStringLiteral("Név"), QStringLiteral("nev")},
                    {QStringLiteral("Információ"), QStringLiteral("informacio")}};
    s.orderCodeCaption = QStringLiteral("Azonosító");
    s.orderNameCaption = QStringLiteral("Megnevezés");
    s.orderCodeHint = QStringLiteral("Rendezettség irányitószám szerinti,");
    s.orderNameHint = QStringLiteral("Rendezettség településnév szerinti,");
    s.enterAppends = true;
    // The grid has no popup menu; the one of "OK" deletes only.
    s.popupOnGrid = false;
    s.popupInsert = false;
    s.popupModify = false;
    s.menuDeleteQuestion = QStringLiteral(" Valóban akarja törölni az ITJ SZJ számot ?");
    s.gridSaver = CodeTableSpec::GridSaver::ColumnsAndDesign;
    return s;
}

CodeTableSpec Fvarosok() {
    CodeTableSpec s =
        base("Fvarosok", QStringLiteral("Települések és irányitószámaik táblázata"), "varosok");
    newerKind(s);
    s.columns = {{QStringLiteral("KOD"), QStringLiteral("Ir.szám")},
                 {QStringLiteral("NEV"), QStringLiteral("Település megnevezése"), 250}};
    s.gridHint = QStringLiteral("Településeket megjelenitő ablak");
    s.memoHint = QStringLiteral("Adott településhez kapcsolt egyedi információ");
    s.editorHint = QStringLiteral("Település adatokat módósitó ablak");
    s.chooserItems = {QStringLiteral("IR.szám"), QStringLiteral("Név"), QStringLiteral("Információ")};
    s.chooserMap = {{QStringLiteral("IR.szám"), QStringLiteral("kod")},
                    {QStringLiteral("Név"), QStringLiteral("nev")},
                    {QStringLiteral("Információ"), QStringLiteral("informacio")}};
    s.orderCodeCaption = QStringLiteral("Irányitószám");
    s.orderNameCaption = QStringLiteral("Településnév");
    s.orderCodeHint = QStringLiteral("Rendezettség irányitószám szerinti,");
    s.orderNameHint = QStringLiteral("Rendezettség településnév szerinti,");
    s.navHints = {QStringLiteral("Ugrás az első tételre,HOME bill,"),
                  QStringLiteral("Előző település,CRSR fel,"),
                  QStringLiteral("Következő település,CRSR le bill,"),
                  QStringLiteral("Ugrás az utolsó tételre,END bill."),
                  QStringLiteral("Lapozás vissza,PGUP bill,"),
                  QStringLiteral("Lapozás előre,PGDN bill,")};
    s.insertTrail = QStringLiteral("Uj település felvitele ->");
    s.modifyTrail = QStringLiteral("Települések adatmodositás ->");
    s.deleteTrail = QStringLiteral("Település törlése->");
    s.deleteQuestion = QStringLiteral(" Valóban akarja törölni a telpülést ?");
    s.search.keepFoundOrder = true;
    s.activationSearch = Search::Locate;
    s.popupOnForm = true;
    s.popupModify = true;
    s.exportItem = true;
    s.gridSaver = CodeTableSpec::GridSaver::Columns;
    return s;
}

CodeTableSpec belsomozgasok() {
    CodeTableSpec s = base("belsomozgasok", QStringLiteral("Belső hatáskörü mozgásnemek "),
                           "belsomozgasok");
    s.gridHint = QStringLiteral("Belső anyagmozgatások ");
    s.columns = {{QStringLiteral("KOD")}, {QStringLiteral("NEV")}};
    // A filter set at an earlier showing stays in force.
    s.refreshOnActivate = true;
    s.activationClearsFilterText = false;
    s.activationFilterOff = false;
    return s;
}

CodeTableSpec orv_etelkaegoria() {
    CodeTableSpec s = base("orv_etelkaegoria",
                           QStringLiteral("Orvosi szempontból kategórizált étel féleségek"), "orv_eteltipus");
    s.redFixed = false;
    s.edit = Edit::Dialog;
    s.dialog = startSetDialog(::tipinsmod_adag, &codetables::tipinsmod_adag);
    s.insertTrail = QStringLiteral("Uj tétel ->");
    s.modifyTrail = QStringLiteral("Ételtipusok módositása ->");
    s.deleteTrail = QStringLiteral("törlés ->");
    s.deleteQuestion = kShortQuestion;
    s.titles = true;
    s.columns = {{QStringLiteral("KOD"), QStringLiteral("Sorszám")},
                 {QStringLiteral("NEV"), QStringLiteral("megnevezés"), 250}};
    s.refreshOnActivate = true;
    s.clickRefresh = true;
    return s;
}

CodeEditSpec korinsmod() {
    return dialogSpec(QStringLiteral("korinsmod"), QStringLiteral("Korcsoportok karbantartása"),
                      QStringLiteral("Sorszám"), QStringLiteral("Korcsoport megnevezése"),
                      QStringLiteral("&OK"), true);
}

CodeEditSpec tipinsmod() {
    return dialogSpec(QStringLiteral("tipinsmod"), QString(), QStringLiteral("kódszám"),
                      QStringLiteral("megnevezése"), QStringLiteral("Kész"), false);
}

CodeEditSpec aginsmod() {
    return dialogSpec(QStringLiteral("aginsmod"), QStringLiteral("Alapanyag csoportok karbantartása"),
                      QStringLiteral("Kód"), QStringLiteral("Megnevezése"), QStringLiteral("OK"), false);
}

CodeEditSpec tipinsmod_alergia() {
    return dialogSpec(QStringLiteral("tipinsmod_alergia"), QString(), QStringLiteral("kódszám"),
                      QStringLiteral("megnevezése"), QStringLiteral("Kész"), true);
}

CodeEditSpec ebetuinsmod() {
    return dialogSpec(QStringLiteral("ebetuinsmod"), QStringLiteral("E-kód és megnevezése"),
                      QStringLiteral("Kód"), QStringLiteral("Megnevezése"), QStringLiteral("OK"), false);
}

CodeEditSpec tipinsmod_adag() {
    return dialogSpec(QStringLiteral("tipinsmod_adag"), QString(), QStringLiteral("kódszám"),
                      QStringLiteral("megnevezése"), QStringLiteral("Kész"), true);
}

TCodeTable* create(const CodeTableSpec& spec) {
    auto* form = new TCodeTable(spec);
    if (spec.registered) registry::setForm(spec.name, form);
    return form;
}

TCodeEditDialog* createDialog(const CodeEditSpec& spec) {
    auto* d = new TCodeEditDialog(spec);
    if (spec.name == QLatin1String("korinsmod")) ::korinsmod.set(d);
    if (spec.name == QLatin1String("tipinsmod")) ::tipinsmod.set(d);
    if (spec.name == QLatin1String("aginsmod")) ::aginsmod.set(d);
    if (spec.name == QLatin1String("tipinsmod_adag")) ::tipinsmod_adag.set(d);
    if (spec.name == QLatin1String("ebetuinsmod")) ::ebetuinsmod.set(d);
    return d;
}

} // namespace codetables
