#include "household/bank_balances.h"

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

// True when every place of the 9-digit amount holds a value 0-9 (digits
// and spaces): its widened sum into a field of digits is then plain decimal
// arithmetic, and sums of such may be taken in any order.
bool IsDecimalAmount(const char* amount) {
  unsigned foreign = 0;
  for (int i = 0; i < kAmountDigits; ++i) {
    foreign |= (static_cast<unsigned>(static_cast<unsigned char>(amount[i]) & 0x0F) + 6) & 0x10;
  }
  return foreign == 0;
}

}  // namespace

BankBalancePass::BankBalancePass(OtherTypes other) : other_(other) {
  ClearBankBalances(balances_);
  std::memset(counted_, '0', sizeof counted_);
}

void BankBalancePass::Count(const TransactionRecord& record) {
  if (record.bankNumber < '1' || record.bankNumber > '9') return;
  const bool subtracts = SubtractsFromBalance(record.type);
  if (!subtracts && !AddsToBalance(record.type) && other_ != OtherTypes::kAdded) return;
  const int bank = record.bankNumber - '1';
  if (!IsDecimalAmount(record.amount)) {
    BringTotalUpToDate();
    CountTransaction(record, other_, balances_);
    std::memcpy(counted_[bank], balances_.balance[bank], kWideDigits);
    return;
  }
  char* balance = balances_.balance[bank];
  if (subtracts) {
    SubtractFromWide(record.amount, balance);
  } else {
    AddToWide(record.amount, balance);
  }
}

const BankBalances& BankBalancePass::Result() {
  BringTotalUpToDate();
  return balances_;
}

// Every balance and the total hold digits only, and what each balance took
// in since `counted_` is a sum of decimal amounts: the total takes in the
// same sum as the difference.
void BankBalancePass::BringTotalUpToDate() {
  for (int bank = 0; bank < kBankCount; ++bank) {
    WideAmountRef(balances_.total) +=
        WideAmount(balances_.balance[bank]) - WideAmount(counted_[bank]);
    std::memcpy(counted_[bank], balances_.balance[bank], kWideDigits);
  }
}

}  // namespace norva
