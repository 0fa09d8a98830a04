// Fuzzer for the OFX reader (1.x SGML, 2.x XML, QFX) and the telling of
// formats apart, on any file bytes (fuzz_checks.h says what must hold).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import/fuzz_checks.h"
#include "import/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  norva::CheckStatementFile(norva::ReadOfx(bytes));
  norva::CheckStatementFile(norva::ReadStatementFile(bytes, {}, "", 50));
  return 0;
}
