// The transaction entry screens A02 to A05 (check, deposit, interest,
// service charge) of the checkbook menu: one routine driven by a table of
// the four screens' layouts and texts. Each completed entry is appended to
// the session's trans.fil at once.
#pragma once

#include "checkbook/session.h"
#include "console/norva.h"

namespace norva {

enum class EntryKind { kCheck, kDeposit, kInterest, kServiceCharge };

// Runs the entry screen of `kind` until Escape at its date field, then
// returns (the caller draws its menu again). Needs the session's trans.fil
// open. The working entry of the current bank takes every accepted date
// (and, on the check screen, every accepted check number other than 0) at
// once, before the record is written; each completed entry is appended.
void RunEntryScreen(Norva& n, CheckbookSession& s, EntryKind kind);

}  // namespace norva
