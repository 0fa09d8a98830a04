#include "yearend/year_end.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"
#include "ui/form.h"
#include "ui/layout.h"
#include "yearend/close_year.h"

namespace norva {
namespace {

constexpr int kTextTop = 5;
constexpr int kTextLeft = 6;
constexpr int kTextWidth = 68;

constexpr LayoutBox kExplanationBox[] = {{4, 5, 18, 74, ConfigAttr::kMenu}};

constexpr PlacedText kExplanation[] = {
    {5, 6, "Year End processing involves taking all cleared transactions for the"},
    {6, 6, "previous year (and prior) and storing them in an archive file.  The"},
    {7, 6, "new year's transactions, any uncleared items, and balance forward"},
    {8, 6, "records are retained in the current file.  Uncleared prior years"},
    {9, 6, "transactions are changed to a category code of ZZ so that the new"},
    {10, 6, "year's budgets will not be affected.  All banks are processed."},
    {12, 6, "Before running the Year End process, you should make sure that"},
    {13, 6, "everything is in balance and all cleared items are properly coded."},
    {15, 6, "You will be asked to enter a two-digit year for last year.  For"},
    {16, 6, "example for 1985 and prior enter 85.  All cleared transactions for"},
    {17, 6, "1985 and prior will be stored in a file named TRANS.A85."},
    {20, 21, "Enter G (F2) to Go Ahead"},
    {21, 21, "Enter E (ESC) to Return to prior menu"},
};

constexpr ScreenLayout kScreen{"YEAR END PROCESSING", "Z01", kExplanationBox, {}, kExplanation};

constexpr int kChoiceTop = 20;
constexpr int kChoiceLeft = 21;
constexpr int kChoiceWidth = 37;

// The year field and its prompts.
constexpr FormField kYearField[] = {{
    .kind = FieldKind::kText,
    .row = 23,
    .col = 60,
    .width = 2,
    .prompts = {{{23, 21, "Enter two-digits for last year - yy"},
                 {24, 40, "ESCape to return to prior Menu"}}},
}};
constexpr Form kYearForm{kYearField};

// Messages at row 24, column 1, in the cells left of the Escape prompt.
constexpr int kMessageRow = 24;
constexpr int kMessageCol = 1;
constexpr int kMessageWidth = 38;
constexpr std::string_view kInvalidYear = "Invalid year entered.";
constexpr std::string_view kNoTransactionFile = "Error - No Transaction File Found";
constexpr std::string_view kFailed = "Error - Disk Error, Nothing Changed";
constexpr std::string_view kNotConfirmed = "Year End Done - Folder Sync Failed";
// Said across the whole row; the mark is settled by the next item chosen.
constexpr std::string_view kNotUndone = "Disk Error - Records In TRANS.A85 And Still In TRANS.FIL";
constexpr std::string_view kMarkDamaged = "Error - YEAREND.JOB Damaged";

void ShowYearMessage(Norva& n, std::string_view text) {
  PutPadded(n, text, kMessageRow, kMessageCol, kMessageWidth);
  Beep(n);
}

// The archive refused for a piece of a record at its end, named as the
// explanation names archives: "Error - TRANS.A85 Has A Partial Record".
std::string DamagedArchiveMessage(const char year[2]) {
  return std::string("Error - TRANS.A") + year[0] + year[1] + " Has A Partial Record";
}

// "Year End 85 interrupted - undone" and the like; `year` may be unknown.
std::string InterruptedMessage(const Settled& settled, std::string_view what) {
  std::string text = "Year End ";
  if (settled.yearKnown) text += std::string(settled.year, 2) + " ";
  return text + "interrupted - " + std::string(what);
}

// The archive's name in the message of a closing that could not be undone.
std::string NotUndoneMessage(const char year[2]) {
  std::string text(kNotUndone);
  const size_t at = text.find("A85");
  text[at + 1] = year[0];
  text[at + 2] = year[1];
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a year may be closed after settling: not while a mark stays.
bool Settles(SettleResult result) {
  return result != SettleResult::kFailed && result != SettleResult::kDamaged;
}

void DrawExplanation(Norva& n) {
  DrawLayout(n, kScreen);
  for (int row = kTextTop; row < kTextTop + 13; ++row)
    SetAttr(n, row, kTextLeft, kTextWidth, n.config.entryAttr);
}

// Step 1: G or F2 goes on (true), E or Escape leaves (false); any other key
// beeps and shows the screen again.
bool AskToGoAhead(Norva& n) {
  for (;;) {
    DrawExplanation(n);
    Beep(n);
    const WholeKey k = ReadWholeKey(n);
    if (k.extended ? k.code == key::kF2 : (k.code == 'G' || k.code == 'g')) return true;
    if (!k.extended && (k.code == 'E' || k.code == 'e' || k.code == key::kEscape)) return false;
    Beep(n);
  }
}

// Steps 2 to 9: the year, then the closing; a refusal or a failed closing
// shows its message and asks again.
class YearHooks : public FormHooks {
 public:
  explicit YearHooks(Norva& n) : n_(n) {}

  void Start() override {
    for (int row = kChoiceTop; row < kChoiceTop + 2; ++row)
      SetPlainAttr(n_, row, kChoiceLeft, kChoiceWidth);
  }

  FormStep Accepted(int, const FieldValue& value) override {
    const char* year = value.bytes;
    if (value.size != 2 || !IsDigit(year[0]) || !IsDigit(year[1])) {
      ShowYearMessage(n_, kInvalidYear);
      return FormStep::kRestart;
    }
    switch (CloseYear(n_.host.Files(), year, n_.centuryPivot)) {
      case CloseYearResult::kDone:
        return FormStep::kFinish;
      case CloseYearResult::kNotUndone:
        PutPadded(n_, NotUndoneMessage(year), kMessageRow, kMessageCol, kScreenCols - kMessageCol);
        Beep(n_);
        WaitForAnyKey(n_);
        return FormStep::kFinish;
      case CloseYearResult::kInterrupted: {
        // A mark that a closing of this run left behind (its folder sync
        // failed, or the mark could not be removed).
        const SettleResult settled = SettleInterruptedYearEnd(n_);
        return Settles(settled) ? FormStep::kRestart : FormStep::kFinish;
      }
      case CloseYearResult::kNoTransactionFile:
        ShowYearMessage(n_, kNoTransactionFile);
        break;
      case CloseYearResult::kArchiveDamaged:
        ShowYearMessage(n_, DamagedArchiveMessage(year));
        break;
      case CloseYearResult::kFailed:
        ShowYearMessage(n_, kFailed);
        break;
      case CloseYearResult::kNotConfirmed:
        ShowYearMessage(n_, kNotConfirmed);
        break;
    }
    return FormStep::kRestart;
  }

 private:
  Norva& n_;
};

}  // namespace

SettleResult SettleInterruptedYearEnd(Norva& n) {
  const Settled settled = SettleInterruptedClosing(n.host.Files());
  std::string message;
  switch (settled.result) {
    case SettleResult::kNone:
      return settled.result;
    case SettleResult::kUndone:
      message = InterruptedMessage(settled, "undone");
      break;
    case SettleResult::kFinished:
      message = InterruptedMessage(settled, "finished");
      break;
    case SettleResult::kFailed:
      message = InterruptedMessage(settled, "Disk Error");
      break;
    case SettleResult::kDamaged:
      message = kMarkDamaged;
      break;
  }
  ShowYearMessage(n, message);
  WaitForAnyKey(n);
  return settled.result;
}

void RunYearEnd(Norva& n) {
  DrawExplanation(n);
  if (!Settles(SettleInterruptedYearEnd(n))) return;
  if (!AskToGoAhead(n)) return;
  YearHooks hooks(n);
  RunForm(n, kYearForm, hooks);
}

}  // namespace norva
