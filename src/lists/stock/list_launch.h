#pragma once
// The preambles of the stock and closing list launchers: the checked range
// and account-range dialogs (a cancelled, empty or reversed range gets a
// message and no list) and the pickers, each writing into the list settings
// that the launcher then hands to its list.
#include "lists/stock/list_params.h"

namespace lists {

// The range dialog; false (after a message) when it was cancelled, a date
// was left empty or the range is reversed.
bool checkedRange(ListParams& p);
// The ledger-account range dialog; false (after a message) when it was
// cancelled or the first account is after the last.
bool checkedAccountRange(ListParams& p);
// The supplier picker: a chosen supplier, or every supplier when cancelled.
void pickSupplier(ListParams& p);
// The work-number picker; false when cancelled.
bool pickWorkNumber(ListParams& p);
// The ledger-code picker: `szamlaszamszuro` := the chosen code, or every account.
void pickAccountFilter(ListParams& p);

} // namespace lists

void registerStockListsForms();
