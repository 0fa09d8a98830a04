/*
 * Opens and closes the session's transaction file and finds the current bank's check-number entry.
 */
#include "checkbook/session.h"

#include "console/screen.h"

namespace norva {

void CloseTransactions(CheckbookSession& s) { s.trans.reset(); }

bool ReopenTransactions(Norva& n, CheckbookSession& s) {
  // The old handle is dropped before the new open.
  CloseTransactions(s);
  if (OpenTransactionFile(n.host.Files(), &s.trans) == OpenResult::kFailed) {
    ShowOpenError(n, kTransactionFileName);
    return false;
  }
  return true;
}

CheckNumberEntry& WorkingEntry(Norva& n, CheckbookSession& s) {
  return s.table.ForBank(n.currentBank);
}

}  // namespace norva
