#pragma once
// Value encodings of the property file. Numbers and dates are written in the
// fixed Hungarian formats (decimal ",", "yyyy.MM.dd. H:mm:ss"), so a change
// of the machine's locale never turns stored values back into defaults.
#include <QDateTime>
#include <QString>

#include <optional>

namespace rlib {

// Text values: TAB, CR and LF become "_#9_", "_#13_" and "_#10_", so a value
// never splits into further lines, keys or sections. Leading and trailing
// blanks of a value do not survive the ini text form (it trims every line).
QString encodeIniText(const QString& text);
QString decodeIniText(const QString& stored);

// Decimal integer; "0x" (or "$") starts a hexadecimal one.
std::optional<qint64> parseIniInteger(const QString& text);
QString formatIniFloat(double v);
// Accepts "," or "." as the decimal sign.
std::optional<double> parseIniFloat(const QString& text);
// Short date, then a blank and the time unless the time is exactly midnight.
QString formatIniDateTime(const QDateTime& dt);
std::optional<QDateTime> parseIniDateTime(const QString& text);

} // namespace rlib
