// The printer convention every report follows: one shared 80-character line
// (Norva::printLine) built at fixed columns and sent with LF CR, a blank
// line sent as CR LF, and a form feed at the end of a page or report. Each
// goes to the host's printer in one call (Host::PrintBytes), every byte
// unchanged.
//
// Printing comes in jobs (one report, one check, one set of labels), each
// ended by EndPrintJob before the screen that printed is left. A job any
// byte of which the host could not deliver (its spool cannot be opened or
// written), at the time or when its buffer was written out, is told then,
// whether or not it ended with a form feed; printing carries on meanwhile
// and the undelivered bytes are lost. The job's state lives in the run
// tables.
//
// A job that reached the spool is told by a notice ("Printed 3 pages to
// norva.prn", keyboard.h PostNotice); with a printer command set
// (SetPrinterCommand) it is then also handed to that command, and a
// command that fails is told with its output.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/digit_string.h"
#include "console/norva.h"

namespace norva {

constexpr int kPrintLineWidth = 80;
constexpr uint8_t kFormFeed = 0x0C;

// The message of a print job that did not wholly reach the printer.
inline constexpr std::string_view kPrinterFailedMessage = "Printer Error NORVA.PRN";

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

// Ends the print job: asks the host to push buffered bytes out and to close
// the job (Host::FinishPrintJob). When that failed, or any byte sent since
// the last EndPrintJob was lost, shows kPrinterFailedMessage in the message
// box with a beep and waits for a key (the box stays on the screen).
// Otherwise a job that printed anything is handed to the printer command,
// when one is set: as PrintoutAsUtf8 (host/printout.h) makes it, or the
// bytes as printed when raw. A command that did not succeed is told on a
// framed notice with its outcome and output, over the screen, until a key
// (the screen is then put back). A job that went everywhere it should is
// told by the notice PrintedNotice. Returns true when every byte of the job
// reached the printer and the printer command took it; the next job starts
// afresh either way.
bool EndPrintJob(Norva& n);

// Each job from now on also goes to `command` (run by the host; empty for
// none), as UTF-8 text or, when `raw`, as the bytes printed.
void SetPrinterCommand(Norva& n, std::string command, bool raw);

// "Printed 1 page to norva.prn", "Printed 12 pages to norva.prn".
std::string PrintedNotice(int pages);

// The lines of the notice of a printer command that did not succeed: what
// happened ("... exit status 1", "... timed out ..."), that the job is kept
// in norva.prn, then the last lines of its output.
std::vector<std::string> PrinterCommandFailureLines(const CommandOutcome& outcome);

}  // namespace norva
