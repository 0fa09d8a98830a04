// Single-key reads, as the screens use them for menus, yes/no answers and
// pauses. Field entry (ReadDigits, ReadAmountText, ReadText) is in
// field_entry.h.
#pragma once

#include <cstdint>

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
// Drops typed-ahead keys, then reads one key without echo.
uint8_t FlushAndReadKey(Norva& n);

}  // namespace norva
