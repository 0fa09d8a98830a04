#include "household/bank_balances.h"

#include <cstdint>
#include <cstring>

namespace norva {

// Straight from the record's field: a copy of it would only be read back.
void AddToWide(const char* amount, char* wide) {
  digit_places::AddWidened<kAmountDigits, kWideDigits>(amount, wide);
}

void SubtractFromWide(const char* amount, char* wide) {
  digit_places::SubtractWidened<kAmountDigits, kWideDigits>(amount, wide);
}

void ClearBankBalances(BankBalances& balances) {
  std::memset(balances.balance, '0', sizeof balances.balance);
  std::memset(balances.total, '0', sizeof balances.total);
}

void CountTransaction(const TransactionRecord& record, OtherTypes other, BankBalances& balances) {
  if (record.bankNumber < '1' || record.bankNumber > '9') return;
  char* balance = balances.balance[record.bankNumber - '1'];
  if (SubtractsFromBalance(record.type)) {
    SubtractFromWide(record.amount, balance);
    SubtractFromWide(record.amount, balances.total);
  } else if (AddsToBalance(record.type) || other == OtherTypes::kAdded) {
    AddToWide(record.amount, balance);
    AddToWide(record.amount, balances.total);
  }
}

namespace {

constexpr int64_t kAmountModulus = 1000000000;  // 10^kAmountDigits

// What an amount IsDecimalAmount accepts adds: its place values less 10^9
// when it begins with the sign digit, as the widening by nines makes it.
int64_t DecimalValue(const char* amount) {
  return static_cast<int64_t>(DecimalAmountValue(amount)) -
         (IsNegativeDigits(amount) ? kAmountModulus : 0);
}

}  // namespace

BankBalancePass::BankBalancePass(OtherTypes other) : other_(other) {
  ClearBankBalances(balances_);
  std::memset(counted_, '0', sizeof counted_);
  for (int type = 0; type < 256; ++type) {
    const int sign = kBalanceSign[type];
    signOf_[type] = static_cast<int8_t>(sign == 0 && other_ == OtherTypes::kAdded ? 1 : sign);
  }
}

void BankBalancePass::Count(const TransactionRecord& record) {
  if (record.bankNumber < '1' || record.bankNumber > '9') return;
  // One look-up for the type letter: the letters of a register come in no
  // order a branch could learn.
  const int sign = signOf_[static_cast<unsigned char>(record.type)];
  if (sign == 0) return;
  const int bank = record.bankNumber - '1';
  if (!IsDecimalAmount(record.amount)) {
    BringTotalUpToDate();
    CountTransaction(record, other_, balances_);
    std::memcpy(counted_[bank], balances_.balance[bank], kWideDigits);
    return;
  }
  pending_[bank] += sign * DecimalValue(record.amount);
  // Each amount moves a sum by less than 10^9: this many cannot overflow.
  if (++pendingCount_ == kMostPending) AddPending();
}

const BankBalances& BankBalancePass::Result() {
  BringTotalUpToDate();
  return balances_;
}

// Every balance and the total hold digits only, and what each balance took
// in since `counted_` is a sum of decimal amounts: the total takes in the
// same sum as the difference.
void BankBalancePass::BringTotalUpToDate() {
  AddPending();
  for (int bank = 0; bank < kBankCount; ++bank) {
    WideAmountRef(balances_.total) +=
        WideAmount(balances_.balance[bank]) - WideAmount(counted_[bank]);
    std::memcpy(counted_[bank], balances_.balance[bank], kWideDigits);
  }
}

void BankBalancePass::AddPending() {
  for (int bank = 0; bank < kBankCount; ++bank) {
    if (pending_[bank] != 0) {
      digit_places::AddIntegerSum<kWideDigits>(pending_[bank], balances_.balance[bank]);
    }
    pending_[bank] = 0;
  }
  pendingCount_ = 0;
}

}  // namespace norva
