// Screen L01, shown at start-up before the main menu when the folder holds
// conflict copies (household/conflict_copies.h): each copy with its size
// and date beside the live file's; for a copy of trans.fil how many of its
// records trans.fil lacks, or that a year-end ran on one machine only. M
// merges the copies of trans.fil (household/transaction_merge.h) and lists
// on screen L02 each record appended; Enter or Escape goes on to the main
// menu; F1 shows help. Nothing is merged without M, nothing is deleted.
#pragma once

#include <string>

#include "console/norva.h"
#include "household/files.h"

namespace norva {

// Returns at once when there are no conflict copies.
void ShowConflictCopies(Norva& n);

// One transaction as the merge lists it, at most 78 characters:
// "mm/dd/yy nnnnn description  amount T bank b".
std::string MergedRecordLine(const TransactionRecord& record);

}  // namespace norva
