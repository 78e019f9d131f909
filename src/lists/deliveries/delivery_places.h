#pragma once
// The delivery places (`kiszallitasok`): the number proposed for a new
// place, the check that refuses a number in use, and the search as typed.
#include "platform/db/connection.h"

#include <QString>

#include <optional>

namespace deliveries {

// The highest numeric place number + 1, zero-filled to five digits ("00001"
// for an empty table); codes that are not numbers are passed over.
QString proposedPlaceNumber(db::Connection& conn);
// The same proposal over the `KOD` column of any place table.
QString nextPlaceNumber(db::Connection& conn, const QString& table);

// A message when the number is empty, not a number or held by another row
// (`selfId` is the row being edited, 0 for a new one); empty when it is free.
QString placeNumberProblem(db::Connection& conn, const QString& kod, qint64 selfId);

} // namespace deliveries
