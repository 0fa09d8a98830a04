#include "app/app.h"

#include <utility>

#include "app/conflict_screen.h"
#include "app/main_menu.h"
#include "app/modules.h"
#include "console/norva.h"

#ifndef NORVA_VERSION
#define NORVA_VERSION "unknown"
#endif

namespace norva {

int RunNorva(Host& host, const RunOptions& options) {
  Norva n(host);
  const bool started = StartUp(n, options.takeOver);
  if (started) {
    ShowConflictCopies(n);
    RunMainMenu(n);
  }
  ReleaseRunTables(n);
  return started ? 0 : 1;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool options = true;
  auto bad = [&line](std::string why) {
    line.action = CommandLine::Action::kBad;
    line.error = std::move(why);
    return line;
  };
  bool haveFolder = false;
  for (const std::string& arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      line.action = CommandLine::Action::kHelp;
    } else if (options && (arg == "--version" || arg == "-V")) {
      if (line.action != CommandLine::Action::kHelp) line.action = CommandLine::Action::kVersion;
    } else if (options && arg == "--take-over") {
      line.options.takeOver = true;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return bad("unknown option " + arg);
    } else if (haveFolder) {
      return bad("more than one folder given");
    } else if (arg.empty()) {
      return bad("the folder name is empty");
    } else {
      line.folder = arg;
      haveFolder = true;
    }
  }
  return line;
}

const char* UsageText() {
  return "usage: norva [FOLDER]\n"
         "       norva --take-over [FOLDER]\n"
         "       norva --help | --version\n"
         "       norva export WHAT ... (see norva export --help)\n"
         "       norva merge COPY [FOLDER] (see norva merge --help)\n"
         "       norva backups [--restore NAME] [FOLDER]\n"
         "\n"
         "NORVA, household accounting on the text terminal (80 x 25 or larger).\n"
         "Every household file is kept in FOLDER, by default the current\n"
         "directory; everything printed is appended to norva.prn there.\n"
         "\n"
         "  -h, --help     print this text and exit\n"
         "  -V, --version  print the version and exit\n"
         "  --take-over    offer to take over books another machine holds\n"
         "\n"
         "See norva(1).\n";
}

std::string VersionText() { return std::string("norva ") + NORVA_VERSION + "\n"; }

}  // namespace norva
