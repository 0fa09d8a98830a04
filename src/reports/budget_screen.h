// The budget screen U03: one category's twelve monthly budgets, shown
// (display mode) or asked month by month and written back (change mode).
#pragma once

#include <memory>

#include "console/norva.h"
#include "ui/record_file.h"

namespace norva {

enum class BudgetScreenMode { kDisplay, kChange };

// Runs the budget screen from its code prompt until Escape there, then
// returns to the budget menu.
//
// `categories` is tcode.fil as the budget menu holds it for the screens:
// when it is empty the screen opens the file (creating it empty when it is
// missing) and leaves it open in `categories` for the next D or C; when it
// is already open it is used as it is. The menu closes it (by resetting
// the pointer) before anything else reads the file and when it is left.
// A file that cannot be opened shows "Open Error TCODE.FIL" on a cleared
// screen, waits for a key and returns with `categories` empty.
//
// The code prompt takes the code as typed (one character is padded with a
// space) and finds the first live category with it; an unknown code shows
// "Transaction Code Not Found" with a beep and is asked again. Display
// mode shows the grid until a key. Change mode asks January to December in
// turn (Enter alone keeps a month, Escape goes back a month, and on
// January drops every change); after December the record is written back
// over the one it was read from, every byte but the budgets as read. A
// write that fails shows "Write Error TCODE.FIL" with a beep on the next
// code prompt.
void RunBudgetScreen(Norva& n, BudgetScreenMode mode, std::unique_ptr<RecordFile>& categories);

}  // namespace norva
