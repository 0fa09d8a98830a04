// The budget menu U01 (main-menu item U) and the budget listing: every
// category's twelve monthly budgets with their yearly total, printed.
#pragma once

#include "console/norva.h"

namespace norva {

// Runs the budget menu until E or Escape: display and change of one
// category's budgets (budget_screen.h), the budget listing, the
// expense-to-budget comparison (comparison.h), the category code window
// and help. Needs a free screen save slot (help). tcode.fil, once the
// display or change screen has opened it, stays open for them until the
// budget listing or the comparison is chosen or the menu is left.
void RunBudgetMenu(Norva& n);

// Prints every live category of tcode.fil: code, the first 20 characters of
// its description and the January to June budgets on one line, July to
// December and the yearly total (kept in seven digits) on the next, then a
// blank line; 19 categories a page under a header dated today, and a
// closing form feed. A missing tcode.fil prints the header alone; one that
// cannot be opened shows its open-error screen and prints nothing. A
// failed printout is told at the end (EndPrintJob).
void PrintAllBudgets(Norva& n);

}  // namespace norva
