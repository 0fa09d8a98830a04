// Fuzzer for the key-script parser: any text either parses or is refused
// with std::invalid_argument; what parses is never longer than the text,
// and written back as script (key names for the bytes that need one) it
// parses to the same keys. ScriptHost hands the keys out in order and then
// ends the script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/fuzz_check.h"
#include "host/script_host.h"

namespace {

// Script text for parsed key bytes. Line ends never come out of a parse
// except 0Dh, from <Enter>; '<' needs <lt>; every other byte stands for
// itself, the 0 of an extended key and its scan code included.
std::string AsScript(const std::vector<uint8_t>& keys) {
  std::string script;
  for (uint8_t k : keys) {
    if (k == '<') {
      script += "<lt>";
    } else if (k == '\r') {
      script += "<Enter>";
    } else {
      FUZZ_CHECK(k != '\n');
      script.push_back(static_cast<char>(k));
    }
  }
  return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> keys;
  try {
    keys = norva::ParseKeyScript(text);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  FUZZ_CHECK(keys.size() <= size);
  FUZZ_CHECK(norva::ParseKeyScript(AsScript(keys)) == keys);

  norva::ScriptHost host(AsScript(keys));
  FUZZ_CHECK(host.KeysLeft() == keys.size());
  for (uint8_t k : keys) FUZZ_CHECK(host.ReadKey() == k);
  try {
    host.ReadKey();
    FUZZ_CHECK(false);
  } catch (const norva::ScriptEnded&) {
  }
  return 0;
}
