// Fuzzer for the terminal host's key decoding: every key curses can report
// (a key code or a typed character) and every run of characters behind an
// Escape. Input: records of five bytes, a flag byte (bit 0: key code, bit
// 1: also feed the code to the escape-sequence tail) and a 32-bit code,
// little-endian.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/fuzz_check.h"
#include "host/terminal_keys.h"

namespace {

using norva::terminal::EscapeSequenceTail;
using norva::terminal::KeyBytes;

// Longer than any sequence a terminal sends; the tail must have ended or
// broken off by then.
constexpr int kLongestTail = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EscapeSequenceTail tail;
  int tailLength = 0;
  for (size_t at = 0; at + 5 <= size; at += 5) {
    const uint8_t flags = data[at];
    const uint32_t code =
        static_cast<uint32_t>(data[at + 1]) | static_cast<uint32_t>(data[at + 2]) << 8 |
        static_cast<uint32_t>(data[at + 3]) << 16 | static_cast<uint32_t>(data[at + 4]) << 24;

    const KeyBytes k = norva::terminal::TranslateKey(flags & 1, code);
    if (k.kind == KeyBytes::Kind::kKey) {
      // One ordinary byte, or an extended key: 0 and a scan code.
      FUZZ_CHECK(k.count == 1 || k.count == 2);
      FUZZ_CHECK((k.count == 2) == (k.bytes[0] == 0));
      if (k.count == 2) FUZZ_CHECK(k.bytes[1] != 0);
    } else {
      FUZZ_CHECK(k.count == 0);
    }

    if (flags & 2) {
      const EscapeSequenceTail::Step step = tail.Feed(code);
      if (step == EscapeSequenceTail::Step::kMore) {
        FUZZ_CHECK(++tailLength <= kLongestTail);
      } else {
        tail = EscapeSequenceTail();
        tailLength = 0;
      }
    }
  }
  return 0;
}
