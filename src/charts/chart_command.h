// norva chart spending|budget|income|balance [--year YYYY] [--month MM]
// [--bank N] [FOLDER]: a chart as text on standard output, the picture the
// chart screen shows, in UTF-8. Read-only: nothing in the folder is
// created, locked or changed.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "charts/chart_data.h"
#include "host/file_system.h"

namespace norva {

struct ChartCommandLine {
  enum class Action { kChart, kHelp, kBad };
  Action action = Action::kChart;
  ChartChoice choice;
  bool haveYear = false, haveMonth = false, haveBank = false;
  std::string folder;  // empty: the current directory
  std::string error;   // kBad: what is wrong
};

// Reads the words after "chart". Year 1900..2099, month 1..12, bank 1..9;
// --month is for spending (without it the whole year) and budget; the
// balance is always of one bank (default 1).
ChartCommandLine ParseChartCommandLine(const std::vector<std::string>& args);

const char* ChartUsageText();

// Exit statuses.
inline constexpr int kChartOk = 0;
inline constexpr int kChartFailed = 1;
inline constexpr int kChartUsage = 2;

// Draws the chart from the files of `fs` and writes it to `out`; today's
// date (from the machine) fills a year or month not given. Errors go to
// `err` as lines starting "norva chart: ".
int RunChart(FileSystem& fs, const ChartCommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace norva
