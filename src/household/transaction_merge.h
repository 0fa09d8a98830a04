// A conflict copy of trans.fil against trans.fil: which of the copy's
// records the books lack, and appending exactly those.
//
// A record of the copy is lacking when the copy holds it more often than
// trans.fil and the archives trans.a00 to trans.a99 together: the records
// entered on the other machine, not those of both (which may since have
// been cleared or printed here, or moved to an archive by the year-end).
// Records are compared on every byte except printFlag and clearFlag;
// records marked deleted (first byte FFh) count on neither side.
//
// A Balance Forward (the record the year-end writes) held by one side and
// not the other means a year-end ran on one machine only: the two sides
// then hold different years' records, and no merge is made.
#pragma once

#include <string>
#include <vector>

#include "host/file_system.h"
#include "household/files.h"

namespace norva {

// A Balance Forward (household/archives.h) that year-end wrote: only
// year-end puts "0000" in its reserved bytes, so a deposit typed with that
// payee and code is none.
bool IsYearEndBalanceForward(const TransactionRecord& r);

struct CopyComparison {
  enum class Outcome {
    kCompared,          // `lacking` holds what trans.fil lacks (maybe none)
    kYearEndOnOneSide,  // a Balance Forward on one side only: no merge
    kNotRecords,        // the copy is not whole 64-byte records (or empty)
    kUnreadable,        // the copy, trans.fil or an archive could not be read
  };
  Outcome outcome = Outcome::kUnreadable;
  // The copy's lacking records, in the copy's order.
  std::vector<TransactionRecord> lacking;
};

// Compares the copy `copyName` with trans.fil and the archives in the
// current folder of `fs`. Touches nothing. A missing trans.fil counts as
// empty.
CopyComparison CompareTransactionCopy(FileSystem& fs, const std::string& copyName);

enum class MergeResult {
  kMerged,            // *appended holds what was appended (maybe none)
  kYearEndOnOneSide,  // refused; nothing written
  kNotRecords,        // refused; nothing written
  kUnreadable,        // nothing written
  kWriteFailed,       // trans.fil could not be replaced; it is as it was
  kNotRenamed,        // merged, but the copy could not be renamed
};

// Appends the lacking records to trans.fil through the safe replace (the
// previous trans.fil kept as trans.mrg; a piece shorter than a record at
// its end is nobody's record and is dropped from the new one), then
// renames the copy to copyName + ".merged". With nothing lacking, trans.fil
// is not rewritten and the copy is still renamed. Run again on the same
// books, a merge appends nothing.
MergeResult MergeTransactionCopy(FileSystem& fs, const std::string& copyName,
                                 std::vector<TransactionRecord>* appended);

}  // namespace norva
