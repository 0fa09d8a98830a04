// Typed digit strings: a DigitString<N, D> is a value of N digit characters
// with D implied decimals, both known when compiling, and DigitRef<N, D> is
// the same view of a field that lies in a record or a table, worked on in
// place. Their arithmetic is that of console/digits.h (ten's complement
// modulo 10^N, a character's value its low four bits, so that spaces read as
// zeros; every character written is '0' to '9'), with the field's end worked
// out here once: no caller counts its way to a field's last character.
//
// Nothing here changes a byte layout. A DigitString is exactly its N
// characters (no padding, no terminator), so in-memory totals may hold one
// in place of a char array; a record read from or written to a file stays
// a struct of char arrays and is read into a DigitString (a copy) or worked
// on through a DigitRef.
//
// Only strings of the same width and decimals combine, except that a
// narrower one of the same decimals may be added to or taken from a wider
// one: it is first widened, its sign carried into the places in front.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/digits.h"

namespace norva {

template <int N, int D>
class DigitString;

namespace digit_places {

// field += value and field -= value on the N characters from each first
// character; `value` and `field` may be the same characters. Returns what
// left the top place (AddDigitsNoCarry, SubtractDigitsNoCarry).
template <int N>
inline uint8_t Add(const char* value, char* field) {
  return AddDigitsNoCarry(value + N - 1, field + N - 1, field + N - 1, N);
}
template <int N>
inline uint8_t Subtract(const char* value, char* field) {
  return SubtractDigitsNoCarry(value + N - 1, field + N - 1, field + N - 1, N);
}

// field += value and field -= value for a `value` of M <= N characters,
// widened first (Widen below) but without a copy.
template <int M, int N>
inline uint8_t AddWidened(const char* value, char* field) {
  return AddWidenedDigitsNoCarry(value, M, field, N);
}
template <int M, int N>
inline uint8_t SubtractWidened(const char* value, char* field) {
  return SubtractWidenedDigitsNoCarry(value, M, field, N);
}

// The M characters at `narrow` as N >= M characters at `wide`: '9's in
// front of a negative value, '0's in front of any other.
template <int M, int N>
inline void Widen(const char* narrow, char* wide) {
  static_assert(M <= N);
  std::memset(wide, IsNegativeDigits(narrow) ? '9' : '0', N - M);
  std::memcpy(wide + N - M, narrow, M);
}

// field += sum for a sum of amounts taken as integers (IsDecimalAmount,
// DecimalAmountValue): the field, digits only, takes it in modulo 10^N as
// its own additions would have, one amount at a time. N is at most 18.
template <int N>
inline void AddIntegerSum(int64_t sum, char* field) {
  static_assert(N >= 1 && N <= 18);
  int64_t modulus = 1;
  for (int i = 0; i < N; ++i) modulus *= 10;
  uint64_t rest = static_cast<uint64_t>((sum % modulus + modulus) % modulus);
  char digits[N];
  for (int i = N - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  Add<N>(digits, field);
}

}  // namespace digit_places

template <int N, int D>
class DigitString {
  static_assert(N >= 1 && N <= kMaxDigits && D >= 0 && D <= N);

 public:
  static constexpr int kDigits = N;
  static constexpr int kDecimals = D;

  // Zero: N '0's.
  constexpr DigitString() {
    for (char& c : digits_) c = '0';
  }
  // A copy of the N characters of `field` as they stand.
  explicit DigitString(const char (&field)[N]) { std::memcpy(digits_, field, N); }
  // A constant from its text of exactly N characters: Amount("000000050").
  consteval explicit DigitString(const char (&text)[N + 1]) {
    for (int i = 0; i < N; ++i) digits_[i] = text[i];
  }
  // A copy of the N characters from `first` (a digit run not typed as an
  // array of N, such as one cut out of a longer buffer).
  static DigitString At(const char* first) {
    DigitString s;
    std::memcpy(s.digits_, first, N);
    return s;
  }

  const char* data() const { return digits_; }
  char* data() { return digits_; }
  std::string_view View() const { return {digits_, N}; }
  // Writes the N characters into `field`.
  void CopyTo(char (&field)[N]) const { std::memcpy(field, digits_, N); }

  // value + other, value - other (mod 10^N).
  DigitString& operator+=(const DigitString& other) {
    digit_places::Add<N>(other.digits_, digits_);
    return *this;
  }
  DigitString& operator-=(const DigitString& other) {
    digit_places::Subtract<N>(other.digits_, digits_);
    return *this;
  }
  friend DigitString operator+(DigitString a, const DigitString& b) { return a += b; }
  friend DigitString operator-(DigitString a, const DigitString& b) { return a -= b; }
  // The same in place, returning what left the top place, for a field that
  // keeps it in a carry cell (console/digits.h): the carry of an addition
  // (00h or 01h), the borrow of a subtraction (00h or FFh).
  uint8_t AddCarrying(const DigitString& other) {
    return digit_places::Add<N>(other.digits_, digits_);
  }
  uint8_t SubtractBorrowing(const DigitString& other) {
    return digit_places::Subtract<N>(other.digits_, digits_);
  }
  // A narrower string of the same decimals, widened first.
  template <int M>
  requires(M < N) DigitString& operator+=(const DigitString<M, D>& narrow) {
    digit_places::AddWidened<M, N>(narrow.data(), digits_);
    return *this;
  }
  template <int M>
  requires(M < N) DigitString& operator-=(const DigitString<M, D>& narrow) {
    digit_places::SubtractWidened<M, N>(narrow.data(), digits_);
    return *this;
  }

  // Character for character.
  friend bool operator==(const DigitString&, const DigitString&) = default;

  // Its first character is '9'.
  bool IsNegative() const { return IsNegativeDigits(digits_); }

  // The same value in M >= N digits, its sign carried into the new places.
  template <int M>
  DigitString<M, D> Widened() const {
    DigitString<M, D> wide;
    digit_places::Widen<N, M>(digits_, wide.data());
    return wide;
  }
  // The last M <= N digits: the value modulo 10^M, which is what a field
  // of M digits holding the same sums would hold.
  template <int M>
  DigitString<M, D> Low() const {
    static_assert(M <= N && D <= M);
    return DigitString<M, D>::At(digits_ + N - M);
  }
  // The N - D whole places, the decimals cut off.
  DigitString<N - D, 0> Whole() const { return DigitString<N - D, 0>::At(digits_); }

  // FormatAmount's text of the value (console/digits.h).
  FormattedAmount Format() const { return FormatAmount(digits_, N, D); }

 private:
  char digits_[N];
};

// The N characters of `field` in a record or table, as a DigitString<N, D>
// in place; every write stays within them.
template <int N, int D>
class DigitRef {
 public:
  explicit DigitRef(char (&field)[N]) : first_(field) {}
  // The N characters from `first`.
  static DigitRef At(char* first) { return DigitRef(first, 0); }

  DigitString<N, D> Value() const { return DigitString<N, D>::At(first_); }
  void Set(const DigitString<N, D>& value) const { std::memcpy(first_, value.data(), N); }

  const DigitRef& operator+=(const DigitString<N, D>& value) const {
    digit_places::Add<N>(value.data(), first_);
    return *this;
  }
  const DigitRef& operator-=(const DigitString<N, D>& value) const {
    digit_places::Subtract<N>(value.data(), first_);
    return *this;
  }
  template <int M>
  requires(M < N) const DigitRef& operator+=(const DigitString<M, D>& narrow) const {
    digit_places::AddWidened<M, N>(narrow.data(), first_);
    return *this;
  }
  template <int M>
  requires(M < N) const DigitRef& operator-=(const DigitString<M, D>& narrow) const {
    digit_places::SubtractWidened<M, N>(narrow.data(), first_);
    return *this;
  }

 private:
  DigitRef(char* first, int) : first_(first) {}
  char* first_;
};

// The digit strings the program keeps.
inline constexpr int kWideDigits = 18;
using Amount = DigitString<kAmountDigits, kAmountDecimals>;  // money: 9 digits, cents
using AmountRef = DigitRef<kAmountDigits, kAmountDecimals>;
// Totals of amounts, wide enough that no sum of 9-digit amounts comes round
// to the wrong sign; their last 9 digits are the 9-digit running sum.
using WideAmount = DigitString<kWideDigits, kAmountDecimals>;
using WideAmountRef = DigitRef<kWideDigits, kAmountDecimals>;
using Dollars = DigitString<7, 0>;  // budgets: whole dollars

// ShowAmount (console/digits.h) of a typed value.
template <int N, int D>
int ShowAmount(Norva& n, const DigitString<N, D>& value, int row, int col, bool highlight) {
  return ShowAmount(n, value.data(), N, D, row, col, highlight);
}

}  // namespace norva
