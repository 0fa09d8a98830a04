// Fuzzer for the held names of a replace stopped part way, which start-up
// reads from the folder: ParseHeldFileName on any name. A name it takes
// is spelled exactly as HeldFileName spells its parts, and any backup name
// and serial number (from the first eight bytes) come back from the name
// HeldFileName makes of them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/replace_file.h"
#include "host/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  std::string backup;
  uint64_t id = 0;
  if (norva::ParseHeldFileName(name, &backup, &id)) {
    FUZZ_CHECK(!backup.empty());
    FUZZ_CHECK(norva::HeldFileName(backup, id) == name);
  }
  if (size > 8) {
    uint64_t number;
    std::memcpy(&number, data, sizeof number);
    const std::string made(reinterpret_cast<const char*>(data) + 8, size - 8);
    std::string parsedBackup;
    uint64_t parsedId = 0;
    FUZZ_CHECK(
        norva::ParseHeldFileName(norva::HeldFileName(made, number), &parsedBackup, &parsedId));
    FUZZ_CHECK(parsedBackup == made && parsedId == number);
  }
  return 0;
}
