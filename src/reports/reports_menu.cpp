#include "reports/reports_menu.h"

#include <cstring>

#include "charts/graphs_menu.h"
#include "console/field_entry.h"
#include "console/screen.h"
#include "reports/register.h"
#include "reports/report_files.h"
#include "reports/report_lines.h"
#include "reports/summaries.h"
#include "ui/help_viewer.h"
#include "ui/menu_driver.h"

namespace norva {
namespace {

constexpr uint8_t kF3 = 0x3D;
constexpr uint8_t kNoFunctionKey = 0x1B;

enum ReportsItem {
  kPrintRegister,
  kDisplayRegister,
  kBankSummary,
  kAllBankSummary,
  kBalances,
  kGraphs,
  kReportsHelp,
  kReportsLeave
};

constexpr MenuItem kReportsItems[] = {
    {"R - Print Check Register", 'R', kF3, {"Prints Check", "Register on", "Printer"}},
    {"D - Display Check Register", 'D', kF3, {"Displays Check", "Register on", "Screen"}},
    {"S - Print Summary by Category Code",
     'S',
     kF3,
     {"Prints Summary", "on Printer for", "current bank."}},
    {"T - Print All Bank Summary", 'T', kF3, {"Prints Summary", "on Printer for", "all banks."}},
    {"B - Display All Bank Balances", 'B', kF3, {"Displays Balance", "for each Bank."}},
    {"G - Graphs", 'G', kF3, {"Charts of", "spending, budgets,", "income and", "balances."}},
    {"H - HELP                     (F1)", 'H', key::kF1, {"Displays", "Help", "Screen"}},
    {"E - Return to Prior Menu (ESCape)", 'E', kNoFunctionKey, {"Return to", "Main Menu"}},
};
constexpr MenuTable kReportsMenu{34, 4, 22, kReportsItems};

enum SelectionItem {
  kSelectAll,
  kSelectFromDate,
  kSelectCategory,
  kSelectUncleared,
  kSelectionHelp,
  kSelectionLeave
};

constexpr MenuItem kSelectionItems[] = {
    {"A - Print/Display ALL", 'A', kF3},
    {"D - Print/Display by Start Date", 'D', kF3},
    {"S - Print/Display Selected Categories", 'S', kF3},
    {"U - Print/Display Uncleared Items", 'U', kF3},
    {"H - HELP                          (F1)", 'H', key::kF1},
    {"E - Return to Prior Menu      (ESCape)", 'E', kNoFunctionKey},
};
constexpr MenuTable kSelectionMenu{39, 4, 21, kSelectionItems};

constexpr uint16_t kReportsHelpTopic = 10;
constexpr uint16_t kSelectionHelpTopic = 20;

void DrawReportsMenu(Norva& n) {
  ClearScreen(n);
  ShowReportTitle(n, "NORVA xxx    PRINT REPORTS      C01");
  ShowBankName(n);
  ShowMenuGuide(n);
}

void DrawSelectionMenu(Norva& n) {
  ClearScreen(n);
  ShowReportTitle(n, "NORVA xxx    REPORT SELECTION   R02");
  ShowMenuGuide(n);
}

// The start date of item D; false on Escape.
bool AskStartDate(Norva& n, char* date) {
  PutText(n, "Enter Starting Date", 20, 5);
  HighlightText(n, 20, 5, 19);
  PutText(n, "ESCape to return to Menu", 20, 40);
  for (;;) {
    SetCursor(n, 20, 27);
    KeyFlags flags;
    InputBuffer input(6);
    ReadDigits(n, flags, input);
    if (flags.Escape()) return false;
    if (input.count == 0) continue;
    if (!CheckDateLength(n, input.count)) continue;
    DateField field = NormalizeDateInput(input.chars, input.count);
    std::memcpy(date, field.data(), field.size());
    return true;
  }
}

// The highlight bar is wherever the user left it, which need not be the
// item chosen by its letter; it is found by its attribute.
void TakeOffHighlightBar(Norva& n) {
  const uint8_t bar = HighlightAttr(n.config.menuAttr);
  const int col = kSelectionMenu.leftCol + 1;
  for (int i = 0; i < static_cast<int>(kSelectionMenu.items.size()); ++i) {
    const int row = kSelectionMenu.topRow + 1 + i;
    if (n.host.Video().cells[row * kScreenCols + col].attr == bar) SetPlainAttr(n, row, col, 40);
  }
}

// The category code of item S, as typed and padded with blanks; false on
// Escape.
bool AskCategory(Norva& n, char* code) {
  TakeOffHighlightBar(n);
  char field[22];
  std::memset(field, ' ', sizeof field);
  std::memcpy(field, "Enter Category Code", 19);
  PutText(n, field, 20, 5, sizeof field);
  HighlightText(n, 20, 5, sizeof field);
  PutText(n, "ESCape to return to Menu", 24, 2);
  SetCursor(n, 20, 30);
  KeyFlags flags;
  InputBuffer input(3);
  ReadText(n, flags, input);
  if (flags.Escape()) return false;
  code[0] = input.count > 0 ? input.chars[0] : ' ';
  code[1] = input.count > 1 ? input.chars[1] : ' ';
  return true;
}

enum class SelectionEnd {
  kBackToMenu,  // E or Escape: the reports menu is drawn again, trans.fil kept
  kReportRun,   // a register ran to its end: trans.fil is opened afresh
  kFileLost,    // trans.fil could not be opened again
};

SelectionEnd RunSelectionMenu(Norva& n, TransactionSource& trans, ReportMode mode) {
  for (;;) {
    RegisterTotals totals;
    ClearRegisterTotals(totals);
    DrawSelectionMenu(n);
    RegisterSelection selection;
    switch (RunMenuPlain(n, kSelectionMenu)) {
      case kSelectAll:
        selection.kind = RegisterSelection::kAll;
        break;
      case kSelectFromDate:
        if (!AskStartDate(n, selection.startDate)) continue;
        selection.kind = RegisterSelection::kFromDate;
        break;
      case kSelectCategory:
        if (!AskCategory(n, selection.category)) continue;
        selection.kind = RegisterSelection::kCategory;
        break;
      case kSelectUncleared:
        selection.kind = RegisterSelection::kUncleared;
        break;
      case kSelectionHelp:
        ShowHelp(n, kSelectionHelpTopic);
        continue;
      default:
        return SelectionEnd::kBackToMenu;
    }
    if (RunRegister(n, trans, selection, mode, totals) == RegisterEnd::kFinished) {
      return SelectionEnd::kReportRun;
    }
    // Given up at "Press Enter for More": the next run reads from the
    // first record again.
    trans.Close();
    if (!OpenTransactionsForReport(n, trans)) return SelectionEnd::kFileLost;
    mode = ReportMode::kDisplay;
  }
}

}  // namespace

void RunReportsMenu(Norva& n) {
  for (;;) {
    TransactionSource trans;
    if (!OpenTransactionsForReport(n, trans)) return;
    bool reopen = false;
    while (!reopen) {
      DrawReportsMenu(n);
      SelectionEnd end = SelectionEnd::kBackToMenu;
      switch (RunMenu(n, kReportsMenu)) {
        case kPrintRegister:
          end = RunSelectionMenu(n, trans, ReportMode::kPrint);
          break;
        case kDisplayRegister:
          end = RunSelectionMenu(n, trans, ReportMode::kDisplay);
          break;
        case kBankSummary:
          PrintCategorySummary(n, SummaryScope::kCurrentBank);
          end = SelectionEnd::kReportRun;
          break;
        case kAllBankSummary:
          PrintCategorySummary(n, SummaryScope::kAllBanks);
          end = SelectionEnd::kReportRun;
          break;
        case kBalances:
          ShowBankBalances(n);
          end = SelectionEnd::kReportRun;
          break;
        case kGraphs:
          RunGraphsMenu(n);
          end = SelectionEnd::kReportRun;
          break;
        case kReportsHelp:
          ShowHelp(n, kReportsHelpTopic);
          break;
        default:
          return;
      }
      if (end == SelectionEnd::kFileLost) return;
      reopen = end == SelectionEnd::kReportRun;
    }
  }
}

}  // namespace norva
