// The whole program on a given host: start-up, the main menu loop and End;
// and the real program's command line.
#pragma once

#include <string>
#include <vector>

#include "console/dates.h"
#include "host/host.h"

namespace norva {

// Runs NORVA in the current directory until End (or the start-up open
// error), reading two-digit years by `centuryPivot` (0 to 99: years below
// it are 20yy, console/dates.h). Returns the process exit code: 0 after
// End, 1 when start-up refused to go on. Exceptions from the host (the end
// of a test script, a signal that ends the run) pass through.
int RunNorva(Host& host, int centuryPivot = kDefaultCenturyPivot);

// How a run is set up beyond its folder.
struct RunSettings {
  int centuryPivot = kDefaultCenturyPivot;
  // Each finished print job also goes to this command (console/print.h
  // SetPrinterCommand); empty for none.
  std::string printerCommand;
  bool printerRaw = false;  // the bytes as printed instead of UTF-8 text
};
int RunNorva(Host& host, const RunSettings& settings);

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
  std::string folder;  // kRun, kView: the folder to work in, empty for "here"
  int centuryPivot = kDefaultCenturyPivot;
  std::string printerCommand;  // --printer COMMAND
  bool printerGiven = false;   // --printer was given (NORVA_PRINTER then unused)
  bool printerRaw = false;     // --printer-raw
  std::string error;           // kBad: what is wrong, for the usage message
};

// Reads the arguments after the program name: "--help" (or "-h"),
// "--version" (or "-V"), "--century-pivot YY" (or "--century-pivot=YY",
// 0 to 99), "--printer COMMAND" (or "--printer=COMMAND", not empty),
// "--printer-raw", at most one FOLDER; "--" ends the options. A first
// argument "view" asks for the viewer (kView), with at most one FOLDER
// after it (or --help). Touches nothing.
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
