// How the reports reach their files. Every report reads trans.fil and
// tcode.fil from the start, one record at a time, through a RecordSource;
// nothing else in this module touches those files' bytes. The reports never
// write them and never create them: a missing file reads as no records.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "checkbook/files.h"
#include "console/keyboard.h"
#include "console/norva.h"
#include "host/file_system.h"
#include "ui/record_file.h"

namespace norva {

// One file read record by record from its first record. The file is held
// open from Open until Close, a second Open or destruction, and closed once.
// A record is its bytes as they lie in the file (as the checkbook's own
// readers take it); the read is the record file's inline buffered one, so a
// pass over a large file costs little more than its copying.
template <class Record>
class RecordSource {
  static_assert(std::is_trivially_copyable_v<Record> && std::is_standard_layout_v<Record>);

 public:
  // Opens `name` for reading and writing at its first record. kNotFound:
  // nothing is open and Next answers false at once (the file is not
  // created). kFailed: the same, and the caller tells the user.
  OpenResult Open(FileSystem& fs, const char* name) {
    file_.reset();
    std::unique_ptr<File> file;
    OpenResult result = fs.Open(name, &file);
    if (result == OpenResult::kOk) {
      file_ = std::make_unique<RecordFile>(std::move(file), static_cast<uint32_t>(sizeof(Record)));
    }
    return result;
  }
  // The next whole record into `record`; false at the end of the file (a
  // trailing piece shorter than a record is the end, and leaves `record`
  // as it was).
  bool Next(Record& record) { return file_ && file_->ReadNext(&record); }
  void Close() { file_.reset(); }
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::unique_ptr<RecordFile> file_;
};

using TransactionSource = RecordSource<TransactionRecord>;
using CategorySource = RecordSource<CategoryRecord>;

// Opens trans.fil / tcode.fil for a report. True when the report can go on
// (the file is open, or missing and so empty). Any other failure shows
// "Open Error TRANS.FIL" (or TCODE.FIL) at row 5, column 10 on a cleared
// screen, waits for a key (an extended key is read whole) and answers false
// with nothing open.
bool OpenTransactionsForReport(Norva& n, TransactionSource& source);
bool OpenCategoriesForReport(Norva& n, CategorySource& source);

// The next live category (deleted records are passed over); false at the end.
bool NextLiveCategory(CategorySource& source, CategoryRecord& record);

}  // namespace norva
