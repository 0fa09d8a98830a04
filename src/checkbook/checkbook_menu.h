// The checkbook menu A01 (main-menu item C): the hub for one bank account,
// Norva::currentBank. While it runs it holds trans.fil open and the
// check-number table in memory; the entry screens, balancing, change
// entries and the date sort all work on the CheckbookSession it owns.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "checkbook/files.h"
#include "console/norva.h"
#include "host/file_system.h"
#include "ui/menu_driver.h"
#include "ui/record_file.h"

namespace norva {

// What the modules under the checkbook menu share.
//
// `trans` is trans.fil while `transOpen` is set, otherwise empty. The menu
// opens it (creating it empty when missing) each time it is entered from
// its start and keeps it open while the entry screens run; they append at
// the end whatever the position. A module that reads the file from its
// first record calls ReopenTransactions; a module may leave the file open
// or closed (CloseTransactions) on return: the menu opens it again when it
// finds it closed.
//
// `table` is the in-memory cknr.fil. The entry of the current bank
// (WorkingEntry) changes as soon as an entry screen accepts a date or a
// check number; the table reaches cknr.fil only when the menu is left.
struct CheckbookSession {
  std::unique_ptr<RecordFile> trans;
  bool transOpen = false;
  CheckNumberTable table{};
};

// Closes trans.fil when open and clears the open flag.
void CloseTransactions(CheckbookSession& s);

// Closes trans.fil when open and opens it again (created empty when
// missing), positioned at its first record, with the open flag set. On an
// open failure "Open Error TRANS.FIL" has been shown and a key waited for
// (ShowOpenError); false is returned with the file closed.
bool ReopenTransactions(Norva& n, CheckbookSession& s);

// The check-number entry of n.currentBank ('1'..'9') in the session table.
CheckNumberEntry& WorkingEntry(Norva& n, CheckbookSession& s);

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
