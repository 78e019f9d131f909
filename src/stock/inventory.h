#pragma once
// The inventory of the main store: the sheet (leltar, one row per article
// in stock with its book quantity, price, ledger account, storage place and
// last receipt), the counts entered on it, and their booking as two stock
// corrections through the posting service: kind "125" raises the stock by
// each surplus, kind "225" lowers it by each shortage, at the sheet's price.
//
// A booked row is marked (BEIRVA), so no row is booked twice; a new sheet
// starts unmarked. A row whose count was never entered (LKESZLET empty) is
// booked only when the user agrees to book it as a count of 0.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace stock {

struct SheetResult {
    bool ok = false;
    QString error;
    int rows = 0;
};
// " Valóban uj leltárt kiván nyitni ?", " Tartalmazza a leltáriv a készleteket ?"
QString newSheetQuestion();
QString bookStockQuestion();
// Replaces the sheet: one row per article whose main-store stock is not 0;
// withBookStock pre-fills the count with the book quantity where it is not
// below zero (a count never is); the other counts start empty.
SheetResult buildInventorySheet(db::Connection& conn, bool withBookStock);
// "A leltártörzs szerkesztése befejeződőtt."
QString sheetDoneText();

struct BookingPlan {
    int toBook = 0;    // unbooked rows with a count
    int uncounted = 0; // unbooked rows without a count
    int booked = 0;    // rows booked already
    // Why there is nothing to book; empty when there is.
    QString refusal(bool withUncounted) const;
};
BookingPlan planInventoryBooking(db::Connection& conn);

// " Bekönyveli a leltáreltéréseket ?"
QString bookingQuestion();
// The question naming how many rows would be booked with a count of 0.
QString uncountedQuestion(int rows);

struct BookingResult {
    bool ok = false;
    QString error;
    QStringList numbers; // the "125" and the "225" document
    int increaseLines = 0, decreaseLines = 0;
    int rowsBooked = 0;
    QString skippedText; // lines left out because their article is gone
};
// Books the unbooked rows (those without a count too when uncountedAsZero),
// dated `day`, and marks them booked.
BookingResult bookInventory(db::Connection& conn, bool uncountedAsZero, const QDate& day);
// "Leltáreltérések bevezetése megtörtént."
QString bookingDoneText();

} // namespace stock
