#pragma once
// Delivery recipients (`kiszallitasok3`) and their food accompanying
// tickets (`mszkifej_kiszal3` / `mktet_kiszal3`): the working date, new
// recipients, generating the tickets of the day's menus, and reading the
// ordered portions back from the stored tickets.
#include "lists/deliveries/delivery_docs.h"

#include <QDate>

#include <array>

namespace deliveries::tickets {

// The five meals in the order of "Tábla mentése".
inline constexpr std::array<char, 5> kMeals{'R', 'T', 'E', 'U', 'V'};
// Portion column of a meal letter ("reggeli" ... "vacsora"); empty for other letters.
QString portionField(QChar meal);
// "Étkezés: Reggelli" ... "Étkezés: Vacsora".
QString mealTitle(QChar meal);
// Upper-case first character of a button's meal argument.
QChar mealOf(const QString& arg);

// `mai_nap` + "-" + meal letter + "-" + `etkezokod`.
QString ticketKey(const QString& maiNap, QChar meal, const QString& etkezokod);
// The day text of a date ("2024.03.04") and back; an invalid date for other text.
QString dayText(const QDate& d);
QDate dayOf(const QString& text);

// ---- working date (`system.BDENEV`)

// The stored working date; when the stored text is not a date, `today` is
// stored and returned.
QDate loadWorkingDate(db::Connection& conn, const QDate& today);
// Stores the date and writes it into every recipient's `mai_nap`.
Result setWorkingDate(db::Connection& conn, const QDate& day);
// "Munktábla törlése": every recipient's portions to 0, `mai_nap` to the day.
Result clearOrders(db::Connection& conn, const QDate& day);

// ---- recipients

// Highest numeric place code + 1, five digits ("00001" for an empty table).
QString proposedPlaceCode(db::Connection& conn);
// Eater code proposed for a new person at a place.
QString proposedPersonCode(const QString& placeCode);
// A message when the eater code is empty or another recipient holds it
// (`selfId` = the edited row, 0 for a new one); empty when it is free.
QString eaterCodeProblem(db::Connection& conn, const QString& etkezokod, qint64 selfId);
// A message when a portion text is not a whole number >= 0; empty when fine.
QString portionProblem(const QString& text);

// ---- generation

struct Generation {
    bool ok = false;
    QString message;
    int heads = 0, lines = 0, removedHeads = 0;
    QStringList missingRecipes; // "recipe code dish name (key)"
};

// Tickets of the meals (letters, in their order) for every recipient: a
// key's earlier ticket is replaced, 0 portions leave no ticket. Everything
// is computed first and written under table locks; a failure leaves the
// stored tickets as they were.
Generation generate(db::Connection& conn, const QString& meals);

// "Tábla betöltése": portions from the stored tickets of the day (the last
// ticket of an eater in key order decides); every other recipient gets 0.
Result reload(db::Connection& conn, const QDate& day);

} // namespace deliveries::tickets
