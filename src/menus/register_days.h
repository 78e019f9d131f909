#pragma once
// The day commands of the menu register without a window: the key of a new
// day, the day's lines in the detail editor's work table and back, the
// checks of a copy, the renumbering of the days and the refresh of the
// lines and the day totals from the recipes.
//
// The work table carries every column of a stored line (allergens,
// minerals, sugar and the rest, not only those the editor shows), so a
// rewrite loses nothing; a day's lines are loaded whole, however many. A
// rewrite inserts the work rows first and deletes the replaced lines by id
// afterwards, under a write lock of the menu tables.
#include "platform/db/connection.h"
#include "platform/db/memtable.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace menus {

// The key of a new day: the highest five-digit sequence key of the heads
// and of the stored lines, plus one ("00013" after "00012"); date keys are
// passed over. Throws articles::Refused when the numbering is full.
QString nextDayKey(db::Connection& conn);

// A line's work number against the chosen one: the same first three
// characters; a line without a work number belongs to none.
bool ofWorkNumber(const QString& munkaszam, const QString& workNumber);

// A figure rounded to the scale its column of the table is declared with
// (DECIMAL(14,4): four decimals, halves to even); unchanged for a column of
// no fixed scale.
double roundToColumn(const QString& table, const QString& column, double value);

// Declares the work table's fields (closed, without rows): the editor's
// fields, every further column of the stored lines, and the calculated
// "ssz", "nevugrato" and "itjugrato".
void defineWorkTable(db::Connection& conn, db::MemTable& work);

// The stored lines of a day, in stored order; with a work number only those
// whose work number has the same first three characters.
struct StoredDay {
    std::vector<qint64> ids;
};
// Empties the work table and fills it with the day's lines (all of them).
StoredDay loadDayLines(db::Connection& conn, db::MemTable& work, const QString& dayKey,
                       const QString& workNumber = QString());

// The editor's closing step: rows of 0 (or no) portions are removed, the
// others get the day key and the head's date.
void finishWorkRows(db::MemTable& work, const QString& dayKey, const QDate& date);

// The rows that would be written: with a work number only rows of the same
// first three characters (rows without a work number are not written).
int writableRows(db::MemTable& work, const QString& workNumber = QString());

// Writes the work table's rows as the day's lines (every carried column, in
// row order) and then deletes the replaced stored lines by id, in one
// locked step. With a work number, rows of other work numbers are left out.
void writeDayLines(db::Connection& conn, db::MemTable& work, const std::vector<qint64>& replaced,
                   const QString& workNumber = QString());

// A copy to a date: the message that refuses it (no date, or the target day
// already has a head or lines); empty when the copy may be written.
QString copyRefusal(db::Connection& conn, const QDate& target);

// The rows of a copy: the target day's key and date, not issued (no BIZSZAM).
void prepareCopyRows(db::MemTable& work, const QString& dayKey, const QDate& date);

// "Sorszámozás": the n-th head in key order gets ETKNAPSZAK = n, ten digits.
void renumberDays(db::Connection& conn);

// The refresh of the lines from the recipes (per-portion values, price and
// allergens, by whole recipe key) and of the day totals (plain sums of the
// per-portion values, the day's value Σ price × portions). fromKey: the
// days whose key is at least fromKey; onlyKey: one day only.
struct RefreshResult {
    int days = 0, lines = 0;
    QStringList missing;     // "day key  recipe code  name" of lines left unchanged
    QString message() const; // "A számitás befejeződött." and the missing ones
};
RefreshResult refreshDays(db::Connection& conn, const QString& fromKey, bool onlyThisDay);

} // namespace menus
