#pragma once
// The derived values as calculated fields of a list's rows: computed from
// the record alone whenever the rows are fetched, never written back.
#include "lists/nutrition/nutrients.h"
#include "platform/db/dataset.h"

namespace nutrition {

// Menu lines (per-portion values ENERGIA, FEHERJE, ... as stored): the fields
// feherjeenergia … cukorenergia_sz, energia_kcal, cso.
void addMenuLineFields(db::DataSet& ds, const Variant& v);

// Issue heads: the per-portion fields kaloria_adag … cso_adag (each total
// ÷ ADAGSZAM when `divide`; a document of 0 portions keeps them empty), then
// the derived values of one portion from them.
void addIssueHeadFields(db::DataSet& ds, const Variant& v, bool divide);

// Issue lines: the per-portion fields ÷ the document's portions (column
// `adagszam`; 0 or none counts 1) and the energy amounts feherjeenergia,
// zsirenergia, szenhidratenergia (kcal) and cukorenergia (sweeteners only).
void addIssueLineFields(db::DataSet& ds);

} // namespace nutrition
