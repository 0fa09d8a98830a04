/*
 * Reads the transactions once, in file order, and turns those of the current bank into register
 * lines and two sets of sums, selected and total. RunRegister builds one RegisterRun, whose loop
 * updates the balance, tests the selection, builds a line in the shared print line and hands it to
 * Emit. Print mode passes lines to the paginator, while display mode counts screen rows itself.
 * The summary reads the sums gathered on the way, so it has to come after the last record.
 */
#include "reports/register.h"

#include <cstring>

#include "console/dates.h"
#include "console/digits.h"
#include "console/keyboard.h"
#include "console/paginator.h"
#include "console/print.h"
#include "console/screen.h"
#include "reports/report_lines.h"

namespace norva {
namespace {

// 55 detail lines a page; the summary goes to a page of its own after
// more than 40 of them, else after two blank lines.
constexpr PageLayout kPages{.bodyLines = 55, .closingRoom = 15, .closingGap = 2};
constexpr int kFirstDisplayRow = 3;
constexpr int kPromptRow = 24;
constexpr int kSummaryFirstRow = 6;
constexpr char kRegisterTitle[] = "NORVA xxx    CHECK REGISTER     R01";

constexpr char kHeaderColumns[] =
    "  Date   Type Ck Nr Description                    C P Tr     Amount   Balance  ";
constexpr char kHeaderRule[] =
    "-------- ---- ----- ------------------------------ - - --   --------  --------  ";
// 80 columns plus the terminating null, so the heads and the rule cover the same width.
static_assert(sizeof kHeaderColumns == 81 && sizeof kHeaderRule == 81);

// The sums a transaction moves: its kind's own sum and the net. A type
// letter that is none of the four moves nothing.
void CountIn(RegisterSums& sums, const TransactionRecord& r) {
  const Amount amount(r.amount);
  switch (r.type) {
    case TransactionType::kCheck:
      sums.checks += amount;
      sums.net -= amount;
      break;
    case TransactionType::kDeposit:
      sums.deposits += amount;
      sums.net += amount;
      break;
    case TransactionType::kInterest:
      sums.interest += amount;
      sums.net += amount;
      break;
    case TransactionType::kServiceCharge:
      sums.serviceCharges += amount;
      sums.net -= amount;
      break;
    default:
      break;
  }
}

// `pivot`: the run's century pivot, which orders the dates.
bool Selected(const RegisterSelection& s, const TransactionRecord& r, int pivot) {
  switch (s.kind) {
    case RegisterSelection::kAll:
      return true;
    case RegisterSelection::kFromDate:
      return DateKey(r.date, pivot) >= DateKey(s.startDate, pivot);
    case RegisterSelection::kCategory:
      // Both bytes must match exactly, so a code typed as one letter and a blank finds just that
      // code, not all codes beginning with the letter.
      return std::memcmp(r.categoryCode, s.category, 2) == 0;
    case RegisterSelection::kUncleared:
      // Every flag other than 'Y' counts as uncleared, a blank included.
      return r.clearFlag != 'Y';
  }
  return false;
}

// Null for a letter outside the four kinds; BuildRegisterLine then prints the letter itself.
const char* TypeText(char type) {
  switch (type) {
    case TransactionType::kCheck:
      return "Chk";
    case TransactionType::kDeposit:
      return "Dep";
    case TransactionType::kInterest:
      return "Int";
    case TransactionType::kServiceCharge:
      return "Svc";
    default:
      return nullptr;
  }
}

// One line of the summary: its label and the sum it shows.
struct SummaryRow {
  const char* label;
  // A pointer to member, so that one row reads the same sum from both the selected and the total
  // set.
  Amount RegisterSums::*sum;
};
constexpr SummaryRow kSummaryRows[] = {
    {"Deposits", &RegisterSums::deposits},
    {"Checks", &RegisterSums::checks},
    {"Interest", &RegisterSums::interest},
    {"Service Charges", &RegisterSums::serviceCharges},
};

class RegisterRun {
 public:
  // The header callback holds `this`, so the object must stay where it was built for as long as
  // pages_ may call it.
  RegisterRun(Norva& n, ReportMode mode, RegisterTotals& totals)
      : n_(n),
        print_(mode == ReportMode::kPrint),
        totals_(totals),
        pages_(n, kPages, [this] { PrintHeader(); }) {}

  // Balance and totals are updated before the selection is tested, so a listed line carries the
  // balance after all the bank's records up to it. From cleared totals, an unlisted deposit of
  // 100.00 followed by a listed check of 30.00 leaves a selected net of -30.00 and a total net of
  // 70.00.
  RegisterEnd Run(TransactionSource& trans, const RegisterSelection& selection) {
    ClearScreen(n_);
    ShowReportTitle(n_, kRegisterTitle);
    if (print_) pages_.Begin();
    TransactionRecord r;
    while (trans.Next(r)) {
      if (r.bankNumber != n_.currentBank) continue;
      if (AddsToBalance(r.type)) totals_.balance += Amount(r.amount);
      if (SubtractsFromBalance(r.type)) totals_.balance -= Amount(r.amount);
      CountIn(totals_.total, r);
      if (!Selected(selection, r, n_.centuryPivot)) continue;
      CountIn(totals_.selected, r);
      BuildRegisterLine(n_, r, totals_.balance);
      // Giving up skips the summary and leaves the totals as they stood at this record.
      if (!Emit()) return RegisterEnd::kAbandoned;
    }
    Summary();
    return RegisterEnd::kFinished;
  }

 private:
  void PrintHeader() {
    ClearPrintLine(n_);
    PutPrintText(n_, 0, "C H E C K   R E G I S T E R");
    PutPrintText(n_, 50, n_.currentBankName, sizeof n_.currentBankName);
    PrintTheLine(n_);
    PrintBlankLine(n_);
    ClearPrintLine(n_);
    PutPrintText(n_, 0, kHeaderColumns);
    PrintTheLine(n_);
    // No clearing is needed before this: the rule is as wide as the column heads and overwrites
    // them all.
    PutPrintText(n_, 0, kHeaderRule);
    PrintTheLine(n_);
    PrintBlankLine(n_);
  }

  // Sends or shows the line just built; false when the user gave up the
  // displayed run.
  bool Emit() {
    if (print_) {
      pages_.Line();
      return true;
    }
    ShowPrintLine(n_, row_);
    // Rows 3 to 23 take 21 lines; the 21st raises row_ to 24, the prompt's row, and the screen
    // stops there before another record is read.
    if (++row_ < kPromptRow) return true;
    PutText(n_, "Press Enter for More", kPromptRow, 5);
    HighlightText(n_, kPromptRow, 5, 20);
    PutText(n_, "ESCape to return to Menu", kPromptRow, 40);
    SetCursor(n_, kPromptRow, 30);
    uint8_t k = ReadKeyNoEcho(n_);
    if (k == key::kEscape) return false;
    // An extended key comes as two reads. Its second code is taken here, or it would answer the
    // next prompt.
    if (k == key::kExtended) ReadKeyNoEcho(n_);
    ClearScreen(n_);
    ShowReportTitle(n_, kRegisterTitle);
    row_ = kFirstDisplayRow;
    return true;
  }

  // Displayed: waits at `prompt` for one key, echoed.
  void PromptOnLastRow(const char* prompt) {
    PutText(n_, prompt, kPromptRow, 5);
    HighlightText(n_, kPromptRow, 5, static_cast<int>(std::strlen(prompt)));
    SetCursor(n_, kPromptRow, 50);
    // Whatever key is pressed goes on, Escape included; a run can be given up at the "More" prompt
    // but not here.
    if (ReadKeyEcho(n_) == key::kExtended) ReadKeyNoEcho(n_);
  }

  void SummaryLine() {
    if (print_) {
      PrintTheLine(n_);
    } else {
      ShowPrintLine(n_, row_++);
    }
  }
  // Nothing on the screen, not even a step of row_, which keeps the eight summary lines together
  // from row 6.
  void SummaryBlankLine() {
    if (print_) PrintBlankLine(n_);
  }
  void DashLine() {
    ClearPrintLine(n_);
    PutPrintText(n_, 11, std::string_view("--------------------", 20));
    PutPrintText(n_, 41, std::string_view("----------", 10));
    PutPrintText(n_, 61, std::string_view("----------", 10));
    SummaryLine();
    SummaryBlankLine();
  }
  void FigureLine(const char* label, const Amount& selected, const Amount& total) {
    ClearPrintLine(n_);
    PutPrintText(n_, 11, label);
    PutPrintAmount(n_, 41, selected);
    PutPrintAmount(n_, 61, total);
    SummaryLine();
  }

  // On paper the summary is ten lines, two of them blank; with the gap of two before it that makes
  // 12, within the 15 kept by closingRoom. On the screen it first waits, so that the last register
  // lines can be read before they are cleared.
  void Summary() {
    if (print_) {
      // Has to come before the first summary line is built, since it settles where on the paper
      // the summary starts.
      pages_.EndItems();
    } else {
      PromptOnLastRow("Press Enter for Totals");
      ClearScreen(n_);
      ShowReportTitle(n_, kRegisterTitle);
      row_ = kSummaryFirstRow;
    }
    ClearPrintLine(n_);
    PutPrintText(n_, 11, "Register Summary");
    PutPrintText(n_, 43, "Selected");
    PutPrintText(n_, 66, "Total");
    SummaryLine();
    DashLine();
    for (const SummaryRow& s : kSummaryRows) {
      FigureLine(s.label, totals_.selected.*s.sum, totals_.total.*s.sum);
    }
    DashLine();
    FigureLine("Net", totals_.selected.net, totals_.total.net);
    if (print_) {
      pages_.End();
    } else {
      PromptOnLastRow("Press Enter for Menu");
    }
  }

  Norva& n_;
  const bool print_;
  // The caller's totals, added to and never cleared here; they still hold the figures after the
  // run.
  RegisterTotals& totals_;
  Paginator pages_;             // print mode
  int row_ = kFirstDisplayRow;  // display mode: next screen row
};

}  // namespace

void ClearRegisterTotals(RegisterTotals& totals) { totals = RegisterTotals{}; }

// Leaves the line in the print line without sending it, so the same text serves the printer and
// the screen.
void BuildRegisterLine(Norva& n, const TransactionRecord& r, const Amount& balance) {
  ClearPrintLine(n);
  // "093090" becomes "09/30/90"; the array has no terminating null, hence the length passed with
  // it.
  const char date[8] = {r.date[0], r.date[1], '/', r.date[2], r.date[3], '/', r.date[4], r.date[5]};
  PutPrintText(n, 0, date, 8);
  if (const char* type = TypeText(r.type)) {
    PutPrintText(n, 10, type, 3);
  } else {
    // An unknown type shows its bare letter in the middle of the three columns the type text would
    // fill.
    PutPrintText(n, 11, &r.type, 1);
  }
  char number[5];
  BlankLeadingZeros(r.checkNumber, 5, number);
  PutPrintText(n, 14, number, 5);
  PutPrintText(n, 20, r.description, 30);
  PutPrintText(n, 51, &r.clearFlag, 1);
  PutPrintText(n, 53, &r.printFlag, 1);
  PutPrintText(n, 55, r.categoryCode, 2);
  // The balance goes in first: a negative amount's sign (only a Balance
  // Forward can carry one) lands on the balance's first column.
  PutPrintAmount(n, 68, balance);
  PutPrintAmount(n, 58, Amount(r.amount));
}

RegisterEnd RunRegister(Norva& n, TransactionSource& trans, const RegisterSelection& selection,
                        ReportMode mode, RegisterTotals& totals) {
  // The temporary run, paginator included, is gone before the print job is ended. A printed run
  // always returns kFinished, as Emit refuses a line in display mode alone.
  const RegisterEnd end = RegisterRun(n, mode, totals).Run(trans, selection);
  if (mode == ReportMode::kPrint) EndPrintJob(n);
  return end;
}

}  // namespace norva
