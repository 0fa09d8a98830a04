#include "app/main_menu.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/backup_screen.h"
#include "app/books_claim.h"
#include "app/modules.h"
#include "console/keyboard.h"
#include "console/replace_file.h"
#include "console/screen.h"
#include "household/files.h"
#include "ui/menu_driver.h"
#include "ui/refusal.h"
#include "yearend/year_end.h"

namespace norva {
namespace {

constexpr char kConfigFile[] = "norva.cfg";
constexpr char kDefaultBankName[] = "Default Bank Name - Pls Change";
constexpr int kBackupPiece = 2016;  // 126 paragraphs of 16 bytes

constexpr const char* kNoteLines[] = {"NOTE: No Bank File ", "Found.  Default    ",
                                      "Bank Added.  Please", "go to Bank Accounts",
                                      "to change the      ", "default name.      "};

// Reads up to `size` bytes; what a short file does not hold stays as it was.
void ReadInto(File& f, void* record, uint32_t size) { f.Read(record, size); }

bool WriteConfig(FileSystem& fs, const ConfigRecord& config) {
  std::unique_ptr<File> f;
  if (fs.Create(kConfigFile, &f) != OpenResult::kOk) return false;
  return f->Write(&config, sizeof config) == static_cast<int32_t>(sizeof config);
}

void LoadConfig(Norva& n) {
  FileSystem& fs = n.host.Files();
  std::unique_ptr<File> f;
  if (fs.Open(kConfigFile, &f) == OpenResult::kOk) {
    ReadInto(*f, &n.config, sizeof n.config);
    return;
  }
  n.config = kColourOff;
  WriteConfig(fs, n.config);
}

}  // namespace

void ReadConfigOnly(Norva& n) {
  std::unique_ptr<File> f;
  n.config = kColourOff;
  if (n.host.Files().OpenForReading(kConfigFile, &f) == OpenResult::kOk)
    ReadInto(*f, &n.config, sizeof n.config);
}

namespace {

void ShowBanner(Norva& n) {
  static constexpr const char* kLines[] = {
      "",
      "N O R V A",
      "",
      "Household Accounts",
      "",
      "Checkbook  -  Budgets  -  Reports",
      "Net Worth  -  Tax Estimate",
      "",
      "Version 3.1",
      "",
      "Press any key to begin",
  };
  ClearScreen(n);
  constexpr int kTop = 6, kLeft = 17, kWidth = 46;
  constexpr int kCount = static_cast<int>(std::size(kLines));
  DrawBox(n, kTop, kLeft, kTop + kCount + 1, kLeft + kWidth - 1, n.config.menuAttr);
  for (int i = 0; i < kCount; ++i) {
    std::string_view line = kLines[i];
    int col = kLeft + (kWidth - static_cast<int>(line.size())) / 2;
    PutText(n, line, kTop + 1 + i, col);
    if (i == 1) HighlightText(n, kTop + 1 + i, col, static_cast<int>(line.size()));
  }
  SetCursor(n, 24, 79);
  Beep(n);
  // Any key begins, an extended one too: its scan code is taken here, or
  // the menu would read it as a letter (Up as H, Down as P).
  WaitForAnyKey(n);
}

// Step 5 of start-up: the first bank's name, or a new bank.fil.
bool LoadFirstBank(Norva& n) {
  FileSystem& fs = n.host.Files();
  std::unique_ptr<File> f;
  std::memset(n.currentBankName, ' ', sizeof n.currentBankName);
  n.currentBank = '1';
  switch (fs.Open(kBankFileName, &f)) {
    case OpenResult::kOk:
      ReadInto(*f, n.currentBankName, sizeof n.currentBankName);
      return true;
    case OpenResult::kNotFound:
      if (fs.Create(kBankFileName, &f) == OpenResult::kOk) f->Write(kDefaultBankName, 30);
      std::memcpy(n.currentBankName, kDefaultBankName, 30);
      n.firstRunNote = true;
      return true;
    case OpenResult::kFailed:
      break;
  }
  return false;
}

// Step 6: a tcode.fil with one placeholder category when there is none.
bool EnsureCategoryFile(Norva& n) {
  FileSystem& fs = n.host.Files();
  std::unique_ptr<File> f;
  switch (fs.Open(kCategoryFileName, &f)) {
    case OpenResult::kOk:
      return true;
    case OpenResult::kNotFound: {
      CategoryRecord record;
      std::memset(&record, ' ', sizeof record);
      std::memcpy(record.code, "01", 2);
      std::memcpy(record.description, "Dummy Category Code", 19);
      if (fs.Create(kCategoryFileName, &f) == OpenResult::kOk) f->Write(&record, sizeof record);
      return true;
    }
    case OpenResult::kFailed:
      break;
  }
  return false;
}

// The second line of a start-up open error: the file's name as the folder
// holds it (on Linux its case matters) and why it would not open, such as
// "bank.fil: it is a folder". Read right after the failed open.
std::string OpenFailureDetail(FileSystem& fs, const char* name) {
  const std::string reason = fs.LastErrorReason();
  const std::string shown = fs.NameInFolder(name);
  return reason.empty() ? shown : shown + ": " + reason;
}

void DrawMainScreen(Norva& n) {
  ClearScreen(n);
  ShowTitle(n, "NORVA xxx   CHECKBOOK PROGRAM   MENU ");
  if (n.firstRunNote) {
    DrawBox(n, 17, 58, 24, 78, n.config.boxAttr);
    for (int i = 0; i < 6; ++i) {
      PutText(n, kNoteLines[i], 18 + i, 59, 19);
      SetAttr(n, 18 + i, 59, 19, n.config.boxAttr);
    }
    Beep(n);
  }
  ShowMenuGuide(n, 8, GuideCells::kPadded);
}

// The household files kept with a backup: one missing beside a copy of it
// is refused (RefuseMissingFile), not created empty.
struct KeptFile {
  const char* name;
  const char* backupName;
};
constexpr KeptFile kKeptFiles[] = {
    {kTransactionFileName, kTransactionBackupName},
    {kBankFileName, kBankBackupName},
    {kCategoryFileName, kCategoryBackupName},
    {kCheckNumberFileName, kCheckNumberBackupName},
};

// True, after telling the user what to copy back, when a kept file is
// missing but a copy of it is there.
bool ReportMissingFile(Norva& n) {
  for (const KeptFile& kept : kKeptFiles) {
    if (RefuseMissingFile(n, kept.name, kept.backupName, RefusalEnds::kProgram)) return true;
  }
  return false;
}

}  // namespace

bool StartUp(Norva& n, bool takeOver) {
  // Before anything is written: a second copy in the same folder would
  // write over the other's records.
  if (n.host.Files().LockFolder() == FileSystem::LockResult::kHeld) {
    ShowRefusal(
        n,
        {"Another copy of NORVA is running in this folder.",
         "Use that one, or end it and start again.", "This copy has changed nothing and ends now."},
        "Press any key to end.");
    return false;
  }
  if (!ClaimBooks(n, takeOver)) return false;
  // An old content a stopped replace left under a held name takes its
  // backup name; then a year end stopped part way is put right before
  // anything else looks at trans.fil (it may even have to give trans.fil
  // its name back).
  SettleHeldFiles(n.host.Files());
  SettleInterruptedYearEnd(n);
  if (ReportMissingFile(n)) return false;
  LoadConfig(n);
  ShowBanner(n);
  ReadSystemDate(n);
  if (!LoadFirstBank(n)) {
    ShowOpenError(n, kBankFileName, OpenFailureDetail(n.host.Files(), kBankFileName));
    return false;
  }
  if (!EnsureCategoryFile(n)) {
    ShowOpenError(n, kCategoryFileName, OpenFailureDetail(n.host.Files(), kCategoryFileName));
    return false;
  }
  return true;
}

bool StartWithoutMenu(Norva& n, bool* locked) {
  *locked = n.host.Files().LockFolder() == FileSystem::LockResult::kHeld;
  if (*locked) return false;
  LoadConfig(n);
  ReadSystemDate(n);
  return LoadFirstBank(n);
}

bool BackupTransactions(Norva& n) {
  FileSystem& fs = n.host.Files();
  std::unique_ptr<File> source;
  if (fs.Open(kTransactionFileName, &source) != OpenResult::kOk) return false;
  std::unique_ptr<uint8_t[]> buffer = n.host.AllocateBlock(kBackupPiece);
  if (!buffer) return false;
  // The copy becomes trans.bkp in one rename once it is complete, so the
  // old backup stays whole until then.
  return WriteFileWhole(fs, kTransactionBackupName, [&](File& copy) {
    for (;;) {
      const int32_t got = source->Read(buffer.get(), kBackupPiece);
      if (got < 0) return false;
      if (got == 0) return true;
      if (copy.Write(buffer.get(), static_cast<uint32_t>(got)) != got) return false;
    }
  });
}

void ToggleColours(Norva& n) {
  FileSystem& fs = n.host.Files();
  std::unique_ptr<File> f;
  ConfigRecord config = n.config;
  bool existing = fs.Open(kConfigFile, &f) == OpenResult::kOk;
  if (existing) ReadInto(*f, &config, sizeof config);

  ConfigRecord next = config.colourFlag == 'N' ? kColourOn : kColourOff;
  std::memcpy(next.reserved, config.reserved, sizeof next.reserved);
  n.config = next;

  if (existing) {
    f->Seek(0, SeekFrom::kStart);
    f->Write(&next, sizeof next);
  } else {
    WriteConfig(fs, next);
  }
}

namespace {

// A year end whose mark could not be settled must find trans.fil as it
// left it, or settling would take it for finished: until it is settled,
// the items other than Year End, Help, Color Option and End are refused
// (each try settles again and says how it went).
bool YearEndSettled(Norva& n) { return SettleInterruptedYearEnd(n) != SettleResult::kFailed; }
bool KeptWhileYearEndUnsettled(char letter) {
  return letter == 'Y' || letter == 'H' || letter == 'L' || letter == 'E';
}

// --- The menu --------------------------------------------------------------

// What a main-menu item does; kLeave ends the program, End's farewell on
// the screen.
using MainAction = MenuStep (*)(Norva& n);

// A module's item: the module carrying `kLetter` in the table of modules
// runs to its end.
template <char kLetter>
MenuStep RunModuleItem(Norva& n) {
  ModuleOf(kLetter).run(n);
  return MenuStep::kStay;
}

MenuStep BackupItem(Norva& n) {
  RunBackupItem(n);
  return MenuStep::kStay;
}

MenuStep ColourItem(Norva& n) {
  ToggleColours(n);
  return MenuStep::kStay;
}

MenuStep EndItem(Norva& n) {
  ReleaseRunTables(n);
  ClearScreen(n);
  PutText(n, "     Thank you for using NORVA.     ", 3, 22, 36);
  return MenuStep::kLeave;
}

constexpr MenuEntry<MainAction> kMainItems[] = {
    {{"C - Maintain Checkbook",
      'C',
      key::kF9,
      {"Checks", "Deposits", "Interest", "Service Charges", "Balance Checkbook", "Change Entries"}},
     RunModuleItem<'C'>},
    {{"P - Print/Display Reports",
      'P',
      key::kF2,
      {"Print/Display", "   Check Register", "Summary by", "   Category"}},
     RunModuleItem<'P'>},
    {{"B - Bank Accounts", 'B', key::kF3, {"Chg Curr Bank", "Add Bank Account", "Chg Bank Name"}},
     RunModuleItem<'B'>},
    {{"T - Category Codes",
      'T',
      key::kF4,
      {"Add Category", "Change Category", "Delete Category", "Dsply Categories",
       "Sort Categories"}},
     RunModuleItem<'T'>},
    {{"U - Budgets",
      'U',
      key::kF5,
      {"Display Budgets", "Change Budgets", "Prt All Budgets", "Prt Exp/Budget", "   Comparison",
       "Dsply Categories"}},
     RunModuleItem<'U'>},
    {{"A - Assets/Liabilities",
      'A',
      key::kF6,
      {"Add", "Display", "Change", "Delete", "Print", "Sort"}},
     RunModuleItem<'A'>},
    {{"I - Investments", 'I', key::kF7, {"Add", "Display", "Change", "Delete", "Print", "Sort"}},
     RunModuleItem<'I'>},
    {{"W - Net Worth", 'W', key::kF8, {"Calculate Net", "Worth."}}, RunModuleItem<'W'>},
    {{"F - Federal Income Tax Estimate",
      'F',
      key::kF8,
      {"Calculate", "estimated Federal", "Income Taxes."}},
     RunModuleItem<'F'>},
    {{"X - Index Card File",
      'X',
      key::kF8,
      {"Add", "Display", "Change", "Delete", "Print", "Sort"}},
     RunModuleItem<'X'>},
    {{"V - Household Inventory File",
      'V',
      key::kF8,
      {"Add", "Display", "Change", "Delete", "Print", "Sort", "Inventory", "Records"}},
     RunModuleItem<'V'>},
    {{"S - Backup Transaction File", 'S', key::kF8, {"Create Backup of", "Transaction file."}},
     BackupItem},
    {{"Y - Year End Processing", 'Y', key::kF8, {"Reorganize files", "at Year End"}},
     RunModuleItem<'Y'>},
    // "(F1)" and "(ESCape)" end at the label's last but one column.
    {{"H - HELP                     (F1) ", 'H', key::kF1, {"Display detailed", "HELP file."}},
     RunModuleItem<'H'>},
    {{"L - Color Option", 'L', key::kF8, {"Turn Colors on if", "off, off if on."}}, ColourItem},
    {{"E - End                  (ESCape) ", 'E', key::kF10, {"End NORVA,", "Return to DOS."}},
     EndItem},
};
constexpr MenuTable kMainMenu{34, 4, 22, kMainItems};

}  // namespace

void RunMainMenu(Norva& n) {
  for (;;) {
    DrawMainScreen(n);
    const int choice = RunMenu(n, kMainMenu);
    const MenuEntry<MainAction>* entry = choice == kMenuEscape ? nullptr : &kMainItems[choice];
    if (entry && !KeptWhileYearEndUnsettled(entry->item.letter) && !YearEndSettled(n)) continue;
    const MainAction action = entry ? entry->action : EndItem;
    if (action(n) == MenuStep::kLeave) return;
  }
}

}  // namespace norva
