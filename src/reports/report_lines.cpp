#include "reports/report_lines.h"

#include "console/digits.h"
#include "console/print.h"
#include "console/screen.h"

namespace norva {

void PutPrintAmount(Norva& n, int col, const char* digits, int width, int decimals) {
  // Where the longest text fits, it is formatted in place: FormatAmount
  // writes only the characters it shows, as PutPrintText would copy them.
  if (col >= 0 && width <= kMaxDigits && col + width + 2 <= kPrintLineWidth) {
    FormatAmount(digits, width, decimals, n.printLine.text + col);
    return;
  }
  FormattedAmount text = FormatAmount(digits, width, decimals);
  PutPrintText(n, col, text.text, text.length);
}

void PutPrintDollars(Norva& n, int col, const char* digits, int width) {
  char text[kMaxDigits];
  if (width < 1 || width > kMaxDigits) return;
  BlankLeadingZeros(digits, width, text);
  PutPrintText(n, col, text, width);
}

void ShowPrintLine(Norva& n, int row) { PutText(n, n.printLine.text, row, 1, kPrintLineWidth - 1); }

void ShowReportTitle(Norva& n, const char* text) { ShowTitle(n, text); }

}  // namespace norva
