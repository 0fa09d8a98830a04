#include "checkbook/change_entries.h"

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "checkbook/categories.h"
#include "checkbook/entry.h"
#include "checkbook/files.h"
#include "console/digits.h"
#include "console/field_entry.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace norva {
namespace {

constexpr char kTypeTitle[] = "NORVA xxx   CHANGE TRANSACTIONS A07  ";
constexpr char kCriteriaTitle[] = "NORVA xxx   CHANGE TRANSACTIONS A071 ";
constexpr char kChangeTitle[] = "NORVA xxx   CHANGE TRANSACTIONS A073 ";
static_assert(sizeof kTypeTitle == 38 && sizeof kCriteriaTitle == 38 && sizeof kChangeTitle == 38);

constexpr std::string_view kUnknownType = "Unknown Transaction Type";
constexpr int kNameWidth = 30;
constexpr int kAmountTextMax = 11;  // the amount fields: 7 digits, point, 2 digits and one spare
constexpr int kCheckTextMax = 6;
constexpr int kDateMax = 6;

struct ScreenText {
  int row;
  int col;
  std::string_view text;
};

void ShowHeader(Norva& n, const char* title) {
  ClearScreen(n);
  ShowTitle(n, title);
  PutText(n, n.currentBankName, 3, 2, kNameWidth);
}

void PutAll(Norva& n, std::span<const ScreenText> lines) {
  for (const ScreenText& l : lines) PutText(n, l.text, l.row, l.col);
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
  ShowHeader(n, kTypeTitle);
  PutAll(n, kTypeScreen);
  for (;;) {
    SetCursor(n, 9, 37);
    n.host.FlushKeys();
    uint8_t k = ReadKeyEcho(n);
    if (k == key::kExtended) {
      ReadKeyNoEcho(n);  // the scan code is part of this key
      return 0;
    }
    if (k == key::kEscape) return 0;
    char c = Upper(k);
    if (c == 'E') return 0;
    if (c == TransactionType::kCheck || c == TransactionType::kDeposit ||
        c == TransactionType::kInterest || c == TransactionType::kServiceCharge) {
      return c;
    }
    ShowError(n, kUnknownType);
  }
}

// ---------------------------------------------------------------------------
// Amount fields. Every one of them (the amount and check number criteria and
// edits) goes through ReadAmountEntry, as on the entry screens: text that
// makes no money amount is refused with its reason and asked again, never
// cut into a different number.

// A check number typed in an amount field: the five lowest whole-number
// digits of the amount ("123456" gives 23456, "12.5" gives 00012).
void CopyCheckNumber(const char (&amount)[9], char* checkNumber) {
  std::memcpy(checkNumber, amount + 2, 5);
}

// ---------------------------------------------------------------------------
// A071: the search criteria.

struct Criteria {
  bool amountUsed = false;
  char amount[9] = {};
  bool checkNumberUsed = false;
  char checkNumber[5] = {};
  bool dateUsed = false;
  char date[6] = {};
};

constexpr int kCriteriaCol = 33;
constexpr int kCriteriaPromptCol = 44;
constexpr int kCriteriaPromptWidth = 31;
constexpr int kCriteriaPromptFirstRow = 8;
constexpr int kCriteriaPromptLastRow = 14;

struct CriterionScreen {
  int row;
  std::string_view prompt[3];
};
constexpr CriterionScreen kAmountCriterion{
    8,
    {"<-- Enter Amt, press enter, or", "    press enter to bypass, or",
     "    ESCape to return to menu."}};
constexpr CriterionScreen kCheckCriterion{
    10,
    {"<-- Enter Nbr, press enter, or", "    press enter to bypass, or",
     "    ESCape to return to Amt."}};
constexpr CriterionScreen kDateCriterion{
    12,
    {"<-- Enter Date, press enter, or", "    press enter to bypass, or",
     "    ESCape to return to Ck Nbr."}};

constexpr ScreenText kCriteriaScreen[] = {
    {8, 5, "Enter Entry Amount"}, {10, 5, "Enter Check Number"}, {12, 5, "Enter Date"}};

void ShowCriterionPrompt(Norva& n, const CriterionScreen& c) {
  for (int row = kCriteriaPromptFirstRow; row <= kCriteriaPromptLastRow; ++row) {
    FillChars(n, row, kCriteriaPromptCol, kCriteriaPromptWidth, ' ');
  }
  for (int i = 0; i < 3; ++i) PutText(n, c.prompt[i], c.row + i, kCriteriaPromptCol);
}

enum class Answer { kBack, kNext };

Answer AskAmountCriterion(Norva& n, Criteria& c) {
  const int row = kAmountCriterion.row;
  ShowCriterionPrompt(n, kAmountCriterion);
  AmountEntry entry = ReadAmountEntry(n, row, kCriteriaCol, kAmountTextMax, c.amount);
  if (entry == AmountEntry::kEscape) return Answer::kBack;
  c.amountUsed = entry == AmountEntry::kAmount;
  if (c.amountUsed) {
    FillChars(n, row, kCriteriaCol, kAmountTextMax, ' ');
    int shown = ShowAmount(n, c.amount, kAmountDigits, kAmountDecimals, row, kCriteriaCol, false);
    SetAttr(n, row, kCriteriaCol, shown, n.config.normalAttr);
  }
  return Answer::kNext;
}

Answer AskCheckCriterion(Norva& n, Criteria& c) {
  const int row = kCheckCriterion.row;
  ShowCriterionPrompt(n, kCheckCriterion);
  char typed[9];
  AmountEntry entry = ReadAmountEntry(n, row, kCriteriaCol, kCheckTextMax, typed);
  if (entry == AmountEntry::kEscape) {
    SetAttr(n, row, kCriteriaCol, kCheckTextMax, n.config.normalAttr);
    return Answer::kBack;
  }
  c.checkNumberUsed = entry == AmountEntry::kAmount;
  if (c.checkNumberUsed) {
    CopyCheckNumber(typed, c.checkNumber);
    FillChars(n, row, kCriteriaCol, kCheckTextMax, ' ');
    PutText(n, c.checkNumber, row, kCriteriaCol, 5);
  }
  return Answer::kNext;
}

Answer AskDateCriterion(Norva& n, Criteria& c) {
  const int row = kDateCriterion.row;
  ShowCriterionPrompt(n, kDateCriterion);
  for (;;) {
    SetCursor(n, row, kCriteriaCol);
    KeyFlags flags;
    InputBuffer buffer(kDateMax);
    ReadDigits(n, flags, buffer);
    if (flags.Escape()) return Answer::kBack;
    if (buffer.count == 0) {
      c.dateUsed = false;
      return Answer::kNext;
    }
    if (!CheckDateLength(n, buffer.count)) {
      FillChars(n, row, kCriteriaCol, kDateMax, ' ');
      continue;
    }
    ClearMessage(n);
    DateField date = NormalizeDateInput(buffer.chars, buffer.count);
    std::memcpy(c.date, date.data(), sizeof c.date);
    PutText(n, c.date, row, kCriteriaCol, 6);
    c.dateUsed = true;
    return Answer::kNext;
  }
}

// False when the user went back to the type prompt.
bool AskCriteria(Norva& n, Criteria& c) {
  c = Criteria{};
  ShowHeader(n, kCriteriaTitle);
  PutAll(n, kCriteriaScreen);
  for (int row = kCriteriaPromptFirstRow; row <= kCriteriaPromptLastRow; ++row) {
    SetAttr(n, row, kCriteriaPromptCol, kCriteriaPromptWidth, n.config.normalAttr);
  }
  using Step = Answer (*)(Norva&, Criteria&);
  static constexpr Step kSteps[] = {AskAmountCriterion, AskCheckCriterion, AskDateCriterion};
  int step = 0;
  while (step < 3) {
    if (kSteps[step](n, c) == Answer::kNext) {
      ++step;
    } else if (step-- == 0) {
      return false;
    }
  }
  return true;
}

bool Matches(const TransactionRecord& r, char bank, char type, const Criteria& c) {
  if (IsDeletedRecord(r.date) || r.bankNumber != bank || r.type != type) return false;
  if (c.amountUsed && std::memcmp(r.amount, c.amount, sizeof r.amount) != 0) return false;
  if (c.checkNumberUsed && std::memcmp(r.checkNumber, c.checkNumber, sizeof r.checkNumber) != 0)
    return false;
  if (c.dateUsed && std::memcmp(r.date, c.date, sizeof r.date) != 0) return false;
  return true;
}

// ---------------------------------------------------------------------------
// A073: the change screen.

enum class EditKind { kDate, kCheckNumber, kText, kAmount, kKey, kCategory };

struct FieldScreen {
  std::string_view label;
  size_t offset;    // in the TransactionRecord
  int width;        // bytes of the field
  int normalWidth;  // value cells turned back to normalAttr after an edit
  EditKind kind;
  ScreenText prompt[2];
};

constexpr int kLabelCol = 2;
constexpr int kValueCol = 22;
constexpr int kFirstFieldRow = 7;

constexpr FieldScreen kFields[] = {
    {"1 Date",
     offsetof(TransactionRecord, date),
     6,
     8,
     EditKind::kDate,
     {{7, 30, "<-- Enter New Date, or ESCape to bypass"}}},
    {"2 Check Number",
     offsetof(TransactionRecord, checkNumber),
     5,
     7,
     EditKind::kCheckNumber,
     {{8, 30, "<-- Enter New Check Number, or ESCape to bypass"}}},
    {"3 Descr",
     offsetof(TransactionRecord, description),
     30,
     32,
     EditKind::kText,
     {{9, 52, "<-- Enter New Descr, "}, {10, 53, "or ESCape to bypass"}}},
    {"4 Amount",
     offsetof(TransactionRecord, amount),
     9,
     12,
     EditKind::kAmount,
     {{10, 33, "<-- Enter New Amount, or ESCape to bypass"}}},
    {"5 Type",
     offsetof(TransactionRecord, type),
     1,
     3,
     EditKind::kKey,
     {{11, 25, "<-- Enter New Type (C-D-I-S), or ESCape to bypass"}}},
    {"6 Print Flag",
     offsetof(TransactionRecord, printFlag),
     1,
     3,
     EditKind::kKey,
     {{12, 25, "<-- Enter New Print Flag (Y or Blank), "}, {13, 35, "or ESCape to bypass"}}},
    {"7 Clear Flag",
     offsetof(TransactionRecord, clearFlag),
     1,
     3,
     EditKind::kKey,
     {{13, 25, "<-- Enter New Clear Flag (Y or Blank), "}, {14, 35, "or ESCape to bypass"}}},
    {"8 Bank",
     offsetof(TransactionRecord, bankNumber),
     1,
     3,
     EditKind::kKey,
     {{14, 25, "<-- Enter New Bank Code (1-9), or ESCape to bypass"}}},
    {"9 Category Code",
     offsetof(TransactionRecord, categoryCode),
     2,
     4,
     EditKind::kCategory,
     {{15, 25, "<-- Enter New Category Code, or ESCape to bypass"}}},
};

constexpr ScreenText kCommandLines[] = {
    {17, 12, "Enter Field Nbr to Change"},
    {18, 21, "or"},
    {19, 12, "Enter A to Accept Updates"},
    {20, 12, "Enter B to Bypass this Entry"},
    {21, 12, "Enter E to Return with No Update (ESCape)"},
};

char* FieldBytes(TransactionRecord& r, const FieldScreen& f) {
  return reinterpret_cast<char*>(&r) + f.offset;
}

void ShowValue(Norva& n, TransactionRecord& r, int index) {
  const FieldScreen& f = kFields[index];
  int row = kFirstFieldRow + index;
  if (f.kind == EditKind::kAmount) {
    ShowAmount(n, r.amount, kAmountDigits, kAmountDecimals, row, kValueCol, false);
  } else {
    PutText(n, FieldBytes(r, f), row, kValueCol, f.width);
  }
}

void DrawChangeScreen(Norva& n, TransactionRecord& r) {
  ShowHeader(n, kChangeTitle);
  for (int i = 0; i < 9; ++i) {
    PutText(n, kFields[i].label, kFirstFieldRow + i, kLabelCol);
    ShowValue(n, r, i);
  }
  PutAll(n, kCommandLines);
}

// One key for a single-character field: 0 for Escape, else the key as
// typed. An extended key is no character: it beeps and is asked again,
// rather than storing its 0 byte and taking its scan code for the next
// command.
uint8_t ReadFieldKey(Norva& n) {
  for (;;) {
    uint8_t k = ReadKeyNoEcho(n);
    if (k == key::kEscape) return 0;
    if (k != key::kExtended) return k;
    ReadKeyNoEcho(n);
    Beep(n);
  }
}

// Reads a new value for field `index` into the record; Escape keeps the old
// one, an empty entry asks again.
void EditField(Norva& n, TransactionRecord& r, int index) {
  const FieldScreen& f = kFields[index];
  const int row = kFirstFieldRow + index;
  char* bytes = FieldBytes(r, f);
  for (;;) {
    SetCursor(n, row, kValueCol);
    KeyFlags flags;
    InputBuffer buffer;
    switch (f.kind) {
      case EditKind::kKey: {
        uint8_t k = ReadFieldKey(n);
        if (k != 0) *bytes = static_cast<char>(k);
        return;
      }
      case EditKind::kDate:
        buffer = InputBuffer(kDateMax);
        ReadDigits(n, flags, buffer);
        if (flags.Escape()) return;
        if (buffer.count == 0 || !CheckDateLength(n, buffer.count)) continue;
        std::memcpy(bytes, NormalizeDateInput(buffer.chars, buffer.count).data(), f.width);
        return;
      case EditKind::kCheckNumber: {
        char typed[9];
        AmountEntry entry = ReadAmountEntry(n, row, kValueCol, kCheckTextMax, typed);
        if (entry == AmountEntry::kEscape) return;
        if (entry == AmountEntry::kEmpty) continue;
        CopyCheckNumber(typed, bytes);
        return;
      }
      case EditKind::kAmount:
        // Amounts of 9,000,000.00 and more are refused here as on the entry
        // screens: with a leading 9 every total would read them as negative.
        // Escape leaves r.amount untouched.
        if (ReadAmountEntry(n, row, kValueCol, kAmountTextMax, r.amount) == AmountEntry::kEmpty)
          continue;
        return;
      case EditKind::kText:
      case EditKind::kCategory:
        buffer = InputBuffer(static_cast<uint8_t>(f.width + 1));
        ReadText(n, flags, buffer);
        if (flags.Escape()) return;
        if (f.kind == EditKind::kCategory && flags.F(1)) {
          ShowCategoryWindow(n);
          FillChars(n, row, kValueCol, f.width, ' ');
          continue;
        }
        if (buffer.count == 0) continue;
        std::memset(bytes, ' ', f.width);
        std::memcpy(bytes, buffer.chars, buffer.count);
        return;
    }
  }
}

void ShowEditedField(Norva& n, TransactionRecord& r, int index) {
  const FieldScreen& f = kFields[index];
  const int row = kFirstFieldRow + index;
  // Blank first: a typed entry can be longer than the value shown, and a
  // minus of a negative amount must not stay behind a positive one.
  FillChars(n, row, kValueCol, f.normalWidth, ' ');
  ShowValue(n, r, index);
  PutText(n, f.label, row, kLabelCol);
  for (const ScreenText& p : f.prompt)
    FillChars(n, p.row, p.col, static_cast<int>(p.text.size()), ' ');
  SetAttr(n, row, kValueCol, f.normalWidth, n.config.normalAttr);
}

enum class Decision { kAccept, kBypass, kDrop };

Decision ChangeEntry(Norva& n, TransactionRecord& r) {
  DrawChangeScreen(n, r);
  for (;;) {
    SetCursor(n, 17, 40);
    uint8_t k = ReadKeyNoEcho(n);
    ClearMessage(n);
    if (k == key::kExtended) {
      ReadKeyNoEcho(n);
      ShowError(n, kUnknownType);
      continue;
    }
    char c = Upper(k);
    if (k == key::kEscape || c == 'E') return Decision::kDrop;
    if (c == 'A') return Decision::kAccept;
    if (c == 'B') return Decision::kBypass;
    if (c >= '1' && c <= '9') {
      int index = c - '1';
      for (const ScreenText& p : kFields[index].prompt) PutText(n, p.text, p.row, p.col);
      EditField(n, r, index);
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
  TransactionRecord r;
  while (ReadNextTransaction(*s.trans, r)) {
    if (!Matches(r, n.currentBank, type, c)) continue;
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
