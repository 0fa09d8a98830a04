// Backups with history: beside trans.bkp (one generation), each backup of
// trans.fil also keeps a dated copy backups/trans-YYYYMMDD-HHMMSS.fil (UTC)
// in the folder backups/. A copy that would hold the same bytes as the
// newest one is not made. After each copy the folder is pruned: kept are
// the ten newest copies and the newest copy of each of the current UTC
// month and the eleven months before it, judged from the names; only
// regular files named exactly in that pattern with a real date are ever
// removed, never the copy just made and never one dated after now.
//
// Restoring one puts its content in trans.fil through the safe replace,
// after a dated copy of the current trans.fil. No screen here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"

namespace norva {

inline constexpr char kBackupFolderName[] = "backups";
inline constexpr int kBackupsKeptNewest = 10;
inline constexpr int kBackupMonthsKept = 12;  // the current month and eleven before

// "trans-YYYYMMDD-HHMMSS.fil" of `utc` (no folder), and back: false unless
// `name` is exactly such a name (lower case) of a real UTC time.
std::string DatedBackupName(int64_t utc);
bool ParseDatedBackupName(std::string_view name, int64_t* utc);
// "backups/" + name.
std::string DatedBackupPath(const std::string& name);

struct DatedBackup {
  std::string name;  // without the folder
  int64_t when = 0;  // from the name, UTC seconds
  int64_t size = 0;  // bytes
  int64_t Records() const { return size / 64; }
};

// The dated copies in backups/ (regular files named in the pattern), the
// newest first. Empty when there are none or no folder.
std::vector<DatedBackup> ListDatedBackups(FileSystem& fs);

// The names of `backups` (any order) that pruning removes at `now`, given
// that `keep` were just made or are in use (never removed).
std::vector<std::string> BackupsToPrune(const std::vector<DatedBackup>& backups, int64_t now,
                                        const std::vector<std::string>& keep);

enum class DatedBackupResult {
  kMade,      // *name is the new copy
  kSame,      // the newest copy already holds these bytes; *name is it
  kNoSource,  // trans.fil could not be read
  kFailed,    // the copy could not be written; backups/ is as it was
};

// Copies trans.fil to a new dated copy at `now` (or the next free second),
// then prunes (sparing `spare` too). Pruning failures are not reported:
// they leave a copy too many, never one too few.
DatedBackupResult MakeDatedBackup(FileSystem& fs, int64_t now, std::string* name,
                                  const std::vector<std::string>& spare = {});

enum class RestoreResult {
  kRestored,  // trans.fil holds the copy; *savedAs the dated copy made first
  kNotFound,  // no such dated copy
  kNotSaved,  // the current trans.fil could not be saved first; nothing changed
  kFailed,    // trans.fil could not be written; it is as it was
};

// Restores the dated copy `name` (without the folder) into trans.fil.
RestoreResult RestoreDatedBackup(FileSystem& fs, int64_t now, const std::string& name,
                                 std::string* savedAs);

}  // namespace norva
