/*
 * Takes a statement amount from the user, walks the transactions and sets the two totals side by
 * side. RunBalanceCheckbook drives this as a loop: prompt, WalkTransactions, then ShowResult, with
 * an escaped question leading back to the prompt. During the walk, items already marked go
 * straight into a ClearedSum, while unmarked ones pass through AskCleared first. Both totals are
 * arrays of nine digit characters owned by the loop, and the sum reaches its array for good only
 * when the ClearedSum is destroyed.
 */
#include "checkbook/balance.h"

#include <cstring>

#include "console/digit_string.h"
#include "console/digits.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "household/files.h"
#include "ui/fields.h"
#include "ui/layout.h"

namespace norva {
namespace {

constexpr char kName[] = "CHECKBOOK BALANCE";
constexpr char kEscapeHint[] = "ESCape-Return to Menu";
constexpr int kLineWidth = 80;
constexpr int kLineShown = 75;

// Clears the whole screen, so it has to run before a screen puts up anything of its own.
void ShowHeader(Norva& n, const char* id) {
  ClearScreen(n);
  ShowScreenTitle(n, kName, id);
  PutText(n, n.currentBankName, 3, 2, sizeof n.currentBankName);
}

// Builds the line at fixed offsets over blanks, with no terminating null, so the caller must pass
// a length when showing it. Date digits 030590 become 03/05/90.
void FormatLine(const TransactionRecord& r, char (&line)[kLineWidth]) {
  std::memset(line, ' ', sizeof line);
  const char date[8] = {r.date[0], r.date[1], '/', r.date[2], r.date[3], '/', r.date[4], r.date[5]};
  std::memcpy(line, date, sizeof date);
  switch (r.type) {
    case TransactionType::kCheck:
      std::memcpy(line + 10, "Chk", 3);
      break;
    case TransactionType::kDeposit:
      std::memcpy(line + 10, "Dep", 3);
      break;
    case TransactionType::kInterest:
      std::memcpy(line + 10, "Int", 3);
      break;
    case TransactionType::kServiceCharge:
      std::memcpy(line + 10, "Svc", 3);
      break;
    default:
      // A letter without a name of its own is shown as it is, in the middle of the three-character
      // type column.
      line[11] = r.type;
      break;
  }
  // Blanks zeros only up to the first other character: 00101 shows as 101 behind two spaces, and
  // 00000 leaves the column empty.
  bool leading = true;
  for (int i = 0; i < 5; ++i) {
    leading = leading && r.checkNumber[i] == '0';
    line[14 + i] = leading ? ' ' : r.checkNumber[i];
  }
  std::memcpy(line + 20, r.description, sizeof r.description);
  line[52] = r.clearFlag;
  line[56] = r.printFlag;
  FormatAmount(r.amount, kAmountDigits, kAmountDecimals, line + 59);
}

enum class Answer { kCleared, kNotCleared, kEscape };

Answer AskCleared(Norva& n, const TransactionRecord& r) {
  char line[kLineWidth];
  FormatLine(r, line);
  ShowHeader(n, "A061");
  PutText(n, line, 7, 1, kLineShown);
  PutText(n, "Has this item been cleared (Y/N)", 10, 1);
  PutText(n, kEscapeHint, 24, 41);
  SetCursor(n, 10, 35);
  const WholeKey k = ReadWholeKey(n, KeyEcho::kEcho, KeyFlush::kFlush);
  if (k.Is(key::kEscape)) return Answer::kEscape;
  // Any key other than Y, y or Escape counts as no, which leaves the item unmarked and asked about
  // again in a later run.
  return (k.Is('Y') || k.Is('y')) ? Answer::kCleared : Answer::kNotCleared;
}

// The cleared sum: deposits and interest add, checks and service charges
// subtract, any other letter is left out. Amounts of place values 0-9 are
// summed as an integer, which `cleared` takes in (modulo 10^9, as its own
// additions go) before any other amount and at the end.
class ClearedSum {
 public:
  explicit ClearedSum(char (&cleared)[9]) : cleared_(cleared) {}
  ~ClearedSum() { TakeIn(); }
  void Add(const TransactionRecord& r) {
    const int sign = BalanceSign(r.type);
    if (sign == 0) return;
    // The bound is tested before adding, so pending_ can pass 2^62 by one nine-digit amount at
    // most, still well below 2^63. At the bound, the amount takes the slower path below, which
    // empties pending_ first.
    if (IsDecimalAmount(r.amount) && pending_ > -kBound && pending_ < kBound) {
      // A check of 000025000 and a service charge of 000000100 bring pending_ from 0 to -25100,
      // shown as 251.00 with a trailing minus.
      pending_ += sign * static_cast<int64_t>(DecimalAmountValue(r.amount));
      return;
    }
    // Order matters here: the result for an amount with foreign bytes depends on the digits it
    // meets, so everything before it must already be in cleared_.
    TakeIn();
    if (sign > 0) {
      AmountRef(cleared_) += Amount(r.amount);
    } else {
      AmountRef(cleared_) -= Amount(r.amount);
    }
  }

 private:
  void TakeIn() {
    digit_places::AddIntegerSum<kAmountDigits>(pending_, cleared_);
    // Without this reset the next call, at the latest the destructor's, would add the same amounts
    // again.
    pending_ = 0;
  }
  // Far from what an int64_t holds, however many amounts come.
  static constexpr int64_t kBound = int64_t{4} << 60;
  char (&cleared_)[9];
  int64_t pending_ = 0;
};

void ShowResult(Norva& n, const char (&statement)[9], const char (&cleared)[9]) {
  ShowHeader(n, "A062");
  PutText(n, "Press Enter to return to MENU", 22, 22);
  static constexpr LayoutBox kBox{14, 20, 20, 60, ConfigAttr::kMenu, true};
  DrawLayoutBox(n, kBox);
  PutText(n, "Statement Amt", 16, 22);
  ShowAmount(n, statement, kAmountDigits, kAmountDecimals, 16, 46, false);
  PutText(n, "Cleared Checkbook Amt", 18, 22);
  ShowAmount(n, cleared, kAmountDigits, kAmountDecimals, 18, 46, false);
  SetCursor(n, 22, 52);
  // The key itself is not looked at, so one other than Enter leaves the screen too.
  ReadWholeKey(n, KeyEcho::kNone, KeyFlush::kFlush);
}

// Tells the caller how to go on: kEnd shows the result, kRestart asks for the statement again,
// kFailed leaves balancing.
enum class Walk { kEnd, kRestart, kFailed };

// Reads trans.fil from its start, asking about each uncleared item of the
// current bank and summing the cleared ones.
Walk WalkTransactions(Norva& n, CheckbookSession& s, char (&cleared)[9]) {
  if (!ReopenTransactions(n, s)) return Walk::kFailed;
  // Declared inside this function so that its destructor completes cleared before the caller reads
  // it.
  ClearedSum sum(cleared);
  // Each record is looked at where it lies in the read buffer; only one
  // that is asked about is copied out.
  while (const char* next = s.trans->NextInPlace()) {
    const auto* in = reinterpret_cast<const TransactionRecord*>(next);
    if (in->bankNumber != n.currentBank) continue;
    if (in->clearFlag == 'Y') {
      sum.Add(*in);
      continue;
    }
    TransactionRecord r;
    std::memcpy(&r, in, sizeof r);
    switch (AskCleared(n, r)) {
      case Answer::kEscape:
        return Walk::kRestart;
      case Answer::kNotCleared:
        // Goes on with the while loop, past the sum.Add below; the break of the kCleared case
        // leaves only the switch and so reaches it.
        continue;
      case Answer::kCleared:
        r.clearFlag = 'Y';
        RewriteTransaction(*s.trans, r);
        break;
    }
    sum.Add(r);
  }
  return Walk::kEnd;
}

}  // namespace

void RunBalanceCheckbook(Norva& n, CheckbookSession& s) {
  for (;;) {
    ShowHeader(n, "A06");
    PutText(n, "Enter Statement Balance", 11, 11);
    PutText(n, kEscapeHint, 24, 41);
    char statement[9];
    char cleared[9];
    // Filled with the character '0', not zero bytes, as these are digit strings. Doing it on every
    // pass drops the partial sum of a walk that was escaped.
    std::memset(statement, '0', sizeof statement);
    std::memset(cleared, '0', sizeof cleared);
    switch (ReadAmountEntry(n, 11, 37, 11, statement)) {
      case AmountEntry::kEscape:
        return;
      case AmountEntry::kEmpty:
        continue;
      case AmountEntry::kAmount:
        break;
    }
    switch (WalkTransactions(n, s, cleared)) {
      case Walk::kRestart:
        continue;
      case Walk::kFailed:
        return;
      case Walk::kEnd:
        break;
    }
    ShowResult(n, statement, cleared);
    CloseTransactions(s);
    return;
  }
}

}  // namespace norva
