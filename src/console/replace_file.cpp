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
  const bool oldMoved = fs.Exists(name);
  if (oldMoved && !fs.Rename(name, backupName)) {
    fs.Delete(readyName);
    return false;
  }
  if (!fs.Rename(readyName, name)) {
    // Put the old file back under its own name rather than leave the
    // household with only a backup.
    if (oldMoved) fs.Rename(backupName, name);
    fs.Delete(readyName);
    return false;
  }
  return true;
}

}  // namespace norva
