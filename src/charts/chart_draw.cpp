/*
 * Draws one of four charts onto a canvas of character cells and can turn that canvas into plain
 * text. DrawChart blanks the canvas and hands over to the routine for the chosen kind; the figures
 * must have been gathered with the request RequestFor makes from the same choice, or the part that
 * chart reads is empty. The two category charts build bar rows for DrawBars, the income and
 * balance charts build column slots for DrawColumns. Sums stay digit strings until a length is
 * needed, when WideCents and BarCells turn them into cells. Put and Fill do the writing and cut
 * off what passes the sides.
 */
#include "charts/chart_draw.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/digits.h"
#include "host/cp437.h"

namespace norva {

const char* const kMonthNames[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

namespace {

// Rows of the canvas.
constexpr int kHeadingRow = 0;
constexpr int kBodyTop = 2;
constexpr int kBarRows = 15;     // bars: rows 2..16, the row below for "more"
constexpr int kColumnRows = 14;  // columns: rows 2..15
constexpr int kLabelRow = 16;    // under the columns
constexpr int kFootRow = 18;
// Seven characters of figure and one of tick mark. The balance chart's 72 months then take columns
// 8 to 79.
constexpr int kAxisWidth = 8;  // left of the columns: the scale

// ---------------------------------------------------------------------------
// Horizontal bars.

struct BarLayout {
  int labelWidth;  // description characters after the code
  int barCol;
  int barWidth;
  int valueCol;
};
// Labels start at column 4, so here they end at 19, the bar runs from 21 to 64 and a 13-character
// amount from 66 to 78. For budgets the label ends at 15, the bar runs from 17 to 56 and the 21
// characters of "spent / budget" from 58 to 78. A change to one number has to move the others.
constexpr BarLayout kSpendingBars{16, 21, 44, 66};
constexpr BarLayout kBudgetBars{12, 17, 40, 58};

struct Segment {
  int cells;
  uint8_t ch;
  uint8_t attr;
};

// `category` points into the caller's sorted list, so that list must outlive the rows and must not
// grow while they are in use.
struct BarRow {
  const CategoryFigure* category;
  std::vector<Segment> segments;
  std::string value;
};

// Cuts spaces and NULs from the end only. An entirely blank field gives an empty string, which
// BankText takes as "no name".
std::string Trimmed(const char* text, size_t length) {
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\0')) --length;
  return std::string(text, length);
}

// Rows past the fifteenth are dropped here; MoreLine accounts for them on the line below.
void DrawBars(ChartCanvas& canvas, const BarLayout& layout, const std::vector<BarRow>& rows,
              const ChartAttrs& attrs) {
  int row = kBodyTop;
  for (const BarRow& bar : rows) {
    if (row >= kBodyTop + kBarRows) break;
    canvas.Put(row, 1, std::string(bar.category->code, 2), attrs.text);
    // The description is a fixed field of 30 characters copied by length, not by a terminator, so
    // labelWidth must not exceed 30.
    canvas.Put(row, 4,
               std::string(bar.category->description, static_cast<size_t>(layout.labelWidth)),
               attrs.text);
    int col = layout.barCol;
    // Segments lie end to end: the next begins where the last one stopped, and one of zero cells
    // takes no room.
    for (const Segment& s : bar.segments) {
      canvas.Fill(row, col, s.cells, s.ch, s.attr);
      col += s.cells;
    }
    canvas.Put(row, layout.valueCol, bar.value, attrs.text);
    ++row;
  }
}

// The line under the bars when more categories than rows have figures.
void MoreLine(ChartCanvas& canvas, const std::vector<CategoryFigure>& shown,
              const ChartAttrs& attrs, int valueCol) {
  if (static_cast<int>(shown.size()) <= kBarRows) return;
  WideTotal rest;
  // Starts at the first category without a bar. With 18 shown, entries 15 to 17 are added and the
  // line says "and 3 more categories".
  for (size_t i = kBarRows; i < shown.size(); ++i) rest.Add(shown[i].spent);
  canvas.Put(kBodyTop + kBarRows, 4,
             "and " + std::to_string(shown.size() - kBarRows) + " more categories", attrs.text);
  canvas.Put(kBodyTop + kBarRows, valueCol, AmountText(rest), attrs.text);
}

// Longer text is returned whole, so it would run on to the right of its field.
std::string RightAligned(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string PeriodText(const ChartChoice& c) {
  if (c.month == 0) return std::to_string(c.year);
  return std::string(kMonthNames[c.month - 1]) + " " + std::to_string(c.year);
}

// `bank` must be '0' to '9', since the digit less one is the index into the names.
std::string BankText(char bank, const ChartBanks& banks) {
  if (bank == '0') return "All banks";
  std::string text = std::string("Bank ") + bank;
  const std::string& name = banks.names[static_cast<size_t>(bank - '1')];
  if (!name.empty()) text += " " + name;
  return text;
}

void Heading(ChartCanvas& canvas, const std::string& what, const ChartChoice& c,
             const ChartBanks& banks, const ChartAttrs& attrs) {
  canvas.Put(kHeadingRow, 1, what + "  " + PeriodText(c), attrs.text);
  const std::string bank = BankText(c.bank, banks);
  // Places the text so that it ends in column 78: "All banks", nine characters, starts at 70. A
  // very long name starts no further left than 40 and is cut at the screen's edge by Put.
  canvas.Put(kHeadingRow, std::max(79 - static_cast<int>(bank.size()), 40), bank, attrs.text);
  canvas.Fill(kHeadingRow + 1, 1, 78, 0xC4, attrs.text);  // ─
}

void Nothing(ChartCanvas& canvas, const std::string& text, const ChartAttrs& attrs) {
  canvas.Put(kCanvasRows / 2, (kScreenCols - static_cast<int>(text.size())) / 2, text, attrs.text);
}

std::string Dollars(int64_t cents) {
  // Rounds halves away from zero on both sides: 1250 cents give 13 and -1250 give -13. The
  // negative is turned positive first because integer division drops the fraction toward zero.
  const int64_t dollars = cents >= 0 ? (cents + 50) / 100 : -((-cents + 50) / 100);
  return std::to_string(dollars);
}

void SpendingChart(const ChartChoice& c, const ChartFigures& f, const ChartBanks& banks,
                   const ChartAttrs& attrs, ChartCanvas& canvas) {
  Heading(canvas, "Spending by category", c, banks, attrs);
  const std::vector<CategoryFigure> shown = SpendingOrder(f.categories);
  if (shown.empty()) {
    return Nothing(canvas, c.month == 0 ? "No spending in this year" : "No spending in this month",
                   attrs);
  }
  const BarLayout& layout = kSpendingBars;
  // The list is sorted largest first, so its front sets the scale. If that is below zero, BarCells
  // gives no cells and the rows show amounts without bars.
  const int64_t max = WideCents(shown.front().spent);
  std::vector<BarRow> rows;
  WideTotal total;
  for (const CategoryFigure& cat : shown) {
    // Adds up the whole list, including categories that get no row, so the foot agrees with the
    // bars plus the "more" line.
    total.Add(cat.spent);
    rows.push_back(
        {&cat,
         {{BarCells(WideCents(cat.spent), max, layout.barWidth), kDarkShade, attrs.first}},
         RightAligned(AmountText(cat.spent), 13)});
  }
  DrawBars(canvas, layout, rows, attrs);
  MoreLine(canvas, shown, attrs, layout.valueCol);
  canvas.Put(kFootRow, 1, "Total", attrs.text);
  canvas.Put(kFootRow, layout.valueCol, RightAligned(AmountText(total), 13), attrs.text);
}

void BudgetChart(const ChartChoice& c, const ChartFigures& f, const ChartBanks& banks,
                 const ChartAttrs& attrs, ChartCanvas& canvas) {
  Heading(canvas, "Budget against spending", c, banks, attrs);
  const std::vector<CategoryFigure> shown = BudgetOrder(f.categories);
  if (shown.empty()) return Nothing(canvas, "No budget and no spending in this month", attrs);
  const BarLayout& layout = kBudgetBars;
  // The list is in order of spending, so the largest budget may stand anywhere in it and both
  // figures of every category are compared.
  int64_t max = 0;
  for (const CategoryFigure& cat : shown) {
    max = std::max({max, WideCents(cat.spent), WideCents(cat.budget)});
  }
  std::vector<BarRow> rows;
  WideTotal spent, budget;
  for (const CategoryFigure& cat : shown) {
    spent.Add(cat.spent);
    budget.Add(cat.budget);
    // Spending 150 against a budget of 100, with 150 as the maximum and 40 cells: the budget takes
    // 27 cells, spending 40, so 27 are within and 13 over.
    const BudgetBar b =
        BudgetBarCells(WideCents(cat.spent), WideCents(cat.budget), max, layout.barWidth);
    // The budget is printed in whole dollars without loss, because BudgetAmount leaves its cents
    // at zero.
    rows.push_back({&cat,
                    {{b.within, kDarkShade, attrs.first},
                     {b.unspent, kLightShade, attrs.second},
                     {b.over, kFullBlock, attrs.over}},
                    RightAligned(AmountText(cat.spent), 11) + " /" +
                        RightAligned(Dollars(WideCents(cat.budget)), 8)});
  }
  DrawBars(canvas, layout, rows, attrs);
  MoreLine(canvas, shown, attrs, layout.valueCol);
  // These bytes are code page 437's dark shade, light shade and full block, matching the segments
  // above. The space after a code also ends the hex escape, which would otherwise take in the "b"
  // of "budget".
  canvas.Put(kFootRow, 1, "\xB2 spent  \xB0 budget left  \xDB over budget", attrs.text);
  canvas.Put(
      kFootRow, layout.valueCol,
      RightAligned(AmountText(spent), 11) + " /" + RightAligned(Dollars(WideCents(budget)), 8),
      attrs.text);
}

// ---------------------------------------------------------------------------
// Columns.

struct ColumnSlot {
  int col;
  int width;
  int64_t cents;
  // Used at or above zero only; DrawColumns gives negative values a shade of its own.
  uint8_t ch;
  uint8_t attr;     // at or above zero
  uint8_t negAttr;  // below zero
};

struct ColumnChart {
  std::vector<ColumnSlot> slots;
  std::vector<std::pair<int, std::string>> labels;  // under the columns
};

// Both directions share the fourteen rows. With a high of 30000 and a low of -10000 cents,
// BarCells(30000, 40000, 14) gives 11 rows above zero and 3 below, and zeroRow is 13. `hi` and
// `lo` start at zero so that the zero line stays in the range even when the values all have one
// sign.
void DrawColumns(ChartCanvas& canvas, const ColumnChart& chart, const ChartAttrs& attrs) {
  int64_t hi = 0, lo = 0;
  for (const ColumnSlot& s : chart.slots) {
    hi = std::max(hi, s.cents);
    lo = std::min(lo, s.cents);
  }
  // Rows above the zero line, in proportion to the range above zero.
  const int up = hi == 0   ? 0
                 : lo == 0 ? kColumnRows
                           : std::max(1, BarCells(hi, hi - lo, kColumnRows));
  const int down = kColumnRows - up;
  const int zeroRow = kBodyTop + up;  // the first row below zero
  for (const ColumnSlot& s : chart.slots) {
    if (s.cents >= 0) {
      // Scaled by the rows above zero alone, so the highest value just reaches kBodyTop.
      const int cells = BarCells(s.cents, hi, up);
      for (int i = 0; i < cells; ++i) canvas.Fill(zeroRow - 1 - i, s.col, s.width, s.ch, s.attr);
    } else {
      const int cells = BarCells(-s.cents, -lo, down);
      // Below zero in a pattern of its own, so that it reads without colour.
      for (int i = 0; i < cells; ++i) {
        canvas.Fill(zeroRow + i, s.col, s.width, kMediumShade, s.negAttr);
      }
    }
  }
  // The scale: the highest value at the top, zero, the lowest at the foot.
  auto axis = [&](int row, const std::string& text) {
    canvas.Put(row, 0, RightAligned(text, kAxisWidth - 1).substr(0, kAxisWidth - 1), attrs.text);
    canvas.Put(row, kAxisWidth - 1, "\xB4", attrs.text);  // ┤
  };
  if (up > 0) axis(kBodyTop, Dollars(hi));
  if (down > 0) axis(kBodyTop + kColumnRows - 1, Dollars(lo));
  // With no rows below zero, zeroRow would be the label row, so the "0" is held on the last column
  // row. It is written last and replaces the lowest figure if both fall on that row.
  axis(std::min(zeroRow, kBodyTop + kColumnRows - 1), "0");
  for (const auto& [col, text] : chart.labels) canvas.Put(kLabelRow, col, text, attrs.text);
}

void IncomeChart(const ChartChoice& c, const ChartFigures& f, const ChartBanks& banks,
                 const ChartAttrs& attrs, ChartCanvas& canvas) {
  // The flows cover the whole year whatever month was chosen, so month 0 makes the heading name
  // the year alone.
  ChartChoice year = c;
  year.month = 0;
  Heading(canvas, "Income against spending", year, banks, attrs);
  ColumnChart chart;
  WideTotal in, out;
  bool any = false;
  for (int m = 0; m < 12; ++m) {
    const MonthFlow& flow = f.flows[static_cast<size_t>(m)];
    in.Add(flow.in);
    out.Add(flow.out);
    // Six columns a month: two of income, two of spending, two blank. January starts at 9 and
    // December ends at 78.
    const int col = kAxisWidth + 1 + 6 * m;
    const int64_t inCents = WideCents(flow.in), outCents = WideCents(flow.out);
    // Tested month by month, because months of opposite sign could cancel out in the totals.
    any = any || inCents != 0 || outCents != 0;
    chart.slots.push_back({col, 2, inCents, kDarkShade, attrs.first, attrs.over});
    chart.slots.push_back({col + 2, 2, outCents, kLightShade, attrs.second, attrs.over});
    chart.labels.emplace_back(col, std::string(kMonthNames[m], 3));
  }
  if (!any) return Nothing(canvas, "No income and no spending in this year", attrs);
  DrawColumns(canvas, chart, attrs);
  WideTotal net = in;
  net.Subtract(out);
  canvas.Put(kFootRow, 1,
             "\xB2\xB2 income " + AmountText(in) + "   \xB0\xB0 spending " + AmountText(out) +
                 "   net " + AmountText(net),
             attrs.text);
}

// The balance chart shows six years, one column a month, the chosen year
// last.
constexpr int kBalanceYears = 6;

void BalanceChart(const ChartChoice& c, const ChartFigures& f, const ChartBanks& banks,
                  const ChartAttrs& attrs, ChartCanvas& canvas) {
  canvas.Put(kHeadingRow, 1,
             "Balance at the end of each month  " + std::to_string(c.year - kBalanceYears + 1) +
                 "-" + std::to_string(c.year),
             attrs.text);
  const std::string bank = BankText(c.bank, banks);
  // The title takes columns 1 to 43, so the bank may start no further left than 48, not 40 as in
  // Heading.
  canvas.Put(kHeadingRow, std::max(79 - static_cast<int>(bank.size()), 48), bank, attrs.text);
  canvas.Fill(kHeadingRow + 1, 1, 78, 0xC4, attrs.text);
  // For all banks the index is not used; 0 merely keeps it in range.
  const size_t b = static_cast<size_t>(c.bank == '0' ? 0 : c.bank - '1');
  const int first = c.bank == '0' ? f.firstMonth : f.firstOfBank[b];
  const int last = c.bank == '0' ? f.lastMonth : f.lastOfBank[b];
  // For 2005 the window runs from January 2000, index 1200, to December 2005, index 1271.
  const int from = MonthIndex(c.year - kBalanceYears + 1, 1);
  const int to = MonthIndex(c.year, 12);
  // The test is on the span from first to last record: a bank whose records lie on both sides of
  // the window is still drawn, with its balance standing level.
  if (first < 0 || first > to || last < from) {
    return Nothing(canvas, "No transactions of this bank in these years", attrs);
  }
  // Having passed the test above, the two spans overlap, so the series holds at least one month,
  // as series.back() below needs.
  const int shownFrom = std::max(from, first), shownTo = std::min(to, last);
  const std::vector<WideTotal> series = BalanceSeries(f, c.bank, shownFrom, shownTo);
  ColumnChart chart;
  for (int m = shownFrom; m <= shownTo; ++m) {
    // The column is counted from the window's start but the series from shownFrom, so a bank that
    // begins partway through leaves its earlier months blank.
    chart.slots.push_back({kAxisWidth + (m - from), 1,
                           WideCents(series[static_cast<size_t>(m - shownFrom)]), kDarkShade,
                           attrs.first, attrs.over});
  }
  for (int y = 0; y < kBalanceYears; ++y) {
    chart.labels.emplace_back(kAxisWidth + 12 * y, std::to_string(c.year - kBalanceYears + 1 + y));
  }
  DrawColumns(canvas, chart, attrs);
  const int lastYear = kFirstChartYear + shownTo / 12;
  canvas.Put(kFootRow, 1,
             std::string("At the end of ") + kMonthNames[shownTo % 12] + " " +
                 std::to_string(lastYear) + ": " + AmountText(series.back()),
             attrs.text);
}

}  // namespace

// Columns off either side are skipped, but the row is not checked: callers must pass one on the
// canvas. The text is in code page 437, one byte a cell.
void ChartCanvas::Put(int row, int col, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) < kScreenCols; ++i) {
    if (col + static_cast<int>(i) < 0) continue;
    Cell& cell = cells[static_cast<size_t>(row * kScreenCols + col) + i];
    cell.ch = static_cast<uint8_t>(text[i]);
    cell.attr = attr;
  }
}

// A count of zero or less writes nothing, which the empty parts of a budget bar rely on.
void ChartCanvas::Fill(int row, int col, int count, uint8_t ch, uint8_t attr) {
  if (row < 0 || row >= kCanvasRows) return;
  for (int i = 0; i < count && col + i < kScreenCols; ++i) {
    if (col + i < 0) continue;
    Cell& cell = cells[static_cast<size_t>(row * kScreenCols + col + i)];
    cell.ch = ch;
    cell.attr = attr;
  }
}

ChartAttrs ChartColours(const ConfigRecord& config) {
  const uint8_t text = config.normalAttr;
  if (config.colourFlag != 'Y') {
    // Bit 0x08 brightens the foreground of a PC text attribute. Without colour only that and the
    // shading tell the parts apart.
    return {text, text, text, static_cast<uint8_t>(text | 0x08)};
  }
  // The high four bits hold the background, which is kept: a normal attribute of 0x17 gives 0x1A,
  // 0x1B and 0x1C.
  const uint8_t back = text & 0xF0;
  return {text, static_cast<uint8_t>(back | 0x0A), static_cast<uint8_t>(back | 0x0B),
          static_cast<uint8_t>(back | 0x0C)};
}

ChartBanks ChartBankNames(const BankTable& table) {
  ChartBanks banks;
  banks.count = 0;
  for (int bank = 1; bank <= kBankCount; ++bank) {
    if (table.present[bank - 1] == ' ') continue;
    // Ends as the highest bank number present, not how many there are: banks 1 and 4 give 4, and
    // the gaps keep empty names.
    banks.count = bank;
    banks.names[static_cast<size_t>(bank - 1)] =
        Trimmed(table.slots[bank - 1].name, sizeof table.slots[bank - 1].name);
  }
  banks.count = std::max(banks.count, 1);
  return banks;
}

// The bank and month do not narrow everything: the pass gathers balances for every bank, and flows
// for all twelve months.
ChartRequest RequestFor(const ChartChoice& choice) {
  ChartRequest r;
  r.year = choice.year;
  r.month = choice.month;
  r.bank = choice.bank;
  switch (choice.kind) {
    case ChartKind::kSpending:
    case ChartKind::kBudget:
      // Spending and budget come together in each CategoryFigure, so both charts need the same
      // request.
      r.categories = true;
      break;
    case ChartKind::kIncome:
      r.flows = true;
      break;
    case ChartKind::kBalance:
      r.balances = true;
      break;
  }
  return r;
}

void DrawChart(const ChartChoice& choice, const ChartFigures& figures, const ChartBanks& banks,
               const ChartAttrs& attrs, ChartCanvas& canvas) {
  // The charts write only where they have something to show, so without this an earlier picture
  // would remain in the gaps.
  for (Cell& cell : canvas.cells) cell = Cell{' ', attrs.text};
  switch (choice.kind) {
    case ChartKind::kSpending:
      return SpendingChart(choice, figures, banks, attrs, canvas);
    case ChartKind::kBudget:
      return BudgetChart(choice, figures, banks, attrs, canvas);
    case ChartKind::kIncome:
      return IncomeChart(choice, figures, banks, attrs, canvas);
    case ChartKind::kBalance:
      return BalanceChart(choice, figures, banks, attrs, canvas);
  }
}

std::string CanvasText(const ChartCanvas& canvas) {
  std::string text;
  for (int row = 0; row < kCanvasRows; ++row) {
    std::string line;
    for (int col = 0; col < kScreenCols; ++col)
      AppendUtf8(&line, Cp437ToUnicode(canvas.Char(row, col)));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // A blank row still gives an empty line, so the text has kCanvasRows lines. Colours are lost;
    // the shades remain.
    text += line + "\n";
  }
  return text;
}

std::string AmountText(const WideTotal& value) {
  char text[kWideDigits + 2];
  const int length = FormatAmount(value.digits, kWideDigits, 2, text);
  std::string_view shown(text, static_cast<size_t>(length));
  while (!shown.empty() && shown.front() == ' ') shown.remove_prefix(1);
  std::string out(shown);
  // An amount under a dollar that begins with the point, such as ".50", becomes "0.50".
  if (!out.empty() && out.front() == '.') out.insert(0, "0");
  return out;
}

}  // namespace norva
