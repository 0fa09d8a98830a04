// FileSystem on POSIX calls, names relative to the current directory.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "host/file_system.h"

namespace norva {
namespace {

// Folds several errno values into one code, so the result can't be turned back into its errno:
// EACCES, EEXIST and EROFS all give 5. ReasonText keeps some of those cases apart as text.
int DosError(int err) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case EROFS:
      return 5;
    default:
      return 0x1F;  // general failure
  }
}

// Owns one open descriptor from construction to destruction. OpenWith hands it a descriptor
// already known to be a regular file and switched back to blocking mode, which the loops in Read
// and Write rely on.
class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }

  // Loops because one read call may deliver less than asked. With 60 bytes left and n = 100, the
  // first pass gets 60, the next gets 0 and ends the loop, and 60 is returned; a further call
  // returns 0.
  int32_t Read(void* buffer, uint32_t n) override {
    uint32_t done = 0;
    while (done < n) {
      ssize_t got = ::read(fd_, static_cast<char*>(buffer) + done, n - done);
      if (got < 0) {
        if (errno == EINTR) continue;
        // Bytes already read are reported before the error is; -1 means that nothing was delivered
        // by this call.
        return done > 0 ? static_cast<int32_t>(done) : -1;
      }
      if (got == 0) break;
      done += static_cast<uint32_t>(got);
    }
    return static_cast<int32_t>(done);
  }

  // Unlike Read, an error after a partial write returns -1 and not the count, though the earlier
  // bytes have been written and the file position has moved past them.
  int32_t Write(const void* buffer, uint32_t n) override {
    uint32_t done = 0;
    while (done < n) {
      ssize_t put = ::write(fd_, static_cast<const char*>(buffer) + done, n - done);
      if (put < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      done += static_cast<uint32_t>(put);
    }
    return static_cast<int32_t>(done);
  }

  int64_t Seek(int64_t offset, SeekFrom from) override {
    static_assert(sizeof(off_t) >= sizeof(int64_t), "file offsets must be 64-bit");
    int whence = from == SeekFrom::kStart     ? SEEK_SET
                 : from == SeekFrom::kCurrent ? SEEK_CUR
                                              : SEEK_END;
    off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
    return pos < 0 ? -1 : static_cast<int64_t>(pos);
  }

  bool Sync() override { return ::fsync(fd_) == 0; }

  int64_t Size() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return -1;
    return st.st_size;
  }

  // Also lengthens a file, the added part reading as zeros. The file position stays where it was.
  bool Truncate(int64_t length) override {
    if (length < 0) return false;
    int result;
    do {
      result = ::ftruncate(fd_, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    return result == 0;
  }

 private:
  int fd_;
};

// Apart from ListFolder and MakeFolder, which take their names as given, the methods that take a
// name pass it through Resolve, so a name in another letter case still finds its file. Outcomes go
// through Check or OpenWith into last_error_; Exists and LockFolder leave it alone.
class PosixFileSystem : public FileSystem {
 public:
  OpenResult Open(const std::string& name, std::unique_ptr<File>* file) override {
    return OpenWith(Resolve(name), O_RDWR, file);
  }

  OpenResult OpenForReading(const std::string& name, std::unique_ptr<File>* file) override {
    return OpenWith(Resolve(name), O_RDONLY, file);
  }

  // Because the name is resolved first, creating "DATA.TXT" where only "data.txt" exists empties
  // that file instead of adding a second one.
  OpenResult Create(const std::string& name, std::unique_ptr<File>* file) override {
    return OpenWith(Resolve(name), O_RDWR | O_CREAT | O_TRUNC, file);
  }

  bool Delete(const std::string& name) override {
    return Check(::unlink(Resolve(name).c_str()) == 0);
  }

  bool Rename(const std::string& from, const std::string& to) override {
    std::string source = Resolve(from);
    std::string target = Resolve(to);
    struct stat st;
    // POSIX rename replaces an existing target silently, so the target is looked for first and
    // refused with 5, the code EEXIST maps to. lstat makes even a dangling symbolic link count as
    // taken.
    if (::lstat(target.c_str(), &st) == 0) {
      last_error_ = 5;
      return false;
    }
    return Check(::rename(source.c_str(), target.c_str()) == 0);
  }

  // link never replaces an existing target: it fails with EEXIST, which LastError shows as 5.
  bool Link(const std::string& from, const std::string& to) override {
    return Check(::link(Resolve(from).c_str(), Resolve(to).c_str()) == 0);
  }

  // The replacing counterpart of Rename. An existing target keeps its spelling on disk, since
  // Resolve returns that spelling.
  bool RenameOver(const std::string& from, const std::string& to) override {
    return Check(::rename(Resolve(from).c_str(), Resolve(to).c_str()) == 0);
  }

  ExchangeResult Exchange(const std::string& a, const std::string& b) override {
    if (::renameat2(AT_FDCWD, Resolve(a).c_str(), AT_FDCWD, Resolve(b).c_str(), RENAME_EXCHANGE) ==
        0) {
      Check(true);
      return ExchangeResult::kDone;
    }
    const int err = errno;
    Check(false);
    // A file system (or kernel) without the exchange says so by one of
    // these; nothing has moved then.
    if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == ENOTSUP) {
      return ExchangeResult::kRefused;
    }
    return ExchangeResult::kFailed;
  }

  // The id is the inode number alone, so it tells files apart only within one file system. stat
  // follows symbolic links, so a link gives the id of its target.
  bool FileIdentity(const std::string& name, uint64_t* id) override {
    struct stat st;
    if (::stat(Resolve(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Check(false);
    *id = static_cast<uint64_t>(st.st_ino);
    return Check(true);
  }

  bool Exists(const std::string& name) override {
    struct stat st;
    return ::stat(Resolve(name).c_str(), &st) == 0;
  }

  // Only OpenWith sets this text, so it belongs to the latest open or create, while LastError also
  // covers the other operations.
  std::string LastErrorReason() const override { return last_reason_; }
  std::string NameInFolder(const std::string& name) override { return Resolve(name); }
  std::string FolderPath() override {
    // With a null buffer getcwd allocates the string itself, so it has to be released with free
    // once copied.
    char* here = ::getcwd(nullptr, 0);
    if (here == nullptr) return ".";
    std::string path(here);
    std::free(here);
    return path;
  }
  int LastError() const override { return last_error_; }

  bool SyncFolder() override {
    int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Check(false);
    bool ok = ::fsync(fd) == 0;
    // Some file systems cannot sync a folder at all; there is nothing more
    // to force on those.
    if (!ok && (errno == EINVAL || errno == ENOTSUP)) ok = true;
    // Recorded before close, which could overwrite the errno that Check reads.
    Check(ok);
    ::close(fd);
    return ok;
  }

  // The lock is taken on the folder itself, so no file of our own appears
  // among the household's; it goes with the descriptor when this object
  // (or the process) ends.
  LockResult LockFolder() override {
    // A second flock through a new descriptor would conflict with the lock this object already
    // holds and report kHeld, so a repeated call stops here.
    if (lock_fd_ >= 0) return LockResult::kOk;
    int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return LockResult::kOk;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool held = errno == EWOULDBLOCK;
      ::close(fd);
      // kHeld is returned only when another descriptor has the lock; other flock failures give kOk
      // with lock_fd_ still -1.
      return held ? LockResult::kHeld : LockResult::kOk;
    }
    lock_fd_ = fd;
    return LockResult::kOk;
  }

  bool ListFolder(const std::string& folder, std::vector<FolderEntry>* entries) override {
    entries->clear();
    const std::string path = folder.empty() ? "." : folder;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return Check(false);
    while (dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      FolderEntry found;
      found.name = name;
      struct stat st;
      // lstat describes a symbolic link itself, so links are listed as not regular with size 0. An
      // entry that vanished since readdir is still listed, with the defaults of FolderEntry.
      if (::lstat((path + "/" + name).c_str(), &st) == 0) {
        found.regular = S_ISREG(st.st_mode);
        found.size = found.regular ? static_cast<int64_t>(st.st_size) : 0;
        found.modified = static_cast<int64_t>(st.st_mtime);
      }
      entries->push_back(std::move(found));
    }
    ::closedir(dir);
    return Check(true);
  }

  bool MakeFolder(const std::string& name) override {
    if (::mkdir(name.c_str(), 0755) == 0) return Check(true);
    struct stat st;
    // A folder that already exists counts as success, so callers may repeat the call.
    if (errno == EEXIST && ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      return Check(true);
    }
    return Check(false);
  }

  ~PosixFileSystem() override {
    if (lock_fd_ >= 0) ::close(lock_fd_);
  }

 private:
  // Must run straight after the system call it judges, because it reads errno on failure. Success
  // resets the code to 0.
  bool Check(bool ok) {
    last_error_ = ok ? 0 : DosError(errno);
    return ok;
  }

  OpenResult OpenWith(const std::string& name, int flags, std::unique_ptr<File>* file) {
    // Without O_NONBLOCK a FIFO in a data file's place would hold the open
    // until some other program wrote to it; so the kind of file is checked
    // first and only then are reads and writes made to wait again.
    int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
      // Saved at once, since the string work below may change errno.
      const int err = errno;
      last_error_ = DosError(err);
      last_reason_ = ReasonText(err);
      return err == ENOENT ? OpenResult::kNotFound : OpenResult::kFailed;
    }
    // Zeroed so that the S_ISDIR test below is false, not random, when fstat fails.
    struct stat st {};
    // A folder opened read-only gets this far, as open accepts it; opened for writing, it already
    // failed above with EISDIR. F_GETFL is read first so that clearing O_NONBLOCK leaves the other
    // status flags as they were.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
      ::close(fd);
      last_error_ = 5;
      last_reason_ = S_ISDIR(st.st_mode) ? "it is a folder" : "not a regular file";
      return OpenResult::kFailed;
    }
    last_error_ = 0;
    last_reason_.clear();
    *file = std::make_unique<PosixFile>(fd);
    return OpenResult::kOk;
  }

  // The name as it exists on disk: the exact name when present, else the
  // first directory entry that matches it without regard to case, else the
  // name unchanged (so a file being created gets the program's spelling).
  static std::string Resolve(const std::string& name) {
    struct stat st;
    // Only bare names are searched for: one containing a slash is returned unchanged, as the scan
    // below covers just the current directory.
    if (::lstat(name.c_str(), &st) == 0 || name.find('/') != std::string::npos) return name;
    std::string found = name;
    if (DIR* dir = ::opendir(".")) {
      while (dirent* entry = ::readdir(dir)) {
        // If several entries differ only in case, the winner depends on readdir order, which is
        // not sorted.
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
          found = entry->d_name;
          break;
        }
      }
      ::closedir(dir);
    }
    return found;
  }

  static std::string ReasonText(int err) {
    switch (err) {
      case EACCES:
      case EPERM:
        return "permission denied";
      case EISDIR:
        return "it is a folder";
      case EROFS:
        return "the file system is read-only";
      default:
        return std::strerror(err);
    }
  }

  int last_error_ = 0;
  std::string last_reason_;
  // -1 while no lock is held. The descriptor must stay open for as long as the lock is wanted, as
  // closing it releases the lock.
  int lock_fd_ = -1;
};

}  // namespace

std::unique_ptr<FileSystem> NewPosixFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace norva
