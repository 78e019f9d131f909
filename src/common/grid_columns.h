#pragma once
// The columns of the forms' data grids: a field's value as it is, or a
// number through a display mask.
#include "platform/ui/gridcolumn.h"

namespace gridcolumns {

// A number column shown through a display mask (report::formatFloat),
// right-aligned; a null value shows nothing.
ui::GridColumn maskedColumn(const char* field, const char* caption, const char* mask, int width,
                            bool readOnly = true);
ui::GridColumn plainColumn(const char* field, const char* caption, int width = -1, bool readOnly = true);

} // namespace gridcolumns
