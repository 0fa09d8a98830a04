// The modules behind the main menu's items, looked up by their key letter,
// and the run-long tables they leave behind.
#pragma once

#include "console/norva.h"

namespace norva {

// Runs the module of main-menu item `letter` (C, P, B, T, U, A, I, W, F, X,
// V, Y, H) to its end. An item whose module is not part of this build
// returns at once.
void RunModule(Norva& n, char letter);

// Gives back what modules keep for the whole run (the category display
// table, the open help file); called by End.
void ReleaseRunTables(Norva& n);

}  // namespace norva
