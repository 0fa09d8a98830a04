/*
 * Starts the program on a given Host and reads its command line. Each Run function builds its own
 * Norva on the stack, sets it up, runs one screen or the main menu, and releases the run's tables
 * before returning its exit code. A host exception skips that release, and the run's tables then
 * go with the Norva itself. ParseCommandLine works apart from any Norva and only fills a
 * CommandLine, whose options part is what RunNorva takes.
 */
#include "app/app.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "app/conflict_screen.h"
#include "app/main_menu.h"
#include "app/modules.h"
#include "console/command_line.h"
#include "console/norva.h"
#include "console/print.h"
#include "console/screen.h"
#include "import/review_screen.h"
#include "reports/printout_viewer.h"

#ifndef NORVA_VERSION
// Stands in when the build defines no NORVA_VERSION, so VersionText compiles either way.
#define NORVA_VERSION "unknown"
#endif

namespace norva {

int RunNorva(Host& host, const RunOptions& options) {
  Norva n(host);
  n.centuryPivot = options.centuryPivot;
  // The pivot and the printer command are put on `n` before StartUp, so they already hold for
  // whatever start-up does.
  SetPrinterCommand(n, options.printerCommand, options.printerRaw);
  const bool started = StartUp(n, options.takeOver);
  if (started) {
    ShowConflictCopies(n);
    RunMainMenu(n);
  }
  // Runs after a refused start too; only the two screens above depend on `started`.
  ReleaseRunTables(n);
  return started ? 0 : 1;
}

int RunImportScreen(Host& host, const ImportRequest& request) {
  Norva n(host);
  bool locked = false;
  // `locked` tells the two failures apart: set, another copy holds the folder; clear, start-up
  // failed for another reason.
  if (!StartWithoutMenu(n, &locked)) return locked ? kImportLocked : kImportFailed;
  n.centuryPivot = request.centuryPivot;
  RunImportReview(n, request);
  ReleaseRunTables(n);
  return kImportOk;
}

int RunPrintoutViewerAlone(Host& host) {
  Norva n(host);
  // The viewer goes through neither StartUp nor StartWithoutMenu; the configuration and the date
  // are the only set-up it gets.
  ReadConfigOnly(n);
  ReadSystemDate(n);
  RunPrintoutViewer(n);
  ReleaseRunTables(n);
  return 0;
}

// Reads the words once from left to right and stops at the first bad one. A repeated option
// overwrites the earlier value. Help and version do not stop the reading, so "--help --bogus"
// still ends as kBad.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool options = true;
  // Marks the shared `line` and returns a copy of it, so a caller can write `return bad(...)`.
  // Options read before the error stay filled in.
  auto bad = [&line](std::string why) {
    line.action = CommandLine::Action::kBad;
    line.error = std::move(why);
    return line;
  };
  static constexpr std::string_view kPivotOption = "--century-pivot";
  static constexpr std::string_view kPrinterOption = "--printer";
  size_t first = 0;
  // Only the very first word is a command. "norva -- view" takes "view" as a folder, because
  // args[0] is then "--".
  if (!args.empty() && args[0] == "view") {
    line.action = CommandLine::Action::kView;
    first = 1;
  }
  const bool view = first == 1;
  for (size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Stands ahead of the general option branches so that view refuses even options they know,
    // such as --version. A lone "-" is not an option here; it goes on to TakeFolderWord.
    if (options && view && arg.size() > 1 && arg[0] == '-' && arg != "--" && arg != "--help" &&
        arg != "-h") {
      return bad("norva view takes no option " + arg);
    }
    if (options && arg == "--") {
      // From here on each word is a folder word, even one with a leading dash or a second "--".
      options = false;
    } else if (options && (arg == kPivotOption || arg.starts_with("--century-pivot="))) {
      std::string value;
      if (arg != kPivotOption) {
        // The extra 1 skips the equals sign: the option name has 15 characters, so
        // "--century-pivot=30" is cut from position 16 and leaves "30".
        value = arg.substr(kPivotOption.size() + 1);
      } else if (i + 1 < args.size()) {
        // Takes the next word whatever it looks like and moves `i` past it, so the loop does not
        // read it again as an option or folder.
        value = args[++i];
      } else {
        return bad("--century-pivot needs a value");
      }
      if (!ParseCenturyPivot(value, &line.options.centuryPivot)) {
        return bad(std::string(kCenturyPivotRule) + "\"" + value + "\"");
      }
    } else if (options && (arg == kPrinterOption || arg.starts_with("--printer="))) {
      if (arg != kPrinterOption) {
        line.options.printerCommand = arg.substr(kPrinterOption.size() + 1);
      } else if (i + 1 < args.size()) {
        line.options.printerCommand = args[++i];
      } else {
        return bad("--printer needs a command");
      }
      // Checked after both forms, since "--printer=" and a quoted empty word each get this far
      // with nothing in them.
      if (line.options.printerCommand.empty()) return bad("--printer needs a command");
      line.printerGiven = true;
    } else if (options && arg == "--printer-raw") {
      line.options.printerRaw = true;
    } else if (options && (arg == "--help" || arg == "-h")) {
      line.action = CommandLine::Action::kHelp;
    } else if (options && (arg == "--version" || arg == "-V")) {
      // Help wins over version in either order: a later --help overwrites kVersion, and a later
      // --version leaves kHelp alone.
      if (line.action != CommandLine::Action::kHelp) line.action = CommandLine::Action::kVersion;
    } else if (options && arg == "--take-over") {
      line.options.takeOver = true;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return bad("unknown option " + arg);
    } else if (const std::string why = TakeFolderWord(arg, &line.folder); !why.empty()) {
      // TakeFolderWord returns an empty string when it accepts the word, so a non-empty `why` is
      // the message to show.
      return bad(why);
    }
  }
  return line;
}

const char* UsageText() {
  // The adjacent literals join into one string with static lifetime; callers must not free it.
  return "usage: norva [--century-pivot YY] [--printer COMMAND [--printer-raw]] [FOLDER]\n"
         "       norva --take-over [FOLDER]\n"
         "       norva view [FOLDER]\n"
         "       norva --help | --version\n"
         "       norva export WHAT ... (see norva export --help)\n"
         "       norva merge COPY [FOLDER] (see norva merge --help)\n"
         "       norva backups [--restore NAME] [FOLDER]\n"
         "       norva import FILE ... (see norva import --help)\n"
         "       norva rules check [FOLDER] (see norva rules --help)\n"
         "       norva export report --year YYYY [FOLDER]\n"
         "       norva chart spending|budget|income|balance [--year YYYY] [--month MM]\n"
         "                   [--bank N] [FOLDER] (see norva chart --help)\n"
         "\n"
         "NORVA, household accounting on the text terminal (80 x 25 or larger).\n"
         "Every household file is kept in FOLDER, by default the current\n"
         "directory; everything printed is appended to norva.prn there. The\n"
         "reports menu's V (or norva view) shows norva.prn page by page.\n"
         "\n"
         "  --century-pivot YY  two-digit years below YY are 20yy, the others\n"
         "                      19yy (default 50); dates are sorted, selected\n"
         "                      and closed by year-end in that order\n"
         "  --take-over         offer to take over books another machine holds\n"
         "  --printer COMMAND   also hand each finished print job to COMMAND, run\n"
         "                      by /bin/sh with the job on its standard input as\n"
         "                      UTF-8 text with form feeds (lp -d office); the\n"
         "                      environment variable NORVA_PRINTER does the same\n"
         "  --printer-raw       hand COMMAND the bytes as printed (code page 437,\n"
         "                      LF CR line ends) instead\n"
         "  -h, --help          print this text and exit\n"
         "  -V, --version       print the version and exit\n"
         "\n"
         "See norva(1).\n";
}

std::string VersionText() {
  // The screens' version first; the build's own beside it when they differ.
  std::string text = std::string("norva ") + kScreenVersion;
  // The std::string makes this a comparison of characters; two plain char pointers would compare
  // addresses.
  if (std::string(NORVA_VERSION) != kScreenVersion)
    text += std::string(" (build ") + NORVA_VERSION + ")";
  return text + "\n";
}

// Fills each line greedily. With width 6, "aaa bb cc" puts "bb" on the first line, as 3 + 1 + 2 is
// not above 6, then breaks before "cc", as 6 + 1 + 2 is. Width is counted in bytes.
std::string WrapWords(const std::string& text, size_t width) {
  std::string out;
  size_t lineLength = 0;
  size_t at = 0;
  while (at < text.size()) {
    // For the last word find returns npos, which min turns into the text's end; `at` then passes
    // the end and the loop stops.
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
