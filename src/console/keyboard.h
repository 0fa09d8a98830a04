// Single-key reads, as the screens use them for menus, yes/no answers and
// pauses. Field entry (ReadDigits, ReadAmountText, ReadText) is in
// field_entry.h.
#pragma once

#include <cstdint>
#include <string>

#include "console/norva.h"

namespace norva {

// One key byte without echo (an extended key gives 0, then its scan code on
// the next read).
uint8_t ReadKeyNoEcho(Norva& n);
// One key byte, echoed at the cursor (character only) with the cursor moved
// one column right, as the operating system's echoing read does (at column
// 79 the cursor stays put). Control keys (below 20h: Enter, Escape,
// Backspace) and the 0 byte of an extended key are not echoed; the scan
// code behind that 0 must be taken with ReadKeyNoEcho, or it would show as
// a stray letter (Up as 'H', F1 as ';').
uint8_t ReadKeyEcho(Norva& n);

// One whole key: an extended key is read with its scan code, so that the
// second byte can never answer the next question as a letter (Up as 'H').
struct WholeKey {
  bool extended = false;  // `code` is a scan code (F1 3Bh, Up 48h ...)
  uint8_t code = 0;       // the key byte, or the scan code of an extended key

  bool Is(uint8_t k) const { return !extended && code == k; }
};

enum class KeyEcho {
  kNone,
  kEcho,  // the first byte as ReadKeyEcho shows it; a scan code is never shown
};
enum class KeyFlush {
  kKeep,
  kFlush,  // typed-ahead keys are dropped first
};

WholeKey ReadWholeKey(Norva& n, KeyEcho echo = KeyEcho::kNone, KeyFlush flush = KeyFlush::kKeep);
// A pause: one whole key, whatever it is.
void WaitForAnyKey(Norva& n);

// A word on the message line that waits for no key ("Printed 2 pages to
// norva.prn"): it is drawn as a message box on rows 22-24 from column 1
// (wide enough for `text`, at least as wide as ShowMessage's) when the next
// key is read, and the key that then arrives takes it away, the cells under
// it put back as they were. When a message box already stands there at
// that moment, that message stays and the notice is dropped. A later
// notice replaces one not yet shown.
void PostNotice(Norva& n, std::string text);

}  // namespace norva
