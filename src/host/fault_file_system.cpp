#include "host/fault_file_system.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace norva {
namespace {

bool ContainsNoCase(const std::string& name, const std::string& match) {
  if (match.empty()) return true;
  auto lower = [](unsigned char c) { return std::tolower(c); };
  auto it = std::search(name.begin(), name.end(), match.begin(), match.end(),
                        [&](char a, char b) { return lower(a) == lower(b); });
  return it != name.end();
}

class FaultFile : public File {
 public:
  FaultFile(std::unique_ptr<File> base, std::string name, FaultFileSystem* owner)
      : base_(std::move(base)), name_(std::move(name)), owner_(owner) {}

  int32_t Read(void* buffer, uint32_t n) override { return base_->Read(buffer, n); }

  int32_t Write(const void* buffer, uint32_t n) override {
    if (!owner_->ShouldFail(FaultFileSystem::kWrite, name_)) return base_->Write(buffer, n);
    if (owner_->WriteFaultKind() == WriteFault::kNothing || n < 2) return -1;
    return base_->Write(buffer, n / 2);
  }

  int64_t Seek(int64_t offset, SeekFrom from) override { return base_->Seek(offset, from); }

  bool Sync() override {
    if (owner_->ShouldFail(FaultFileSystem::kSync, name_)) return false;
    return base_->Sync();
  }

  int64_t Size() override { return base_->Size(); }

  bool Truncate(int64_t length) override {
    if (owner_->ShouldFail(FaultFileSystem::kTruncate, name_)) return false;
    return base_->Truncate(length);
  }

 private:
  std::unique_ptr<File> base_;
  std::string name_;
  FaultFileSystem* owner_;  // not owned; outlives its files in every test
};

}  // namespace

FaultFileSystem::FaultFileSystem(std::unique_ptr<FileSystem> base) : base_(std::move(base)) {}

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

bool FaultFileSystem::ShouldFail(Kind kind, const std::string& name, const std::string& otherName) {
  ++counts_[kind];
  if (sticky_ && fired_) return true;
  Fault& f = faults_[kind];
  if (f.nth <= 0) return false;
  if (!ContainsNoCase(name, f.match) && !(otherName.size() && ContainsNoCase(otherName, f.match)))
    return false;
  if (++f.seen != f.nth) return false;
  f.nth = 0;
  fired_ = true;
  return true;
}

OpenResult FaultFileSystem::Wrap(OpenResult result, const std::string& name,
                                 std::unique_ptr<File>* file) {
  injectedError_ = false;
  if (result == OpenResult::kOk) *file = std::make_unique<FaultFile>(std::move(*file), name, this);
  return result;
}

OpenResult FaultFileSystem::Open(const std::string& name, std::unique_ptr<File>* file) {
  if (ShouldFail(kOpen, name)) {
    injectedError_ = true;
    return OpenResult::kFailed;
  }
  return Wrap(base_->Open(name, file), name, file);
}

OpenResult FaultFileSystem::Create(const std::string& name, std::unique_ptr<File>* file) {
  if (ShouldFail(kOpen, name)) {
    injectedError_ = true;
    return OpenResult::kFailed;
  }
  return Wrap(base_->Create(name, file), name, file);
}

bool FaultFileSystem::MakeFolder(const std::string& name) {
  injectedError_ = ShouldFail(kOpen, name);
  return !injectedError_ && base_->MakeFolder(name);
}

bool FaultFileSystem::Delete(const std::string& name) {
  injectedError_ = ShouldFail(kDelete, name);
  return !injectedError_ && base_->Delete(name);
}

bool FaultFileSystem::Rename(const std::string& from, const std::string& to) {
  injectedError_ = ShouldFail(kRename, from, to);
  const bool done = !injectedError_ && base_->Rename(from, to);
  if (done) ++unsyncedRenames_;
  return done;
}

bool FaultFileSystem::RenameOver(const std::string& from, const std::string& to) {
  injectedError_ = ShouldFail(kRename, from, to);
  const bool done = !injectedError_ && base_->RenameOver(from, to);
  if (done) ++unsyncedRenames_;
  return done;
}

bool FaultFileSystem::Link(const std::string& from, const std::string& to) {
  if (!linksSupported_) return false;
  injectedError_ = ShouldFail(kRename, from, to);
  const bool done = !injectedError_ && base_->Link(from, to);
  if (done) ++unsyncedRenames_;
  return done;
}

bool FaultFileSystem::SyncFolder() {
  injectedError_ = ShouldFail(kSync, "[folder]");
  const bool done = !injectedError_ && base_->SyncFolder();
  if (done) unsyncedRenames_ = 0;
  return done;
}

}  // namespace norva
