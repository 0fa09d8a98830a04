// Screen layouts as data: texts placed at fixed positions, double-line
// boxes with their fill and shadow, and the title line, walked by one
// routine (DrawLayout). A screen keeps its layout in a constexpr table and
// draws what changes (values, the bank name) itself.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "console/norva.h"
#include "console/screen.h"

namespace norva {

// A screen position: row 0-24, column 0-79.
struct ScreenPos {
  int row;
  int col;
};

// One of the four configured attributes, named in a table and looked up
// when the screen is drawn (the colour option may have changed them).
enum class ConfigAttr { kNormal, kMenu, kEntry, kBox };
uint8_t AttrOf(const Norva& n, ConfigAttr which);

// `text` at (row, col), characters only. With `width` > 0 the text is
// padded with spaces (or cut) to `width` cells.
struct PlacedText {
  int row;
  int col;
  std::string_view text;
  int width = 0;
};

// A run of `count` copies of `ch` (the rows of '─' under entry fields).
struct PlacedRun {
  int row;
  int col;
  int count;
  uint8_t ch;
};

// A double-line box from (top, left) to (bottom, right) in `attr`.
// `fillInside` colours the cells inside the frame in `attr` too (their
// characters are left alone). With `shadow` the row below the box and the
// column right of it get attribute 0 (black on black): the row from
// `left + shadowIndent` to `right + 1`, the column from `top + 1` to
// `bottom + 1`. Shadow cells off the screen are skipped.
struct LayoutBox {
  int top;
  int left;
  int bottom;
  int right;
  ConfigAttr attr;
  bool fillInside = false;
  bool shadow = false;
  int shadowIndent = 1;
};

// A whole screen's fixed part. DrawLayout clears the screen, shows the
// title (name up to 20 characters, id up to 5) when `name` or `id` is not
// empty, then the boxes, runs and texts in that order.
struct ScreenLayout {
  std::string_view name;
  std::string_view id;
  std::span<const LayoutBox> boxes = {};
  std::span<const PlacedRun> runs = {};
  std::span<const PlacedText> texts = {};
};

// The 37-character title record "NORVA xxx   " + name (20) + id (5); both
// are padded with spaces or cut.
ScreenTitle MakeScreenTitle(std::string_view name, std::string_view id);
// MakeScreenTitle shown with ShowTitle (rows 1 and 2, attributes untouched).
void ShowScreenTitle(Norva& n, std::string_view name, std::string_view id);

void DrawLayoutBox(Norva& n, const LayoutBox& box);
void PutTexts(Norva& n, std::span<const PlacedText> texts);
void PutPlaced(Norva& n, const PlacedText& text);
void DrawLayout(Norva& n, const ScreenLayout& layout);

// `text` padded with spaces (or cut) to `width` cells (0 to 80) at
// (row, col), characters only.
void PutPadded(Norva& n, std::string_view text, int row, int col, int width);
// `width` spaces at (row, col), characters only.
void BlankCells(Norva& n, int row, int col, int width);
// `text` in `width` cells, made bright (HighlightText over `width`; 0 means
// the length of the text).
void PutBright(Norva& n, std::string_view text, int row, int col, int width = 0);

// A typed text into a record field of `width` bytes: the characters, then
// spaces; longer text is cut.
void PadInto(std::string_view typed, char* field, int width);

}  // namespace norva
