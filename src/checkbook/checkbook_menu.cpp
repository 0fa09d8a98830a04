#include "checkbook/checkbook_menu.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "checkbook/balance.h"
#include "checkbook/change_entries.h"
#include "checkbook/check_printing.h"
#include "checkbook/entry.h"
#include "checkbook/recurring.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/sort.h"
#include "ui/help_viewer.h"
#include "ui/layout.h"
#include "ui/menu_driver.h"

namespace norva {
namespace {

constexpr uint16_t kHelpTopic = 103;

void DrawMenuScreen(Norva& n, CheckbookSession& s) {
  ClearScreen(n);
  ShowScreenTitle(n, "TRANSACTION MENU", "A01");
  PutText(n, n.currentBankName, 3, 1, sizeof n.currentBankName);
  HighlightText(n, 3, 1, sizeof n.currentBankName);
  const CheckNumberEntry& working = WorkingEntry(n, s);
  PutText(n, "Last Date Entered", 23, 5);
  PutText(n, working.lastDate, 23, 24, sizeof working.lastDate);
  PutText(n, "Last Check Number Entered", 23, 36);
  PutText(n, working.lastCheckNumber, 23, 62, sizeof working.lastCheckNumber);
  ShowMenuGuide(n, 8, GuideCells::kText);
}

// Opens trans.fil when it is not open, for the entry screens, which
// append behind its last record.
bool OpenForAppending(Norva& n, CheckbookSession& s) {
  if (s.trans) return true;
  return ReopenTransactions(n, s);
}

void SortByDate(Norva& n, CheckbookSession& s) {
  CloseTransactions(s);
  char status = kSortDateMode;
  SortFile(n, kTransactionFileName, kTransactionBackupName, sizeof(TransactionRecord), 0, 6,
           status);
  if (status == kSortDone) return;
  // trans.fil is whole but not in date order; the user should know before
  // the menu covers it.
  ShowError(n, status == kSortNoWorkArea ? "Not Enough Storage for Sort"
                                         : "Sort Error, TRANS.FIL Unsorted");
  WaitForAnyKey(n);
}

// --- The menu --------------------------------------------------------------

// What the items work on while the menu runs.
struct MenuRun {
  Norva& n;
  CheckbookSession& s;
  // Takes the check-number table to cknr.fil, telling the user when it
  // could not.
  const std::function<void()>& saveTable;
};

// What an item's action leaves behind.
enum class Step {
  kStay,    // the menu is shown again
  kReopen,  // the same, after trans.fil is opened again when it was closed
  kLeave,   // trans.fil is closed and the table saved: back to the caller
};

using MenuAction = std::function<Step(MenuRun&)>;

template <EntryKind kKind>
Step EnterTransactions(MenuRun& r) {
  RunEntryScreen(r.n, r.s, kKind);
  return Step::kStay;
}

Step Balance(MenuRun& r) {
  RunBalanceCheckbook(r.n, r.s);
  return Step::kReopen;
}

Step ChangeEntries(MenuRun& r) {
  RunChangeEntries(r.n, r.s);
  return Step::kReopen;
}

Step Sort(MenuRun& r) {
  SortByDate(r.n, r.s);
  return Step::kReopen;
}

Step RecurringChecks(MenuRun& r) {
  RunRecurringChecks(r.n);
  return Step::kStay;
}

Step PrintChecks(MenuRun& r) {
  // The table as it stands reaches cknr.fil first; check printing works on
  // it and saves it again when it ends.
  r.saveTable();
  CloseTransactions(r.s);
  RunCheckPrinting(r.n, r.s, r.saveTable);
  return Step::kReopen;
}

Step Help(MenuRun& r) {
  ShowHelp(r.n, kHelpTopic);
  return Step::kStay;
}

Step Leave(MenuRun& r) {
  CloseTransactions(r.s);
  r.saveTable();
  return Step::kLeave;
}

// The menu's items, with the application's `added` ones above help.
// "(F1)" and "(ESCape)" end at the label's last but one column, as on the
// main menu; F9 selects the first item, as on every menu of this kind.
std::vector<MenuEntry<MenuAction>> MenuEntries(std::span<const CheckbookMenuItem> added) {
  std::vector<MenuEntry<MenuAction>> entries = {
      {{"C - Enter Checks", 'C', key::kF9}, EnterTransactions<EntryKind::kCheck>},
      {{"D - Enter Deposits", 'D', key::kF9}, EnterTransactions<EntryKind::kDeposit>},
      {{"I - Enter Interest", 'I', key::kF9}, EnterTransactions<EntryKind::kInterest>},
      {{"S - Enter Service Charges", 'S', key::kF9}, EnterTransactions<EntryKind::kServiceCharge>},
      {{"B - Balance Checkbook", 'B', key::kF9}, Balance},
      {{"G - Change Entries", 'G', key::kF9}, ChangeEntries},
      {{"T - Sort Transactions by Date", 'T', key::kF9}, Sort},
      {{"R - Recurring Check File", 'R', key::kF9}, RecurringChecks},
      {{"P - Print Checks", 'P', key::kF9}, PrintChecks},
  };
  for (const CheckbookMenuItem& item : added) {
    entries.push_back({item.item, [&item](MenuRun& r) {
                         item.action(r.n, r.s);
                         return Step::kReopen;
                       }});
  }
  entries.push_back({{"H - HELP                     (F1) ", 'H', key::kF1}, Help});
  entries.push_back({{"E - Return to Prior Menu (ESCape) ", 'E', kNoFunctionKey}, Leave});
  return entries;
}

// The menu from its first drawing until the user leaves it.
void RunMenuLoop(MenuRun& run, std::span<const CheckbookMenuItem> added) {
  const std::vector<MenuEntry<MenuAction>> entries = MenuEntries(added);
  const MenuTable menu{34, 4, 22, std::span<const MenuEntry<MenuAction>>(entries)};
  for (;;) {
    DrawMenuScreen(run.n, run.s);
    const int choice = RunMenuPlain(run.n, menu);
    const Step step = choice == kMenuEscape ? Leave(run) : entries[choice].action(run);
    if (step == Step::kLeave) return;
    if (step == Step::kReopen && !OpenForAppending(run.n, run.s)) {
      // The dates and check numbers entered so far are kept, as on leaving.
      run.saveTable();
      return;
    }
  }
}

}  // namespace

void RunCheckbookMenu(Norva& n) { RunCheckbookMenuWith(n, {}); }

void RunCheckbookMenuWith(Norva& n, std::span<const CheckbookMenuItem> added) {
  CheckbookSession s;
  if (!OpenForAppending(n, s)) return;
  FileSystem& fs = n.host.Files();
  // A cknr.fil that is there but cannot be read is left alone: writing the
  // zeros the table then holds over it would lose every bank's numbers.
  const bool keepTableFile =
      LoadCheckNumberTable(fs, s.table) == OpenResult::kFailed && fs.Exists(kCheckNumberFileName);
  // The last dates and check numbers reach cknr.fil here; when they cannot,
  // the user is told before the main menu covers the message.
  const std::function<void()> saveTable = [&] {
    if (!keepTableFile && SaveCheckNumberTable(fs, s.table)) return;
    ShowError(n, "Write Error CKNR.FIL");
    WaitForAnyKey(n);
  };
  try {
    MenuRun run{n, s, saveTable};
    RunMenuLoop(run, added);
  } catch (const RunInterrupted&) {
    // The run is ending (Ctrl-C, a closed terminal): keep what leaving
    // would keep, without waiting for a key there is no one to press.
    CloseTransactions(s);
    if (!keepTableFile) SaveCheckNumberTable(fs, s.table);
    throw;
  }
}

}  // namespace norva
