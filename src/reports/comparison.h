// The expense-to-budget comparison (budget menu item X): for every live
// category the budget from January through a month the user names, what
// was spent under it in those months of any year and from every bank, and
// the difference, with totals. Whole dollars throughout.
#pragma once

#include "console/norva.h"

namespace norva {

// Asks the month at row 20 ("01" to "12"; Escape returns without
// printing), builds the category summary through that month and prints
// the comparison, 56 categories a page, with its totals and a closing form
// feed. The screen is left as it was, apart from the prompt (and the
// message box of a failed printout, EndPrintJob).
void PrintBudgetComparison(Norva& n);

}  // namespace norva
