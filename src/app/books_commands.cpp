/*
 * Carries out norva merge and norva backups without the screen. The two Parse wrappers turn the
 * arguments into a BooksCommandLine, and the Run functions act on it through a CommandContext that
 * supplies files, clock and streams. Whatever changes the books first passes ClaimForCommand and
 * holds the lock until the function returns. Records and listings go to `out`, messages to `err`,
 * so the output can be piped.
 */
#include "app/books_commands.h"

#include <utility>

#include "app/backup_screen.h"
#include "app/conflict_screen.h"
#include "household/conflict_copies.h"
#include "household/dated_backups.h"
#include "household/files.h"
#include "household/transaction_merge.h"

namespace norva {
namespace {

// COPY or NAME (`first`), then FOLDER; `restore` reads --restore NAME.
BooksCommandLine Parse(const std::vector<std::string>& args, bool wantsCopy) {
  BooksCommandLine line;
  auto bad = [&line](std::string why) {
    line.action = BooksCommandLine::Action::kBad;
    line.error = std::move(why);
    return line;
  };
  // Plain words are gathered first and given their meaning after the loop, so options may stand
  // before, between or after them.
  std::vector<std::string> words;
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      line.action = BooksCommandLine::Action::kHelp;
      // Help ends the reading at once, so later words are not checked; a bad word before it has
      // already returned its error.
      return line;
    } else if (options && !wantsCopy && arg == "--restore") {
      // An empty NAME has to be refused, since RunBackupsCommand takes an empty `restore` as the
      // request to list.
      if (i + 1 >= args.size() || args[i + 1].empty()) return bad("--restore needs a NAME");
      line.restore = args[++i];
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      // For merge this also catches --restore, because the branch above is skipped when
      // `wantsCopy` is set.
      return bad("unknown option " + arg);
    } else if (arg.empty()) {
      return bad("an empty name");
    } else {
      words.push_back(arg);
    }
  }
  if (wantsCopy) {
    if (words.empty()) return bad("name the conflict copy of trans.fil to merge");
    // The first word is the copy and the rest is treated as for backups: "merge a.fil books" gives
    // copy "a.fil" and folder "books".
    line.copy = words[0];
    words.erase(words.begin());
    if (line.copy.find('/') != std::string::npos) {
      return bad("name the copy without its folder, and give the folder after it");
    }
  }
  if (words.size() > 1) return bad("more than one folder given");
  if (!words.empty()) line.folder = words[0];
  // A dated copy may be named with its folder, as the listing's place.
  const std::string prefix = std::string(kBackupFolderName) + "/";
  // "backups/trans-19900125-120000.fil" becomes "trans-19900125-120000.fil", the bare form
  // ParseDatedBackupName is given later.
  if (line.restore.starts_with(prefix)) line.restore.erase(0, prefix.size());
  return line;
}

void Say(CommandContext& c, const char* command, const std::string& text) {
  c.err << "norva " << command << ": " << text << "\n";
}

}  // namespace

BooksCommandLine ParseMergeCommandLine(const std::vector<std::string>& args) {
  return Parse(args, true);
}

BooksCommandLine ParseBackupsCommandLine(const std::vector<std::string>& args) {
  return Parse(args, false);
}

const char* MergeUsageText() {
  // The exit statuses are spelled out by hand here and in the backups text; they must change
  // together with what the Run functions return.
  return "usage: norva merge COPY [FOLDER]\n"
         "\n"
         "Appends to trans.fil the records that COPY, a conflict copy of trans.fil\n"
         "set aside by a sync tool in FOLDER (by default the current directory),\n"
         "holds and the books lack; lists each on stdout; renames COPY to\n"
         "COPY.merged. trans.fil as it was is kept as trans.mrg. Run again, it\n"
         "appends nothing. Refused when a year-end ran on one side only.\n"
         "\n"
         "Exit status: 0 merged, 1 refused or failed, 2 bad command line,\n"
         "3 the books are open (norva.lck) or NORVA runs in FOLDER.\n";
}

const char* BackupsUsageText() {
  return "usage: norva backups [FOLDER]\n"
         "       norva backups --restore NAME [FOLDER]\n"
         "\n"
         "Lists the dated copies of trans.fil in FOLDER/backups/ (by default in the\n"
         "current directory), newest first: name, when made (local time), records.\n"
         "--restore puts the copy NAME into trans.fil, after saving trans.fil as\n"
         "it stands in a dated copy of its own.\n"
         "\n"
         "Exit status: 0 done, 1 failed, 2 bad command line, 3 the books are open\n"
         "(norva.lck) or NORVA runs in FOLDER (--restore only).\n";
}

// Gets the folder for one command: first against a NORVA on this machine, then against other
// machines through norva.lck. On kCommandOk the caller owns `*lock` and must keep it alive until
// its last write.
int ClaimForCommand(CommandContext& c, const char* command, std::unique_ptr<BooksLock>* lock) {
  if (c.files.LockFolder() == FileSystem::LockResult::kHeld) {
    Say(c, command, "NORVA is running in this folder; end it first.");
    return kCommandLocked;
  }
  const LockCheck found = CheckForeignLock(c.files, c.me);
  // This machine's own norva.lck is let through, because a run still holding the folder would have
  // been caught above. Another machine's lock is refused whatever its age; there is no offer to
  // take over as at start-up.
  if (found.state != LockState::kNone && found.state != LockState::kOwn) {
    const std::vector<std::string> lines = ForeignLockLines(c.localOffset, found);
    for (const std::string& line : lines) Say(c, command, line);
    return kCommandLocked;
  }
  *lock = std::make_unique<BooksLock>(c.files, c.me, c.now);
  // Start-up goes on when norva.lck cannot be written; a command stops here instead.
  if (!(*lock)->Take()) {
    Say(c, command, "norva.lck cannot be written in this folder.");
    return kCommandFailed;
  }
  return kCommandOk;
}

int RunMergeCommand(CommandContext& c, const BooksCommandLine& line) {
  // The name and the file are checked before the claim, so a mistyped copy is reported without
  // touching norva.lck.
  if (ConflictCopyOf(line.copy) != kTransactionFileName) {
    Say(c, "merge", "\"" + line.copy + "\" is not a conflict copy of trans.fil.");
    return kCommandFailed;
  }
  if (!c.files.Exists(line.copy)) {
    Say(c, "merge", "there is no \"" + line.copy + "\" in this folder.");
    return kCommandFailed;
  }
  // Declared at function level so that the lock lasts through the merge and the report, and goes
  // on every return.
  std::unique_ptr<BooksLock> lock;
  if (const int claimed = ClaimForCommand(c, "merge", &lock); claimed != kCommandOk) {
    return claimed;
  }
  std::vector<TransactionRecord> appended;
  const MergeResult result = MergeTransactionCopy(c.files, line.copy, &appended);
  switch (result) {
    case MergeResult::kMerged:
    // The records are already in trans.fil in this case, so it continues with the merged one and
    // is told apart only after they are listed.
    case MergeResult::kNotRenamed:
      break;
    case MergeResult::kYearEndOnOneSide:
      Say(c, "merge",
          "a year-end ran on one machine only (a Balance Forward is on one side only); "
          "nothing merged.");
      return kCommandFailed;
    case MergeResult::kNotRecords:
      Say(c, "merge", "\"" + line.copy + "\" does not hold whole 64-byte records; nothing merged.");
      return kCommandFailed;
    case MergeResult::kUnreadable:
      Say(c, "merge", "the copy, trans.fil or an archive cannot be read; nothing merged.");
      return kCommandFailed;
    case MergeResult::kWriteFailed:
      Say(c, "merge", "trans.fil could not be written; it is as it was.");
      return kCommandFailed;
  }
  for (const TransactionRecord& r : appended) c.out << MergedRecordLine(r) << "\n";
  // Flushed before the summary goes to the other stream, so on a terminal the records come first.
  c.out.flush();
  std::string summary = std::to_string(appended.size()) +
                        (appended.size() == 1 ? " record" : " records") + " appended to trans.fil";
  if (result == MergeResult::kNotRenamed) {
    Say(c, "merge",
        summary + ", but the copy could not be renamed to " + line.copy + kMergedSuffix + ".");
    // Counts as a failure although the records were appended, since the copy still has its old
    // name.
    return kCommandFailed;
  }
  Say(c, "merge", summary + "; the copy is now " + line.copy + kMergedSuffix + ".");
  return kCommandOk;
}

// Listing only reads and takes no lock, so it works while NORVA is running; a restore claims the
// folder first.
int RunBackupsCommand(CommandContext& c, const BooksCommandLine& line) {
  if (line.restore.empty()) {
    const std::vector<DatedBackup> backups = ListDatedBackups(c.files);
    for (const DatedBackup& b : backups) c.out << BackupLine(b, c.localOffset(b.when)) << "\n";
    c.out.flush();
    if (backups.empty()) Say(c, "backups", "there are no dated copies in backups/.");
    // After the flush the stream's state shows whether the listing was really written; a full disk
    // or closed pipe gives a failure. An empty list is still a success.
    return c.out ? kCommandOk : kCommandFailed;
  }
  int64_t when = 0;
  // Only the form of the name is tested here, before the claim; whether the file exists is found
  // out by the restore itself. `when` is not used further.
  if (!ParseDatedBackupName(line.restore, &when)) {
    Say(c, "backups", "\"" + line.restore + "\" is not the name of a dated copy.");
    return kCommandFailed;
  }
  std::unique_ptr<BooksLock> lock;
  if (const int claimed = ClaimForCommand(c, "backups", &lock); claimed != kCommandOk) {
    return claimed;
  }
  std::string saved;
  switch (RestoreDatedBackup(c.files, c.now(), line.restore, &saved)) {
    case RestoreResult::kRestored:
      Say(c, "backups",
          "trans.fil restored from " + line.restore +
              (saved.empty() ? "." : "; the books as they stood are kept as " + saved + "."));
      return kCommandOk;
    case RestoreResult::kNotFound:
      Say(c, "backups", "there is no backups/" + line.restore + ".");
      break;
    case RestoreResult::kNotSaved:
      Say(c, "backups", "trans.fil could not be saved first; nothing changed.");
      break;
    case RestoreResult::kFailed:
      Say(c, "backups", "trans.fil could not be written; it is as it was.");
      break;
  }
  // Shared by the three failed results, each of which has already printed its own reason.
  return kCommandFailed;
}

}  // namespace norva
