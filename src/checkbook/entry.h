// The transaction entry screens A02 to A05 (check, deposit, interest,
// service charge) of the checkbook menu: one routine driven by a table of
// the four screens' layouts and texts. Each completed entry is appended to
// the session's trans.fil at once.
//
// Also the amount field that the checkbook screens share: typed amount text
// is checked before it becomes a 9-digit amount, so that an overlong or
// malformed entry is refused and asked again instead of being stored as a
// different amount.
#pragma once

#include "checkbook/checkbook_menu.h"
#include "console/norva.h"

namespace norva {

enum class EntryKind { kCheck, kDeposit, kInterest, kServiceCharge };

// Runs the entry screen of `kind` until Escape at its date field, then
// returns (the caller draws its menu again). Needs the session's trans.fil
// open. The working entry of the current bank takes every accepted date
// (and, on the check screen, every accepted check number other than 0) at
// once, before the record is written; each completed entry is appended.
void RunEntryScreen(Norva& n, CheckbookSession& s, EntryKind kind);

// How an amount field ended.
enum class AmountEntry { kAmount, kEmpty, kEscape };

// Reads an amount field of at most `capacity` characters at (row, col).
// Typed text that does not make a money amount (more than 7 digits before
// the point, more than 2 after it, a second point, or a value of
// 9,000,000.00 or more, which the files would read as negative) is refused:
// its message is shown in the message box with a beep and the field, blanked
// over `capacity` cells, is read again. On kAmount `amount` holds the 9
// digits (7 whole-dollar digits, 2 cents); on kEmpty (Enter, or a function
// or arrow key, on an empty field) and kEscape it is untouched. Whichever
// way the field ends, a message box shown by a refusal has been cleared
// (rows 22-24, columns 1-34: whatever the caller had there is blank).
AmountEntry ReadAmountEntry(Norva& n, int row, int col, int capacity, char (&amount)[9]);

}  // namespace norva
