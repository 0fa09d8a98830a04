// ForwardingFileSystem and ForwardingFile: a FileSystem and a File that pass
// every call on, unchanged, to another one they own. A wrapper that changes a
// few calls (fault injection, counting, a test's watch on one file) derives
// from them and overrides only those; every call it leaves alone reaches the
// wrapped system as it would without the wrapper, the replacing rename, hard
// links, the exchange of two names, folder sync, folder lock, read-only open and truncation
// included, rather than falling back on FileSystem's and File's defaults.
//
//   class Watched : public ForwardingFileSystem {
//    public:
//     using ForwardingFileSystem::ForwardingFileSystem;
//     bool Delete(const std::string& name) override {
//       ++deletes;
//       return ForwardingFileSystem::Delete(name);
//     }
//     int deletes = 0;
//   };
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "host/file_system.h"

namespace norva {

class ForwardingFile : public File {
 public:
  // `base` must not be null.
  explicit ForwardingFile(std::unique_ptr<File> base) : base_(std::move(base)) {}

  int32_t Read(void* buffer, uint32_t n) override { return base_->Read(buffer, n); }
  int32_t Write(const void* buffer, uint32_t n) override { return base_->Write(buffer, n); }
  int64_t Seek(int64_t offset, SeekFrom from) override { return base_->Seek(offset, from); }
  bool Sync() override { return base_->Sync(); }
  int64_t Size() override { return base_->Size(); }
  bool Truncate(int64_t length) override { return base_->Truncate(length); }

 private:
  std::unique_ptr<File> base_;
};

class ForwardingFileSystem : public FileSystem {
 public:
  // `base` must not be null; it lives as long as this object.
  explicit ForwardingFileSystem(std::unique_ptr<FileSystem> base) : base_(std::move(base)) {}

  OpenResult Open(const std::string& name, std::unique_ptr<File>* file) override {
    return base_->Open(name, file);
  }
  OpenResult OpenForReading(const std::string& name, std::unique_ptr<File>* file) override {
    return base_->OpenForReading(name, file);
  }
  OpenResult Create(const std::string& name, std::unique_ptr<File>* file) override {
    return base_->Create(name, file);
  }
  bool Delete(const std::string& name) override { return base_->Delete(name); }
  bool Rename(const std::string& from, const std::string& to) override {
    return base_->Rename(from, to);
  }
  bool Link(const std::string& from, const std::string& to) override {
    return base_->Link(from, to);
  }
  bool RenameOver(const std::string& from, const std::string& to) override {
    return base_->RenameOver(from, to);
  }
  ExchangeResult Exchange(const std::string& a, const std::string& b) override {
    return base_->Exchange(a, b);
  }
  bool FileIdentity(const std::string& name, uint64_t* id) override {
    return base_->FileIdentity(name, id);
  }
  bool Exists(const std::string& name) override { return base_->Exists(name); }
  int LastError() const override { return base_->LastError(); }
  std::string LastErrorReason() const override { return base_->LastErrorReason(); }
  std::string NameInFolder(const std::string& name) override { return base_->NameInFolder(name); }
  std::string FolderPath() override { return base_->FolderPath(); }
  bool SyncFolder() override { return base_->SyncFolder(); }
  LockResult LockFolder() override { return base_->LockFolder(); }
  bool ListFolder(const std::string& folder, std::vector<FolderEntry>* entries) override {
    return base_->ListFolder(folder, entries);
  }
  bool MakeFolder(const std::string& name) override { return base_->MakeFolder(name); }

 private:
  std::unique_ptr<FileSystem> base_;
};

}  // namespace norva
