// The year-end archives trans.aYY beside trans.fil, and the Balance Forward
// records that year-end writes into trans.fil for each year it closes.
#pragma once

#include <string>
#include <vector>

#include "host/file_system.h"
#include "household/files.h"

namespace norva {

// The names of the year-end archives of the folder (trans.a00 to
// trans.a99, found regardless of case), oldest year first under `pivot`.
std::vector<std::string> ArchiveNames(FileSystem& fs, int pivot);

// The two year digits (0..99) of an archive name "trans.aYY" (any case of
// the letters), or -1 when `name` is no such name.
int ArchiveYear(const std::string& name);

// True for a Balance Forward record as year-end writes it: a deposit dated
// 0101yy with category ZZ and the description "Balance Forward".
bool IsBalanceForward(const TransactionRecord& r);

// The two-digit year (0..99) whose archive a Balance Forward record sums
// up: the year before the one of its date (00 closes 99).
int ClosedYearOf(const TransactionRecord& balanceForward);

}  // namespace norva
