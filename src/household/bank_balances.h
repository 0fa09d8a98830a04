// The balance of every bank: one pass over the transactions by the sign
// rule, for the bank summary and the net worth statement alike.
//
// Balances are kept in wide digit strings of kWideDigits digits with 2
// implied decimals (WideAmount, console/digit_string.h), so that no sum of
// 9-digit amounts comes round to the wrong sign; their last 9 digits are
// exactly the 9-digit running sum a screen of 9-digit amounts shows (sums
// modulo 10^9 agree).
#pragma once

#include <cstdint>

#include "console/digit_string.h"
#include "household/files.h"

namespace norva {

// `amount` (9 digits, 2 decimals, a leading 9 negative) added to or taken
// from `wide` (kWideDigits digits, 2 decimals, ten's complement). Only the
// kWideDigits characters of `wide` are written.
void AddToWide(const char* amount, char* wide);
void SubtractFromWide(const char* amount, char* wide);

// What the pass does with a transaction whose type letter is none of C, D,
// I and S (only a foreign or damaged file has one).
enum class OtherTypes {
  kPassedOver,  // the bank summary
  kAdded,       // net worth and year-end: as a deposit
};

struct BankBalances {
  char balance[kBankCount][kWideDigits];  // bank k at k - 1
  char total[kWideDigits];                // of every bank
};

// Every balance and the total zero.
void ClearBankBalances(BankBalances& balances);

// Counts `record` into its bank's balance and into the total: D and I add,
// C and S subtract, other letters as `other` says. A bank character other
// than '1' to '9' is passed over. No date, flag or category is looked at.
void CountTransaction(const TransactionRecord& record, OtherTypes other, BankBalances& balances);

// A whole pass of CountTransaction from cleared balances, with the same
// balances and total at every Result(). The total is brought up to date
// from the banks' balances when asked for (and before any amount that holds
// a byte other than a digit or a space, whose place-by-place sum depends on
// what it is added to). The balances themselves take in the amounts of
// digits and spaces as binary sums, added into the wide fields only then,
// so that a record costs one addition of integers.
class BankBalancePass {
 public:
  explicit BankBalancePass(OtherTypes other);
  void Count(const TransactionRecord& record);
  // The balances and total of the records counted so far.
  const BankBalances& Result();

 private:
  void BringTotalUpToDate();
  // The binary sums into the balances.
  void AddPending();

  OtherTypes other_;
  BankBalances balances_;
  // Each balance as it stood when the total last took it in.
  char counted_[kBankCount][kWideDigits];
  // What each balance has yet to take in, of amounts of digits and spaces.
  int64_t pending_[kBankCount] = {};
  int64_t pendingCount_ = 0;
  // -1, 1 or 0 (not counted) for each type letter.
  int8_t signOf_[256];
  static constexpr int64_t kMostPending = int64_t{1} << 32;
};

}  // namespace norva
