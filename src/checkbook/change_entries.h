// Change entries A07 / A071 / A073 (checkbook menu item G): finds the
// transactions of the current bank of one type, optionally narrowed by
// amount, check number and date, and lets the user edit any of the nine
// fields of each match, writing it back in place or passing on.
#pragma once

#include "checkbook/session.h"
#include "console/norva.h"

namespace norva {

// Runs until the user leaves from the type prompt or a search reaches the
// end of trans.fil. Each search closes and reopens the session's trans.fil
// at its start; an accepted change is written over the record it came from
// (RewriteTransaction), nothing else is written. On return trans.fil is
// closed and the session's open flag cleared, so that the checkbook menu
// reopens it. The CheckNumberTable is not touched.
void RunChangeEntries(Norva& n, CheckbookSession& s);

}  // namespace norva
