/*
 * Fills whole-dollar figures into the print line shared through `n`, and puts that line or a title
 * on the screen.
 */
#include "reports/report_lines.h"

#include "console/digits.h"
#include "console/print.h"
#include "console/screen.h"

namespace norva {

void PutPrintDollars(Norva& n, int col, const char* digits, int width) {
  char text[kMaxDigits];
  // `text` holds kMaxDigits characters, so any other width prints nothing.
  if (width < 1 || width > kMaxDigits) return;
  BlankLeadingZeros(digits, width, text);
  PutPrintText(n, col, text, width);
}

void ShowPrintLine(Norva& n, int row) { PutText(n, n.printLine.text, row, 1, kPrintLineWidth - 1); }

void ShowReportTitle(Norva& n, const char* text) { ShowTitle(n, text); }

}  // namespace norva
