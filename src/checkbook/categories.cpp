#include "checkbook/categories.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "checkbook/files.h"
#include "console/digits.h"
#include "console/field_entry.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/sort.h"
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

// --- The display table ------------------------------------------------------

// 201 entries of 32 bytes (code and description) in 403 paragraphs; the 16
// bytes behind the last entry stay FFh, like every unused entry.
constexpr int kEntryBytes = kCodeWidth + kDescriptionWidth;
constexpr size_t kWindowBlockBytes = 403 * 16;
static_assert(kCategoryWindowEntries * kEntryBytes <= static_cast<int>(kWindowBlockBytes));

struct CategoryWindow {
  std::unique_ptr<uint8_t[]> block;
  bool loaded = false;

  // Entry i, or nullptr once the table has ended (an entry whose first byte
  // is FFh ends it, and so does the room of the block).
  const char* Entry(int i) const {
    if (i < 0 || i >= kCategoryWindowEntries) return nullptr;
    const uint8_t* entry = block.get() + i * kEntryBytes;
    return *entry == DeletedMark ? nullptr : reinterpret_cast<const char*>(entry);
  }
};

// The table kept for the run, or nullptr when none is loaded.
const CategoryWindow* LoadedWindow(Norva& n) {
  const CategoryWindow* window = n.tables.Find<CategoryWindow>();
  return window && window->loaded ? window : nullptr;
}

// Opens tcode.fil, created empty when missing; the open-error screen for
// anything else.
bool OpenCategories(Norva& n, std::unique_ptr<RecordFile>* file) {
  if (OpenCategoryFile(n.host.Files(), file) != OpenResult::kFailed) return true;
  ShowOpenError(n);
  return false;
}

enum class LoadResult { kLoaded, kNoStorage, kOpenFailed };

// Fills the table from the live records of tcode.fil, in file order.
LoadResult LoadWindow(Norva& n, CategoryWindow& window) {
  window.block = n.host.AllocateBlock(kWindowBlockBytes);
  if (!window.block) return LoadResult::kNoStorage;
  std::memset(window.block.get(), DeletedMark, kWindowBlockBytes);

  std::unique_ptr<RecordFile> file;
  if (!OpenCategories(n, &file)) return LoadResult::kOpenFailed;
  CategoryRecord record;
  int entries = 0;
  while (entries < kCategoryWindowEntries && ReadNextCategory(*file, record)) {
    if (IsDeleted(record)) continue;
    std::memcpy(window.block.get() + entries * kEntryBytes, &record, kEntryBytes);
    ++entries;
  }
  window.loaded = true;
  return LoadResult::kLoaded;
}

void DrawWindowPage(Norva& n) {
  ClearScreen(n);
  ShowScreenTitle(n, "CATEGORY DISPLAY", "T03");
}

void ShowWindowEntry(Norva& n, const char* entry, int row, int col) {
  PutText(n, entry, row, col, kCodeWidth);
  PutText(n, entry + kCodeWidth, row, col + 3, kDescriptionWidth);
}

void ShowWindowPages(Norva& n, const CategoryWindow& window) {
  DrawWindowPage(n);
  int row = 3;
  // A page that fills up asks for more even when the table ends with it, so
  // the last page may be empty.
  for (int i = 0; window.Entry(i) != nullptr; i += 2) {
    ShowWindowEntry(n, window.Entry(i), row, 1);
    if (const char* second = window.Entry(i + 1)) ShowWindowEntry(n, second, row, 41);
    if (++row == 24) {
      PutBright(n, "Press Enter for More", 24, 5);
      SetCursor(n, 24, 50);
      WaitForAnyKey(n);
      DrawWindowPage(n);
      row = 3;
    }
  }
  PutBright(n, "Press Enter to Return", 24, 5);
  PutText(n, "Maximum Category Codes", 24, 40);
  NumberField capacity = FormatNumber5(kCategoryWindowEntries);
  PutText(n, capacity.data(), 24, 63, static_cast<int>(capacity.size()));
  SetCursor(n, 24, 70);
  WaitForAnyKey(n);
}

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
  if (!LoadCategoryCodes(n, codes)) return;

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

void ShowCategoryWindow(Norva& n, CategoryWindowCall call) {
  const bool fromField = call == CategoryWindowCall::kFromField;
  const int cursorRow = n.host.Video().cursorRow;
  const int cursorCol = n.host.Video().cursorCol;
  if (fromField) SaveScreen(n);

  LoadResult load = LoadResult::kLoaded;
  if (!LoadedWindow(n)) {
    auto window = std::make_shared<CategoryWindow>();
    load = LoadWindow(n, *window);
    // Only a loaded table is kept: a failed load leaves nothing behind.
    if (load == LoadResult::kLoaded) n.tables.Put(std::move(window));
  }
  switch (load) {
    case LoadResult::kLoaded:
      ShowWindowPages(n, *LoadedWindow(n));
      ClearScreen(n);
      break;
    case LoadResult::kNoStorage:
      ShowError(n, kNoStorageMessage);
      WaitForAnyKey(n);
      break;
    case LoadResult::kOpenFailed:
      break;  // the open-error screen has had its key
  }

  if (fromField) {
    RestoreScreen(n);
    SetCursor(n, cursorRow, cursorCol);
  }
}

void ReleaseCategoryWindow(Norva& n) { n.tables.Release<CategoryWindow>(); }

bool CategoryWindowKept(Norva& n) { return LoadedWindow(n) != nullptr; }

}  // namespace norva
