// The check register R01 of the current bank: its transactions in file
// order with the balance after each, printed or shown on the screen,
// restricted by a selection, and closed by the register summary that sets
// the sums of the listed transactions beside those of all the bank's.
#pragma once

#include "console/digit_string.h"
#include "console/norva.h"
#include "reports/report_files.h"

namespace norva {

enum class ReportMode { kPrint, kDisplay };

struct RegisterSelection {
  enum Kind { kAll, kFromDate, kCategory, kUncleared };
  Kind kind = kAll;
  // kFromDate: mmddyy; a transaction is listed when its date is not
  // earlier, by calendar under the run's century pivot (DateKey).
  char startDate[6] = {'0', '0', '0', '0', '0', '0'};
  char category[2] = {' ', ' '};  // as typed, blank-padded (kCategory)
};

// Five sums of money, 9 digits with 2 decimals each, signed.
struct RegisterSums {
  Amount deposits;
  Amount checks;
  Amount interest;
  Amount serviceCharges;
  Amount net;
};

// The eleven totals of one register run, back to back as they always lay:
// the running balance, the sums of the listed transactions, the sums of all
// the bank's transactions. Every operation writes inside its own field.
struct RegisterTotals {
  Amount balance;
  RegisterSums selected;
  RegisterSums total;
};
static_assert(sizeof(RegisterTotals) == 99);

// All eleven to zero.
void ClearRegisterTotals(RegisterTotals& totals);

// The register line of `record` with `balance` (9 digits) into the print
// line: date, type text, check number, description, flags, category,
// amount and balance, "-" in column 78 when the balance is negative.
void BuildRegisterLine(Norva& n, const TransactionRecord& record, const Amount& balance);

enum class RegisterEnd {
  kFinished,   // the summary has been printed or shown
  kAbandoned,  // display mode: Escape at "Press Enter for More"
};

// Runs the register over `trans` from its current position to its end
// (open, or empty for a missing file) for n.currentBank. `totals` must be
// cleared by the caller (the selection menu clears them each time it is
// drawn). Print mode sends everything to the printer, pages of 55 detail
// lines under a five-line header, the summary and a closing form feed,
// then the end of the print job (EndPrintJob: a failed printout is told);
// display mode shows 21 lines a screen from row 3 and the summary on rows
// 6 to 13, waiting for a key after each screen.
RegisterEnd RunRegister(Norva& n, TransactionSource& trans, const RegisterSelection& selection,
                        ReportMode mode, RegisterTotals& totals);

}  // namespace norva
