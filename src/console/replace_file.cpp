#include "console/replace_file.h"

#include <memory>

namespace norva {
namespace {

// The new content is built beside the file under this name until it is
// complete on disk.
std::string TemporaryName(const std::string& name) { return name + ".new"; }

bool SyncFile(FileSystem& fs, const std::string& name) {
  std::unique_ptr<File> file;
  if (fs.Open(name, &file) != OpenResult::kOk) return false;
  return file->Sync();
}

}  // namespace

bool ReplaceFile(FileSystem& fs, const std::string& name, const std::string& backupName,
                 const std::function<bool(File&)>& write) {
  const std::string temporary = TemporaryName(name);
  bool written = false;
  {
    std::unique_ptr<File> file;
    if (fs.Create(temporary, &file) == OpenResult::kOk) {
      written = write(*file) && file->Sync();
    }
  }
  if (!written) {
    fs.Delete(temporary);
    return false;
  }
  return ReplaceFileWith(fs, name, backupName, temporary);
}

bool ReplaceFileWith(FileSystem& fs, const std::string& name, const std::string& backupName,
                     const std::string& readyName) {
  // Until the old file has moved aside nothing of it has been touched, so
  // any failure up to there just drops the new content.
  if (!SyncFile(fs, readyName)) {
    fs.Delete(readyName);
    return false;
  }
  fs.Delete(backupName);  // a missing backup is no error
  if (fs.Exists(backupName)) {
    fs.Delete(readyName);
    return false;
  }
  if (!fs.Exists(name)) {
    if (fs.Rename(readyName, name)) return true;
    fs.Delete(readyName);
    return false;
  }
  // Where the file system can give the old file its backup name as a second
  // name, the new content then replaces it in one step, and the file is
  // never missing under its own name, not even for a moment.
  if (fs.Link(name, backupName)) {
    if (fs.RenameOver(readyName, name)) return true;
    // The two names must not stay one file: a change made in place to the
    // file would then change its backup too.
    fs.Delete(backupName);
    fs.Delete(readyName);
    return false;
  }
  if (fs.Exists(backupName) || !fs.Rename(name, backupName)) {
    fs.Delete(readyName);
    return false;
  }
  if (!fs.Rename(readyName, name)) {
    // Put the old file back under its own name rather than leave the
    // household with only a backup.
    fs.Rename(backupName, name);
    fs.Delete(readyName);
    return false;
  }
  return true;
}

}  // namespace norva
