#pragma once
// The stock regeneration and the price checks as the main window runs
// them: with the program's examined and last closed month, progress on the
// status line.
#include "stock/price_checks.h"

namespace stock {

// "6.1 Raktár készletének ujragenerálása": the regeneration with its phases
// on the status line and in the wait box, which holds back the user's input.
void runRegeneration();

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
