// Main-menu item S and screen S01. S copies trans.fil to trans.bkp as
// ever (BackupTransactions) and, once that copy is whole, to a dated copy
// in backups/ (household/dated_backups.h), then shows S01: the dated
// copies, newest first, with their dates (local time) and record counts;
// Up and Down choose one, R restores it into trans.fil (after Y, and after
// a dated copy of the current trans.fil), Enter or Escape goes back to the
// main menu, F1 shows help. A failed copy is told ("Write Error TRANS.BKP",
// "Write Error BACKUPS") and S01 is not shown.
#pragma once

#include <functional>
#include <string>

#include "console/norva.h"
#include "household/dated_backups.h"

namespace norva {

void RunBackupItem(Norva& n);

// One dated copy as S01 and norva backups list it: its name, when it was
// made (UTC moved by `localOffset` seconds) and its records.
std::string BackupLine(const DatedBackup& backup, int64_t localOffset);

}  // namespace norva
