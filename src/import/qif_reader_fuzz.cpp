// Fuzzer for the QIF reader on any file bytes, under two century pivots
// (fuzz_checks.h says what must hold).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import/fuzz_checks.h"
#include "import/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  norva::CheckStatementFile(norva::ReadQif(bytes, 50));
  norva::CheckStatementFile(norva::ReadQif(bytes, 0));
  return 0;
}
