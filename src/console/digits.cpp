#include "console/digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "console/screen.h"

namespace norva {
namespace {

// A character's digit value: its low four bits, so that a space reads as 0.
constexpr int Val(char c) { return static_cast<unsigned char>(c) & 0x0F; }

constexpr char Digit(int v) { return static_cast<char>('0' + v); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit a place's sum (0 to 31: two nibbles and the carry) or
// difference (-16 to 15) leaves, looked up rather than divided out. Nibbles
// above 9 come only from foreign bytes; they get what the modulo gives them.
constexpr std::array<char, 32> kSumDigit = [] {
  std::array<char, 32> t{};
  for (int s = 0; s < 32; ++s) t[s] = Digit(s % 10);
  return t;
}();
constexpr int kDifferenceBias = 16;
constexpr std::array<char, 32> kDifferenceDigit = [] {
  std::array<char, 32> t{};
  for (int d = -kDifferenceBias; d < 32 - kDifferenceBias; ++d) {
    t[d + kDifferenceBias] = Digit(((d % 10) + 10) % 10);
  }
  return t;
}();

// Eight places at a time: one byte of a 64-bit word per place, the least
// significant in the low byte, each holding its digit value. Carries ride
// the word's own addition: every place is offset by 246, so that a place
// reaching ten overflows into the next, and the places that did not
// overflow get the offset back. This is the place-by-place rule exactly for
// values 0-9; from the first group of eight that holds any other nibble the
// loops go place by place.
constexpr uint64_t kEachPlace = 0x0101010101010101ULL;

// The eight characters ending at `last` as digit values, low place first.
inline uint64_t LoadLowPlaces(const char* last) {
  uint64_t word;
  std::memcpy(&word, last - 7, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word & (kEachPlace * 0x0F);
}

inline void StoreLowPlaces(uint64_t values, char* last) {
  uint64_t word = values | (kEachPlace * '0');
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  std::memcpy(last - 7, &word, sizeof word);
}

inline bool AllDecimal(uint64_t values) {
  return ((values + kEachPlace * 6) & (kEachPlace * 0x10)) == 0;
}

// x + y + carryIn over eight decimal places; *carryOut gets the carry out
// of the eighth.
inline uint64_t AddEightPlaces(uint64_t x, uint64_t y, int carryIn, int* carryOut) {
  const uint64_t offset = x + kEachPlace * 0xF6;
  const uint64_t addend = y + static_cast<uint64_t>(carryIn);
  const uint64_t sum = offset + addend;
  const uint64_t top = sum < offset;
  // Bit 8k of the sum, less what its operands gave it, is the carry into
  // place k; moved down a place it marks the carry out of each place.
  const uint64_t carried = (((sum ^ offset ^ addend) >> 8) & kEachPlace) | (top << 56);
  *carryOut = static_cast<int>(top);
  return sum - ((~carried & kEachPlace) * 0xF6);
}

// The place loops, written for a width known when compiling (the money,
// budget and wide total fields) and for any width. The carry is the only
// thing one place (or group of eight) hands the next. Both operands of a
// place or group are read before it is written: the result may be a or b
// itself.
template <class Width>
inline uint8_t AddPlaces(const char* aEnd, const char* bEnd, char* resultEnd, Width n) {
  int carry = 0;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const uint64_t x = LoadLowPlaces(aEnd - i);
    const uint64_t y = LoadLowPlaces(bEnd - i);
    if (!AllDecimal(x) || !AllDecimal(y)) break;
    StoreLowPlaces(AddEightPlaces(x, y, carry, &carry), resultEnd - i);
  }
  for (; i < n; ++i) {
    const int sum = Val(aEnd[-i]) + Val(bEnd[-i]) + carry;
    carry = sum >= 10;
    resultEnd[-i] = kSumDigit[sum];
  }
  return static_cast<uint8_t>(carry);
}

// m - s by groups as m + (nines' complement of s) + 1 - borrow: a group
// that does not carry is one that borrows.
template <class Width>
inline uint8_t SubtractPlaces(const char* sEnd, const char* mEnd, char* resultEnd, Width n) {
  int borrow = 0;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const uint64_t x = LoadLowPlaces(mEnd - i);
    const uint64_t y = LoadLowPlaces(sEnd - i);
    if (!AllDecimal(x) || !AllDecimal(y)) break;
    int carry;
    StoreLowPlaces(AddEightPlaces(x, kEachPlace * 9 - y, 1 - borrow, &carry), resultEnd - i);
    borrow = 1 - carry;
  }
  for (; i < n; ++i) {
    const int diff = Val(mEnd[-i]) - Val(sEnd[-i]) - borrow;
    borrow = diff < 0;
    resultEnd[-i] = kDifferenceDigit[diff + kDifferenceBias];
  }
  return borrow ? 0xFF : 0x00;
}

template <int kWidth>
using Fixed = std::integral_constant<int, kWidth>;

// The widths the program's fields have: money, budgets and the wide totals
// of money.
uint8_t AddCore(const char* aEnd, const char* bEnd, char* resultEnd, int n) {
  switch (n) {
    case kAmountDigits:
      return AddPlaces(aEnd, bEnd, resultEnd, Fixed<kAmountDigits>{});
    case 7:
      return AddPlaces(aEnd, bEnd, resultEnd, Fixed<7>{});
    case kMaxDigits:
      return AddPlaces(aEnd, bEnd, resultEnd, Fixed<kMaxDigits>{});
    default:
      return AddPlaces(aEnd, bEnd, resultEnd, n);
  }
}

uint8_t SubtractCore(const char* sEnd, const char* mEnd, char* resultEnd, int n) {
  switch (n) {
    case kAmountDigits:
      return SubtractPlaces(sEnd, mEnd, resultEnd, Fixed<kAmountDigits>{});
    case 7:
      return SubtractPlaces(sEnd, mEnd, resultEnd, Fixed<7>{});
    case kMaxDigits:
      return SubtractPlaces(sEnd, mEnd, resultEnd, Fixed<kMaxDigits>{});
    default:
      return SubtractPlaces(sEnd, mEnd, resultEnd, n);
  }
}

// The wide totals of money: 18 places, into which 9-digit amounts go.
constexpr int kWideMoney = 2 * kAmountDigits;
static_assert(kWideMoney <= kMaxDigits);

// wide (18 places) +/- the 9-digit amount `narrow` widened, as three
// groups: the amount's low eight places, its top place under seven places
// of its sign, and the two top places of its sign. A subtraction adds the
// nines' complement and one, so that both take the same steps. False, with
// nothing written, when a place of either is no decimal digit: the place
// rule then needs the widened copy.
bool CombineWideMoney(const char* narrow, char* wide, bool subtract, uint8_t* out) {
  char* wideEnd = wide + kWideMoney - 1;
  const uint64_t sign = IsNegativeDigits(narrow) ? kEachPlace * 9 : 0;
  const uint64_t x0 = LoadLowPlaces(wideEnd);
  const uint64_t y0 = LoadLowPlaces(narrow + kAmountDigits - 1);
  const uint64_t x1 = LoadLowPlaces(wideEnd - 8);
  const uint64_t y1 = (sign << 8) | static_cast<uint64_t>(Val(narrow[0]));
  const int x2[2] = {Val(wide[1]), Val(wide[0])};
  if (!AllDecimal(x0) || !AllDecimal(y0) || !AllDecimal(x1) || !AllDecimal(y1) || x2[0] > 9 ||
      x2[1] > 9) {
    return false;
  }
  const uint64_t nines = kEachPlace * 9;
  int carry;
  const uint64_t low = AddEightPlaces(x0, subtract ? nines - y0 : y0, subtract ? 1 : 0, &carry);
  const uint64_t mid = AddEightPlaces(x1, subtract ? nines - y1 : y1, carry, &carry);
  StoreLowPlaces(low, wideEnd);
  StoreLowPlaces(mid, wideEnd - 8);
  const int y2 = (sign != 0) != subtract ? 9 : 0;
  for (int i = 0; i < 2; ++i) {
    const int sum = x2[i] + y2 + carry;
    carry = sum >= 10;
    wide[1 - i] = kSumDigit[sum];
  }
  *out = subtract ? (carry ? 0x00 : 0xFF) : static_cast<uint8_t>(carry);
  return true;
}

uint8_t CombineWidened(const char* narrowFirst, int m, char* wideFirst, int n, bool subtract) {
  if (m < 1 || m > n || n > kMaxDigits) return 0;
  uint8_t out;
  if (m == kAmountDigits && n == kWideMoney &&
      CombineWideMoney(narrowFirst, wideFirst, subtract, &out)) {
    return out;
  }
  char widened[kMaxDigits];
  std::memset(widened, IsNegativeDigits(narrowFirst) ? '9' : '0', static_cast<size_t>(n - m));
  std::memcpy(widened + n - m, narrowFirst, static_cast<size_t>(m));
  char* wideEnd = wideFirst + n - 1;
  return subtract ? SubtractCore(widened + n - 1, wideEnd, wideEnd, n)
                  : AddCore(widened + n - 1, wideEnd, wideEnd, n);
}

// Both multiplications, by repeated addition: for each digit of b, a
// shifted to that digit's weight is added as many times as the digit's
// value; then the rounding 5 goes into the sixth place from the right. The
// result is the 9 digits in front of the last six; everything above them is
// dropped.
template <int kWidth, int kAccWidth>
void MultiplyCore(const char* a, const char* b, char* dest) {
  static_assert(kAccWidth == 2 * kWidth - 1);
  char acc[kAccWidth + 1];  // acc[0] is the carry cell of the additions
  std::fill(acc, acc + kAccWidth + 1, '0');
  char* accEnd = acc + kAccWidth;
  for (int k = 0; k < kWidth; ++k) {
    char shifted[kAccWidth];
    std::fill(shifted, shifted + kAccWidth, '0');
    // a's last digit lands k places from the accumulator's last.
    std::copy(a, a + kWidth, shifted + kAccWidth - kWidth - k);
    int times = Val(b[kWidth - 1 - k]);
    for (int t = 0; t < times; ++t) AddDigits(accEnd, shifted + kAccWidth - 1, accEnd, kAccWidth);
  }
  char half[kAccWidth];
  std::fill(half, half + kAccWidth, '0');
  half[kAccWidth - 6] = '5';
  AddDigits(accEnd, half + kAccWidth - 1, accEnd, kAccWidth);
  // The result is written only now, so dest may be a or b.
  std::copy(accEnd - 6 - kAmountDigits + 1, accEnd - 6 + 1, dest);
}

}  // namespace

void AddDigits(const char* aEnd, const char* bEnd, char* resultEnd, int n) {
  if (n <= 0) return;
  resultEnd[-n] = static_cast<char>(AddCore(aEnd, bEnd, resultEnd, n));
}

void SubtractDigits(const char* sEnd, const char* mEnd, char* resultEnd, int n) {
  if (n <= 0) return;
  resultEnd[-n] = static_cast<char>(SubtractCore(sEnd, mEnd, resultEnd, n));
}

uint8_t AddDigitsNoCarry(const char* aEnd, const char* bEnd, char* resultEnd, int n) {
  return n > 0 ? AddCore(aEnd, bEnd, resultEnd, n) : 0;
}

uint8_t SubtractDigitsNoCarry(const char* sEnd, const char* mEnd, char* resultEnd, int n) {
  return n > 0 ? SubtractCore(sEnd, mEnd, resultEnd, n) : 0;
}

uint8_t AddWidenedDigitsNoCarry(const char* narrowFirst, int m, char* wideFirst, int n) {
  return CombineWidened(narrowFirst, m, wideFirst, n, false);
}

uint8_t SubtractWidenedDigitsNoCarry(const char* narrowFirst, int m, char* wideFirst, int n) {
  return CombineWidened(narrowFirst, m, wideFirst, n, true);
}

void NegateDigits(char* first, int n) {
  // Nines' complement plus one is 0 - value; doing it as that subtraction
  // gives a digit in every place even when the field held other characters.
  int borrow = 0;
  for (int i = n - 1; i >= 0; --i) {
    int diff = -Val(first[i]) - borrow;
    borrow = diff < 0 ? 1 : 0;
    first[i] = Digit(((diff % 10) + 10) % 10);
  }
}

void MultiplyAmounts9(const char* a, const char* b, char* dest) { MultiplyCore<9, 17>(a, b, dest); }

void MultiplyAmounts11(const char* a, const char* b, char* dest) {
  MultiplyCore<11, 21>(a, b, dest);
}

namespace {

// How many of the first `places` characters at `first` are '0', eight at a
// time where it can.
int LeadingZeroPlaces(const char* first, int places) {
  int k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= places; k += 8) {
      uint64_t word;
      std::memcpy(&word, first + k, sizeof word);
      word ^= kEachPlace * '0';
      if (word != 0) return k + std::countr_zero(word) / 8;
    }
  }
  while (k < places && first[k] == '0') ++k;
  return k;
}

}  // namespace

int FormatAmount(const char* source, int n, int d, char* dest) {
  if (n < 1 || n > kMaxDigits || d < 0 || d > n) return 0;
  // The magnitude of a negative value is its complement, worked out on a
  // copy: the caller's field stays as it was.
  char magnitude[kMaxDigits];
  const bool negative = IsNegativeDigits(source);
  const char* value = source;
  if (negative) {
    std::copy(source, source + n, magnitude);
    NegateDigits(magnitude, n);
    value = magnitude;
  }

  // Leading '0's of the integer part show as spaces; the first other
  // character (a space too) ends them.
  const int integerPlaces = n - d;
  const int blanks = LeadingZeroPlaces(value, integerPlaces);
  std::memset(dest, ' ', static_cast<size_t>(blanks));
  std::memcpy(dest + blanks, value + blanks, static_cast<size_t>(integerPlaces - blanks));
  int out = integerPlaces;
  if (d > 0) {
    dest[out++] = '.';
    std::memcpy(dest + out, value + integerPlaces, static_cast<size_t>(d));
    out += d;
  }
  if (negative) dest[out++] = '-';
  return out;
}

FormattedAmount FormatAmount(const char* source, int n, int d) {
  FormattedAmount f;
  f.length = FormatAmount(source, n, d, f.text);
  return f;
}

int ShowAmount(Norva& nv, const char* source, int n, int d, int row, int col, bool highlight) {
  FormattedAmount f = FormatAmount(source, n, d);
  PutText(nv, f.text, row, col, f.length);
  if (highlight) HighlightText(nv, row, col, f.length);
  return f.length;
}

ParseField ParseAmount(const char* text, int len) {
  ParseField p;
  p.fill('0');
  if (len < 0) len = 0;
  int i = 0;
  bool negative = false;
  if (len > 0 && text[0] == '-') {
    negative = true;
    i = 1;
  }
  int point = i;
  while (point < len && text[point] != '.') ++point;

  // Integer characters: the last 9 before the point, right-aligned.
  int from = std::max(i, point - 9);
  std::copy(text + from, text + point, p.data() + 9 - (point - from));

  // Decimal characters: left-aligned, up to 9, ending at a second point.
  int k = 0;
  for (int j = point + 1; j < len && k < 9 && text[j] != '.'; ++j) p[9 + k++] = text[j];

  for (char& c : p)
    if (!IsDigit(c)) c = '0';
  if (negative) NegateDigits(p.data(), 18);
  return p;
}

void ParsedToDigits(const ParseField& parsed, int n, int d, char* dest) {
  int integerPlaces = n - d;
  if (n < 1 || d < 0 || d > 9 || integerPlaces < 0 || integerPlaces > 9) return;
  std::copy(parsed.begin() + 9 - integerPlaces, parsed.begin() + 9, dest);
  std::copy(parsed.begin() + 9, parsed.begin() + 9 + d, dest + integerPlaces);
}

NumberField FormatNumber5(uint16_t value) {
  NumberField f;
  unsigned rest = value;
  unsigned divisor = 10000;
  for (char& c : f) {
    c = Digit(static_cast<int>(rest / divisor));
    rest %= divisor;
    divisor /= 10;
  }
  return f;
}

void FormatHex4(uint16_t value, char* dest) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < 4; ++i) dest[i] = kHex[(value >> (12 - 4 * i)) & 0x0F];
}

AmountTextProblem CheckAmountText(const char* text, int len, int intPlaces, int decPlaces,
                                  bool allowMinus) {
  int i = 0;
  if (allowMinus && len > 0 && text[0] == '-') i = 1;
  int points = 0;
  int point = -1;
  for (int j = i; j < len; ++j) {
    if (text[j] == '.') {
      ++points;
      if (point < 0) point = j;
    } else if (!IsDigit(text[j])) {
      return AmountTextProblem::kNotADigit;
    }
  }
  if (points > 1) return AmountTextProblem::kMoreThanOnePoint;
  int integerEnd = point < 0 ? len : point;
  // Only digits that carry value count: leading zeros of the integer part
  // and trailing zeros of the decimals are dropped harmlessly when stored.
  int firstSignificant = i;
  while (firstSignificant < integerEnd && text[firstSignificant] == '0') ++firstSignificant;
  if (integerEnd - firstSignificant > intPlaces) return AmountTextProblem::kTooManyIntegerDigits;
  if (point >= 0) {
    int decimalsEnd = len;
    while (decimalsEnd > point + 1 && text[decimalsEnd - 1] == '0') --decimalsEnd;
    if (decimalsEnd - (point + 1) > decPlaces) return AmountTextProblem::kTooManyDecimals;
  }
  return AmountTextProblem::kOk;
}

std::string AmountTextMessage(AmountTextProblem problem, int decPlaces) {
  switch (problem) {
    case AmountTextProblem::kOk:
      return {};
    case AmountTextProblem::kTooManyIntegerDigits:
      return "Amount too large";
    case AmountTextProblem::kTooManyDecimals:
      if (decPlaces <= 0) return "No decimal places allowed";
      if (decPlaces == 1) return "Only 1 decimal place allowed";
      return "Only " + std::to_string(decPlaces) + " decimal places allowed";
    case AmountTextProblem::kMoreThanOnePoint:
      return "Only one decimal point allowed";
    case AmountTextProblem::kNotADigit:
      return "Only digits and . allowed";
  }
  return {};
}

}  // namespace norva
