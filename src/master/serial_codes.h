#pragma once
// Numbering of partners and employees: zero-filled serial codes.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace articles {

// The highest code that is a whole number, plus one, zero-filled to width
// ("00042" after "00041"; "00001" when no code is a number). Codes that are
// not whole numbers are passed over, so a stray text code cannot stop the
// numbering. nullopt when the next number would not fit the width.
std::optional<QString> nextSerialCode(const QStringList& codes, int width);

// The same over a column of a table (every row, whatever a form filters).
// Throws Refused with a message when the numbering is full.
QString nextSerialCode(db::Connection& conn, const QString& table, const QString& column, int width);

} // namespace articles
