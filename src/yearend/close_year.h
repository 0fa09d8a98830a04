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
// Nothing is lost at any step, and once a mark left behind is settled no
// record is archived twice. Before the archive is appended to, the mark
// yearend.job (closing_mark.h) records the year, the pivot, the archive's
// length and trans.fil's checksum; the new trans.fil is built as trans.tmp
// and the archive is appended to and flushed before trans.fil is replaced
// in one step (ReplaceFile); then the mark is removed. A failure before the
// replace removes trans.tmp, cuts the archive back to its old length
// (removes it when this run created it) and removes the mark, leaving
// trans.fil and trans.bkp as they were. A stop at any call leaves trans.fil
// holding its old or its new content whole; the mark left behind then
// tells SettleInterruptedClosing which, and it puts the archive back to
// match.
#pragma once

#include <string>

#include "host/file_system.h"
#include "household/files.h"

namespace norva {

inline constexpr char kYearEndWorkFileName[] = "trans.tmp";

// How a closing ended.
enum class CloseYearResult {
  kDone,
  kNoTransactionFile,  // trans.fil could not be opened; nothing was written
  kArchiveDamaged,     // the archive ends in a piece of a record; nothing changed
  kFailed,             // a file call failed; everything is as it was (the
                       // mark may be left: settling it then only tidies up)
  kNotUndone,          // trans.fil could not be replaced, nor the archive cut
                       // back: the archive holds the closed records and
                       // trans.fil still does too. The mark stays, so that
                       // SettleInterruptedClosing takes them out of the
                       // archive; until then trans.fil must not change.
  kNotConfirmed,       // done, but the folder could not be synced afterwards:
                       // a power loss now could bring the old trans.fil back.
                       // The mark stays for SettleInterruptedClosing: it
                       // then cuts the archive back, or, finding trans.fil
                       // replaced, just removes the mark.
  kInterrupted,        // the mark of an earlier closing is there, not yet
                       // settled; nothing was done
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
// bank. `pivot` (0..100) is the run's century pivot, kept in the mark.
CloseYearResult CloseYear(FileSystem& fs, const char year[2], int pivot);

// What SettleInterruptedClosing found and did.
enum class SettleResult {
  kNone,      // no mark: no closing was stopped part way
  kUndone,    // trans.fil still held its old content: the archive was cut
              // back to its old length (removed when the closing made it),
              // trans.tmp and the mark removed. Closing the year again now
              // ends as one closing that was never stopped.
  kFinished,  // trans.fil had been replaced: the closing was complete but
              // for the mark, which was removed
  kFailed,    // a file call failed (or trans.fil and trans.tmp are both
              // gone); the mark stays and trans.fil must not change until
              // settling succeeds
  kDamaged,   // yearend.job is not a mark this program writes; nothing was
              // touched, and CloseYear refuses while it is there
};
struct Settled {
  SettleResult result = SettleResult::kNone;
  bool yearKnown = false;  // the mark could be read
  char year[2] = {'0', '0'};
};

// Looks for the mark of a closing that was stopped part way (or failed with
// kNotUndone or kNotConfirmed) and puts the files in order. trans.fil is
// judged by its checksum: unchanged, the closing is undone; changed, it had
// been replaced, and only the mark goes. A missing trans.fil beside
// trans.tmp (a stop inside the replace on a file system that cannot rename
// over a file) is the replace half done: trans.tmp takes its name. An
// archive that is already no longer than the mark says is left alone.
Settled SettleInterruptedClosing(FileSystem& fs);

}  // namespace norva
