#pragma once
// Numbers as the workbook's XML stores them: shortest round-trip text with
// "." as decimal point, whatever the regional formats say.
#include <string>

namespace sheet {

std::string numberText(double value);

} // namespace sheet
