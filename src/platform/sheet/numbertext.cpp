/*
 * Formats through std::to_chars, which ignores the locale; NaN, the infinities and both zeros give
 * "0".
 */
#include "platform/sheet/numbertext.h"

#include <charconv>
#include <cmath>

namespace sheet {

std::string numberText(double value) {
    if (!std::isfinite(value)) return "0";
    if (value == 0) return "0"; // no "-0"
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

} // namespace sheet
