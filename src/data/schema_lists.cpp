// Tables of this subsystem beyond those of the data module.
#include "data/schema.h"

namespace schema {

std::vector<TableDef> listsTables() { return {}; }

} // namespace schema
