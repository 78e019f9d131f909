/*
 * Reduces a typed rate to the digits to store: outer blanks, one leading plus and spare leading
 * zeros go, so "+007" gives "7" and "00" gives "0".
 */
#include "master/vat_check.h"

namespace articles {

std::optional<QString> checkVatRate(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    if (t.isEmpty()) return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    while (t.size() > 1 && t.front() == QLatin1Char('0'))
        t.remove(0, 1);
    if (t.size() > 2) return std::nullopt;
    return t;
}

} // namespace articles
