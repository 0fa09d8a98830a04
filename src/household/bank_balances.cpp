#include "household/bank_balances.h"

#include <cstring>

namespace norva {

void AddToWide(const char* amount, char* wide) { WideAmountRef::At(wide) += Amount::At(amount); }

void SubtractFromWide(const char* amount, char* wide) {
  WideAmountRef::At(wide) -= Amount::At(amount);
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
