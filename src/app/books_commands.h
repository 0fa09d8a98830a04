// The subcommands about the books' safety, without a terminal:
//   norva merge COPY [FOLDER]
//     appends to trans.fil the records that COPY, a conflict copy of
//     trans.fil in FOLDER holding whole 64-byte records, has and the books
//     lack (household/transaction_merge.h), lists each on stdout, and
//     renames COPY with the suffix .merged.
//   norva backups [FOLDER]
//     lists the dated copies in FOLDER/backups/, newest first, with the
//     local time each was made and its record count.
//   norva backups --restore NAME [FOLDER]
//     puts the dated copy NAME into trans.fil, after a dated copy of the
//     current trans.fil.
// The ones that write (merge, --restore) take the folder flock and
// norva.lck for their run, and refuse any lock but their own with exit 3;
// listing ignores the lock. Exit codes: 0 done, 1 refused or failed (the
// reason on stderr), 2 a bad command line, 3 the books are in use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "host/host.h"
#include "household/books_lock.h"

namespace norva {

inline constexpr int kCommandOk = 0;
inline constexpr int kCommandFailed = 1;
inline constexpr int kCommandUsage = 2;
inline constexpr int kCommandLocked = 3;

struct BooksCommandLine {
  enum class Action { kRun, kHelp, kBad };
  Action action = Action::kRun;
  std::string copy;     // merge: COPY
  std::string restore;  // backups: NAME of --restore, empty to list
  std::string folder;   // empty for the current directory
  std::string error;    // kBad: what is wrong
};

// The words after "merge" and after "backups". Touch nothing.
BooksCommandLine ParseMergeCommandLine(const std::vector<std::string>& args);
BooksCommandLine ParseBackupsCommandLine(const std::vector<std::string>& args);
const char* MergeUsageText();
const char* BackupsUsageText();

// What a subcommand runs on: the folder (already entered), who runs it,
// the clock, local time, and where it writes.
struct CommandContext {
  FileSystem& files;
  HostIdentity me;
  std::function<int64_t()> now;
  std::function<int64_t(int64_t)> localOffset;
  std::ostream& out;
  std::ostream& err;
};

// For a subcommand that writes: takes the folder flock and then norva.lck
// into *lock (kCommandOk), or says on stderr, after "norva COMMAND: ", who
// holds the books and returns kCommandLocked. The flock stays with `files`.
int ClaimForCommand(CommandContext& context, const char* command, std::unique_ptr<BooksLock>* lock);

// The parsed command (action kRun) in the current folder of the context.
int RunMergeCommand(CommandContext& context, const BooksCommandLine& line);
int RunBackupsCommand(CommandContext& context, const BooksCommandLine& line);

}  // namespace norva
