/*
 * Describes the address card file to the record-file manager as constant tables: list, form, print
 * panel, sort key and placeholder. kIndexCardProfile ties them together and RunIndexCards passes
 * it to RunRecordFile. There is no print code here; the option table points at four print routines
 * from labels.h. Several tables depend on one another by position or width, so the panel lines
 * must agree with the option table and the form widths with IndexCardRecord.
 */
#include "recordfiles/index_cards.h"

#include <cstddef>

#include "recordfiles/labels.h"

namespace norva {
namespace {

constexpr PlacedText kListTexts[] = {
    {20, 5, "F2  - Add New Card  (A)", 35},
    {21, 5, "F3  - Display Highlighted Card (D)", 35},
    {22, 5, "F4  - Change Highlighted Card (C)", 35},
    {23, 5, "F5  - Delete Highlighted Card (L)", 35},
    {20, 42, "F6  - Print Cards (P)", 35},
    {21, 42, "F7  - Sort Cards (S)", 35},
    {22, 42, "ESC - Done-Return To Prior Menu (E)", 35},
    {23, 42, "F1  - HELP (H)", 35},
};

// Width, then screen column. One blank separates neighbours: 5 to 24, 26 to 45, 47 to 61 and 63 to
// 76.
constexpr ListColumn kColumns[] = {
    {ListColumn::kText, offsetof(IndexCardRecord, lastName), 20, 5},
    {ListColumn::kText, offsetof(IndexCardRecord, firstName), 20, 26},
    {ListColumn::kText, offsetof(IndexCardRecord, city), 15, 47},
    {ListColumn::kText, offsetof(IndexCardRecord, telephone), 14, 63},
};

// The form: a box from (3, 9) to (17, 74) with its shadow, the prompt on
// row 19 and the ESC hint on row 20.
constexpr LayoutBox kFormBoxes[] = {
    {3, 9, 17, 74, ConfigAttr::kEntry, /*fillInside=*/true, /*shadow=*/true}};
// Each label ends two columns before its field in kFields starts: "First Name" covers 42 to 51 and
// its field begins at 53. Moving one means moving the other.
constexpr PlacedText kLabels[] = {
    {4, 11, "Last Name"},      {4, 42, "First Name"}, {6, 11, "Address Line 1"},
    {8, 11, "Address Line 2"}, {10, 11, "City"},      {10, 32, "State"},
    {10, 41, "Zip Code"},      {12, 11, "Telephone"}, {14, 11, "Memo"},
    {16, 11, "Memo"},
};
constexpr int kPromptRow = 19;
constexpr int kPromptCol = 11;
constexpr int kPromptWidth = 30;

// The casts are required: offset and width are size_t parameters, and a braced initializer does
// not accept narrowing them to int.
constexpr FormField CardField(int row, int col, size_t offset, size_t width,
                              std::string_view prompt) {
  return {.kind = FieldKind::kText,
          .row = row,
          .col = col,
          .width = static_cast<int>(width),
          .offset = static_cast<int>(offset),
          .prompts = {{{kPromptRow, kPromptCol, prompt, kPromptWidth}}}};
}

// The order here is the order in which the form asks, the same as in the record. The widths repeat
// the array sizes of IndexCardRecord; a larger one would let typing run into the next field's
// bytes.
constexpr FormField kFields[] = {
    CardField(4, 21, offsetof(IndexCardRecord, lastName), 20, "Enter Last Name, Press Enter"),
    CardField(4, 53, offsetof(IndexCardRecord, firstName), 20, "Enter First Name, Press enter"),
    CardField(6, 26, offsetof(IndexCardRecord, address1), 20, "Enter Addr Line 1, Press Enter"),
    CardField(8, 26, offsetof(IndexCardRecord, address2), 20, "Enter Addr Line 2, Press Enter"),
    CardField(10, 16, offsetof(IndexCardRecord, city), 15, "Enter City, Press Enter"),
    CardField(10, 38, offsetof(IndexCardRecord, state), 2, "Enter State, Press Enter"),
    CardField(10, 50, offsetof(IndexCardRecord, zip), 9, "Enter Zip Code, Press Enter"),
    CardField(12, 21, offsetof(IndexCardRecord, telephone), 14, "Enter Telephone, Press Enter"),
    CardField(14, 16, offsetof(IndexCardRecord, memo1), 20, "Enter Memo Line 1, Press Enter"),
    CardField(16, 16, offsetof(IndexCardRecord, memo2), 20, "Enter Memo Line 2, Press Enter"),
};

// The digit in parentheses and the function key are only text here; kPrintOptions is what acts on
// them, so F3 and 2 must stay paired in both tables. The rotary line has 39 characters, which sets
// panelWidth.
constexpr std::string_view kPanelLines[] = {
    "F2  - Print 11 inch Forms (1)",           "F3  - Print 15/16 Labels (2)",
    "F4  - Print 2 1/6 X 4 Rotary Labels (3)", "F5  - Print 15/16 Return Labels (4)",
    "ESC - Return to Prior Menu (E)",          "F1  - Help  (H)"};

constexpr PrintOption kPrintOptions[] = {
    {'1', key::kF2, PrintCardListing},
    {'2', key::kF3, PrintAddressLabels},
    {'3', key::kF4, PrintRotaryCards},
    {'4', key::kF5, PrintReturnLabels},
};

// The rest of the record is left as spaces, which suits a record without number fields.
constexpr PlacedBytes kPlaceholder[] = {{offsetof(IndexCardRecord, lastName), "Dummy Record"}};

}  // namespace

// The sort key is one run of 40 bytes over both names, which works only while firstName directly
// follows lastName in the record. Since names are padded to 20, "Smith" with "Anne" sorts before
// "Smith" with "John". The deleted text has 20 characters, the width of the first list column.
const RecordFileProfile kIndexCardProfile{
    .fileName = kIndexCardFileName,
    .backupName = kIndexCardBackupName,
    .recordLength = sizeof(IndexCardRecord),
    .list = {"INDEX CARD FUNCTIONS", "V01"},
    .listTexts = kListTexts,
    .columns = kColumns,
    .deletedText = "******DELETED*******",
    .add = {"INDEX CARD ADD", "V02"},
    .change = {"INDEX CARD CHANGE", "V03"},
    .display = {"INDEX CARD DISPLAY", "V04"},
    .formBoxes = kFormBoxes,
    .formLabels = kLabels,
    .fields = kFields,
    .promptArea = {kPromptRow, kPromptCol, kPromptWidth, 1},
    .escHints = {{20, 11}, {20, 11}},
    .displayPrompt = {kPromptRow, kPromptCol, "Press Enter to Return", kPromptWidth},
    .print = {"INDEX CARD PRINT", "V05"},
    .panelLines = kPanelLines,
    .panelWidth = 39,
    .panelAttr = {7, 19, 43},
    .printOptions = kPrintOptions,
    .sortKey = {offsetof(IndexCardRecord, lastName),
                sizeof(IndexCardRecord::lastName) + sizeof(IndexCardRecord::firstName)},
    .listHelp = 60,
    .printHelp = 69,
    .placeholder = kPlaceholder,
};

void RunIndexCards(Norva& n) { RunRecordFile(n, kIndexCardProfile); }

}  // namespace norva
