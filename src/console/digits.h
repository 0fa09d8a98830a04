// Digit strings: every number the program keeps, in its files and in memory,
// is a fixed-width run of ASCII digits with an implied decimal point that
// belongs to the field (money: 9 digits, 2 decimals; budgets: 7 digits, none).
// Negative values are ten's complement modulo 10^n, so a field whose first
// character is '9' is negative. The value of a character is its low four
// bits, which lets a space-filled field serve as zero; every character these
// operations write is '0' to '9'. Money never passes through binary integers
// or floating point: all arithmetic here works on the characters.
//
// Fields are passed by address and length. "End" is the address of the last
// (least significant) character, "first" that of the first.
//
// Carry cell. AddDigits and SubtractDigits store the carry (borrow) out of
// the most significant digit in the byte directly in front of the result
// field, resultEnd[-n]: 00h or 01h for an addition, 00h or FFh for a
// subtraction. The caller must provide that byte (totals are laid out with a
// spare byte in front, and worksheet files keep it as it stands). Nothing
// reads a carry cell; a carry out of the top digit is simply lost to the
// result. Where no spare byte exists, use the ...NoCarry forms, which write
// only the n result characters and return the carry byte instead.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/norva.h"

namespace norva {

constexpr int kAmountDigits = 9;    // money: 7 whole-dollar digits ...
constexpr int kAmountDecimals = 2;  // ... and 2 decimals
constexpr int kMaxDigits = 18;      // the longest field handled (the parse field)
// The longest text FormatAmount writes: 18 digits, the point and a minus.
constexpr int kMaxFormattedAmount = kMaxDigits + 2;

// The 18-character result of ParseAmount: 9 integer places, then 9 decimal
// places.
using ParseField = std::array<char, 18>;
// The 5-character result of FormatNumber5.
using NumberField = std::array<char, 5>;

// result = a + b (mod 10^n), n >= 1. The result may be the same field as a
// or b. Writes the n result characters and the carry cell resultEnd[-n]
// (00h or 01h).
void AddDigits(const char* aEnd, const char* bEnd, char* resultEnd, int n);
// result = m - s (mod 10^n): note the subtrahend comes first. A result below
// zero comes out in ten's complement. Writes the n result characters and the
// carry cell resultEnd[-n] (00h, or FFh when a borrow left the top digit).
void SubtractDigits(const char* sEnd, const char* mEnd, char* resultEnd, int n);
// The same arithmetic for results with no spare byte in front: only the n
// result characters are written; the carry byte (00h/01h, subtraction
// 00h/FFh) is returned.
uint8_t AddDigitsNoCarry(const char* aEnd, const char* bEnd, char* resultEnd, int n);
uint8_t SubtractDigitsNoCarry(const char* sEnd, const char* mEnd, char* resultEnd, int n);

// wide += narrow and wide -= narrow, where the m characters from
// `narrowFirst` are first widened to the n of `wideFirst` (1 <= m <= n <=
// kMaxDigits): '9's in front of a value whose first character is '9', '0's
// in front of any other. Exactly AddDigitsNoCarry and SubtractDigitsNoCarry
// of the widened copy: only the n characters of `wide` are written, and
// what left the top place is returned. A 9-digit amount going into an
// 18-digit total takes no copy and no place-by-place loop.
uint8_t AddWidenedDigitsNoCarry(const char* narrowFirst, int m, char* wideFirst, int n);
uint8_t SubtractWidenedDigitsNoCarry(const char* narrowFirst, int m, char* wideFirst, int n);

// Replaces the n characters from `first` by their ten's complement
// (0 - value mod 10^n), in place; nothing outside the field changes.
// 000000000 stays 000000000, 999999999 becomes 000000001.
void NegateDigits(char* first, int n);

// True when the field reads as negative (its first character is '9').
inline bool IsNegativeDigits(const char* first) { return *first == '9'; }

// For passes that sum many amounts as integers and add the sum into a
// field only at the end: true when each of the kAmountDigits places at
// `first` holds a place value 0-9 (digits, spaces and the like). The
// place-by-place sum of such amounts into a field of digits is plain
// decimal arithmetic, so their sums may be taken in any order and at once.
inline bool IsDecimalAmount(const char* first) {
  constexpr uint64_t kEachByte = 0x0101010101010101ULL;
  uint64_t word;
  std::memcpy(&word, first, sizeof word);
  const uint64_t over9 = ((word & (kEachByte * 0x0F)) + kEachByte * 6) & (kEachByte * 0x10);
  return over9 == 0 && (static_cast<unsigned char>(first[8]) & 0x0F) < 10;
}

// The place values of such an amount as one unsigned number (0 to
// 10^9 - 1): the first eight places pairwise, then in fours, then at once.
inline uint64_t DecimalAmountValue(const char* first) {
  static_assert(kAmountDigits == 9);
  constexpr uint64_t kEachByte = 0x0101010101010101ULL;
  uint64_t value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t word;
    std::memcpy(&word, first, sizeof word);
    word &= kEachByte * 0x0F;
    word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFULL;
    word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFULL;
    value = (word * 10000 + (word >> 32)) & 0xFFFFFFFFULL;
  } else {
    for (int i = 0; i < 8; ++i) value = value * 10 + (static_cast<unsigned char>(first[i]) & 0x0F);
  }
  return value * 10 + (static_cast<unsigned char>(first[8]) & 0x0F);
}

// dest (9 characters) = floor((a * b + 500000) / 10^6) mod 10^9, with a and b
// 9-digit fields (first characters) taken as unsigned. With da and db
// implied decimals the result has da + db - 6, rounded half up:
// 000001000 x 000500000 gives 000000500 (10.00 x 0.500000 = 5.00). dest may
// be the same field as a or b.
void MultiplyAmounts9(const char* a, const char* b, char* dest);
// The same with 11-digit operands; the result is still 9 digits.
void MultiplyAmounts11(const char* a, const char* b, char* dest);

// Display text of the n-digit field at `source` with d implied decimals
// (1 <= n <= 18, 0 <= d <= n; other values write nothing and return 0):
// the integer part with its leading '0's turned into spaces, then, when
// d > 0, '.' and the d decimals as they are, then '-' when the value is
// negative (shown as its magnitude). Returns the length written:
// n + (d > 0) + (negative). For a value that is not negative nothing is
// written in the place where the minus would go, so `dest` must have room
// for n + 2 characters. The source is left unchanged.
// n = 9, d = 2: 000123456 -> "   1234.56", 999999500 -> "      5.00-",
// 000000000 -> "       .00", 900000000 -> "1000000.00-".
int FormatAmount(const char* source, int n, int d, char* dest);

// The same, into a buffer of its own.
struct FormattedAmount {
  char text[kMaxFormattedAmount] = {};
  int length = 0;
  std::string_view View() const { return {text, static_cast<size_t>(length)}; }
};
FormattedAmount FormatAmount(const char* source, int n, int d);

// FormatAmount's text written with PutText at (row, col); with `highlight`
// the same cells are made bright (HighlightText). Returns the length shown.
// A caller that shows a positive value where a negative one stood must blank
// the old minus itself.
int ShowAmount(Norva& nv, const char* source, int n, int d, int row, int col, bool highlight);

// Typed amount text (len >= 0 characters) into the parse field:
// - a leading '-' makes the result negative (ten's complement over all 18
//   characters);
// - the characters before the first '.' fill the 9 integer places,
//   right-aligned with leading '0's; when there are more than 9, only the
//   last 9 are kept (the value modulo 10^9);
// - the characters after the first '.' fill the decimal places from the
//   left, zero-filled; after 9 the rest are cut, not rounded; a second '.'
//   ends the decimals (it and everything behind it are ignored);
// - any character other than '0'-'9' in either part is stored as '0' (the
//   value the arithmetic gives a space).
// Nothing is written outside the 18 places. "1234.5" gives 000001234
// 500000000; "-2.5" gives 999999997 500000000; empty text gives 18 '0's.
ParseField ParseAmount(const char* text, int len);
// Cuts a parse field to a digit string of n characters with d decimals at
// dest: the last n - d integer places then the first d decimal places
// (1 <= n, 0 <= d <= 9, n - d <= 9; other values write nothing). Higher
// integer digits are lost, extra decimals cut. A negative parse stays
// negative in the narrower field.
void ParsedToDigits(const ParseField& parsed, int n, int d, char* dest);

// The value's five decimal digits with leading zeros: 7 gives "00007".
NumberField FormatNumber5(uint16_t value);
// Four hexadecimal digits ('0'-'9', 'A'-'F'), most significant first, at
// dest: 43981 gives "ABCD".
void FormatHex4(uint16_t value, char* dest);

// Checking typed amount text before it is stored. Screens show the message
// of any problem and read the field again.
enum class AmountTextProblem {
  kOk,
  kTooManyIntegerDigits,  // more digits before the point than intPlaces
  kTooManyDecimals,       // more digits after the point than decPlaces
  kMoreThanOnePoint,
  kNotADigit,  // any character but digits, one '.', (a leading '-')
};
// Problems are reported in this order: kNotADigit, kMoreThanOnePoint,
// kTooManyIntegerDigits, kTooManyDecimals. Only digits that carry value
// count against the places: leading zeros of the integer part and trailing
// zeros of the decimals are dropped harmlessly when the text is stored
// ("00001234.500" passes 7/2). Empty text, "." and (with allowMinus) "-" are
// kOk: they read as zero. A leading '-' is a kNotADigit unless allowMinus.
AmountTextProblem CheckAmountText(const char* text, int len, int intPlaces = 7, int decPlaces = 2,
                                  bool allowMinus = false);
// The message-box text (at most 30 characters) for a problem; empty for kOk.
// kTooManyIntegerDigits "Amount too large", kTooManyDecimals
// "Only 2 decimal places allowed" (with decPlaces in it; 0 gives
// "No decimal places allowed"), kMoreThanOnePoint
// "Only one decimal point allowed", kNotADigit "Only digits and . allowed".
std::string AmountTextMessage(AmountTextProblem problem, int decPlaces = 2);

}  // namespace norva
