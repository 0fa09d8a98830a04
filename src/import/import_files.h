// The files an import keeps in the household folder, and applying and
// undoing an import:
//   import.acc  which of the nine banks each OFX account (ACCTID) is, one
//               "ACCTID<TAB>N" line each
//   import.log  one block per applied import: an "import" line with the
//               statement file, the bank, the time and the checksums of
//               trans.imp and of the new trans.fil; a "line" line per line
//               brought in (its identity, the key of its record, what was
//               done); "end"
//   trans.imp   trans.fil as it was before the last import
// Every file is written whole through the safe replace: a stop at any
// moment leaves each of them as before or as after, never in between.
#pragma once

#include <string>
#include <vector>

#include "host/file_system.h"
#include "import/matching.h"

namespace norva {

inline constexpr char kImportBackupName[] = "trans.imp";
inline constexpr char kImportLogName[] = "import.log";
inline constexpr char kAccountFileName[] = "import.acc";

// ---------------------------------------------------------------------------
// import.acc

struct AccountTie {
  std::string account;
  char bank = '1';
};

// The ties of import.acc (none when it is missing; malformed lines are
// passed over).
std::vector<AccountTie> LoadAccountTies(FileSystem& fs);

// The bank of `account`, or 0 when it is tied to none.
char BankOfAccount(const std::vector<AccountTie>& ties, const std::string& account);

// Ties `account` to `bank` in import.acc (replacing an earlier tie).
// False when the file could not be written; it is then as it was.
bool SaveAccountTie(FileSystem& fs, const std::string& account, char bank);

// ---------------------------------------------------------------------------
// import.log

struct LoggedLine {
  std::string identity;
  std::string recordKey;
  std::string action;
};

struct LoggedImport {
  std::string file;  // the statement file as named
  char bank = '1';
  std::string when;
  std::string beforeSum;  // trans.imp
  std::string afterSum;   // trans.fil as the import left it
  std::vector<LoggedLine> lines;
  size_t begin = 0, end = 0;  // its bytes in import.log
};

// Reads import.log (an empty list when it is missing). A block without its
// "end" line (none is written so) is passed over. False when the file is
// there but cannot be read.
bool ReadImportLog(FileSystem& fs, std::vector<LoggedImport>* imports, std::string* text = nullptr);

// What the logged imports tell the matching.
ImportHistory HistoryOf(const std::vector<LoggedImport>& imports);

// The checksum of a file's bytes as import.log keeps it (16 hex digits);
// false when the file cannot be read. A missing file is false too.
bool FileChecksum(FileSystem& fs, const std::string& name, std::string* sum);

// ---------------------------------------------------------------------------
// Apply and undo.

struct ApplyResult {
  enum Status {
    kApplied,  // trans.fil rewritten, trans.imp and import.log written
    kNothing,  // nothing to apply: no file was touched
    kFailed,   // nothing applied; `message` says why
  };
  Status status = kNothing;
  int matched = 0, added = 0;
  std::string message;
};

// Applies `plan`: trans.fil is rewritten with the cleared mark on every
// matched record and the new records appended at its end (in posting-date
// order), the previous trans.fil kept as trans.imp (trans.bkp is left
// alone); then the block of this import is added to import.log. Conflicts
// not taken, refused, skipped and already-imported or already-cleared
// lines change nothing. A trans.fil that no longer holds the records the
// plan was made on is refused, as is any failure on the way: trans.fil and
// import.log are then as they were. `fileName` and `when` go into the log.
ApplyResult ApplyPlan(FileSystem& fs, const ImportPlan& plan, const std::string& fileName,
                      const std::string& when);

struct UndoResult {
  enum Status {
    kUndone,   // trans.fil is again what trans.imp holds; the block is gone from the log
    kNothing,  // import.log names no import
    kChanged,  // trans.fil changed since the import: nothing done
    kFailed,   // a file could not be read or written: nothing done
  };
  Status status = kNothing;
  std::string message;  // what happened, in a sentence
  LoggedImport undone;
};

// Undoes the last import of import.log, while trans.fil is still byte for
// byte what that import left (its checksum); restores trans.imp over it
// and removes the import's block from the log. An undo cut short after
// the restore is finished by the next one.
UndoResult UndoLastImport(FileSystem& fs);

}  // namespace norva
