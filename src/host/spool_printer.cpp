#include "host/spool_printer.h"

#include <algorithm>
#include <utility>

namespace norva {

SpoolPrinter::SpoolPrinter(FileSystem& files, std::string name, size_t bufferBytes,
                           std::string indexName)
    : files_(files),
      name_(std::move(name)),
      bufferBytes_(bufferBytes == 0 ? 1 : bufferBytes),
      indexName_(std::move(indexName)) {
  buffer_.reserve(bufferBytes_);
}

SpoolPrinter::~SpoolPrinter() { Flush(); }

bool SpoolPrinter::OpenSpool() {
  if (file_) return true;
  std::unique_ptr<File> file;
  OpenResult opened = files_.Open(name_, &file);
  if (opened == OpenResult::kNotFound) opened = files_.Create(name_, &file);
  if (opened != OpenResult::kOk) return false;
  const int64_t size = file->Seek(0, SeekFrom::kEnd);
  if (size < 0) return false;
  written_ = size;
  file_ = std::move(file);
  return true;
}

bool SpoolPrinter::WriteOut() {
  if (buffer_.empty()) return true;
  bool ok = OpenSpool();
  if (ok) {
    int32_t put = file_->Write(buffer_.data(), static_cast<uint32_t>(buffer_.size()));
    ok = put == static_cast<int32_t>(buffer_.size());
  }
  if (ok) written_ += static_cast<int64_t>(buffer_.size());
  if (!ok) jobLost_ = true;
  buffer_.clear();
  // After a failed or short write the file position is in doubt; the next
  // block opens the spool again and starts from its real end.
  if (!ok) file_.reset();
  return ok;
}

void SpoolPrinter::StartJob() {
  if (jobStarted_) return;
  jobStarted_ = true;
  cutter_.Begin(written_ + static_cast<int64_t>(buffer_.size()));
}

bool SpoolPrinter::PrintByte(uint8_t byte) {
  if (!OpenSpool()) {
    jobLost_ = true;
    return false;
  }
  StartJob();
  cutter_.Feed(&byte, 1);
  buffer_.push_back(byte);
  if (buffer_.size() < bufferBytes_) return true;
  return WriteOut();
}

bool SpoolPrinter::PrintBytes(const uint8_t* bytes, size_t count) {
  bool delivered = true;
  while (count > 0) {
    // A spool that will not open loses the byte in hand, and the next one
    // tries again, as it does byte by byte.
    if (!OpenSpool()) {
      jobLost_ = true;
      delivered = false;
      ++bytes;
      --count;
      continue;
    }
    // While the spool is open, every byte up to a full buffer goes in
    // without another file call.
    const size_t take = std::min(count, bufferBytes_ - buffer_.size());
    StartJob();
    cutter_.Feed(bytes, take);
    buffer_.insert(buffer_.end(), bytes, bytes + take);
    bytes += take;
    count -= take;
    if (buffer_.size() >= bufferBytes_ && !WriteOut()) delivered = false;
  }
  return delivered;
}

bool SpoolPrinter::WriteOutPending() { return WriteOut(); }

bool SpoolPrinter::EndJob() {
  const bool ok = WriteOut();
  if (jobStarted_) {
    const PrintJobPages job = cutter_.Finish();
    if (!jobLost_ && job.end == written_ && !job.pages.empty()) AddToIndex(job);
  }
  jobStarted_ = false;
  jobLost_ = false;
  return ok;
}

void SpoolPrinter::AddToIndex(const PrintJobPages& job) {
  std::unique_ptr<File> index;
  // A job at the spool's start begins the index afresh.
  OpenResult opened = job.start == 0 ? OpenResult::kNotFound : files_.Open(indexName_, &index);
  if (opened == OpenResult::kNotFound) opened = files_.Create(indexName_, &index);
  if (opened != OpenResult::kOk) return;
  const int64_t size = index->Seek(0, SeekFrom::kEnd);
  if (size < 0) return;
  std::string text = size == 0 ? std::string(kSpoolIndexHeader) : std::string();
  text += FormatIndexLine(job);
  index->Write(text.data(), static_cast<uint32_t>(text.size()));
}

bool SpoolPrinter::Flush() {
  bool ok = WriteOut();
  file_.reset();
  return ok;
}

}  // namespace norva
