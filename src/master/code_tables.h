#pragma once
// The code tables kept by the plain code-table form, each declared as data
// (table, columns, captions and the variants it uses), and the start-set
// instances of them and of their edit dialogs.
#include "master/codeeditdialog.h"
#include "master/codetable.h"

namespace codetables {

CodeTableSpec cikkfej();
CodeTableSpec fokszamok();
CodeTableSpec korcsoportok();
CodeTableSpec etelkaegoria();
CodeTableSpec anyagcsoport();
CodeTableSpec alergenek();
CodeTableSpec ebetusok();
CodeTableSpec Fitjsztj();
CodeTableSpec Fvarosok();
CodeTableSpec belsomozgasok();
CodeTableSpec orv_etelkaegoria();

CodeEditSpec korinsmod();
CodeEditSpec tipinsmod();
CodeEditSpec aginsmod();
CodeEditSpec tipinsmod_alergia();
CodeEditSpec ebetuinsmod();
CodeEditSpec tipinsmod_adag();

// Creates the form of a declared table and sets its global instance.
TCodeTable* create(const CodeTableSpec& spec);
// Creates a start-set dialog into its global.
TCodeEditDialog* createDialog(const CodeEditSpec& spec);

} // namespace codetables

extern TCodeTable* cikkfej;
extern TCodeTable* fokszamok;
extern TCodeTable* korcsoportok;
extern TCodeTable* etelkaegoria;
extern TCodeTable* anyagcsoport;
extern TCodeTable* alergenek;
extern TCodeTable* ebetusok;
extern TCodeTable* Fitjsztj;
extern TCodeTable* Fvarosok;
extern TCodeTable* belsomozgasok;
extern TCodeTable* orv_etelkaegoria;

// The forms' class names: one template, declared per table.
using Tcikkfej = TCodeTable;
using Tfokszamok = TCodeTable;
using Tkorcsoportok = TCodeTable;
using Tetelkaegoria = TCodeTable;
using Tanyagcsoport = TCodeTable;
using Talergenek = TCodeTable;
using Tebetusok = TCodeTable;
using TFitjsztj = TCodeTable;
using TFvarosok = TCodeTable;
using Tbelsomozgasok = TCodeTable;
using Torv_etelkaegoria = TCodeTable;
