// The checkbook menu A01 (main-menu item C): the hub for one bank account,
// Norva::currentBank. While it runs it holds trans.fil open and the
// check-number table in memory; the entry screens, balancing, change
// entries and the date sort all work on the CheckbookSession it owns
// (checkbook/session.h).
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "checkbook/session.h"
#include "console/norva.h"
#include "ui/menu_driver.h"

namespace norva {

// Runs the checkbook menu until E or Escape, then returns to the caller
// (the main menu). Needs a free screen save slot for help (F1 / H). On
// entry cknr.fil is loaded (created as 99 '0' when missing) and trans.fil
// opened; an open failure of trans.fil returns after the open-error
// screen. On leaving, trans.fil is closed and the table saved: the previous
// cknr.fil becomes cknr.bkp and the table the new cknr.fil.
void RunCheckbookMenu(Norva& n);

// An item that the application adds to the checkbook menu, for a module
// above the checkbook that works on the session (the checkbook reaches such
// a module only through this action). The action gets the session as the
// balancing does: trans.fil open, the table current; it may close the file
// or move in it, and the menu opens trans.fil again (when closed) once the
// action returns.
using CheckbookMenuAction = std::function<void(Norva& n, CheckbookSession& s)>;
using CheckbookMenuItem = MenuEntry<CheckbookMenuAction>;

// RunCheckbookMenu with `added` shown after "P - Print Checks", in order,
// above help and the way back; the frame grows by a row for each. A letter
// or function key selects the first item carrying it, so an added item's
// letter must not be one of the menu's own.
void RunCheckbookMenuWith(Norva& n, std::span<const CheckbookMenuItem> added);

}  // namespace norva
