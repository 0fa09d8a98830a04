#include "reports/comparison.h"

#include <cstring>

#include "console/digits.h"
#include "console/field_entry.h"
#include "console/print.h"
#include "console/screen.h"
#include "reports/category_summary.h"
#include "reports/report_lines.h"

namespace norva {
namespace {

constexpr int kPageLines = 60;

// Two digits and the month's name padded to nine.
constexpr const char* kComparisonMonths[12] = {
    "01January  ", "02February ", "03March    ", "04April    ", "05May      ", "06June     ",
    "07July     ", "08August   ", "09September", "10October  ", "11November ", "12December ",
};

constexpr char kRule[] =
    "---- ------------------------------      -------    -------    ----------       ";

// The index (0-11) of the month typed, or -1 on Escape.
int AskMonth(Norva& n) {
  static constexpr char kPrompt[] = "Enter Month thru which comparison is to be made. (01-12)";
  PutText(n, kPrompt, 20, 5);
  HighlightText(n, 20, 5, static_cast<int>(sizeof kPrompt - 1));
  for (;;) {
    SetCursor(n, 20, 63);
    KeyFlags flags;
    InputBuffer input(3);
    ReadText(n, flags, input);
    if (flags.Escape()) return -1;
    if (input.count < 2) {
      ShowError(n, "Month must be 2 positions long");
      continue;
    }
    for (int m = 0; m < 12; ++m) {
      if (std::memcmp(kComparisonMonths[m], input.chars, 2) == 0) return m;
    }
    ShowError(n, "Month must be 01 thru 12");
  }
}

void PrintComparisonHeader(Norva& n, const char* monthName, bool first) {
  if (!first) PrintFormFeed(n);
  ClearPrintLine(n);
  PutPrintText(n, 0, "E X P E N S E   T O   B U D G E T   C O M P A R I S O N      Thru ");
  PutPrintText(n, 66, monthName, 9);
  PrintTheLine(n);
  PrintBlankLine(n);
  ClearPrintLine(n);
  PutPrintText(n, 0,
               "Code Description                          Budget     Actual    Difference       ");
  PrintTheLine(n);
  PutPrintText(n, 0, kRule);
  PrintTheLine(n);
  PrintBlankLine(n);
}

// Budget, actual and difference (7 digits each) at their columns.
void PutFigures(Norva& n, const char* budget, const char* actual, const char* difference) {
  PutPrintDollars(n, 41, budget, 7);
  PutPrintDollars(n, 52, actual, 7);
  PutPrintAmount(n, 65, difference, 7, 0);
}

void Add7(char* field, const char* value) { AddDigitsNoCarry(field + 6, value + 6, field + 6, 7); }

}  // namespace

void PrintBudgetComparison(Norva& n) {
  const int month = AskMonth(n);
  if (month < 0) return;
  const char* monthName = kComparisonMonths[month] + 2;

  CategorySummaryTable table;
  if (!BuildCategorySummary(n, SummaryScope::kAllBanksThroughMonth, kComparisonMonths[month],
                            table)) {
    return;
  }
  PrintComparisonHeader(n, monthName, true);
  int lines = 5;
  char totalBudget[7], totalActual[7], totalDifference[7];
  std::memset(totalBudget, '0', 7);
  std::memset(totalActual, '0', 7);
  std::memset(totalDifference, '0', 7);
  for (const SummaryEntry& entry : table.Entries()) {
    char budget[7];
    std::memset(budget, '0', sizeof budget);
    for (int m = 0; m <= month; ++m) Add7(budget, entry.monthlyBudget[m]);
    Add7(totalBudget, budget);

    // Rounded half up to whole dollars, once per category.
    static constexpr char kHalfDollar[9] = {'0', '0', '0', '0', '0', '0', '0', '5', '0'};
    char rounded[9];
    AddDigitsNoCarry(entry.actualTotal + 8, kHalfDollar + 8, rounded + 8, 9);
    const char* actual = rounded;  // its seven integer digits
    Add7(totalActual, actual);

    char difference[7];
    SubtractDigitsNoCarry(actual + 6, budget + 6, difference + 6, 7);
    Add7(totalDifference, difference);

    ClearPrintLine(n);
    PutPrintText(n, 1, entry.code, 2);
    PutPrintText(n, 5, entry.description, 30);
    PutFigures(n, budget, actual, difference);
    PrintTheLine(n);
    if (++lines > kPageLines) {
      PrintComparisonHeader(n, monthName, false);
      lines = 5;
    }
  }
  ClearPrintLine(n);
  PutPrintText(n, 0, kRule);
  PrintTheLine(n);
  PrintBlankLine(n);
  ClearPrintLine(n);
  PutPrintText(n, 5, "Totals");
  PutFigures(n, totalBudget, totalActual, totalDifference);
  PrintTheLine(n);
  PrintFormFeed(n);
  EndPrintJob(n);
}

}  // namespace norva
