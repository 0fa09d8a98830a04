// The record-file manager: one list-and-form engine for the side files of
// fixed records (recurring checks, assets/liabilities, investments, index
// cards, household inventory). A file is a RecordFileProfile, a table of
// constants; RunRecordFile shows the file as a boxed list with a highlight
// bar, pages through it, and runs add, display, change, delete (by
// marking), print and sort on it until Escape. A file needs nothing of its
// own beyond its profile, its print layouts and a few hooks.
//
// The file stays open while the list runs and is never loaded whole: each
// page is read from the file by record index, each command reads and writes
// the highlighted record by index (RecordFile). Only whole records are
// records: a piece shorter than a record at the end of the file (an append
// cut off, a trailing 1Ah of a DOS copy) is never shown, changed or
// deleted, and an add writes over it. A file with no record at all shows
// blank rows; display, change and delete then beep.
//
// Fixed geometry, shared by every profile: the list box from (3, 3) to
// (19, 78) in entryAttr, row texts from column 5, the highlight bar 72 cells
// from column 5 in the highlight of entryAttr, the sort messages at
// (24, 5) in 27 cells, "Disk Error" at (5, 10).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "console/norva.h"
#include "console/paginator.h"
#include "console/print.h"
#include "ui/form.h"
#include "ui/layout.h"
#include "ui/record_file.h"

namespace norva {

// One shown field of a list row: `width` bytes at `offset` of the record
// at screen column `col`, as they are (kText) or, for a digit string of
// `width` digits with `decimals` implied decimals, formatted (kAmount).
struct ListColumn {
  enum Kind { kText, kAmount };
  Kind kind;
  int offset;
  int width;
  int col;
  int decimals = 0;
};

// One sort order: the key's offset and length in the record.
struct SortKey {
  int offset = 0;
  int length = 0;
};

// The bytes the placeholder record holds at `offset` (the rest are spaces).
struct PlacedBytes {
  int offset;
  std::string_view bytes;
};

enum class RecordCommand { kAdd, kChange, kDisplay };

struct RecordFileProfile;

// A print layout: prints `file` (open, cursor anywhere) as the option says.
// ForEachLiveRecord walks the records; what else a layout asks (return
// labels) it asks on the print panel's screen itself. The panel ends the
// print job after it (EndPrintJob: a failed printout is told there).
using PrintLayout = void (*)(Norva& n, RecordFile& file, const RecordFileProfile& profile);

// A print-panel option: its key digit, its function key (scan code) and the
// layout it prints.
struct PrintOption {
  char digit;
  uint8_t functionKey;
  PrintLayout print;
};

// What a file does beyond its tables. Every hook may be left empty.
struct RecordFileHooks {
  // After the placeholder's bytes are set (investments: today's date).
  void (*placeholder)(Norva& n, char* record) = nullptr;
  // Before form field `field` is read in add or change (a hint line).
  void (*beforeField)(Norva& n, RecordCommand command, int field, char* record) = nullptr;
  // After field `field` was accepted and stored in `record` (an empty entry
  // keeps the field's value). kNext goes on; kRetry reads the field again
  // (the hook has said why); kNext on the last field writes the record.
  FormStep (*accepted)(Norva& n, RecordCommand command, int field, char* record) = nullptr;
  // Enter alone at field `field` (the field has kept its value), before
  // `accepted`: kNext goes on to `accepted`; kRetry reads the field again
  // (the hook has said why: a value that must be typed in add).
  FormStep (*empty)(Norva& n, RecordCommand command, int field, char* record) = nullptr;
  // When Escape left field `field` (a hint line to take away).
  void (*escaped)(Norva& n, RecordCommand command, int field) = nullptr;
  // F1 in a kCode field (the category codes window).
  void (*codeWindow)(Norva& n, int field) = nullptr;
  // After the form's fixed part is drawn, for add, change and display
  // (attributes the boxes do not give).
  void (*formDrawn)(Norva& n) = nullptr;
};

// The screen title (name up to 20 characters, id up to 5) of one screen.
struct ScreenName {
  std::string_view name;
  std::string_view id;
};

// Where the form's ESC hint line goes (31 characters) in add and change.
struct FormHints {
  ScreenPos add;
  ScreenPos change;
};

// Rows of the print panel given entryAttr: `rows` rows from row 6, `width`
// cells from `col`.
struct PanelAttr {
  int rows;
  int col;
  int width;
};

struct RecordFileProfile {
  // Files: the backup is written by the sort.
  std::string_view fileName;
  std::string_view backupName;
  uint32_t recordLength;

  // List: rows from screen row `firstRow`; the page is `rows` records.
  int rows = 15;
  int firstRow = 4;
  ScreenName list;
  std::span<const PlacedText> listTexts;  // column heading, menu texts
  std::span<const ListColumn> columns;
  std::string_view deletedText;  // at column 5 for a deleted record

  // Form: titles per command, the fixed part (boxes and labels), the fields
  // in entry order (their prompts on the prompt line), the area cleared
  // before each prompt, the ESC hint positions, the display's prompt (empty
  // text: none).
  ScreenName add;
  ScreenName change;
  ScreenName display;
  std::span<const LayoutBox> formBoxes;
  std::span<const PlacedText> formLabels;
  std::span<const FormField> fields;
  PromptArea promptArea;
  FormHints escHints;
  PlacedText displayPrompt;

  // Print panel: ShowSelectionList of `panelLines` (each padded to
  // `panelWidth`), its attribute rows, its title and options.
  ScreenName print;
  std::span<const std::string_view> panelLines;
  int panelWidth;
  PanelAttr panelAttr;
  std::span<const PrintOption> printOptions;

  // Sorts: F7/S the first; F8/T the second (length 0: none, a beep).
  SortKey sortKey;
  SortKey secondSortKey = {};
  bool brightSortMessage = false;  // the sort messages made bright

  // Help topics of the list and the print panel.
  uint16_t listHelp;
  uint16_t printHelp;

  // The record a missing file is created with: spaces, these bytes, then
  // the placeholder hook.
  std::span<const PlacedBytes> placeholder;

  RecordFileHooks hooks = {};
};

// Runs the list of `profile` until Escape or E, then closes the file.
//
// A record that an add, a change or a delete could not write is told as
// "Write Error " and the file's name in capitals in the message box, with
// a beep; after a key the list is shown again as the file now reads.
//
// Opening: a missing file is created holding the placeholder record. A file
// that is missing while its backup (or the new copy a replace was writing)
// is there is not created: the screen says which copy to put back, and
// after a key the call returns without writing anything. Any other open
// failure shows "Disk Error" and returns after a key.
void RunRecordFile(Norva& n, const RecordFileProfile& profile);

// A lookup window over the records of a profile's file, drawn over the
// screen as it stands (saved and put back): the list box with `texts`
// placed beside it, each row showing `columns` (a deleted record the
// profile's deleted-row text), paged and highlighted as the list is.
// Up, Down, PgUp, PgDn, Home and End move; any other key but Enter and
// Escape beeps.
struct RecordPicker {
  std::span<const PlacedText> texts;
  std::span<const ListColumn> columns;
};

// Runs `picker` over `file` (open on `profile`'s file; left open) and
// returns the index of the record chosen with Enter, or -1 after Escape.
// Enter on a deleted record or on a row without one beeps and chooses
// nothing, so an empty file shows an empty window that only Escape leaves.
// Needs a free screen save slot.
int64_t PickRecord(Norva& n, const RecordFileProfile& profile, RecordFile& file,
                   const RecordPicker& picker);

// The placeholder record of `profile` (RecordLength bytes at `record`).
void MakePlaceholder(Norva& n, const RecordFileProfile& profile, char* record);

// True when the profile's file is missing while its backup or a leftover
// temporary copy of it is there: RefuseMissingFile (ui/refusal.h) for the
// profile's file, returning to the menu. The caller must then create
// nothing (a fresh placeholder file would pass for the household's
// records, and the next sort would make it the backup).
bool RefuseMissingWithCopy(Norva& n, const RecordFileProfile& profile);

// Calls `each(const char* record)` for every whole record of `file` that is
// not marked deleted, from the first, in file order.
template <typename Each>
void ForEachLiveRecord(RecordFile& file, Each&& each) {
  std::unique_ptr<char[]> record(new char[file.RecordLength()]);
  file.SetCursor(0);
  while (file.ReadNext(record.get())) {
    if (!IsDeletedRecord(record.get())) each(static_cast<const char*>(record.get()));
  }
}

// A paged listing of every live record of `file` in file order: the first
// page's heading (pages.Begin), then `detail(record)` for each record,
// printing its `recordLines` lines, which `pages` counts. What follows the
// last record, and the closing form feed where the listing has one
// (pages.End), are the caller's.
template <typename Detail>
void PrintPages(Paginator& pages, RecordFile& file, int recordLines, Detail&& detail) {
  pages.Begin();
  ForEachLiveRecord(file, [&](const char* record) {
    detail(record);
    pages.Count(recordLines);
  });
}

}  // namespace norva
