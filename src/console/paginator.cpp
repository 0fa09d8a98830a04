/*
 * Cuts a print-out into pages with one running line count: Begin sets it, Line and Count advance
 * it after each item, and EndItems reads it to place the closing.
 */
#include "console/paginator.h"

#include <utility>

#include "console/print.h"

namespace norva {

Paginator::Paginator(Norva& n, const PageLayout& layout, std::function<void()> heading)
    : n_(n), layout_(layout), heading_(std::move(heading)) {}

void Paginator::Begin() {
  heading_();
  lines_ = layout_.firstPageTaken;
}

void Paginator::Line() {
  PrintTheLine(n_);
  Count(1);
}

void Paginator::Count(int lines) {
  lines_ += lines;
  if (lines_ < layout_.bodyLines) return;
  PrintFormFeed(n_);
  heading_();
  // An overshoot is not carried over: 6 lines against 5 still restart at 0.
  lines_ = 0;
}

void Paginator::EndItems() {
  if (layout_.bodyLines - lines_ < layout_.closingRoom) {
    PrintFormFeed(n_);
    return;
  }
  for (int i = 0; i < layout_.closingGap; ++i) PrintBlankLine(n_);
}

void Paginator::End() { PrintFormFeed(n_); }

}  // namespace norva
