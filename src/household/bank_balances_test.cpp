#include "household/bank_balances.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "console/digits.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::TransactionRecordOf;

std::string Wide(const char* digits) { return std::string(digits, kWideDigits); }

// A wide field between guard bytes: nothing is written outside it.
TEST(WideAmounts, AddAndSubtractCarryTheSignAndStayInTheirField) {
  struct Case {
    const char* start;
    const char* amount;
    bool add;
    const char* result;
  };
  const Case cases[] = {
      {"000000000000000000", "000010000", true, "000000000000010000"},
      {"000000000000000000", "000003000", false, "999999999999997000"},
      {"999999999999997000", "000010000", true, "000000000000007000"},
      // A 9-digit amount read as negative (a Balance Forward below zero).
      {"000000000000000000", "999999000", true, "999999999999999000"},
      {"000000000000000000", "999999000", false, "000000000000001000"},
      // Past what 9 digits hold: the sign stays right.
      {"000000000899999999", "000000001", true, "000000000900000000"},
      {"999999999100000000", "000000001", false, "999999999099999999"},
      // Spaces count as zeros.
      {"000000000000000000", "     1250", true, "000000000000001250"},
  };
  for (const Case& c : cases) {
    char field[kWideDigits + 2];
    field[0] = '#';
    field[kWideDigits + 1] = '#';
    std::memcpy(field + 1, c.start, kWideDigits);
    if (c.add) {
      AddToWide(c.amount, field + 1);
    } else {
      SubtractFromWide(c.amount, field + 1);
    }
    EXPECT_EQ(Wide(field + 1), c.result) << c.start << " " << c.amount;
    EXPECT_EQ(field[0], '#');
    EXPECT_EQ(field[kWideDigits + 1], '#');
  }
}

TEST(BankBalancesPass, SignRuleByBankAndTheOtherLetters) {
  struct Case {
    char type;
    char bank;
    OtherTypes other;
    const char* bank1;
    const char* bank2;
  };
  const Case cases[] = {
      {'D', '1', OtherTypes::kPassedOver, "000000000000010000", "000000000000000000"},
      {'I', '2', OtherTypes::kPassedOver, "000000000000000000", "000000000000010000"},
      {'C', '1', OtherTypes::kPassedOver, "999999999999990000", "000000000000000000"},
      {'S', '1', OtherTypes::kAdded, "999999999999990000", "000000000000000000"},
      {'X', '1', OtherTypes::kPassedOver, "000000000000000000", "000000000000000000"},
      {'X', '1', OtherTypes::kAdded, "000000000000010000", "000000000000000000"},
      {'D', '0', OtherTypes::kAdded, "000000000000000000", "000000000000000000"},
      {'D', ':', OtherTypes::kAdded, "000000000000000000", "000000000000000000"},
  };
  for (const Case& c : cases) {
    BankBalances b;
    ClearBankBalances(b);
    TransactionRecord r = TransactionRecordOf("010190", "x", c.type, c.bank);
    std::memcpy(r.amount, "000010000", 9);
    CountTransaction(r, c.other, b);
    EXPECT_EQ(Wide(b.balance[0]), c.bank1) << c.type << c.bank;
    EXPECT_EQ(Wide(b.balance[1]), c.bank2) << c.type << c.bank;
    // The total is the sum of the banks.
    char sum[kWideDigits];
    std::memset(sum, '0', sizeof sum);
    for (const auto& balance : b.balance) {
      AddDigitsNoCarry(balance + kWideDigits - 1, sum + kWideDigits - 1, sum + kWideDigits - 1,
                       kWideDigits);
    }
    EXPECT_EQ(Wide(b.total), Wide(sum)) << c.type << c.bank;
    for (int bank = 2; bank < kBankCount; ++bank) {
      EXPECT_EQ(Wide(b.balance[bank]), std::string(kWideDigits, '0'));
    }
  }
}

TEST(BankBalancesPass, AWholePassGivesWhatCountingEachRecordGives) {
  // Long runs of plain amounts between foreign bytes, negative amounts,
  // every type letter and bank character, both rules for other letters;
  // asked for part way and at the end.
  std::mt19937 random(77);
  for (const OtherTypes other : {OtherTypes::kPassedOver, OtherTypes::kAdded}) {
    BankBalances each;
    ClearBankBalances(each);
    BankBalancePass pass(other);
    for (int i = 0; i < 20000; ++i) {
      TransactionRecord r = BlankTransaction();
      for (char& c : r.amount) c = static_cast<char>('0' + random() % 10);
      if (random() % 3 == 0) r.amount[0] = '9';
      if (random() % 2000 == 0) r.amount[random() % kAmountDigits] = static_cast<char>(random());
      if (random() % 500 == 0) r.amount[random() % kAmountDigits] = ' ';
      // Bytes whose low half reads as a place value 0-9, a '9'-like first
      // place among them, count as those values, not as a sign.
      if (random() % 300 == 0) r.amount[random() % 3] = ")I@A"[random() % 4];
      r.type = "CDISCDISX"[random() % 9];
      r.bankNumber = static_cast<char>(random() % 50 == 0 ? '0' : '1' + random() % 9);
      CountTransaction(r, other, each);
      pass.Count(r);
      if (i % 4999 == 0 || i == 19999) {
        const BankBalances& result = pass.Result();
        ASSERT_EQ(std::memcmp(&result, &each, sizeof each), 0) << "after record " << i;
      }
    }
  }
}

}  // namespace
}  // namespace norva
