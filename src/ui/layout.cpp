/*
 * Draws the fixed parts of a screen from tables or single calls, through the console's text and
 * attribute routines. DrawLayout clears first, then lays down title, boxes, runs and texts, so a
 * later element overwrites the characters of an earlier one. Box colours are looked up in the
 * configuration at drawing time, and nothing here keeps state between calls.
 */
#include "ui/layout.h"

#include <algorithm>
#include <cstring>

namespace norva {

uint8_t AttrOf(const Norva& n, ConfigAttr which) {
  switch (which) {
    case ConfigAttr::kNormal:
      return n.config.normalAttr;
    case ConfigAttr::kMenu:
      return n.config.menuAttr;
    case ConfigAttr::kEntry:
      return n.config.entryAttr;
    case ConfigAttr::kBox:
      break;
  }
  // kBox leaves the switch to land here, so every path returns an attribute.
  return n.config.boxAttr;
}

ScreenTitle MakeScreenTitle(std::string_view name, std::string_view id) {
  ScreenTitle t;
  std::memset(t.text, ' ', sizeof t.text);
  std::memcpy(t.text, "NORVA xxx   ", 12);
  // The parts start at offsets 0, 12 and 32 and fill 12 + 20 + 5 = 37 bytes; the blanks set first
  // pad the short ones.
  std::memcpy(t.text + 12, name.data(), std::min<size_t>(name.size(), 20));
  std::memcpy(t.text + 32, id.data(), std::min<size_t>(id.size(), 5));
  return t;
}

void ShowScreenTitle(Norva& n, std::string_view name, std::string_view id) {
  ScreenTitle t = MakeScreenTitle(name, id);
  ShowTitle(n, t);
}

// A box on rows 4 to 8 and columns 10 to 30 is filled on rows 5 to 7, columns 11 to 29. With
// indent 1 its shadow takes row 9 from column 11 to 31, and column 31 from row 5 to 9.
void DrawLayoutBox(Norva& n, const LayoutBox& b) {
  const uint8_t attr = AttrOf(n, b.attr);
  DrawBox(n, b.top, b.left, b.bottom, b.right, attr);
  if (b.fillInside) {
    for (int r = b.top + 1; r < b.bottom; ++r)
      SetAttr(n, r, b.left + 1, b.right - b.left - 1, attr);
  }
  if (!b.shadow) return;
  if (b.bottom + 1 < kScreenRows) {
    const int from = b.left + b.shadowIndent;
    const int to = std::min(b.right + 1, kScreenCols - 1);
    SetAttr(n, b.bottom + 1, from, to - from + 1, 0x00);
  }
  if (b.right + 1 < kScreenCols) {
    const int last = std::min(b.bottom + 1, kScreenRows - 1);
    for (int r = b.top + 1; r <= last; ++r) SetAttr(n, r, b.right + 1, 1, 0x00);
  }
}

void PutPlaced(Norva& n, const PlacedText& t) {
  if (t.width > 0) {
    PutPadded(n, t.text, t.row, t.col, t.width);
  } else {
    PutText(n, t.text, t.row, t.col);
  }
}

void PutTexts(Norva& n, std::span<const PlacedText> texts) {
  for (const PlacedText& t : texts) PutPlaced(n, t);
}

void DrawLayout(Norva& n, const ScreenLayout& layout) {
  ClearScreen(n);
  if (!layout.name.empty() || !layout.id.empty()) ShowScreenTitle(n, layout.name, layout.id);
  for (const LayoutBox& b : layout.boxes) DrawLayoutBox(n, b);
  for (const PlacedRun& r : layout.runs) FillChars(n, r.row, r.col, r.count, r.ch);
  PutTexts(n, layout.texts);
}

void PutPadded(Norva& n, std::string_view text, int row, int col, int width) {
  char line[kScreenCols];
  // Without the clamp a width above kScreenCols would overrun line, and a negative one would
  // become a huge size_t.
  width = std::clamp(width, 0, kScreenCols);
  std::memset(line, ' ', sizeof line);
  std::memcpy(line, text.data(), std::min<size_t>(text.size(), static_cast<size_t>(width)));
  PutText(n, line, row, col, width);
}

void BlankCells(Norva& n, int row, int col, int width) { FillChars(n, row, col, width, ' '); }

void PutBright(Norva& n, std::string_view text, int row, int col, int width) {
  if (width <= 0) width = static_cast<int>(text.size());
  // Only the text's own cells get characters; when width is larger, the cells after it are
  // brightened with whatever they already held.
  PutText(n, text.data(), row, col, std::min(width, static_cast<int>(text.size())));
  HighlightText(n, row, col, width);
}

void PadInto(std::string_view typed, char* field, int width) {
  // A negative width would turn into a huge size_t below. The field gets no terminating zero.
  if (width <= 0) return;
  std::memset(field, ' ', static_cast<size_t>(width));
  std::memcpy(field, typed.data(), std::min<size_t>(typed.size(), static_cast<size_t>(width)));
}

}  // namespace norva
