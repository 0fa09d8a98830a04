// Start-up's claim on the books across machines (household/books_lock.h):
// the screens that refuse a start or offer to take the books over, the
// lock of the run, and its refresh from the key wait.
#pragma once

#include "console/norva.h"
#include "household/books_lock.h"

namespace norva {

// Looks at norva.lck and, when the run may go on, takes it for the run and
// hands its refresh to the host's key wait; the lock stays held until End
// releases the run's tables (ReleaseRunTables) or `n` goes away, whichever
// comes first. Needs the folder flock to be held already. Shows a screen
// and returns false when the start is refused: another machine's fresh
// lock, an unreadable one, or a take-over offered (another machine's lock
// not refreshed for 15 minutes; with `takeOver`, any lock) and not taken
// with Y. Nothing is written then.
//
// At a refresh that finds the books taken over, the run ends as on SIGTERM
// (RunInterrupted) with "HOST took over these books at TIME" in its
// message and on the message line, and the other run's lock is left alone.
bool ClaimBooks(Norva& n, bool takeOver);

}  // namespace norva
