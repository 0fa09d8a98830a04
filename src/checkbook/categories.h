// Category codes: the category menu T01 with its maintenance screen T02
// (add, change, delete and sort of tcode.fil). Add, Change, Delete and Sort
// give the display window's table back (lookups/category_window.h), so the
// next F1 reads the file afresh.
#pragma once

#include "console/norva.h"
#include "lookups/category_window.h"

namespace norva {

// Main-menu item T. Builds the category code list from tcode.fil (created
// empty when missing), runs the category menu until E or Escape and
// returns. Any other open failure shows "Open Error TRANS.FIL" on a cleared
// screen, waits for a key and returns. A refused action leaves its message
// on the redrawn menu: "Category Code Table Full", "error in sort routine",
// and "Write Error TCODE.FIL" when a record could not be written (the code
// list then stays as it was). Needs a free screen save slot (help, the
// sort's progress box).
void RunCategoryMenu(Norva& n);

}  // namespace norva
