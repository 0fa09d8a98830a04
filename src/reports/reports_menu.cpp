#include "reports/reports_menu.h"

#include <cstring>

#include "charts/graphs_menu.h"
#include "console/field_entry.h"
#include "console/screen.h"
#include "reports/printout_viewer.h"
#include "reports/register.h"
#include "reports/report_files.h"
#include "reports/report_lines.h"
#include "reports/summaries.h"
#include "ui/help_viewer.h"
#include "ui/menu_driver.h"

namespace norva {
namespace {

constexpr uint16_t kReportsHelpTopic = 10;
constexpr uint16_t kSelectionHelpTopic = 20;

void DrawReportsMenu(Norva& n) {
  ClearScreen(n);
  ShowReportTitle(n, "NORVA xxx    PRINT REPORTS      C01");
  ShowBankName(n);
  ShowMenuGuide(n, 8, GuideCells::kPadded);
}

void DrawSelectionMenu(Norva& n) {
  ClearScreen(n);
  ShowReportTitle(n, "NORVA xxx    REPORT SELECTION   R02");
  ShowMenuGuide(n, 8, GuideCells::kPadded);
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
    if (!CheckCalendarDate(n, field.data())) continue;
    std::memcpy(date, field.data(), field.size());
    return true;
  }
}

// Takes the highlight bar off the selection menu (below its table).
void TakeOffHighlightBar(Norva& n);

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

// --- The selection menu R02 ------------------------------------------------

// What a selection item leaves behind.
enum class SelectionStep {
  kAskAgain,  // the selection menu is shown again
  kRun,       // the register runs on the selection
  kBack,      // back to the reports menu
};

using SelectionAction = SelectionStep (*)(Norva& n, RegisterSelection& selection);

template <RegisterSelection::Kind kKind>
SelectionStep Select(Norva&, RegisterSelection& selection) {
  selection.kind = kKind;
  return SelectionStep::kRun;
}

SelectionStep SelectFromDate(Norva& n, RegisterSelection& selection) {
  if (!AskStartDate(n, selection.startDate)) return SelectionStep::kAskAgain;
  selection.kind = RegisterSelection::kFromDate;
  return SelectionStep::kRun;
}

SelectionStep SelectCategory(Norva& n, RegisterSelection& selection) {
  if (!AskCategory(n, selection.category)) return SelectionStep::kAskAgain;
  selection.kind = RegisterSelection::kCategory;
  return SelectionStep::kRun;
}

SelectionStep SelectionHelp(Norva& n, RegisterSelection&) {
  ShowHelp(n, kSelectionHelpTopic);
  return SelectionStep::kAskAgain;
}

SelectionStep SelectionBack(Norva&, RegisterSelection&) { return SelectionStep::kBack; }

constexpr MenuEntry<SelectionAction> kSelectionItems[] = {
    {{"A - Print/Display ALL", 'A', key::kF3}, Select<RegisterSelection::kAll>},
    {{"D - Print/Display by Start Date", 'D', key::kF3}, SelectFromDate},
    {{"S - Print/Display Selected Categories", 'S', key::kF3}, SelectCategory},
    {{"U - Print/Display Uncleared Items", 'U', key::kF3}, Select<RegisterSelection::kUncleared>},
    {{"H - HELP                          (F1)", 'H', key::kF1}, SelectionHelp},
    {{"E - Return to Prior Menu      (ESCape)", 'E', kNoFunctionKey}, SelectionBack},
};
constexpr MenuTable kSelectionMenu{39, 4, 21, kSelectionItems};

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

// What an item of the reports menu leaves behind.
enum class ReportsStep {
  kStay,    // the reports menu is shown again, trans.fil kept
  kReopen,  // a report ran to its end: trans.fil is opened afresh
  kLeave,   // back to the main menu (E, Escape, or trans.fil lost)
};

// The selection menu until a register runs to its end (kReopen), E or
// Escape (kStay), or trans.fil cannot be opened again (kLeave).
ReportsStep RunSelectionMenu(Norva& n, TransactionSource& trans, ReportMode mode) {
  for (;;) {
    RegisterTotals totals;
    ClearRegisterTotals(totals);
    DrawSelectionMenu(n);
    RegisterSelection selection;
    const int choice = RunMenuPlain(n, kSelectionMenu);
    const SelectionStep step =
        choice == kMenuEscape ? SelectionStep::kBack : kSelectionItems[choice].action(n, selection);
    if (step == SelectionStep::kBack) return ReportsStep::kStay;
    if (step == SelectionStep::kAskAgain) continue;
    if (RunRegister(n, trans, selection, mode, totals) == RegisterEnd::kFinished) {
      return ReportsStep::kReopen;
    }
    // Given up at "Press Enter for More": the next run reads from the
    // first record again.
    trans.Close();
    if (!OpenTransactionsForReport(n, trans)) return ReportsStep::kLeave;
    mode = ReportMode::kDisplay;
  }
}

// --- The reports menu C01 ---------------------------------------------------

using ReportsAction = ReportsStep (*)(Norva& n, TransactionSource& trans);

template <ReportMode kMode>
ReportsStep Register(Norva& n, TransactionSource& trans) {
  return RunSelectionMenu(n, trans, kMode);
}

template <SummaryScope kScope>
ReportsStep Summary(Norva& n, TransactionSource&) {
  PrintCategorySummary(n, kScope);
  return ReportsStep::kReopen;
}

ReportsStep Balances(Norva& n, TransactionSource&) {
  ShowBankBalances(n);
  return ReportsStep::kReopen;
}

ReportsStep ViewPrintouts(Norva& n, TransactionSource&) {
  RunPrintoutViewer(n);
  return ReportsStep::kStay;
}

// The charts read the files themselves; trans.fil is read from its start
// again afterwards, as after a report.
ReportsStep Graphs(Norva& n, TransactionSource&) {
  RunGraphsMenu(n);
  return ReportsStep::kReopen;
}

ReportsStep ReportsHelp(Norva& n, TransactionSource&) {
  ShowHelp(n, kReportsHelpTopic);
  return ReportsStep::kStay;
}

ReportsStep ReportsLeave(Norva&, TransactionSource&) { return ReportsStep::kLeave; }

constexpr MenuEntry<ReportsAction> kReportsItems[] = {
    {{"R - Print Check Register", 'R', key::kF3, {"Prints Check", "Register on", "Printer"}},
     Register<ReportMode::kPrint>},
    {{"D - Display Check Register", 'D', key::kF3, {"Displays Check", "Register on", "Screen"}},
     Register<ReportMode::kDisplay>},
    {{"S - Print Summary by Category Code",
      'S',
      key::kF3,
      {"Prints Summary", "on Printer for", "current bank."}},
     Summary<SummaryScope::kCurrentBank>},
    {{"T - Print All Bank Summary",
      'T',
      key::kF3,
      {"Prints Summary", "on Printer for", "all banks."}},
     Summary<SummaryScope::kAllBanks>},
    {{"B - Display All Bank Balances", 'B', key::kF3, {"Displays Balance", "for each Bank."}},
     Balances},
    {{"V - View Printed Reports",
      'V',
      kNoFunctionKey,
      {"Shows what was", "printed, page by", "page, on the", "screen."}},
     ViewPrintouts},
    {{"G - Graphs",
      'G',
      kNoFunctionKey,
      {"Charts of", "spending, budgets,", "income and", "balances."}},
     Graphs},
    {{"H - HELP                     (F1)", 'H', key::kF1, {"Displays", "Help", "Screen"}},
     ReportsHelp},
    {{"E - Return to Prior Menu (ESCape)", 'E', kNoFunctionKey, {"Return to", "Main Menu"}},
     ReportsLeave},
};
constexpr MenuTable kReportsMenu{34, 4, 22, kReportsItems};

}  // namespace

void RunReportsMenu(Norva& n) {
  for (;;) {
    TransactionSource trans;
    if (!OpenTransactionsForReport(n, trans)) return;
    ReportsStep step = ReportsStep::kStay;
    while (step == ReportsStep::kStay) {
      DrawReportsMenu(n);
      const int choice = RunMenu(n, kReportsMenu);
      step = choice == kMenuEscape ? ReportsStep::kLeave : kReportsItems[choice].action(n, trans);
    }
    if (step == ReportsStep::kLeave) return;
  }
}

}  // namespace norva
