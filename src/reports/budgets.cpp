/*
 * Runs the budget menu in a loop and prints the listing of monthly budgets. The loop draws the
 * menu, turns the chosen index into an action from a constant table, calls it and ends once an
 * action returns kLeave. The actions share one file handle owned by the loop: the display and
 * change screens work with it, while the listings close it before they print. The listing makes a
 * single pass over the live categories and tells the paginator how many lines each one took.
 */
#include "reports/budgets.h"

#include "console/digit_string.h"
#include "console/digits.h"
#include "console/paginator.h"
#include "console/print.h"
#include "console/screen.h"
#include "lookups/category_window.h"
#include "reports/budget_screen.h"
#include "reports/comparison.h"
#include "reports/report_files.h"
#include "reports/report_lines.h"
#include "ui/help_viewer.h"
#include "ui/menu_driver.h"

namespace norva {
namespace {

constexpr uint16_t kBudgetHelpTopic = 50;

// Three lines a category (its two lines and a blank one), 19 a page.
constexpr int kCategoryLines = 3;
// Must stay a multiple of kCategoryLines: 57 lines are 19 whole categories, so a page fills up
// right after a blank line and not between the two halves of a year.
constexpr PageLayout kPages{.bodyLines = 19 * kCategoryLines};
// Each field is seven wide with one blank after it: 25 to 31, then 33. The last ends at 71, which
// leaves 73 for the yearly total.
constexpr int kMonthColumns[6] = {25, 33, 41, 49, 57, 65};

void PrintBudgetHeader(Norva& n) {
  ClearPrintLine(n);
  PutPrintText(n, 0, "B U D G E T   F I L E");
  PutPrintText(n, 72, n.dates.display, sizeof n.dates.display);
  PrintTheLine(n);
  PrintBlankLine(n);
  ClearPrintLine(n);
  PutPrintText(n, 0,
               "Code Description         Jan/Jul Feb/Aug Mar/Sep Apr/Oct May/Nov Jun/Dec   Total");
  PrintTheLine(n);
  ClearPrintLine(n);
  PutPrintText(n, 0,
               "---- ------------------- ------- ------- ------- ------- ------- ------- -------");
  PrintTheLine(n);
  PrintBlankLine(n);
}

// Six months' budgets from `firstMonth` on the print line.
void PutHalfYear(Norva& n, const CategoryRecord& record, int firstMonth) {
  // firstMonth is 0 or 6; anything above 6 would read past December.
  for (int i = 0; i < 6; ++i) {
    PutPrintDollars(n, kMonthColumns[i], record.monthlyBudget[firstMonth + i], 7);
  }
}

}  // namespace

void PrintAllBudgets(Norva& n) {
  CategorySource categories;
  if (!OpenCategoriesForReport(n, categories)) return;
  Paginator pages(n, kPages, [&] { PrintBudgetHeader(n); });
  pages.Begin();
  CategoryRecord record;
  while (NextLiveCategory(categories, record)) {
    Dollars yearly;
    // The sum keeps seven digits, so twelve budgets of 9500000 make 114000000 and print as
    // 4000000.
    for (const auto& month : record.monthlyBudget) yearly += Dollars(month);
    ClearPrintLine(n);
    PutPrintText(n, 1, record.code, 2);
    PutPrintText(n, 5, record.description, 20);
    PutHalfYear(n, record, 0);
    PrintTheLine(n);
    ClearPrintLine(n);
    PutHalfYear(n, record, 6);
    PutPrintDollars(n, 73, yearly);
    PrintTheLine(n);
    PrintBlankLine(n);
    pages.Count(kCategoryLines);
  }
  pages.End();
  EndPrintJob(n);
}

namespace {

// What the budget items work on: tcode.fil as the display and change
// screens keep it open between their uses; closed before the listings read
// the file and on leaving.
using BudgetAction = MenuStep (*)(Norva& n, std::unique_ptr<RecordFile>& budgetFile);

// The mode is a template argument so that each instance has the plain BudgetAction signature the
// menu table needs.
template <BudgetScreenMode kMode>
MenuStep BudgetScreen(Norva& n, std::unique_ptr<RecordFile>& budgetFile) {
  RunBudgetScreen(n, kMode, budgetFile);
  return MenuStep::kStay;
}

template <void (*kPrint)(Norva& n)>
MenuStep BudgetListing(Norva& n, std::unique_ptr<RecordFile>& budgetFile) {
  // Leaves the caller's pointer empty, so the next display or change starts without an open file.
  budgetFile.reset();
  kPrint(n);
  return MenuStep::kStay;
}

MenuStep CategoryCodes(Norva& n, std::unique_ptr<RecordFile>&) {
  ShowCategoryWindow(n, CategoryWindowCall::kFromMenu);
  return MenuStep::kStay;
}

MenuStep BudgetHelp(Norva& n, std::unique_ptr<RecordFile>&) {
  ShowHelp(n, kBudgetHelpTopic);
  return MenuStep::kStay;
}

MenuStep BudgetLeave(Norva&, std::unique_ptr<RecordFile>&) { return MenuStep::kLeave; }

constexpr MenuEntry<BudgetAction> kBudgetItems[] = {
    {{"D - Display Budget", 'D', key::kF9}, BudgetScreen<BudgetScreenMode::kDisplay>},
    {{"C - Change Budget", 'C', key::kF9}, BudgetScreen<BudgetScreenMode::kChange>},
    {{"P - Print All Budgets", 'P', key::kF9}, BudgetListing<PrintAllBudgets>},
    {{"X - Print Expense to Budget Comparison", 'X', key::kF9},
     BudgetListing<PrintBudgetComparison>},
    {{"T - Transaction/Category Codes", 'T', key::kF9}, CategoryCodes},
    {{"H - HELP                         (F1)", 'H', key::kF1}, BudgetHelp},
    {{"E - Return to Prior Menu     (ESCape)", 'E', kNoFunctionKey}, BudgetLeave},
};
constexpr MenuTable kBudgetMenu{38, 4, 20, kBudgetItems};

}  // namespace

void RunBudgetMenu(Norva& n) {
  std::unique_ptr<RecordFile> budgetFile;
  for (;;) {
    ClearScreen(n);
    ShowReportTitle(n, "NORVA xxx       BUDGET MENU     U01");
    ShowMenuGuide(n, 8, GuideCells::kPadded);
    const int choice = RunMenuPlain(n, kBudgetMenu);
    // Escape is tested first because kMenuEscape is no index into kBudgetItems.
    const BudgetAction action = choice == kMenuEscape ? BudgetLeave : kBudgetItems[choice].action;
    if (action(n, budgetFile) == MenuStep::kLeave) return;
  }
}

}  // namespace norva
