#pragma once
// Codes of new articles: the 3-character main group followed by an 8-digit
// zero-filled serial, stepping by 10 from the article the user stood on.
#include "common/code_key.h"
#include "platform/db/connection.h"

#include <QSet>
#include <QString>

namespace articles {

using codes::codeKey;

// The code of a new article placed after currentCode: its group (first three
// characters) and its serial + 10, stepped on by 10 while the code exists.
// On an empty table (empty currentCode) the group is "001" from serial 10.
// When the current serial is not a number, the group's highest numeric
// serial is used. existing holds codeKey() of every article code. Throws
// Refused when the group has no free serial left.
QString nextArticleCode(const QString& currentCode, const QSet<QString>& existing);

// The same against the article table.
QString nextArticleCode(db::Connection& conn, const QString& currentCode);

} // namespace articles
