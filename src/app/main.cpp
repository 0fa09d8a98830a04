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
// command line. "norva ./export" still starts the program in that folder.
//
// norva chart KIND ...: a chart as text on stdout (charts/chart_command.h),
// likewise without a terminal or the lock; exit 0, 1 or 2 as for export.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "charts/chart_command.h"
#include "export/export.h"
#include "host/file_system.h"
#include "host/terminal_host.h"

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
  if (!line.request.folder.empty() && chdir(line.request.folder.c_str()) != 0) {
    std::fprintf(stderr, "norva export: cannot read the folder \"%s\": %s\n",
                 line.request.folder.c_str(), std::strerror(errno));
    return norva::kExportFailed;
  }
  std::unique_ptr<norva::FileSystem> files = norva::NewPosixFileSystem();
  StdoutSink out;
  return norva::RunExport(*files, line.request, out, std::cerr);
}

int RunChartCommand(const std::vector<std::string>& args) {
  const norva::ChartCommandLine line = norva::ParseChartCommandLine(args);
  switch (line.action) {
    case norva::ChartCommandLine::Action::kHelp:
      std::fputs(norva::ChartUsageText(), stdout);
      return std::fflush(stdout) == 0 ? norva::kChartOk : norva::kChartFailed;
    case norva::ChartCommandLine::Action::kBad:
      std::fprintf(stderr, "norva chart: %s\n%s", line.error.c_str(), norva::ChartUsageText());
      return norva::kChartUsage;
    case norva::ChartCommandLine::Action::kChart:
      break;
  }
  if (!line.folder.empty() && chdir(line.folder.c_str()) != 0) {
    std::fprintf(stderr, "norva chart: cannot read the folder \"%s\": %s\n", line.folder.c_str(),
                 std::strerror(errno));
    return norva::kChartFailed;
  }
  std::unique_ptr<norva::FileSystem> files = norva::NewPosixFileSystem();
  return norva::RunChart(*files, line, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "export") == 0) {
    return RunExportCommand(std::vector<std::string>(argv + 2, argv + argc));
  }
  if (argc >= 2 && std::strcmp(argv[1], "chart") == 0) {
    return RunChartCommand(std::vector<std::string>(argv + 2, argv + argc));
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
