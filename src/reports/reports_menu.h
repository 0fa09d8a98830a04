// The reports menu C01 (main-menu item P) and its report selection R02:
// the check register of the current bank printed or displayed, the
// category summaries of the current bank and of all banks, and the
// balances of every bank; and the viewer of what was printed.
#pragma once

#include "console/norva.h"

namespace norva {

// Runs the reports menu until E or Escape, then returns to the main menu.
// trans.fil is opened (never created) each time the menu is drawn after
// entry or after a report, and closed on leaving. A trans.fil or tcode.fil
// that is there but cannot be opened shows "Open Error TRANS.FIL" (or
// TCODE.FIL) on a cleared screen and waits for a key; the menu's own
// trans.fil failing ends the menu. Needs a free screen save slot (help).
void RunReportsMenu(Norva& n);

}  // namespace norva
