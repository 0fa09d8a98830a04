// The category display window T03 that every category-code field opens
// with F1 (entry screens, change entries, check printing, recurring checks,
// budgets, and whatever else asks for a category code).
//
// The window keeps its table (code and description of up to 201 live
// categories, one 6448-byte block from Host::AllocateBlock) in the run
// tables between uses, so that F1 opens it without reading tcode.fil again.
// Whatever changes tcode.fil gives the table back (ReleaseCategoryWindow).
#pragma once

#include <memory>

#include "console/norva.h"
#include "ui/record_file.h"

namespace norva {

// Room of the display table; Add refuses a new code once tcode.fil holds
// this many live categories ("Category Code Table Full"), so that the
// window always shows every category the program itself added.
inline constexpr int kCategoryWindowEntries = 201;

// Opens tcode.fil into `file`, created empty when missing. Any other
// failure shows the open-error screen as the category menu always has
// ("Open Error TRANS.FIL"), waits for a key and answers false.
bool OpenCategories(Norva& n, std::unique_ptr<RecordFile>* file);

enum class CategoryWindowCall {
  kFromField,  // save the caller's screen and cursor and put them back
  kFromMenu,   // the caller redraws: the screen is left cleared
};

// The category display window T03: two categories a row from row 3, paged
// with "Press Enter for More", ending on "Press Enter to Return"; any key
// goes on (an extended key is read whole, so its scan code does not reach
// the caller). From a field it takes one screen save slot (needs
// saveLevel < 2) and on return every cell and the cursor are as they were,
// so the caller just asks for its field again.
//
// When the block for the table cannot be had it shows "Not Enough Storage
// for Display" in the message box with a beep, waits for a key and returns
// (screen put back as above); nothing is read or kept. When tcode.fil
// cannot be opened (a missing one is created empty and gives an empty
// table) the open-error screen is shown and the window returns the same
// way.
void ShowCategoryWindow(Norva& n, CategoryWindowCall call = CategoryWindowCall::kFromField);

// Gives the display table back; the next window reads tcode.fil again. Used
// by the maintenance actions and by End. Safe when nothing is loaded.
void ReleaseCategoryWindow(Norva& n);
// True while a loaded display table is kept for the run.
bool CategoryWindowKept(Norva& n);

}  // namespace norva
