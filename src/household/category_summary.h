// The category summary table: every live category of tcode.fil in file
// order, each with the sum of the amounts of its transactions, and the
// grand total of all amounts counted. The category summaries of the reports
// menu and the expense-to-budget comparison are printed from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "console/digits.h"
#include "host/host.h"
#include "household/files.h"

namespace norva {

// One category as read from tcode.fil, with the first nine reserved bytes
// holding its actual total (9 digits, 2 decimals): the total lies directly
// behind December's budget, so it is written only through its own nine.
struct SummaryEntry {
  char code[2];
  char description[30];
  char monthlyBudget[12][7];
  char actualTotal[9];
  char reserved[15];
};
static_assert(sizeof(SummaryEntry) == sizeof(CategoryRecord));

// Which transactions count.
enum class SummaryScope {
  kCurrentBank,           // n.currentBank only
  kAllBanks,              // every bank
  kAllBanksThroughMonth,  // every bank, dated in months 01 to M of any year
};

enum class SummaryResult {
  kOk,
  kNoStorage,   // the host's memory block could not be had
  kOpenFailed,  // a file is there but could not be opened
};

// The table lives in one memory block of the host's: the entries back to
// back, ended by two DeletedMark bytes, with room for exactly the live
// categories the file held when it was built.
class CategorySummaryTable {
 public:
  // The entries with their totals so far.
  std::span<SummaryEntry> Entries();
  // The first entry with this code, or nullptr. Codes are compared within
  // the entries only, so no code (FF FF included) finds the end mark.
  SummaryEntry* Find(const char* code);
  // The sum of every amount counted, 9 digits.
  const char (&GrandTotal())[kAmountDigits];
  // Adds `r`'s amount, whatever its type, to the first entry with its
  // category code and to the grand total; a blank code or one of no live
  // category counts nowhere. The pass of SumCategories, for callers that
  // read trans.fil themselves and feed it other sums on the way.
  void Count(const TransactionRecord& r);

 private:
  friend SummaryResult LoadSummaryCategories(Host&, CategorySummaryTable&, const char**);
  friend SummaryResult SumCategories(Host&, char, SummaryScope, const char*, CategorySummaryTable&,
                                     const char**);
  // Sets up `firstWith_` for the entries now in the table.
  void IndexCodes();
  // 1 + the index of the first entry with `code`, or 0.
  uint32_t IndexOf(const char* code) const;
  // The integer sums of amounts of place values 0-9 into the totals.
  void AddPending();

  char grandTotal_[kAmountDigits] = {'0', '0', '0', '0', '0', '0', '0', '0', '0'};
  // What each entry's total and the grand total have yet to take in.
  std::vector<int64_t> pending_;
  int64_t grandPending_ = 0;
  int64_t pendingCount_ = 0;
  static constexpr int64_t kMostPending = int64_t{1} << 32;

  std::unique_ptr<uint8_t[]> block_;
  SummaryEntry* entries_ = nullptr;
  size_t count_ = 0;
  // For each two-byte code (first byte high), 1 + the index of the first
  // entry with it, or 0: a transaction finds its entry in one step
  // however many categories there are.
  std::vector<uint32_t> firstWith_;
};

// The message when the block cannot be had.
inline constexpr char kSummaryNoStorage[] = "Not Enough Storage for Report";

// Builds `table` afresh: reads tcode.fil (the live categories, totals at
// zero), then trans.fil once, adding each transaction's amount, whatever
// its type, to the first entry with its category code and to the grand
// total. Transactions with a blank code or a code of no live category
// count nowhere; with kCurrentBank only those of `bank` ('1'..'9') count;
// with kAllBanksThroughMonth those whose month (first two date digits) is
// above `month` (two digits, compared as characters) are left out. A
// missing file reads as empty and is not created. On kOpenFailed
// *failedFile names the file; on any failure the table is empty. Nothing
// is shown. Both files are closed on return.
SummaryResult SumCategories(Host& host, char bank, SummaryScope scope, const char* month,
                            CategorySummaryTable& table, const char** failedFile);

// The first half of SumCategories: `table` afresh from tcode.fil, every
// total zero, ready for Count. Results as SumCategories (tcode.fil only).
SummaryResult LoadSummaryCategories(Host& host, CategorySummaryTable& table,
                                    const char** failedFile);

}  // namespace norva
