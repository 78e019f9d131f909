#pragma once
// Cell addresses of a worksheet: column letters A… ↔ numbers 1…, "B5"
// references, and the relative R1C1 formulas that exports write.
#include <QString>

namespace sheet {

// 1 → "A", 26 → "Z", 27 → "AA", 43 → "AQ"; 0 or less gives "".
QString columnLetters(int column);
// "A" → 1, "aq" → 43; anything but letters gives 0.
int columnNumber(const QString& letters);
// (5, 2) → "B5".
QString cellRef(int row, int column);
// Splits "B5" into row 5 and column 2; false for a text that is no reference.
bool parseCellRef(const QString& ref, int* row, int* column);
// Rewrites the R1C1 references of a formula written into cell (row, column)
// as A1 references: "=SUM(R[-4]C:R[-1]C)" in B6 gives "SUM(B2:B5)". The
// leading "=" is dropped. A reference outside the sheet gives "#REF!".
QString r1c1ToA1(const QString& formula, int row, int column);

} // namespace sheet
