// norva [FOLDER] | --help | --version: the program on the terminal it is
// started in, working in FOLDER (default: the current directory). --help
// and --version print their text to stdout and exit 0 without touching the
// terminal or any file; a bad command line prints the usage to stderr and
// exits 2, as does a FOLDER that cannot be entered. Exit code 1: no usable
// terminal, or start-up refused to go on; 128 + the signal when Ctrl-C,
// SIGTERM or SIGHUP ended the run (after the screens saved what they keep).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "host/terminal_host.h"

int main(int argc, char** argv) {
  norva::CommandLine line =
      norva::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case norva::CommandLine::Action::kHelp:
      std::fputs(norva::UsageText(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case norva::CommandLine::Action::kVersion:
      std::fputs(norva::VersionText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case norva::CommandLine::Action::kBad:
      std::fprintf(stderr, "norva: %s\n%s", line.error.c_str(), norva::UsageText());
      return 2;
    case norva::CommandLine::Action::kRun:
      break;
  }
  if (!line.folder.empty() && chdir(line.folder.c_str()) != 0) {
    std::fprintf(stderr, "norva: cannot work in the folder \"%s\": %s\n", line.folder.c_str(),
                 std::strerror(errno));
    return 2;
  }

  norva::TerminalHost host;
  if (!host.Started()) {
    std::fprintf(stderr, "norva: %s\n", host.Error().c_str());
    return 1;
  }
  int code = 0;
  try {
    code = norva::RunNorva(host);
  } catch (const norva::RunInterrupted& ended) {
    // The screens have saved what they keep; the host's destruction puts
    // the terminal back.
    return 128 + ended.signal;
  }
  host.Finish();
  return code;
}
