// Whole-file passes over the household's record files: one file read record
// by record from its first record, through the record file's buffered reads.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "host/file_system.h"
#include "household/files.h"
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
  bool Next(Record& record) {
    const Record* next = NextInPlace();
    if (next != nullptr) std::memcpy(&record, next, sizeof record);
    return next != nullptr;
  }
  // The next whole record where it lies in the read buffer, valid until the
  // next call; nullptr at the end. For a pass that only looks at each
  // record: a copy of it would only be read back.
  const Record* NextInPlace() {
    return file_ ? reinterpret_cast<const Record*>(file_->NextInPlace()) : nullptr;
  }
  void Close() { file_.reset(); }
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::unique_ptr<RecordFile> file_;
};

using TransactionSource = RecordSource<TransactionRecord>;
using CategorySource = RecordSource<CategoryRecord>;

// The next live category (deleted records are passed over); false at the end.
bool NextLiveCategory(CategorySource& source, CategoryRecord& record);

}  // namespace norva
