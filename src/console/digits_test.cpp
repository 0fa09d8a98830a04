#include "console/digits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "console/screen.h"
#include "host/script_host.h"
#include "host/test_support.h"

namespace norva {
namespace {

// A field of width n with its carry cell in front and a guard byte on either
// side, so a test sees every byte an operation touches.
struct CarriedField {
  explicit CarriedField(const std::string& digits) : n(static_cast<int>(digits.size())) {
    std::memset(bytes, '#', sizeof bytes);
    std::memcpy(bytes + 2, digits.data(), digits.size());
  }
  char* End() { return bytes + 2 + n - 1; }
  std::string Digits() const { return std::string(bytes + 2, n); }
  uint8_t Carry() const { return static_cast<uint8_t>(bytes[1]); }
  char LeadGuard() const { return bytes[0]; }
  char TailGuard() const { return bytes[2 + n]; }

  int n;
  char bytes[24];
};

TEST(DigitsTest, AddAndSubtractWithCarryCell) {
  struct Case {
    bool subtract;
    const char* a;  // addition: a; subtraction: the subtrahend
    const char* b;  // addition: b; subtraction: the minuend
    const char* result;
    uint8_t carry;
  };
  const Case cases[] = {
      {false, "999999999", "000000001", "000000000", 0x01},
      {false, "000012345", "000087655", "000100000", 0x00},
      {false, "       ", "0000123", "0000123", 0x00},        // spaces read as zero
      {false, "999999500", "000001000", "000000500", 0x01},  // -5.00 + 10.00
      {true, "000000500", "000000100", "999999600", 0xFF},   // 1.00 - 5.00 = -4.00
      {true, "000000100", "000000500", "000000400", 0x00},
      {true, "000000001", "000000000", "999999999", 0xFF},
      {true, "000000000", "         ", "000000000", 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + (c.subtract ? " from " : " + ") + c.b);
    CarriedField a(c.a), b(c.b), r(std::string(std::strlen(c.a), 'x'));
    if (c.subtract)
      SubtractDigits(a.End(), b.End(), r.End(), r.n);
    else
      AddDigits(a.End(), b.End(), r.End(), r.n);
    EXPECT_EQ(r.Digits(), c.result);
    EXPECT_EQ(r.Carry(), c.carry);
    EXPECT_EQ(r.LeadGuard(), '#');
    EXPECT_EQ(r.TailGuard(), '#');
    EXPECT_EQ(a.Digits(), c.a);  // operands untouched
    EXPECT_EQ(b.Digits(), c.b);

    // The forms without a cell give the same digits and return the carry,
    // writing nothing in front.
    CarriedField r2(std::string(std::strlen(c.a), 'x'));
    uint8_t carry = c.subtract ? SubtractDigitsNoCarry(a.End(), b.End(), r2.End(), r2.n)
                               : AddDigitsNoCarry(a.End(), b.End(), r2.End(), r2.n);
    EXPECT_EQ(r2.Digits(), c.result);
    EXPECT_EQ(carry, c.carry);
    EXPECT_EQ(r2.Carry(), '#');
  }
}

// The place-by-place rule every width follows, whatever the bytes: a
// place's value is its low nibble, a carry or borrow moves one place.
std::pair<std::string, uint8_t> ReferenceSum(const std::string& a, const std::string& b,
                                             bool subtract) {
  std::string out(a.size(), '?');
  int carry = 0;
  for (size_t i = a.size(); i-- > 0;) {
    const int x = a[i] & 0x0F, y = b[i] & 0x0F;
    int v = subtract ? y - x - carry : x + y + carry;
    carry = subtract ? v < 0 : v >= 10;
    out[i] = static_cast<char>('0' + ((v % 10) + 10) % 10);
  }
  return {out, static_cast<uint8_t>(carry ? (subtract ? 0xFF : 0x01) : 0x00)};
}

// Fields of `n` places drawn from `random` with digits, spaces, nines (long
// carries) and foreign bytes, added and subtracted, the result written
// apart and over an operand, against the place rule.
void CheckPlaceRule(std::mt19937& random, int n) {
  auto field = [&](int width) {
    std::string f(static_cast<size_t>(width), '0');
    const unsigned kind = random() % 8;
    for (char& c : f) {
      const unsigned pick = random() % 16;
      if (kind == 0 && pick < 3) {
        c = static_cast<char>(random() % 256);  // foreign bytes
      } else if (kind == 1 && pick < 4) {
        c = ' ';
      } else if (kind == 2) {
        c = pick < 12 ? '9' : '0';
      } else {
        c = static_cast<char>('0' + random() % 10);
      }
    }
    return f;
  };
  const bool subtract = random() % 2;
  const bool inPlace = random() % 4 == 0;
  const std::string a = field(n), b = field(n);
  const auto [digits, carry] = ReferenceSum(a, b, subtract);
  SCOPED_TRACE(a + (subtract ? " from " : " + ") + b);

  CarriedField fa(a), fb(b), r(std::string(static_cast<size_t>(n), 'x'));
  CarriedField& result = inPlace ? fb : r;
  const uint8_t got = subtract ? SubtractDigitsNoCarry(fa.End(), fb.End(), result.End(), n)
                               : AddDigitsNoCarry(fa.End(), fb.End(), result.End(), n);
  ASSERT_EQ(result.Digits(), digits);
  ASSERT_EQ(got, carry);
  ASSERT_EQ(result.Carry(), '#');
  ASSERT_EQ(result.TailGuard(), '#');
  ASSERT_EQ(fa.Digits(), a);

  CarriedField fa2(a), fb2(b);
  if (subtract) {
    SubtractDigits(fa2.End(), fb2.End(), fa2.End(), n);  // over the subtrahend
  } else {
    AddDigits(fa2.End(), fb2.End(), fa2.End(), n);
  }
  ASSERT_EQ(fa2.Digits(), digits);
  ASSERT_EQ(fa2.Carry(), carry);
  ASSERT_EQ(fa2.LeadGuard(), '#');
}

TEST(DigitsTest, EveryWidthFollowsThePlaceRuleForAnyBytes) {
  // Money fields (nine places) take a faster road for decimal digits; this
  // holds every width to the same rule.
  std::mt19937 random(4711);
  for (int round = 0; round < 20000; ++round) {
    const int n = round % 3 == 0 ? 1 + static_cast<int>(random() % 12) : kAmountDigits;
    CheckPlaceRule(random, n);
    if (HasFatalFailure()) return;
  }
}

TEST(DigitsTest, WideFieldsFollowThePlaceRuleGroupByGroup) {
  // Fields of eight places and more go eight at a time while the places are
  // decimal digits: the wide totals (18), widths on either side of a
  // group's edge, and the multiplications' accumulators (17, 21).
  std::mt19937 random(1991);
  for (int round = 0; round < 20000; ++round) {
    static constexpr int kWidths[] = {8, 15, 16, 17, 18, 18, 18, 19, 20, 21};
    CheckPlaceRule(random, kWidths[round % 10]);
    if (HasFatalFailure()) return;
  }
}

TEST(DigitsTest, WidenedOperandIsTheWidenedCopyAddedOrTaken) {
  // A narrow value into a wide field, above all a 9-digit amount into an
  // 18-digit total, against widening a copy first and the place rule: with
  // either sign, nines that carry through every place, spaces and foreign
  // bytes on either side; nothing outside the wide field is written.
  std::mt19937 random(2024);
  auto field = [&](int width) {
    std::string f(static_cast<size_t>(width), '0');
    const unsigned kind = random() % 6;
    for (char& c : f) {
      const unsigned pick = random() % 16;
      if (kind == 0 && pick < 2) {
        c = static_cast<char>(random() % 256);
      } else if (kind == 1 && pick < 3) {
        c = ' ';
      } else if (kind == 2) {
        c = pick < 13 ? '9' : '0';
      } else {
        c = static_cast<char>('0' + random() % 10);
      }
    }
    if (random() % 2) f[0] = '9';
    return f;
  };
  for (int round = 0; round < 20000; ++round) {
    static constexpr std::pair<int, int> kWidths[] = {{9, 18}, {9, 18}, {9, 18},  {7, 18},
                                                      {1, 9},  {9, 11}, {18, 18}, {2, 3}};
    const auto [m, n] = kWidths[round % 8];
    const bool subtract = random() % 2;
    const std::string narrow = field(m), wide = field(n);
    const std::string widened =
        std::string(static_cast<size_t>(n - m), narrow[0] == '9' ? '9' : '0') + narrow;
    const auto [digits, carry] = ReferenceSum(widened, wide, subtract);
    SCOPED_TRACE(narrow + (subtract ? " from " : " + ") + wide);
    CarriedField result(wide);
    const uint8_t got = subtract
                            ? SubtractWidenedDigitsNoCarry(narrow.data(), m, result.bytes + 2, n)
                            : AddWidenedDigitsNoCarry(narrow.data(), m, result.bytes + 2, n);
    ASSERT_EQ(result.Digits(), digits);
    ASSERT_EQ(got, carry);
    ASSERT_EQ(result.LeadGuard(), '#');
    ASSERT_EQ(result.Carry(), '#');
    ASSERT_EQ(result.TailGuard(), '#');
  }
}

TEST(DigitsTest, RunningTotalInPlaceKeepsCarryCellInFront) {
  // A total laid out with its spare byte in front, added to in place the way
  // a running balance is.
  CarriedField total("000000000");
  const char* amounts[] = {"000012550", "999999500", "000000050"};  // 125.50, -5.00, 0.50
  for (const char* amount : amounts) AddDigits(amount + 8, total.End(), total.End(), 9);
  EXPECT_EQ(total.Digits(), "000012100");
  EXPECT_EQ(total.Carry(), 0x00);  // the last addition carried nothing out
  SubtractDigits("000020000" + 8, total.End(), total.End(), 9);
  EXPECT_EQ(total.Digits(), "999992100");  // -79.00
  EXPECT_EQ(total.Carry(), 0xFF);
  EXPECT_EQ(FormatAmount(total.bytes + 2, 9, 2).View(), "     79.00-");
}

TEST(DigitsTest, NegateInPlace) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"000000000", "000000000"}, {"999999999", "000000001"},
      {"000000500", "999999500"}, {"999999500", "000000500"},
      {"900000000", "100000000"}, {"000000002500000000", "999999997500000000"},
      {"         ", "000000000"},  // a blank field is zero
  };
  for (const Case& c : cases) {
    CarriedField f(c.in);
    NegateDigits(f.bytes + 2, f.n);
    EXPECT_EQ(f.Digits(), c.out) << c.in;
    EXPECT_EQ(f.Carry(), '#');  // nothing outside the field changes
    EXPECT_EQ(f.TailGuard(), '#');
  }
}

TEST(DigitsTest, MultiplyRoundsHalfUpAndDropsHighDigits) {
  struct Case {
    const char* a;
    const char* b;
    const char* product;
  };
  const Case cases9[] = {
      {"000001000", "000500000", "000000500"},  // 10.00 x 0.500000 = 5.00
      {"000000001", "000500000", "000000001"},  // 0.005 rounds up to 0.01
      {"000000001", "000499999", "000000000"},  // just below the half
      {"000000000", "999999999", "000000000"},
      {"999999999", "999999999", "999998000"},  // top digits lost, as stored
  };
  for (const Case& c : cases9) {
    char dest[9];
    MultiplyAmounts9(c.a, c.b, dest);
    EXPECT_EQ(std::string(dest, 9), c.product) << c.a << " x " << c.b;
  }
  char dest[9];
  MultiplyAmounts11("12345678901", "98765432109", dest);
  EXPECT_EQ(std::string(dest, 9), "311336229");

  // The destination may be an operand.
  char a[9];
  std::memcpy(a, "000001000", 9);
  MultiplyAmounts9(a, "000250000", a);
  EXPECT_EQ(std::string(a, 9), "000000250");
}

// Decimal text of a wide binary value, zero-filled to `width`, for the
// reference below (test only: the program never does money this way).
std::string Wide(unsigned __int128 v, int width) {
  std::string s(width, '0');
  for (int i = width - 1; i >= 0; --i, v /= 10) s[i] = static_cast<char>('0' + v % 10);
  return s;
}

TEST(DigitsTest, MultiplyAgreesWithWideArithmetic) {
  std::mt19937_64 rng(1990);
  for (int width : {9, 11}) {
    unsigned __int128 mod = 1;
    for (int i = 0; i < width; ++i) mod *= 10;
    for (int i = 0; i < 300; ++i) {
      unsigned __int128 a = rng() % static_cast<uint64_t>(mod),
                        b = rng() % static_cast<uint64_t>(mod);
      if (i % 3 == 0) b %= 1000000;  // small multipliers as rates are
      std::string as = Wide(a, width), bs = Wide(b, width);
      std::string expected = Wide(((a * b + 500000) / 1000000) % 1000000000, 9);
      char dest[9];
      if (width == 9)
        MultiplyAmounts9(as.data(), bs.data(), dest);
      else
        MultiplyAmounts11(as.data(), bs.data(), dest);
      ASSERT_EQ(std::string(dest, 9), expected) << as << " x " << bs;
    }
  }
}

TEST(DigitsTest, FormatAmount) {
  struct Case {
    const char* source;
    int d;
    const char* text;
  };
  const Case cases[] = {
      {"000123456", 2, "   1234.56"},  {"000000005", 2, "       .05"},
      {"999999500", 2, "      5.00-"}, {"000000000", 2, "       .00"},
      {"900000000", 2, "1000000.00-"},  // 9,000,000.00 and up read as negative
      {"999999999", 2, "       .01-"}, {"0001234", 0, "   1234"},  // a budget, whole dollars
      {"9998766", 0, "   1234-"},      {"0000000", 0, "       "},
      {"001050", 4, "  .1050"},  // more decimals: never suppressed
  };
  for (const Case& c : cases) {
    int n = static_cast<int>(std::strlen(c.source));
    char dest[kMaxFormattedAmount];
    std::memset(dest, '#', sizeof dest);
    std::string before(c.source);
    int len = FormatAmount(before.data(), n, c.d, dest);
    EXPECT_EQ(std::string(dest, len), c.text) << c.source;
    EXPECT_EQ(before, c.source);  // the source is left as it was
    // A positive value writes nothing where the minus would go.
    EXPECT_EQ(dest[len], '#') << c.source;
  }
  char dest[kMaxFormattedAmount];
  EXPECT_EQ(FormatAmount("123", 0, 0, dest), 0);
  EXPECT_EQ(FormatAmount("123", 3, 4, dest), 0);
}

TEST(DigitsTest, FormatAmountOfEveryWidthFollowsTheRule) {
  // Zeros of every run length (the long ones are scanned eight at a time),
  // spaces and nines among them, every width and number of decimals.
  std::mt19937 random(1991);
  for (int round = 0; round < 20000; ++round) {
    const int n = 1 + static_cast<int>(random() % kMaxDigits);
    const int d = static_cast<int>(random() % (n + 1));
    std::string source(static_cast<size_t>(n), '0');
    const int zeros = static_cast<int>(random() % (n + 1));
    for (int i = zeros; i < n; ++i) source[i] = "0123456789 "[random() % 11];
    if (random() % 3 == 0) source[0] = '9';

    // The rule: the magnitude (ten's complement of a leading 9), leading
    // '0's of the integer places as spaces, the point, the decimals as
    // they are, a minus behind.
    const bool negative = source[0] == '9';
    std::string magnitude = source;
    if (negative) NegateDigits(magnitude.data(), n);
    std::string expected;
    bool leading = true;
    for (int i = 0; i < n - d; ++i) {
      leading = leading && magnitude[i] == '0';
      expected += leading ? ' ' : magnitude[i];
    }
    if (d > 0) expected += "." + magnitude.substr(static_cast<size_t>(n - d));
    if (negative) expected += '-';

    char dest[kMaxFormattedAmount + 1];
    std::memset(dest, '#', sizeof dest);
    const int len = FormatAmount(source.data(), n, d, dest);
    ASSERT_EQ(std::string(dest, static_cast<size_t>(len)), expected) << source << " d=" << d;
    ASSERT_EQ(dest[len], '#');
  }
}

TEST(DigitsTest, ShowAmountWritesAndHighlights) {
  testing::ScopedTempDir dir;
  ScriptHost host;
  Norva n(host);
  ClearScreen(n);
  EXPECT_EQ(ShowAmount(n, "999999500", 9, 2, 8, 59, true), 11);
  EXPECT_EQ(host.Text(8, 59, 11), "      5.00-");
  EXPECT_EQ(host.Attr(8, 69), 0x0F);
  EXPECT_EQ(host.Attr(8, 70), 0x07);  // nothing beyond the text
  EXPECT_EQ(ShowAmount(n, "000012550", 9, 2, 8, 59, false), 10);
  // The old minus stays: clearing it is the caller's business.
  EXPECT_EQ(host.Text(8, 59, 11), "    125.50-");
}

std::string ParseText(std::string_view text) {
  ParseField p = ParseAmount(text.data(), static_cast<int>(text.size()));
  return std::string(p.data(), 9) + " " + std::string(p.data() + 9, 9);
}

TEST(DigitsTest, ParseAmount) {
  struct Case {
    const char* text;
    const char* parsed;
  };
  const Case cases[] = {
      {"1234.5", "000001234 500000000"},
      {"-2.5", "999999997 500000000"},
      {".75", "000000000 750000000"},
      {"12", "000000012 000000000"},
      {"", "000000000 000000000"},
      {"-", "000000000 000000000"},
      // Text no screen lets through still gives a defined result:
      {"12345678901", "345678901 000000000"},    // last 9 integer digits
      {"1.12345678912", "000000001 123456789"},  // decimals cut after 9
      {"1.2.3", "000000001 200000000"},          // a second point ends it
      {"1a2.b5", "000000102 050000000"},         // non-digits count as 0
      {" 12.50 ", "000000012 500000000"},
      {"5-", "000000050 000000000"},  // only a leading '-' signs
  };
  for (const Case& c : cases) EXPECT_EQ(ParseText(c.text), c.parsed) << '"' << c.text << '"';

  // Only the given length is read: what lies behind it is not the amount.
  EXPECT_EQ(ParseText(std::string_view("12.5-99", 4)), "000000012 500000000");

  // Far longer text than the places: nothing but the 18 places comes back.
  std::string huge(300, '7');
  huge[150] = '.';
  EXPECT_EQ(ParseText(huge), "777777777 777777777");
}

TEST(DigitsTest, ParsedToDigitsTakesThePlacesAFieldNeeds) {
  struct Case {
    const char* text;
    int n, d;
    const char* digits;
  };
  const Case cases[] = {
      {"1234.5", 9, 2, "000123450"},     {"-2.5", 9, 2, "999999750"},  // -2.50
      {"12.999", 9, 2, "000001299"},                                   // cut, not rounded
      {"12345678.9", 7, 0, "2345678"},    // a budget: the eighth digit is dropped
      {"12.3456789", 9, 4, "000123456"},  // quantities and prices: 5 + 4
  };
  for (const Case& c : cases) {
    ParseField p = ParseAmount(c.text, static_cast<int>(std::strlen(c.text)));
    char dest[12];
    std::memset(dest, '#', sizeof dest);
    ParsedToDigits(p, c.n, c.d, dest);
    EXPECT_EQ(std::string(dest, c.n), c.digits) << c.text;
    EXPECT_EQ(dest[c.n], '#');
  }
}

TEST(DigitsTest, BinaryConversions) {
  auto five = [](uint16_t v) {
    NumberField f = FormatNumber5(v);
    return std::string(f.data(), f.size());
  };
  EXPECT_EQ(five(7), "00007");
  EXPECT_EQ(five(0), "00000");
  EXPECT_EQ(five(65535), "65535");

  auto hex = [](uint16_t v) {
    char h[5] = "####";
    FormatHex4(v, h);
    return std::string(h);
  };
  EXPECT_EQ(hex(43981), "ABCD");
  EXPECT_EQ(hex(0), "0000");
  EXPECT_EQ(hex(0x0F0A), "0F0A");
}

TEST(DigitsTest, CheckAmountText) {
  using P = AmountTextProblem;
  struct Case {
    const char* text;
    int intPlaces, decPlaces;
    bool allowMinus;
    P problem;
  };
  const Case cases[] = {
      {"1234567.89", 7, 2, false, P::kOk},
      {"12345678", 7, 2, false, P::kTooManyIntegerDigits},
      {"00001234567.8", 7, 2, false, P::kOk},  // leading zeros carry no value
      {"1.234", 7, 2, false, P::kTooManyDecimals},
      {"1.2300", 7, 2, false, P::kOk},
      {"1.2.3", 7, 2, false, P::kMoreThanOnePoint},
      {"12a", 7, 2, false, P::kNotADigit},
      {"1 2", 7, 2, false, P::kNotADigit},
      {"-5", 7, 2, false, P::kNotADigit},
      {"-5.25", 7, 2, true, P::kOk},
      {"5-", 7, 2, true, P::kNotADigit},
      {"", 7, 2, false, P::kOk},
      {".", 7, 2, false, P::kOk},
      {"12.5", 7, 0, false, P::kTooManyDecimals},
      {"123456.1234", 5, 4, false, P::kTooManyIntegerDigits},
      {"1.2.x", 7, 2, false, P::kNotADigit},  // reported first
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckAmountText(c.text, static_cast<int>(std::strlen(c.text)), c.intPlaces,
                              c.decPlaces, c.allowMinus),
              c.problem)
        << '"' << c.text << '"';

  EXPECT_EQ(AmountTextMessage(P::kOk), "");
  EXPECT_EQ(AmountTextMessage(P::kTooManyIntegerDigits), "Amount too large");
  EXPECT_EQ(AmountTextMessage(P::kTooManyDecimals), "Only 2 decimal places allowed");
  EXPECT_EQ(AmountTextMessage(P::kTooManyDecimals, 4), "Only 4 decimal places allowed");
  EXPECT_EQ(AmountTextMessage(P::kTooManyDecimals, 1), "Only 1 decimal place allowed");
  EXPECT_EQ(AmountTextMessage(P::kTooManyDecimals, 0), "No decimal places allowed");
  EXPECT_EQ(AmountTextMessage(P::kMoreThanOnePoint), "Only one decimal point allowed");
  for (P p : {P::kTooManyIntegerDigits, P::kTooManyDecimals, P::kMoreThanOnePoint, P::kNotADigit})
    EXPECT_LE(AmountTextMessage(p, 9).size(), 30u);
}

}  // namespace
}  // namespace norva
