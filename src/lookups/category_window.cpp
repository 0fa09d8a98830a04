#include "lookups/category_window.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "console/digits.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "household/files.h"
#include "ui/layout.h"

namespace norva {
namespace {

constexpr std::string_view kNoStorageMessage = "Not Enough Storage for Display";

constexpr int kCodeWidth = 2;
constexpr int kDescriptionWidth = 30;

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

}  // namespace

bool OpenCategories(Norva& n, std::unique_ptr<RecordFile>* file) {
  if (OpenCategoryFile(n.host.Files(), file) != OpenResult::kFailed) return true;
  ShowOpenError(n, kTransactionFileName);  // the name the menu has always shown
  return false;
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
