#pragma once
// Text of string cells as the workbook stores it: characters that XML 1.0
// cannot carry (CR and the other controls) are written as "_xHHHH_", and a
// literal "_xHHHH_" in the text is protected as "_x005F_xHHHH_".
#include <QString>

namespace sheet {

QString encodeCellText(const QString& text);
QString decodeCellText(const QString& stored);
// True when the stored text needs xml:space="preserve" (edge blanks, breaks).
bool needsPreserve(const QString& stored);

} // namespace sheet
