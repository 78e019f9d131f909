#pragma once
// The calendar table holds one row per day of the year ("06.03" is the 3rd
// of June, 29 February included) with its name days; the weekday is
// computed for the year chosen on the form.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace calendar {

// "Hétfő" … "Vasárnap".
QString weekdayName(const QDate& date);
// The code of a day: month and day zero-filled, "06.03".
QString dayCode(const QDate& date);
// The 366 codes of the table in order, "01.01" to "12.31".
QStringList yearDayCodes();
// Weekday of a day in the year given as text; empty when the two do not make
// a date (29 February of a common year, a year that is not a number).
QString dayName(const QString& yearText, const QString& code);
// The full date text of a chosen day in a year: "2019.06.03.".
QString fullDate(const QString& year, const QString& code);
// A year the program can work in: four digits.
bool validYear(const QString& text);
// An empty calendar table gets its 366 days (without name days); a table
// that has any row is left as it is. Returns the number of rows added.
int fillDays(db::Connection& conn);

} // namespace calendar
