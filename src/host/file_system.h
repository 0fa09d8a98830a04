// Files behind a small interface: the real one on POSIX calls
// (PosixFileSystem) and a fault-injecting wrapper for tests
// (FaultFileSystem). Names are plain names in the current directory, as the
// program spells them; an existing file is also found when only the case of
// its name differs (files copied from DOS are often TRANS.FIL).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace norva {

enum class OpenResult { kOk, kNotFound, kFailed };
enum class SeekFrom { kStart, kCurrent, kEnd };

// One entry of a folder as ListFolder sees it.
struct FolderEntry {
  std::string name;      // as it is spelled on disk, without the folder
  bool regular = false;  // a plain file (not a folder, link, FIFO ...)
  int64_t size = 0;      // bytes, for a regular file
  int64_t modified = 0;  // last change, seconds since 1970-01-01 UTC
};

// An open file, read and write, with one position. Positions and offsets are
// 64-bit byte counts; a single Read or Write moves at most 2 GB - 1 bytes.
class File {
 public:
  virtual ~File() = default;
  // Reads up to n bytes at the position; returns the count read (0 at end of
  // file) or -1 on an error.
  virtual int32_t Read(void* buffer, uint32_t n) = 0;
  // Writes n bytes at the position; returns the count written or -1.
  virtual int32_t Write(const void* buffer, uint32_t n) = 0;
  // Moves the position; returns the new position from the start, or -1 when
  // the move failed (for example before the start of the file).
  virtual int64_t Seek(int64_t offset, SeekFrom from) = 0;
  // Forces written bytes to the disk; false on failure.
  virtual bool Sync() = 0;
  // The file's current length in bytes, or -1.
  virtual int64_t Size() = 0;
  // Cuts the file to `length` bytes (not more than it holds), as when an
  // append is taken back; the position is left alone. False on failure.
  // The default cannot cut anything.
  virtual bool Truncate(int64_t length) {
    (void)length;
    return false;
  }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading and writing, position 0.
  virtual OpenResult Open(const std::string& name, std::unique_ptr<File>* file) = 0;
  // Opens an existing file for reading only, position 0: supplied data
  // (help texts, tax tables) may sit in a directory the user cannot write.
  // Writes through the file fail. The default opens read/write.
  virtual OpenResult OpenForReading(const std::string& name, std::unique_ptr<File>* file) {
    return Open(name, file);
  }
  // Creates the file, or empties it when it exists; position 0.
  virtual OpenResult Create(const std::string& name, std::unique_ptr<File>* file) = 0;
  // Removes a file; false when it was not there or could not be removed.
  virtual bool Delete(const std::string& name) = 0;
  // Renames a file, replacing nothing: false when `to` exists or `from`
  // does not (callers delete the target first, as DOS demands).
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // Gives the existing file `from` the second name `to` (a hard link), so
  // that both names show the same content; false when `to` exists, `from`
  // does not, or the file system cannot do it.
  virtual bool Link(const std::string& from, const std::string& to) {
    (void)from, (void)to;
    return false;
  }
  // Renames `from` to `to`, replacing an existing `to` in one step: at no
  // moment is `to` missing. Without such a step, deletes `to` first.
  virtual bool RenameOver(const std::string& from, const std::string& to) {
    Delete(to);
    return Rename(from, to);
  }
  // Swaps what the two existing names show, in one step: at no moment is
  // either name missing or showing anything else. kRefused when the file
  // system offers no such step (nothing was moved); kFailed when it does
  // and this swap failed. The default refuses.
  enum class ExchangeResult { kDone, kRefused, kFailed };
  virtual ExchangeResult Exchange(const std::string& a, const std::string& b) {
    (void)a, (void)b;
    return ExchangeResult::kRefused;
  }
  // A number that tells the file now named `name` apart from every other
  // file of the folder for as long as it exists, under whatever name (the
  // file's serial number on its disk); false when it is not there or no
  // such number is known. The default knows none.
  virtual bool FileIdentity(const std::string& name, uint64_t* id) {
    (void)name, (void)id;
    return false;
  }
  virtual bool Exists(const std::string& name) = 0;
  // The error of the last failed call, as a DOS-style code (2 not found,
  // 3 path not found, 5 access denied, 0 when nothing failed); shown by the
  // help viewer as four hexadecimal digits.
  virtual int LastError() const = 0;
  // Why the last open failed, in a few words for a screen ("permission
  // denied", "it is a folder", "not a regular file"); empty when nothing
  // failed or nothing more is known.
  virtual std::string LastErrorReason() const { return {}; }
  // The name `name` has in the folder: the exact name when present, else
  // an entry that differs from it only in case, else `name` itself.
  virtual std::string NameInFolder(const std::string& name) { return name; }
  // The folder's own name as the user would find it (the whole path for
  // the real file system); "." when nothing more is known.
  virtual std::string FolderPath() { return "."; }
  // Forces the folder's entries (names made, renamed or removed) to the
  // disk, so that a rename that has returned survives a power loss; false
  // on failure. The default has nothing to force.
  virtual bool SyncFolder() { return true; }
  // Claims the folder for this program for as long as this object lives
  // (an advisory lock; nothing is created). kHeld when another copy holds
  // it. A folder whose file system cannot lock is not refused: kOk.
  enum class LockResult { kOk, kHeld };
  virtual LockResult LockFolder() { return LockResult::kOk; }
  // The entries of `folder` ("" for the current one; "." and ".." left
  // out), in no particular order. False, with *entries empty, when the
  // folder cannot be read. The default lists nothing.
  virtual bool ListFolder(const std::string& folder, std::vector<FolderEntry>* entries) {
    (void)folder;
    entries->clear();
    return false;
  }
  // Makes the folder `name`; true when it exists afterwards (made now or
  // before). The default can make none.
  virtual bool MakeFolder(const std::string& name) {
    (void)name;
    return false;
  }
};

// The real file system, relative to the process's current directory.
std::unique_ptr<FileSystem> NewPosixFileSystem();

}  // namespace norva
