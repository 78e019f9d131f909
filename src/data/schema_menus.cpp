// Columns of the menu tables beyond the data module's declaration of them.
#include "data/schema.h"

namespace schema {

std::vector<TableDef> menusTables() {
    return {
        // Allergen codes of one portion, copied from the recipe head.
        {"etlaptet", "ALER1-ALER9 S(2)"},
        {"etlapok", "EKOD1-EKOD9 S(10)"},
    };
}

} // namespace schema
