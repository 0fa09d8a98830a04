// The checkbook session: what the screens under the checkbook menu share
// while it runs (trans.fil held open and the check-number table).
#pragma once

#include <memory>

#include "console/norva.h"
#include "household/files.h"
#include "ui/record_file.h"

namespace norva {

// What the modules under the checkbook menu share.
//
// `trans` is trans.fil while it is open, otherwise empty. The menu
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
  CheckNumberTable table{};
};

// Closes trans.fil when open.
void CloseTransactions(CheckbookSession& s);

// Closes trans.fil when open and opens it again (created empty when
// missing), positioned at its first record. On an
// open failure "Open Error TRANS.FIL" has been shown and a key waited for
// (ShowOpenError); false is returned with the file closed.
bool ReopenTransactions(Norva& n, CheckbookSession& s);

// The check-number entry of n.currentBank ('1'..'9') in the session table.
CheckNumberEntry& WorkingEntry(Norva& n, CheckbookSession& s);

}  // namespace norva
