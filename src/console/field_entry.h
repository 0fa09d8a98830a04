// Field entry: the three routines through which all typed input passes
// (ReadDigits, ReadAmountText, ReadText) and the typed-date conversion.
//
// The caller places the cursor on the first cell of the field (SetCursor)
// and names a KeyFlags record and an InputBuffer. The routine echoes each
// accepted character at the cursor in entryAttr (character and attribute)
// and moves the cursor one column right, until Enter, Escape, F1-F10 or
// Up/Down ends the entry:
//
//   ended by       flag set        count
//   Enter          none            characters typed
//   Escape         Escape          characters typed so far
//   F1 ... F10     that key's      0
//   Up / Down      Up / Down       0
//
// Backspace steps back one character and the cursor one column (nothing on
// an empty field, no beep); the character stays on the screen and in the
// buffer until overwritten. A key over the limit or outside the routine's
// characters is refused: a space in entryAttr at the cursor (the cell where
// the next character would go), a beep, nothing else changes. Any other
// extended key (Left, Home, Del, PgUp ...) beeps and changes nothing.
// The cursor runs on into the next row past column 79, as the video buffer
// does; nothing is written past the last cell of the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/norva.h"

namespace norva {

// 13 one-byte flags in this order: F1 ... F10, Escape, Up, Down; each 0 or 1.
// Every field-entry routine clears all 13 when it starts and sets exactly one
// when a flagged key ends the entry; Enter leaves all 13 at 0.
struct KeyFlags {
  enum Index : int { kF1 = 0, kF10 = 9, kEscape = 10, kUp = 11, kDown = 12, kCount = 13 };
  uint8_t flag[kCount] = {};

  // k is 1 to 10.
  bool F(int k) const { return k >= 1 && k <= 10 && flag[kF1 + k - 1] != 0; }
  bool Escape() const { return flag[kEscape] != 0; }
  bool Up() const { return flag[kUp] != 0; }
  bool Down() const { return flag[kDown] != 0; }
  // True when any flag is set (the entry was not ended by Enter).
  bool Any() const {
    for (uint8_t f : flag)
      if (f) return true;
    return false;
  }
  void Clear() {
    for (uint8_t& f : flag) f = 0;
  }
};
static_assert(sizeof(KeyFlags) == 13);

// capacity: set by the caller. ReadDigits and ReadAmountText accept up to
// `capacity` characters; ReadText up to capacity - 1 (a capacity of 31 allows
// 30 characters). count: set by the routine on return. chars: the typed
// characters, left to right; positions at and behind `count` keep whatever
// they held before. Capacities above 255 cannot be expressed; a capacity of 0
// (ReadText: 0 or 1) accepts nothing.
struct InputBuffer {
  static constexpr int kMaxChars = 255;

  InputBuffer() = default;
  explicit InputBuffer(uint8_t cap) : capacity(cap) {}

  uint8_t capacity = 0;
  uint8_t count = 0;
  char chars[kMaxChars] = {};

  std::string_view Text() const { return {chars, count}; }
};
static_assert(sizeof(InputBuffer) == 2 + InputBuffer::kMaxChars);

// Digits '0'-'9' only, up to `capacity` characters.
void ReadDigits(Norva& n, KeyFlags& flags, InputBuffer& buffer);
// Digits and '.', up to `capacity` characters. Nothing checks the content
// beyond that ("1.2.3" passes); see CheckAmountText in digits.h.
void ReadAmountText(Norva& n, KeyFlags& flags, InputBuffer& buffer);
// Which characters ReadText takes.
enum class TextChars {
  kAny,        // every character
  kPrintable,  // none below 20h: text bound for a record or a print line,
               // where a Tab or a Ctrl-L would break the printed page
  kKeyField,   // kPrintable, and no FFh as the first character: a record
               // whose first byte is FFh reads as deleted
};
// Up to `capacity` - 1 characters of `chars`; a character outside them is
// refused like one over the limit. Without `chars`: kAny.
void ReadText(Norva& n, KeyFlags& flags, InputBuffer& buffer, TextChars chars);
void ReadText(Norva& n, KeyFlags& flags, InputBuffer& buffer);

// A stored date: six digits mmddyy.
using DateField = std::array<char, 6>;

// The typed date (len 5 or 6; callers check with DateLengthOk first) in its
// six-digit form: 5 characters get a leading '0' ("12590" -> "012590"), 6
// are taken as they are. Other lengths give a defined result: longer text
// keeps its first 6 characters, shorter is right-aligned with leading '0's
// (empty gives "000000").
DateField NormalizeDateInput(const char* text, int len);

// The one text screens show for a typed date of the wrong length.
constexpr std::string_view kDateLengthMessage = "Date must be 5 or 6 digits";
// True for a count of 5 or 6.
constexpr bool DateLengthOk(int count) { return count == 5 || count == 6; }
// DateLengthOk, and when it fails shows kDateLengthMessage in the message box
// with a beep (ShowError); the caller then reads the date again.
bool CheckDateLength(Norva& n, int count);

// The one text screens show for a typed date that names no day.
constexpr std::string_view kNotCalendarDateMessage = "Not a calendar date (mmddyy)";
// True when the six bytes at `mmddyy` are a calendar date under the run's
// pivot (IsCalendarDate, console/dates.h); otherwise shows
// kNotCalendarDateMessage with a beep (ShowError), and the caller reads the
// date again. Typed dates and the defaults a new entry offers go through
// it before they are stored; dates read from the files do not.
bool CheckCalendarDate(Norva& n, const char* mmddyy);

}  // namespace norva
