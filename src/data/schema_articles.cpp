// Tables of the partner, article, work-number and employee forms beyond those of the data module.
#include "data/schema.h"

namespace schema {

std::vector<TableDef> articleTables() { return {}; }

} // namespace schema
