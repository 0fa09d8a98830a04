// Conflict copies: when two machines changed the same file of a synced
// folder, the sync tool keeps one side under the file's name and sets the
// other aside under a name of its own beside it. These are found here, for
// every file this program keeps, and those of trans.fil compared with it
// and merged into it (transaction_merge.h). Nothing is deleted: a copy that
// has been dealt with gets the suffix ".merged" and is never listed again.
//
// The names, matched without regard to case, for a kept file BASE.EXT:
//   BASE.sync-conflict-DDDDDDDD-DDDDDD.EXT      (and with -ID before .EXT)
//   BASE (... conflicted copy ...).EXT          (and with " (N)" before .EXT)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"

namespace norva {

inline constexpr char kMergedSuffix[] = ".merged";
// trans.fil as it was before a merge.
inline constexpr char kMergeBackupName[] = "trans.mrg";

// The program's spelling of the kept file named `name` (any case): the
// household's files, their backups, the archives trans.a00 to trans.a99,
// norva.cfg, norva.lck, norva.prn and trans.mrg. Empty when `name` is
// none of them.
std::string KeptFileName(std::string_view name);

// The program's spelling of the kept file that `name` is a conflict copy
// of; empty when it is none (a name ending ".merged" never is).
std::string ConflictCopyOf(std::string_view name);

struct ConflictCopy {
  std::string name;      // the copy, as spelled on disk
  std::string liveName;  // the kept file, as the program spells it
  int64_t size = 0;
  int64_t modified = 0;  // UTC seconds
  bool liveExists = false;
  int64_t liveSize = 0;
  int64_t liveModified = 0;
};

// Every conflict copy (a regular file) in the current folder of `fs`,
// ordered by the kept file's name, then by the copy's. Empty when the
// folder cannot be listed.
std::vector<ConflictCopy> FindConflictCopies(FileSystem& fs);

}  // namespace norva
