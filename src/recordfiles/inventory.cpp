/*
 * Describes the household inventory to the shared record-file manager and supplies the code that
 * prints it. RunInventory hands kInventoryProfile to RunRecordFile, which takes from it the list,
 * the form, the sorts and the functions to call back. A field's offset ties its place on the form
 * to its bytes in InventoryRecord, so the screen order and the record order are free to differ.
 * For a printout, PrintInventory gets the live records one at a time from PrintPages, while its
 * Paginator calls PrintHeader for the page tops; both build their text in the one print line held
 * in Norva.
 */
#include "recordfiles/inventory.h"

#include <cstddef>

#include "console/screen.h"
#include "recordfiles/profile_parts.h"

namespace norva {
namespace {

// Two blocks of key hints, 35 cells wide from columns 5 and 42, so the left one ends at column 39
// and never reaches the right one.
constexpr PlacedText kListTexts[] = {
    {20, 5, "F2  - Add New Item  (A)", 35},
    {21, 5, "F3  - Display Highlighted Item (D)", 35},
    {22, 5, "F4  - Change Highlighted Item (C)", 35},
    {23, 5, "F5  - Delete Highlighted Item (L)", 35},
    {20, 42, "F6  - Print Inventory (P)", 35},
    {21, 42, "F7  - Sort Items by Descr (S)", 35},
    {22, 42, "F8  - Sort Items by Location (T)", 35},
    {23, 42, "ESC - Done-Return To Prior Menu (E)", 35},
    {24, 42, "F1  - HELP (H)", 35},
};

// Description comes first on screen although location comes first in the record: cells 5-34, then
// 37-46.
constexpr ListColumn kColumns[] = {
    {ListColumn::kText, offsetof(InventoryRecord, description), 30, 5},
    {ListColumn::kText, offsetof(InventoryRecord, location), 10, 37},
};

// The form: a box over rows 4-18 with its shadow; the prompt line runs
// along the shadow's row and keeps entryAttr there.
constexpr LayoutBox kFormBoxes[] = {
    {4, 4, 18, 70, ConfigAttr::kEntry, /*fillInside=*/true, /*shadow=*/true}};
// Shared by the field prompts, the profile's promptArea and PromptLineAttr, so the three move
// together. The width is that of the longest prompt, "Enter Description, Press ENTER", which has
// exactly 30 characters.
constexpr int kPromptRow = 19;
constexpr int kPromptCol = 8;
constexpr int kPromptWidth = 30;

// Runs as the formDrawn hook, because the box's shadow also falls on row 19 and would leave the
// prompt in the shadow's colours. It restores columns 8-37 only; the shadow stays visible on
// either side.
void PromptLineAttr(Norva& n) {
  SetAttr(n, kPromptRow, kPromptCol, kPromptWidth, n.config.entryAttr);
}

constexpr PlacedText kLabels[] = {
    {5, 8, "Description"},          {5, 51, "Location"},         {7, 8, "Date Purchased"},
    {7, 30, "Purchase Price/Cost"}, {9, 8, "Place Purchased"},   {9, 45, "Serial Number"},
    {11, 8, "Model Number"},        {11, 32, "Warranty Period"}, {13, 8, "Current Value"},
    {13, 33, "Date Valued"},        {15, 8, "Comments"},         {17, 8, "Comments"},
};

// Fills the first of a field's three prompt places and leaves the others empty. The view does not
// own its text, so pass string literals or other text that lives as long as the field table.
constexpr std::array<PlacedText, 3> Prompt(std::string_view text) {
  return {{{kPromptRow, kPromptCol, text, kPromptWidth}}};
}

constexpr FormField Text(int row, int col, int width, int offset, std::string_view prompt) {
  return {.kind = FieldKind::kText,
          .row = row,
          .col = col,
          .width = width,
          .offset = offset,
          .prompts = Prompt(prompt)};
}

// A date: a whole number of up to seven keys, kept in its last six digits,
// which are 000000 (not known) or a calendar date.
constexpr FormField Date(int row, int col, int offset, std::string_view prompt) {
  // Seven keys are accepted but six digits are kept: 1063090 is stored as 063090, and 70190 is
  // filled up to 070190. The date rule looks at the six that remain, so 1133226 is refused because
  // 133226 has no month 13, while a plain 0 passes as 000000.
  return {.kind = FieldKind::kNumber,
          .row = row,
          .col = col,
          .width = 7,
          .offset = offset,
          .decimals = 0,
          .prompts = Prompt(prompt),
          .cutDecimals = true,
          .numberDigits = 6,
          .dateRule = DateRule::kCalendarOrZero};
}

// Ten cells hold the nine stored digits and the decimal point. Further decimals are cut, not
// rounded: 450.505 is stored as 000045050, which is 450.50.
constexpr FormField Money(int row, int col, int offset, std::string_view prompt) {
  return {.kind = FieldKind::kAmount,
          .row = row,
          .col = col,
          .width = 10,
          .offset = offset,
          .prompts = Prompt(prompt),
          .cutDecimals = true};
}

// The array order is the order in which the fields are asked, not the order of the record. A width
// given to Text has to match the size of the member behind its offset.
constexpr FormField kFields[] = {
    Text(5, 20, 30, offsetof(InventoryRecord, description), "Enter Description, Press ENTER"),
    Text(5, 60, 10, offsetof(InventoryRecord, location), "Enter Location, Press ENTER"),
    Date(7, 23, offsetof(InventoryRecord, datePurchased), "Enter Date Purchased, ENTER"),
    Money(7, 50, offsetof(InventoryRecord, purchasePrice), "Enter Price/Cost, Press ENTER"),
    Text(9, 24, 20, offsetof(InventoryRecord, placePurchased), "Enter Place Purchased, ENTER"),
    Text(9, 59, 10, offsetof(InventoryRecord, serialNumber), "Enter Serial Number, ENTER"),
    Text(11, 21, 10, offsetof(InventoryRecord, modelNumber), "Enter Model Number, ENTER"),
    Text(11, 48, 10, offsetof(InventoryRecord, warranty), "Enter Warranty Period, ENTER"),
    Money(13, 22, offsetof(InventoryRecord, currentValue), "Enter Current Value, ENTER"),
    Date(13, 45, offsetof(InventoryRecord, dateValued), "Enter Value Date, Press ENTER"),
    Text(15, 17, 30, offsetof(InventoryRecord, comments1), "Enter Comments Line 1, ENTER"),
    Text(17, 17, 30, offsetof(InventoryRecord, comments2), "Enter Comments Line 2, ENTER"),
};

// The printed inventory.
constexpr PrintText kHeading[] = {{0, "Location"},
                                  {11, "Item Description"},
                                  {42, "Pur/Date"},
                                  {52, "Orig Cost"},
                                  {64, "Curr Val"}};
constexpr PrintText kRule[] = {{0, "----------"},
                               {11, "------------------------------"},
                               {42, "--------"},
                               {52, "---------"},
                               {63, "---------"}};
constexpr PrintText kTotalRule[] = {{63, "---------"}};
// With the title line this makes a five-line page top: title, blank, headings, rule, blank.
constexpr PrintedLine kHeaderAfterTitle[] = {{}, {kHeading}, {kRule}, {}};
constexpr PrintedLine kRuleLine[] = {{kRule}};
constexpr PrintedLine kTotalRuleLine[] = {{kTotalRule}};
constexpr PageLayout kPages{.bodyLines = 54};

void PrintHeader(Norva& n) {
  // The date is read again for every page.
  ReadSystemDate(n);
  ClearPrintLine(n);
  PutPrintText(n, 0, "H O U S E H O L D   I N V E N T O R Y");
  PutPrintText(n, 64, n.dates.display, sizeof n.dates.display);
  PrintTheLine(n);
  PrintFixedLines(n, kHeaderAfterTitle);
}

// mmddyy as mm/dd/yy on the print line.
void PutPrintDate(Norva& n, int col, const char* date) {
  // Both the six digits and this text lack a terminating zero, hence the explicit size. 070190
  // prints as 07/01/90, and an unknown date as 00/00/00.
  const char text[8] = {date[0], date[1], '/', date[2], date[3], '/', date[4], date[5]};
  PutPrintText(n, col, text, sizeof text);
}

// "11 inch forms": every live item, 54 a page, then the total of the
// current values.
void PrintInventory(Norva& n, RecordFile& file, const RecordFileProfile&) {
  // Wider than a record's nine digits, so that the sum of many values is kept whole. Two items of
  // 8,999,999.99 add up correctly here, and the total is then printed as asterisks because it does
  // not fit its column.
  WideAmount total;
  Paginator pages(n, kPages, [&] { PrintHeader(n); });
  PrintPages(pages, file, 1, [&](const char* bytes) {
    // The record consists of char arrays alone, so it has no alignment needs or padding and can be
    // read in place from the file's bytes.
    const auto* r = reinterpret_cast<const InventoryRecord*>(bytes);
    ClearPrintLine(n);
    PutPrintText(n, 0, r->location, sizeof r->location);
    PutPrintText(n, 11, r->description, sizeof r->description);
    PutPrintDate(n, 42, r->datePurchased);
    PutPrintAmount(n, 51, r->purchasePrice, sizeof r->purchasePrice, 2);
    PutPrintAmount(n, 62, r->currentValue, sizeof r->currentValue, 2);
    PrintTheLine(n);
    total += Amount(r->currentValue);
  });
  // Closes the item part before the total's three lines are printed; End follows once the last of
  // them is out.
  pages.EndItems();
  PrintFixedLines(n, kRuleLine);
  ClearPrintLine(n);
  PutPrintWide(n, 62, total);
  PrintTheLine(n);
  PrintFixedLines(n, kTotalRuleLine);
  pages.End();
}

constexpr PrintOption kPrintOptions[] = {{'1', key::kF2, PrintInventory}};

// Goes into a file that is newly created, so the list has a row to show. A file that exists but is
// empty stays empty.
constexpr PlacedBytes kPlaceholder[] = {{offsetof(InventoryRecord, description), "Dummy Record"}};

}  // namespace

// The second sort key is one run of 40 bytes over location and description, which works only while
// description directly follows location in InventoryRecord. Den/Television thus sorts before
// Kitchen/Stove, and that before Kitchen/Toaster. The header's extern declaration gives this const
// object external linkage, so the include must stay.
const RecordFileProfile kInventoryProfile{
    .fileName = kInventoryFileName,
    .backupName = kInventoryBackupName,
    .recordLength = sizeof(InventoryRecord),
    .list = {"HOUSEHOLD INVENTORY", "H01"},
    .listTexts = kListTexts,
    .columns = kColumns,
    .deletedText = "******DELETED*******",
    .add = {"INVENTORY ADD", "H02"},
    .change = {"INVENTORY CHANGE", "H03"},
    .display = {"INVENTORY DISPLAY", "H04"},
    .formBoxes = kFormBoxes,
    .formLabels = kLabels,
    .fields = kFields,
    .promptArea = {kPromptRow, kPromptCol, kPromptWidth, 1},
    .escHints = {{20, 8}, {20, 8}},
    .displayPrompt = {},
    .print = {"INVENTORY PRINT", "H05"},
    .panelLines = kFormsPanelLines,
    .panelWidth = 39,
    .panelAttr = {4, 19, 43},
    .printOptions = kPrintOptions,
    .sortKey = {offsetof(InventoryRecord, description), sizeof(InventoryRecord::description)},
    .secondSortKey = {offsetof(InventoryRecord, location),
                      sizeof(InventoryRecord::location) + sizeof(InventoryRecord::description)},
    .listHelp = 515,
    .printHelp = 520,
    .placeholder = kPlaceholder,
    .hooks = {.formDrawn = PromptLineAttr},
};

void RunInventory(Norva& n) { RunRecordFile(n, kInventoryProfile); }

}  // namespace norva
