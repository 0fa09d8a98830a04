#include "console/replace_file.h"

#include <memory>
#include <vector>

namespace norva {
namespace {

constexpr uint32_t kCopyPiece = 64 * 1024;

bool SyncFile(FileSystem& fs, const std::string& name) {
  std::unique_ptr<File> file;
  if (fs.Open(name, &file) != OpenResult::kOk) return false;
  return file->Sync();
}

// Copies every byte of the open `from` to the end of `to`.
bool CopyContent(File& from, File& to) {
  std::vector<char> piece(kCopyPiece);
  for (;;) {
    const int32_t got = from.Read(piece.data(), kCopyPiece);
    if (got < 0) return false;
    if (got == 0) return true;
    if (to.Write(piece.data(), static_cast<uint32_t>(got)) != got) return false;
  }
}

// Puts the finished, flushed file `readyName` in the place of `name` and
// makes the rename last; `readyName` is gone afterwards either way.
// *moved (when given) tells whether the rename was done.
bool MoveIntoPlace(FileSystem& fs, const std::string& readyName, const std::string& name,
                   bool* moved = nullptr) {
  if (!fs.RenameOver(readyName, name)) {
    fs.Delete(readyName);
    return false;
  }
  if (moved) *moved = true;
  return fs.SyncFolder();
}

// Writes and flushes `temporary`; removes it when that failed.
bool WriteTemporary(FileSystem& fs, const std::string& temporary,
                    const std::function<bool(File&)>& write) {
  bool written = false;
  {
    std::unique_ptr<File> file;
    if (fs.Create(temporary, &file) == OpenResult::kOk) {
      written = write(*file) && file->Sync();
    }
  }
  if (!written) fs.Delete(temporary);
  return written;
}

}  // namespace

std::string TemporaryFileName(const std::string& name) { return name + ".new"; }

bool WriteFileWhole(FileSystem& fs, const std::string& name,
                    const std::function<bool(File&)>& write) {
  const std::string temporary = TemporaryFileName(name);
  return WriteTemporary(fs, temporary, write) && MoveIntoPlace(fs, temporary, name);
}

bool ReplaceFile(FileSystem& fs, const std::string& name, const std::string& backupName,
                 const std::function<bool(File&)>& write) {
  const std::string temporary = TemporaryFileName(name);
  return WriteTemporary(fs, temporary, write) && ReplaceFileWith(fs, name, backupName, temporary);
}

bool ReplaceFileWith(FileSystem& fs, const std::string& name, const std::string& backupName,
                     const std::string& readyName, bool* inPlace) {
  if (inPlace) *inPlace = false;
  if (!SyncFile(fs, readyName)) {
    fs.Delete(readyName);
    return false;
  }
  // The old content goes to the backup as a copy while the file itself
  // stays where it is; until the last rename nothing of it is touched.
  std::unique_ptr<File> old;
  const OpenResult opened = fs.OpenForReading(name, &old);
  if (opened == OpenResult::kFailed) {
    fs.Delete(readyName);
    return false;
  }
  if (opened == OpenResult::kOk) {
    const bool copied =
        WriteFileWhole(fs, backupName, [&old](File& backup) { return CopyContent(*old, backup); });
    old.reset();
    if (!copied) {
      fs.Delete(readyName);
      return false;
    }
  }
  return MoveIntoPlace(fs, readyName, name, inPlace);
}

}  // namespace norva
