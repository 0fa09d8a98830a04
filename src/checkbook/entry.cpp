#include "checkbook/entry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "checkbook/categories.h"
#include "checkbook/files.h"
#include "console/digits.h"
#include "console/field_entry.h"
#include "console/screen.h"

namespace norva {
namespace {

struct Pos {
  int row;
  int col;
};
struct Label {
  std::string_view text;
  int row;
  int col;
};
struct Box {
  int top, left, bottom, right;
};
struct Rule {
  int row;
  int col;
  int count;
};
using PromptLines = std::array<std::string_view, 3>;

constexpr Pos kNoField{-1, -1};

// Everything in which the four entry screens differ.
struct EntryScreen {
  std::string_view name;
  std::string_view id;
  char type;
  Box box;
  Pos bankName;
  std::array<Label, 5> labels;  // unused slots have empty text
  std::array<Rule, 4> rules;    // unused slots have count 0
  Pos date;
  Pos checkNumber;  // kNoField on the screens without one
  Pos text;         // description (payee) or memo
  Pos amount;
  Pos category;
  Pos prompts;  // first of the three prompt lines
  PromptLines datePrompts;
  PromptLines numberPrompts;  // check screen only
  PromptLines textPrompts;    // the third line is always blanked
  PromptLines amountPrompts;  // the third line is always blanked
  bool blankAmountOnEscape;   // the screen clears the amount before stepping back
};

constexpr int kLabelWidth = 11;
constexpr int kPromptWidth = 42;
constexpr int kDateWidth = 6;
constexpr int kNumberWidth = 5;
constexpr int kTextWidth = 30;
constexpr int kNumberCapacity = 6;  // characters a check number may be typed with
constexpr int kAmountWidth = 10;    // the formatted amount
constexpr int kAmountCapacity = 11;
constexpr int kCodeWidth = 2;
constexpr uint8_t kRuleChar = 0xC4;  // ─

constexpr PromptLines kCategoryPrompts{"Enter Category Code, press enter, or",
                                       "ESCape to return to Amount Entry, or",
                                       "F1 to see Category Codes."};

constexpr EntryScreen kCheckScreen{
    .name = "CHECK ENTRY",
    .id = "A02",
    .type = TransactionType::kCheck,
    .box = {6, 10, 16, 74},
    .bankName = {15, 43},
    .labels = {{{"Date", 8, 12},
                {"Check Nr.", 8, 55},
                {"Description", 11, 12},
                {"Amount", 11, 55},
                {"Category", 15, 12}}},
    .rules = {{{9, 17, 6}, {9, 65, 5}, {12, 24, 30}, {12, 62, 10}}},
    .date = {8, 17},
    .checkNumber = {8, 65},
    .text = {11, 24},
    .amount = {11, 62},
    .category = {15, 24},
    .prompts = {18, 10},
    .datePrompts = {"Press Enter to accept date as is, or",
                    "Enter Date (mmddyy) and press enter, or", "ESCape to end Check Entry."},
    .numberPrompts = {"Press Enter to accept number as is, or",
                      "Enter Check Number, press enter, or", "ESCape to return to Date Entry."},
    .textPrompts = {"Enter Description (payee), press enter, or",
                    "ESCape to return to Check Number Entry", ""},
    .amountPrompts = {"Enter Check Amount, press enter, or",
                      "ESCape to return to Description Entry", ""},
    .blankAmountOnEscape = false,
};

// Deposit, interest and service charge share one layout.
constexpr EntryScreen OtherScreen(std::string_view name, std::string_view id, char type,
                                  std::string_view dateEnd, std::string_view amountFirst) {
  return EntryScreen{
      .name = name,
      .id = id,
      .type = type,
      .box = {4, 20, 18, 59},
      .bankName = {4, 22},
      .labels = {{{"Date", 8, 22}, {"Memo", 11, 22}, {"Amount", 14, 22}, {"Category", 17, 22}}},
      .rules = {{{9, 27, 6}, {12, 27, 30}, {15, 29, 17}}},
      .date = {8, 27},
      .checkNumber = kNoField,
      .text = {11, 27},
      .amount = {14, 29},
      .category = {17, 35},
      .prompts = {21, 22},
      .datePrompts = {"Press Enter to accept date as is, or",
                      "Enter Date (mmddyy) and press enter, or", dateEnd},
      .numberPrompts = {},
      .textPrompts = {"Enter Memo, if any, press enter, or", "ESCape to return to Date Entry.", ""},
      .amountPrompts = {amountFirst, "ESCape to return to Memo Entry.", ""},
      .blankAmountOnEscape = true,
  };
}

constexpr EntryScreen kDepositScreen =
    OtherScreen("DEPOSIT ENTRY", "A03", TransactionType::kDeposit, "ESCape to end Desposit Entry.",
                "Enter Deposit Amount, press enter, or");
constexpr EntryScreen kInterestScreen =
    OtherScreen("INTEREST ENTRY", "A04", TransactionType::kInterest,
                "ESCape to end Interest Entry.", "Enter Interest Amount, press enter, or");
constexpr EntryScreen kServiceScreen =
    OtherScreen("SERVICE CHARGE ENTRY", "A05", TransactionType::kServiceCharge,
                "ESCape to end Service Charge Entry.", "Enter Srv Chg Amount, press enter, or");

const EntryScreen& ScreenFor(EntryKind kind) {
  switch (kind) {
    case EntryKind::kCheck:
      return kCheckScreen;
    case EntryKind::kDeposit:
      return kDepositScreen;
    case EntryKind::kInterest:
      return kInterestScreen;
    case EntryKind::kServiceCharge:
      break;
  }
  return kServiceScreen;
}

// `text` padded with spaces (or cut) to `width` cells, characters only.
void PutPadded(Norva& n, std::string_view text, int row, int col, int width) {
  char line[80];
  std::memset(line, ' ', sizeof line);
  std::memcpy(line, text.data(), std::min<size_t>(text.size(), static_cast<size_t>(width)));
  PutText(n, line, row, col, width);
}

void Blank(Norva& n, Pos p, int width) { FillChars(n, p.row, p.col, width, ' '); }

void ShowPrompts(Norva& n, const EntryScreen& sc, const PromptLines& lines) {
  for (int i = 0; i < 3; ++i)
    PutPadded(n, lines[i], sc.prompts.row + i, sc.prompts.col, kPromptWidth);
}

void DrawScreen(Norva& n, const EntryScreen& sc) {
  ClearScreen(n);
  ShowCheckbookTitle(n, sc.name, sc.id);
  const uint8_t attr = n.config.entryAttr;
  const Box& b = sc.box;
  DrawBox(n, b.top, b.left, b.bottom, b.right, attr);
  const int width = b.right - b.left + 1;
  for (int r = b.top + 1; r < b.bottom; ++r) SetAttr(n, r, b.left + 1, width - 2, attr);
  // Shadow: attribute 0 on the row below and the column to the right.
  SetAttr(n, b.bottom + 1, b.left + 1, width, 0);
  for (int r = b.top + 1; r <= b.bottom; ++r) SetAttr(n, r, b.right + 1, 1, 0);
  for (const Label& label : sc.labels) {
    if (!label.text.empty()) PutPadded(n, label.text, label.row, label.col, kLabelWidth);
  }
  PutText(n, n.currentBankName, sc.bankName.row, sc.bankName.col, sizeof n.currentBankName);
  for (const Rule& rule : sc.rules) {
    if (rule.count > 0) FillChars(n, rule.row, rule.col, rule.count, kRuleChar);
  }
  ShowPrompts(n, sc, sc.datePrompts);
}

// `number` + 1 kept to five digits: 99999 is followed by 00000.
void NextCheckNumber(const char (&number)[5], char (&next)[5]) {
  static constexpr char kOne[] = "00001";
  AddDigitsNoCarry(number + 4, kOne + 4, next + 4, 5);
}

enum class Step { kStart, kDate, kNumber, kText, kAmount, kCategory, kAppend, kDone };

class EntryRun {
 public:
  EntryRun(Norva& n, CheckbookSession& s, const EntryScreen& sc) : n_(n), s_(s), sc_(sc) {}

  void Run() {
    Step step = Step::kStart;
    while (step != Step::kDone) step = Do(step);
  }

 private:
  bool HasNumber() const { return sc_.checkNumber.row >= 0; }
  CheckNumberEntry& Working() { return WorkingEntry(n_, s_); }

  Step Do(Step step) {
    switch (step) {
      case Step::kStart:
        return Start();
      case Step::kDate:
        return Date();
      case Step::kNumber:
        return Number();
      case Step::kText:
        return Text();
      case Step::kAmount:
        return Amount();
      case Step::kCategory:
        return Category();
      case Step::kAppend:
        return Append();
      case Step::kDone:
        break;
    }
    return Step::kDone;
  }

  Step Start() {
    record_ = BlankTransaction();
    const CheckNumberEntry copy = Working();
    NextCheckNumber(copy.lastCheckNumber, next_);
    DrawScreen(n_, sc_);
    if (writeFailed_) {
      ShowError(n_, "Write Error TRANS.FIL");
      writeFailed_ = false;
    }
    return Step::kDate;
  }

  Step Date() {
    PutText(n_, Working().lastDate, sc_.date.row, sc_.date.col, kDateWidth);
    if (HasNumber()) PutText(n_, next_, sc_.checkNumber.row, sc_.checkNumber.col, kNumberWidth);
    KeyFlags flags;
    InputBuffer in(kDateWidth);
    SetCursor(n_, sc_.date.row, sc_.date.col);
    ReadDigits(n_, flags, in);
    if (flags.Escape()) return Step::kDone;
    DateField date;
    if (in.count == 0) {
      std::memcpy(date.data(), Working().lastDate, kDateWidth);
    } else {
      if (!CheckDateLength(n_, in.count)) return Step::kDate;
      date = NormalizeDateInput(in.chars, in.count);
    }
    std::memcpy(record_.date, date.data(), kDateWidth);
    std::memcpy(Working().lastDate, date.data(), kDateWidth);
    PutText(n_, record_.date, sc_.date.row, sc_.date.col, kDateWidth);
    ClearMessage(n_);
    return HasNumber() ? Step::kNumber : Step::kText;
  }

  Step Number() {
    ShowPrompts(n_, sc_, sc_.numberPrompts);
    const Pos at = sc_.checkNumber;
    char typed[9];
    switch (ReadAmountEntry(n_, at.row, at.col, kNumberCapacity, typed)) {
      case AmountEntry::kEscape:
        return Step::kStart;
      case AmountEntry::kEmpty:
        std::memcpy(record_.checkNumber, next_, kNumberWidth);
        std::memcpy(Working().lastCheckNumber, next_, kNumberWidth);
        break;
      case AmountEntry::kAmount: {
        // The five lowest whole-number digits; 0 is a check without a number
        // and leaves the count where it was.
        const char* digits = typed + 2;
        std::memcpy(record_.checkNumber, digits, kNumberWidth);
        if (std::memcmp(digits, "00000", kNumberWidth) != 0) {
          std::memcpy(Working().lastCheckNumber, digits, kNumberWidth);
          std::memcpy(next_, digits, kNumberWidth);
        }
        break;
      }
    }
    // A six-digit entry keeps only five: its first digit must not stay on
    // the screen in front of the number that counts.
    Blank(n_, at, kNumberCapacity);
    PutText(n_, record_.checkNumber, at.row, at.col, kNumberWidth);
    return Step::kText;
  }

  Step Text() {
    ShowPrompts(n_, sc_, sc_.textPrompts);
    Blank(n_, sc_.text, kTextWidth);
    KeyFlags flags;
    InputBuffer in(kTextWidth + 1);
    SetCursor(n_, sc_.text.row, sc_.text.col);
    ReadText(n_, flags, in);
    if (flags.Escape()) {
      if (!HasNumber()) return Step::kStart;
      Blank(n_, sc_.text, kTextWidth);
      return Step::kNumber;
    }
    std::memset(record_.description, ' ', kTextWidth);
    std::memcpy(record_.description, in.chars, in.count);
    PutText(n_, record_.description, sc_.text.row, sc_.text.col, kTextWidth);
    return Step::kAmount;
  }

  Step Amount() {
    for (;;) {
      // Drawn again for every read: on the deposit, interest and service
      // charge screens a refusal's message box covers part of these lines,
      // and clearing it blanks those cells.
      ShowPrompts(n_, sc_, sc_.amountPrompts);
      switch (
          ReadAmountEntry(n_, sc_.amount.row, sc_.amount.col, kAmountCapacity, record_.amount)) {
        case AmountEntry::kEscape:
          if (sc_.blankAmountOnEscape) Blank(n_, sc_.amount, kAmountWidth);
          return Step::kText;
        case AmountEntry::kEmpty:
          continue;  // an amount is required
        case AmountEntry::kAmount:
          // An 11-character entry ("00000000005") would leave its last
          // character behind the 10 formatted cells, reading as another
          // amount.
          Blank(n_, sc_.amount, kAmountCapacity);
          ShowAmount(n_, record_.amount, kAmountDigits, kAmountDecimals, sc_.amount.row,
                     sc_.amount.col, false);
          return Step::kCategory;
      }
    }
  }

  Step Category() {
    ShowPrompts(n_, sc_, kCategoryPrompts);
    for (;;) {
      KeyFlags flags;
      InputBuffer in(kCodeWidth + 1);
      SetCursor(n_, sc_.category.row, sc_.category.col);
      ReadText(n_, flags, in);
      if (flags.Escape()) {
        Blank(n_, sc_.category, kCodeWidth);
        return Step::kAmount;
      }
      if (flags.F(1)) {
        ShowCategoryWindow(n_);
        Blank(n_, sc_.category, kCodeWidth);
        continue;
      }
      // Not looked up: a code no category has is stored as typed.
      std::memset(record_.categoryCode, ' ', kCodeWidth);
      std::memcpy(record_.categoryCode, in.chars, in.count);
      return Step::kAppend;
    }
  }

  Step Append() {
    record_.type = sc_.type;
    if (!HasNumber()) std::memcpy(record_.checkNumber, "00000", kNumberWidth);
    record_.bankNumber = n_.currentBank;
    record_.clearFlag = ' ';
    record_.printFlag = ' ';
    std::memset(record_.reserved1, ' ', sizeof record_.reserved1);
    std::memset(record_.reserved2, ' ', sizeof record_.reserved2);
    // The screen is drawn afresh for the next entry; a failed write is told
    // there, so that an entry is never lost without a word.
    if (!s_.trans || !AppendTransaction(*s_.trans, record_)) writeFailed_ = true;
    return Step::kStart;
  }

  Norva& n_;
  CheckbookSession& s_;
  const EntryScreen& sc_;
  TransactionRecord record_{};
  char next_[5] = {'0', '0', '0', '0', '1'};
  bool writeFailed_ = false;
};

}  // namespace

AmountEntry ReadAmountEntry(Norva& n, int row, int col, int capacity, char (&amount)[9]) {
  bool refused = false;
  for (;;) {
    KeyFlags flags;
    InputBuffer in(static_cast<uint8_t>(capacity));
    SetCursor(n, row, col);
    ReadAmountText(n, flags, in);
    // However the field is left, a refusal's message goes with it: the
    // caller's next field must not show a complaint about this one.
    if (flags.Escape() || in.count == 0) {
      if (refused) ClearMessage(n);
      return flags.Escape() ? AmountEntry::kEscape : AmountEntry::kEmpty;
    }
    AmountTextProblem problem = CheckAmountText(in.chars, in.count);
    AmountField digits{};
    if (problem == AmountTextProblem::kOk) {
      digits = NormalizeAmountInput(in.chars, in.count);
      // A leading 9 reads as a negative amount in every file and report.
      if (IsNegativeDigits(digits.data())) problem = AmountTextProblem::kTooManyIntegerDigits;
    }
    if (problem != AmountTextProblem::kOk) {
      ShowError(n, AmountTextMessage(problem));
      FillChars(n, row, col, capacity, ' ');
      refused = true;
      continue;
    }
    std::memcpy(amount, digits.data(), sizeof amount);
    if (refused) ClearMessage(n);
    return AmountEntry::kAmount;
  }
}

void RunEntryScreen(Norva& n, CheckbookSession& s, EntryKind kind) {
  EntryRun(n, s, ScreenFor(kind)).Run();
}

}  // namespace norva
