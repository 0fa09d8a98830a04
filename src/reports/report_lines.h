// Field writers shared by the reports: whole-dollar figures placed into
// the print line at fixed columns (amounts: PutPrintAmount of
// console/print.h), and the print line shown on a screen row.
#pragma once

#include "console/digit_string.h"
#include "console/norva.h"
#include "ui/fields.h"

namespace norva {

// An unsigned whole-dollar field (budgets: 7 digits) into the print line at
// `col`, leading zeros (and spaces) shown as blanks, so that zero is all
// blank. A leading 9 is no sign here: 9500000 prints as 9500000.
void PutPrintDollars(Norva& n, int col, const char* digits, int width);
inline void PutPrintDollars(Norva& n, int col, const Dollars& dollars) {
  PutPrintDollars(n, col, dollars.data(), Dollars::kDigits);
}
// (The text itself is BlankLeadingZeros of ui/fields.h.)

// The first 79 characters of the print line at `row` from column 1 (the
// line's last column, always blank, has no room on the row).
void ShowPrintLine(Norva& n, int row);

// The title line of a report screen from its 35-character text, e.g.
// "NORVA xxx    CHECK REGISTER     R01".
void ShowReportTitle(Norva& n, const char* text);

}  // namespace norva
