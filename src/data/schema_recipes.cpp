// Columns of the recipe tables beyond the data module's declaration.
#include "data/schema_recipes.h"

namespace schema {

std::vector<TableDef> recipeTables() {
    return {
        // The sale price of one portion has a column of its own: T2 holds sodium.
        {"receptfej", "ELADAR F"},
    };
}

} // namespace schema
