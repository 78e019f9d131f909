/*
 * Turns blocks of cells into references such as B2:D5 and back, leaving the single corners to
 * cellRef and parseCellRef.
 */
#include "platform/sheet/sheetlook.h"

#include "platform/sheet/cellref.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace sheet {

QString CellRange::ref() const {
    if (isEmpty()) return QString();
    const QString first = cellRef(row, column);
    return rows == 1 && columns == 1 ? first : first + ':' + cellRef(lastRow(), lastColumn());
}

bool parseRangeRef(const QString& ref, CellRange* range) {
    const QStringList ends = QString(ref).remove('$').trimmed().split(':');
    if (ends.size() > 2) return false;
    int r1 = 0, c1 = 0;
    if (!parseCellRef(ends[0], &r1, &c1)) return false;
    int r2 = r1, c2 = c1;
    if (ends.size() == 2 && !parseCellRef(ends[1], &r2, &c2)) return false;
    // The spreadsheet's own limits.
    if (std::max(r1, r2) > 1048576 || std::max(c1, c2) > 16384) return false;
    // The corners may come in either order: D5:B2 gives row 2, column 2, 4 rows and 3 columns. The
    // range is written only from here on, so a failed parse leaves it unchanged.
    range->row = std::min(r1, r2);
    range->column = std::min(c1, c2);
    range->rows = std::abs(r2 - r1) + 1;
    range->columns = std::abs(c2 - c1) + 1;
    return true;
}

} // namespace sheet
