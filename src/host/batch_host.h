// BatchHost: the host of the program's commands that run without a
// terminal (norva chart, norva export report). There is no keyboard: a
// read of a key throws BatchNoKeys. Printed bytes are kept in memory for
// the caller; the date is the machine's; memory blocks come from the heap.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/host.h"

namespace norva {

// Thrown by BatchHost::ReadKey: a command asked for a key it cannot have.
class BatchNoKeys : public std::runtime_error {
 public:
  BatchNoKeys() : std::runtime_error("no keyboard in a command") {}
};

class BatchHost : public Host {
 public:
  // `files` must outlive the host.
  explicit BatchHost(FileSystem& files) : files_(files) {}

  uint8_t ReadKey() override { throw BatchNoKeys(); }
  void FlushKeys() override {}
  void Beep() override {}
  bool PrintByte(uint8_t byte) override {
    printed_.push_back(static_cast<char>(byte));
    return true;
  }
  bool PrintBytes(const uint8_t* bytes, size_t count) override {
    printed_.append(reinterpret_cast<const char*>(bytes), count);
    return true;
  }
  bool FlushPrinter() override { return true; }
  // A batch run has no printer command: nothing is handed on.
  CommandOutcome RunPrinterCommand(const std::string&, const std::vector<uint8_t>&) override {
    return {CommandOutcome::Kind::kNotStarted, 0, {}};
  }
  // Today in the machine's local time.
  HostDate Today() override;
  int64_t Now() override { return SystemNow(); }
  int64_t LocalOffset(int64_t utc) override { return SystemLocalOffset(utc); }
  HostIdentity Identity() override { return SystemIdentity(); }
  std::unique_ptr<uint8_t[]> AllocateBlock(size_t bytes) override;
  FileSystem& Files() override { return files_; }

  // Every byte printed so far; TakePrinted hands them over and starts afresh.
  const std::string& Printed() const { return printed_; }
  std::string TakePrinted() { return std::exchange(printed_, {}); }

 private:
  FileSystem& files_;
  std::string printed_;
};

}  // namespace norva
