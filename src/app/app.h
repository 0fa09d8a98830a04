// The whole program on a given host: start-up, the main menu loop and End;
// and the real program's command line.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace norva {

// What the command line sets for a run.
struct RunOptions {
  bool takeOver = false;  // --take-over: offer to take any lock (norva.lck)
};

// Runs NORVA in the current directory until End (or the start-up open
// error). Returns the process exit code: 0 after End, 1 when start-up
// refused to go on. Exceptions from the host (the end of a test script, a
// signal that ends the run) pass through.
int RunNorva(Host& host, const RunOptions& options = {});

// What the command line of norva asks for. The program itself takes no
// settings; on Linux the command line names the household's folder, or asks
// for the usage or the version text alone.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kBad };
  Action action = Action::kRun;
  std::string folder;  // kRun: the folder to work in, empty for "here"
  RunOptions options;  // kRun
  std::string error;   // kBad: what is wrong, for the usage message
};

// Reads the arguments after the program name: "--help" (or "-h"),
// "--version" (or "-V"), "--take-over", at most one FOLDER; "--" ends the
// options. Touches nothing.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text of norva (several lines, each ended by a newline) and the
// version line.
const char* UsageText();
std::string VersionText();

}  // namespace norva
