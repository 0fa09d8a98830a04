// norva export: the household's files handed over as text, for a
// spreadsheet or a plain-text accounting tool. Everything is read-only:
// files are opened for reading alone, nothing is created, locked or
// changed, so an export may run while the program works in the same
// folder.
//
//   transactions  trans.fil (and with --archives every trans.aYY before
//                 it, oldest first) as CSV or as a double-entry journal
//   budgets       tcode.fil            assets       asset.fil
//   investments   invst.fil            inventory    HSEINV.fil
//   cards         indxcd.fil           recurring    recur.fil
//                 each as CSV with every field
//   report        the yearly report as one HTML page (--year YYYY)
//
// Text is converted from code page 437 to UTF-8 and loses its padding;
// money is a signed decimal (ten's complement read as the arithmetic reads
// it); dates are yyyy-mm-dd, the century from a pivot. Deleted records are
// left out; a piece shorter than a record at a file's end is reported and
// left out.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "export/export_text.h"
#include "host/file_system.h"
#include "household/archives.h"

namespace norva {

enum class ExportWhat {
  kTransactions,
  kBudgets,
  kAssets,
  kInvestments,
  kInventory,
  kCards,
  kRecurring,
  kReport,  // the yearly HTML report (charts/year_report.h)
};
enum class ExportFormat { kCsv, kJournal };

struct ExportRequest {
  ExportWhat what = ExportWhat::kTransactions;
  ExportFormat format = ExportFormat::kCsv;
  bool archives = false;                    // transactions: the year-end archives too
  int centuryPivot = kDefaultCenturyPivot;  // two-digit years below it are 20yy, others 19yy
  int year = 0;                             // report: the four-digit year (--year, needed)
  std::string folder;                       // empty: the current directory
};

// What the arguments after "norva export" ask for.
struct ExportCommandLine {
  enum class Action { kExport, kHelp, kBad };
  Action action = Action::kExport;
  ExportRequest request;
  std::string error;  // kBad: what is wrong, for the usage message
};

// Reads `args` (the words after "export"): WHAT first, then --format
// csv|journal (or --format=...), --archives, --century-pivot YY (0 to 99),
// --year YYYY (report only, and needed there), --help, and at most one
// FOLDER; "--" ends the options. A journal is only for transactions,
// --archives only for transactions. Touches nothing.
ExportCommandLine ParseExportCommandLine(const std::vector<std::string>& args);

// The usage text of norva export, lines ended by newlines.
const char* ExportUsageText();

// Process exit statuses of an export.
inline constexpr int kExportOk = 0;
inline constexpr int kExportFailed = 1;  // a file missing or unreadable, or output failed
inline constexpr int kExportUsage = 2;

// Writes the export `request` asks for (its folder is ignored: `fs` is
// the folder) to `out`. Notes (a trailing partial record, records left out
// of a journal, an auxiliary file missing) and errors go to `err` as lines
// starting "norva export: ". Returns kExportOk, or kExportFailed when the
// file exported is missing or cannot be read (nothing is written then) or
// when `out` failed.
int RunExport(FileSystem& fs, const ExportRequest& request, ExportSink& out, std::ostream& err);

// The parts behind RunExport, one per kind of export; each returns as
// RunExport does.
int ExportTransactions(FileSystem& fs, const ExportRequest& request, TextOut& out,
                       std::ostream& err);
int ExportRecordFile(FileSystem& fs, const ExportRequest& request, TextOut& out, std::ostream& err);
// The yearly report of request.year, the page naming fs.FolderPath().
int ExportYearReport(FileSystem& fs, const ExportRequest& request, TextOut& out, std::ostream& err);

}  // namespace norva
