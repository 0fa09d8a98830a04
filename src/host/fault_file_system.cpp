/*
 * Counts writes, syncs, opens, renames, deletes and truncates on their way to the wrapped file
 * system and makes chosen ones fail. Each decision goes through ShouldFail, which raises the
 * kind's count and then consults that kind's armed fault. Opened files come back wrapped in a
 * FaultFile that points back to the system, so all open files share its counts and faults. Calls
 * by name also set injectedError_, which decides whether LastError answers for the injected fault
 * or for the wrapped system; calls on an open file leave it alone.
 */
#include "host/fault_file_system.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace norva {
namespace {

bool ContainsNoCase(const std::string& name, const std::string& match) {
  if (match.empty()) return true;
  // Taking unsigned char keeps bytes from 80h up non-negative, as std::tolower requires.
  auto lower = [](unsigned char c) { return std::tolower(c); };
  auto it = std::search(name.begin(), name.end(), match.begin(), match.end(),
                        [&](char a, char b) { return lower(a) == lower(b); });
  return it != name.end();
}

class FaultFile : public ForwardingFile {
 public:
  FaultFile(std::unique_ptr<File> base, std::string name, FaultFileSystem* owner)
      : ForwardingFile(std::move(base)), name_(std::move(name)), owner_(owner) {}

  int32_t Write(const void* buffer, uint32_t n) override {
    if (!owner_->ShouldFail(FaultFileSystem::kWrite, name_))
      return ForwardingFile::Write(buffer, n);
    // Half of 1 byte is 0, so a write of fewer than 2 bytes fails with -1 even under kShort.
    if (owner_->WriteFaultKind() == WriteFault::kNothing || n < 2) return -1;
    return ForwardingFile::Write(buffer, n / 2);
  }

  bool Sync() override {
    if (owner_->ShouldFail(FaultFileSystem::kSync, name_)) return false;
    return ForwardingFile::Sync();
  }

  bool Truncate(int64_t length) override {
    if (owner_->ShouldFail(FaultFileSystem::kTruncate, name_)) return false;
    return ForwardingFile::Truncate(length);
  }

 private:
  // The name given at open; a later rename does not change it, so faults keep matching the old
  // one.
  std::string name_;
  FaultFileSystem* owner_;  // not owned; outlives its files in every test
};

}  // namespace

FaultFileSystem::FaultFileSystem(std::unique_ptr<FileSystem> base)
    : ForwardingFileSystem(std::move(base)) {}

// Starts `seen` at 0, so N counts from this call; an nth of 0 or less leaves the kind disarmed.
// fired_ is not touched: in sticky mode only ClearFaults ends the failing.
void FaultFileSystem::Arm(Kind kind, int nth, std::string nameMatch) {
  faults_[kind] = Fault{nth, 0, std::move(nameMatch)};
}

void FaultFileSystem::FailWrite(int nth, WriteFault how, std::string nameMatch) {
  writeHow_ = how;
  Arm(kWrite, nth, std::move(nameMatch));
}
void FaultFileSystem::FailSync(int nth, std::string nameMatch) {
  Arm(kSync, nth, std::move(nameMatch));
}
void FaultFileSystem::FailOpen(int nth, std::string nameMatch) {
  Arm(kOpen, nth, std::move(nameMatch));
}
void FaultFileSystem::FailRename(int nth, std::string nameMatch) {
  Arm(kRename, nth, std::move(nameMatch));
}
void FaultFileSystem::FailDelete(int nth, std::string nameMatch) {
  Arm(kDelete, nth, std::move(nameMatch));
}
void FaultFileSystem::FailTruncate(int nth, std::string nameMatch) {
  Arm(kTruncate, nth, std::move(nameMatch));
}

void FaultFileSystem::ClearFaults() {
  for (Fault& f : faults_) f = Fault{};
  fired_ = false;
}

// Counts before deciding, so calls that fail or match no name are counted too.
bool FaultFileSystem::ShouldFail(Kind kind, const std::string& name, const std::string& otherName) {
  ++counts_[kind];
  if (sticky_ && fired_) return true;
  Fault& f = faults_[kind];
  if (f.nth <= 0) return false;
  if (!ContainsNoCase(name, f.match) && !(otherName.size() && ContainsNoCase(otherName, f.match)))
    return false;
  // Only matching calls get here: with nth 2 and match ".tmp", writes to a.fil, x.tmp and y.tmp
  // leave `seen` at 0, 1 and 2, and the third fails.
  if (++f.seen != f.nth) return false;
  f.nth = 0;
  fired_ = true;
  return true;
}

template <typename OpenCall>
OpenResult FaultFileSystem::FaultableOpen(const std::string& name, std::unique_ptr<File>* file,
                                          OpenCall open) {
  injectedError_ = ShouldFail(kOpen, name);
  // Returns before `open` runs, so a failed Create has not emptied an existing file.
  if (injectedError_) return OpenResult::kFailed;
  const OpenResult result = open();
  if (result == OpenResult::kOk) *file = std::make_unique<FaultFile>(std::move(*file), name, this);
  return result;
}

OpenResult FaultFileSystem::Open(const std::string& name, std::unique_ptr<File>* file) {
  // The qualified name matters: a plain Open would call this override again without end.
  return FaultableOpen(name, file, [&] { return ForwardingFileSystem::Open(name, file); });
}

OpenResult FaultFileSystem::OpenForReading(const std::string& name, std::unique_ptr<File>* file) {
  return FaultableOpen(name, file,
                       [&] { return ForwardingFileSystem::OpenForReading(name, file); });
}

OpenResult FaultFileSystem::Create(const std::string& name, std::unique_ptr<File>* file) {
  return FaultableOpen(name, file, [&] { return ForwardingFileSystem::Create(name, file); });
}

bool FaultFileSystem::MakeFolder(const std::string& name) {
  injectedError_ = ShouldFail(kOpen, name);
  return !injectedError_ && ForwardingFileSystem::MakeFolder(name);
}

bool FaultFileSystem::Delete(const std::string& name) {
  injectedError_ = ShouldFail(kDelete, name);
  return !injectedError_ && ForwardingFileSystem::Delete(name);
}

bool FaultFileSystem::Rename(const std::string& from, const std::string& to) {
  injectedError_ = ShouldFail(kRename, from, to);
  const bool done = !injectedError_ && ForwardingFileSystem::Rename(from, to);
  if (done) ++unsyncedRenames_;
  return done;
}

bool FaultFileSystem::RenameOver(const std::string& from, const std::string& to) {
  injectedError_ = ShouldFail(kRename, from, to);
  const bool done = !injectedError_ && ForwardingFileSystem::RenameOver(from, to);
  if (done) ++unsyncedRenames_;
  return done;
}

bool FaultFileSystem::Link(const std::string& from, const std::string& to) {
  // Answers before ShouldFail, so neither the rename count nor an armed rename fault moves on.
  if (!linksSupported_) return false;
  injectedError_ = ShouldFail(kRename, from, to);
  const bool done = !injectedError_ && ForwardingFileSystem::Link(from, to);
  if (done) ++unsyncedRenames_;
  return done;
}

FileSystem::ExchangeResult FaultFileSystem::Exchange(const std::string& a, const std::string& b) {
  if (!exchangeSupported_) return ExchangeResult::kRefused;
  injectedError_ = ShouldFail(kRename, a, b);
  if (injectedError_) return ExchangeResult::kFailed;
  const ExchangeResult done = ForwardingFileSystem::Exchange(a, b);
  if (done == ExchangeResult::kDone) ++unsyncedRenames_;
  return done;
}

bool FaultFileSystem::SyncFolder() {
  injectedError_ = ShouldFail(kSync, "[folder]");
  const bool done = !injectedError_ && ForwardingFileSystem::SyncFolder();
  // Reset only on success; after a failed sync the renames still count as undoable.
  if (done) unsyncedRenames_ = 0;
  return done;
}

}  // namespace norva
