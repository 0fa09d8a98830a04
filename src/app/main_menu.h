// Start-up and the main menu: the configuration in norva.cfg, the banner,
// the first-run bank and category files, the sixteen-item main menu, and
// the three items handled here: backup of trans.fil (S), the colour option
// (L) and End (E).
#pragma once

#include "console/norva.h"

namespace norva {

// Start-up steps 2 to 6: configuration, banner, date, bank.fil and
// tcode.fil. Before them the folder is claimed for this copy, a year end
// stopped part way is settled (SettleInterruptedYearEnd: its message, a
// key), and a household file found missing while its backup is there is
// reported (naming both) instead of being created anew. Returns false after any of
// these refusals or the start-up open error (shown, key read; nothing
// written when the folder is taken or a file is missing): the program then
// ends. Right after the folder, the books are claimed across machines
// (ClaimBooks, app/books_claim.h; `takeOver` as norva --take-over), so that
// nothing is written or repaired while another machine has them.
bool StartUp(Norva& n, bool takeOver = false);
// The colours of norva.cfg when it is there (kColourOff otherwise); nothing
// is written.
void ReadConfigOnly(Norva& n);

// The main-menu loop, until End or Escape; End's farewell is on the screen
// when it returns. Before any item but Year End, Help, Color Option and End
// a year end stopped part way is settled; while that fails the item is
// refused after its message, and the menu is shown again.
void RunMainMenu(Norva& n);

// What a screen started straight from the command line needs of start-up,
// without the banner: norva.cfg (made when missing), today's date and the
// first bank (bank.fil made when missing). The folder's lock is taken
// first: false, nothing written, when another copy holds it; also false
// when bank.fil cannot be opened (*locked then false).
bool StartWithoutMenu(Norva& n, bool* locked);

// Item S: trans.fil copied byte for byte to trans.bkp in pieces of 2016
// bytes. The copy is written under a temporary name and renamed over
// trans.bkp in one step when complete (WriteFileWhole), so a failed copy
// never leaves a half backup or none; when trans.fil cannot be opened,
// trans.bkp is left alone. Returns false when no backup was made; the main
// menu then shows "Write Error TRANS.BKP" and waits for a key.
bool BackupTransactions(Norva& n);

// Item L: flips the colour set in norva.cfg and in force. When norva.cfg has
// gone, switches from the attributes in force and writes a new file.
void ToggleColours(Norva& n);

}  // namespace norva
