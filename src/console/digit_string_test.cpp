/*
 * Checks typed digit strings against results written out as text, so that the characters stored
 * are compared as well as the value. The cases gather at the edges: sums that cross zero or
 * overflow the top place, signs carried into wider strings, and writes next to other bytes.
 * Run-time texts go in through At, which copies without checking the length, while literals use
 * the constructor that takes exactly N characters.
 */
#include "console/digit_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace norva {
namespace {

TEST(DigitStringTest, SumsAndDifferences) {
  struct Case {
    const char* a;
    const char* b;
    const char* sum;
    const char* difference;  // a - b
  };
  const std::vector<Case> cases = {
      {"000001250", "000000075", "000001325", "000001175"},
      // Below zero in ten's complement, and back.
      {"000000075", "000001250", "000001325", "999998825"},
      {"999998825", "000001250", "000000075", "999997575"},
      // Modulo 10^9: the carry out of the top place is lost.
      {"999999999", "000000001", "000000000", "999999998"},
      // Spaces read as zeros; what is written is digits.
      {"     1250", "       75", "000001325", "000001175"},
  };
  for (const Case& c : cases) {
    const Amount a = Amount::At(c.a);
    const Amount b = Amount::At(c.b);
    EXPECT_EQ((a + b).View(), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ((a - b).View(), c.difference) << c.a << " - " << c.b;
    Amount inPlace = a;
    inPlace += b;
    EXPECT_EQ(inPlace, a + b);
    // The first subtraction undoes the sum, even where a carry was lost, and the second reaches a
    // - b. The value in between is not compared with a: for "     1250" it is "000001250", which
    // differs character for character.
    inPlace -= b;
    inPlace -= b;
    EXPECT_EQ(inPlace, a - b);
  }
}

TEST(DigitStringTest, WhatLeavesTheTopPlaceIsReturnedForACarryCell) {
  struct Case {
    const char* a;
    const char* b;
    uint8_t carry;   // of a + b
    uint8_t borrow;  // of a - b
  };
  // A borrow is reported as FFh, not 01h: 1 - 2 wraps to 999999999 and returns FFh, while
  // 500000000 + 500000000 leaves nine zeros and returns 01h.
  const std::vector<Case> cases = {
      {"000000001", "000000002", 0x00, 0xFF},
      {"999999999", "000000001", 0x01, 0x00},
      {"500000000", "500000000", 0x01, 0x00},
      {"000000000", "000000000", 0x00, 0x00},
  };
  for (const Case& c : cases) {
    Amount sum = Amount::At(c.a);
    EXPECT_EQ(sum.AddCarrying(Amount::At(c.b)), c.carry) << c.a << " + " << c.b;
    EXPECT_EQ(sum, Amount::At(c.a) + Amount::At(c.b));
    Amount difference = Amount::At(c.a);
    EXPECT_EQ(difference.SubtractBorrowing(Amount::At(c.b)), c.borrow) << c.a << " - " << c.b;
    EXPECT_EQ(difference, Amount::At(c.a) - Amount::At(c.b));
  }
}

TEST(DigitStringTest, ConstantsZeroAndSign) {
  constexpr Amount kHalfDollar("000000050");
  EXPECT_EQ(kHalfDollar.View(), "000000050");
  EXPECT_EQ(Amount().View(), "000000000");
  EXPECT_EQ(Dollars().View(), "0000000");
  EXPECT_FALSE(kHalfDollar.IsNegative());
  EXPECT_TRUE((Amount() - kHalfDollar).IsNegative());
  // 0 - 50 is stored as 999999950; the formatted text shows the size, with the minus behind it.
  EXPECT_EQ((Amount() - kHalfDollar).Format().View(), "       .50-");
  EXPECT_EQ(Dollars("0012345").Format().View(), "  12345");
}

TEST(DigitStringTest, WideningCarriesTheSignAndLowDigitsAgree) {
  struct Case {
    const char* amount;
    const char* wide;
  };
  // The first character alone decides the sign, so the last two cases are its border: 900000000 is
  // negative and gets nines in front, 899999999 is positive and gets zeros.
  const std::vector<Case> cases = {
      {"000012345", "000000000000012345"},
      {"999999000", "999999999999999000"},
      {"900000000", "999999999900000000"},
      {"899999999", "000000000899999999"},
  };
  for (const Case& c : cases) {
    const Amount a = Amount::At(c.amount);
    EXPECT_EQ((a.Widened<kWideDigits>().View()), c.wide) << c.amount;
    EXPECT_EQ(a.Widened<kWideDigits>().Low<9>(), a) << c.amount;
    // A narrower operand is widened before it is added.
    WideAmount sum;
    sum += a;
    EXPECT_EQ(sum.View(), c.wide) << c.amount;
    sum -= a;
    EXPECT_EQ(sum, WideAmount()) << c.amount;
  }
  // Past what 9 digits hold the wide sum keeps its sign; its last nine are
  // the 9-digit sum.
  WideAmount wide = WideAmount::At("000000000899999999");
  wide += Amount("000000001");
  EXPECT_EQ(wide.View(), "000000000900000000");
  // The last nine digits, 900000000, would read as negative by themselves; the zeros in front keep
  // the wide value positive.
  EXPECT_FALSE(wide.IsNegative());
  EXPECT_EQ(wide.Low<9>(), Amount("899999999") + Amount("000000001"));
}

TEST(DigitStringTest, WholePlacesCutTheDecimals) {
  EXPECT_EQ(Amount("001234599").Whole(), Dollars("0012345"));
  // The cut drops digits and does not round toward zero: 999999950 is minus 50 cents, and its
  // whole places, 9999999, are minus one dollar.
  EXPECT_EQ(Amount("999999950").Whole(), Dollars("9999999"));
}

TEST(DigitRefTest, WorksInPlaceAndWritesOnlyItsField) {
  struct Case {
    const char* start;
    const char* amount;
    bool add;
    const char* result;
  };
  const std::vector<Case> cases = {
      {"000001000", "000000250", true, "000001250"},
      {"000001000", "000002250", false, "999998750"},
      {"999999999", "000000001", true, "000000000"},
  };
  for (const Case& c : cases) {
    // Nine digits between two guard bytes, with no terminator, so a carry or borrow written
    // outside the field would show.
    char bytes[11];
    bytes[0] = '#';
    bytes[10] = '#';
    std::memcpy(bytes + 1, c.start, 9);
    const AmountRef field = AmountRef::At(bytes + 1);
    if (c.add) {
      field += Amount::At(c.amount);
    } else {
      // 1000 - 2250 is -1250, kept as 10^9 - 1250 = 999998750.
      field -= Amount::At(c.amount);
    }
    EXPECT_EQ(std::string(bytes + 1, 9), c.result) << c.start << " " << c.amount;
    EXPECT_EQ(field.Value().View(), c.result);
    EXPECT_EQ(bytes[0], '#');
    EXPECT_EQ(bytes[10], '#');
  }

  struct {
    char before = '#';
    char total[kWideDigits];
    char after = '#';
  } guarded;
  std::memset(guarded.total, '0', sizeof guarded.total);
  // The amount has 9 digits and the field 18, so the borrow must run on through places the amount
  // does not have: 10^18 - 100.
  WideAmountRef(guarded.total) -= Amount("000000100");
  EXPECT_EQ(std::string(guarded.total, kWideDigits), "999999999999999900");
  WideAmountRef(guarded.total).Set(WideAmount());
  EXPECT_EQ(std::string(guarded.total, kWideDigits), std::string(kWideDigits, '0'));
  EXPECT_EQ(guarded.before, '#');
  EXPECT_EQ(guarded.after, '#');
}

}  // namespace
}  // namespace norva
