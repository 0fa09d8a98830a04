#include "console/print.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "host/cp437.h"
#include "host/printout.h"

namespace norva {
namespace {

// Kept in the run tables for the rest of the run.
struct PrinterState {
  bool jobFailed = false;  // a byte of the job in hand was lost
  PageCutter pages;        // the job's pages, as the spool's index counts them
  std::string command;     // the printer command; empty for none
  bool raw = false;
  std::vector<uint8_t> job;  // the job's bytes, kept while a command is set
};

PrinterState& StateOf(Norva& n) { return n.tables.Get<PrinterState>(); }

// The job runs on, so the screen flow is the same as with a working
// printer; the user is told at its end.
void NoteFailure(Norva& n) { StateOf(n).jobFailed = true; }

void SendBytes(Norva& n, const char* bytes, int count) {
  PrinterState& state = StateOf(n);
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes);
  state.pages.Feed(data, static_cast<size_t>(count));
  if (!state.command.empty()) state.job.insert(state.job.end(), data, data + count);
  if (!n.host.PrintBytes(data, static_cast<size_t>(count))) {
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

namespace {

// Text from a command's output as the screen can show it: UTF-8 read back
// into code page 437 where it has the character, '?' where not, control
// characters as spaces.
std::string ScreenText(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t lead = static_cast<uint8_t>(utf8[i]);
    int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    size_t next = i + 1;
    for (int k = 0; k < extra && next < utf8.size(); ++k, ++next) {
      const uint8_t b = static_cast<uint8_t>(utf8[next]);
      if ((b & 0xC0) != 0x80) {
        extra = -1;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    i = next;
    if (extra < 0) {
      out += '?';
    } else if (cp < 0x20 || cp == 0x7F) {
      out += ' ';
    } else {
      const std::optional<uint8_t> ch = UnicodeToCp437(cp);
      out += ch ? static_cast<char>(*ch) : '?';
    }
  }
  return out;
}

void ShowPrinterCommandFailure(Norva& n, const CommandOutcome& outcome) {
  constexpr int kTop = 5;
  constexpr int kLeft = 2;
  constexpr int kRight = 77;
  const std::vector<std::string> lines = PrinterCommandFailureLines(outcome);
  const int bottom = kTop + static_cast<int>(lines.size()) + 3;
  const auto kept = n.host.Video().cells;
  for (int r = kTop; r <= bottom; ++r) {
    FillChars(n, r, kLeft, kRight - kLeft + 1, ' ');
    SetAttr(n, r, kLeft, kRight - kLeft + 1, n.config.boxAttr);
  }
  DrawBox(n, kTop, kLeft, bottom, kRight, n.config.boxAttr);
  for (size_t i = 0; i < lines.size(); ++i)
    PutText(n, lines[i].substr(0, kRight - kLeft - 3), kTop + 1 + static_cast<int>(i), kLeft + 2);
  PutText(n, "Press any key to go on.", bottom - 1, kLeft + 2);
  Beep(n);
  WaitForAnyKey(n);
  n.host.Video().cells = kept;
}

}  // namespace

std::string PrintedNotice(int pages) {
  return "Printed " + std::to_string(pages) + (pages == 1 ? " page" : " pages") + " to norva.prn";
}

std::vector<std::string> PrinterCommandFailureLines(const CommandOutcome& outcome) {
  constexpr size_t kOutputLines = 8;
  std::vector<std::string> lines;
  switch (outcome.kind) {
    case CommandOutcome::Kind::kExited:
      lines.push_back("The printer command failed: exit status " + std::to_string(outcome.status) +
                      ".");
      break;
    case CommandOutcome::Kind::kSignalled:
      lines.push_back("The printer command was ended by signal " + std::to_string(outcome.status) +
                      ".");
      break;
    case CommandOutcome::Kind::kTimedOut:
      lines.push_back("The printer command timed out after " +
                      std::to_string(kPrinterCommandSeconds) + " seconds.");
      break;
    case CommandOutcome::Kind::kNotStarted:
      lines.push_back("The printer command could not be started.");
      break;
  }
  lines.push_back("The job is kept in norva.prn.");
  std::vector<std::string> output;
  std::string_view rest = outcome.output;
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    output.push_back(ScreenText(rest.substr(0, end)));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  while (!output.empty() && output.back().find_first_not_of(' ') == std::string::npos)
    output.pop_back();
  if (!output.empty()) lines.emplace_back();
  const size_t first = output.size() > kOutputLines ? output.size() - kOutputLines : 0;
  for (size_t i = first; i < output.size(); ++i) lines.push_back(output[i]);
  return lines;
}

void SetPrinterCommand(Norva& n, std::string command, bool raw) {
  PrinterState& state = StateOf(n);
  state.command = std::move(command);
  state.raw = raw;
  state.job.clear();
}

bool EndPrintJob(Norva& n) {
  PrinterState& state = StateOf(n);
  const bool delivered = n.host.FinishPrintJob() && !state.jobFailed;
  state.jobFailed = false;
  const PrintJobPages pages = state.pages.Finish();
  std::vector<uint8_t> job = std::move(state.job);
  state.job.clear();
  if (!delivered) {
    ShowError(n, kPrinterFailedMessage);
    WaitForAnyKey(n);
    return false;
  }
  if (pages.pages.empty()) return true;
  if (!state.command.empty()) {
    std::vector<uint8_t> input = job;
    if (!state.raw) {
      const std::string text = PrintoutAsUtf8(job.data(), job.size());
      input.assign(text.begin(), text.end());
    }
    const CommandOutcome outcome = n.host.RunPrinterCommand(state.command, input);
    if (!outcome.Succeeded()) {
      ShowPrinterCommandFailure(n, outcome);
      return false;
    }
  }
  PostNotice(n, PrintedNotice(static_cast<int>(pages.pages.size())));
  return true;
}

}  // namespace norva
