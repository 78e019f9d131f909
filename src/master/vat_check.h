#pragma once
// The VAT rate of an article: a whole number of percent, stored as text.
#include <QString>

#include <optional>

namespace articles {

// The message shown for a rate that is not a whole number; the rate then becomes "0".
inline const char* const kBadVatMessage = "Hibás ÁFA kulcs";

// The text to store for a typed rate ("8" gives "8", " 27 " gives "27"), or
// nullopt when it is no whole number from 0 to 99 (the column holds two
// characters; a negative rate would turn prices upside down).
std::optional<QString> checkVatRate(const QString& text);

} // namespace articles
