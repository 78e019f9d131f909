#pragma once
// The price checks of the stock, over the movement journal:
//
// - the month's price check ("7.2 Árak ellenörzése"): the closing stock of
//   the last closed month and the examined month's documents replayed; the
//   month's issue lines take the running price (and their heads their new
//   value and VAT, in the same locked step), the month's closing stock
//   rows the article's last price; the faulty articles go into hibafej with
//   their journal rows in hibatet (every month's rows replaced), and the
//   whole journal into dr_tet;
// - the repricing of the article master ("6.2 Árak ellenörzése"): the same
//   replay from the examined month on; the issue lines take the running
//   price (their heads follow) and every article its price and values (0
//   without movements);
// - the purchase-price rebuild ("6.3"): highest and last purchase prices
//   with their previous values, from the opening stock and every receipt.
//
// Each command reads and computes everything first and then writes, only the
// rows that change, under one table lock, journaled (common/journal.h): a
// failed statement or a kill leaves every table as it was. The article
// master is written last, in one statement.
#include "platform/db/connection.h"

#include <QString>

#include <functional>

namespace stock {

struct PriceCheckMonths {
    QString examined;   // akthonap, "yyyy.mm"
    QString lastClosed; // the last closed month, "yyyy.mm" (empty: none)
};

using StatusText = std::function<void(const QString&)>;

struct MonthCheckResult {
    int journalRows = 0;
    int issueLines = 0;  // issue lines repriced
    int closingRows = 0; // closing stock rows priced
    int faultyArticles = 0;
};

// "7.2 Árak ellenörzése". Throws db::DbError when the examined month is no
// month, or when the database refuses a statement.
MonthCheckResult checkMonthPrices(db::Connection& conn, const PriceCheckMonths& months,
                                  const StatusText& status = {});

struct RepriceResult {
    int journalRows = 0;
    int issueLines = 0;
    int articles = 0; // article rows written
};

// "6.2 Árak ellenörzése" (also run after the stock regeneration of the
// issue form's recalculation).
RepriceResult repriceArticles(db::Connection& conn, const PriceCheckMonths& months,
                              const StatusText& status = {});

struct PurchasePriceResult {
    int articles = 0; // article rows reset
    int priced = 0;   // of them, with at least one price
};

// "6.3 Max és utolsó beszerzési árak pontositása", over every article.
PurchasePriceResult rebuildPurchasePrices(db::Connection& conn, const StatusText& status = {});

// The end message of 6.3.
QString purchasePricesDoneText();
// The last status text of 7.2 and 6.2.
QString priceCheckDoneText();

// The reason texts of hibafej: the source tag and the reason, cut to the column.
QString zeroPriceReason(const QString& tag);
QString negativeClosingReason();

// Test seam: runs between the write steps of 7.2 and 6.2 (1, 2, …); an
// exception thrown here stops the command as a failed statement would.
std::function<void(int step)>& priceCheckWriteStep();

} // namespace stock
