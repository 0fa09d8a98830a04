// Check printing P01 (checkbook menu item P): checks of the current bank
// on continuous check forms, one form on the screen per check, filled by
// hand or from the recurring check file (F7), stored there as a new
// recurring check (F9) and printed (F10) with the amount in words and a
// stub, then recorded in trans.fil as a check.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "checkbook/session.h"
#include "console/norva.h"

namespace norva {

// Runs check printing for n.currentBank until Escape at the date.
//
// Opens recur.fil (created with its placeholder record when missing) and
// the session's trans.fil (ReopenTransactions); when either cannot be
// opened, "Open Error TRANS.FIL" is shown, a key waited for, and the call
// returns with both closed and nothing written.
//
// A printed check (F10) is printed first, with its stub (the first check of
// a run pausing until G confirms the alignment), and the print job ended
// (EndPrintJob). When the printout failed, that is told and nothing else
// happens: the form stays at its F9/F10 step. Otherwise the form is written
// over the recurring record it came from or was stored as, the working
// entry's last date is set (and its last check number, unless the check's
// number is 00000) and a 'C' transaction appended to s.trans. A check left
// before F10 changes nothing but recur.fil (F9). On leaving, `saveTable`
// is called (cknr.fil takes the table) and trans.fil is closed. Needs a free
// screen save slot (the lookup window, the category window).
void RunCheckPrinting(Norva& n, CheckbookSession& s, const std::function<void()>& saveTable);

// The templates of the printed date (six digits mmddyy) and amount (nine
// digits, two of them cents).
inline constexpr std::string_view kDateTemplate = "  /  /  E";
inline constexpr std::string_view kAmountTemplate = " ,   ,   .  E";

// `digits` written into `tmpl` from the left: each space takes the next
// digit, leading '0's stay blank until the first other digit or the '.';
// a ',' shows only once a digit has; '.' always shows; 'E' becomes a
// space and ends the text; anything else stays. `digits` needs as many
// characters as `tmpl` has spaces before its 'E'. 000123456 in the amount
// template gives "    1,234.56 ".
std::string FillDigitTemplate(const char* digits, std::string_view tmpl);

// The words line of the nine-digit amount `amount` (2 decimals): millions,
// thousands and dollars as figures without leading zeros, each with its
// word, then the two cent digits and "Cents"; every item is followed by one
// space. 000002510 gives "25 Dollars and 10 Cents ".
std::string AmountInWords(const char* amount);

}  // namespace norva
