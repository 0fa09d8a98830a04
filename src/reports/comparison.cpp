/*
 * Prints what was budgeted and what was spent per category through a chosen month. The month
 * prompt yields an index into a table whose strings serve twice: their two digits select the
 * transactions for the summary, and the name behind them goes into the page header. Printing
 * starts only when the summary has been built, so Escape or a failed build leaves no partial
 * printout.
 */
#include "reports/comparison.h"

#include <cstring>

#include "console/digit_string.h"
#include "console/field_entry.h"
#include "console/paginator.h"
#include "console/print.h"
#include "console/screen.h"
#include "household/category_summary.h"
#include "reports/report_files.h"
#include "reports/report_lines.h"

namespace norva {
namespace {

constexpr PageLayout kPages{.bodyLines = 56};  // categories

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
  // The prompt stays on the screen while this repeats; a refused entry shows its message and the
  // cursor returns to the field.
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
      // Compared as text: "03" gives 2, while "13", "00" and " 3" match no entry and fall through
      // to the message below.
      if (std::memcmp(kComparisonMonths[m], input.chars, 2) == 0) return m;
    }
    ShowError(n, "Month must be 01 thru 12");
  }
}

void PrintComparisonHeader(Norva& n, const char* monthName) {
  ClearPrintLine(n);
  PutPrintText(n, 0, "E X P E N S E   T O   B U D G E T   C O M P A R I S O N      Thru ");
  PutPrintText(n, 66, monthName, 9);
  PrintTheLine(n);
  PrintBlankLine(n);
  ClearPrintLine(n);
  PutPrintText(n, 0,
               "Code Description                          Budget     Actual    Difference       ");
  PrintTheLine(n);
  // The rule is 80 characters long with its trailing blanks, so it overwrites the whole heading
  // line without a clear.
  PutPrintText(n, 0, kRule);
  PrintTheLine(n);
  PrintBlankLine(n);
}

// Budget, actual and difference at their columns.
void PutFigures(Norva& n, const Dollars& budget, const Dollars& actual, const Dollars& difference) {
  PutPrintDollars(n, 41, budget);
  PutPrintDollars(n, 52, actual);
  PutPrintAmount(n, 65, difference);
}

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
  Paginator pages(n, kPages, [&] { PrintComparisonHeader(n, monthName); });
  pages.Begin();
  Dollars totalBudget, totalActual, totalDifference;
  for (const SummaryEntry& entry : table.Entries()) {
    Dollars budget;
    // The chosen month is included: for March, index 2, this adds January, February and March.
    for (int m = 0; m <= month; ++m) budget += Dollars(entry.monthlyBudget[m]);
    totalBudget += budget;

    // Rounded half up to whole dollars, once per category.
    static constexpr Amount kHalfDollar("000000050");
    const Dollars actual = (Amount(entry.actualTotal) + kHalfDollar).Whole();
    // Adding the rounded figure makes the total agree with the printed column: two categories of
    // 10.50 show 11 each and total 22, not 21.
    totalActual += actual;

    const Dollars difference = budget - actual;
    totalDifference += difference;

    ClearPrintLine(n);
    PutPrintText(n, 1, entry.code, 2);
    PutPrintText(n, 5, entry.description, 30);
    PutFigures(n, budget, actual, difference);
    // Takes the place of PrintTheLine here and counts the line towards the page.
    pages.Line();
  }
  // The totals below are printed directly and not through pages.Line, so they take no part in the
  // count of 56.
  pages.EndItems();
  ClearPrintLine(n);
  PutPrintText(n, 0, kRule);
  PrintTheLine(n);
  PrintBlankLine(n);
  ClearPrintLine(n);
  PutPrintText(n, 5, "Totals");
  PutFigures(n, totalBudget, totalActual, totalDifference);
  PrintTheLine(n);
  pages.End();
  EndPrintJob(n);
}

}  // namespace norva
