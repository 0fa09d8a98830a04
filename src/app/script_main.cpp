// norva-script KEYS [--date MMDDYY] [--century-pivot YY]: runs NORVA in the
// current directory with its keys taken from the file KEYS, in the
// key-script notation ("C<F1>12.50<Enter><Esc>"; line ends in the file are
// ignored), two-digit years below YY (default 50) read as 20yy, as norva
// reads them. The date is MMDDYY from --date (its year read by the same
// pivot) or, without it, today's local date as the real program would read
// it. Printed bytes are appended to norva.prn as they come, as the real
// program does;
// norva.lck names this machine and process at the real time (the clock
// then stands still). When the keys run out,
// or the program ends, the 80 x 25 screen is written to stdout as 25 lines
// of UTF-8 text and the exit code is 0. Bad arguments or an unreadable or
// malformed key file: a message on stderr and exit code 2.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/app.h"
#include "console/dates.h"
#include "host/script_host.h"
#include "host/spool_printer.h"

namespace {

constexpr char kUsage[] = "usage: norva-script KEYS [--date MMDDYY] [--century-pivot YY]\n";

int Usage(const std::string& why) {
  if (!why.empty()) std::cerr << "norva-script: " << why << "\n";
  std::cerr << kUsage;
  return 2;
}

std::optional<norva::HostDate> ParseDate(const std::string& text, int pivot) {
  if (text.size() != 6) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  auto two = [&](int at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  int month = two(0);
  int day = two(2);
  int yy = two(4);
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return norva::HostDate{norva::FullYear(yy, pivot), month, day};
}

norva::HostDate LocalToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return norva::HostDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace

int main(int argc, char** argv) {
  std::string keysPath;
  std::optional<std::string> dateText;
  int pivot = norva::kDefaultCenturyPivot;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--date") {
      if (i + 1 >= argc) return Usage("--date needs MMDDYY");
      dateText = argv[++i];
    } else if (arg == "--century-pivot") {
      if (i + 1 >= argc) return Usage("--century-pivot needs a value");
      if (!norva::ParseCenturyPivot(argv[++i], &pivot)) {
        return Usage(std::string(norva::kCenturyPivotRule) + "\"" + argv[i] + "\"");
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else if (keysPath.empty()) {
      keysPath = arg;
    } else {
      return Usage("more than one key file");
    }
  }
  if (keysPath.empty()) return Usage("");
  std::optional<norva::HostDate> date;
  if (dateText) {
    date = ParseDate(*dateText, pivot);
    if (!date) return Usage("bad date \"" + *dateText + "\"");
  }

  std::ifstream in(keysPath, std::ios::binary);
  if (!in) return Usage("cannot read " + keysPath);
  std::stringstream keys;
  keys << in.rdbuf();

  std::unique_ptr<norva::FileSystem> spoolFiles = norva::NewPosixFileSystem();
  norva::SpoolPrinter spool(*spoolFiles);
  std::optional<norva::ScriptHost> host;
  try {
    host.emplace(keys.str());
  } catch (const std::invalid_argument& e) {
    return Usage(keysPath + ": " + e.what());
  }
  // Straight to the spool as the bytes come: a long printout keeps none of
  // them in memory.
  host->SetPrinter(&spool, norva::ScriptHost::PrintedBytes::kStreamed);
  host->SetDate(date ? *date : LocalToday());
  // The books' lock names this machine and process, at the real time.
  host->SetIdentity(norva::SystemIdentity());
  host->SetNow(norva::SystemNow());
  host->SetLocalOffset(norva::SystemLocalOffset(norva::SystemNow()));

  try {
    norva::RunOptions options;
    options.centuryPivot = pivot;
    norva::RunNorva(*host, options);
  } catch (const norva::ScriptEnded&) {
    // The keys ran out: the screen as it stands is the answer.
  }
  spool.Flush();
  std::cout << host->ScreenAsUtf8() << std::flush;
  return 0;
}
