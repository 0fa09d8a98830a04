/*
 * Runs the graphs menu as a loop that draws the menu, waits for a choice and hands over to a chart
 * screen, the report writer or help. A chart screen keeps its selection in a ChartChoice beside
 * two flags, one to gather figures and one to redraw. Keys change the choice and set the flags;
 * the top of the loop then gathers before it draws, since DrawChart works from the gathered
 * figures. The canvas drawn last is also what gets printed.
 */
#include "charts/graphs_menu.h"

#include <cstring>
#include <string>

#include "charts/chart_draw.h"
#include "charts/year_report.h"
#include "console/field_entry.h"
#include "console/keyboard.h"
#include "console/print.h"
#include "console/replace_file.h"
#include "console/screen.h"
#include "household/category_summary.h"
#include "household/files.h"
#include "ui/help_viewer.h"
#include "ui/menu_driver.h"

namespace norva {
namespace {

constexpr uint8_t kF3 = 0x3D;
constexpr uint8_t kNoFunctionKey = 0x1B;
constexpr uint16_t kGraphsHelpTopic = 130;
constexpr uint16_t kChartHelpTopic = 135;

// The enumerators follow the order of kGraphsItems, and RunGraphsMenu compares the result of
// RunMenu with them, so a new menu item needs the same place in both lists.
enum GraphsItem { kSpending, kBudget, kIncome, kBalance, kWriteReport, kGraphsHelp, kGraphsLeave };

constexpr MenuItem kGraphsItems[] = {
    {"S - Spending by Category",
     'S',
     kF3,
     {"Bars of each", "category's", "spending in a", "month or a year."}},
    {"B - Budget against Spending",
     'B',
     kF3,
     {"Each category's", "spending with", "its budget for", "the month."}},
    {"I - Income against Spending",
     'I',
     kF3,
     {"Income and", "spending of each", "month of a year."}},
    {"A - Bank Balance over the Years",
     'A',
     kF3,
     {"A bank's balance", "at the end of", "each month, with", "the archives."}},
    {"W - Write Yearly Report (HTML)",
     'W',
     kF3,
     {"Writes the year", "as a web page,", "report-YYYY.html,", "in the household", "folder."}},
    {"H - HELP                   (F1)", 'H', key::kF1, {"Displays", "Help", "Screen"}},
    {"E - Return to Prior Menu (ESC)", 'E', kNoFunctionKey, {"Return to", "Reports Menu"}},
};
constexpr MenuTable kGraphsMenu{31, 4, 22, kGraphsItems};

// Each chart screen: its title and what PgUp/PgDn step.
struct ChartScreen {
  ChartKind kind;
  const char* title;  // 37 characters: ShowTitle
  bool monthly;       // PgUp/PgDn step a month (else a year)
  bool allBanks;      // B offers every bank together
};
constexpr ChartScreen kChartScreens[] = {
    {ChartKind::kSpending, "NORVA xxx   SPENDING BY CATEGORYG02  ", true, true},
    {ChartKind::kBudget, "NORVA xxx   BUDGET AND SPENDING G03  ", true, true},
    {ChartKind::kIncome, "NORVA xxx   INCOME AND SPENDING G04  ", false, true},
    {ChartKind::kBalance, "NORVA xxx   BALANCE OVER YEARS  G05  ", false, false},
};

const ChartScreen& ScreenOf(ChartKind kind) {
  for (const ChartScreen& s : kChartScreens) {
    if (s.kind == kind) return s;
  }
  return kChartScreens[0];
}

// The key lines under a chart, at column 36 so that the message box keeps
// its place.
constexpr const char* kChartKeys[] = {
    "PgUp/PgDn  earlier/later   B  bank",
    "Y  month/whole year        P  print",
    "F1  help                   ESC  return",
};

// The compact date is read as MMDDYY: characters 4 and 5 are the year, so '2' and '6' give 26, and
// FullYear adds the century by n.centuryPivot.
int TodayYear(const Norva& n) {
  const int yy = (n.dates.compact[4] - '0') * 10 + (n.dates.compact[5] - '0');
  return FullYear(yy % 100, n.centuryPivot);
}

// A month outside 1 to 12 becomes January, because 0 in ChartChoice::month stands for the whole
// year.
int TodayMonth(const Norva& n) {
  const int mm = (n.dates.compact[0] - '0') * 10 + (n.dates.compact[1] - '0');
  return mm >= 1 && mm <= 12 ? mm : 1;
}

void DrawGraphsMenu(Norva& n) {
  ClearScreen(n);
  ShowTitle(n, "NORVA xxx   GRAPHS MENU         G01  ");
  ShowBankName(n);
  static constexpr const char* kGuide[] = {"Key in letter", "code or position", "highlight and",
                                           "press ENTER"};
  for (int i = 0; i < 4; ++i) PutText(n, kGuide[i], 8 + i, 2);
  SetCursor(n, 12, 2);
}

void ShowCanvas(Norva& n, const ChartCanvas& canvas) {
  // One memcpy covers the canvas, so its rows must be kScreenCols cells wide and its last row must
  // still lie inside the video cells.
  Cell* cells = n.host.Video().cells.data() + kCanvasTopRow * kScreenCols;
  std::memcpy(cells, canvas.cells.data(), sizeof(Cell) * canvas.cells.size());
}

// Steps `c` one month or one year; false when that leaves the years the
// charts cover.
bool Step(ChartChoice& c, bool monthly, int by) {
  // The step is tried on a copy, so a refused one leaves `c` unchanged. January 2024 stepped by -1
  // gives month 0, which becomes December 2023.
  ChartChoice next = c;
  // Month 0 is the whole year, so a monthly screen in that mode steps by years too.
  if (monthly && c.month != 0) {
    next.month += by;
    if (next.month < 1) next.month = 12, --next.year;
    if (next.month > 12) next.month = 1, ++next.year;
  } else {
    next.year += by;
  }
  if (next.year < kFirstChartYear || next.year > kLastChartYear) return false;
  c = next;
  return true;
}

// The next bank: every bank together, then 1 to the last present one.
char NextBank(char bank, int count, bool allBanks) {
  // With three banks the order is '1', '2', '3', then '0' where every bank together is offered, or
  // '1' again where not. The result is a single digit, so count must not exceed 9.
  const int at = bank == '0' ? 0 : bank - '0';
  int next = at + 1;
  if (next > count) next = allBanks ? 0 : 1;
  return static_cast<char>('0' + next);
}

// A file the pass could not open, or no memory: told, then back.
bool Gathered(Norva& n, ChartPassResult result, const std::string& failed) {
  switch (result) {
    case ChartPassResult::kOk:
      return true;
    case ChartPassResult::kOpenFailed:
      ShowOpenError(n, failed.c_str());
      return false;
    case ChartPassResult::kNoStorage:
      ShowError(n, kSummaryNoStorage);
      WaitForAnyKey(n);
      return false;
  }
  return false;
}

// Asks for the report's year (four digits, Enter for this year) and
// writes the page; the outcome is shown in the message box.
void WriteReport(Norva& n) {
  // The prompt is 47 characters long from column 5, so it ends at column 51 and the input at 53
  // follows after one blank. The highlight length and that column depend on the wording.
  PutText(n, "Year of the report (yyyy), ENTER for this year:", 20, 5);
  HighlightText(n, 20, 5, 47);
  int year = TodayYear(n);
  for (;;) {
    SetCursor(n, 20, 53);
    KeyFlags flags;
    InputBuffer input(4);
    ReadDigits(n, flags, input);
    if (flags.Escape()) return;
    if (input.count == 0) break;
    if (input.count == 4) {
      year = std::stoi(std::string(input.chars, 4));
      if (year >= kFirstChartYear && year <= kLastChartYear) break;
    }
    ShowError(n, "Year must be 1900 thru 2099");
  }
  std::string page, failed;
  // The page is completed in memory first, so a failed pass returns before the report file is
  // touched.
  const ChartPassResult made = MakeYearReport(n, year, n.host.Files().FolderPath(), &page, &failed);
  if (!Gathered(n, made, failed)) return;
  const std::string name = YearReportName(year);
  // The callback returns true only when Write took as many bytes as the page holds, so a short
  // write counts as a failure.
  const bool written = WriteFileWhole(n.host.Files(), name, [&page](File& file) {
    return file.Write(page.data(), static_cast<uint32_t>(page.size())) ==
           static_cast<int32_t>(page.size());
  });
  if (written) {
    ShowMessage(n, name + " written");
  } else {
    ShowError(n, name + " not written");
  }
  WaitForAnyKey(n);
}

}  // namespace

void PrintChart(Norva& n, const ChartCanvas& canvas) {
  ClearPrintLine(n);
  PutPrintText(n, 0, "C H A R T");
  PutPrintText(n, 72, n.dates.display, sizeof n.dates.display);
  PrintTheLine(n);
  PrintBlankLine(n);
  for (int row = 0; row < kCanvasRows; ++row) {
    for (int col = 0; col < kScreenCols; ++col) {
      const uint8_t ch = canvas.Char(row, col);
      // A cell holding character 0 prints as a space. The loop sets each of the kScreenCols
      // columns, so nothing of the previous line remains in them.
      n.printLine.text[col] = static_cast<char>(ch == 0 ? ' ' : ch);
    }
    PrintTheLine(n);
  }
  PrintFormFeed(n);
}

void RunChartScreen(Norva& n, ChartKind kind) {
  const ChartScreen& screen = ScreenOf(kind);
  ChartChoice choice;
  choice.kind = kind;
  choice.year = TodayYear(n);
  choice.month = TodayMonth(n);
  choice.bank = screen.allBanks ? '0' : n.currentBank;
  BankTable bankTable;
  LoadBankTable(n.host.Files(), bankTable);
  const ChartBanks banks = ChartBankNames(bankTable);
  const ChartAttrs attrs = ChartColours(n.config);
  ChartFigures figures;
  bool gather = true;
  ChartCanvas canvas;
  // Printing and help leave the screen as it was (and the printer's
  // message standing); only a change of the chart draws it afresh.
  bool redraw = true;
  for (;;) {
    if (gather) {
      std::string failed;
      if (!Gathered(
              n, GatherChartFigures(n.host, n.centuryPivot, RequestFor(choice), figures, &failed),
              failed)) {
        return;
      }
      // A balance starts at the last year with records when this year has
      // none.
      if (redraw && kind == ChartKind::kBalance && figures.lastMonth >= 0) {
        // lastMonth counts months from January of kFirstChartYear: with 1900 as that year, 1475 /
        // 12 is 122, which gives 2022. The balance is gathered once, so this does not override
        // later PgUp and PgDn steps.
        const int lastYear = kFirstChartYear + figures.lastMonth / 12;
        if (lastYear < choice.year) choice.year = lastYear;
      }
      gather = false;
    }
    if (redraw) {
      ClearScreen(n);
      ShowTitle(n, screen.title);
      DrawChart(choice, figures, banks, attrs, canvas);
      ShowCanvas(n, canvas);
      for (int i = 0; i < 3; ++i) PutText(n, kChartKeys[i], 22 + i, 40);
      redraw = false;
    }
    SetCursor(n, 24, 79);
    const WholeKey k = ReadWholeKey(n);
    // The message is cleared after a key arrives, so "Chart printed" stays readable until then.
    ClearMessage(n);
    if (k.Is(key::kEscape)) return;
    // The extended flag keeps a function key's code from being taken for a letter. The letter
    // tests below or in 0x20, which turns 'B' (0x42) into 'b' (0x62) and so accepts both cases.
    if (k.extended && (k.code == key::kPgUp || k.code == key::kPgDn)) {
      if (Step(choice, screen.monthly, k.code == key::kPgUp ? -1 : 1)) {
        // The balance series covers every year already.
        gather = kind != ChartKind::kBalance;
        redraw = true;
      } else {
        Beep(n);
      }
    } else if (k.extended && k.code == key::kF1) {
      ShowHelp(n, kChartHelpTopic);
    } else if (!k.extended && (k.code | 0x20) == 'b') {
      choice.bank = NextBank(choice.bank, banks.count, screen.allBanks);
      gather = kind != ChartKind::kBalance;
      redraw = true;
    } else if (!k.extended && (k.code | 0x20) == 'y' && kind == ChartKind::kSpending) {
      // Leaving whole-year mode returns to today's month, not to the month shown before; the year
      // stays as chosen.
      choice.month = choice.month == 0 ? TodayMonth(n) : 0;
      gather = redraw = true;
    } else if (!k.extended && (k.code | 0x20) == 'p') {
      PrintChart(n, canvas);
      ShowMessage(n, "Chart printed");
    } else {
      Beep(n);
    }
  }
}

void RunGraphsMenu(Norva& n) {
  for (;;) {
    DrawGraphsMenu(n);
    switch (RunMenu(n, kGraphsMenu)) {
      case kSpending:
        RunChartScreen(n, ChartKind::kSpending);
        break;
      case kBudget:
        RunChartScreen(n, ChartKind::kBudget);
        break;
      case kIncome:
        RunChartScreen(n, ChartKind::kIncome);
        break;
      case kBalance:
        RunChartScreen(n, ChartKind::kBalance);
        break;
      case kWriteReport:
        WriteReport(n);
        break;
      case kGraphsHelp:
        ShowHelp(n, kGraphsHelpTopic);
        break;
      // kGraphsLeave has no case of its own and ends the menu here, as does a result outside the
      // list.
      default:
        return;
    }
  }
}

}  // namespace norva
