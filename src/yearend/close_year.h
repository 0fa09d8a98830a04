// Closing a year: the file work of year-end processing, without a screen.
// Cleared transactions of the closed years (the typed year and every year
// before it, by calendar under the run's century pivot: closing 26 under
// pivot 50 closes 1950 to 2026) leave trans.fil for the archive trans.aYY;
// each bank's net of them comes back as one Balance Forward record dated
// January 1 of the next year; uncleared items of the closed years stay
// with category code "ZZ"; later years stay as they are.
//
// The files afterwards:
//   trans.fil  the Balance Forward records (banks 1 to 9, a bank whose net
//              is zero gets none), then the kept records in their old order
//   trans.bkp  trans.fil as it was
//   trans.aYY  what it held before (a missing one is created), then the
//              closed cleared records in their old order
// A piece shorter than a record at the end of trans.fil is nobody's record:
// it goes to neither file (trans.bkp keeps it).
//
// Nothing is lost at any step. The new trans.fil is built as trans.tmp and
// the archive is appended to and flushed before trans.fil is replaced in
// one step (ReplaceFile); a failure before that removes trans.tmp, cuts the
// archive back to its old length (removes it when this run created it) and
// leaves trans.fil and trans.bkp as they were. A stop at any call leaves
// trans.fil holding its old or its new content whole, and once it holds the
// new content the archive holds the closed records.
#pragma once

#include <string>

#include "checkbook/files.h"
#include "host/file_system.h"

namespace norva {

inline constexpr char kYearEndWorkFileName[] = "trans.tmp";

// How a closing ended.
enum class CloseYearResult {
  kDone,
  kNoTransactionFile,  // trans.fil could not be opened; nothing was written
  kArchiveDamaged,     // the archive ends in a piece of a record; nothing changed
  kFailed,             // a file call failed; everything is as it was
  kNotConfirmed,       // done, but the folder could not be synced afterwards:
                       // a power loss now could bring the old trans.fil back
                       // (the archive then holds its records twice, none lost)
};

// "trans.a" and the two year digits: "trans.a85".
std::string ArchiveFileName(const char year[2]);

// True when the record's year (date bytes 4 and 5) is not later than
// `year` by YearKey under `pivot` (console/dates.h): a year that is no
// number counts among the 1900s, placed there by its bytes.
bool InClosedYears(const TransactionRecord& record, const char year[2], int pivot);

// The Balance Forward record of `bank` ('1'..'9') for the year after
// `year` (99 is followed by 00), carrying `amount` (9 digits, a leading '9'
// for a negative net).
TransactionRecord BalanceForward(const char year[2], char bank, const char amount[9]);

// Closes the years up to `year` (two characters '0'..'9', read under
// `pivot`) in the current folder of `fs`. Never creates trans.fil. An existing archive is appended
// to, never emptied; one that is not a whole number of records is refused
// (kArchiveDamaged). Amounts of checks and service charges are taken off a
// bank's net, every other type letter adds, as a deposit does; cleared
// records of a bank digit outside '1'..'9' are archived but counted for no
// bank.
CloseYearResult CloseYear(FileSystem& fs, const char year[2], int pivot);

}  // namespace norva
