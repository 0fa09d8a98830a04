// FaultFileSystem: a FileSystem for tests that passes every call to another
// one and fails chosen calls the way a full disk or a crash would.
//
//   auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
//   FaultFileSystem* f = faults.get();
//   ScriptHost host("...", std::move(faults));
//   f->FailWrite(2, WriteFault::kShort, ".tmp");  // 2nd write to a *.tmp file
//
// Each kind of call (write, sync, open/create, rename, delete, truncate) has at most
// one armed fault: "fail the Nth such call from now", N counted from 1 over
// every file, or only over calls whose file name contains `nameMatch`
// (without regard to case; empty matches every name). Arming a kind again
// replaces its fault. A fault fires once, unless FailAllAfterFault is set.
#pragma once

#include <memory>
#include <string>

#include "host/forwarding_file_system.h"

namespace norva {

// What a failed write leaves behind.
enum class WriteFault {
  kNothing,  // no byte is written; Write returns -1
  kShort,    // the first half of the bytes (rounded down) is written and
             // Write returns that count, as on a disk that has just filled
};

class FaultFileSystem : public ForwardingFileSystem {
 public:
  explicit FaultFileSystem(std::unique_ptr<FileSystem> base);

  // File::Write calls.
  void FailWrite(int nth, WriteFault how = WriteFault::kNothing, std::string nameMatch = "");
  // File::Sync and SyncFolder calls, counted together (SyncFolder under
  // the name "[folder]"); a failed sync returns false and syncs nothing.
  void FailSync(int nth, std::string nameMatch = "");
  // Open, OpenForReading and Create calls, counted together; a failed one
  // returns kFailed with LastError 5 and touches nothing (a failed Create
  // leaves an existing file as it was).
  void FailOpen(int nth, std::string nameMatch = "");
  // Rename, RenameOver, Link and Exchange calls, counted together; the name
  // may match either `from` or `to`. A failed one returns false (an
  // exchange kFailed) with LastError 5 and moves nothing.
  void FailRename(int nth, std::string nameMatch = "");
  // Delete calls; a failed delete returns false with LastError 5.
  void FailDelete(int nth, std::string nameMatch = "");
  // File::Truncate calls; a failed one returns false and cuts nothing.
  void FailTruncate(int nth, std::string nameMatch = "");
  // When set, once any armed fault has fired every later write, sync, open,
  // create, rename, delete and truncate fails too, as if the machine had stopped
  // there: what is on disk is what the calls before it left.
  void FailAllAfterFault(bool on) { sticky_ = on; }
  // Makes Link answer false without trying, as on a file system that has
  // no hard links (the calls are not counted).
  void SetLinksSupported(bool on) { linksSupported_ = on; }
  // Makes Exchange answer kRefused without trying, as on a file system that
  // cannot swap two names (the calls are not counted).
  void SetExchangeSupported(bool on) { exchangeSupported_ = on; }
  // Disarms every fault and forgets that one fired.
  void ClearFaults();
  // Starts the counts of calls below from zero again.
  void ClearCounts() {
    for (int& count : counts_) count = 0;
  }

  bool FaultFired() const { return fired_; }
  // Calls of each kind made so far (faulted ones included), over all names;
  // a test can run a path once, read the count, then fail each call in turn.
  int Writes() const { return counts_[kWrite]; }
  int Syncs() const { return counts_[kSync]; }
  int Opens() const { return counts_[kOpen]; }
  int Renames() const { return counts_[kRename]; }
  int Deletes() const { return counts_[kDelete]; }
  int Truncates() const { return counts_[kTruncate]; }
  // Renames and links done since the folder was last synced: a power loss
  // now could undo them.
  int UnsyncedRenames() const { return unsyncedRenames_; }

  OpenResult Open(const std::string& name, std::unique_ptr<File>* file) override;
  OpenResult OpenForReading(const std::string& name, std::unique_ptr<File>* file) override;
  OpenResult Create(const std::string& name, std::unique_ptr<File>* file) override;
  bool Delete(const std::string& name) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool RenameOver(const std::string& from, const std::string& to) override;
  bool Link(const std::string& from, const std::string& to) override;
  ExchangeResult Exchange(const std::string& a, const std::string& b) override;
  int LastError() const override { return injectedError_ ? 5 : ForwardingFileSystem::LastError(); }
  std::string LastErrorReason() const override {
    return injectedError_ ? "an injected fault" : ForwardingFileSystem::LastErrorReason();
  }
  bool SyncFolder() override;
  // Counted and failed with the opens.
  bool MakeFolder(const std::string& name) override;

  // Used by the files this system hands out: true when this call of `kind`
  // on `name` is to fail. Counts the call.
  enum Kind { kWrite, kSync, kOpen, kRename, kDelete, kTruncate, kKinds };
  bool ShouldFail(Kind kind, const std::string& name, const std::string& otherName = "");
  WriteFault WriteFaultKind() const { return writeHow_; }

 private:
  bool linksSupported_ = true;
  bool exchangeSupported_ = true;
  struct Fault {
    int nth = 0;  // 0: not armed
    int seen = 0;
    std::string match;
  };
  void Arm(Kind kind, int nth, std::string nameMatch);
  // Opens through `open` unless this open is to fail, and hands out the file
  // wrapped so that its own calls can fail.
  template <typename OpenCall>
  OpenResult FaultableOpen(const std::string& name, std::unique_ptr<File>* file, OpenCall open);

  Fault faults_[kKinds];
  int counts_[kKinds] = {};
  WriteFault writeHow_ = WriteFault::kNothing;
  bool sticky_ = false;
  bool fired_ = false;
  bool injectedError_ = false;
  int unsyncedRenames_ = 0;
};

}  // namespace norva
