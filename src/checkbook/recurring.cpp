/*
 * Sets up the recurring check file as one constant profile for the shared record-file manager,
 * which is handed it when the menu item runs. Screen texts, list columns and form fields are
 * tables that point into RecurringCheckRecord by byte offset, so typed data lands straight in the
 * record's bytes. The print routines read the same bytes back through a cast. Small hooks add what
 * the tables cannot express: a hint that is up only during category entry, and a date that a new
 * record must have.
 */
#include "checkbook/recurring.h"

#include <cstddef>

#include "checkbook/categories.h"
#include "console/digits.h"
#include "console/field_entry.h"
#include "console/print.h"
#include "console/screen.h"

namespace norva {
namespace {

constexpr int kNameWidth = 30;
constexpr int kHintWidth = 31;

constexpr int NameOffset(int line) {
  return static_cast<int>(offsetof(RecurringCheckRecord, nameLines)) + line * kNameWidth;
}

constexpr PlacedText kListTexts[] = {
    {20, 5, "F2  - Add New Record (A)", 35},
    {21, 5, "F3  - Display Highlighted Recd (D)", 35},
    {22, 5, "F4  - Change Highlighted Recd (C)", 35},
    {23, 5, "F5  - Delete Highlighted Recd (L)", 35},
    {20, 42, "F6  - Print Records (P)", 35},
    {21, 42, "F7  - Sort Records (S)", 35},
    {22, 42, "ESC - Done-Return To Prior Menu (E)", 35},
    {23, 42, "F1  - HELP (H)", 35},
};

// The closing 2 of the amount column places the decimal point: stored digits 000004500 are listed
// as 45.00.
constexpr ListColumn kColumns[] = {
    {ListColumn::kText, NameOffset(0), kNameWidth, 5},
    {ListColumn::kText, offsetof(RecurringCheckRecord, lastDate), 6, 36},
    {ListColumn::kText, offsetof(RecurringCheckRecord, checkNumber), 5, 49},
    {ListColumn::kAmount, offsetof(RecurringCheckRecord, amount), 9, 60, 2},
};

constexpr LayoutBox kFormBoxes[] = {
    {3, 14, 17, 69, ConfigAttr::kEntry, /*fillInside=*/true, /*shadow=*/true}};

constexpr PlacedText kLabels[] = {
    {4, 16, "Name/Address Line 1"},
    {6, 16, "Name/Address Line 2"},
    {8, 16, "Name/Address Line 3"},
    {10, 16, "Name/Address Line 4"},
    {12, 31, "Memo"},
    {14, 16, "Check Amount"},
    {14, 40, "Category Code"},
    {16, 16, "Last Date"},
    {16, 40, "Check Number"},
};

constexpr int kPromptRow = 19;
constexpr int kPromptCol = 16;
constexpr int kPromptWidth = 33;

// Fills the first of three prompt slots and leaves the other two empty. The common width lets a
// short prompt cover the tail of a longer one before it.
constexpr std::array<PlacedText, 3> Prompt(std::string_view text) {
  return {{{kPromptRow, kPromptCol, text, kPromptWidth}}};
}

constexpr FormField NameLine(int line) {
  return {.kind = FieldKind::kText,
          .row = 4 + 2 * line,
          .col = 38,
          .width = kNameWidth,
          .offset = NameOffset(line),
          .prompts = Prompt("Enter Data, Press Enter"),
          // A first byte FFh would mark the record deleted.
          .chars = line == 0 ? TextChars::kKeyField : TextChars::kPrintable};
}

// Positions in kFields, starting at 4 because the four name lines take 0 to 3. The hooks compare
// against these values, so a field added or moved there must be matched here.
enum FieldIndex { kMemoField = 4, kAmountField, kCategoryField, kDateField, kNumberField };

// Fields are asked in this order. The check number field takes six characters but the record holds
// five: 123456 is stored as 23456, and 12.5 as 00012.
constexpr FormField kFields[] = {
    NameLine(0),
    NameLine(1),
    NameLine(2),
    NameLine(3),
    {.kind = FieldKind::kText,
     .row = 12,
     .col = 38,
     .width = 20,
     .offset = offsetof(RecurringCheckRecord, memo),
     .prompts = Prompt("Enter Memo, Press Enter")},
    {.kind = FieldKind::kAmount,
     .row = 14,
     .col = 29,
     .width = 10,
     .offset = offsetof(RecurringCheckRecord, amount),
     .prompts = Prompt("Enter Check Amt, Press Enter"),
     .cutDecimals = true},
    {.kind = FieldKind::kCode,
     .row = 14,
     .col = 54,
     .width = 2,
     .offset = offsetof(RecurringCheckRecord, categoryCode),
     .prompts = Prompt("Enter Category Cd, Press Enter"),
     .showAfterWindow = true},
    // Digits only, five or six of them: a point typed into a date would
    // make no date.
    {.kind = FieldKind::kDate,
     .row = 16,
     .col = 26,
     .width = 6,
     .offset = offsetof(RecurringCheckRecord, lastDate),
     .prompts = Prompt("Enter Date, Press Enter")},
    // Read as the entry screens read a check number: its five lowest
    // whole-number digits.
    {.kind = FieldKind::kNumber,
     .row = 16,
     .col = 54,
     .width = 6,
     .offset = offsetof(RecurringCheckRecord, checkNumber),
     .prompts = Prompt("Enter Check Nmbr, Press Enter")},
};

constexpr std::string_view kPanelLines[] = {"F2  - Print 11 inch Forms (1)",
                                            "F3  - Print 15/16 Labels (2)",
                                            "ESC - Return to Prior Menu (E)", "F1  - Help  (H)"};

// "11 inch forms": four lines and a blank a record, twelve to a page, no
// heading, and no form feed after the last.
constexpr int kBlockLines = 5;
// 12 blocks of 5 lines make 60 body lines, so a page ends exactly between two records.
constexpr PageLayout kFormPages{.bodyLines = 12 * kBlockLines};

void PrintForms(Norva& n, RecordFile& file, const RecordFileProfile&) {
  Paginator pages(n, kFormPages, [] {});
  // The callback has to print as many lines as the block size passed with it: one with the date,
  // number and amount, three more name lines and a blank.
  PrintPages(pages, file, kBlockLines, [&](const char* bytes) {
    const auto* r = reinterpret_cast<const RecurringCheckRecord*>(bytes);
    ClearPrintLine(n);
    PutPrintText(n, 10, r->nameLines[0], kNameWidth);
    PutPrintText(n, 43, r->lastDate, sizeof r->lastDate);
    PutPrintText(n, 52, r->checkNumber, sizeof r->checkNumber);
    // Nine stored digits become ten print columns: 000012345 prints as 123.45, right-aligned in
    // columns 60 to 69.
    PutPrintText(n, 60, FormatAmount(r->amount, sizeof r->amount, 2).View());
    PrintTheLine(n);
    for (int line = 1; line < 4; ++line) {
      ClearPrintLine(n);
      PutPrintText(n, 10, r->nameLines[line], kNameWidth);
      PrintTheLine(n);
    }
    PrintBlankLine(n);
  });
}

// 15/16 inch labels: the four pay-to lines and two blank lines a label,
// on a continuous roll (no form feeds).
void PrintLabels(Norva& n, RecordFile& file, const RecordFileProfile&) {
  ForEachLiveRecord(file, [&](const char* bytes) {
    const auto* r = reinterpret_cast<const RecurringCheckRecord*>(bytes);
    // Empty name lines are printed too, so each label keeps its six lines and the roll stays in
    // step.
    for (const auto& line : r->nameLines) {
      ClearPrintLine(n);
      PutPrintText(n, 0, line, kNameWidth);
      PrintTheLine(n);
    }
    PrintBlankLine(n);
    PrintBlankLine(n);
  });
}

// The digits and function keys here must agree with those named in kPanelLines.
constexpr PrintOption kPrintOptions[] = {{'1', key::kF2, PrintForms}, {'2', key::kF3, PrintLabels}};

constexpr PlacedBytes kPlaceholder[] = {{NameOffset(0), "Dummy Record"}};

constexpr FormHints kHints{{21, 16}, {20, 16}};

// The category hint sits one row below the ESC hint.
int CategoryHintRow(RecordCommand command) {
  // Gives row 22 when adding and row 21 otherwise.
  return (command == RecordCommand::kAdd ? kHints.add.row : kHints.change.row) + 1;
}

void BeforeField(Norva& n, RecordCommand command, int field, char*) {
  if (field != kCategoryField) return;
  PutPadded(n, "Press F1 to see Category Codes", CategoryHintRow(command), kPromptCol, kHintWidth);
}

// Blanks the same row and width that BeforeField wrote; a narrower blank would leave part of the
// hint standing.
void Escaped(Norva& n, RecordCommand command, int field) {
  if (field == kCategoryField) BlankCells(n, CategoryHintRow(command), kPromptCol, kHintWidth);
}

FormStep Accepted(Norva& n, RecordCommand command, int field, char*) {
  if (field == kCategoryField) Escaped(n, command, field);
  // An accepted date takes down the error that an earlier refused try may have left.
  if (field == kDateField) ClearMessage(n);
  return FormStep::kNext;
}

// A new record needs its date; a change may keep the one it has.
FormStep Empty(Norva& n, RecordCommand command, int field, char*) {
  // Any other field may be left empty: an add with no check number stores 00000. For the date of a
  // new record, kRetry asks the same field again.
  if (field != kDateField || command != RecordCommand::kAdd) return FormStep::kNext;
  ShowError(n, kDateLengthMessage);
  return FormStep::kRetry;
}

void CodeWindow(Norva& n, int) { ShowCategoryWindow(n); }

}  // namespace

// The record length comes from the struct, so a change to RecurringCheckRecord also changes the
// layout of the file on disk. Sorting compares the first name line only.
const RecordFileProfile kRecurringProfile{
    .fileName = kRecurringFileName,
    .backupName = kRecurringBackupName,
    .recordLength = sizeof(RecurringCheckRecord),
    .list = {"RECURRING CHECK FILE", "R01"},
    .listTexts = kListTexts,
    .columns = kColumns,
    .deletedText = "******DELETED*******",
    .add = {"ADD RECURRING CHECK", "R02"},
    .change = {"CHG RECURRING CHECK", "R03"},
    .display = {"DISPLY RECURRING CHK", "R04"},
    .formBoxes = kFormBoxes,
    .formLabels = kLabels,
    .fields = kFields,
    .promptArea = {kPromptRow, kPromptCol, kPromptWidth, 1},
    .escHints = kHints,
    .displayPrompt = {20, 16, "Press Enter to Return", kHintWidth},
    .print = {"PRT RECURRING CHECK", "R05"},
    .panelLines = kPanelLines,
    .panelWidth = 39,
    .panelAttr = {4, 19, 43},
    .printOptions = kPrintOptions,
    .sortKey = {NameOffset(0), kNameWidth},
    .brightSortMessage = true,
    .listHelp = 505,
    .printHelp = 510,
    .placeholder = kPlaceholder,
    .hooks = {.beforeField = BeforeField,
              .accepted = Accepted,
              .empty = Empty,
              .escaped = Escaped,
              .codeWindow = CodeWindow},
};

void RunRecurringChecks(Norva& n) { RunRecordFile(n, kRecurringProfile); }

}  // namespace norva
