// Pieces the record-file profiles share: the small form of the asset and
// investment files, the print panel of a file printed on forms alone, and
// the printed lines of fixed texts.
#pragma once

#include <string_view>

#include "console/print.h"
#include "ui/layout.h"
#include "ui/record_file_manager.h"

namespace norva {

// The box of the asset and investment forms, rows 4-12, columns 9-58,
// with its shadow.
inline constexpr LayoutBox kSmallFormBoxes[] = {
    {4, 9, 12, 58, ConfigAttr::kEntry, /*fillInside=*/true, /*shadow=*/true}};
inline constexpr PromptArea kSmallFormPromptArea{14, 11, 33, 1};
inline constexpr FormHints kSmallFormHints{{15, 11}, {15, 11}};
inline constexpr PlacedText kSmallFormDisplayPrompt{14, 11, "Press Enter to Return", 33};

// A print panel with the forms listing alone.
inline constexpr std::string_view kFormsPanelLines[] = {
    "F2  - Print 11 inch Forms (1)", "ESC - Return to Prior Menu (E)", "F1  - Help  (H)"};

// A printed line of fixed texts; no texts is a blank line (CR LF).
struct PrintText {
  int col;
  std::string_view text;
};
struct PrintedLine {
  std::span<const PrintText> texts;
};
inline void PrintFixedLines(Norva& n, std::span<const PrintedLine> lines) {
  for (const PrintedLine& line : lines) {
    if (line.texts.empty()) {
      PrintBlankLine(n);
      continue;
    }
    ClearPrintLine(n);
    for (const PrintText& t : line.texts) PutPrintText(n, t.col, t.text);
    PrintTheLine(n);
  }
}

}  // namespace norva
