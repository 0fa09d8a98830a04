#include "app/app.h"

#include <utility>

#include "app/main_menu.h"
#include "app/modules.h"
#include "console/norva.h"
#include "import/review_screen.h"

#ifndef NORVA_VERSION
#define NORVA_VERSION "unknown"
#endif

namespace norva {

int RunNorva(Host& host) {
  Norva n(host);
  const bool started = StartUp(n);
  if (started) RunMainMenu(n);
  ReleaseRunTables(n);
  return started ? 0 : 1;
}

int RunImportScreen(Host& host, const ImportRequest& request) {
  Norva n(host);
  bool locked = false;
  if (!StartWithoutMenu(n, &locked)) return locked ? kImportLocked : kImportFailed;
  n.centuryPivot = request.centuryPivot;
  RunImportReview(n, request);
  ReleaseRunTables(n);
  return kImportOk;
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
         "       norva --help | --version\n"
         "       norva export WHAT ... (see norva export --help)\n"
         "       norva import FILE ... (see norva import --help)\n"
         "\n"
         "NORVA, household accounting on the text terminal (80 x 25 or larger).\n"
         "Every household file is kept in FOLDER, by default the current\n"
         "directory; everything printed is appended to norva.prn there.\n"
         "\n"
         "  -h, --help     print this text and exit\n"
         "  -V, --version  print the version and exit\n"
         "\n"
         "See norva(1).\n";
}

std::string VersionText() { return std::string("norva ") + NORVA_VERSION + "\n"; }

}  // namespace norva
