// Feeds arbitrary text to the Hungarian number and date readers. A text
// that reads as a date must be written back as a text that reads as the same
// date; a number must be finite and written back as a text that reads as
// (nearly) the same number; whole numbers stay in their range.
#include "platform/base/huformat.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto d = hu::parseDate(text)) {
        if (!d->isValid()) __builtin_trap();
        if (hu::parseDate(hu::editDate(*d)) != d) __builtin_trap();
        if (hu::parseDate(hu::shortDate(*d)) != d) __builtin_trap();
    }
    if (const auto v = hu::parseNumber(text)) {
        if (!std::isfinite(*v)) __builtin_trap();
        const QString written = hu::number(*v);
        const auto back = hu::parseNumber(written);
        if (!back) __builtin_trap();
        if (std::abs(*v) >= 1e-3 && std::abs(*back - *v) > std::abs(*v) * 1e-12) __builtin_trap();
        const int decimals = size > 0 ? data[0] % 12 : 2;
        if (!hu::parseNumber(hu::grouped(*v, decimals))) __builtin_trap();
        hu::fixed(*v, decimals);
        if (const auto i = hu::toInteger(*v, -2147483648LL, 2147483647LL))
            if (*i < -2147483648LL || *i > 2147483647LL) __builtin_trap();
        hu::toInteger(*v);
    }
    hu::sameKey(text, text.toUpper());
    hu::sortKey(text);
    return 0;
}
