// The whole program on a given host: start-up, the main menu loop and End;
// and the real program's command line.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"
#include "import/import.h"

namespace norva {

// Runs NORVA in the current directory until End (or the start-up open
// error). Returns the process exit code: 0 after End, 1 when start-up
// refused to go on. Exceptions from the host (the end of a test script, a
// signal that ends the run) pass through.
int RunNorva(Host& host);

// norva import FILE without --dry-run or --apply: the review screen alone
// on `host`, in the current directory, until it is left. Returns
// kImportOk, kImportLocked (another copy runs here; nothing shown or
// written) or kImportFailed (bank.fil cannot be opened).
int RunImportScreen(Host& host, const ImportRequest& request);

// What the command line of norva asks for. The program itself takes no
// settings; on Linux the command line names the household's folder, or asks
// for the usage or the version text alone.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kBad };
  Action action = Action::kRun;
  std::string folder;  // kRun: the folder to work in, empty for "here"
  std::string error;   // kBad: what is wrong, for the usage message
};

// Reads the arguments after the program name: "--help" (or "-h"),
// "--version" (or "-V"), at most one FOLDER; "--" ends the options. Touches
// nothing.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text of norva (several lines, each ended by a newline) and the
// version line.
const char* UsageText();
std::string VersionText();

}  // namespace norva
