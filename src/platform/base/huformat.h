#pragma once
// Fixed Hungarian regional formats, independent of the machine's locale:
// short date "yyyy.MM.dd." (11 chars), date edits "yyyy.MM.dd" (10 chars),
// decimal separator "," and a blank as thousands separator.
#include <QDate>
#include <QString>
#include <limits>
#include <optional>

namespace hu {

// Day 0 of the date serials: an empty date reads as this day.
inline QDate zeroDate() {
    return QDate(1899, 12, 30);
}

// The short-date format that date texts are built with. Tests may switch it
// to check the login's date-format warning; the program never changes it.
QString shortDateFormat();
void setShortDateFormat(const QString& fmt);

QString shortDate(const QDate& d); // "2019.06.02." (empty date = day 0)
// The key a day is stored under (menu days, day plans): the short date's
// first ten characters, "2019.06.02".
QString dayKey(const QDate& d);
QString editDate(const QDate& d); // "2019.06.02"; null date gives ""
// Reads "yyyy.MM.dd", "yyyy.MM.dd." or "yyyy-MM-dd" (digits only, years
// 0001-9999); blanks around are ignored.
std::optional<QDate> parseDate(const QString& text);

// Shortest text of a number with "," as decimal separator ("12,5", "3", "-0,25").
QString number(double v);
// Fixed decimals, no grouping: fixed(2.5, 2) = "2,50".
QString fixed(double v, int decimals);
// Fixed decimals with blank thousands separator: grouped(1234567.5, 2) = "1 234 567,50".
QString grouped(double v, int decimals);
// Reads a typed number: "," or "." as decimal sign, blanks ignored. Empty or
// bad text, and "nan" or "inf", give nullopt.
std::optional<double> parseNumber(const QString& text);

// A number rounded half to even as an integer within [min, max]; nullopt
// when it does not fit (or is not finite).
std::optional<qint64> toInteger(double v, qint64 min = std::numeric_limits<qint64>::min(),
                                qint64 max = std::numeric_limits<qint64>::max());

// Rounds half to even (Delphi's Round, used for whole numbers and issue units).
double roundHalfEven(double v);

// Case folding used by key look-ups (ignores case, keeps accents).
QString foldCase(const QString& s);
// Sort key with Hungarian primary order: case and acute accents ignored,
// ö/ő after o and ü/ű after u, trailing blanks ignored.
QString sortKey(const QString& s);
// Whole-key match: case and trailing blanks ignored.
bool sameKey(const QString& a, const QString& b);
// The text without the spaces at its end (as the server pads a fixed text).
QString withoutTrailingBlanks(const QString& s);

} // namespace hu
