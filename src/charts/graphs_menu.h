// The graphs menu G01 (item G of the reports menu) and its chart screens:
// spending by category (G02), budget against spending (G03), income
// against spending (G04) and a bank's balance over the years (G05), and the
// yearly report written as report-YYYY.html into the household folder.
#pragma once

#include "charts/chart_data.h"
#include "console/norva.h"

namespace norva {

// Runs G01 until E or Escape. Needs a free screen save slot (help).
void RunGraphsMenu(Norva& n);

// One chart screen, starting at today's month and year, every bank (the
// balance: the current bank). PgUp/PgDn move the month (the spending chart
// in year mode, the income and balance charts: the year), B the bank, Y
// switches the spending chart between a month and the whole year, P
// prints the chart, F1 shows help, Escape returns. A trans.fil, archive
// or tcode.fil that is there but cannot be opened shows the open error and
// returns.
void RunChartScreen(Norva& n, ChartKind kind);

// Prints `canvas` (chart_draw.h) on the printer: a heading line with
// today's date, a blank line, the canvas rows as 80-character print lines,
// then a form feed.
struct ChartCanvas;
void PrintChart(Norva& n, const ChartCanvas& canvas);

}  // namespace norva
