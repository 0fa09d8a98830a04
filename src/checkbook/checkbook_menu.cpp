#include "checkbook/checkbook_menu.h"

#include <algorithm>
#include <cstring>
#include <functional>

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

enum MenuItemIndex {
  kChecks,
  kDeposits,
  kInterest,
  kServiceCharges,
  kBalance,
  kChange,
  kSort,
  kRecurring,
  kPrintChecks,
  kImport,
  kHelp,
  kLeave
};

constexpr uint8_t kF9 = 0x43;
constexpr uint8_t kNoFunctionKey = 0x1B;

// "(F1)" and "(ESCape)" end at the label's last but one column, as on the
// main menu.
constexpr MenuItem kItems[] = {
    {"C - Enter Checks", 'C', kF9},
    {"D - Enter Deposits", 'D', kF9},
    {"I - Enter Interest", 'I', kF9},
    {"S - Enter Service Charges", 'S', kF9},
    {"B - Balance Checkbook", 'B', kF9},
    {"G - Change Entries", 'G', kF9},
    {"T - Sort Transactions by Date", 'T', kF9},
    {"R - Recurring Check File", 'R', kF9},
    {"P - Print Checks", 'P', kF9},
    {"M - Import Bank Statement", 'M', kF9},
    {"H - HELP                     (F1) ", 'H', key::kF1},
    {"E - Return to Prior Menu (ESCape) ", 'E', kNoFunctionKey},
};
constexpr MenuTable kMenu{34, 4, 22, kItems};

constexpr uint16_t kHelpTopic = 103;

constexpr const char* kHints[] = {"Key in letter", "code or position", "highlight and",
                                  "press ENTER"};

void DrawMenuScreen(Norva& n, CheckbookSession& s) {
  ClearScreen(n);
  ShowScreenTitle(n, "TRANSACTION MENU", "A01");
  PutText(n, n.currentBankName, 3, 1, sizeof n.currentBankName);
  HighlightText(n, 3, 1, sizeof n.currentBankName);
  for (int i = 0; i < 4; ++i) PutText(n, kHints[i], 8 + i, 2);
  const CheckNumberEntry& working = WorkingEntry(n, s);
  PutText(n, "Last Date Entered", 23, 5);
  PutText(n, working.lastDate, 23, 24, sizeof working.lastDate);
  PutText(n, "Last Check Number Entered", 23, 36);
  PutText(n, working.lastCheckNumber, 23, 62, sizeof working.lastCheckNumber);
  SetCursor(n, 12, 2);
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

void RunMenuLoop(Norva& n, CheckbookSession& s, const std::function<void()>& saveTable,
                 const CheckbookMenuHooks& hooks);

}  // namespace

void RunCheckbookMenu(Norva& n) { RunCheckbookMenuWith(n, CheckbookMenuHooks{}); }

void RunCheckbookMenuWith(Norva& n, const CheckbookMenuHooks& hooks) {
  CheckbookSession s;
  if (!OpenForAppending(n, s)) return;
  FileSystem& fs = n.host.Files();
  // A cknr.fil that is there but cannot be read is left alone: writing the
  // zeros the table then holds over it would lose every bank's numbers.
  const bool keepTableFile =
      LoadCheckNumberTable(fs, s.table) == OpenResult::kFailed && fs.Exists(kCheckNumberFileName);
  // The last dates and check numbers reach cknr.fil here; when they cannot,
  // the user is told before the main menu covers the message.
  auto saveTable = [&] {
    if (!keepTableFile && SaveCheckNumberTable(fs, s.table)) return;
    ShowError(n, "Write Error CKNR.FIL");
    WaitForAnyKey(n);
  };
  try {
    RunMenuLoop(n, s, saveTable, hooks);
  } catch (const RunInterrupted&) {
    // The run is ending (Ctrl-C, a closed terminal): keep what leaving
    // would keep, without waiting for a key there is no one to press.
    CloseTransactions(s);
    if (!keepTableFile) SaveCheckNumberTable(fs, s.table);
    throw;
  }
}

namespace {

// The menu from its first drawing until the user leaves it.
void RunMenuLoop(Norva& n, CheckbookSession& s, const std::function<void()>& saveTable,
                 const CheckbookMenuHooks& hooks) {
  for (;;) {
    DrawMenuScreen(n, s);
    const int item = RunMenuPlain(n, kMenu);
    bool fromStart = false;  // the module may have closed or moved trans.fil
    switch (item) {
      case kChecks:
        RunEntryScreen(n, s, EntryKind::kCheck);
        break;
      case kDeposits:
        RunEntryScreen(n, s, EntryKind::kDeposit);
        break;
      case kInterest:
        RunEntryScreen(n, s, EntryKind::kInterest);
        break;
      case kServiceCharges:
        RunEntryScreen(n, s, EntryKind::kServiceCharge);
        break;
      case kBalance:
        RunBalanceCheckbook(n, s);
        fromStart = true;
        break;
      case kChange:
        RunChangeEntries(n, s);
        fromStart = true;
        break;
      case kSort:
        SortByDate(n, s);
        fromStart = true;
        break;
      case kRecurring:
        RunRecurringChecks(n);
        break;
      case kPrintChecks:
        // The table as it stands reaches cknr.fil first; check printing
        // works on it and saves it again when it ends.
        saveTable();
        CloseTransactions(s);
        RunCheckPrinting(n, s, saveTable);
        fromStart = true;
        break;
      case kImport:
        // The import rewrites trans.fil whole.
        CloseTransactions(s);
        if (hooks.importStatement) hooks.importStatement(n);
        fromStart = true;
        break;
      case kHelp:
        ShowHelp(n, kHelpTopic);
        break;
      case kLeave:
      case kMenuEscape:
      default:
        CloseTransactions(s);
        saveTable();
        return;
    }
    if (fromStart && !OpenForAppending(n, s)) {
      // The dates and check numbers entered so far are kept, as on leaving.
      saveTable();
      return;
    }
  }
}

}  // namespace
}  // namespace norva
