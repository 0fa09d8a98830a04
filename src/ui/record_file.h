// RecordFile: a flat file of fixed-length records, opened for reading and
// writing, with whole-record access by index. Every data file of the
// program is such a file: no header, no separators, record i (from 0) at
// byte i x length.
//
// A piece shorter than a record at the end of the file (left by a write
// that was cut off) is nobody's record: Count() leaves it out, reads stop
// before it and Append writes over it, so the records after it stay in
// step.
//
// Sequential reads go through a buffer of whole records (64 KiB unless
// told otherwise), so a pass over the whole file makes one read call per
// buffer rather than one per record. Writes (Rewrite, Append) go straight
// to the file, and the buffer is kept equal to what they wrote: a read
// after a write sees it. Nothing else may write the file while it is open.
//
// The file keeps a record cursor: the index ReadNext reads next. Reading
// record i by index moves the cursor behind it, so RewritePrevious puts a
// changed record back where it was read ("step back one record, write").
//
// Failures are plain results; nothing here draws on the screen or retries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/file_system.h"

namespace norva {

// A record whose first byte is this is deleted: every reader skips it and
// the sort drops it. The other bytes stay as they were.
inline constexpr uint8_t DeletedMark = 0xFF;

// True when the record starting at `record` is marked deleted.
inline bool IsDeletedRecord(const void* record) {
  return *static_cast<const uint8_t*>(record) == DeletedMark;
}

class RecordFile {
 public:
  static constexpr size_t kDefaultBufferBytes = 64 * 1024;

  // Takes over `file` (open, read/write) holding records of `recordLength`
  // bytes (at least 1). The buffer holds as many whole records as fit in
  // `bufferBytes`, and at least one. The cursor starts at record 0.
  RecordFile(std::unique_ptr<File> file, uint32_t recordLength,
             size_t bufferBytes = kDefaultBufferBytes);

  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens `name` for reading and writing, cursor at record 0:
  //   kOk        the file existed and is open;
  //   kNotFound  it did not exist and has been created empty; it is open
  //              (a caller that wants a first record appends it);
  //   kFailed    it could not be opened or created; *file is empty.
  // The caller decides what to tell the user; closing is resetting the
  // pointer.
  static OpenResult OpenOrCreate(FileSystem& fs, const std::string& name, uint32_t recordLength,
                                 std::unique_ptr<RecordFile>* file,
                                 size_t bufferBytes = kDefaultBufferBytes);

  uint32_t RecordLength() const { return length_; }

  // Whole records in the file now, or -1 when its size cannot be told.
  int64_t Count();

  // The index ReadNext reads next.
  int64_t Cursor() const { return cursor_; }
  // Sets the cursor (0 starts a pass from the first record). Negative
  // indexes count as 0; an index past the end makes ReadNext answer false.
  void SetCursor(int64_t index) { cursor_ = index < 0 ? 0 : index; }

  // Copies record `Cursor()` into `record` (RecordLength() bytes) and moves
  // the cursor on. False at the end of the whole records or on a read
  // error; `record` and the cursor are then left as they were.
  bool ReadNext(void* record) {
    // The common case of a pass, kept inline: the record is in the buffer.
    if (!Buffered(cursor_)) return Read(cursor_, record);
    std::memcpy(record, buffer_.data() + static_cast<size_t>(cursor_ - first_) * length_, length_);
    ++cursor_;
    return true;
  }
  // Record `Cursor()` where it lies in the buffer, RecordLength() bytes
  // valid until the next call on this file, and moves the cursor on: a pass
  // that only looks at each record need not copy it. nullptr at the end of
  // the whole records or on a read error; the cursor is then left as it was.
  const char* NextInPlace() {
    if (!Buffered(cursor_) && !Fill(cursor_)) return nullptr;
    const char* record = buffer_.data() + static_cast<size_t>(cursor_ - first_) * length_;
    ++cursor_;
    return record;
  }

  // Copies record `index` into `record` and sets the cursor behind it.
  // False when there is no such whole record (nothing changed then).
  bool Read(int64_t index, void* record);

  // Writes `record` over record `index`, which must be a whole record of
  // the file. The cursor is not moved. False when there is no such record
  // or the write did not complete (a cut-off write may have changed part
  // of the record on disk).
  bool Rewrite(int64_t index, const void* record);

  // Rewrites the record before the cursor, the one ReadNext or Read gave
  // last. False, nothing written, when the cursor is at record 0.
  bool RewritePrevious(const void* record);

  // Writes `record` as a new record behind the last whole record (over a
  // trailing fragment, if any) and sets the cursor behind it. False when
  // the write did not complete; the piece written, if any, is then a
  // fragment that the next Append overwrites.
  bool Append(const void* record);

  // Reads done on the file itself since it was opened: what the buffer
  // saves (benchmarks and tests look at it).
  int64_t FileReads() const { return fileReads_; }

 private:
  // Fills the buffer with the whole records from `index` on; false when
  // there is none or the read failed.
  bool Fill(int64_t index);
  bool Buffered(int64_t index) const {
    return index >= first_ && index < first_ + static_cast<int64_t>(held_);
  }
  bool WriteAt(int64_t index, const void* record);

  std::unique_ptr<File> file_;
  uint32_t length_;
  size_t capacity_;           // records the buffer can hold
  std::vector<char> buffer_;  // records first_ .. first_ + held_ - 1
  int64_t first_ = 0;
  size_t held_ = 0;
  int64_t cursor_ = 0;
  int64_t fileReads_ = 0;
};

}  // namespace norva
