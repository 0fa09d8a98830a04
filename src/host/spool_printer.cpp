#include "host/spool_printer.h"

#include <algorithm>
#include <utility>

namespace norva {

SpoolPrinter::SpoolPrinter(FileSystem& files, std::string name, size_t bufferBytes)
    : files_(files), name_(std::move(name)), bufferBytes_(bufferBytes == 0 ? 1 : bufferBytes) {
  buffer_.reserve(bufferBytes_);
}

SpoolPrinter::~SpoolPrinter() { Flush(); }

bool SpoolPrinter::OpenSpool() {
  if (file_) return true;
  std::unique_ptr<File> file;
  OpenResult opened = files_.Open(name_, &file);
  if (opened == OpenResult::kNotFound) opened = files_.Create(name_, &file);
  if (opened != OpenResult::kOk) return false;
  if (file->Seek(0, SeekFrom::kEnd) < 0) return false;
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
  buffer_.clear();
  // After a failed or short write the file position is in doubt; the next
  // block opens the spool again and starts from its real end.
  if (!ok) file_.reset();
  return ok;
}

bool SpoolPrinter::PrintByte(uint8_t byte) {
  if (!OpenSpool()) return false;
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
      delivered = false;
      ++bytes;
      --count;
      continue;
    }
    // While the spool is open, every byte up to a full buffer goes in
    // without another file call.
    const size_t take = std::min(count, bufferBytes_ - buffer_.size());
    buffer_.insert(buffer_.end(), bytes, bytes + take);
    bytes += take;
    count -= take;
    if (buffer_.size() >= bufferBytes_ && !WriteOut()) delivered = false;
  }
  return delivered;
}

bool SpoolPrinter::WriteOutPending() { return WriteOut(); }

bool SpoolPrinter::Flush() {
  bool ok = WriteOut();
  file_.reset();
  return ok;
}

}  // namespace norva
