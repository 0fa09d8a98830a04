// Year-end processing, screen Z01 (main menu item Y): explains what a
// closing does, asks for the two digits of the last year to close, and
// closes it (CloseYear). trans.fil is not held open by the caller.
#pragma once

#include "console/norva.h"
#include "yearend/close_year.h"

namespace norva {

// Runs Z01 until a year has been closed or the user leaves (E, Escape),
// then returns to the main menu. A closing stopped earlier is settled first
// (SettleInterruptedYearEnd); when that leaves its mark, Z01 returns after
// the message. A closing that fails shows why at row 24 and asks for the
// year again; nothing has changed then, except when the archive could not
// be cut back either: that is said across row 24, a key waited for, and
// Z01 returns, its mark left to be settled.
void RunYearEnd(Norva& n);

// Settles a closing that was stopped part way (SettleInterruptedClosing,
// close_year.h). With no mark in the folder nothing is shown and kNone is
// returned. Otherwise what was found is shown at row 24, column 1 (38
// cells, over whatever the screen holds), with a beep, and a key waited
// for: "Year End 85 interrupted - undone" or "... - finished", "Year End
// 85 interrupted - Disk Error" (the mark stays; trans.fil must not change
// until a later call settles it), "Error - YEAREND.JOB Damaged".
SettleResult SettleInterruptedYearEnd(Norva& n);

}  // namespace norva
