#pragma once
// Stock regeneration: every article's KESZLET and OKESZLET rebuilt from the
// opening stock (lastrk), the receipts (kbtet, but for document "00000"),
// the issues (mktet) and the corrections (helytet, signed by the movement
// kind as every posting signs them), whatever their date or store. Codes are
// matched as whole keys; a code missing from the article table is created
// from its first receipt line (receipts only), with the stock every article
// takes, rounded by the same expression, and the value of its lines
// (quantity at unit price, signed as the stock, rounded as the stock), so a
// second run changes nothing. Prices, and the values of the articles there
// were, stay. The
// sums are made by the server, one per source, and the articles whose stock
// changes are written under one lock, journaled (common/journal.h): a kill
// leaves the article table as it was, and the next start says so and offers
// the regeneration again.
#include "platform/db/connection.h"

#include <QString>

#include <functional>

namespace stock {

struct RegenerationResult {
    int articles = 0; // articles whose stock was set, the created ones among them
    int created = 0;  // articles created from receipt lines
};

// The phase texts of the status line.
QString regenerationPhase(int phase); // 0 opening, 1 receipts, 2 issues, 3 corrections, 4 done (seven blanks)

// "A készlet újragenerálása befejeződött (N cikk).": the status line at the end.
QString regenerationDoneText(int articles);

// phase(n) is called as each phase starts (0-3) and at the end (4).
RegenerationResult regenerateStock(db::Connection& conn, const std::function<void(int phase)>& phase = {});

} // namespace stock
