#include "checkbook/categories.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "console/digits.h"
#include "console/field_entry.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/sort.h"
#include "household/files.h"
#include "ui/fields.h"
#include "ui/help_viewer.h"
#include "ui/layout.h"
#include "ui/menu_driver.h"

namespace norva {
namespace {

constexpr std::string_view kMaintName = "CATEGORY MAINT";
constexpr std::string_view kMaintId = "T02";

constexpr uint16_t kHelpTopic = 40;

constexpr std::string_view kCodePrompt = "Enter Category Code, press enter.";
constexpr std::string_view kDescriptionPrompt = "Enter Description, press enter.";
constexpr std::string_view kDuplicateCode = "Duplicate Category Code";
constexpr std::string_view kInvalidCode = "Invalid Category Code";
constexpr std::string_view kUnknownCode = "Unknown Catetory Code";
constexpr std::string_view kSortFailed = "error in sort routine";
constexpr std::string_view kTableFull = "Category Code Table Full";
constexpr std::string_view kWriteFailed = "Write Error TCODE.FIL";
constexpr std::string_view kNoStorageMessage = "Not Enough Storage for Display";

constexpr int kCodeWidth = 2;
constexpr int kDescriptionWidth = 30;

// --- Field helpers ----------------------------------------------------------

// The code is the first byte of a record: FFh there would read as deleted.
TextEntry ReadCode(Norva& n, int row, int col, char* code) {
  return ReadPaddedText(n, row, col, kCodeWidth, code, TextChars::kKeyField);
}

TextEntry ReadDescription(Norva& n, char* description) {
  return ReadPaddedText(n, 9, 33, kDescriptionWidth, description);
}

// --- The maintenance screen T02 ---------------------------------------------

void DrawMaintTitle(Norva& n) { DrawLayout(n, {kMaintName, kMaintId}); }

// The shadow's row starts two columns in from the box's left edge.
constexpr LayoutBox kMaintBox[] = {{5, 13, 11, 65, ConfigAttr::kEntry, false, true, 2}};
constexpr PlacedText kMaintLabels[] = {{7, 15, "Category Code"}, {9, 15, "Description"}};
constexpr ScreenLayout kMaintScreen{kMaintName, kMaintId, kMaintBox, {}, kMaintLabels};

void DrawMaintScreen(Norva& n) { DrawLayout(n, kMaintScreen); }

// How an action leaves the category menu: drawn again (with a message in
// its message box when there is one), or left for the main menu after the
// open-error screen.
struct ActionEnd {
  bool leaveModule = false;
  std::string_view message;
};

constexpr ActionEnd kBackToMenu{};
constexpr ActionEnd kBackToMainMenu{true, {}};

ActionEnd AddCategory(Norva& n, CategoryCodeList& codes) {
  // Every code the program adds must fit the display table, or the window
  // would stop showing categories while the menu kept taking them.
  if (codes.Size() >= static_cast<size_t>(kCategoryWindowEntries)) return {false, kTableFull};

  ReleaseCategoryWindow(n);
  std::unique_ptr<RecordFile> file;
  if (!OpenCategories(n, &file)) return kBackToMainMenu;

  CategoryRecord record;
  for (;;) {
    DrawMaintScreen(n);
    FillChars(n, 8, 33, kCodeWidth, '-');
    FillChars(n, 10, 33, kDescriptionWidth, '-');
    for (;;) {
      PutText(n, kCodePrompt, 14, 15);
      TextEntry code = ReadCode(n, 7, 33, record.code);
      if (code.escaped) return kBackToMenu;
      if (code.typed == 0) break;  // draw the screen afresh and ask again
      PutText(n, record.code, 7, 33, kCodeWidth);
      if (codes.Contains(record.code)) {
        ShowError(n, kDuplicateCode);
        continue;
      }
      for (;;) {
        PutText(n, kDescriptionPrompt, 14, 15);
        TextEntry description = ReadDescription(n, record.description);
        if (description.escaped) {
          FillChars(n, 9, 33, kDescriptionWidth, ' ');
          break;
        }
        if (description.typed == 0) {
          PutText(n, record.code, 7, 33, kCodeWidth);
          continue;
        }
        std::memset(record.monthlyBudget, '0', sizeof record.monthlyBudget);
        std::memset(record.reserved, '0', sizeof record.reserved);
        if (!AppendCategory(*file, record)) return {false, kWriteFailed};
        codes.Add(record.code);
        return kBackToMenu;
      }
    }
  }
}

// Change and Delete steps 1-2: asks for a code until it names a live
// category. False on Escape.
bool AskExistingCategory(Norva& n, RecordFile& file, CategoryRecord& record) {
  std::string_view problem;
  for (;;) {
    DrawMaintTitle(n);
    // The restart clears the screen; the reason for it is shown again on
    // the fresh screen.
    if (!problem.empty()) ShowError(n, problem);
    PutText(n, kCodePrompt, 7, 1);
    char code[kCodeWidth];
    TextEntry entry = ReadCode(n, 7, 48, code);
    if (entry.escaped) return false;
    if (entry.typed == 0) {
      problem = kInvalidCode;
      continue;
    }
    PutText(n, code, 7, 48, kCodeWidth);
    if (!FindCategory(file, code, record)) {
      problem = kUnknownCode;
      continue;
    }
    return true;
  }
}

ActionEnd ChangeCategory(Norva& n, CategoryCodeList&) {
  ReleaseCategoryWindow(n);
  std::unique_ptr<RecordFile> file;
  if (!OpenCategories(n, &file)) return kBackToMainMenu;
  CategoryRecord record;
  if (!AskExistingCategory(n, *file, record)) return kBackToMenu;

  const char* shown = record.description;
  static constexpr char kBlank[] = "                              ";
  static_assert(sizeof kBlank == kDescriptionWidth + 1);
  char description[kDescriptionWidth];
  for (;;) {
    DrawMaintScreen(n);
    PutText(n, shown, 9, 33, kDescriptionWidth);
    PutText(n, record.code, 7, 33, kCodeWidth);
    PutText(n, kDescriptionPrompt, 14, 15);
    TextEntry entry = ReadDescription(n, description);
    if (entry.escaped) return kBackToMenu;
    if (entry.typed == 0) {
      shown = kBlank;
      continue;
    }
    break;
  }
  std::memcpy(record.description, description, sizeof record.description);
  PutText(n, record.description, 9, 33, kDescriptionWidth);
  if (!RewriteCategory(*file, record)) return {false, kWriteFailed};
  return kBackToMenu;
}

ActionEnd DeleteCategory(Norva& n, CategoryCodeList& codes) {
  ReleaseCategoryWindow(n);
  std::unique_ptr<RecordFile> file;
  if (!OpenCategories(n, &file)) return kBackToMainMenu;
  CategoryRecord record;
  if (!AskExistingCategory(n, *file, record)) return kBackToMenu;

  char code[kCodeWidth] = {record.code[0], record.code[1]};
  record.code[0] = record.code[1] = static_cast<char>(DeletedMark);
  if (!RewriteCategory(*file, record)) return {false, kWriteFailed};
  codes.Remove(code);
  return kBackToMenu;
}

ActionEnd SortCategories(Norva& n, CategoryCodeList&) {
  ReleaseCategoryWindow(n);
  char status = kSortOrdinary;
  SortFile(n, kCategoryFileName, kCategoryBackupName, static_cast<int>(sizeof(CategoryRecord)), 0,
           kCodeWidth, status);
  if (status != kSortDone) return {false, kSortFailed};
  return kBackToMenu;
}

// --- The menu T01 -----------------------------------------------------------

ActionEnd DisplayCategories(Norva& n, CategoryCodeList&) {
  ShowCategoryWindow(n, CategoryWindowCall::kFromMenu);
  return kBackToMenu;
}

ActionEnd CategoryHelp(Norva& n, CategoryCodeList&) {
  ShowHelp(n, kHelpTopic);
  return kBackToMenu;
}

ActionEnd LeaveCategories(Norva&, CategoryCodeList&) { return kBackToMainMenu; }

using CategoryAction = ActionEnd (*)(Norva& n, CategoryCodeList& codes);

// F9 selects the first item, as on every menu of this kind.
constexpr MenuEntry<CategoryAction> kCategoryItems[] = {
    {{"A - Add Category", 'A', key::kF9}, AddCategory},
    {{"C - Change Category", 'C', key::kF9}, ChangeCategory},
    {{"L - Delete Category", 'L', key::kF9}, DeleteCategory},
    {{"D - Display Categories", 'D', key::kF9}, DisplayCategories},
    {{"S - Sort Category File", 'S', key::kF9}, SortCategories},
    {{"H - HELP                     (F1) ", 'H', key::kF1}, CategoryHelp},
    {{"E - Return to Prior Menu (ESCape) ", 'E', kNoFunctionKey}, LeaveCategories},
};
constexpr MenuTable kCategoryMenu{34, 4, 22, kCategoryItems};

void DrawCategoryMenu(Norva& n) {
  ClearScreen(n);
  ShowScreenTitle(n, "CATEGORY CODES", "T01");
  ShowMenuGuide(n, 8, GuideCells::kText);
}

}  // namespace

void RunCategoryMenu(Norva& n) {
  CategoryCodeList codes;
  if (ReadCategoryCodes(n.host.Files(), codes) == OpenResult::kFailed) {
    ShowOpenError(n, kTransactionFileName);  // the name the menu has always shown
    return;
  }

  std::string_view message;
  for (;;) {
    DrawCategoryMenu(n);
    // A refusal of the last action shows on the fresh menu and goes with
    // the next key, as the driver's own "Invalid Response" does.
    if (!message.empty()) ShowError(n, message);
    const int choice = RunMenuPlain(n, kCategoryMenu);
    const CategoryAction action =
        choice == kMenuEscape ? LeaveCategories : kCategoryItems[choice].action;
    const ActionEnd end = action(n, codes);
    if (end.leaveModule) return;
    message = end.message;
  }
}

}  // namespace norva
