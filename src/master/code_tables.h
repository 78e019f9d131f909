#pragma once
// The code tables kept by the plain code-table form, each declared as data
// (table, columns, captions and the variants it uses), and the start-set
// instances of them and of their edit dialogs, reached through the registry.
#include "master/codeeditdialog.h"
#include "master/codetable.h"
#include "platform/ui/formregistry.h"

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

// Creates the form of a declared table and stores it in the registry under its name.
TCodeTable* create(const CodeTableSpec& spec);
// Creates a start-set dialog and stores it in the registry under its name.
TCodeEditDialog* createDialog(const CodeEditSpec& spec);

} // namespace codetables

inline const registry::FormRef<TCodeTable> cikkfej{"cikkfej"};
inline const registry::FormRef<TCodeTable> fokszamok{"fokszamok"};
inline const registry::FormRef<TCodeTable> korcsoportok{"korcsoportok"};
inline const registry::FormRef<TCodeTable> etelkaegoria{"etelkaegoria"};
inline const registry::FormRef<TCodeTable> anyagcsoport{"anyagcsoport"};
inline const registry::FormRef<TCodeTable> alergenek{"alergenek"};
inline const registry::FormRef<TCodeTable> ebetusok{"ebetusok"};
inline const registry::FormRef<TCodeTable> Fitjsztj{"Fitjsztj"};
inline const registry::FormRef<TCodeTable> Fvarosok{"Fvarosok"};
inline const registry::FormRef<TCodeTable> belsomozgasok{"belsomozgasok"};
inline const registry::FormRef<TCodeTable> orv_etelkaegoria{"orv_etelkaegoria"};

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
