#pragma once
// The embedded server answers in English. Its errors reach the user in
// Hungarian, naming the column where the server names one; an error without
// a translation keeps the server's text after a Hungarian lead.
#include <QString>
#include <QStringList>

#include <optional>

namespace db {

// Server error numbers the program tells apart.
namespace servererror {
inline constexpr unsigned kDuplicateEntry = 1062;
inline constexpr unsigned kDataTooLong = 1406;
inline constexpr unsigned kWrongValue = 1366;
inline constexpr unsigned kWrongValueOfType = 1292;
inline constexpr unsigned kOutOfRange = 1264;
inline constexpr unsigned kTruncated = 1265;
inline constexpr unsigned kNotNull = 1048;
inline constexpr unsigned kNoDefault = 1364;
inline constexpr unsigned kNoTable = 1146;
inline constexpr unsigned kUnknownColumn = 1054;
inline constexpr unsigned kSyntax = 1064;
} // namespace servererror

// The Hungarian text of a server error, from its number and English text.
QString serverMessage(unsigned code, const QString& serverText);

// The value and the key named by a duplicate-key error's server text.
struct DuplicateEntry {
    QString value, key;
};
std::optional<DuplicateEntry> duplicateEntry(const QString& serverText);
// A duplicate value of the columns of a key; the key's name when its columns are not known.
QString duplicateMessage(const QStringList& columns, const QString& value, const QString& key = QString());

} // namespace db
