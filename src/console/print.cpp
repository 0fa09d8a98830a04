#include "console/print.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "console/keyboard.h"
#include "console/screen.h"

namespace norva {
namespace {

// Kept in the run tables for the rest of the run.
struct PrinterState {
  bool jobFailed = false;  // a byte of the job in hand was lost
};

PrinterState& StateOf(Norva& n) { return n.tables.Get<PrinterState>(); }

// The job runs on, so the screen flow is the same as with a working
// printer; the user is told at its end.
void NoteFailure(Norva& n) { StateOf(n).jobFailed = true; }

void SendBytes(Norva& n, const char* bytes, int count) {
  if (!n.host.PrintBytes(reinterpret_cast<const uint8_t*>(bytes), static_cast<size_t>(count))) {
    NoteFailure(n);
  }
}

}  // namespace

void PrintTheLine(Norva& n) {
  // The line end sits right behind the text, so the buffer goes out as it lies.
  SendBytes(n, n.printLine.text, static_cast<int>(sizeof(n.printLine)));
}

void PrintBlankLine(Norva& n) {
  static constexpr char kBlank[2] = {'\r', '\n'};
  SendBytes(n, kBlank, 2);
}

void PutPrintAmount(Norva& n, int col, const char* digits, int width, int decimals) {
  // Where the longest text fits, it is formatted in place: FormatAmount
  // writes only the characters it shows, as PutPrintText would copy them.
  if (col >= 0 && width <= kMaxDigits && col + width + 2 <= kPrintLineWidth) {
    FormatAmount(digits, width, decimals, n.printLine.text + col);
    return;
  }
  const FormattedAmount text = FormatAmount(digits, width, decimals);
  PutPrintText(n, col, text.text, text.length);
}

void PutPrintWide(Norva& n, int col, const WideAmount& wide) {
  // The wide text has nine more places in front than a 9-digit amount's;
  // the value fits when they are all blank.
  constexpr size_t kExtra = kWideDigits - kAmountDigits;
  const FormattedAmount text = wide.Format();
  const std::string_view view = text.View();
  if (view.substr(0, kExtra).find_first_not_of(' ') != std::string_view::npos) {
    PutPrintText(n, col, "**********");
    return;
  }
  PutPrintText(n, col, view.substr(kExtra));
}

void PrintFormFeed(Norva& n) {
  static constexpr char kFeed[1] = {static_cast<char>(kFormFeed)};
  SendBytes(n, kFeed, 1);
  if (!n.host.FlushPrinter()) NoteFailure(n);
}

bool EndPrintJob(Norva& n) {
  PrinterState& state = StateOf(n);
  const bool delivered = n.host.FlushPrinter() && !state.jobFailed;
  state.jobFailed = false;
  if (!delivered) {
    ShowError(n, kPrinterFailedMessage);
    WaitForAnyKey(n);
  }
  return delivered;
}

}  // namespace norva
