/*
 * Turns the words after "chart" into a checked choice of chart, then gathers the household's
 * figures and writes the picture as text. Parsing touches no files and doesn't know today's date;
 * it records in the have flags which options were given. RunChart reads those flags to decide
 * which gaps to fill from the machine's date before it gathers, draws and prints.
 */
#include "charts/chart_command.h"

#include "charts/chart_draw.h"
#include "console/command_line.h"
#include "console/screen.h"
#include "host/batch_host.h"

namespace norva {
namespace {

// Words are matched exactly, so "Budget" is refused. A new chart also needs its word in the "say
// which chart" error and in the usage text, which spell the list out by hand.
struct KindName {
  const char* name;
  ChartKind kind;
};
constexpr KindName kKindNames[] = {
    {"spending", ChartKind::kSpending},
    {"budget", ChartKind::kBudget},
    {"income", ChartKind::kIncome},
    {"balance", ChartKind::kBalance},
};

// A whole number of exactly `digits` digits (or 1 to `digits` when
// `upTo`) from `low` to `high`.
bool Number(const std::string& text, size_t digits, bool upTo, int low, int high, int* value) {
  // The length test comes first and bounds the sum below: callers allow at most four digits, so v
  // can't overflow.
  if (text.empty() || text.size() > digits || (!upTo && text.size() != digits)) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // "07" goes 0, then 7, so with upTo both "7" and "07" give month 7.
    v = v * 10 + (c - '0');
  }
  // On any failure *value keeps what it held.
  if (v < low || v > high) return false;
  *value = v;
  return true;
}

}  // namespace

// Words are taken left to right and the first bad one ends the parse. A repeated option simply
// overwrites, so the last one wins.
ChartCommandLine ParseChartCommandLine(const std::vector<std::string>& args) {
  ChartCommandLine line;
  // Works on line itself but returns a copy, so an error result still carries whatever was parsed
  // before it.
  auto bad = [&line](std::string why) {
    line.action = ChartCommandLine::Action::kBad;
    line.error = std::move(why);
    return line;
  };
  bool haveKind = false, options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A missing value reads as empty, which no option takes.
    auto value = [&](const char* name, std::string* out) {
      // The loop's own index is passed, so that a value standing in the next word can be consumed
      // with its option.
      return ReadOptionValue(args, &i, name, out) != OptionValue::kAbsent;
    };
    std::string v;
    if (options && arg == "--") {
      // From here on a word with a leading dash is a chart name or folder: in "spending -- -old",
      // "-old" goes to the folder.
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      // Help wins over mistakes later in the line, but not over an earlier one, which has already
      // returned.
      line.action = ChartCommandLine::Action::kHelp;
      return line;
    } else if (options && value("--year", &v)) {
      if (!Number(v, 4, false, kFirstChartYear, kLastChartYear, &line.choice.year)) {
        return bad("the year is four digits, 1900 to 2099, not \"" + v + "\"");
      }
      line.haveYear = true;
    } else if (options && value("--month", &v)) {
      if (!Number(v, 2, true, 1, 12, &line.choice.month)) {
        return bad("the month is 1 to 12, not \"" + v + "\"");
      }
      line.haveMonth = true;
    } else if (options && value("--bank", &v)) {
      int bank = 0;
      if (!Number(v, 1, false, 1, 9, &bank)) return bad("the bank is 1 to 9, not \"" + v + "\"");
      // The bank is kept as a digit character, 3 as '3'.
      line.choice.bank = static_cast<char>('0' + bank);
      line.haveBank = true;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short for this test and is read as a plain word.
      return bad("unknown option " + arg);
    } else if (!haveKind) {
      const KindName* found = nullptr;
      for (const KindName& k : kKindNames) {
        if (arg == k.name) found = &k;
      }
      if (!found) return bad("no chart called \"" + arg + "\"");
      line.choice.kind = found->kind;
      haveKind = true;
    } else if (const std::string why = TakeFolderWord(arg, &line.folder); !why.empty()) {
      // The complaint comes back as text; empty means the folder was accepted.
      return bad(why);
    }
  }
  if (!haveKind) return bad("say which chart: spending, budget, income or balance");
  // Checks that depend on the kind wait for the end, because options may precede the chart word,
  // as in "--month 3 income".
  const ChartKind kind = line.choice.kind;
  if (line.haveMonth && kind != ChartKind::kSpending && kind != ChartKind::kBudget) {
    return bad("--month is for the spending and budget charts");
  }
  if (kind == ChartKind::kBalance && !line.haveBank) line.choice.bank = '1';
  return line;
}

const char* ChartUsageText() {
  // Ranges and defaults are repeated here as plain text, so change them together with the parser
  // and RunChart.
  return "usage: norva chart spending|budget|income|balance [--year YYYY] [--month MM]\n"
         "                  [--bank N] [FOLDER]\n"
         "\n"
         "Draws a chart of the household in FOLDER (default: the current directory)\n"
         "as text on standard output, as the graphs menu shows it on the screen.\n"
         "Nothing in the folder is created, locked or changed.\n"
         "\n"
         "  spending           spending by category, largest first: a month, or the\n"
         "                     whole year without --month\n"
         "  budget             each category's spending in the month against its budget\n"
         "  income             income and spending of each month of the year\n"
         "  balance            a bank's balance at the end of each month, six years\n"
         "                     up to YYYY, trans.fil and its year-end archives\n"
         "  --year YYYY        the year (default: this year)\n"
         "  --month MM         the month, 1 to 12 (budget default: this month)\n"
         "  --bank N           one bank, 1 to 9 (default: every bank; balance: bank 1)\n"
         "  -h, --help         print this text and exit\n"
         "\n"
         "Exit status: 0 done, 1 a file is unreadable, 2 a bad command line.\n"
         "See norva(1).\n";
}

int RunChart(FileSystem& fs, const ChartCommandLine& line, std::ostream& out, std::ostream& err) {
  BatchHost host(fs);
  Norva n(host);
  ReadSystemDate(n);
  const HostDate today = host.Today();
  ChartChoice choice = line.choice;
  if (!line.haveYear) choice.year = today.year;
  if (!line.haveMonth) {
    // Month 0 stands for the whole year, which is what spending shows when no month is given.
    choice.month = choice.kind == ChartKind::kBudget ? today.month : 0;
  }
  if (choice.kind == ChartKind::kIncome || choice.kind == ChartKind::kBalance) choice.month = 0;
  ChartFigures figures;
  std::string failed;
  switch (GatherChartFigures(host, n.centuryPivot, RequestFor(choice), figures, &failed)) {
    case ChartPassResult::kOk:
      break;
    case ChartPassResult::kOpenFailed:
      err << "norva chart: " << failed << ": cannot be opened\n";
      return kChartFailed;
    case ChartPassResult::kNoStorage:
      err << "norva chart: not enough memory\n";
      return kChartFailed;
  }
  BankTable banks;
  LoadBankTable(fs, banks);
  ConfigRecord plain = kColourOff;
  ChartCanvas canvas;
  DrawChart(choice, figures, ChartBankNames(banks), ChartColours(plain), canvas);
  out << CanvasText(canvas);
  // Flushing before the test brings out write errors still hidden in the buffer, such as a full
  // disk; otherwise the exit status could claim success.
  out.flush();
  if (!out) {
    err << "norva chart: the output could not be written\n";
    return kChartFailed;
  }
  return kChartOk;
}

}  // namespace norva
