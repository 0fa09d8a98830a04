// The whole program on a given host: start-up, the main menu loop and End;
// and the real program's command line.
#pragma once

#include <string>
#include <vector>

#include "console/dates.h"
#include "host/host.h"
#include "import/import.h"

namespace norva {

// What the command line sets for a run.
struct RunOptions {
  bool takeOver = false;  // --take-over: offer to take any lock (norva.lck)
  // Two-digit years below it are 20yy, the others 19yy (console/dates.h).
  int centuryPivot = kDefaultCenturyPivot;
  // Each finished print job also goes to this command (console/print.h
  // SetPrinterCommand); empty for none.
  std::string printerCommand;
  bool printerRaw = false;  // the bytes as printed instead of UTF-8 text
};

// Runs NORVA in the current directory until End (or the start-up open
// error), reading two-digit years by `options.centuryPivot`. Returns the
// process exit code: 0 after End, 1 when start-up refused to go on.
// Exceptions from the host (the end of a test script, a signal that ends
// the run) pass through.
int RunNorva(Host& host, const RunOptions& options = {});

// norva import FILE without --dry-run or --apply: the review screen alone
// on `host`, in the current directory, until it is left. Returns
// kImportOk, kImportLocked (another copy runs here; nothing shown or
// written) or kImportFailed (bank.fil cannot be opened).
int RunImportScreen(Host& host, const ImportRequest& request);

// norva view: the viewer of printouts K01 alone, on the spool of the
// current directory, in the colours of its norva.cfg (which is not written).
// Returns 0 when it was left.
int RunPrintoutViewerAlone(Host& host);

// What the command line of norva asks for. On Linux the command line names
// the household's folder and the century pivot of the run, or asks for the
// usage or the version text alone.
struct CommandLine {
  enum class Action { kRun, kView, kHelp, kVersion, kBad };
  Action action = Action::kRun;
  std::string folder;         // kRun, kView: the folder to work in, empty for "here"
  RunOptions options;         // kRun
  bool printerGiven = false;  // --printer was given (NORVA_PRINTER then unused)
  std::string error;          // kBad: what is wrong, for the usage message
};

// Reads the arguments after the program name: "--help" (or "-h"),
// "--version" (or "-V"), "--century-pivot YY" (or "--century-pivot=YY",
// 0 to 99), "--take-over", "--printer COMMAND" (or "--printer=COMMAND",
// not empty), "--printer-raw", at most one FOLDER; "--" ends the options.
// A first argument "view" asks for the viewer (kView), with at most one
// FOLDER after it (or --help). Touches nothing.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text of norva (several lines, each ended by a newline) and the
// version line.
const char* UsageText();
std::string VersionText();

// `text` with its single spaces turned into line ends where a line would
// pass `width` columns (a word longer than that stands on a line alone).
// For the messages printed before the screen starts.
std::string WrapWords(const std::string& text, size_t width);

}  // namespace norva
