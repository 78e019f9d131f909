/*
 * Describes the code-table forms and their edit dialogs as data, and creates windows from those
 * descriptions. Each table function starts from base, may apply newerKind or dialogKind for a
 * family's common settings, and then sets what is its own; later assignments win, so that order
 * matters. The dialog functions build their specs through dialogSpec in the same manner. create
 * and createDialog turn a spec into a window and enter it in the registry when the spec says so,
 * which is where startSetDialog looks for a dialog before making one.
 */
#include "master/code_tables.h"

namespace codetables {

namespace {

using Edit = CodeTableSpec::Edit;
using Search = CodeTableSpec::ActivationSearch;

// Shared by the tables whose delete question does not name the kind of record.
const QString kShortQuestion = QStringLiteral(" Valóban akarja törölni  ?");

// A member of the start set, under the name its reference declares.
CodeTableSpec base(const registry::FormRef<TCodeTable>& form, const QString& caption, const char* table) {
    // The form's name and its database table are given separately because they can differ:
    // korcsoportok works on kategoriak, etelkaegoria on eteltipus.
    CodeTableSpec s;
    s.name = form.name();
    // Makes create enter the form in the registry under s.name.
    s.registered = true;
    s.caption = caption;
    s.table = QString::fromLatin1(table);
    return s;
}

// The start-set dialog of a member, created on first use when the start set lacks it.
std::function<TCodeEditDialog*()> startSetDialog(const registry::FormRef<TCodeEditDialog>& ref,
                                                 CodeEditSpec (*spec)()) {
    // The reference is asked each time the function runs, not when the spec is built. If it yields
    // a dialog, that one is reused; otherwise one is made, and createDialog registers it for the
    // next call.
    return [ref, spec] { return ref() ? ref() : createDialog(spec()); };
}

// The customs-code and city forms: sizeable, record filter, guarded search,
// order choice, inline editor for insert and modify.
void newerKind(CodeTableSpec& s) {
    s.sizeable = true;
    s.titles = true;
    s.filter = CodeTableSpec::Filter::Record;
    // A limit of 0 makes searchStep compare the text's length with the value in the current row: a
    // column is searched only while the text is no longer than that value.
    s.search.codeLimit = 0;
    s.search.nameLimit = 0;
    // With the guard above setting the limit, a text longer than five characters may stay, as a
    // long name needs.
    s.search.resetAfterFive = false;
    s.orderChoice = true;
    s.edit = Edit::InlineBoth;
    // Clears the trails, so a table that wants its own has to set them after this call, as
    // Fvarosok does.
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

// The tables kept through a start-set edit dialog: a captioned code and name
// column, re-read on activation and by a click on the form's background.
void dialogKind(CodeTableSpec& s, const registry::FormRef<TCodeEditDialog>& ref, CodeEditSpec (*spec)(),
                const QString& codeCaption, const QString& nameCaption) {
    s.edit = Edit::Dialog;
    // Only the means of getting the dialog is stored; building the spec creates no window.
    s.dialog = startSetDialog(ref, spec);
    s.titles = true;
    // The name column gets a width of 250, while the code column is given none and keeps the
    // default of the column type.
    s.columns = {{QStringLiteral("KOD"), codeCaption}, {QStringLiteral("NEV"), nameCaption, 250}};
    s.refreshOnActivate = true;
    s.clickRefresh = true;
}

// The field chooser's code, name and information entries.
void codeNameInfoChooser(CodeTableSpec& s) {
    // Each text offered in the list is also a key of the map, which leads from the shown text to
    // the field; a changed caption has to be changed in both.
    s.chooserItems = {QStringLiteral("Kód"), QStringLiteral("Név"), QStringLiteral("Információ")};
    s.chooserMap = {{QStringLiteral("Kód"), QStringLiteral("kod")},
                    {QStringLiteral("Név"), QStringLiteral("nev")},
                    {QStringLiteral("Információ"), QStringLiteral("informacio")}};
}

// What a code-table edit dialog shows.
struct DialogLabels {
    const char* caption; // null: none
    const char* codeLabel;
    const char* nameLabel;
    const char* button;
    bool enterWalk;
};

CodeEditSpec dialogSpec(const QString& name, const DialogLabels& d) {
    CodeEditSpec s;
    s.name = name;
    // A null caption is allowed and becomes an empty string; the other labels are passed on as
    // they are and have to be given.
    s.caption = d.caption ? QString::fromUtf8(d.caption) : QString();
    s.codeLabel = QString::fromUtf8(d.codeLabel);
    s.nameLabel = QString::fromUtf8(d.nameLabel);
    s.buttonCaption = QString::fromUtf8(d.button);
    s.enterWalk = d.enterWalk;
    return s;
}

// A dialog of the start set, stored under the name its reference declares when made.
CodeEditSpec dialogSpec(const registry::FormRef<TCodeEditDialog>& form, const DialogLabels& d) {
    // Differs from the overload above in two points: the name comes from the reference, and the
    // spec is marked as registered, so that the dialog can be found again through that reference.
    CodeEditSpec s = dialogSpec(form.name(), d);
    s.registered = true;
    return s;
}

} // namespace

CodeTableSpec cikkfej() {
    // The leading :: selects the global form reference; without it the name would mean this
    // function. The table functions below need it for the same reason. This table keeps the spec's
    // defaults for everything base does not set.
    return base(::cikkfej, QStringLiteral("Anyag ( cikkszám ) főcsoportok"), "cikkfej");
}

CodeTableSpec fokszamok() {
    CodeTableSpec s = base(::fokszamok, QStringLiteral("Fökönyvi kódok táblázata"), "fokszamok");
    s.modifyTrail = QStringLiteral("Módosítás ->");
    s.insertTrail = QStringLiteral("Uj tétel ->");
    s.enterAppends = true;
    // Set by hand because this table does not go through dialogKind, which turns on the same two
    // refreshes.
    s.refreshOnActivate = true;
    s.clickRefresh = true;
    return s;
}

CodeTableSpec korcsoportok() {
    CodeTableSpec s = base(::korcsoportok, QStringLiteral("Korcsoportok táblázata"), "kategoriak");
    // Two different things share one name here: ::korinsmod is the reference to the dialog form,
    // &codetables::korinsmod the function that describes it.
    dialogKind(s, ::korinsmod, &codetables::korinsmod, QStringLiteral("Ssz"),
               QStringLiteral("Megnevezése (maximum 10 karakter )"));
    // dialogKind leaves the trails alone, so they are set for each table.
    s.modifyTrail = QStringLiteral("Korcsoportok ->");
    s.insertTrail = QStringLiteral("Uj tétel ->");
    s.memoLabel = QStringLiteral("Adott korcsoporthoz rendelt általános megjegyzés");
    s.gridReadOnly = true;
    s.searchHint = QStringLiteral("Keresés a névnap elejétol kezdve");
    return s;
}

CodeTableSpec etelkaegoria() {
    CodeTableSpec s = base(::etelkaegoria, QStringLiteral("Ételféleség föcsoportok"), "eteltipus");
    dialogKind(s, ::tipinsmod, &codetables::tipinsmod, QStringLiteral("Sorszám"),
               QStringLiteral("megnevezés"));
    s.insertAtEnd = true;
    // Emptied explicitly, so that no default trail of the spec shows on insertion.
    s.insertTrail.clear();
    s.modifyTrail = QStringLiteral("Ételtipusok módositása ->");
    s.deleteTrail = QStringLiteral("törlés ->");
    s.deleteQuestion = kShortQuestion;
    return s;
}

CodeTableSpec anyagcsoport() {
    CodeTableSpec s = base(::anyagcsoport, QStringLiteral("Alapanyag csoportok táblázata"), "anyagcsoportok");
    dialogKind(s, ::aginsmod, &codetables::aginsmod, QStringLiteral("Sorszám"), QStringLiteral("Megnevezés"));
    // As with the dish types, insertion shows no trail while modifying and deleting have their
    // own.
    s.insertTrail.clear();
    s.modifyTrail = QStringLiteral("Alapanyag kategoriák módositása ->");
    s.deleteTrail = QStringLiteral("törlés ->");
    s.deleteQuestion = kShortQuestion;
    s.pageTab = QStringLiteral("Alapadatok");
    s.filterLabel = QStringLiteral("Szűkités");
    return s;
}

CodeTableSpec alergenek() {
    CodeTableSpec s = base(::alergenek, QStringLiteral("Allergén anyagok"), "alergenek");
    // dialogKind is not used, since it would look the dialog up in the registry and turn on the
    // refreshes; the settings this table shares with it are written out here.
    s.edit = Edit::Dialog;
    // Each call builds a new dialog without going through createDialog, so it is never registered
    // from here; dialogPerUse marks the spec accordingly.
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
    // Name and abbreviation are offered beside the grid as well, under the same captions as their
    // columns; the code is not.
    s.sideEdits = {{QStringLiteral("NEV"), QStringLiteral("Megnevezés")},
                   {QStringLiteral("ROVIDITES"), QStringLiteral("Rövidítés")}};
    // Stored order until the first search; the search looks at codes only.
    s.orderedAtCreation = false;
    s.typeAhead = false;
    // Without a name field searchStep stops after the code lookup and never orders the table by
    // name.
    s.search.nameField.clear();
    s.activationFilterOff = false;
    s.activationSearch = Search::None;
    return s;
}

CodeTableSpec ebetusok() {
    CodeTableSpec s =
        base(::ebetusok, QStringLiteral("E-betüs adalékok és megnevezéseik táblázata"), "ebetusok");
    dialogKind(s, ::ebetuinsmod, &codetables::ebetuinsmod, QStringLiteral("E kódszám"),
               QStringLiteral("Megnevezés"));
    // This table alone among those with a dialog sets the flag.
    s.dialogPlacedOnModify = true;
    s.insertTrail.clear();
    s.modifyTrail.clear();
    s.deleteQuestion = kShortQuestion;
    s.pageTab = QStringLiteral("Alapadatok");
    // The list offers what the chooser understands.
    codeNameInfoChooser(s);
    return s;
}

CodeTableSpec Fitjsztj() {
    CodeTableSpec s = base(::Fitjsztj, QStringLiteral("VTSZ-SZJ számok és értelmezései"), "itjsztj");
    // Called before the other settings because it overwrites trails, labels and search limits.
    newerKind(s);
    // The field names are spelled out in lower case, matching the values in the chooser map and
    // the columns below.
    s.keyField = QStringLiteral("kod");
    s.nameField = QStringLiteral("nev");
    s.memoField = QStringLiteral("informacio");
    s.flagField = QStringLiteral("szuro");
    s.columns = {{QStringLiteral("kod"), QStringLiteral("Azonosító")},
                 {QStringLiteral("nev"), QStringLiteral("Értelmezése"), 250}};
    codeNameInfoChooser(s);
    // Has to be one of the texts codeNameInfoChooser has just put in the list, where it leads to
    // the field nev.
    s.chooserText = QStringLiteral("Név");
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
    CodeTableSpec s = base(::Fvarosok, QStringLiteral("Települések és irányitószámaik táblázata"), "varosok");
    // Has to come before the trails and the search settings below, or it would clear the former
    // again.
    newerKind(s);
    s.columns = {{QStringLiteral("KOD"), QStringLiteral("Ir.szám")},
                 {QStringLiteral("NEV"), QStringLiteral("Település megnevezése"), 250}};
    s.gridHint = QStringLiteral("Településeket megjelenitő ablak");
    s.memoHint = QStringLiteral("Adott településhez kapcsolt egyedi információ");
    s.editorHint = QStringLiteral("Település adatokat módósitó ablak");
    // The shared chooser is not used because the code is offered as "IR.szám" here; the fields
    // behind the three texts are the same.
    s.chooserItems = {QStringLiteral("IR.szám"), QStringLiteral("Név"), QStringLiteral("Információ")};
    s.chooserMap = {{QStringLiteral("IR.szám"), QStringLiteral("kod")},
                    {QStringLiteral("Név"), QStringLiteral("nev")},
                    {QStringLiteral("Információ"), QStringLiteral("informacio")}};
    s.orderCodeCaption = QStringLiteral("Irányitószám");
    s.orderNameCaption = QStringLiteral("Településnév");
    s.orderCodeHint = QStringLiteral("Rendezettség irányitószám szerinti,");
    s.orderNameHint = QStringLiteral("Rendezettség településnév szerinti,");
    // The order carries the meaning: first, previous, next, last, page back, page forward.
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
    // After a hit the table stays ordered by the column that matched: a text found as a code
    // leaves it in code order, one found as a name in name order. Only a search without a result
    // brings the earlier order back.
    s.search.keepFoundOrder = true;
    s.activationSearch = Search::Locate;
    s.popupOnForm = true;
    s.popupModify = true;
    s.exportItem = true;
    s.gridSaver = CodeTableSpec::GridSaver::Columns;
    return s;
}

CodeTableSpec belsomozgasok() {
    CodeTableSpec s = base(::belsomozgasok, QStringLiteral("Belső hatáskörü mozgásnemek "), "belsomozgasok");
    s.gridHint = QStringLiteral("Belső anyagmozgatások ");
    // The columns are named without captions or widths, so this only fixes which fields show and
    // in which order.
    s.columns = {{QStringLiteral("KOD")}, {QStringLiteral("NEV")}};
    // A filter set at an earlier showing stays in force.
    s.refreshOnActivate = true;
    s.activationClearsFilterText = false;
    s.activationFilterOff = false;
    return s;
}

CodeTableSpec orv_etelkaegoria() {
    CodeTableSpec s = base(::orv_etelkaegoria,
                           QStringLiteral("Orvosi szempontból kategórizált étel féleségek"), "orv_eteltipus");
    // The same captions as the dish types use, but with a dialog of its own, so the two tables do
    // not share a window.
    dialogKind(s, ::tipinsmod_adag, &codetables::tipinsmod_adag, QStringLiteral("Sorszám"),
               QStringLiteral("megnevezés"));
    s.redFixed = false;
    s.insertTrail = QStringLiteral("Uj tétel ->");
    s.modifyTrail = QStringLiteral("Ételtipusok módositása ->");
    s.deleteTrail = QStringLiteral("törlés ->");
    s.deleteQuestion = kShortQuestion;
    return s;
}

CodeEditSpec korinsmod() {
    // The values fill DialogLabels in order: caption, code label, name label, button text,
    // enterWalk. The & in "&OK" makes the O the button's shortcut letter.
    return dialogSpec(::korinsmod,
                      {"Korcsoportok karbantartása", "Sorszám", "Korcsoport megnevezése", "&OK", true});
}

CodeEditSpec tipinsmod() {
    // The null caption becomes an empty one in dialogSpec.
    return dialogSpec(::tipinsmod, {nullptr, "kódszám", "megnevezése", "Kész", false});
}

CodeEditSpec aginsmod() {
    return dialogSpec(::aginsmod, {"Alapanyag csoportok karbantartása", "Kód", "Megnevezése", "OK", false});
}

// The allergen dialog is made for each use, outside the start set.
CodeEditSpec tipinsmod_alergia() {
    // Passing a plain name picks the overload that does not mark the spec as registered.
    return dialogSpec(QStringLiteral("tipinsmod_alergia"), {nullptr, "kódszám", "megnevezése", "Kész", true});
}

CodeEditSpec ebetuinsmod() {
    return dialogSpec(::ebetuinsmod, {"E-kód és megnevezése", "Kód", "Megnevezése", "OK", false});
}

CodeEditSpec tipinsmod_adag() {
    // Same labels as tipinsmod; only the name and the enterWalk flag differ.
    return dialogSpec(::tipinsmod_adag, {nullptr, "kódszám", "megnevezése", "Kész", true});
}

TCodeTable* create(const CodeTableSpec& spec) {
    // The form is created without a parent here. The caller gets the pointer in either case, and a
    // registered form can also be reached by its name.
    auto* form = new TCodeTable(spec);
    if (spec.registered) registry::setForm(spec.name, form);
    return form;
}

TCodeEditDialog* createDialog(const CodeEditSpec& spec) {
    auto* d = new TCodeEditDialog(spec);
    // Registering is what lets startSetDialog find this dialog on the next call; without it each
    // use would make another.
    if (spec.registered) registry::setForm(spec.name, d);
    return d;
}

} // namespace codetables
