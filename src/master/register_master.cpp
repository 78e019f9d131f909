// Code tables, weeks and calendar, made known to the shell.
#include "common/launch.h"
#include "common/registry.h"
#include "master/code_tables.h"
#include "master/finsmod.h"
#include "master/fnaptar.h"
#include "master/hetek.h"

namespace {

// Registers a code table with its factory. The lambda keeps only the function pointer and calls
// spec() when the factory runs, so registration builds no table description; the tables share
// codetables::create and differ in their spec.
void table(const registry::FormRef<TCodeTable>& form, CodeTableSpec (*spec)()) {
    registry::addStartForm(form, [spec] { return codetables::create(spec()); });
}

// Defers the spec in the same way as table(), but for the edit dialogs, which have another form
// type and are built by createDialog.
void dialog(const registry::FormRef<TCodeEditDialog>& form, CodeEditSpec (*spec)()) {
    registry::addStartForm(form, [spec] { return codetables::createDialog(spec()); });
}

// A menu item that shows a start-set form (read from the registry when the
// item runs), with its status-line trail.
template <class T>
void launcher(const char* handler, const registry::FormRef<T>& form, const char* trail = "") {
    // The handler name becomes a QString at once, but trail is captured as a bare pointer and read
    // at each run, so it has to outlive the launcher. The string literals passed below do.
    registry::addLauncher(QString::fromLatin1(handler), [form, trail] {
        launch::Options options;
        // Read as UTF-8 because trails carry accented letters, as in "Fökönyvi számok ->".
        options.trail = QString::fromUtf8(trail);
        launch::startSetForm(form(), options);
    });
}

} // namespace

// fnaptar, finsmod and hetek are registered directly, without a spec; the others go through
// table() or dialog().
void registerMasterForms() {
    registry::addStartForm(fnaptar);
    table(Fvarosok, &codetables::Fvarosok);
    table(Fitjsztj, &codetables::Fitjsztj);
    table(alergenek, &codetables::alergenek);
    registry::addStartForm(finsmod);
    table(cikkfej, &codetables::cikkfej);
    table(belsomozgasok, &codetables::belsomozgasok);
    table(fokszamok, &codetables::fokszamok);
    table(korcsoportok, &codetables::korcsoportok);
    dialog(korinsmod, &codetables::korinsmod);
    table(etelkaegoria, &codetables::etelkaegoria);
    dialog(tipinsmod, &codetables::tipinsmod);
    table(anyagcsoport, &codetables::anyagcsoport);
    dialog(aginsmod, &codetables::aginsmod);
    table(orv_etelkaegoria, &codetables::orv_etelkaegoria);
    dialog(tipinsmod_adag, &codetables::tipinsmod_adag);
    registry::addStartForm(hetek);
    table(ebetusok, &codetables::ebetusok);
    dialog(ebetuinsmod, &codetables::ebetuinsmod);

    // Each launcher names a form registered above, since startSetForm shows a form of the start
    // set. The edit dialogs and finsmod get no menu item here.
    launcher("Naptr1Click", fnaptar);
    launcher("Teleplsek1Click", Fvarosok);
    launcher("ITJSZSTJszmok1Click", Fitjsztj);
    launcher("Sajthatskrmozgsnemek1Click", belsomozgasok);
    launcher("cikkszmokfcsoportjai1Click", cikkfej);
    launcher("Cikkszmfokszmkapcsolat1Click", fokszamok, "Fökönyvi számok ->");
    launcher("Alapanyagcsoportok1Click", anyagcsoport, "Etel kategoriák ->");
    launcher("N117Azvehetei1Click", hetek);
    launcher("receptek1Click", korcsoportok);
    launcher("Eteltipusok", etelkaegoria);
    launcher("N120Alergnanyagok1Click", alergenek);
    launcher("N1161Click", orv_etelkaegoria, "Diéta kategoriák ->");
    launcher("N120Ekdoksrte4lmezsei1Click", ebetusok);
}
