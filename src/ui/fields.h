// The field readers every screen shares, on top of the field-entry routines
// of console/field_entry.h: an amount field that refuses text which makes
// no amount, and a text field read straight into space-padded record bytes.
// Each places the cursor at (row, col) itself.
#pragma once

#include <string_view>

#include "console/digits.h"
#include "console/field_entry.h"
#include "console/norva.h"

namespace norva {

// How an amount field ended.
enum class AmountEntry { kAmount, kEmpty, kEscape };

// Where an amount field tells a refusal, for a screen whose message place
// is not the message box: `show` writes the message (and beeps), `clear`
// puts back what was there.
struct AmountNotice {
  void (*show)(Norva& n, std::string_view message);
  void (*clear)(Norva& n);
};

// Reads an amount field of at most `capacity` characters at (row, col)
// into a digit string of `digits` characters with `decimals` of them after
// the point (money: 9 and 2). Typed text that does not make such an amount
// (more digits before the point than digits - decimals, more after it than
// `decimals`, a second point, or a value whose first digit would be 9,
// which the files read as negative) is refused: its message is shown in the
// message box with a beep and the field, blanked over `capacity` cells, is
// read again. On kAmount `amount` holds the digits; on kEmpty (Enter, or a
// function or arrow key, on an empty field) and kEscape it is untouched.
// Whichever way the field ends, a message box shown by a refusal has been
// cleared (rows 22-24, columns 1-34: whatever the caller had there is
// blank). With `notice` the refusal is told and cleared through it instead
// of the message box. With `ended`, the field's KeyFlags are copied there
// (which function or arrow key made an empty entry). With `cutDecimals`
// more decimals than `decimals` are no refusal: the first `decimals` of
// them are kept and the rest cut, not rounded. A refusal blanks
// `refusedCells` cells rather than `capacity` when they are more (a field
// whose shown value is wider than what may be typed).
AmountEntry ReadAmountEntry(Norva& n, int row, int col, int capacity, char* amount,
                            int digits = kAmountDigits, int decimals = kAmountDecimals,
                            KeyFlags* ended = nullptr, const AmountNotice* notice = nullptr,
                            bool cutDecimals = false, int refusedCells = 0);

// A whole-dollar field (the budgets) read as ReadAmountEntry reads an
// amount, into `digits` (1 to 9) unsigned digits at `dollars`: the digits
// typed before the first point, right-aligned with leading '0's; whatever
// follows the point is dropped, not rounded ("1234.99" gives 1234). More
// digits of value than `digits` are refused with "Amount too large" and the
// field is read again, so that no typed digit is lost unseen. A leading 9
// is a digit like any other here: these figures carry no sign.
AmountEntry ReadDollarEntry(Norva& n, int row, int col, int capacity, char* dollars, int digits);

// The `width` characters of an unsigned digit field into `dest` with its
// leading zeros (and spaces) blank, so that zero is all blank: the way
// whole-dollar figures and check numbers are shown and printed.
void BlankLeadingZeros(const char* digits, int width, char* dest);

// A text field of at most `width` characters at (row, col). Unless it was
// left with Escape, `field` holds the typed text padded with spaces to
// `width` bytes. `typed` is 0 for Enter alone and for a function or arrow
// key (`flags` tells which).
struct TextEntry {
  bool escaped = false;
  int typed = 0;
  KeyFlags flags;
};
TextEntry ReadPaddedText(Norva& n, int row, int col, int width, char* field,
                         TextChars chars = TextChars::kPrintable);

// A text field of `width` cells at (row, col) that starts out holding
// `text` (code page 437; only its first `width` characters are kept) for
// the user to change: a character of `chars` goes in at the cursor (none
// past `width`), Left, Right, Home and End move the cursor, Backspace takes
// the character before it and Del the one under it. Enter ends with `text`
// as edited, end spaces dropped (`typed` its length); Escape leaves `text`
// as it was (`escaped`); F1-F10, Up and Down end with their flag set and
// `text` as edited.
TextEntry EditText(Norva& n, int row, int col, int width, std::string* text,
                   TextChars chars = TextChars::kPrintable);

}  // namespace norva
