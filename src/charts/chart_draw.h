// Drawing a chart into a canvas of cells: the 19 rows a chart screen shows
// below its title (screen rows 3 to 21), 80 columns of code page 437
// characters with attributes. The same canvas goes to the screen, to the
// printer as lines of text and to standard output in UTF-8, so all three
// show one picture. Bars and columns are drawn in block patterns (░ ▒ ▓ █)
// that read in monochrome; with the colour option on they are coloured as
// well. There is one routine for horizontal bars and one for columns; each
// chart is a table of the layout and the rows or slots it fills in.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "charts/chart_data.h"
#include "console/norva.h"
#include "household/files.h"

namespace norva {

inline constexpr int kCanvasRows = 19;
inline constexpr int kCanvasTopRow = 3;  // the screen row of canvas row 0

// The block characters of code page 437.
inline constexpr uint8_t kLightShade = 0xB0;   // ░
inline constexpr uint8_t kMediumShade = 0xB1;  // ▒
inline constexpr uint8_t kDarkShade = 0xB2;    // ▓
inline constexpr uint8_t kFullBlock = 0xDB;    // █

struct ChartCanvas {
  std::array<Cell, kCanvasRows * kScreenCols> cells{};

  // Text (code page 437 bytes) from (row, col), cut at column 79.
  void Put(int row, int col, const std::string& text, uint8_t attr);
  void Fill(int row, int col, int count, uint8_t ch, uint8_t attr);
  uint8_t Char(int row, int col) const {
    return cells[static_cast<size_t>(row * kScreenCols + col)].ch;
  }
  uint8_t Attr(int row, int col) const {
    return cells[static_cast<size_t>(row * kScreenCols + col)].attr;
  }
};

// The attributes a chart draws in: text, the first and second series, and
// the part over budget (or below zero).
struct ChartAttrs {
  uint8_t text, first, second, over;
};
// Plain attributes when the colour option is off (normalAttr everywhere,
// the part over budget bright); colours on normalAttr's background when on.
ChartAttrs ChartColours(const ConfigRecord& config);

// The bank names for the headings.
struct ChartBanks {
  std::array<std::string, kBankCount> names;  // trimmed, code page 437
  int count = 1;                              // banks 1..count are present
};
ChartBanks ChartBankNames(const BankTable& table);

// Draws the chart `choice` asks for from `figures` (gathered for it by
// GatherChartFigures) into `canvas`, every cell written. A chart with
// nothing to show says so in the middle of the canvas.
void DrawChart(const ChartChoice& choice, const ChartFigures& figures, const ChartBanks& banks,
               const ChartAttrs& attrs, ChartCanvas& canvas);

// What GatherChartFigures must gather for `choice`.
ChartRequest RequestFor(const ChartChoice& choice);

// The canvas as UTF-8 text, one line per row with trailing spaces dropped.
std::string CanvasText(const ChartCanvas& canvas);

// An amount as the reports show it ("1234.56", "5.00-"), without padding.
std::string AmountText(const WideTotal& value);

// The month names, January first.
extern const char* const kMonthNames[12];

}  // namespace norva
