#include "checkbook/change_entries.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>

#include "checkbook/categories.h"
#include "console/digits.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "household/files.h"
#include "ui/form.h"
#include "ui/layout.h"

namespace norva {
namespace {

constexpr std::string_view kName = "CHANGE TRANSACTIONS";

constexpr std::string_view kUnknownType = "Unknown Transaction Type";
constexpr int kNameWidth = 30;
constexpr int kAmountTextMax = 11;  // the amount fields: 7 digits, point, 2 digits and one spare
constexpr int kCheckTextMax = 6;
constexpr int kDateMax = 6;

using ScreenText = PlacedText;

void ShowHeader(Norva& n, std::string_view id, std::span<const PlacedText> texts) {
  DrawLayout(n, ScreenLayout{kName, id, {}, {}, texts});
  PutText(n, n.currentBankName, 3, 2, kNameWidth);
}

char Upper(uint8_t k) { return static_cast<char>(k >= 'a' && k <= 'z' ? k - 0x20 : k); }

// ---------------------------------------------------------------------------
// A07: the type of entry.

constexpr ScreenText kTypeScreen[] = {
    {9, 5, "Enter Type of Entry to Change"},
    {11, 10, "C = Check"},
    {12, 10, "D = Deposit"},
    {13, 10, "I = Interest"},
    {14, 10, "S = Service Charge"},
    {15, 10, "E = Return to Menu (ESCape)"},
};

// The chosen type letter, or 0 to leave the module.
char AskType(Norva& n) {
  ShowHeader(n, "A07", kTypeScreen);
  for (;;) {
    SetCursor(n, 9, 37);
    const WholeKey k = ReadWholeKey(n, KeyEcho::kEcho, KeyFlush::kFlush);
    if (k.extended || k.Is(key::kEscape)) return 0;
    char c = Upper(k.code);
    if (c == 'E') return 0;
    if (c == TransactionType::kCheck || c == TransactionType::kDeposit ||
        c == TransactionType::kInterest || c == TransactionType::kServiceCharge) {
      return c;
    }
    ShowError(n, kUnknownType);
  }
}

// ---------------------------------------------------------------------------
// A071: the search criteria. The amount and check number criteria are
// amount fields: text that makes no money amount is refused with its
// reason and asked again, never cut into a different number.

// The criteria's values, as a record the criteria form fills.
struct CriteriaValues {
  char amount[9];
  char checkNumber[5];
  char date[6];
};

struct Criteria {
  bool amountUsed = false;
  bool checkNumberUsed = false;
  bool dateUsed = false;
  CriteriaValues values = {};
};

enum CriterionIndex { kAmountCriterion, kCheckCriterion, kDateCriterion };

constexpr int kCriteriaCol = 33;
constexpr int kCriteriaPromptCol = 44;

constexpr std::array<PlacedText, 3> CriterionPrompts(int row, std::string_view escape) {
  return {{{row, kCriteriaPromptCol, ""},
           {row + 1, kCriteriaPromptCol, "    press enter to bypass, or"},
           {row + 2, kCriteriaPromptCol, escape}}};
}

constexpr FormField Criterion(FieldKind kind, int row, int width, size_t offset,
                              std::string_view first, std::string_view escape) {
  FormField f{.kind = kind,
              .row = row,
              .col = kCriteriaCol,
              .width = width,
              .offset = static_cast<int>(offset),
              .prompts = CriterionPrompts(row, escape)};
  f.prompts[0].text = first;
  // A date of the wrong length is typed again into a blank field. Any six
  // digits are searched for, so that a stored date that names no day can
  // be found and mended.
  if (kind == FieldKind::kDate) {
    f.blankOnRefusal = kDateMax;
    f.dateRule = DateRule::kAnyDigits;
  }
  return f;
}

constexpr FormField kCriteriaFields[] = {
    Criterion(FieldKind::kAmount, 8, kAmountTextMax, offsetof(CriteriaValues, amount),
              "<-- Enter Amt, press enter, or", "    ESCape to return to menu."),
    Criterion(FieldKind::kNumber, 10, kCheckTextMax, offsetof(CriteriaValues, checkNumber),
              "<-- Enter Nbr, press enter, or", "    ESCape to return to Amt."),
    Criterion(FieldKind::kDate, 12, kDateMax, offsetof(CriteriaValues, date),
              "<-- Enter Date, press enter, or", "    ESCape to return to Ck Nbr."),
};
constexpr Form kCriteriaForm{kCriteriaFields, {8, kCriteriaPromptCol, 31, 7}};

constexpr ScreenText kCriteriaScreen[] = {
    {8, 5, "Enter Entry Amount"}, {10, 5, "Enter Check Number"}, {12, 5, "Enter Date"}};

// A criterion counts only when a value was typed the last time its prompt
// was answered.
class CriteriaHooks : public FormHooks {
 public:
  CriteriaHooks(Norva& n, Criteria& c) : n_(n), c_(c) {}

  char* Record() override { return reinterpret_cast<char*>(&c_.values); }

  void Start() override {
    ShowHeader(n_, "A071", kCriteriaScreen);
    for (int row = 8; row <= 14; ++row)
      SetAttr(n_, row, kCriteriaPromptCol, 31, n_.config.normalAttr);
  }

  FormStep Accepted(int field, const FieldValue& value) override {
    const bool used = !value.empty;
    switch (field) {
      case kAmountCriterion:
        c_.amountUsed = used;
        if (used) {
          const FormField& f = kCriteriaFields[field];
          const int shown = ShowFieldValue(n_, f, Record());
          SetAttr(n_, f.row, f.col, shown, n_.config.normalAttr);
        }
        break;
      case kCheckCriterion:
        c_.checkNumberUsed = used;
        break;
      default:
        c_.dateUsed = used;
        if (used) ClearMessage(n_);
        break;
    }
    return FormStep::kNext;
  }

  void Escaped(int field) override {
    if (field == kCheckCriterion)
      SetAttr(n_, kCriteriaFields[field].row, kCriteriaCol, kCheckTextMax, n_.config.normalAttr);
  }

 private:
  Norva& n_;
  Criteria& c_;
};

// False when the user went back to the type prompt.
bool AskCriteria(Norva& n, Criteria& c) {
  c = Criteria{};
  CriteriaHooks hooks(n, c);
  return RunForm(n, kCriteriaForm, hooks) == FormEnd::kCompleted;
}

bool Matches(const TransactionRecord& r, char bank, char type, const Criteria& c) {
  if (IsDeletedRecord(r.date) || r.bankNumber != bank || r.type != type) return false;
  const CriteriaValues& v = c.values;
  if (c.amountUsed && std::memcmp(r.amount, v.amount, sizeof r.amount) != 0) return false;
  if (c.checkNumberUsed && std::memcmp(r.checkNumber, v.checkNumber, sizeof r.checkNumber) != 0)
    return false;
  if (c.dateUsed && std::memcmp(r.date, v.date, sizeof r.date) != 0) return false;
  return true;
}

// ---------------------------------------------------------------------------
// A073: the change screen.

// The nine fields in screen order: field i is on row 7 + i, its label at
// column 2 and its value at column 22. After an edit, `normalWidth` value
// cells go back to normalAttr.
struct FieldScreen {
  std::string_view label;
  int normalWidth;
};

constexpr int kLabelCol = 2;
constexpr int kValueCol = 22;
constexpr int kFirstFieldRow = 7;

constexpr FieldScreen kFieldScreens[] = {
    {"1 Date", 8},       {"2 Check Number", 7}, {"3 Descr", 32},
    {"4 Amount", 12},    {"5 Type", 3},         {"6 Print Flag", 3},
    {"7 Clear Flag", 3}, {"8 Bank", 3},         {"9 Category Code", 4},
};

// Escape keeps the old value and an empty entry asks again, in every field.
constexpr FormField Edit(FieldKind kind, int index, int width, size_t offset,
                         std::array<PlacedText, 3> prompts) {
  return {.kind = kind,
          .row = kFirstFieldRow + index,
          .col = kValueCol,
          .width = width,
          .offset = static_cast<int>(offset),
          .prompts = prompts,
          .empty = OnEmpty::kAskAgain};
}

constexpr FormField kChangeFields[] = {
    Edit(FieldKind::kDate, 0, kDateMax, offsetof(TransactionRecord, date),
         {{{7, 30, "<-- Enter New Date, or ESCape to bypass"}}}),
    Edit(FieldKind::kNumber, 1, kCheckTextMax, offsetof(TransactionRecord, checkNumber),
         {{{8, 30, "<-- Enter New Check Number, or ESCape to bypass"}}}),
    Edit(FieldKind::kText, 2, 30, offsetof(TransactionRecord, description),
         {{{9, 52, "<-- Enter New Descr, "}, {10, 53, "or ESCape to bypass"}}}),
    // Amounts of 9,000,000.00 and more are refused here as on the entry
    // screens: with a leading 9 every total would read them as negative.
    Edit(FieldKind::kAmount, 3, kAmountTextMax, offsetof(TransactionRecord, amount),
         {{{10, 33, "<-- Enter New Amount, or ESCape to bypass"}}}),
    Edit(FieldKind::kKey, 4, 1, offsetof(TransactionRecord, type),
         {{{11, 25, "<-- Enter New Type (C-D-I-S), or ESCape to bypass"}}}),
    Edit(FieldKind::kKey, 5, 1, offsetof(TransactionRecord, printFlag),
         {{{12, 25, "<-- Enter New Print Flag (Y or Blank), "}, {13, 35, "or ESCape to bypass"}}}),
    Edit(FieldKind::kKey, 6, 1, offsetof(TransactionRecord, clearFlag),
         {{{13, 25, "<-- Enter New Clear Flag (Y or Blank), "}, {14, 35, "or ESCape to bypass"}}}),
    Edit(FieldKind::kKey, 7, 1, offsetof(TransactionRecord, bankNumber),
         {{{14, 25, "<-- Enter New Bank Code (1-9), or ESCape to bypass"}}}),
    Edit(FieldKind::kCode, 8, 2, offsetof(TransactionRecord, categoryCode),
         {{{15, 25, "<-- Enter New Category Code, or ESCape to bypass"}}}),
};
static_assert(std::size(kChangeFields) == std::size(kFieldScreens));
constexpr Form kChangeForm{kChangeFields};

constexpr ScreenText kCommandLines[] = {
    {17, 12, "Enter Field Nbr to Change"},
    {18, 21, "or"},
    {19, 12, "Enter A to Accept Updates"},
    {20, 12, "Enter B to Bypass this Entry"},
    {21, 12, "Enter E to Return with No Update (ESCape)"},
};

class ChangeHooks : public FormHooks {
 public:
  explicit ChangeHooks(Norva& n, TransactionRecord& r) : n_(n), r_(r) {}
  char* Record() override { return reinterpret_cast<char*>(&r_); }
  void CodeWindow(int) override { ShowCategoryWindow(n_); }

 private:
  Norva& n_;
  TransactionRecord& r_;
};

void ShowValue(Norva& n, TransactionRecord& r, int index) {
  const FormField& f = kChangeFields[index];
  const char* bytes = reinterpret_cast<const char*>(&r) + f.offset;
  if (f.kind == FieldKind::kAmount) {
    ShowAmount(n, bytes, kAmountDigits, kAmountDecimals, f.row, kValueCol, false);
  } else {
    PutText(n, bytes, f.row, kValueCol, f.kind == FieldKind::kNumber ? 5 : f.width);
  }
}

void DrawChangeScreen(Norva& n, TransactionRecord& r) {
  ShowHeader(n, "A073", kCommandLines);
  for (int i = 0; i < 9; ++i) {
    PutText(n, kFieldScreens[i].label, kFirstFieldRow + i, kLabelCol);
    ShowValue(n, r, i);
  }
}

void ShowEditedField(Norva& n, TransactionRecord& r, int index) {
  const FieldScreen& f = kFieldScreens[index];
  const int row = kFirstFieldRow + index;
  // Blank first: a typed entry can be longer than the value shown, and a
  // minus of a negative amount must not stay behind a positive one.
  FillChars(n, row, kValueCol, f.normalWidth, ' ');
  ShowValue(n, r, index);
  PutText(n, f.label, row, kLabelCol);
  ClearFieldPrompts(n, kChangeFields[index]);
  SetAttr(n, row, kValueCol, f.normalWidth, n.config.normalAttr);
}

enum class Decision { kAccept, kBypass, kDrop };

Decision ChangeEntry(Norva& n, TransactionRecord& r) {
  DrawChangeScreen(n, r);
  for (;;) {
    SetCursor(n, 17, 40);
    const WholeKey k = ReadWholeKey(n);
    ClearMessage(n);
    if (k.extended) {
      ShowError(n, kUnknownType);
      continue;
    }
    char c = Upper(k.code);
    if (k.Is(key::kEscape) || c == 'E') return Decision::kDrop;
    if (c == 'A') return Decision::kAccept;
    if (c == 'B') return Decision::kBypass;
    if (c >= '1' && c <= '9') {
      const int index = c - '1';
      ChangeHooks hooks(n, r);
      EditFormField(n, kChangeForm, index, hooks);
      ShowEditedField(n, r, index);
      continue;
    }
    ShowError(n, kUnknownType);
  }
}

// Offers every match of one search. False when the end of trans.fil was
// reached (or it could not be opened), true to go back to the type prompt.
bool SearchAndChange(Norva& n, CheckbookSession& s, char type, const Criteria& c) {
  if (!ReopenTransactions(n, s)) return false;
  // Each record is tried where it lies in the read buffer; only a match
  // is copied out to be changed.
  while (const char* next = s.trans->NextInPlace()) {
    const auto* in = reinterpret_cast<const TransactionRecord*>(next);
    if (!Matches(*in, n.currentBank, type, c)) continue;
    TransactionRecord r;
    std::memcpy(&r, in, sizeof r);
    switch (ChangeEntry(n, r)) {
      case Decision::kAccept:
        RewriteTransaction(*s.trans, r);
        return true;
      case Decision::kDrop:
        return true;
      case Decision::kBypass:
        break;
    }
  }
  return false;
}

}  // namespace

void RunChangeEntries(Norva& n, CheckbookSession& s) {
  for (;;) {
    char type = AskType(n);
    if (type == 0) break;
    Criteria c;
    if (!AskCriteria(n, c)) continue;
    if (!SearchAndChange(n, s, type, c)) break;
  }
  CloseTransactions(s);
}

}  // namespace norva
