// Fuzzer for typed amount text: ParseAmount, ParsedToDigits and
// CheckAmountText on any bytes. Input: one byte choosing the places
// CheckAmountText and ParsedToDigits are asked for, then the text. Each call
// gets a buffer of exactly the text's length, so a read past it is caught.
// Plain amount text (digits and at most one point, at most 7 digits before
// it and 2 after) must parse to the amount it spells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console/digits.h"
#include "host/fuzz_check.h"

namespace {

bool AllDigits(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

// The 7/2 amount `text` spells when it is plain (see above): its digits
// before the point right-aligned in 7 places, those after it left-aligned
// in 2. False when the text is not plain.
bool PlainAmount(const char* text, int len, char (&amount)[9]) {
  int point = 0;
  while (point < len && text[point] != '.') ++point;
  const int decimals = point < len ? len - point - 1 : 0;
  if (point > 7 || decimals > 2) return false;
  if (!AllDigits(text, static_cast<size_t>(point))) return false;
  if (!AllDigits(text + point + 1, static_cast<size_t>(decimals))) return false;
  std::memset(amount, '0', sizeof amount);
  std::memcpy(amount + 7 - point, text, static_cast<size_t>(point));
  std::memcpy(amount + 7, text + point + 1, static_cast<size_t>(decimals));
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t places = data[0];
  const int len = static_cast<int>(size - 1);
  auto text = std::make_unique<char[]>(size - 1);
  std::memcpy(text.get(), data + 1, size - 1);

  const norva::ParseField parsed = norva::ParseAmount(text.get(), len);
  FUZZ_CHECK(AllDigits(parsed.data(), parsed.size()));

  // Any n and d, in range or not; out of range writes nothing.
  const int n = 1 + (places & 0x0F);   // 1..16
  const int d = (places >> 4) & 0x0F;  // 0..15
  auto cut = std::make_unique<char[]>(static_cast<size_t>(n));
  std::memset(cut.get(), 'x', static_cast<size_t>(n));
  norva::ParsedToDigits(parsed, n, d, cut.get());
  if (d <= 9 && n - d <= 9 && n - d >= 0) {
    FUZZ_CHECK(AllDigits(cut.get(), static_cast<size_t>(n)));
  }

  const int intPlaces = 1 + (places & 0x07);
  const int decPlaces = (places >> 3) & 0x03;
  const bool allowMinus = (places & 0x80) != 0;
  const norva::AmountTextProblem problem =
      norva::CheckAmountText(text.get(), len, intPlaces, decPlaces, allowMinus);
  FUZZ_CHECK(norva::AmountTextMessage(problem, decPlaces).size() <= 30);

  char spelled[9];
  if (PlainAmount(text.get(), len, spelled)) {
    FUZZ_CHECK(norva::CheckAmountText(text.get(), len) == norva::AmountTextProblem::kOk);
    char viaParse[9];
    norva::ParsedToDigits(parsed, 9, 2, viaParse);
    FUZZ_CHECK(std::memcmp(viaParse, spelled, 9) == 0);
  }
  return 0;
}
