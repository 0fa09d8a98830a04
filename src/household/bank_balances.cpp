#include "household/bank_balances.h"

#include <cstring>

#include "console/digits.h"

namespace norva {
namespace {

// `amount` in kWideDigits digits: its sign carried into the places above.
void Widen(const char* amount, char* wide) {
  std::memset(wide, IsNegativeDigits(amount) ? '9' : '0', kWideDigits - kAmountDigits);
  std::memcpy(wide + kWideDigits - kAmountDigits, amount, kAmountDigits);
}

}  // namespace

void AddToWide(const char* amount, char* wide) {
  char widened[kWideDigits];
  Widen(amount, widened);
  AddDigitsNoCarry(widened + kWideDigits - 1, wide + kWideDigits - 1, wide + kWideDigits - 1,
                   kWideDigits);
}

void SubtractFromWide(const char* amount, char* wide) {
  char widened[kWideDigits];
  Widen(amount, widened);
  SubtractDigitsNoCarry(widened + kWideDigits - 1, wide + kWideDigits - 1, wide + kWideDigits - 1,
                        kWideDigits);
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

}  // namespace norva
