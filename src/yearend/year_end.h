// Year-end processing, screen Z01 (main menu item Y): explains what a
// closing does, asks for the two digits of the last year to close, and
// closes it (CloseYear). trans.fil is not held open by the caller.
#pragma once

#include "console/norva.h"

namespace norva {

// Runs Z01 until a year has been closed or the user leaves (E, Escape),
// then returns to the main menu. A closing that fails shows why at row 24
// and asks for the year again; nothing has changed then.
void RunYearEnd(Norva& n);

}  // namespace norva
