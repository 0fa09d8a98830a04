#include "app/main_menu.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/modules.h"
#include "console/keyboard.h"
#include "console/replace_file.h"
#include "console/screen.h"
#include "household/files.h"
#include "ui/menu_driver.h"

namespace norva {
namespace {

constexpr char kConfigFile[] = "norva.cfg";
constexpr char kDefaultBankName[] = "Default Bank Name - Pls Change";
constexpr int kBackupPiece = 2016;  // 126 paragraphs of 16 bytes

enum MainItem {
  kCheckbook,
  kReports,
  kBanks,
  kCategories,
  kBudgets,
  kAssets,
  kInvestments,
  kNetWorth,
  kTax,
  kIndexCards,
  kInventory,
  kBackup,
  kYearEnd,
  kHelp,
  kColours,
  kEnd
};

constexpr MenuItem kMainItems[] = {
    {"C - Maintain Checkbook",
     'C',
     0x43,
     {"Checks", "Deposits", "Interest", "Service Charges", "Balance Checkbook", "Change Entries"}},
    {"P - Print/Display Reports",
     'P',
     0x3C,
     {"Print/Display", "   Check Register", "Summary by", "   Category"}},
    {"B - Bank Accounts", 'B', 0x3D, {"Chg Curr Bank", "Add Bank Account", "Chg Bank Name"}},
    {"T - Category Codes",
     'T',
     0x3E,
     {"Add Category", "Change Category", "Delete Category", "Dsply Categories", "Sort Categories"}},
    {"U - Budgets",
     'U',
     0x3F,
     {"Display Budgets", "Change Budgets", "Prt All Budgets", "Prt Exp/Budget", "   Comparison",
      "Dsply Categories"}},
    {"A - Assets/Liabilities", 'A', 0x40, {"Add", "Display", "Change", "Delete", "Print", "Sort"}},
    {"I - Investments", 'I', 0x41, {"Add", "Display", "Change", "Delete", "Print", "Sort"}},
    {"W - Net Worth", 'W', 0x42, {"Calculate Net", "Worth."}},
    {"F - Federal Income Tax Estimate",
     'F',
     0x42,
     {"Calculate", "estimated Federal", "Income Taxes."}},
    {"X - Index Card File", 'X', 0x42, {"Add", "Display", "Change", "Delete", "Print", "Sort"}},
    {"V - Household Inventory File",
     'V',
     0x42,
     {"Add", "Display", "Change", "Delete", "Print", "Sort", "Inventory", "Records"}},
    {"S - Backup Transaction File", 'S', 0x42, {"Create Backup of", "Transaction file."}},
    {"Y - Year End Processing", 'Y', 0x42, {"Reorganize files", "at Year End"}},
    // "(F1)" and "(ESCape)" end at the label's last but one column.
    {"H - HELP                     (F1) ", 'H', 0x3B, {"Display detailed", "HELP file."}},
    {"L - Color Option", 'L', 0x42, {"Turn Colors on if", "off, off if on."}},
    {"E - End                  (ESCape) ", 'E', 0x44, {"End NORVA,", "Return to DOS."}},
};
constexpr MenuTable kMainMenu{34, 4, 22, kMainItems};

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
  static constexpr const char* kHint[] = {"Key in letter     ", "code or position  ",
                                          "highlight and     ", "press ENTER       "};
  for (int i = 0; i < 4; ++i) PutText(n, kHint[i], 8 + i, 2, 18);
  SetCursor(n, 12, 2);
}

void EndProgram(Norva& n) {
  ReleaseRunTables(n);
  ClearScreen(n);
  PutText(n, "     Thank you for using NORVA.     ", 3, 22, 36);
}

// A start-up that cannot go on: the lines from row 5, column 10, then a key.
void ShowStartRefusal(Norva& n, const std::vector<std::string>& lines) {
  ClearScreen(n);
  int row = 5;
  for (const std::string& line : lines) PutText(n, line, row++, 10);
  PutText(n, "Press any key to end.", row + 1, 10);
  SetCursor(n, 24, 79);
  WaitForAnyKey(n);
}

// The household files kept with a backup. When one of them is missing while
// its backup (or the new copy being written when the program was stopped)
// is there, creating a fresh empty file would pass for the household's data
// and the next backup would copy it over the good one.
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
  FileSystem& fs = n.host.Files();
  for (const KeptFile& kept : kKeptFiles) {
    if (fs.Exists(kept.name)) continue;
    const std::string temporary = TemporaryFileName(kept.name);
    const std::string copy = fs.Exists(kept.backupName) ? kept.backupName
                             : fs.Exists(temporary)     ? temporary
                                                        : "";
    if (copy.empty()) continue;
    ShowStartRefusal(n, {std::string(kept.name) + " is missing, but " + copy + " is here.",
                         "To carry on from that copy, copy " + copy + " to " + kept.name + ".",
                         "NORVA has changed nothing and ends now."});
    return true;
  }
  return false;
}

}  // namespace

bool StartUp(Norva& n) {
  // Before anything is written: a second copy in the same folder would
  // write over the other's records.
  if (n.host.Files().LockFolder() == FileSystem::LockResult::kHeld) {
    ShowStartRefusal(n, {"Another copy of NORVA is running in this folder.",
                         "Use that one, or end it and start again.",
                         "This copy has changed nothing and ends now."});
    return false;
  }
  if (ReportMissingFile(n)) return false;
  LoadConfig(n);
  ShowBanner(n);
  ReadSystemDate(n);
  if (!LoadFirstBank(n)) {
    ShowOpenError(n, kBankFileName);
    return false;
  }
  if (!EnsureCategoryFile(n)) {
    ShowOpenError(n, kCategoryFileName);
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

void RunMainMenu(Norva& n) {
  for (;;) {
    DrawMainScreen(n);
    int choice = RunMenu(n, kMainMenu);
    switch (choice) {
      case kCheckbook:
      case kReports:
      case kBanks:
      case kCategories:
      case kBudgets:
      case kAssets:
      case kInvestments:
      case kNetWorth:
      case kTax:
      case kIndexCards:
      case kInventory:
      case kYearEnd:
      case kHelp:
        RunModule(n, kMainItems[choice].letter);
        break;
      case kBackup:
        if (!BackupTransactions(n)) {
          ShowError(n, "Write Error TRANS.BKP");
          WaitForAnyKey(n);
        }
        break;
      case kColours:
        ToggleColours(n);
        break;
      case kEnd:
      case kMenuEscape:
      default:
        EndProgram(n);
        return;
    }
  }
}

}  // namespace norva
