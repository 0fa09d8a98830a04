/*
 * Keeps a history of trans.fil as dated files whose names carry all the state: there is no index,
 * so listing, ordering and pruning work from the parsed names. MakeDatedBackup reads the source,
 * compares it with the newest copy, writes a new one under a free second and then deletes what
 * BackupsToPrune picks. RestoreDatedBackup goes through MakeDatedBackup first, so the content it
 * replaces is itself in a dated copy. The order throughout is write first, delete afterwards.
 */
#include "household/dated_backups.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "console/replace_file.h"
#include "household/civil_time.h"
#include "household/files.h"

namespace norva {
namespace {

// Reads in 64 KiB pieces until Read returns 0. On a failed read `bytes` may hold the part read so
// far, so callers go by the result.
bool ReadAll(FileSystem& fs, const std::string& name, std::string* bytes) {
  bytes->clear();
  std::unique_ptr<File> file;
  if (fs.OpenForReading(name, &file) != OpenResult::kOk) return false;
  std::vector<char> piece(1 << 16);
  for (;;) {
    const int32_t got = file->Read(piece.data(), static_cast<uint32_t>(piece.size()));
    if (got < 0) return false;
    if (got == 0) return true;
    bytes->append(piece.data(), static_cast<size_t>(got));
  }
}

bool WriteAll(FileSystem& fs, const std::string& name, const std::string& bytes) {
  return WriteFileWhole(fs, name, [&bytes](File& file) {
    return bytes.empty() || file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) ==
                                static_cast<int32_t>(bytes.size());
  });
}

// Numbers months without a break over the new year: December 2026 is 2026 * 12 + 11 = 24323 and
// January 2027 is 24324, so a window of months is a plain subtraction.
int64_t MonthIndex(int64_t utc) {
  const CivilTime t = CivilFromSeconds(utc);
  return static_cast<int64_t>(t.year) * 12 + (t.month - 1);
}

}  // namespace

std::string DatedBackupName(int64_t utc) {
  const CivilTime t = CivilFromSeconds(utc);
  char name[40];
  std::snprintf(name, sizeof name, "trans-%04d%02d%02d-%02d%02d%02d.fil", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return name;
}

bool ParseDatedBackupName(std::string_view name, int64_t* utc) {
  // trans-YYYYMMDD-HHMMSS.fil
  constexpr std::string_view kShape = "trans-dddddddd-dddddd.fil";
  if (name.size() != kShape.size()) return false;
  for (size_t i = 0; i < kShape.size(); ++i) {
    // 'd' can stand for a digit because no fixed part of the shape contains that letter.
    if (kShape[i] == 'd' ? (name[i] < '0' || name[i] > '9') : name[i] != kShape[i]) return false;
  }
  auto number = [&](size_t at, size_t width) {
    int n = 0;
    for (size_t i = at; i < at + width; ++i) n = n * 10 + (name[i] - '0');
    return n;
  };
  const CivilTime t{number(6, 4),  number(10, 2), number(12, 2),
                    number(15, 2), number(17, 2), number(19, 2)};
  // The shape alone admits 20230229; this rejects it, and *utc is left untouched on every false
  // return.
  if (!IsCivilTime(t)) return false;
  *utc = SecondsFromCivil(t);
  return true;
}

std::string DatedBackupPath(const std::string& name) {
  return std::string(kBackupFolderName) + "/" + name;
}

std::vector<DatedBackup> ListDatedBackups(FileSystem& fs) {
  std::vector<DatedBackup> backups;
  std::vector<FolderEntry> entries;
  if (!fs.ListFolder(kBackupFolderName, &entries)) return backups;
  for (const FolderEntry& entry : entries) {
    DatedBackup b;
    if (!entry.regular || !ParseDatedBackupName(entry.name, &b.when)) continue;
    b.name = entry.name;
    b.size = entry.size;
    backups.push_back(b);
  }
  // MakeDatedBackup takes front() as the newest, so this order is part of the contract.
  std::sort(backups.begin(), backups.end(),
            [](const DatedBackup& a, const DatedBackup& b) { return a.when > b.when; });
  return backups;
}

std::vector<std::string> BackupsToPrune(const std::vector<DatedBackup>& backups, int64_t now,
                                        const std::vector<std::string>& keep) {
  std::set<std::string> kept(keep.begin(), keep.end());
  // Copies dated after now (a clock set back) are kept and take no place
  // among the newest; the copy just made may stand a second or two ahead.
  std::vector<const DatedBackup*> newest;
  for (const DatedBackup& b : backups) {
    if (b.when <= now || kept.count(b.name) != 0) newest.push_back(&b);
  }
  std::sort(newest.begin(), newest.end(),
            [](const DatedBackup* a, const DatedBackup* b) { return a->when > b->when; });
  for (size_t i = 0; i < newest.size() && i < static_cast<size_t>(kBackupsKeptNewest); ++i) {
    kept.insert(newest[i]->name);
  }
  const int64_t month = MonthIndex(now);
  std::set<int64_t> monthsSeen;
  for (const DatedBackup* b : newest) {
    const int64_t m = MonthIndex(b->when);
    // For December 2026 (24323) the window runs from 24312, January 2026, up to 24323; 24311 is
    // already out.
    if (m > month || m <= month - kBackupMonthsKept) continue;
    // `newest` is sorted newest first, so the first copy to enter a month in the set is that
    // month's newest.
    if (monthsSeen.insert(m).second) kept.insert(b->name);  // the month's newest
  }
  std::vector<std::string> pruned;
  // Walks `newest`, not `backups`: copies dated after now were left out above and so cannot reach
  // the pruned list.
  for (const DatedBackup* b : newest) {
    if (kept.count(b->name) != 0) continue;
    pruned.push_back(b->name);
  }
  return pruned;
}

DatedBackupResult MakeDatedBackup(FileSystem& fs, int64_t now, std::string* name,
                                  const std::vector<std::string>& spare) {
  std::string bytes;
  if (!ReadAll(fs, kTransactionFileName, &bytes)) return DatedBackupResult::kNoSource;
  const std::vector<DatedBackup> backups = ListDatedBackups(fs);
  if (!backups.empty()) {
    std::string newest;
    // A newest copy that cannot be read counts as different, and a new copy is made.
    if (ReadAll(fs, DatedBackupPath(backups.front().name), &newest) && newest == bytes) {
      *name = backups.front().name;
      return DatedBackupResult::kSame;
    }
  }
  if (!fs.MakeFolder(kBackupFolderName)) return DatedBackupResult::kFailed;
  // A second copy within the same second takes the next free one.
  int64_t when = now;
  auto taken = [&](int64_t t) {
    const std::string candidate = DatedBackupName(t);
    // The list holds only regular files with a valid name; Exists also catches a folder or
    // anything else sitting under the candidate name.
    return std::any_of(backups.begin(), backups.end(),
                       [&](const DatedBackup& b) { return b.name == candidate; }) ||
           fs.Exists(DatedBackupPath(candidate));
  };
  while (taken(when)) ++when;
  *name = DatedBackupName(when);
  if (!WriteAll(fs, DatedBackupPath(*name), bytes)) return DatedBackupResult::kFailed;

  std::vector<std::string> keep = spare;
  keep.push_back(*name);
  // Listed afresh so that the copy just written is counted among the newest; `backups` dates from
  // before it.
  for (const std::string& old : BackupsToPrune(ListDatedBackups(fs), now, keep)) {
    fs.Delete(DatedBackupPath(old));
  }
  return DatedBackupResult::kMade;
}

RestoreResult RestoreDatedBackup(FileSystem& fs, int64_t now, const std::string& name,
                                 std::string* savedAs) {
  int64_t when = 0;
  std::string bytes;
  // The name must fit the pattern before it becomes part of a path, so "../trans.fil" ends here.
  // The bytes are read before MakeDatedBackup runs, since that call writes and prunes in the same
  // folder.
  if (!ParseDatedBackupName(name, &when) || !ReadAll(fs, DatedBackupPath(name), &bytes)) {
    return RestoreResult::kNotFound;
  }
  // trans.fil as it stands goes into a dated copy first (unless the
  // newest already holds it), so that the restore can be taken back. A
  // missing trans.fil has nothing to save.
  const bool hasCurrent = fs.Exists(kTransactionFileName);
  if (hasCurrent) {
    // `name` is spared so that saving the current books does not prune the very copy being
    // restored. kSame is as good as kMade: the newest copy already holds the current bytes, and
    // savedAs names it.
    const DatedBackupResult saved = MakeDatedBackup(fs, now, savedAs, {name});
    if (saved != DatedBackupResult::kMade && saved != DatedBackupResult::kSame) {
      return RestoreResult::kNotSaved;
    }
  } else {
    savedAs->clear();
  }
  return WriteAll(fs, kTransactionFileName, bytes) ? RestoreResult::kRestored
                                                   : RestoreResult::kFailed;
}

}  // namespace norva
