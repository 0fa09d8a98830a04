// Pages of a print-out. Every page opens with the same heading; the lines
// of the items below it are counted, and the item whose lines fill the
// page is followed at once by a form feed and the next page's heading.
// Items that exactly fill a page therefore leave one more page holding the
// heading alone, or the heading and whatever closes the print-out: the
// pages come out as they always have.
//
// Only what an item's caller counts is counted: a report that sends a
// blank line without counting it (the net worth statement between its
// sections) makes its pages longer by that line. What comes after the last
// item (totals, a summary) is printed by the caller uncounted, after
// EndItems, and the print-out ends with End's form feed where it has one.
#pragma once

#include <functional>

#include "console/norva.h"

namespace norva {

// How a print-out's pages are cut. Lines are counted lines.
struct PageLayout {
  // The lines below the heading that make a page full.
  int bodyLines;
  // Lines the first page counts before its first item. (The net worth
  // statement counts its first heading's three printed lines, and no later
  // heading's.)
  int firstPageTaken = 0;
  // After the last item: when fewer than `closingRoom` lines are left on
  // the page, what closes the print-out starts a page of its own (a form
  // feed, no heading); otherwise `closingGap` blank lines come before it.
  int closingRoom = 0;
  int closingGap = 0;
};

class Paginator {
 public:
  // `heading` prints a page's heading lines on the printer (it may print
  // nothing: a listing with no heading). Nothing is printed yet.
  Paginator(Norva& n, const PageLayout& layout, std::function<void()> heading);

  // The first page's heading; no form feed before it.
  void Begin();
  // Sends the print line (PrintTheLine) and counts it as an item of one line.
  void Line();
  // Counts the `lines` lines of the item just printed; when they make the
  // page full, a form feed and the heading follow and the count starts
  // again from zero.
  void Count(int lines);
  // After the last item: the page break or the blank lines of the layout's
  // closing.
  void EndItems();
  // The form feed that ends the print-out.
  void End();

 private:
  Norva& n_;
  const PageLayout layout_;
  const std::function<void()> heading_;
  int lines_ = 0;  // counted on this page
};

}  // namespace norva
