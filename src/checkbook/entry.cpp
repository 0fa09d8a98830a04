#include "checkbook/entry.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "checkbook/categories.h"
#include "console/digit_string.h"
#include "console/digits.h"
#include "console/field_entry.h"
#include "console/screen.h"
#include "household/files.h"
#include "ui/form.h"
#include "ui/layout.h"

namespace norva {
namespace {

using PromptLines = std::array<std::string_view, 3>;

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

// The fields in the order they are read; the deposit, interest and service
// charge screens have no check number.
enum FieldIndex { kDateField, kNumberField, kTextField, kAmountField, kCategoryField };

constexpr PromptLines kCategoryPrompts{"Enter Category Code, press enter, or",
                                       "ESCape to return to Amount Entry, or",
                                       "F1 to see Category Codes."};

// Everything in which the four entry screens differ: the fixed part of the
// screen, the field table and the record type.
struct EntryScreen {
  char type;
  ScreenPos bankName;
  std::array<LayoutBox, 1> box;
  std::array<PlacedText, 5> labels;  // unused slots have empty text
  std::array<PlacedRun, 4> rules;    // unused slots have count 0
  int fieldCount;
  std::array<FormField, 5> fields;
  PromptArea prompts;

  ScreenLayout Layout(std::string_view name, std::string_view id) const {
    return ScreenLayout{name, id, box, rules, labels};
  }
  Form FieldForm() const {
    return Form{std::span<const FormField>(fields.data(), static_cast<size_t>(fieldCount)), prompts,
                /*restartAtFirst=*/true};
  }
};

constexpr std::array<PlacedText, 3> Prompts(ScreenPos at, const PromptLines& lines) {
  return {
      {{at.row, at.col, lines[0]}, {at.row + 1, at.col, lines[1]}, {at.row + 2, at.col, lines[2]}}};
}

constexpr PlacedText Label(std::string_view text, int row, int col) {
  return {row, col, text, kLabelWidth};
}

constexpr PlacedRun Rule(int row, int col, int count) { return {row, col, count, kRuleChar}; }

constexpr FormField DateOn(ScreenPos at, ScreenPos prompt, const PromptLines& lines) {
  return {.kind = FieldKind::kDate,
          .row = at.row,
          .col = at.col,
          .width = kDateWidth,
          .offset = offsetof(TransactionRecord, date),
          .prompts = Prompts(prompt, lines)};
}

constexpr FormField TextOn(ScreenPos at, ScreenPos prompt, const PromptLines& lines,
                           int blankOnEscape) {
  return {.kind = FieldKind::kText,
          .row = at.row,
          .col = at.col,
          .width = kTextWidth,
          .offset = offsetof(TransactionRecord, description),
          .prompts = Prompts(prompt, lines),
          .blankBeforeRead = kTextWidth,
          .blankOnEscape = blankOnEscape};
}

// An amount is required: Enter alone asks again, with the prompts drawn
// afresh (on the deposit, interest and service charge screens a refusal's
// message box covers part of them, and clearing it blanks those cells).
constexpr FormField AmountOn(ScreenPos at, ScreenPos prompt, const PromptLines& lines,
                             int blankOnEscape) {
  return {.kind = FieldKind::kAmount,
          .row = at.row,
          .col = at.col,
          .width = kAmountCapacity,
          .offset = offsetof(TransactionRecord, amount),
          .prompts = Prompts(prompt, lines),
          .empty = OnEmpty::kAskAgainPrompts,
          .blankOnEscape = blankOnEscape};
}

// Not looked up: a code no category has is stored as typed.
constexpr FormField CategoryOn(ScreenPos at, ScreenPos prompt) {
  return {.kind = FieldKind::kCode,
          .row = at.row,
          .col = at.col,
          .width = kCodeWidth,
          .offset = offsetof(TransactionRecord, categoryCode),
          .prompts = Prompts(prompt, kCategoryPrompts),
          .blankOnEscape = kCodeWidth};
}

constexpr PromptArea PromptRows(ScreenPos at) { return {at.row, at.col, kPromptWidth, 3}; }

constexpr ScreenPos kCheckPrompts{18, 10};

constexpr EntryScreen kCheckScreen{
    .type = TransactionType::kCheck,
    .bankName = {15, 43},
    .box = {{{6, 10, 16, 74, ConfigAttr::kEntry, true, true}}},
    .labels = {{Label("Date", 8, 12), Label("Check Nr.", 8, 55), Label("Description", 11, 12),
                Label("Amount", 11, 55), Label("Category", 15, 12)}},
    .rules = {{Rule(9, 17, 6), Rule(9, 65, 5), Rule(12, 24, 30), Rule(12, 62, 10)}},
    .fieldCount = 5,
    .fields = {{
        DateOn({8, 17}, kCheckPrompts,
               {"Press Enter to accept date as is, or", "Enter Date (mmddyy) and press enter, or",
                "ESCape to end Check Entry."}),
        {.kind = FieldKind::kNumber,
         .row = 8,
         .col = 65,
         .width = kNumberCapacity,
         .offset = offsetof(TransactionRecord, checkNumber),
         .prompts = Prompts(kCheckPrompts, {"Press Enter to accept number as is, or",
                                            "Enter Check Number, press enter, or",
                                            "ESCape to return to Date Entry."})},
        TextOn({11, 24}, kCheckPrompts,
               {"Enter Description (payee), press enter, or",
                "ESCape to return to Check Number Entry", ""},
               kTextWidth),
        // The check screen leaves a typed amount standing when Escape steps
        // back from it.
        AmountOn(
            {11, 62}, kCheckPrompts,
            {"Enter Check Amount, press enter, or", "ESCape to return to Description Entry", ""},
            0),
        CategoryOn({15, 24}, kCheckPrompts),
    }},
    .prompts = PromptRows(kCheckPrompts),
};

// Deposit, interest and service charge share one layout.
constexpr EntryScreen OtherScreen(char type, std::string_view dateEnd,
                                  std::string_view amountFirst) {
  constexpr ScreenPos kPrompts{21, 22};
  return EntryScreen{
      .type = type,
      .bankName = {4, 22},
      .box = {{{4, 20, 18, 59, ConfigAttr::kEntry, true, true}}},
      .labels = {{Label("Date", 8, 22), Label("Memo", 11, 22), Label("Amount", 14, 22),
                  Label("Category", 17, 22)}},
      .rules = {{Rule(9, 27, 6), Rule(12, 27, 30), Rule(15, 29, 17)}},
      .fieldCount = 4,
      .fields = {{
          DateOn({8, 27}, kPrompts,
                 {"Press Enter to accept date as is, or", "Enter Date (mmddyy) and press enter, or",
                  dateEnd}),
          TextOn({11, 27}, kPrompts,
                 {"Enter Memo, if any, press enter, or", "ESCape to return to Date Entry.", ""}, 0),
          AmountOn({14, 29}, kPrompts, {amountFirst, "ESCape to return to Memo Entry.", ""},
                   kAmountWidth),
          CategoryOn({17, 35}, kPrompts),
      }},
      .prompts = PromptRows(kPrompts),
  };
}

constexpr EntryScreen kDepositScreen =
    OtherScreen(TransactionType::kDeposit, "ESCape to end Desposit Entry.",
                "Enter Deposit Amount, press enter, or");
constexpr EntryScreen kInterestScreen =
    OtherScreen(TransactionType::kInterest, "ESCape to end Interest Entry.",
                "Enter Interest Amount, press enter, or");
constexpr EntryScreen kServiceScreen =
    OtherScreen(TransactionType::kServiceCharge, "ESCape to end Service Charge Entry.",
                "Enter Srv Chg Amount, press enter, or");

struct ScreenChoice {
  std::string_view name;
  std::string_view id;
  const EntryScreen& screen;
};

ScreenChoice ScreenFor(EntryKind kind) {
  switch (kind) {
    case EntryKind::kCheck:
      return {"CHECK ENTRY", "A02", kCheckScreen};
    case EntryKind::kDeposit:
      return {"DEPOSIT ENTRY", "A03", kDepositScreen};
    case EntryKind::kInterest:
      return {"INTEREST ENTRY", "A04", kInterestScreen};
    case EntryKind::kServiceCharge:
      break;
  }
  return {"SERVICE CHARGE ENTRY", "A05", kServiceScreen};
}

// `number` + 1 kept to five digits: 99999 is followed by 00000.
void NextCheckNumber(const char (&number)[5], char (&next)[5]) {
  using CheckNumber = DigitString<5, 0>;
  (CheckNumber(number) + CheckNumber("00001")).CopyTo(next);
}

class EntryRun : public FormHooks {
 public:
  EntryRun(Norva& n, CheckbookSession& s, const ScreenChoice& choice)
      : n_(n),
        s_(s),
        sc_(choice.screen),
        layout_(sc_.Layout(choice.name, choice.id)),
        form_(sc_.FieldForm()) {}

  void Run() { RunForm(n_, form_, *this); }

 private:
  bool HasNumber() const { return sc_.fieldCount == 5; }
  CheckNumberEntry& Working() { return WorkingEntry(n_, s_); }
  // The table index of a field (the screens without a check number have
  // the fields after it one place earlier).
  int Index(FieldIndex field) const {
    return HasNumber() || field == kDateField ? field : field - 1;
  }
  bool Is(int index, FieldIndex field) const { return index == Index(field); }

  char* Record() override { return reinterpret_cast<char*>(&record_); }

  void Start() override {
    record_ = BlankTransaction();
    const CheckNumberEntry copy = Working();
    NextCheckNumber(copy.lastCheckNumber, next_);
    DrawLayout(n_, layout_);
    PutText(n_, n_.currentBankName, sc_.bankName.row, sc_.bankName.col, sizeof n_.currentBankName);
    if (writeFailed_) {
      ShowError(n_, "Write Error TRANS.FIL");
      writeFailed_ = false;
    }
  }

  void BeforeRead(int field) override {
    if (!Is(field, kDateField)) return;
    const FormField& date = sc_.fields[Index(kDateField)];
    PutText(n_, Working().lastDate, date.row, date.col, kDateWidth);
    if (HasNumber()) {
      const FormField& number = sc_.fields[Index(kNumberField)];
      PutText(n_, next_, number.row, number.col, kNumberWidth);
    }
  }

  FormStep Accepted(int field, const FieldValue& value) override {
    if (Is(field, kDateField)) {
      // Enter alone takes the last date, which must name a day as a typed
      // one must: a new bank offers 000000.
      if (value.empty) {
        if (!CheckCalendarDate(n_, Working().lastDate)) return FormStep::kRetry;
        std::memcpy(record_.date, Working().lastDate, kDateWidth);
      }
      std::memcpy(Working().lastDate, record_.date, kDateWidth);
      ClearMessage(n_);
    } else if (HasNumber() && Is(field, kNumberField)) {
      AcceptNumber(value.empty);
    }
    return FormStep::kNext;
  }

  void AcceptNumber(bool empty) {
    if (empty) {
      std::memcpy(record_.checkNumber, next_, kNumberWidth);
      std::memcpy(Working().lastCheckNumber, next_, kNumberWidth);
      ShowFieldValue(n_, sc_.fields[kNumberField], Record());
      return;
    }
    // 0 is a check without a number and leaves the count where it was. A
    // six-digit entry keeps only five; the field was blanked before the
    // number was shown, so its first digit does not stay in front of it.
    if (std::memcmp(record_.checkNumber, "00000", kNumberWidth) != 0) {
      std::memcpy(Working().lastCheckNumber, record_.checkNumber, kNumberWidth);
      std::memcpy(next_, record_.checkNumber, kNumberWidth);
    }
  }

  void CodeWindow(int) override { ShowCategoryWindow(n_); }

  FormStep Completed() override {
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
    return FormStep::kRestart;
  }

  Norva& n_;
  CheckbookSession& s_;
  const EntryScreen& sc_;
  const ScreenLayout layout_;
  const Form form_;
  TransactionRecord record_{};
  char next_[5] = {'0', '0', '0', '0', '1'};
  bool writeFailed_ = false;
};

}  // namespace

void RunEntryScreen(Norva& n, CheckbookSession& s, EntryKind kind) {
  EntryRun(n, s, ScreenFor(kind)).Run();
}

}  // namespace norva
