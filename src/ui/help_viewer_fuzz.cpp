// Fuzzer for the help index and text reader: ShowHelp on a ScriptHost with
// help.idx and help.txt made of the input, in a temporary folder, paged
// with keys from the input. Input: a key count (low 3 bits) and that many
// key bytes (each picks one of kKeys), the topic (2 bytes, big-endian), the
// length of help.idx (2 bytes, big-endian), then help.idx and, for the
// rest, help.txt. The viewer must come back (or wait for a key) without
// reading outside its buffers, without stalling, and with the screen as it
// was.
//
// The files are written in a temporary folder the fuzzer moves into for
// its whole run: give corpus and artifact paths as absolute paths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/norva.h"
#include "host/fuzz_check.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "ui/help_viewer.h"

namespace {

constexpr const char* kKeys[] = {"N", "P", "n", "p", "x", "<Esc>", "<F1>", "<PgDn>"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static norva::testing::ScopedTempDir dir;
  if (size < 5) return 0;
  size_t at = 0;
  const int keyCount = data[at++] & 0x07;
  if (size < 5 + static_cast<size_t>(keyCount)) return 0;
  std::string keys;
  for (int i = 0; i < keyCount; ++i) keys += kKeys[data[at++] % std::size(kKeys)];
  keys += "<Esc>";
  const auto topic = static_cast<uint16_t>(data[at] << 8 | data[at + 1]);
  at += 2;
  size_t idxLength = static_cast<size_t>(data[at] << 8 | data[at + 1]);
  at += 2;
  if (idxLength > size - at) idxLength = size - at;
  const char* bytes = reinterpret_cast<const char*>(data);
  norva::testing::WriteFile("help.idx", std::string(bytes + at, idxLength));
  norva::testing::WriteFile("help.txt", std::string(bytes + at + idxLength, size - at - idxLength));

  norva::ScriptHost host(keys);
  host.SetStallLimit(100000);
  for (int i = 0; i < norva::kScreenCells; ++i) {
    host.Video().cells[i] = {static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>(i)};
  }
  const norva::VideoBuffer before = host.Video();
  norva::Norva n(host);
  bool returned = true;
  try {
    norva::ShowHelp(n, topic);
    // The table the run keeps: a second call works from it.
    host.AddKeys("<Esc>");
    norva::ShowHelp(n, static_cast<uint16_t>(topic + 1));
  } catch (const norva::ScriptEnded&) {
    returned = false;
  } catch (const norva::ScriptStalled&) {
    FUZZ_CHECK(false);
  }
  if (returned) FUZZ_CHECK(host.Video().cells == before.cells);
  n.tables.Clear();
  return 0;
}
