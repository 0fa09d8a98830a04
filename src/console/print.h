// The printer convention every report follows: one shared 80-character line
// (Norva::printLine) built at fixed columns and sent with LF CR, a blank
// line sent as CR LF, and a form feed at the end of a page or report. Each
// goes to the host's printer in one call (Host::PrintBytes), every byte
// unchanged.
//
// A printer the host cannot deliver to (its spool cannot be opened or
// written) is reported once per run in the message box, with a beep;
// printing then carries on and the undelivered bytes are lost. The
// "reported already" state lives in the run tables.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/digit_string.h"
#include "console/norva.h"

namespace norva {

constexpr int kPrintLineWidth = 80;
constexpr uint8_t kFormFeed = 0x0C;

// The message shown (once) when the printer does not take a byte.
inline constexpr std::string_view kPrinterFailedMessage = "Printer spool not writable";

// Sets the 80 characters of the print line to spaces (the line end stays).
inline void ClearPrintLine(Norva& n) { std::memset(n.printLine.text, ' ', kPrintLineWidth); }

// Copies `text` into the print line from column `col` (0-79); characters
// that would pass column 79 are cut, the rest of the line is left as it is.
// A column outside 0-79 writes nothing. Inline, so that a report's fixed
// columns cost a plain copy.
inline void PutPrintText(Norva& n, int col, const char* text, int len) {
  if (col < 0 || col >= kPrintLineWidth || len <= 0) return;
  const int count = std::min(len, kPrintLineWidth - col);
  std::memcpy(n.printLine.text + col, text, static_cast<size_t>(count));
}
inline void PutPrintText(Norva& n, int col, std::string_view text) {
  PutPrintText(n, col, text.data(),
               static_cast<int>(std::min<size_t>(text.size(), kPrintLineWidth)));
}

// FormatAmount (console/digits.h) of the `width`-digit field at `digits`
// with `decimals` implied decimals into the print line at `col`, placed as
// PutPrintText places it: integer places with leading zeros blank, the
// point and decimals, then "-" behind them when negative. A width outside
// 1-18 writes nothing.
void PutPrintAmount(Norva& n, int col, const char* digits, int width, int decimals);
template <int N, int D>
void PutPrintAmount(Norva& n, int col, const DigitString<N, D>& value) {
  PutPrintAmount(n, col, value.data(), N, D);
}

// A wide total printed in the place of a 9-digit amount: as the amount
// would be ("   1234.56", "     12.00-"), or 10 asterisks when it has more
// than seven whole-dollar digits and so does not fit those 10 characters.
// The sign is never lost: a total past what 9 digits hold is asterisks.
void PutPrintWide(Norva& n, int col, const WideAmount& wide);

// Sends the 80 characters of the print line, then LF, CR: 82 bytes,
// trailing spaces included. The line itself is left as it is.
void PrintTheLine(Norva& n);
// Sends CR, LF.
void PrintBlankLine(Norva& n);
// Sends FF (0Ch) and asks the host to push buffered bytes out, so the spool
// holds every finished page.
void PrintFormFeed(Norva& n);

}  // namespace norva
