// Fuzzer for typed amount text: ParseAmount, ParsedToDigits,
// NormalizeAmountInput and CheckAmountText on any bytes. Input: one byte
// choosing the places CheckAmountText and ParsedToDigits are asked for,
// then the text. Each call gets a buffer of exactly the text's length, so
// a read past it is caught. Text that CheckAmountText accepts must read as
// the same amount through both parsers.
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

  const norva::AmountField amount = norva::NormalizeAmountInput(text.get(), len);
  FUZZ_CHECK(AllDigits(amount.data(), amount.size()));

  const int intPlaces = 1 + (places & 0x07);
  const int decPlaces = (places >> 3) & 0x03;
  const bool allowMinus = (places & 0x80) != 0;
  const norva::AmountTextProblem problem =
      norva::CheckAmountText(text.get(), len, intPlaces, decPlaces, allowMinus);
  FUZZ_CHECK(norva::AmountTextMessage(problem, decPlaces).size() <= 30);

  // What the amount fields store: accepted 7/2 text without a sign reads
  // the same whichever way it is parsed.
  if (norva::CheckAmountText(text.get(), len) == norva::AmountTextProblem::kOk) {
    char viaParse[9];
    norva::ParsedToDigits(parsed, 9, 2, viaParse);
    FUZZ_CHECK(std::memcmp(viaParse, amount.data(), 9) == 0);
  }
  return 0;
}
