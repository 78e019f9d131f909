#pragma once
// The price checks as the main window runs them: with the program's
// examined and last closed month, progress on the status line.
#include "stock/price_checks.h"

namespace stock {

// `akthonap` and the main window's last closed month.
PriceCheckMonths programMonths();

// "6.2 Árak ellenörzése": the repricing of the article master. The issue
// documents' recalculation runs it right after the stock regeneration.
void runRepricing();
// "7.2 Árak ellenörzése".
void runMonthPriceCheck();
// "6.3 Max és utolsó beszerzési árak pontositása", with the wait box and its end message.
void runPurchasePriceRebuild();

} // namespace stock
