#pragma once
// Columns the recipe forms need beyond the data module's declaration of the
// recipe tables (a second declaration of a table adds its missing columns).
#include "data/schema.h"

namespace schema {

std::vector<TableDef> recipeTables();

} // namespace schema
