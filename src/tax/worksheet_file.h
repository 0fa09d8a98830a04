// Worksheet files: the whole TaxWorksheet under a name the user types, as
// the 1033 bytes of WorksheetFileImage, so that a return can be read back
// in a later run and a second return kept in a file of its own. This is
// the file layer only; it draws nothing (the dialog is in
// tax/worksheet_screens.cpp).
#pragma once

#include <string>
#include <string_view>

#include "host/file_system.h"
#include "tax/worksheet.h"

namespace norva {

// The name last used for a worksheet file in this run (a run table): up to
// 25 characters, blank padded, all blanks at the start of the run.
struct WorksheetFileState {
  char name[25] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                   ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

// The name a worksheet file is opened under: `typed` when anything but
// blanks was typed, else the remembered name; trailing blanks are no part
// of either. Empty when neither gives a name.
std::string WorksheetFileName(std::string_view typed, const WorksheetFileState& state);

// True for a name no worksheet may be read from or written to: one that
// names a folder or another folder's file (a '/', "." or ".."), or one
// that is, whatever its case, a file of the program's own: the household
// files and their backups, the archives and year-end work file, the sort
// work files, norva.cfg, norva.prn, the help and tax table files, and the
// temporary names their safe replacement uses.
bool IsRefusedWorksheetName(std::string_view name);

// True when `len` bytes are a worksheet file: exactly kWorksheetFileBytes
// of them, digits everywhere but the carry and separator bytes.
bool IsWorksheetImage(const char* bytes, size_t len);

enum class WorksheetRead {
  kOk,
  kNotFound,       // no such file, or it would not open
  kNotAWorksheet,  // not 1033 bytes of a worksheet
};

// Reads worksheet file `name` over `w` (all but the first year digit, which
// is not in the file). Carry and separator bytes are taken as '0'. On any
// failure `w` is left as it was.
WorksheetRead ReadWorksheetFile(FileSystem& fs, const std::string& name, TaxWorksheet& w);

// Writes `w` as worksheet file `name`, its carry and separator bytes as
// '0': through a temporary file renamed over the old one (no backup is
// made), so a failure leaves an old file of that name whole. False on
// failure.
bool WriteWorksheetFile(FileSystem& fs, const std::string& name, const TaxWorksheet& w);

}  // namespace norva
