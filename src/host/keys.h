// The key bytes every screen reads, named once. ReadKey delivers them as
// DOS does: an ordinary key is its code page 437 byte; an extended key is a
// 0 byte (kExtended) followed, on the next read, by its scan code. No
// module writes a key's byte or scan code as a number: they use these.
#pragma once

#include <cstdint>

namespace norva::key {

// Ordinary key bytes.
constexpr uint8_t kExtended = 0x00;  // first byte of an extended key
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kEscape = 0x1B;

// Scan codes, the second byte of an extended key.
constexpr uint8_t kCtrlAt = 0x03;    // Ctrl-@ (the NUL key)
constexpr uint8_t kShiftTab = 0x0F;  // Shift-Tab (back tab)
constexpr uint8_t kF1 = 0x3B;        // F1 .. F10 are 3Bh .. 44h, in order
constexpr uint8_t kF2 = 0x3C;
constexpr uint8_t kF3 = 0x3D;
constexpr uint8_t kF4 = 0x3E;
constexpr uint8_t kF5 = 0x3F;
constexpr uint8_t kF6 = 0x40;
constexpr uint8_t kF7 = 0x41;
constexpr uint8_t kF8 = 0x42;
constexpr uint8_t kF9 = 0x43;
constexpr uint8_t kF10 = 0x44;
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kPgUp = 0x49;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kPgDn = 0x51;
constexpr uint8_t kIns = 0x52;
constexpr uint8_t kDel = 0x53;
constexpr uint8_t kF11 = 0x85;
constexpr uint8_t kF12 = 0x86;

// The scan code of function key `number` (1 .. 10).
constexpr uint8_t FunctionKey(int number) { return static_cast<uint8_t>(kF1 + number - 1); }

static_assert(FunctionKey(10) == kF10);

}  // namespace norva::key
