#include "app/app.h"

#include <algorithm>
#include <utility>

#include "app/main_menu.h"
#include "app/modules.h"
#include "console/norva.h"
#include "console/screen.h"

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
         "       norva export report --year YYYY [FOLDER]\n"
         "       norva chart spending|budget|income|balance [--year YYYY] [--month MM]\n"
         "                   [--bank N] [FOLDER] (see norva chart --help)\n"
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

std::string VersionText() {
  // The screens' version first; the build's own beside it when they differ.
  std::string text = std::string("norva ") + kScreenVersion;
  if (std::string(NORVA_VERSION) != kScreenVersion)
    text += std::string(" (build ") + NORVA_VERSION + ")";
  return text + "\n";
}

std::string WrapWords(const std::string& text, size_t width) {
  std::string out;
  size_t lineLength = 0;
  size_t at = 0;
  while (at < text.size()) {
    const size_t wordEnd = std::min(text.find(' ', at), text.size());
    const size_t wordLength = wordEnd - at;
    if (lineLength > 0 && lineLength + 1 + wordLength > width) {
      out += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    out.append(text, at, wordLength);
    lineLength += wordLength;
    at = wordEnd + 1;
  }
  return out;
}

}  // namespace norva
