#include "console/replace_file.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace norva {
namespace {

constexpr uint32_t kCopyPiece = 64 * 1024;
constexpr const char* kHeldMark = ".held-";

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

std::string HeldFileName(const std::string& backupName, uint64_t id) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%llx", static_cast<unsigned long long>(id));
  return backupName + kHeldMark + digits;
}

bool ParseHeldFileName(const std::string& name, std::string* backupName, uint64_t* id) {
  const size_t at = name.rfind(kHeldMark);
  if (at == std::string::npos || at == 0) return false;
  const std::string digits = name.substr(at + std::strlen(kHeldMark));
  // Spelled exactly as HeldFileName spells it: lower-case hexadecimal, no
  // leading zero, at most 16 digits.
  if (digits.empty() || digits.size() > 16 || (digits[0] == '0' && digits.size() > 1) ||
      digits.find_first_not_of("0123456789abcdef") != std::string::npos) {
    return false;
  }
  *backupName = name.substr(0, at);
  *id = std::stoull(digits, nullptr, 16);
  return true;
}

bool SettleHeldFiles(FileSystem& fs, const std::string& backupName) {
  std::vector<FolderEntry> entries;
  // A folder that cannot be listed has nothing this program can find in it.
  if (!fs.ListFolder("", &entries)) return true;
  bool settled = true;
  bool moved = false;
  for (const FolderEntry& entry : entries) {
    std::string backup;
    uint64_t id = 0;
    if (!entry.regular || !ParseHeldFileName(entry.name, &backup, &id)) continue;
    if (!backupName.empty() && backup != backupName) continue;
    uint64_t now = 0;
    if (!fs.FileIdentity(entry.name, &now)) {
      settled = false;
      continue;
    }
    // The same file as when it was named: the old content, swapped out of
    // the live name, waiting for its backup name. Another file: the new
    // content of a replace that stopped before its swap, which never
    // took the live name's place.
    const bool done = now == id ? fs.RenameOver(entry.name, backup) : fs.Delete(entry.name);
    settled = settled && done;
    moved = moved || done;
  }
  if (moved && !fs.SyncFolder()) return false;
  return settled;
}

namespace {

enum class Exchanged { kDone, kFailed, kRefused };

// The swap of names: `readyName` is first named after the old file's
// serial number `id`, then swapped with `name`, and what it then holds
// (the old content) is renamed to the backup name. A stop between any two
// of these leaves `name` whole, old or new, and a held name that
// SettleHeldFiles tells apart by the serial number.
Exchanged ExchangeIntoPlace(FileSystem& fs, const std::string& name, const std::string& backupName,
                            const std::string& readyName, uint64_t id, bool* inPlace) {
  const std::string held = HeldFileName(backupName, id);
  if (!fs.Rename(readyName, held)) {
    fs.Delete(readyName);
    return Exchanged::kFailed;
  }
  switch (fs.Exchange(held, name)) {
    case FileSystem::ExchangeResult::kDone:
      break;
    case FileSystem::ExchangeResult::kRefused:
      // Not on this file system: the copy it is, from the ready file's own
      // name, as if nothing had been tried.
      if (fs.Rename(held, readyName)) return Exchanged::kRefused;
      fs.Delete(held);
      return Exchanged::kFailed;
    case FileSystem::ExchangeResult::kFailed:
      fs.Delete(held);
      return Exchanged::kFailed;
  }
  if (inPlace) *inPlace = true;
  if (!fs.RenameOver(held, backupName)) {
    // Without its backup the replace is taken back when it can be, the old
    // content swapped back in; else the old content waits under the held
    // name for the next replace or start.
    if (fs.Exchange(held, name) == FileSystem::ExchangeResult::kDone) {
      if (inPlace) *inPlace = false;
      fs.Delete(held);
    }
    fs.SyncFolder();
    return Exchanged::kFailed;
  }
  return fs.SyncFolder() ? Exchanged::kDone : Exchanged::kFailed;
}

}  // namespace

bool ReplaceFileWith(FileSystem& fs, const std::string& name, const std::string& backupName,
                     const std::string& readyName, bool* inPlace) {
  if (inPlace) *inPlace = false;
  // An old content a stopped replace left waiting takes the backup name
  // first: the backup this replace makes must not be followed by it.
  if (!SyncFile(fs, readyName) || !SettleHeldFiles(fs, backupName)) {
    fs.Delete(readyName);
    return false;
  }
  uint64_t id = 0;
  if (fs.FileIdentity(name, &id)) {
    switch (ExchangeIntoPlace(fs, name, backupName, readyName, id, inPlace)) {
      case Exchanged::kDone:
        return true;
      case Exchanged::kFailed:
        return false;
      case Exchanged::kRefused:
        break;
    }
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
