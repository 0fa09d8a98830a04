#include "reports/report_lines.h"

#include <cstring>

#include "console/digits.h"
#include "console/print.h"
#include "console/screen.h"

namespace norva {

void PutPrintDollars(Norva& n, int col, const char* digits, int width) {
  char text[kMaxDigits];
  if (width < 1 || width > kMaxDigits) return;
  BlankLeadingZeros(digits, width, text);
  PutPrintText(n, col, text, width);
}

void ShowPrintLine(Norva& n, int row) { PutText(n, n.printLine.text, row, 1, kPrintLineWidth - 1); }

void ShowReportTitle(Norva& n, const char* text) { ShowTitle(n, text); }

void ShowMenuGuide(Norva& n) {
  static constexpr const char* kGuide[] = {"Key in letter", "code or position", "highlight and",
                                           "press ENTER"};
  for (int i = 0; i < 4; ++i) {
    char field[18];
    std::memset(field, ' ', sizeof field);
    std::memcpy(field, kGuide[i], std::strlen(kGuide[i]));
    PutText(n, field, 8 + i, 2, sizeof field);
  }
  SetCursor(n, 12, 2);
}

}  // namespace norva
