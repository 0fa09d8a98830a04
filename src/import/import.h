// norva import: a bank's statement (OFX, QFX, QIF, or CSV through a
// profile of import.prf) brought into trans.fil, matched line by line to
// what the checkbook holds, on the review screen I01 or from the command
// line, and undone again while nothing was entered after it.
//
//   norva import FILE [--bank N] [--profile NAME] [--century-pivot YY]
//                [--dry-run | --apply] [FOLDER]
//   norva import --undo [FOLDER]
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "import/import_files.h"
#include "import/readers.h"

namespace norva {

struct ImportRequest {
  enum class Mode { kScreen, kDryRun, kApply, kUndo };
  Mode mode = Mode::kScreen;
  std::string file;  // the statement file, as given (kUndo: empty)
  char bank = 0;     // --bank N: '1'..'9', 0 when not given
  std::string profile;
  int centuryPivot = 50;
  std::string folder;  // empty: the current directory
};

struct ImportCommandLine {
  enum class Action { kImport, kHelp, kBad };
  Action action = Action::kImport;
  ImportRequest request;
  std::string error;  // kBad: what is wrong, for the usage message
};

// Reads `args` (the words after "import"): FILE first (not with --undo),
// then --bank N (1 to 9), --profile NAME, --century-pivot YY (00 to 99),
// --dry-run or --apply, --undo, --help, and at most one FOLDER; options
// also as --name=value; "--" ends the options. Touches nothing.
ImportCommandLine ParseImportCommandLine(const std::vector<std::string>& args);

// The usage text of norva import, lines ended by newlines.
const char* ImportUsageText();

// Process exit statuses of norva import.
inline constexpr int kImportOk = 0;      // done (conflicts are listed)
inline constexpr int kImportFailed = 1;  // a file or data error: nothing applied
inline constexpr int kImportUsage = 2;   // a bad command line
inline constexpr int kImportLocked = 3;  // another copy of NORVA runs in the folder
inline constexpr int kImportNoBank = 4;  // an account tied to no bank, and no --bank

// The statement file at `path` read and told apart (profiles from the
// folder's import.prf). False with *error ("file: why") when the file
// cannot be read or as a whole is none of the formats; profile errors of
// import.prf go to *notes.
bool LoadStatement(FileSystem& fs, const std::string& path, const ImportRequest& request,
                   StatementFile* file, std::string* error, std::vector<std::string>* notes);

// The bank of a statement: an OFX account's tie in import.acc, or else
// `requested` (--bank or the screen's answer), or else the CSV profile's
// bank. 0 when there is none.
char StatementBank(const Statement& statement, const StatementFile& file,
                   const std::vector<AccountTie>& ties, char requested);

// The cleared balance of the plan's bank once the plan is applied.
int64_t ClearedAfter(const ImportPlan& plan);

// Cents as a signed decimal with two places ("-125.00").
std::string CentsText(int64_t cents);

// Runs the request without a screen (kDryRun, kApply, kUndo) on the folder
// `fs` (the request's folder is ignored; its file is a path `fs` can open).
// The listing goes to `out`, notes and errors to `err` as lines starting
// "norva import: ". `when` is the time that goes into import.log. Returns
// one of the statuses above.
int RunImportCommand(FileSystem& fs, const ImportRequest& request, const std::string& when,
                     std::ostream& out, std::ostream& err);

}  // namespace norva
