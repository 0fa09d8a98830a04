/*
 * Turns record indexes into byte offsets and serves reads from one window of consecutive records,
 * `first_` and `held_`. A read outside the window makes Fill load a new one starting at that
 * index. Rewrite and Append both end in WriteAt, which writes the file first and then patches the
 * window if it covers the record.
 */
#include "ui/record_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace norva {

RecordFile::RecordFile(std::unique_ptr<File> file, uint32_t recordLength, size_t bufferBytes)
    : file_(std::move(file)), length_(recordLength) {
  if (!file_ || length_ == 0) throw std::invalid_argument("RecordFile needs a file and a length");
  // One read call moves at most 2 GB - 1 bytes.
  const size_t most = static_cast<size_t>(std::numeric_limits<int32_t>::max()) / length_;
  // With 100-byte records, 65536 / 100 gives 655 records; a record longer than `bufferBytes` gives
  // 0, raised to 1.
  capacity_ = std::clamp<size_t>(bufferBytes / length_, 1, std::max<size_t>(most, 1));
  buffer_.resize(capacity_ * length_);
}

OpenResult RecordFile::OpenOrCreate(FileSystem& fs, const std::string& name, uint32_t recordLength,
                                    std::unique_ptr<RecordFile>* file, size_t bufferBytes) {
  file->reset();
  std::unique_ptr<File> raw;
  OpenResult result = fs.Open(name, &raw);
  // After a successful create `result` stays kNotFound, which tells the caller the file is new.
  if (result == OpenResult::kNotFound && fs.Create(name, &raw) != OpenResult::kOk) {
    result = OpenResult::kFailed;
  }
  if (result == OpenResult::kFailed || !raw) return OpenResult::kFailed;
  *file = std::make_unique<RecordFile>(std::move(raw), recordLength, bufferBytes);
  return result;
}

int64_t RecordFile::Count() {
  const int64_t size = file_->Size();
  return size < 0 ? -1 : size / length_;
}

bool RecordFile::Fill(int64_t index) {
  // Emptied first, so a failed seek leaves no stale records that Buffered would accept under the
  // new `first_`.
  held_ = 0;
  first_ = index;
  const int64_t at = index * length_;
  if (file_->Seek(at, SeekFrom::kStart) != at) return false;
  const size_t want = buffer_.size();
  size_t got = 0;
  // A read may return fewer bytes than asked, even part of a record, so reading goes on until the
  // buffer is full or a call yields nothing.
  while (got < want) {
    ++fileReads_;
    const int32_t r = file_->Read(buffer_.data() + got, static_cast<uint32_t>(want - got));
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  // A trailing fragment stays out of the buffer: it is no record.
  held_ = got / length_;
  return held_ > 0;
}

bool RecordFile::Read(int64_t index, void* record) {
  if (index < 0) return false;
  if (!Buffered(index) && !Fill(index)) return false;
  std::memcpy(record, buffer_.data() + static_cast<size_t>(index - first_) * length_, length_);
  cursor_ = index + 1;
  return true;
}

bool RecordFile::WriteAt(int64_t index, const void* record) {
  const int64_t at = index * length_;
  if (file_->Seek(at, SeekFrom::kStart) != at ||
      file_->Write(record, length_) != static_cast<int32_t>(length_)) {
    // Part of the record may have reached the disk; the buffer no longer
    // says what is there.
    held_ = 0;
    return false;
  }
  if (Buffered(index)) {
    std::memcpy(buffer_.data() + static_cast<size_t>(index - first_) * length_, record, length_);
  }
  return true;
}

bool RecordFile::Rewrite(int64_t index, const void* record) {
  // A Count() of -1 refuses every index here.
  if (index < 0 || index >= Count()) return false;
  return WriteAt(index, record);
}

bool RecordFile::RewritePrevious(const void* record) {
  if (cursor_ == 0) return false;
  return Rewrite(cursor_ - 1, record);
}

bool RecordFile::Append(const void* record) {
  // In a 250-byte file of 100-byte records this is 2, so the write starts at byte 200.
  const int64_t index = Count();
  if (index < 0 || !WriteAt(index, record)) return false;
  cursor_ = index + 1;
  return true;
}

}  // namespace norva
