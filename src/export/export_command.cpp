/*
 * Turns the words after "norva export" into an ExportRequest and carries such a request out.
 * Parsing is one pass over the words that fills the request, followed by the checks that need the
 * whole line. RunExport puts one TextOut in front of the sink, hands it to the exporter for the
 * kind asked for, and flushes at the end so that failed output turns into kExportFailed. The
 * yearly report takes its own way: ExportYearReport builds the page in memory through a BatchHost
 * and does its own flush.
 */
#include <string>
#include <vector>

#include "charts/year_report.h"
#include "console/command_line.h"
#include "console/dates.h"
#include "console/screen.h"
#include "export/export.h"
#include "host/batch_host.h"

namespace norva {
namespace {

struct WhatName {
  const char* name;
  ExportWhat what;
};

constexpr WhatName kWhatNames[] = {
    {"transactions", ExportWhat::kTransactions},
    {"budgets", ExportWhat::kBudgets},
    {"assets", ExportWhat::kAssets},
    {"investments", ExportWhat::kInvestments},
    {"inventory", ExportWhat::kInventory},
    {"cards", ExportWhat::kCards},
    {"recurring", ExportWhat::kRecurring},
    {"report", ExportWhat::kReport},
};

}  // namespace

ExportCommandLine ParseExportCommandLine(const std::vector<std::string>& args) {
  ExportCommandLine line;
  // Works on the outer line and returns a copy of it, so a caller can fail in one statement. The
  // text is taken by value because some callers pass line.error itself, which is then assigned
  // over.
  auto bad = [&line](std::string why) {
    line.action = ExportCommandLine::Action::kBad;
    line.error = std::move(why);
    return line;
  };
  bool haveWhat = false, haveFormat = false, options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option's value, given as "--name=value" or as the next word.
    auto value = [&](const std::string& name, std::string* out) {
      // &i lets the reader step over the next word when that word is the value. A missing value
      // still counts as a match, with line.error set, so each branch looks at line.error before it
      // uses v.
      const OptionValue got = ReadOptionValue(args, &i, name, out);
      if (got == OptionValue::kMissing) line.error = name + " needs a value";
      return got != OptionValue::kAbsent;
    };
    std::string v;
    if (options && arg == "--") {
      // From here on a word starting with a dash is plain text: "budgets -- --odd" exports from
      // the folder --odd.
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      // Returns at once, so the checks after the loop cannot turn "cards --help" or a bare
      // "--help" into an error.
      line.action = ExportCommandLine::Action::kHelp;
      return line;
    } else if (options && arg == "--archives") {
      line.request.archives = true;
    } else if (options && value("--format", &v)) {
      if (!line.error.empty()) return bad(line.error);
      if (v == "csv") {
        line.request.format = ExportFormat::kCsv;
      } else if (v == "journal") {
        line.request.format = ExportFormat::kJournal;
      } else {
        return bad("unknown format \"" + v + "\" (csv or journal)");
      }
      haveFormat = true;
    } else if (options && value("--century-pivot", &v)) {
      if (!line.error.empty()) return bad(line.error);
      if (!ParseCenturyPivot(v, &line.request.centuryPivot)) {
        return bad(std::string(kCenturyPivotRule) + "\"" + v + "\"");
      }
    } else if (options && value("--year", &v)) {
      if (!line.error.empty()) return bad(line.error);
      int year = 0;
      // A character that is no digit makes the year -1, and the year >= 0 test keeps it there:
      // "20x6" goes 2, 20, -1, -1. The length is tested as well because "02026" would otherwise
      // pass as 2026.
      for (char c : v) year = c >= '0' && c <= '9' && year >= 0 ? year * 10 + (c - '0') : -1;
      if (v.size() != 4 || year < kFirstChartYear || year > kLastChartYear) {
        return bad("the year is four digits, 1900 to 2099, not \"" + v + "\"");
      }
      line.request.year = year;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short to count as an option and goes on as WHAT or the folder.
      return bad("unknown option " + arg);
    } else if (!haveWhat) {
      const WhatName* found = nullptr;
      for (const WhatName& w : kWhatNames) {
        if (arg == w.name) found = &w;
      }
      if (found == nullptr) return bad("nothing to export called \"" + arg + "\"");
      line.request.what = found->what;
      haveWhat = true;
    } else if (const std::string why = TakeFolderWord(arg, &line.request.folder); !why.empty()) {
      // An empty answer means the folder was taken; otherwise it is the reason for refusing, as
      // with a second folder.
      return bad(why);
    }
  }
  // These rules wait for the end of the loop because options may stand before or after WHAT.
  if (!haveWhat) return bad("say what to export");
  const bool report = line.request.what == ExportWhat::kReport;
  // Zero can stand for "no year given" since the range check above never lets a zero through.
  if (report && line.request.year == 0) return bad("say --year YYYY for the report");
  if (!report && line.request.year != 0) return bad("--year is for the report only");
  if (report && haveFormat) return bad("the report is HTML; it takes no --format");
  const bool transactions = line.request.what == ExportWhat::kTransactions;
  // haveFormat is tested, not the format, because the request starts out as kCsv and would hide
  // that nothing was said.
  if (transactions && !haveFormat) return bad("say --format csv or --format journal");
  if (!transactions && !report && line.request.format == ExportFormat::kJournal) {
    return bad("only transactions can be exported as a journal");
  }
  if (!transactions && line.request.archives) {
    return bad("--archives is for transactions only");
  }
  return line;
}

const char* ExportUsageText() {
  return "usage: norva export transactions --format csv|journal [--archives]\n"
         "                   [--century-pivot YY] [FOLDER]\n"
         "       norva export budgets|assets|investments|inventory|cards|recurring\n"
         "                   [--format csv] [--century-pivot YY] [FOLDER]\n"
         "       norva export report --year YYYY [--century-pivot YY] [FOLDER]\n"
         "\n"
         "Writes the household's files of FOLDER (default: the current directory)\n"
         "to standard output, as CSV or as a plain-text accounting journal, or the\n"
         "yearly report as one HTML page for the browser.\n"
         "Nothing in the folder is created, locked or changed.\n"
         "\n"
         "  --format csv|journal  CSV with a header row, or a double-entry journal\n"
         "                        (transactions only)\n"
         "  --archives            the year-end archives trans.aYY too, oldest first\n"
         "  --year YYYY           the year of the report\n"
         "  --century-pivot YY    two-digit years below YY are 20yy, the others\n"
         "                        19yy (default 50)\n"
         "  -h, --help            print this text and exit\n"
         "\n"
         "Exit status: 0 done, 1 a file is missing or unreadable, 2 a bad command\n"
         "line. See norva(1).\n";
}

int ExportYearReport(FileSystem& fs, const ExportRequest& request, TextOut& out,
                     std::ostream& err) {
  BatchHost host(fs);
  Norva n(host);
  ReadSystemDate(n);
  n.centuryPivot = request.centuryPivot;
  std::string page, failed;
  // The page is complete in memory before any of it is appended, so a report that fails writes
  // nothing.
  switch (MakeYearReport(n, request.year, fs.FolderPath(), &page, &failed)) {
    case ChartPassResult::kOk:
      break;
    case ChartPassResult::kOpenFailed:
      err << "norva export: " << failed << ": cannot be opened\n";
      return kExportFailed;
    case ChartPassResult::kNoStorage:
      err << "norva export: not enough memory for the report\n";
      return kExportFailed;
  }
  out.Append(page);
  // Flushed here because RunExport returns this status directly, without reaching its own flush.
  if (!out.Flush()) {
    err << "norva export: the output could not be written\n";
    return kExportFailed;
  }
  return kExportOk;
}

int RunExport(FileSystem& fs, const ExportRequest& request, ExportSink& sink, std::ostream& err) {
  TextOut out(sink);
  if (request.what == ExportWhat::kReport) return ExportYearReport(fs, request, out, err);
  const int status = request.what == ExportWhat::kTransactions
                         ? ExportTransactions(fs, request, out, err)
                         : ExportRecordFile(fs, request, out, err);
  // Runs whatever the exporter returned; only when the output is sound does the exporter's own
  // status stand.
  if (!out.Flush()) {
    err << "norva export: the output could not be written\n";
    return kExportFailed;
  }
  return status;
}

}  // namespace norva
