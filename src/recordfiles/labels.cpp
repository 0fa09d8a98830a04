/*
 * Prints index cards as listings, address labels and rotary cards, and prints return labels from
 * an address typed on the screen. The layouts are constant tables: a card is a list of lines, and
 * a line is a list of pieces that take bytes from a record at an offset. PrintCardLines turns such
 * a table and one record into printed lines. The card printouts feed it live records from the
 * file; the return labels feed it the buffer that ReturnLabelForm filled, so the form must
 * complete before that buffer and the count are used.
 */
#include "recordfiles/labels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "console/print.h"
#include "console/screen.h"
#include "ui/form.h"
#include "ui/layout.h"

namespace norva {
namespace {

// Where a piece of a printed line comes from: `width` bytes at `offset`
// of the record, the label name line, or a fixed text.
struct LinePiece {
  // The kind decides which members count: kField reads offset and width, kText reads text, and
  // kNameLine needs only col, since its width is kLabelNameWidth.
  enum Kind { kField, kNameLine, kText };
  Kind kind;
  int col;
  int offset = 0;
  int width = 0;
  std::string_view text = {};
};

struct RecordField {
  int offset;
  int width;
};

constexpr LinePiece Put(int col, RecordField f) {
  return {LinePiece::kField, col, f.offset, f.width};
}

// Offsets and widths come from the struct itself, so the layouts follow if a member of
// IndexCardRecord moves or changes size. The print columns further down are plain numbers and do
// not follow.
constexpr RecordField kLastName{offsetof(IndexCardRecord, lastName),
                                sizeof(IndexCardRecord::lastName)};
constexpr RecordField kFirstName{offsetof(IndexCardRecord, firstName),
                                 sizeof(IndexCardRecord::firstName)};
constexpr RecordField kAddress1{offsetof(IndexCardRecord, address1),
                                sizeof(IndexCardRecord::address1)};
constexpr RecordField kAddress2{offsetof(IndexCardRecord, address2),
                                sizeof(IndexCardRecord::address2)};
constexpr RecordField kCity{offsetof(IndexCardRecord, city), sizeof(IndexCardRecord::city)};
constexpr RecordField kState{offsetof(IndexCardRecord, state), sizeof(IndexCardRecord::state)};
constexpr RecordField kZip{offsetof(IndexCardRecord, zip), sizeof(IndexCardRecord::zip)};
constexpr RecordField kTelephone{offsetof(IndexCardRecord, telephone),
                                 sizeof(IndexCardRecord::telephone)};
constexpr RecordField kMemo1{offsetof(IndexCardRecord, memo1), sizeof(IndexCardRecord::memo1)};
constexpr RecordField kMemo2{offsetof(IndexCardRecord, memo2), sizeof(IndexCardRecord::memo2)};

// A printed line; no pieces is a blank line (CR LF).
struct PrintedCardLine {
  // A view, not a copy: the piece arrays it points to must outlive the table, which the
  // namespace-scope constants do.
  std::span<const LinePiece> pieces;
};

constexpr LinePiece kNameLine[] = {{LinePiece::kNameLine, 0}};
constexpr LinePiece kAddressLine1[] = {Put(0, kAddress1)};
constexpr LinePiece kAddressLine2[] = {Put(0, kAddress2)};
constexpr LinePiece kCityLine[] = {Put(0, kCity), Put(16, kState), Put(19, kZip)};
constexpr LinePiece kMemoLine1[] = {Put(0, kMemo1), Put(21, kTelephone)};
constexpr LinePiece kMemoLine2[] = {Put(0, kMemo2)};

// The two empty entries are part of the label's height. With no form feed between labels, adding
// or removing an entry would shift each following label by a line.
constexpr PrintedCardLine kAddressLabel[] = {
    {kNameLine}, {kAddressLine1}, {kAddressLine2}, {kCityLine}, {}, {}};

constexpr PrintedCardLine kRotaryCard[] = {{kNameLine},
                                           {kAddressLine1},
                                           {kAddressLine2},
                                           {kCityLine},
                                           {},
                                           {kMemoLine1},
                                           {kMemoLine2},
                                           {},
                                           {},
                                           {},
                                           {},
                                           {},
                                           {}};

constexpr LinePiece kListing1[] = {Put(10, kLastName), Put(31, kFirstName), Put(52, kTelephone)};
constexpr LinePiece kListing2[] = {Put(10, kAddress1)};
constexpr LinePiece kListing3[] = {Put(10, kAddress2), Put(52, kMemo1)};
constexpr LinePiece kListing4[] = {Put(10, kCity), Put(26, kState), Put(29, kZip), Put(52, kMemo2)};
// The two zeros fill offset and width, which a kText piece does not use, to reach text in the
// positional initializer.
constexpr LinePiece kListing5[] = {
    {LinePiece::kText, 10, 0, 0, "------------------------------------------------------------"}};
constexpr PrintedCardLine kListingCard[] = {{kListing1}, {kListing2}, {kListing3},
                                            {kListing4}, {kListing5}, {}};
// Nine cards a page, each its six lines.
constexpr int kCardsPerPage = 9;
// Counted from the table, its empty last entry included: 6 lines a card, so 9 * 6 = 54 body lines
// a page. The page length follows if the table grows.
constexpr int kListingCardLines = static_cast<int>(std::size(kListingCard));
constexpr PageLayout kListingPages{.bodyLines = kCardsPerPage * kListingCardLines};

// The record is raw bytes, and nothing here checks that it fits the table: the offsets must belong
// to the same struct. A table with a kNameLine piece needs an IndexCardRecord, because that piece
// casts the bytes to one; kReturnLabel has none and so can be used with a ReturnAddress.
void PrintCardLines(Norva& n, const char* record, std::span<const PrintedCardLine> lines) {
  for (const PrintedCardLine& line : lines) {
    if (line.pieces.empty()) {
      PrintBlankLine(n);
      continue;
    }
    ClearPrintLine(n);
    for (const LinePiece& p : line.pieces) {
      switch (p.kind) {
        case LinePiece::kField:
          PutPrintText(n, p.col, record + p.offset, p.width);
          break;
        case LinePiece::kNameLine: {
          const auto name = LabelNameLine(*reinterpret_cast<const IndexCardRecord*>(record));
          PutPrintText(n, p.col, name.data(), kLabelNameWidth);
          break;
        }
        case LinePiece::kText:
          PutPrintText(n, p.col, p.text);
          break;
      }
    }
    PrintTheLine(n);
  }
}

void PrintEachCard(Norva& n, RecordFile& file, std::span<const PrintedCardLine> lines) {
  ForEachLiveRecord(file, [&](const char* record) { PrintCardLines(n, record, lines); });
}

// The result points into the caller's field and is valid only as long as that is. Only spaces are
// dropped: "ANN   " with width 6 gives 3 characters, and an all-blank field gives an empty view.
std::string_view Trimmed(const char* text, size_t width) {
  while (width > 0 && text[width - 1] == ' ') --width;
  return {text, width};
}

// Return labels: what is typed below the print panel.
constexpr int kReturnLines = 4;
constexpr int kReturnWidth = 30;
constexpr int kCountKeys = 4;
constexpr int kMaxLabels = 999;
struct ReturnAddress {
  char lines[kReturnLines][kReturnWidth];
};

constexpr FormField ReturnLineField(int line, std::string_view prompt) {
  return {.kind = FieldKind::kText,
          .row = 16 + line,
          .col = 40,
          .width = kReturnWidth,
          .offset = static_cast<int>(offsetof(ReturnAddress, lines) + line * kReturnWidth),
          .prompts = {{{16 + line, 1, prompt, 30}}},
          .blankBeforeRead = kReturnWidth,
          .blankOnEscape = kReturnWidth};
}

// The count is digits only (a point or a letter beeps and is not echoed)
// and is judged whole: its four keys must not turn 1000 into none. The
// hooks take it, so that the screen keeps it as it was typed.
constexpr FormField kReturnFields[] = {
    ReturnLineField(0, "Enter Return Address Line 1-->"),
    ReturnLineField(1, "Enter Return Address Line 2-->"),
    ReturnLineField(2, "Enter Return Address Line 3-->"),
    ReturnLineField(3, "Enter Return Address Line 4-->"),
    {.kind = FieldKind::kDigits,
     .row = 20,
     .col = 40,
     .width = kCountKeys,
     .prompts = {{{20, 1, "Number of Labels to Print  -->", 30}}},
     .blankBeforeRead = kCountKeys,
     .blankOnEscape = kCountKeys},
};
constexpr int kCountField = kReturnLines;
constexpr ScreenPos kReturnHint{23, 1};
// The length of the longer hint; the shorter one has 30 characters and is padded, so that no last
// letter of the longer one stays behind it.
constexpr int kHintWidth = 31;
constexpr std::string_view kCountRefused = "Labels: whole number 0 to 999";

// The rows of ReturnAddress::lines lie one after another, so the four lines start at bytes 0, 30,
// 60 and 90.
constexpr RecordField kReturnLabelLines[] = {{0, kReturnWidth},
                                             {kReturnWidth, kReturnWidth},
                                             {2 * kReturnWidth, kReturnWidth},
                                             {3 * kReturnWidth, kReturnWidth}};
constexpr LinePiece kReturn1[] = {Put(0, kReturnLabelLines[0])};
constexpr LinePiece kReturn2[] = {Put(0, kReturnLabelLines[1])};
constexpr LinePiece kReturn3[] = {Put(0, kReturnLabelLines[2])};
constexpr LinePiece kReturn4[] = {Put(0, kReturnLabelLines[3])};
constexpr PrintedCardLine kReturnLabel[] = {{kReturn1}, {kReturn2}, {kReturn3}, {kReturn4}, {}, {}};

// The count of the field's digits (kCountKeys, with leading '0's; none
// for an empty entry, which is 0), or -1 when it is more labels than the
// count can hold.
int LabelCount(const FieldValue& value) {
  // Four digits reach 9999 at most, so the sum cannot overflow. "0012" gives 12, "0999" gives 999
  // and "1000" gives -1.
  int count = 0;
  for (int i = 0; !value.empty && i < value.size; ++i) count = count * 10 + (value.bytes[i] - '0');
  return count <= kMaxLabels ? count : -1;
}

// The hooks share address_, count_ and messageShown_. The count is kept in count_ because
// ReturnAddress has no place for it.
class ReturnLabelForm : public FormHooks {
 public:
  // address_ has no initializer of its own; the spaces make a line that was never filled in print
  // as blanks.
  explicit ReturnLabelForm(Norva& n) : n_(n) { std::memset(&address_, ' ', sizeof address_); }

  char* Record() override { return reinterpret_cast<char*>(&address_); }

  void BeforeRead(int i) override {
    // A refusal's message box covers the hint's row until the next entry.
    if (!messageShown_) {
      PutPadded(n_, i == 0 ? "Press ESCape to Return to Menu" : "Press ESCape for previous entry",
                kReturnHint.row, kReturnHint.col, kHintWidth);
    }
    const FormField& f = kReturnFields[i];
    SetAttr(n_, f.row, f.col, f.width, HighlightAttr(n_.config.entryAttr));
  }

  FormStep Accepted(int i, const FieldValue& value) override {
    const FormField& f = kReturnFields[i];
    SetAttr(n_, f.row, f.col, f.width, n_.config.entryAttr);
    // Has to come before ShowError below, or the new refusal would be cleared as soon as it was
    // shown.
    TakeMessageAway();
    if (i != kCountField) return FormStep::kNext;
    count_ = LabelCount(value);
    if (count_ >= 0) return FormStep::kNext;
    ShowError(n_, kCountRefused);
    messageShown_ = true;
    // count_ is -1 at this point. The count field answers kNext only with a count of 0 or more.
    return FormStep::kRetry;
  }

  void Escaped(int i) override {
    const FormField& f = kReturnFields[i];
    SetAttr(n_, f.row, f.col, f.width, n_.config.entryAttr);
    // Resetting messageShown_ here lets the next BeforeRead draw the hint again.
    TakeMessageAway();
  }

  const ReturnAddress& Address() const { return address_; }
  int Count() const { return count_; }

 private:
  void TakeMessageAway() {
    if (!messageShown_) return;
    ClearMessage(n_);
    messageShown_ = false;
  }

  Norva& n_;
  ReturnAddress address_;
  int count_ = 0;
  bool messageShown_ = false;
};

}  // namespace

std::array<char, kLabelNameWidth> LabelNameLine(const IndexCardRecord& card) {
  std::array<char, kLabelNameWidth> line;
  line.fill(' ');
  const std::string_view first = Trimmed(card.firstName, sizeof card.firstName);
  const std::string_view last = Trimmed(card.lastName, sizeof card.lastName);
  // Built at full length first, as both names and the space may exceed 40 characters; the copy
  // below then cuts it. "Ann" and "Lee" copy 7 bytes and leave the 33 spaces of the fill. With a
  // blank last name the added space merges into that padding.
  std::string name;
  if (!first.empty()) {
    name.append(first);
    name.push_back(' ');
  }
  name.append(last);
  std::memcpy(line.data(), name.data(), std::min(name.size(), line.size()));
  return line;
}

void PrintCardListing(Norva& n, RecordFile& file, const RecordFileProfile&) {
  // The empty callback means that the pages carry no header. As 54 is a multiple of the card's 6
  // lines, a full page ends between two cards.
  Paginator pages(n, kListingPages, [] {});
  PrintPages(pages, file, kListingCardLines,
             [&](const char* record) { PrintCardLines(n, record, kListingCard); });
}

void PrintAddressLabels(Norva& n, RecordFile& file, const RecordFileProfile&) {
  PrintEachCard(n, file, kAddressLabel);
}

void PrintRotaryCards(Norva& n, RecordFile& file, const RecordFileProfile&) {
  PrintEachCard(n, file, kRotaryCard);
}

void PrintReturnLabels(Norva& n, RecordFile&, const RecordFileProfile&) {
  ReturnLabelForm form(n);
  // Any end but completion prints nothing, whatever was typed before it.
  if (RunForm(n, Form{kReturnFields}, form) != FormEnd::kCompleted) return;
  // A count of 0, which an empty entry also gives, prints nothing. Each pass prints the same six
  // lines, so 3 labels take 18.
  for (int i = 0; i < form.Count(); ++i) {
    PrintCardLines(n, reinterpret_cast<const char*>(&form.Address()), kReturnLabel);
  }
}

}  // namespace norva
