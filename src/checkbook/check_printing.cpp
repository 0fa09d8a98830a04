#include "checkbook/check_printing.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "checkbook/categories.h"
#include "checkbook/recurring.h"
#include "console/digit_string.h"
#include "console/digits.h"
#include "console/field_entry.h"
#include "console/keyboard.h"
#include "console/print.h"
#include "console/screen.h"
#include "household/files.h"
#include "ui/form.h"
#include "ui/layout.h"
#include "ui/record_file_manager.h"

namespace norva {
namespace {

constexpr int kNameWidth = 30;
constexpr int kPromptRow = 16;
constexpr int kPromptCol = 14;
constexpr int kPromptWidth = 42;
constexpr int kPromptLines = 4;

enum FieldIndex {
  kDateField,
  kNumberField,
  kPayee1,
  kPayee2,
  kPayee3,
  kPayee4,
  kAmountField,
  kMemoField,
  kCategoryField
};

using PromptLines = std::array<PlacedText, 3>;

constexpr PromptLines Prompts(std::string_view a, std::string_view b, std::string_view c = "") {
  return {{{kPromptRow, kPromptCol, a},
           {kPromptRow + 1, kPromptCol, b},
           {kPromptRow + 2, kPromptCol, c}}};
}

constexpr int NameOffset(int line) {
  return static_cast<int>(offsetof(RecurringCheckRecord, nameLines)) + line * kNameWidth;
}

constexpr FormField PayeeLine(int line, const PromptLines& prompts) {
  return {.kind = FieldKind::kText,
          .row = 8 + line,
          .col = 22,
          .width = kNameWidth,
          .offset = NameOffset(line),
          .prompts = prompts,
          // The form may become a recurring record, whose first byte FFh
          // would mark it deleted.
          .chars = line == 0 ? TextChars::kKeyField : TextChars::kPrintable};
}

constexpr PromptLines kNextLinePrompts =
    Prompts("Enter Data, press enter, or", "ESCape for previous line.");

// The date and check number go to the transaction (the hooks take them);
// the rest is the form, laid out as a recurring check.
constexpr FormField kFields[] = {
    {.kind = FieldKind::kDate,
     .row = 6,
     .col = 20,
     .width = 6,
     .prompts = Prompts("Press Enter to accept, or", "Enter Date (mmddyy) and press enter, or",
                        "ESCape to end Check Print.")},
    {.kind = FieldKind::kNumber,
     .row = 6,
     .col = 64,
     .width = 6,
     .prompts = Prompts("Press Enter to accept number as is, or",
                        "Enter Check Number, press enter, or", "ESCape to return to Date Entry.")},
    PayeeLine(0, Prompts("Enter Data, press enter, or", "F7 to look up recurring checks, or",
                         "ESCape to return to Check Number Entry")),
    PayeeLine(1, kNextLinePrompts),
    PayeeLine(2, kNextLinePrompts),
    PayeeLine(3, kNextLinePrompts),
    {.kind = FieldKind::kAmount,
     .row = 8,
     .col = 59,
     .width = 11,
     .offset = offsetof(RecurringCheckRecord, amount),
     .prompts = Prompts("Press Enter to accept, or", "Enter Check Amount, press enter, or",
                        "ESCape to return to Pay To.")},
    {.kind = FieldKind::kText,
     .row = 13,
     .col = 19,
     .width = 20,
     .offset = offsetof(RecurringCheckRecord, memo),
     .prompts = Prompts("Press Enter to accept, or", "Enter Memo, press enter, or",
                        "ESCape to return to Check Amount.")},
    {.kind = FieldKind::kCode,
     .row = 13,
     .col = 55,
     .width = 2,
     .offset = offsetof(RecurringCheckRecord, categoryCode),
     .prompts = Prompts("Press Enter to accept, or", "Enter Category Code, press enter, or",
                        "ESCape to return to Memo."),
     .showAfterWindow = true},
};
constexpr PlacedText kCategoryLastPrompt{kPromptRow + 3, kPromptCol, "F1 to see Category Codes"};
constexpr PromptLines kActionPrompts =
    Prompts("F9 Add this item to Recurring Check File.", "F10 Print Check",
            "ESCape to return to Category Entry.");

constexpr Form kForm{.fields = kFields,
                     .promptArea = {kPromptRow, kPromptCol, kPromptWidth, kPromptLines},
                     .restartAtFirst = true,
                     .functionKeys = true};

constexpr LayoutBox kBoxes[] = {{5, 12, 14, 70, ConfigAttr::kEntry, /*fillInside=*/true,
                                 /*shadow=*/true}};
constexpr PlacedText kLabels[] = {{6, 14, "Date"},    {6, 55, "Check Nr"},
                                  {8, 14, "Pay To:"}, {8, 52, "Amount"},
                                  {13, 14, "Memo"},   {13, 41, "Category Code"}};
constexpr ScreenLayout kLayout{"PRINT CHECKS", "P01", kBoxes, {}, kLabels};

// The lookup window: the payee of each recurring check.
constexpr PlacedText kPickerTexts[] = {{20, 5, "Move Highlight to desired item and"},
                                       {21, 5, "Press Enter, or"},
                                       {22, 5, "Press ESCape to Return to prior screen"}};
constexpr ListColumn kPickerColumns[] = {{ListColumn::kText, NameOffset(0), kNameWidth, 5}};
constexpr RecordPicker kPicker{kPickerTexts, kPickerColumns};

constexpr int kPauseWidth = 54;

// The form as a recurring record holds it, made safe to print and to
// record: a control character of a file's text is a space, an amount is
// digits (a blank, as the placeholder has, is 0, as the arithmetic reads
// it; taken as it lies, the blank would reach the check and trans.fil),
// and an amount that would read as negative is 0.
void CleanLoadedRecord(RecurringCheckRecord& r) {
  auto clean = [](char* text, size_t width) {
    for (size_t i = 0; i < width; ++i) {
      if (static_cast<unsigned char>(text[i]) < 0x20) text[i] = ' ';
    }
  };
  for (auto& line : r.nameLines) clean(line, sizeof line);
  clean(r.memo, sizeof r.memo);
  clean(r.categoryCode, sizeof r.categoryCode);
  for (char& c : r.amount) {
    if (c < '0' || c > '9') c = '0';
  }
  if (IsNegativeDigits(r.amount)) std::memset(r.amount, '0', sizeof r.amount);
}

void PrintText(Norva& n, int col, const char* text, int len) {
  ClearPrintLine(n);
  PutPrintText(n, col, text, len);
  PrintTheLine(n);
}

void PrintBlanks(Norva& n, int count) {
  for (int i = 0; i < count; ++i) PrintBlankLine(n);
}

class CheckRun : public FormHooks {
 public:
  CheckRun(Norva& n, CheckbookSession& s, std::unique_ptr<RecordFile> recur)
      : n_(n), s_(s), recur_(std::move(recur)) {}

  void Run() { RunForm(n_, kForm, *this); }

 private:
  CheckNumberEntry& Working() { return WorkingEntry(n_, s_); }
  char* Record() override { return reinterpret_cast<char*>(&form_); }

  void Start() override {
    // The next number is figured once a check, from the last one printed;
    // Escape back to the date keeps the one typed at the check number.
    if (newCheck_) {
      const CheckNumberEntry copy = Working();
      using CheckNumber = DigitString<5, 0>;
      (CheckNumber(copy.lastCheckNumber) + CheckNumber("00001")).CopyTo(next_);
      newCheck_ = false;
    }
    DrawLayout(n_, kLayout);
    PutText(n_, n_.currentBankName, 4, 14, sizeof n_.currentBankName);
    if (writeError_) {
      ShowError(n_, *writeError_);
      writeError_.reset();
    }
  }

  void BeforeRead(int field) override {
    const FormField& f = kFields[field];
    switch (field) {
      case kDateField:
        ShowNumber(next_);
        PutText(n_, Working().lastDate, f.row, f.col, 6);
        return;
      case kNumberField:
        return;
      case kAmountField:
        std::memcpy(form_.lastDate, date_, sizeof date_);
        std::memcpy(form_.checkNumber, number_, sizeof number_);
        return;
      case kCategoryField:
        PutPlaced(n_, kCategoryLastPrompt);
        break;
      default:
        break;
    }
    // Enter alone keeps a text field as it is.
    std::memcpy(kept_, Record() + f.offset, static_cast<size_t>(f.width));
  }

  FormStep Accepted(int field, const FieldValue& value) override {
    const FormField& f = kFields[field];
    switch (field) {
      case kDateField:
        // The last date offered must name a day as a typed one must.
        if (value.empty && !CheckCalendarDate(n_, Working().lastDate)) return FormStep::kRetry;
        std::memcpy(date_, value.empty ? Working().lastDate : value.bytes, sizeof date_);
        PutText(n_, date_, f.row, f.col, sizeof date_);
        ClearMessage(n_);
        return FormStep::kNext;
      case kNumberField:
        if (value.empty) {
          std::memcpy(number_, next_, sizeof number_);
        } else {
          std::memcpy(number_, value.bytes, sizeof number_);
          std::memcpy(next_, number_, sizeof next_);
        }
        ShowNumber(number_);
        ClearForm();
        return FormStep::kNext;
      case kAmountField:
        ShowFieldValue(n_, f, Record());
        return FormStep::kNext;
      default:
        break;
    }
    if (value.empty) {
      std::memcpy(Record() + f.offset, kept_, static_cast<size_t>(f.width));
      ShowFieldValue(n_, f, Record());
    }
    return field == kCategoryField ? Action() : FormStep::kNext;
  }

  // A function key ends a field as Enter alone does; F7 at the first pay-to
  // line opens the recurring checks.
  FormStep FunctionKey(int field, int key) override {
    if (field == kPayee1 && key == 7) return LookUp();
    return Accepted(field, FieldValue{.empty = true});
  }

  void Escaped(int field) override {
    switch (field) {
      case kDateField:
      case kNumberField:
        return;
      case kPayee2:
        // Back to the first line with the whole form cleared.
        ClearForm();
        return;
      default:
        ShowFieldValue(n_, kFields[field], Record());
        return;
    }
  }

  void CodeWindow(int) override { ShowCategoryWindow(n_); }

  int GoToField() override { return kAmountField; }

  void ShowNumber(const char* number) {
    const FormField& f = kFields[kNumberField];
    BlankCells(n_, f.row, f.col, f.width);
    PutText(n_, number, f.row, f.col, 5);
  }

  // A new form: blank but for the check number, linked to no recurring
  // check.
  void ClearForm() {
    std::memset(&form_, ' ', sizeof form_);
    std::memset(form_.amount, '0', sizeof form_.amount);
    std::memcpy(form_.checkNumber, number_, sizeof number_);
    link_ = -1;
    for (int line = 0; line < 4; ++line) BlankCells(n_, 8 + line, 22, kNameWidth);
    BlankCells(n_, 8, 59, 10);
    BlankCells(n_, 13, 19, 20);
    BlankCells(n_, 13, 55, 2);
  }

  FormStep LookUp() {
    // A deleted record cannot be picked (the window beeps at it): it is no
    // longer one of the household's checks, and its first byte, the mark,
    // would be the payee's first letter.
    const int64_t index = PickRecord(n_, kRecurringProfile, *recur_, kPicker);
    RecurringCheckRecord record;
    if (index < 0 || !recur_->Read(index, &record)) {
      ClearForm();
      return FormStep::kAgain;
    }
    CleanLoadedRecord(record);
    form_ = record;
    std::memcpy(form_.lastDate, date_, sizeof date_);
    std::memcpy(form_.checkNumber, number_, sizeof number_);
    link_ = index;
    for (int field : {kPayee1, kPayee2, kPayee3, kPayee4, kAmountField, kMemoField, kCategoryField})
      ShowFieldValue(n_, kFields[field], Record());
    return FormStep::kGoTo;
  }

  // The form complete: F9 stores it as a recurring check, F10 prints it,
  // Escape goes back to the category.
  FormStep Action() {
    for (;;) {
      for (int line = 0; line < kPromptLines; ++line) {
        BlankCells(n_, kPromptRow + line, kPromptCol, kPromptWidth);
      }
      for (const PlacedText& p : kActionPrompts) PutPlaced(n_, p);
      const WholeKey k = ReadWholeKey(n_);
      if (k.Is(key::kEscape)) return FormStep::kAgain;
      if (k.extended && k.code == key::kF9) {
        AddToRecurring();
      } else if (k.extended && k.code == key::kF10) {
        if (PrintAndRecord()) return FormStep::kRestart;
      } else {
        Beep(n_);
      }
    }
  }

  void AddToRecurring() {
    if (recur_->Append(&form_)) {
      link_ = recur_->Cursor() - 1;
    } else {
      ShowError(n_, "Write Error RECUR.FIL");
    }
  }

  // F10. Only a check that reached the printer whole is recorded: one whose
  // printout failed is told, changes nothing, and its form waits at this
  // step to be printed again. False then.
  bool PrintAndRecord() {
    PrintCheck();
    if (!EndPrintJob(n_)) {
      ClearMessage(n_);
      return false;
    }
    if (link_ >= 0 && !recur_->Rewrite(link_, &form_)) writeError_ = "Write Error RECUR.FIL";
    std::memcpy(Working().lastDate, form_.lastDate, sizeof form_.lastDate);
    if (std::memcmp(form_.checkNumber, "00000", 5) != 0) {
      std::memcpy(Working().lastCheckNumber, form_.checkNumber, 5);
    }
    TransactionRecord t = BlankTransaction();
    std::memcpy(t.date, form_.lastDate, sizeof t.date);
    std::memcpy(t.checkNumber, form_.checkNumber, sizeof t.checkNumber);
    std::memcpy(t.description, form_.nameLines[0], sizeof t.description);
    std::memcpy(t.amount, form_.amount, sizeof t.amount);
    t.type = TransactionType::kCheck;
    std::memcpy(t.categoryCode, form_.categoryCode, sizeof t.categoryCode);
    t.bankNumber = n_.currentBank;
    // Told on the next form, so that a check printed is never left
    // unrecorded without a word.
    if (!s_.trans || !AppendTransaction(*s_.trans, t)) writeError_ = "Write Error TRANS.FIL";
    newCheck_ = true;
    return true;
  }

  void AlignmentPause() {
    PutText(n_, "Check printer alignment.  If OK, enter G.", 21, 5);
    PutText(n_, "Press any other key to pause again for the next check.", 22, 5);
    Beep(n_);
    const WholeKey k = ReadWholeKey(n_);
    if (!k.extended && std::toupper(k.code) == 'G') aligned_ = true;
    BlankCells(n_, 21, 5, kPauseWidth);
    BlankCells(n_, 22, 5, kPauseWidth);
  }

  // The check and its stub, 42 lines; continuous forms, so no form feed.
  void PrintCheck() {
    const std::string date = FillDigitTemplate(form_.lastDate, kDateTemplate);
    const std::string amount = FillDigitTemplate(form_.amount, kAmountTemplate);
    PrintText(n_, 0, "***", 3);
    PrintBlanks(n_, 4);
    if (!aligned_) AlignmentPause();
    PrintText(n_, 69, form_.checkNumber, 5);
    const std::string words = AmountInWords(form_.amount);
    PrintText(n_, 9, words.data(), static_cast<int>(words.size()));
    PrintBlanks(n_, 1);
    ClearPrintLine(n_);
    PutPrintText(n_, 51, date);
    PutPrintText(n_, 65, amount);
    // The dollar sign goes in the first blank place left of the figures.
    int dollar = 64;
    for (int col = 76; col > 76 - 12; --col) {
      if (n_.printLine.text[col] == ' ') {
        dollar = col;
        break;
      }
    }
    n_.printLine.text[dollar] = '$';
    PrintTheLine(n_);
    PrintBlanks(n_, 1);
    for (const auto& line : form_.nameLines) PrintText(n_, 9, line, kNameWidth);
    PrintBlanks(n_, 1);
    PrintText(n_, 4, form_.memo, sizeof form_.memo);
    PrintBlanks(n_, 4);
    // The stub.
    PrintText(n_, 75, form_.checkNumber, 5);
    PrintBlanks(n_, 4);
    ClearPrintLine(n_);
    PutPrintText(n_, 9, form_.nameLines[0], kNameWidth);
    PutPrintText(n_, 53, date);
    PutPrintText(n_, 64, amount);
    PrintTheLine(n_);
    for (int line = 1; line < 4; ++line) PrintText(n_, 9, form_.nameLines[line], kNameWidth);
    PrintBlanks(n_, 1);
    PrintText(n_, 4, form_.memo, sizeof form_.memo);
    PrintBlanks(n_, 11);
  }

  Norva& n_;
  CheckbookSession& s_;
  std::unique_ptr<RecordFile> recur_;
  RecurringCheckRecord form_{};
  char date_[6] = {'0', '0', '0', '0', '0', '0'};  // of the check, as for its transaction
  char number_[5] = {'0', '0', '0', '0', '0'};
  char next_[5] = {'0', '0', '0', '0', '1'};
  char kept_[kNameWidth] = {};
  int64_t link_ = -1;     // the recurring record the form came from or went to
  bool aligned_ = false;  // G pressed at an alignment pause of this run
  bool newCheck_ = true;  // the next Start begins a check: next_ is figured
  std::optional<std::string_view> writeError_;
};

// recur.fil open, created with its placeholder when missing.
bool OpenRecurring(Norva& n, std::unique_ptr<RecordFile>* file) {
  switch (RecordFile::OpenOrCreate(n.host.Files(), kRecurringFileName, sizeof(RecurringCheckRecord),
                                   file)) {
    case OpenResult::kOk:
      return true;
    case OpenResult::kNotFound: {
      RecurringCheckRecord placeholder;
      MakePlaceholder(n, kRecurringProfile, reinterpret_cast<char*>(&placeholder));
      (*file)->Append(&placeholder);
      return true;
    }
    case OpenResult::kFailed:
      break;
  }
  return false;
}

}  // namespace

std::string FillDigitTemplate(const char* digits, std::string_view tmpl) {
  std::string out;
  bool started = false;
  for (const char t : tmpl) {
    switch (t) {
      case ' ': {
        const char d = *digits++;
        if (started || d != '0') {
          out += d;
          started = true;
        } else {
          out += ' ';
        }
        break;
      }
      case ',':
        out += started ? ',' : ' ';
        break;
      case '.':
        out += '.';
        started = true;
        break;
      case 'E':
        out += ' ';
        return out;
      default:
        out += t;
        break;
    }
  }
  return out;
}

std::string AmountInWords(const char* amount) {
  // A group of three digits without its leading zeros.
  auto group = [](const char* g) {
    int first = 0;
    while (first < 2 && g[first] == '0') ++first;
    return std::string(g + first, static_cast<size_t>(3 - first));
  };
  auto zero = [](const char* g) { return std::memcmp(g, "000", 3) == 0; };
  std::string words;
  bool written = false;
  if (amount[0] != '0') {
    words += amount[0];
    words += " Million ";
    written = true;
  }
  if (!zero(amount + 1)) {
    words += group(amount + 1) + " Thousand ";
    written = true;
  }
  if (!zero(amount + 4)) {
    words += group(amount + 4) + " Dollars and ";
  } else if (written) {
    words += "Dollars and ";
  }
  words += std::string(amount + 7, 2) + " Cents ";
  return words;
}

void RunCheckPrinting(Norva& n, CheckbookSession& s, const std::function<void()>& saveTable) {
  if (RefuseMissingWithCopy(n, kRecurringProfile)) return;
  std::unique_ptr<RecordFile> recur;
  if (!OpenRecurring(n, &recur)) {
    ShowOpenError(n, kTransactionFileName);
    return;
  }
  if (!ReopenTransactions(n, s)) {
    recur.reset();
    return;
  }
  CheckRun(n, s, std::move(recur)).Run();
  saveTable();
  CloseTransactions(s);
}

}  // namespace norva
