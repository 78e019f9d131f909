#pragma once
// Headcounts per work number, day and meal: the one-day work table
// munkaszam_letszam_elok_uj read from the day's issue documents and written
// back to them, and the register munkaszam_letszam_elok typed in day by day.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

namespace norms {

inline constexpr int kMeals = 5; // breakfast, morning snack, lunch, afternoon snack, dinner
// The field prefixes of the meals: REGGELI, TIZORAI, EBED, UZSONNA, VACSORA.
const std::array<QString, kMeals>& mealFields();
// The norm-price columns of munkaszamok: RNORMA ... VNORMA.
const std::array<QString, kMeals>& normFields();

// ---- the one-day work table

// "Táblázat tőrlése".
void clearDayTable(db::Connection& conn);
// "Feltöltés alapértékekkel": one row per work number with its norm prices,
// only when the table is empty. Returns the rows added.
int fillDayDefaults(db::Connection& conn, const QDate& day);
// "Beolvasás a kiadásokból": the issue heads of the day add their portions
// (half to even) to the meal of their BIZSZAM's first digit ("1" to "5") on
// the row of their work number (first three characters, whole key), with the
// document's code. Returns the heads counted.
int readFromIssues(db::Connection& conn, const QDate& day);
// "Összesítés": per meal the sum of the whole headcounts (half to even).
std::array<qint64, kMeals> dayTotals(db::Connection& conn);
QString totalText(qint64 total); // "%7d"
// "Dátum szerinti nap beolvasása": clear, defaults, read, totals.
std::array<qint64, kMeals> readDay(db::Connection& conn, const QDate& day);

struct WriteBack {
    int written = 0;
    QStringList refused;  // meals read from more than one document
    QStringList closed;   // documents of a closed month, left alone
    QStringList notFound; // document codes that no head has
    // The message listing what was not written; "" when everything was.
    QString text() const;
};
// "Visszaírás a bizonylatra": the headcount of each meal goes into the
// portions of the one document it was read from. A meal that more than one
// document of the day gave is refused (40 + 2 never becomes 42 on one of
// them); closed documents are skipped. Everything is checked before the
// first write; throws db::DbError when a write fails.
WriteBack writeBack(db::Connection& conn, const QDate& day);

// ---- the register

// The day's rows: when the day has none, one per work number with its norm
// prices (headcounts empty). Returns the rows added.
int openRegisterDay(db::Connection& conn, const QDate& day);
// "Alaphelyzetbe állítás": the day's rows thrown away and made again.
int resetRegisterDay(db::Connection& conn, const QDate& day);
inline const QString kRegisterReset = QStringLiteral(" A táblázat alapértelmezett adatokkal feltöltve.");

} // namespace norms
