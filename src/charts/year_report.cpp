/*
 * Builds the yearly report as one string of XHTML. A single gathering pass fills the figures, and
 * the page is then appended section by section: bank balances, categories against budgets, two
 * column charts and the net worth statement. Text from the files is converted to UTF-8 and then
 * escaped before it goes into a table cell, which takes its text as given. The charts are SVG text
 * computed here from amounts in cents. The net worth section is printed on a separate host and its
 * output captured.
 */
#include "charts/year_report.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "charts/chart_draw.h"
#include "console/screen.h"
#include "host/batch_host.h"
#include "host/cp437.h"
#include "recordfiles/net_worth.h"

namespace norva {
namespace {

// The class names n, over, total and note are written by the page code below and must change with
// it. The text goes into the style element unescaped, so an & or < here would break the page as
// XML.
constexpr char kStyle[] =
    "body{font-family:sans-serif;margin:2em auto;max-width:60em;color:#222}"
    "h1{font-size:1.6em;margin-bottom:.2em}h2{font-size:1.2em;margin-top:1.6em;"
    "border-bottom:1px solid #888}"
    "table{border-collapse:collapse}td,th{padding:.15em .8em;border-bottom:1px solid #ddd}"
    "td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}"
    "tr.over td{color:#a00;font-weight:bold}tr.total td{border-top:2px solid #444;"
    "font-weight:bold}"
    "pre{font-size:.85em;background:#f6f6f6;padding:1em;overflow:auto}"
    ".note{color:#555}svg{max-width:100%;height:auto}"
    "@media print{body{margin:0;max-width:none}h2{break-after:avoid}}";

std::string Utf8(const char* bytes, size_t length) {
  std::string out;
  for (size_t i = 0; i < length; ++i)
    AppendUtf8(&out, Cp437ToUnicode(static_cast<uint8_t>(bytes[i])));
  return out;
}

// Works byte by byte, which suits UTF-8 because the bytes of a multi-byte character are 0x80 or
// above and match no case. Text must pass through once, since a second pass would escape the & of
// the first.
std::string Escaped(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Trailing spaces and zero bytes, the padding of a fixed-width field, are cut before conversion; a
// blank field gives an empty string.
std::string Field(const char* bytes, size_t length) {
  while (length > 0 && (bytes[length - 1] == ' ' || bytes[length - 1] == '\0')) --length;
  return HtmlText(std::string(bytes, length));
}

// One series of columns in an SVG chart.
struct SvgSeries {
  const char* name;
  const char* colour;
  // One amount per label, in label order: SvgColumns takes labels[i] for cents[i], so there must
  // not be more amounts than labels.
  std::vector<int64_t> cents;
};

// Columns side by side for each label (one per series), on one scale with
// a zero line; every chart of the page is drawn by this one routine.
std::string SvgColumns(const std::string& title, const std::vector<std::string>& labels,
                       const std::vector<SvgSeries>& series) {
  constexpr int kWidth = 720, kHeight = 260, kLeft = 70, kTop = 20, kPlot = 200;
  // Starting both at 0 keeps the zero line inside the scale even when the amounts have one sign.
  int64_t hi = 0, lo = 0;
  for (const SvgSeries& s : series) {
    for (int64_t v : s.cents) hi = std::max(hi, v), lo = std::min(lo, v);
  }
  // Divides the 200 pixels of the plot between positive and negative amounts. With hi 30000 and lo
  // -10000, about 150 lie above the zero line, which is then near y 170, and 50 below.
  const int up = hi == 0 ? 0 : lo == 0 ? kPlot : BarCells(hi, hi - lo, kPlot);
  const int zero = kTop + up;
  // Twelve labels get 640 / 12 = 53 pixels each; two series then get (53 - 6) / 2 = 23 a column.
  // The inner max calls prevent division by zero for empty input, and the minimum of 2 leaves a
  // column one pixel wide after the gap.
  const int group = (kWidth - kLeft - 10) / std::max<int>(1, static_cast<int>(labels.size()));
  const int bar = std::max(2, (group - 6) / std::max<int>(1, static_cast<int>(series.size())));
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    std::to_string(kWidth) + " " + std::to_string(kHeight) + "\" width=\"" +
                    std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) +
                    "\" role=\"img\"><title>" + Escaped(title) + "</title>";
  // Integer division drops the fraction, so 50 is added away from zero first: 1250 cents give 13
  // and -1250 give -13.
  auto dollars = [](int64_t cents) {
    return std::to_string((cents >= 0 ? cents + 50 : cents - 50) / 100);
  };
  auto text = [&svg](int x, int y, const std::string& anchor, const std::string& t) {
    svg += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" font-size=\"11\" text-anchor=\"" + anchor + "\">" + Escaped(t) + "</text>";
  };
  if (up > 0) text(kLeft - 6, kTop + 4, "end", dollars(hi));
  if (lo < 0) text(kLeft - 6, kTop + kPlot, "end", dollars(lo));
  text(kLeft - 6, zero + 4, "end", "0");
  for (size_t s = 0; s < series.size(); ++s) {
    for (size_t i = 0; i < series[s].cents.size(); ++i) {
      const int64_t v = series[s].cents[i];
      const int h = v >= 0 ? BarCells(v, hi, up) : BarCells(-v, -lo, kPlot - up);
      const int x = kLeft + static_cast<int>(i) * group + 3 + static_cast<int>(s) * bar;
      // SVG y grows downwards: a positive column starts h above the zero line, a negative one
      // hangs from it.
      const int y = v >= 0 ? zero - h : zero;
      svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
             std::to_string(bar - 1) + "\" height=\"" + std::to_string(h) + "\" fill=\"" +
             series[s].colour + "\"><title>" +
             Escaped(labels[i] + " " + series[s].name + " " + dollars(v)) + "</title></rect>";
    }
  }
  // Drawn after the columns so that the line lies on top of them.
  svg += "<line x1=\"" + std::to_string(kLeft) + "\" y1=\"" + std::to_string(zero) + "\" x2=\"" +
         std::to_string(kWidth - 10) + "\" y2=\"" + std::to_string(zero) +
         "\" stroke=\"#444\" stroke-width=\"1\"/>";
  for (size_t i = 0; i < labels.size(); ++i) {
    text(kLeft + static_cast<int>(i) * group + group / 2, kTop + kPlot + 18, "middle", labels[i]);
  }
  int x = kLeft;
  for (const SvgSeries& s : series) {
    svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(kHeight - 14) +
           "\" width=\"10\" height=\"10\" fill=\"" + s.colour + "\"/>";
    text(x + 14, kHeight - 5, "start", s.name);
    x += 120;
  }
  return svg + "</svg>";
}

std::string Td(const std::string& text, bool number = false) {
  return (number ? "<td class=\"n\">" : "<td>") + text + "</td>";
}

// The compact date is MMDDYY: 031526 gives 2026-03-15 when the pivot puts 26 in the 2000s.
std::string IsoDate(const Norva& n) {
  const char* d = n.dates.compact;
  const int year = FullYear((d[4] - '0') * 10 + (d[5] - '0'), n.centuryPivot);
  return std::to_string(year) + "-" + std::string(d, 2) + "-" + std::string(d + 2, 2);
}

// The net worth statement as the printer would have it, made on a host of
// its own over the same files, as escaped HTML text.
std::string NetWorthText(Norva& n, const ChartFigures& figures) {
  // A second Norva on its own host catches the printed lines. It is given n's config, dates and
  // century pivot so that the statement is made under the same settings as the rest of the page.
  BatchHost printer(n.host.Files());
  Norva statement(printer);
  statement.config = n.config;
  statement.dates = n.dates;
  statement.centuryPivot = n.centuryPivot;
  if (figures.haveTransactions) {
    PrintNetWorth(statement, figures.netWorth);
  } else {
    PrintNetWorth(statement);
  }
  // Printed lines end LF CR, blank ones CR LF; each line is escaped alone
  // so that the line ends stay line ends.
  std::string html, line;
  for (char c : printer.Printed()) {
    // LF alone ends a line, so LF CR and CR LF both yield one line end. Form feeds are dropped
    // because XML 1.0 does not allow that character.
    if (c == '\r' || c == '\f') continue;
    if (c != '\n') {
      line += c;
      continue;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    html += HtmlText(line) + "\n";
    line.clear();
  }
  return html;
}

}  // namespace

std::string HtmlText(const std::string& text) { return Escaped(Utf8(text.data(), text.size())); }

std::string YearReportName(int year) { return "report-" + std::to_string(year) + ".html"; }

ChartPassResult MakeYearReport(Norva& n, int year, const std::string& folder, std::string* page,
                               std::string* failedFile) {
  page->clear();
  ChartRequest request;
  request.year = year;
  // Month 0 asks for the whole year, and the four sections are requested together so that one pass
  // serves the page.
  request.month = 0;
  request.categories = request.flows = request.balances = request.netWorth = true;
  ChartFigures f;
  const ChartPassResult result = GatherChartFigures(n.host, n.centuryPivot, request, f, failedFile);
  if (result != ChartPassResult::kOk) return result;
  BankTable bankTable;
  LoadBankTable(n.host.Files(), bankTable);
  const ChartBanks banks = ChartBankNames(bankTable);
  const std::string y = std::to_string(year);

  std::string& out = *page;
  out +=
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
      "<meta charset=\"utf-8\"/>\n<title>Household report " +
      y + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  out += "<h1>Household report " + y +
         "</h1>\n<p class=\"note\">Household folder: " + HtmlText(folder) + "<br/>Made on " +
         IsoDate(n) + " by NORVA " + kScreenVersion + "</p>\n";

  // Bank balances at the year's end.
  out += "<h2>Bank balances at 31 December " + y +
         "</h2>\n<table>\n<tr><th>Bank</th><th>Name</th>"
         "<th class=\"n\">Balance</th></tr>\n";
  const int december = MonthIndex(year, 12);
  WideTotal total;
  for (int bank = 1; bank <= banks.count; ++bank) {
    const char digit = static_cast<char>('0' + bank);
    // First and last month are the same, so element 0 is the balance at the end of December.
    const WideTotal balance = BalanceSeries(f, digit, december, december).at(0);
    total.Add(balance);
    out += "<tr>" + Td(std::string(1, digit)) +
           Td(HtmlText(banks.names[static_cast<size_t>(bank - 1)])) +
           Td(AmountText(balance), true) + "</tr>\n";
  }
  out += "<tr class=\"total\">" + Td("") + Td("Total") + Td(AmountText(total), true) +
         "</tr>\n</table>\n";

  // Categories against their budgets.
  out += "<h2>Categories against budgets " + y +
         "</h2>\n<table>\n<tr><th>Code</th>"
         "<th>Description</th><th class=\"n\">Spent</th><th class=\"n\">Budget</th>"
         "<th class=\"n\">Left</th></tr>\n";
  WideTotal spent, budget;
  bool anyCategory = false;
  for (const CategoryFigure& c : f.categories) {
    // A category with neither spending nor budget is left out; its zero amounts would not change
    // the totals.
    if (WideCents(c.spent) == 0 && WideCents(c.budget) == 0) continue;
    anyCategory = true;
    spent.Add(c.spent);
    budget.Add(c.budget);
    // A budget of 500.00 with 620.00 spent leaves -120.00 and marks the row as over; spending
    // exactly the budget leaves 0 and does not.
    WideTotal left = c.budget;
    left.Subtract(c.spent);
    out += std::string(WideCents(left) < 0 ? "<tr class=\"over\">" : "<tr>") +
           Td(Field(c.code, 2)) + Td(Field(c.description, sizeof c.description)) +
           Td(AmountText(c.spent), true) + Td(AmountText(c.budget), true) +
           Td(AmountText(left), true) + "</tr>\n";
  }
  if (!anyCategory) {
    out += "<tr><td colspan=\"5\">No budget and no spending in this year</td></tr>\n";
  }
  WideTotal left = budget;
  left.Subtract(spent);
  out += "<tr class=\"total\">" + Td("") + Td("Total") + Td(AmountText(spent), true) +
         Td(AmountText(budget), true) + Td(AmountText(left), true) + "</tr>\n</table>\n";

  // The two charts.
  std::vector<std::string> months;
  for (const char* name : kMonthNames) months.emplace_back(name, 3);
  SvgSeries in{"Income", "#2a7f2a", {}}, outgo{"Spending", "#c0392b", {}};
  for (const MonthFlow& flow : f.flows) {
    in.cents.push_back(WideCents(flow.in));
    outgo.cents.push_back(WideCents(flow.out));
  }
  out += "<h2>Income and spending by month " + y + "</h2>\n<p>" +
         SvgColumns("Income and spending by month " + y, months, {in, outgo}) + "</p>\n";
  SvgSeries balance{"Balance, all banks", "#2c5f9e", {}};
  // Bank '0' means the banks together; the series runs from January to December to match the month
  // labels.
  for (const WideTotal& b : BalanceSeries(f, '0', MonthIndex(year, 1), december)) {
    balance.cents.push_back(WideCents(b));
  }
  out += "<h2>Balance at the end of each month " + y + "</h2>\n<p>" +
         SvgColumns("Balance at the end of each month " + y, months, {balance}) + "</p>\n";

  // NetWorthText is escaped already, so it goes in as it is, and the pre element keeps its spacing
  // and line ends. The heading carries the day of making, whatever year the page covers.
  out += "<h2>Net worth as of " + IsoDate(n) + "</h2>\n<pre>" + NetWorthText(n, f) +
         "</pre>\n</body>\n</html>\n";
  return ChartPassResult::kOk;
}

}  // namespace norva
