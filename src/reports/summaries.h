// The summaries of the reports menu: the transaction summary by category
// code of the current bank (S) or of all banks (T), printed, and the
// balance of every bank with their total on screen C04 (B).
#pragma once

#include "console/norva.h"
#include "household/category_summary.h"

namespace norva {

// Prints every live category with the sum of its transactions' amounts
// (kCurrentBank or kAllBanks), 50 lines a page, then the grand total and a
// form feed. The screen is left as it was, unless a file could not be
// opened or memory was short (then nothing is printed), or the printout
// failed (EndPrintJob: the message box says so until a key).
void PrintCategorySummary(Norva& n, SummaryScope scope);

// Sums trans.fil into nine signed bank balances and their total, reads the
// bank names from bank.fil and shows them on screen C04 until a key. A
// trans.fil or bank.fil that is there but cannot be opened shows its
// open-error screen instead.
void ShowBankBalances(Norva& n);

}  // namespace norva
