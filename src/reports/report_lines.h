// Field writers shared by the reports: amounts and whole-dollar figures
// placed into the print line at fixed columns, and the print line shown on
// a screen row.
#pragma once

#include "console/norva.h"
#include "ui/fields.h"

namespace norva {

// FormatAmount of the n-digit field with d decimals into the print line at
// `col`: integer places with leading zeros blank, the point and decimals,
// then "-" behind them when negative.
void PutPrintAmount(Norva& n, int col, const char* digits, int width, int decimals);

// An unsigned whole-dollar field (budgets: 7 digits) into the print line at
// `col`, leading zeros (and spaces) shown as blanks, so that zero is all
// blank. A leading 9 is no sign here: 9500000 prints as 9500000.
void PutPrintDollars(Norva& n, int col, const char* digits, int width);
// (The text itself is BlankLeadingZeros of ui/fields.h.)

// The first 79 characters of the print line at `row` from column 1 (the
// line's last column, always blank, has no room on the row).
void ShowPrintLine(Norva& n, int row);

// The title line of a report screen from its 35-character text, e.g.
// "NORVA xxx    CHECK REGISTER     R01".
void ShowReportTitle(Norva& n, const char* text);

}  // namespace norva
