// Balance checkbook A06 / A061 / A062 (checkbook menu item B): reconciles
// the current bank with a bank statement. Every uncleared transaction of
// the bank is shown and asked about; a Y marks it cleared in trans.fil. The
// result screen sets the statement balance beside the sum of all cleared
// items of the bank, for the user to compare.
#pragma once

#include "checkbook/session.h"
#include "console/norva.h"

namespace norva {

// Runs until Escape at the statement prompt or a key at the result screen.
// Each statement read starts a walk through trans.fil from its first record
// (ReopenTransactions); the cleared marks (clearFlag 'Y', RewriteTransaction)
// are the only thing written, and stay when the user escapes from a
// question, which starts over at the statement prompt. On return trans.fil
// may be closed or at any position; the check-number table is not touched.
void RunBalanceCheckbook(Norva& n, CheckbookSession& s);

}  // namespace norva
