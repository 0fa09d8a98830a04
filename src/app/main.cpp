// norva [FOLDER] | --help | --version: the program on the terminal it is
// started in, working in FOLDER (default: the current directory). --help
// and --version print their text to stdout and exit 0 without touching the
// terminal or any file; a bad command line prints the usage to stderr and
// exits 2, as does a FOLDER that cannot be entered. Exit code 1: no usable
// terminal, or start-up refused to go on; 128 + the signal when Ctrl-C,
// SIGTERM or SIGHUP ended the run (after the screens saved what they keep).
//
// norva export WHAT ...: the household's files as CSV or as a journal on
// stdout (export/export.h), without a terminal and without taking the
// folder's lock; exit 0 done, 1 a file missing or unreadable, 2 a bad
// command line. "norva ./export" (and "norva ./rules") still start the
// program in that folder.
//
// norva rules check [FOLDER]: the payee rules of rules.txt checked, and
// what each would set in trans.fil (rules/rules_command.h), read-only as
// export is; exit 0 no error, 1 an error in the rules or a file missing or
// unreadable, 2 a bad command line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "export/export.h"
#include "host/file_system.h"
#include "host/terminal_host.h"
#include "rules/rules_command.h"

namespace {

// Standard output without a second buffer: the export hands over 64 KiB
// pieces.
class StdoutSink : public norva::ExportSink {
 public:
  bool Write(const char* data, size_t n) override {
    while (n > 0) {
      const ssize_t put = ::write(STDOUT_FILENO, data, n);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      data += put;
      n -= static_cast<size_t>(put);
    }
    return true;
  }
};

// Enters the folder of a subcommand; false, with a message starting
// `prefix`, when it cannot.
bool EnterFolder(const char* prefix, const std::string& folder) {
  if (folder.empty() || chdir(folder.c_str()) == 0) return true;
  std::fprintf(stderr, "%s: cannot read the folder \"%s\": %s\n", prefix, folder.c_str(),
               std::strerror(errno));
  return false;
}

int RunExportCommand(const std::vector<std::string>& args) {
  const norva::ExportCommandLine line = norva::ParseExportCommandLine(args);
  switch (line.action) {
    case norva::ExportCommandLine::Action::kHelp:
      std::fputs(norva::ExportUsageText(), stdout);
      return std::fflush(stdout) == 0 ? norva::kExportOk : norva::kExportFailed;
    case norva::ExportCommandLine::Action::kBad:
      std::fprintf(stderr, "norva export: %s\n%s", line.error.c_str(), norva::ExportUsageText());
      return norva::kExportUsage;
    case norva::ExportCommandLine::Action::kExport:
      break;
  }
  if (!EnterFolder("norva export", line.request.folder)) return norva::kExportFailed;
  std::unique_ptr<norva::FileSystem> files = norva::NewPosixFileSystem();
  StdoutSink out;
  return norva::RunExport(*files, line.request, out, std::cerr);
}

int RunRulesCommand(const std::vector<std::string>& args) {
  const norva::RulesCommandLine line = norva::ParseRulesCommandLine(args);
  switch (line.action) {
    case norva::RulesCommandLine::Action::kHelp:
      std::fputs(norva::RulesUsageText(), stdout);
      return std::fflush(stdout) == 0 ? norva::kRulesOk : norva::kRulesFailed;
    case norva::RulesCommandLine::Action::kBad:
      std::fprintf(stderr, "norva rules: %s\n%s", line.error.c_str(), norva::RulesUsageText());
      return norva::kRulesUsage;
    case norva::RulesCommandLine::Action::kCheck:
      break;
  }
  if (!EnterFolder("norva rules", line.folder)) return norva::kRulesFailed;
  std::unique_ptr<norva::FileSystem> files = norva::NewPosixFileSystem();
  const int status = norva::RunRulesCheck(*files, std::cout, std::cerr);
  std::cout.flush();
  return std::cout ? status : norva::kRulesFailed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "export") == 0) {
    return RunExportCommand(std::vector<std::string>(argv + 2, argv + argc));
  }
  if (argc >= 2 && std::strcmp(argv[1], "rules") == 0) {
    return RunRulesCommand(std::vector<std::string>(argv + 2, argv + argc));
  }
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
    std::fprintf(stderr, "%s\n", norva::WrapWords("norva: " + host.Error(), 79).c_str());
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
