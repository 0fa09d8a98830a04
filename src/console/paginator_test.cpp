/*
 * Runs Paginator on a scripted host and compares the printed bytes, shortened to one character per
 * line or form feed, with an expected pattern. Each case goes through the calls in a report's
 * order: Begin, the items, EndItems, one uncounted closing line, then End.
 */
#include "console/paginator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/print.h"
#include "host/script_host.h"

namespace norva {
namespace {

// The printed bytes in short: each 82-byte print line as its first
// character, a blank line as '_', a form feed as '|'.
std::string Short(const std::string& printed) {
  std::string out;
  for (size_t at = 0; at < printed.size();) {
    if (printed.compare(at, 2, "\r\n") == 0) {
      out += '_';
      at += 2;
    } else if (printed[at] == '\f') {
      out += '|';
      at += 1;
    } else {
      out += printed[at];
      // Steps over the 80 characters and their LF CR together, so a line's own ending is never
      // read as the start of a blank line or another print line.
      at += 82;
    }
  }
  return out;
}

void PrintLetter(Norva& n, char letter) {
  // Sending leaves the print line as it was and PutPrintText changes only its own columns, so old
  // text must be cleared first.
  ClearPrintLine(n);
  PutPrintText(n, 0, std::string(1, letter));
  PrintTheLine(n);
}

TEST(PaginatorTest, PagesBreakWhereTheLayoutSays) {
  struct Case {
    const char* what;
    PageLayout layout;
    bool heading;
    std::vector<int> items;  // the lines of each item
    std::string expected;    // H heading, i item line, t closing line
  };
  // Overfilling, traced: with bodyLines 5, items of 2 lines count 2, 4, 6, so the break comes
  // after six lines and the fourth item opens the next page.
  const std::vector<Case> cases = {
      {"partly filled last page", {.bodyLines = 3}, true, {1, 1, 1, 1}, "Hiii|Hit|"},
      {"exactly filled page: the heading alone", {.bodyLines = 3}, true, {1, 1, 1}, "Hiii|Ht|"},
      {"no items", {.bodyLines = 3}, true, {}, "Ht|"},
      {"an item overfills the page", {.bodyLines = 5}, true, {2, 2, 2, 2}, "Hiiiiii|Hiit|"},
      {"the first page counts its heading",
       {.bodyLines = 3, .firstPageTaken = 2},
       true,
       {1, 1, 1, 1, 1},
       "Hi|Hiii|Hit|"},
      {"closing fits",
       {.bodyLines = 4, .closingRoom = 2, .closingGap = 2},
       true,
       {1, 1},
       "Hii__t|"},
      {"closing on a page of its own",
       {.bodyLines = 4, .closingRoom = 2, .closingGap = 2},
       true,
       {1, 1, 1},
       "Hiii|t|"},
      {"closing after a fresh heading",
       {.bodyLines = 4, .closingRoom = 2, .closingGap = 2},
       true,
       {1, 1, 1, 1},
       "Hiiii|H__t|"},
      {"no heading", {.bodyLines = 2}, false, {1, 1, 1}, "ii|it|"},
  };
  for (const Case& c : cases) {
    ScriptHost host;
    Norva n(host);
    Paginator pages(n, c.layout, [&] {
      if (c.heading) PrintLetter(n, 'H');
    });
    pages.Begin();
    for (int lines : c.items) {
      // One-line items go through Line, which prints and counts; longer ones are printed here
      // first and then counted whole, so no page break can split them.
      if (lines == 1) {
        ClearPrintLine(n);
        PutPrintText(n, 0, "i");
        pages.Line();
        continue;
      }
      for (int i = 0; i < lines; ++i) PrintLetter(n, 'i');
      pages.Count(lines);
    }
    pages.EndItems();
    PrintLetter(n, 't');
    pages.End();
    EXPECT_EQ(Short(host.PrintedText()), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace norva
