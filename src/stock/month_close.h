#pragma once
// The boundary of the open month and the year:
//
// - the lock of the heads ("L" in LEZARVA) of receipts, issues, daily
//   summed issues and corrections dated in the open month or earlier (or
//   undated), and their unlock (" ");
// - the acceptance of the month's closing ("7.9 Zárás elfogadása"): the
//   heads locked, the settings moved to the next month;
// - the year change in three steps: the December closing stock carried
//   into the opening stock, the year's documents deleted (after a quick
//   backup), the numbering and settings of the new year.
//
// Each step checks that it may run before its first write, and writes under
// one table lock. The steps are journaled (common/journal.h): a failed write
// or a kill leaves the heads' locks, the opening stock and the settings as
// they were; the purge, whose images would be a year's documents, is
// finished by the next start (or by running it again: it deletes lines
// before their heads).
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

#include <functional>

namespace stock {

struct StepResult {
    bool ok = false;
    QString message; // the user's message: the refusal or failure, or what was done
};

// The four head tables in the order they are locked.
const QStringList& lockedHeadTables();

// Sets LEZARVA to flag ("L" or " ") on every head dated in `openMonth`
// ("yyyy.mm") or earlier, or undated; one statement per table, all of them
// or none.
StepResult setHeadLocks(db::Connection& conn, const QString& openMonth, const QString& flag);

// ---- accept

// The refusal that comes before the question (December, a settings row
// that does not match the open month); empty when the accept may go on.
QString acceptRefusal(db::Connection& conn, const QString& openMonth);
// "A tárgyhónap lezárható ?"
QString acceptQuestion();
// Locks the heads and moves the settings to the next month: AKTHO + 1 and
// LEZARTHO the open month's last day. Nothing advances when a lock fails.
StepResult acceptMonth(db::Connection& conn, const QString& openMonth);

// ---- unlock

QString unlockQuestion(); // " A feloldás mehet ?"
StepResult unlockMonths(db::Connection& conn, const QString& openMonth);

// ---- year change (year: the current year, "2024")

// Step 1, "Évzáró - évnyitó készlet forditása".
QString carryOverQuestion(const QString& year);
// Why the step cannot run (no December closing stock); empty when it can.
QString carryOverRefusal(db::Connection& conn, const QString& year);
StepResult carryOverClosingStock(db::Connection& conn, const QString& year);
// True when lastrk holds exactly the year's December closing stock.
bool closingStockCarried(db::Connection& conn, const QString& year);

// Step 2, "Előző év bizonylatainak kiemelése". `backup` writes a backup and
// returns why it failed ("" when it was written).
QString purgeQuestion(const QString& year);
QString purgeRefusal(db::Connection& conn, const QString& year);
StepResult purgeYear(db::Connection& conn, const QString& year, const std::function<QString()>& backup,
                     const std::function<void(const QString&)>& progress = {});

// Step 3, "Évváltás ( bizonylat sorszámok rendszer alapadatok )". Refused
// (the missing step named) until step 1 carried the December closing stock
// and step 2 took the year's documents out.
QString newYearQuestion(const QString& year);
QString newYearRefusal(db::Connection& conn, const QString& year);
StepResult openNewYear(db::Connection& conn, const QString& year);

} // namespace stock
