// The bank account menu D01 (main menu item B): lists the assigned banks,
// selects the current bank, adds a bank and renames one. Banks are never
// deleted; a new bank takes the slot after the last present one (2 to 9).
//
// The BankTable (household/files.h) lives for the whole run in
// the run tables once this menu has loaded it; while its "current" flag is
// set it is shown from memory and bank.fil is not read again.
#pragma once

#include "console/norva.h"

namespace norva {

// Runs the menu until E or Escape. Needs a free screen save slot for help.
// Leaves: Norva::currentBank and currentBankName set to the bank selected
// last (unchanged when none was selected); bank.fil rewritten through
// SaveBankTable (the old file becoming bank.bak) only when a name was added
// or changed since it was last written; Norva::firstRunNote cleared.
void RunBankMenu(Norva& n);

}  // namespace norva
