/*
 * Prints category totals as a paged report and shows the bank balances on a single screen. Both
 * read their files to the end before putting out a heading, so a file that cannot be opened leaves
 * no half-made page or table. Printed lines are composed one at a time in the shared print line,
 * which is cleared first so that no text of the line before remains.
 */
#include "reports/summaries.h"

#include "console/digit_string.h"
#include "console/digits.h"
#include "console/paginator.h"
#include "console/print.h"
#include "console/screen.h"
#include "household/bank_balances.h"
#include "household/files.h"
#include "reports/report_files.h"
#include "reports/report_lines.h"

namespace norva {
namespace {

// 50 categories a page; one blank line before the closing rule.
constexpr PageLayout kPages{.bodyLines = 50, .closingGap = 1};
// The dashes mark the columns the lines below use: code within 0 to 3, description from 5, amount
// from 41. Moving a field means changing this rule and the heading too.
constexpr char kSummaryRule[] = "---- --------------------------------    ----------";

void PrintSummaryHeader(Norva& n, SummaryScope scope) {
  ClearPrintLine(n);
  PutPrintText(n, 0, "TRANSACTION SUMMARY");
  if (scope == SummaryScope::kCurrentBank) {
    PutPrintText(n, 21, n.currentBankName, sizeof n.currentBankName);
  } else {
    PutPrintText(n, 21, "All Banks");
  }
  PrintTheLine(n);
  PrintBlankLine(n);
  ClearPrintLine(n);
  PutPrintText(n, 0, "Tran Description                             Amount");
  PrintTheLine(n);
  ClearPrintLine(n);
  PutPrintText(n, 0, kSummaryRule);
  PrintTheLine(n);
  PrintBlankLine(n);
}

}  // namespace

void PrintCategorySummary(Norva& n, SummaryScope scope) {
  CategorySummaryTable table;
  if (!BuildCategorySummary(n, scope, nullptr, table)) return;
  Paginator pages(n, kPages, [&] { PrintSummaryHeader(n, scope); });
  pages.Begin();
  for (const SummaryEntry& entry : table.Entries()) {
    ClearPrintLine(n);
    PutPrintText(n, 1, entry.code, 2);
    PutPrintText(n, 5, entry.description, 30);
    PutPrintAmount(n, 41, Amount(entry.actualTotal));
    // Sends the line and counts it towards the 50 of the page; PrintTheLine here would bypass that
    // count.
    pages.Line();
  }
  pages.EndItems();
  ClearPrintLine(n);
  PutPrintText(n, 0, kSummaryRule);
  PrintTheLine(n);
  PrintBlankLine(n);
  ClearPrintLine(n);
  PutPrintText(n, 5, "TOTAL");
  PutPrintAmount(n, 41, Amount(table.GrandTotal()));
  PrintTheLine(n);
  pages.End();
  EndPrintJob(n);
}

void ShowBankBalances(Norva& n) {
  TransactionSource trans;
  if (!OpenTransactionsForReport(n, trans)) return;
  BankBalancePass pass(OtherTypes::kPassedOver);
  while (const TransactionRecord* r = trans.NextInPlace()) pass.Count(*r);
  trans.Close();
  const BankBalances& balances = pass.Result();
  // The screen shows 9-digit amounts: the last 9 digits of each balance.
  const auto shown = [](const char(&balance)[kWideDigits]) {
    // Higher digits are dropped without notice: 1234567890 cents would show as 2345678.90.
    return WideAmount(balance).Low<kAmountDigits>();
  };

  BankTable banks;
  if (LoadBankTable(n.host.Files(), banks) == OpenResult::kFailed) {
    ShowOpenError(n, kBankFileName);
    return;
  }

  ClearScreen(n);
  ShowReportTitle(n, "NORVA xxx      BANK SUMMARY     C04");
  PutText(n, "Bank", 5, 18);
  PutText(n, "Balance", 5, 54);
  FillChars(n, 6, 18, 43, '-');
  for (int bank = 0; bank < kBankCount; ++bank) {
    // Banks start at row 7 and the closing rule stands fixed at row 16, so there is room for nine,
    // which is also as far as the single character `digit` can number them.
    const int row = 7 + bank;
    const char digit = static_cast<char>('1' + bank);
    PutText(n, &digit, row, 18, 1);
    PutText(n, banks.slots[bank].name, row, 20, sizeof banks.slots[bank].name);
    ShowAmount(n, shown(balances.balance[bank]), row, 51, false);
  }
  FillChars(n, 16, 18, 43, '-');
  PutText(n, "Total", 17, 18);
  ShowAmount(n, shown(balances.total), 17, 51, false);
  FillChars(n, 18, 18, 43, '=');
  PutText(n, "Press ENTER to return", 23, 5);
  WaitForAnyKey(n);
}

}  // namespace norva
