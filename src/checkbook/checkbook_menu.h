// The checkbook menu A01 (main-menu item C): the hub for one bank account,
// Norva::currentBank. While it runs it holds trans.fil open and the
// check-number table in memory; the entry screens, balancing, change
// entries and the date sort all work on the CheckbookSession it owns
// (checkbook/session.h).
#pragma once

#include <functional>

#include "checkbook/session.h"
#include "console/norva.h"

namespace norva {

// What the application hands the checkbook menu: items whose modules sit
// above the checkbook.
struct CheckbookMenuHooks {
  // Item M, Import Bank Statement: called with trans.fil closed; the menu
  // opens it again afterwards, as after the date sort. Empty: the item
  // goes straight back to the menu.
  std::function<void(Norva&)> importStatement;
};

// Runs the checkbook menu until E or Escape, then returns to the caller
// (the main menu). Needs a free screen save slot for help (F1 / H). On
// entry cknr.fil is loaded (created as 99 '0' when missing) and trans.fil
// opened; an open failure of trans.fil returns after the open-error
// screen. On leaving, trans.fil is closed and the table saved: the previous
// cknr.fil becomes cknr.bkp and the table the new cknr.fil.
void RunCheckbookMenuWith(Norva& n, const CheckbookMenuHooks& hooks);
// The same without hooks (item M returns at once).
void RunCheckbookMenu(Norva& n);

}  // namespace norva
