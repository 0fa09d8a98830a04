// norva [--century-pivot YY] [FOLDER] | --help | --version: the program on
// the terminal it is started in, working in FOLDER (default: the current
// directory), two-digit years below YY (default 50) read as 20yy. --help
// and --version print their text to stdout and exit 0 without touching the
// terminal or any file; a bad command line prints the usage to stderr and
// exits 2, as does a FOLDER that cannot be entered. Exit code 1: no usable
// terminal, start-up refused to go on, or the terminal stopped answering;
// 128 + the signal when Ctrl-C, SIGTERM, SIGQUIT or SIGHUP ended the run
// (after the screens saved what they keep).
//
// --printer COMMAND (or NORVA_PRINTER in the environment) hands each
// finished print job to COMMAND as well; norva view [FOLDER] shows norva.prn
// on the terminal (exit 0, 1 without a usable terminal).
//
// norva export WHAT ...: the household's files as CSV or as a journal on
// stdout (export/export.h), without a terminal and without taking the
// folder's lock; exit 0 done, 1 a file missing or unreadable, 2 a bad
// command line. "norva ./export" (and "norva ./rules") still start the
// program in that folder.
//
// norva merge COPY [FOLDER] and norva backups [--restore NAME] [FOLDER]:
// the books' conflict copies and dated backups (app/books_commands.h), also
// without a terminal; exit 3 when they must write and the books are open.
//
// norva import FILE ... | --undo: a bank's statement into the checkbook
// (import/import.h), on the review screen or, with --dry-run or --apply,
// without a terminal; exit 0 done, 1 a file or data error, 2 a bad command
// line, 3 another copy runs in the folder, 4 an account tied to no bank.
//
// norva rules check [FOLDER]: the payee rules of rules.txt checked, and
// what each would set in trans.fil (rules/rules_command.h), read-only as
// export is; exit 0 no error, 1 an error in the rules or a file missing or
// unreadable, 2 a bad command line.
//
// norva chart KIND ...: a chart as text on stdout (charts/chart_command.h),
// likewise without a terminal or the lock; exit 0, 1 or 2 as for export.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/books_commands.h"
#include "charts/chart_command.h"
#include "export/export.h"
#include "host/file_system.h"
#include "host/terminal_host.h"
#include "household/books_lock.h"
#include "import/import.h"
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

// norva merge ... and norva backups ...: parsed by `parse`, run by `run` in
// the folder named, on the real file system and clock.
int RunBooksCommand(const char* command, const std::vector<std::string>& args,
                    norva::BooksCommandLine (*parse)(const std::vector<std::string>&),
                    const char* usage,
                    int (*run)(norva::CommandContext&, const norva::BooksCommandLine&)) {
  const norva::BooksCommandLine line = parse(args);
  switch (line.action) {
    case norva::BooksCommandLine::Action::kHelp:
      std::fputs(usage, stdout);
      return std::fflush(stdout) == 0 ? norva::kCommandOk : norva::kCommandFailed;
    case norva::BooksCommandLine::Action::kBad:
      std::fprintf(stderr, "norva %s: %s\n%s", command, line.error.c_str(), usage);
      return norva::kCommandUsage;
    case norva::BooksCommandLine::Action::kRun:
      break;
  }
  if (!line.folder.empty() && chdir(line.folder.c_str()) != 0) {
    std::fprintf(stderr, "norva %s: cannot work in the folder \"%s\": %s\n", command,
                 line.folder.c_str(), std::strerror(errno));
    return norva::kCommandFailed;
  }
  std::unique_ptr<norva::FileSystem> files = norva::NewPosixFileSystem();
  norva::CommandContext context{*files,           norva::SystemIdentity(),
                                norva::SystemNow, norva::SystemLocalOffset,
                                std::cout,        std::cerr};
  return run(context, line);
}

// The local time as import.log keeps it.
std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[32] = "";
  if (localtime_r(&now, &local) != nullptr) {
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  }
  return text;
}

int RunImportCommandLine(const std::vector<std::string>& args) {
  const norva::ImportCommandLine line = norva::ParseImportCommandLine(args);
  switch (line.action) {
    case norva::ImportCommandLine::Action::kHelp:
      std::fputs(norva::ImportUsageText(), stdout);
      return std::fflush(stdout) == 0 ? norva::kImportOk : norva::kImportFailed;
    case norva::ImportCommandLine::Action::kBad:
      std::fprintf(stderr, "norva import: %s\n%s", line.error.c_str(), norva::ImportUsageText());
      return norva::kImportUsage;
    case norva::ImportCommandLine::Action::kImport:
      break;
  }
  norva::ImportRequest request = line.request;
  // FILE is named from the directory the command was started in.
  if (!request.file.empty() && request.file[0] != '/') {
    std::vector<char> cwd(4096);
    if (getcwd(cwd.data(), cwd.size()) != nullptr) {
      request.file = std::string(cwd.data()) + "/" + request.file;
    }
  }
  if (!request.folder.empty() && chdir(request.folder.c_str()) != 0) {
    std::fprintf(stderr, "norva import: cannot work in the folder \"%s\": %s\n",
                 request.folder.c_str(), std::strerror(errno));
    return norva::kImportFailed;
  }
  // Books another run holds (norva.lck of this or another machine) are not
  // written to; a dry run only reads.
  if (request.mode != norva::ImportRequest::Mode::kDryRun) {
    std::unique_ptr<norva::FileSystem> files = norva::NewPosixFileSystem();
    const norva::LockCheck lock = norva::CheckForeignLock(*files, norva::SystemIdentity());
    if (lock.state == norva::LockState::kForeign || lock.state == norva::LockState::kUnreadable) {
      for (const std::string& text : norva::ForeignLockLines(norva::SystemLocalOffset, lock)) {
        std::fprintf(stderr, "norva import: %s\n", text.c_str());
      }
      return norva::kImportLocked;
    }
  }
  if (request.mode != norva::ImportRequest::Mode::kScreen) {
    std::unique_ptr<norva::FileSystem> files = norva::NewPosixFileSystem();
    return norva::RunImportCommand(*files, request, Now(), std::cout, std::cerr);
  }
  // A file that cannot be imported is told here, before the terminal is
  // taken over.
  {
    std::unique_ptr<norva::FileSystem> files = norva::NewPosixFileSystem();
    norva::StatementFile statement;
    std::string error;
    std::vector<std::string> notes;
    if (!norva::LoadStatement(*files, request.file, request, &statement, &error, &notes)) {
      std::fprintf(stderr, "norva import: %s\n", error.c_str());
      return norva::kImportFailed;
    }
  }
  norva::TerminalHost host;
  if (!host.Started()) {
    std::fprintf(stderr, "norva import: %s\n", host.Error().c_str());
    return norva::kImportFailed;
  }
  int code = 0;
  try {
    code = norva::RunImportScreen(host, request);
  } catch (const norva::RunInterrupted& ended) {
    return 128 + ended.signal;
  }
  host.Finish();
  if (code == norva::kImportLocked) {
    std::fputs("norva import: another copy of NORVA is running in this folder; nothing was done\n",
               stderr);
  } else if (code != norva::kImportOk) {
    std::fputs("norva import: bank.fil cannot be opened\n", stderr);
  }
  return code;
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
  if (argc >= 2 && std::strcmp(argv[1], "merge") == 0) {
    return RunBooksCommand("merge", std::vector<std::string>(argv + 2, argv + argc),
                           norva::ParseMergeCommandLine, norva::MergeUsageText(),
                           norva::RunMergeCommand);
  }
  if (argc >= 2 && std::strcmp(argv[1], "backups") == 0) {
    return RunBooksCommand("backups", std::vector<std::string>(argv + 2, argv + argc),
                           norva::ParseBackupsCommandLine, norva::BackupsUsageText(),
                           norva::RunBackupsCommand);
  }
  if (argc >= 2 && std::strcmp(argv[1], "import") == 0) {
    return RunImportCommandLine(std::vector<std::string>(argv + 2, argv + argc));
  }
  if (argc >= 2 && std::strcmp(argv[1], "rules") == 0) {
    return RunRulesCommand(std::vector<std::string>(argv + 2, argv + argc));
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
    case norva::CommandLine::Action::kView:
      break;
  }
  if (!line.printerGiven) {
    // The user's standing choice of printer, as --printer would give it.
    const char* printer = std::getenv("NORVA_PRINTER");
    if (printer != nullptr) line.options.printerCommand = printer;
  }
  if (!line.folder.empty() && chdir(line.folder.c_str()) != 0) {
    std::fprintf(stderr, "norva: cannot work in the folder \"%s\": %s\n", line.folder.c_str(),
                 std::strerror(errno));
    return 2;
  }

  int code = 0;
  std::string note;
  {
    norva::TerminalHost host;
    if (!host.Started()) {
      std::fprintf(stderr, "%s\n", norva::WrapWords("norva: " + host.Error(), 79).c_str());
      return 1;
    }
    try {
      code = line.action == norva::CommandLine::Action::kView ? norva::RunPrintoutViewerAlone(host)
                                                              : norva::RunNorva(host, line.options);
      host.Finish();
    } catch (const norva::RunInterrupted& ended) {
      // The screens have saved what they keep; the host's destruction puts
      // the terminal back, and only then can a note be read.
      code = ended.signal != 0 ? 128 + ended.signal : 1;
      note = ended.message;
    }
  }
  if (!note.empty()) std::fprintf(stderr, "norva: %s\n", note.c_str());
  return code;
}
