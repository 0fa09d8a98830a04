/*
 * Lets the user go through a bank statement line by line and decide what each line does to the
 * checkbook before anything is applied. Both entry points lead to ReviewFile, which loads the
 * file, reads rules and suggestions once, and then for each statement settles a bank, matches the
 * lines into a plan and hands over to the key loop of ReviewStatement. One Review object carries
 * all of this state, and the drawing functions only read it. Taking, skipping, switching records
 * and setting categories change the plan in memory; F7 writes rules.txt, and F10, undo and the
 * sort after an apply work on the files.
 */
#include "import/review_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/sort.h"
#include "household/files.h"
#include "import/line_rules.h"
#include "lookups/category_window.h"
#include "rules/rule_editing.h"
#include "rules/rule_text.h"
#include "rules/rules_command.h"
#include "ui/fields.h"
#include "ui/help_viewer.h"
#include "ui/layout.h"

namespace norva {
namespace {

constexpr char kName[] = "IMPORT STATEMENT";
constexpr char kId[] = "I01";
// The rows fit together without gaps: the list fills 6 to 16, balances stand on 17, a ruled line
// on 18, the detail on 19 and 20, the counts on 21 and the key hints on 22 to 24. A longer list
// needs all of them moved.
constexpr int kListTop = 6;
constexpr int kListRows = 11;
constexpr int kBalanceRow = 17;
constexpr int kDetailRow = 19;
constexpr int kCountsRow = 21;

// Columns of a list row.
constexpr int kDateCol = 1, kCheckCol = 10, kPayeeCol = 16, kPayeeWidth = 24, kAmountCol = 41,
              kAmountWidth = 11, kActionCol = 53, kActionWidth = 26;
// A new line's category sits at the end of its action ("new check" is
// at most 18 wide), then "r" and the line of the rule that set it, or "?"
// for a suggestion.
constexpr int kCategoryCol = 72, kRuleCol = 75, kRuleWidth = 5;

// The hints are drawn from column 38, right of the message box, so a hint may be at most 42
// characters long; the first and the last are exactly that.
constexpr const char* kHints[] = {
    "T Take  S Skip  Tab Another  C Cat  B Bank",
    "F5 Suggestion  F6 All  F7 Rule  F8 Errors",
    "F10 Apply  F1 Help  U Undo  ESCape Abandon",
};

// Cuts by bytes, which equals columns only for one-byte text such as code page 437. UTF-8 has to
// be converted first or a character could be split.
std::string Cut(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

// mm/dd/yy of a yyyymmdd date.
std::string ShortDate(long date) {
  // A line without a date gets blanks of the same width as a date, so the column keeps its form.
  if (date == 0) return "  /  /  ";
  char text[16];
  // For 20261215, dividing by 100 gives 202612 and its last two digits the month 12; the remainder
  // is the day 15; dividing by 10000 gives 2026, shown as 26.
  std::snprintf(text, sizeof text, "%02ld/%02ld/%02ld", date / 100 % 100, date % 100,
                date / 10000 % 100);
  return text;
}

// mm/dd/yy of a record's mmddyy.
std::string RecordDate(const TransactionRecord& r) {
  return std::string{r.date[0], r.date[1], '/', r.date[2], r.date[3], '/', r.date[4], r.date[5]};
}

// Leading zeros become blanks and the width stays: 01234 is shown as " 1234", and a number of
// zeros alone shows as nothing.
std::string CheckShown(const std::string& digits) {
  std::string shown = digits;
  for (char& c : shown) {
    if (c != '0') break;
    c = ' ';
  }
  return shown;
}

// The record's field has a fixed width and no closing zero byte to rely on, so its size is passed
// along.
std::string RecordCheck(const TransactionRecord& r) {
  return CheckShown(std::string(r.checkNumber, sizeof r.checkNumber));
}

const char* TypeWord(char type) {
  switch (type) {
    case TransactionType::kCheck:
      return "check";
    case TransactionType::kDeposit:
      return "deposit";
    case TransactionType::kInterest:
      return "interest";
    case TransactionType::kServiceCharge:
      return "service charge";
  }
  return "record";
}

std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text.substr(0, width)
                              : std::string(width - text.size(), ' ') + text;
}

// The state of one file under review. The plan reaches its statement through a pointer and its
// records by index, so file.statements should stay unchanged while a plan is in use.
struct Review {
  ImportRequest request;
  StatementFile file;
  size_t statement = 0;
  // A digit from '1' to '9'; 0 while no bank is known, which is also what AskBank returns on
  // Escape.
  char bank = '1';
  std::string bankName;
  ImportPlan plan;
  // An index into plan.lines that stays 0 when there are no lines, so code must test for an empty
  // plan before using it.
  int selected = 0;
  int top = 0;
  // The folder's categories, its rules (applied only when without error)
  // and the suggestions of its books.
  CategoryCodeList codes;
  RuleSet rules;
  SuggestionTable suggestions;
};

// The rule of `r` on line `line` of rules.txt, or null.
const Rule* RuleOnLine(const Review& r, int line) {
  for (const Rule& rule : r.rules.Rules()) {
    if (rule.line == line) return &rule;
  }
  return nullptr;
}

// The action column of a line.
std::string ActionText(const Review& r, const PlannedLine& p) {
  // The candidate is null when the line has no record. The match, conflict and already-cleared
  // cases use it without a test, so the plan must give such lines a candidate.
  const CandidateRecord* c = p.candidate >= 0 ? &r.plan.records[p.candidate] : nullptr;
  switch (p.action) {
    case LineAction::kMatch: {
      std::string text = "match " + RecordDate(c->record);
      const std::string check = RecordCheck(c->record);
      // A record without a check number is all blanks here and gets no "#"; one with 01234 reads
      // "match 12/15/26 #1234".
      const size_t digits = check.find_first_not_of(' ');
      if (digits != std::string::npos) text += " #" + check.substr(digits);
      return text;
    }
    case LineAction::kNew:
      return std::string("new ") + TypeWord(p.newRecord.type);
    case LineAction::kConflict:
      return "CONFLICT " + RecordDate(c->record);
    case LineAction::kAlreadyCleared:
      return "already cleared";
    case LineAction::kRefused:
      return "refused";
    default:
      return ActionName(p.action);
  }
}

// What the selected line's action means, in a sentence.
std::string Explanation(const Review& r, const PlannedLine& p) {
  // A planned line holds only the index of its statement line, and date, amount and texts are
  // fetched through it.
  const StatementLine& l = r.plan.statement->lines[p.line];
  const CandidateRecord* c = p.candidate >= 0 ? &r.plan.records[p.candidate] : nullptr;
  auto recordName = [&] {
    // Record numbers are told from 1, while the index counts from 0.
    return std::string(TypeWord(c->record.type)) + " of " + RecordDate(c->record) + " (record " +
           std::to_string(c->index + 1) + ")";
  };
  switch (p.action) {
    case LineAction::kMatch: {
      std::string text = "Matches the " + recordName() + ": ";
      // The number is named as the reason only when all five digits agree; a line without a check
      // number falls to the amount and date.
      text +=
          !l.checkNumber.empty() && std::memcmp(c->record.checkNumber, l.checkNumber.data(), 5) == 0
              ? "same number and amount."
              : "same amount, dated near.";
      if (p.alternatives.size() > 1) {
        text += " Tab: another of " + std::to_string(p.alternatives.size()) + ".";
      }
      return text;
    }
    case LineAction::kNew: {
      const std::string code(p.newRecord.categoryCode, 2);
      if (p.categoryOrigin == CategoryOrigin::kRule) {
        const Rule* rule = RuleOnLine(r, p.ruleLine);
        // The rule's text is kept in UTF-8 and is converted for the screen. It is left out when no
        // rule stands on that line.
        return "Rule " + std::to_string(p.ruleLine) + " sets " + code + ": " +
               (rule ? Utf8ToCp437(rule->text) : std::string());
      }
      if (p.categoryOrigin == CategoryOrigin::kNone && p.suggested) {
        return std::string("A new cleared ") + TypeWord(p.newRecord.type) + "; " +
               std::string(p.suggestion, 2) + "? suggested: F5 takes it, C sets another.";
      }
      return std::string("A new cleared ") + TypeWord(p.newRecord.type) +
             " is added; C sets its category.";
    }
    case LineAction::kAlreadyImported:
      return "An earlier import brought this line in; nothing changes.";
    case LineAction::kAlreadyCleared:
      return "The " + recordName() + " was balanced by hand; nothing changes.";
    case LineAction::kConflict:
      // The sign is turned, so a check held as -12500 cents is told as 125.00.
      return "Check " + RecordCheck(c->record) + " is in the checkbook with " +
             CentsText(-c->cents) + "; T marks it cleared.";
    case LineAction::kRefused:
      return "Refused: " + p.reason + ".";
    case LineAction::kSkipped:
      return "Skipped: nothing changes. T takes it again.";
  }
  return "";
}

// Draws one list row and blanks it first, so that an index past the last line wipes what a longer
// list or an earlier scroll left there.
void DrawRow(Norva& n, const Review& r, int index, int row) {
  BlankCells(n, row, 0, 80);
  SetAttr(n, row, 0, 80, n.config.normalAttr);
  if (index < 0 || index >= static_cast<int>(r.plan.lines.size())) return;
  const PlannedLine& p = r.plan.lines[index];
  const StatementLine& l = r.plan.statement->lines[p.line];
  PutText(n, ShortDate(l.date), row, kDateCol);
  PutText(n, CheckShown(l.checkNumber), row, kCheckCol);
  // The memo stands in for a missing payee; DrawDetail leaves it out in that case so it does not
  // show twice.
  PutText(n, Cut(l.payee.empty() ? l.memo : l.payee, kPayeeWidth), row, kPayeeCol);
  // A refused line may have no amount that was read, so the column stays empty instead of showing
  // 0.
  if (l.error.empty()) PutText(n, RightAligned(CentsText(l.cents), kAmountWidth), row, kAmountCol);
  PutText(n, Cut(ActionText(r, p), kActionWidth), row, kActionCol);
  if (p.action == LineAction::kNew) {
    if (HasCategory(p)) {
      PutText(n, std::string(p.newRecord.categoryCode, 2), row, kCategoryCol);
      if (p.categoryOrigin == CategoryOrigin::kRule) {
        PutText(n, Cut("r" + std::to_string(p.ruleLine), kRuleWidth), row, kRuleCol);
      }
    } else if (p.suggested) {
      PutText(n, std::string(p.suggestion, 2) + "?", row, kCategoryCol);
    }
  }
  // The highlight covers the whole row and must come before the suggestion's own colour, which it
  // would otherwise overwrite.
  if (index == r.selected) SetAttr(n, row, 0, 80, HighlightAttr(n.config.entryAttr));
  // A suggestion is drawn apart from what a rule or the user set.
  if (p.action == LineAction::kNew && !HasCategory(p) && p.suggested) {
    // The two colours change places on the selected row, so that the suggestion stands out from
    // its surroundings there as well. Three columns hold the code and its "?".
    SetAttr(n, row, kCategoryCol, 3,
            index == r.selected ? n.config.normalAttr : HighlightAttr(n.config.normalAttr));
  }
}

// Counts and balances are worked out from the plan at each drawing, so nothing has to be kept in
// step when an action changes.
void DrawCounts(Norva& n, const Review& r) {
  const PlanCounts c = CountActions(r.plan);
  char text[96];
  std::snprintf(text, sizeof text,
                "Match %d  New %d  Imported %d  Cleared %d  Conflict %d  Refused %d  Skipped %d",
                c.matched, c.added, c.alreadyImported, c.alreadyCleared, c.conflicts, c.refused,
                c.skipped);
  PutPadded(n, text, kCountsRow, 1, 79);
  // The balance after applying stands beside the statement's closing balance, so the user can see
  // before F10 whether the two will agree.
  std::string balances = "Cleared now " + CentsText(r.plan.clearedCents) + ", after " +
                         CentsText(ClearedAfter(r.plan));
  if (r.plan.statement->hasClosing) {
    balances += "   Closing " + CentsText(r.plan.statement->closingCents);
  }
  PutPadded(n, balances, kBalanceRow, 1, 79);
}

void DrawDetail(Norva& n, const Review& r) {
  BlankCells(n, kDetailRow, 0, 80);
  BlankCells(n, kDetailRow + 1, 0, 80);
  // This return also guards the index below, since selected is 0 even when the plan has no lines.
  if (r.plan.lines.empty()) {
    PutText(n, "The statement has no lines.", kDetailRow, 1);
    return;
  }
  const PlannedLine& p = r.plan.lines[r.selected];
  const StatementLine& l = r.plan.statement->lines[p.line];
  std::string where = "Line " + std::to_string(l.lineNumber);
  if (!l.fitid.empty()) where += "  FITID " + l.fitid;
  if (!l.kind.empty()) where += "  " + l.kind;
  if (!l.memo.empty() && !l.payee.empty()) where += "  " + l.memo;
  PutText(n, Cut(where, 79), kDetailRow, 1);
  PutText(n, Cut(Explanation(r, p), 79), kDetailRow + 1, 1);
}

// Redraws what follows from the plan and the selection, and nothing else. After a screen that
// covered the title or the hints, DrawScreen is needed instead.
void DrawList(Norva& n, const Review& r) {
  for (int i = 0; i < kListRows; ++i) DrawRow(n, r, r.top + i, kListTop + i);
  DrawDetail(n, r);
  DrawCounts(n, r);
}

// The end of a long path, which names the file.
std::string PathShown(const std::string& path, size_t width) {
  // Of a 60 character path with room for 50, three dots and the last 47 characters remain. The
  // width must be at least 3.
  return path.size() <= width ? path : "..." + path.substr(path.size() - (width - 3));
}

// What the message box says while nothing else is shown: a rules file
// with errors sets nothing.
void ShowRulesNote(Norva& n, const Review& r) {
  if (!r.rules.Ok()) ShowMessage(n, "RULES.TXT Has Errors: F8");
}

// Needs a plan already made, because the heading is read through plan.statement. AskBank runs
// before that and draws a screen of its own from r.file.
void DrawScreen(Norva& n, const Review& r) {
  ClearScreen(n);
  ShowScreenTitle(n, kName, kId);
  const Statement& s = *r.plan.statement;
  std::string head = std::string(FormatName(s.format)) + "  " + PathShown(r.request.file, 50);
  if (!s.accountId.empty()) head += "   Account " + s.accountId;
  PutText(n, Cut(head, 79), 3, 1);
  std::string bank = "Bank " + std::string(1, r.bank) + " " + r.bankName;
  if (r.file.statements.size() > 1) {
    bank += "   Statement " + std::to_string(r.statement + 1) + " of " +
            std::to_string(r.file.statements.size());
  }
  PutText(n, Cut(bank, 79), 4, 1);
  PutText(n, "Date     Chk   Payee                         Amount  Action            Cat", 5, 1);
  HighlightText(n, 5, 1, 78);
  FillChars(n, 18, 0, 80, 0xC4);
  for (int i = 0; i < 3; ++i) PutText(n, kHints[i], 22 + i, 38);
  DrawList(n, r);
  // The note comes last, after the screen has been cleared and filled.
  ShowRulesNote(n, r);
}

// Moves the window by the least that brings the selection into view: with 11 rows and top at 0,
// selecting index 11 gives top 1.
void Scroll(Review& r) {
  if (r.selected < r.top) r.top = r.selected;
  if (r.selected >= r.top + kListRows) r.top = r.selected - kListRows + 1;
}

// The bank names of bank.fil ('1'..'9'), blank for a bank not there.
std::string BankName(Norva& n, char bank) {
  BankTable table;
  LoadBankTable(n.host.Files(), table);
  // The table may be shorter than nine banks, so presence is judged by the bytes that were loaded
  // before a name is read from it.
  if (!BankPresentAt(bank - '0', table.byteCount)) return "";
  std::string name(table.ForBank(bank).name, sizeof table.ForBank(bank).name);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  return name;
}

// Asks which bank the statement is; 0 on Escape. `offered` is taken by
// Enter (0: none).
char AskBank(Norva& n, const Review& r, char offered) {
  BankTable table;
  LoadBankTable(n.host.Files(), table);
  ClearScreen(n);
  ShowScreenTitle(n, kName, kId);
  const Statement& s = r.file.statements[r.statement];
  std::string what = std::string(FormatName(s.format)) + "  " + PathShown(r.request.file, 70);
  PutText(n, what, 3, 1);
  if (!s.accountId.empty()) {
    PutText(n, Cut("Account " + s.accountId + " is not yet tied to a bank.", 79), 4, 1);
  }
  PutText(n, "Which bank is this statement?", 6, 1);
  for (int k = 1; k <= kBankCount; ++k) {
    if (!BankPresentAt(k, table.byteCount)) continue;
    PutText(n, std::string(1, static_cast<char>('0' + k)), 7 + k, 5);
    PutText(n, table.slots[k - 1].name, 7 + k, 8, 30);
  }
  PutText(n,
          offered ? "Enter the bank's number (Enter: bank " + std::string(1, offered) + ")"
                  : std::string("Enter the bank's number"),
          18, 1);
  PutText(n, "ESCape-Return", 24, 41);
  for (;;) {
    SetCursor(n, 6, 32);
    const WholeKey k = ReadWholeKey(n, KeyEcho::kNone, KeyFlush::kFlush);
    if (k.Is(key::kEscape)) return 0;
    if (k.Is(key::kEnter) && offered) return offered;
    // Extended keys are kept out because their codes share the number range of the digits.
    if (!k.extended && k.code >= '1' && k.code <= '9' &&
        BankPresentAt(k.code - '0', table.byteCount)) {
      return static_cast<char>(k.code);
    }
    ShowError(n, "Bank Not Currently in Use");
  }
}

// Matches the current statement for r.bank afresh; false (after telling
// the user) when a file cannot be read.
bool Plan(Norva& n, Review& r) {
  std::vector<LoggedImport> logged;
  FileSystem& fs = n.host.Files();
  // The log is read first because its history lets the matching recognise lines that an earlier
  // import brought in.
  if (!ReadImportLog(fs, &logged)) {
    ShowOpenError(n, kImportLogName);
    return false;
  }
  if (!PlanImport(fs, r.file.statements[r.statement], r.bank, HistoryOf(logged), n.centuryPivot,
                  &r.plan)) {
    ShowOpenError(n, kTransactionFileName);
    return false;
  }
  // Rules and suggestions work on the finished plan, since only there is it known which lines
  // become new records.
  MatchPlanRules(r.plan, &r.rules, &r.suggestions);
  r.bankName = BankName(n, r.bank);
  // The new plan may be shorter, so the selection is held to its last line; without lines the
  // inner max turns -1 into 0.
  r.selected =
      std::min<int>(r.selected, std::max<int>(0, static_cast<int>(r.plan.lines.size()) - 1));
  Scroll(r);
  return true;
}

// T and blank come here with take set, S without it. Lines already imported, already cleared or
// refused fall to the default and cannot be changed.
void Toggle(Norva& n, Review& r, bool take) {
  PlannedLine& p = r.plan.lines[r.selected];
  switch (p.action) {
    case LineAction::kMatch:
    case LineAction::kNew:
      if (!take) p.action = LineAction::kSkipped;
      return;
    case LineAction::kConflict:
      // Taking a conflict claims its record as alternative 0, which fails when another line
      // already has that record. The line then stays a conflict.
      if (take && !ChooseAlternative(r.plan, r.selected, 0))
        ShowError(n, "Record Taken by Another");
      if (!take) p.action = LineAction::kSkipped;
      return;
    case LineAction::kSkipped:
      if (!take) return;
      // Skipping leaves planned as it was, so taking the line again can return to the first
      // decision. For a new record this assignment is all that is needed.
      p.action = p.planned;
      // A skipped conflict comes back as a conflict; a second T is needed to accept it.
      if (p.planned == LineAction::kConflict && p.candidate >= 0) return;
      if ((p.planned == LineAction::kMatch) && p.candidate >= 0) {
        // Another line may have been given this record meanwhile.
        const int wanted = p.candidate;
        // The match is not simply restored: the line goes back to skipped and has to claim its
        // record again through ChooseAlternative. When that record is gone, alternative -1 makes
        // the line a new record.
        p.action = LineAction::kSkipped;
        const auto at = std::find(p.alternatives.begin(), p.alternatives.end(), wanted);
        if (at == p.alternatives.end() ||
            !ChooseAlternative(r.plan, r.selected, static_cast<int>(at - p.alternatives.begin()))) {
          ChooseAlternative(r.plan, r.selected, -1);
        }
      }
      return;
    default:
      ShowError(n, "Nothing to Take or Skip");
      return;
  }
}

// Tab: the next record among the line's alternatives that no other line
// answers, then a new record, then round again.
void NextCandidate(Norva& n, Review& r) {
  PlannedLine& p = r.plan.lines[r.selected];
  if ((p.action != LineAction::kMatch && p.action != LineAction::kNew) || p.alternatives.empty()) {
    ShowError(n, "No Other Record Answers");
    return;
  }
  // Position -1 stands for a new record, 0 and up for the alternatives, and together they form a
  // ring of count + 1 places.
  int current = -1;
  if (p.action == LineAction::kMatch) {
    const auto at = std::find(p.alternatives.begin(), p.alternatives.end(), p.candidate);
    current = at == p.alternatives.end() ? -1 : static_cast<int>(at - p.alternatives.begin());
  }
  const int count = static_cast<int>(p.alternatives.size());
  // With 2 alternatives and position 1, step 1 gives 2, which is count and means a new record.
  // From position 0, step 3 gives 3, which wraps to 0, the starting place. The loop thus tries
  // every other place once and the present one last.
  for (int step = 1; step <= count + 1; ++step) {
    int next = current + step;
    if (next > count) next -= count + 1;
    if (next == count) next = -1;
    if (next == -1 ? ChooseAlternative(r.plan, r.selected, -1)
                   : ChooseAlternative(r.plan, r.selected, next)) {
      return;
    }
  }
}

void SetCategory(Norva& n, Review& r) {
  PlannedLine& p = r.plan.lines[r.selected];
  if (p.action != LineAction::kNew) {
    ShowError(n, "Only a New Line Has One");
    return;
  }
  BlankCells(n, kDetailRow + 1, 0, 80);
  PutText(n, "Category code of the new record (F1 shows the codes, ESCape keeps):", kDetailRow + 1,
          1);
  for (;;) {
    // The field edits a copy, so Escape leaves the record's code as it was. After F1 or another
    // function key the copy starts afresh from the record.
    char code[2] = {p.newRecord.categoryCode[0], p.newRecord.categoryCode[1]};
    const TextEntry e = ReadPaddedText(n, kDetailRow + 1, 71, 2, code, TextChars::kPrintable);
    if (e.escaped) return;
    if (e.flags.F(1)) {
      ShowCategoryWindow(n);
      continue;
    }
    if (e.flags.Any()) continue;
    // A blank code gives the line back to the rules.
    SetUserCategory(r.plan, p, code);
    // Without a category the line is open to rules and suggestions again, so they are run at once
    // and the row shows their answer.
    if (!HasCategory(p)) MatchPlanRules(r.plan, &r.rules, &r.suggestions);
    return;
  }
}

// F8: the errors of rules.txt in a list that scrolls, until Escape.
void ShowRuleErrors(Norva& n, const Review& r) {
  // Without errors only the message box is used and the screen stays as it is. That is why the
  // caller redraws only when the rules are not Ok.
  if (r.rules.Ok()) {
    ShowMessage(n, r.rules.FileFound() ? "RULES.TXT Has No Errors" : "No RULES.TXT in the Folder");
    return;
  }
  std::vector<std::string> lines;
  for (const RuleError& e : r.rules.Errors()) {
    lines.push_back(
        Utf8ToCp437((e.line > 0 ? "line " + std::to_string(e.line) + ": " : "") + e.message));
  }
  constexpr int kTop = 5, kRows = 16;
  const int count = static_cast<int>(lines.size());
  // The highest useful top: 20 errors on 16 rows give 4, and a list that fits gives 0, so it does
  // not scroll.
  const int lastTop = std::max(0, count - kRows);
  int top = 0;
  for (;;) {
    ClearScreen(n);
    ShowScreenTitle(n, kName, kId);
    PutText(n,
            "Errors in RULES.TXT (" + std::to_string(count) +
                "): no rule is applied until they are mended",
            3, 1);
    HighlightText(n, 3, 1, 78);
    for (int i = 0; i < kRows && top + i < count; ++i) {
      PutText(n, Cut(lines[top + i], 78), kTop + i, 1);
    }
    PutText(n, "Up Down PgUp PgDn Home End scroll", 24, 1);
    PutText(n, "ESCape-Return", 24, 41);
    SetCursor(n, 24, 79);
    const WholeKey k = ReadWholeKey(n, KeyEcho::kNone, KeyFlush::kKeep);
    if (k.Is(key::kEscape)) return;
    if (!k.extended) continue;
    switch (k.code) {
      case key::kUp:
        top = std::max(0, top - 1);
        break;
      case key::kDown:
        top = std::min(lastTop, top + 1);
        break;
      case key::kPgUp:
        top = std::max(0, top - kRows);
        break;
      case key::kPgDn:
        top = std::min(lastTop, top + kRows);
        break;
      case key::kHome:
        top = 0;
        break;
      case key::kEnd:
        top = lastTop;
        break;
    }
  }
}

// Asks a Y/N question in the message box; Escape is 0.
char AskYesNo(Norva& n, std::string_view question) {
  ShowMessage(n, question);
  for (;;) {
    // The cursor is placed behind the question, but no further right than column 32.
    SetCursor(n, 23, 3 + static_cast<int>(std::min<size_t>(question.size(), 29)));
    const WholeKey k = ReadWholeKey(n, KeyEcho::kNone, KeyFlush::kFlush);
    if (k.Is(key::kEscape)) return 0;
    const int c = std::toupper(k.code);
    // Either case is accepted and the answer comes back as a capital, so callers compare with 'Y'
    // and 'N' alone. Other keys beep and the question stays.
    if (!k.extended && (c == 'Y' || c == 'N')) return static_cast<char>(c);
    Beep(n);
  }
}

// F7: a rule made from the selected line, edited by the user, written into
// rules.txt; then every line not set by the user is matched again. Leaves
// the list drawn (and, when the rule could not be written, why below it).
void MakeRule(Norva& n, Review& r) {
  PlannedLine& p = r.plan.lines[r.selected];
  if (!TakesCategory(p)) {
    ShowError(n, "Only a New Line Makes a Rule");
    return;
  }
  // A category already set goes before a mere suggestion; with neither there is nothing the rule
  // could assign.
  const char* code = HasCategory(p) ? p.newRecord.categoryCode
                     : p.suggested  ? p.suggestion
                                    : nullptr;
  if (!code) {
    ShowError(n, "Give the Line a Category (C)");
    return;
  }
  const StatementLine& l = r.plan.statement->lines[p.line];
  const std::string payee = RulePayee(l), memo = RuleMemo(l);
  // The memo serves only when the payee is empty. RuleForLine may find no usable words in either,
  // and then returns an empty text.
  const std::string proposed = RuleForLine(payee.empty() ? memo : payee, code);
  if (proposed.empty()) {
    ShowError(n, "No Words to Make a Rule Of");
    return;
  }
  constexpr int kWidth = 78;
  // The proposal is edited in code page 437, the form the screen shows, and turned back into UTF-8
  // before it is parsed and written.
  std::string field = Utf8ToCp437(proposed, kWidth);
  std::string rule;
  std::string note = "The new rule for RULES.TXT (Enter writes it, ESCape abandons):";
  for (;;) {
    BlankCells(n, kDetailRow, 0, 80);
    BlankCells(n, kDetailRow + 1, 0, 80);
    PutText(n, Cut(note, 79), kDetailRow, 1);
    const TextEntry e = EditText(n, kDetailRow + 1, 1, kWidth, &field);
    if (e.escaped) {
      DrawList(n, r);
      return;
    }
    if (e.flags.F(1)) {
      ShowCategoryWindow(n);
      continue;
    }
    if (e.flags.Any()) continue;
    rule = Cp437ToUtf8(field.data(), field.size());
    // The text is parsed by itself before rules.txt is touched, so a faulty rule cannot get into
    // the file and block the others. Text that parses but holds no rule, or more than one, is sent
    // back as well.
    const RuleSet one = ParseRules(rule, r.codes);
    if (one.Ok() && one.Rules().size() == 1) break;
    note = one.Ok() ? std::string("Write one rule (ESCape abandons).")
                    : Utf8ToCp437(one.Errors().front().message) + " (ESCape abandons)";
    Beep(n);
  }
  // The first rule that fits a line decides it. When an older rule already fits this one, a new
  // rule behind it would not reach the line, so the user is asked about the place.
  int before = RuleFittingFirst(r.rules, payee, memo, r.plan.bank - '0', l.cents);
  if (before != 0) {
    const Rule* first = RuleOnLine(r, before);
    BlankCells(n, kDetailRow, 0, 80);
    PutText(n,
            Cut("Rule " + std::to_string(before) +
                    " fits this line first: " + (first ? Utf8ToCp437(first->text) : ""),
                79),
            kDetailRow, 1);
    const char answer = AskYesNo(n, "Put It Before Rule " + std::to_string(before) + " (Y/N)?");
    ClearMessage(n);
    if (answer == 0) {
      DrawList(n, r);
      return;
    }
    // A 0 means no rule to stand before; Escape, unlike N, abandons the whole rule.
    if (answer == 'N') before = 0;
  }
  std::string error;
  if (InsertRule(n.host.Files(), rule, before, r.codes, &error) != RuleWriteResult::kWritten) {
    // The list is drawn before the reason is written, because DrawList fills the same detail row
    // and would wipe it.
    DrawList(n, r);
    BlankCells(n, kDetailRow + 1, 0, 80);
    PutText(n, Cut(Utf8ToCp437(error), 79), kDetailRow + 1, 1);
    ShowError(n, "Rule Not Written");
    return;
  }
  // An inserted rule moves those below it to other line numbers. The set is read again from the
  // file and every line matched anew, so that the rule numbers on the screen agree with rules.txt.
  r.rules = LoadRules(n.host.Files(), r.codes);
  MatchPlanRules(r.plan, &r.rules, &r.suggestions);
  DrawList(n, r);
  ShowMessage(n, "Rule Written, Lines Matched");
}

// Any key other than Y counts as no, whereas AskYesNo insists on an answer.
bool ConfirmUndo(Norva& n) {
  ShowMessage(n, "Undo the last import (Y/N)?");
  SetCursor(n, 23, 31);
  const WholeKey k = ReadWholeKey(n, KeyEcho::kNone, KeyFlush::kFlush);
  ClearMessage(n);
  return k.Is('Y') || k.Is('y');
}

// Tells what an undo did on the detail rows, with a short word in the
// message box.
void Undo(Norva& n, Review& r) {
  const UndoResult u = UndoLastImport(n.host.Files());
  // An undo changes the records and the log that the plan was matched against, so the plan is made
  // again from the files.
  const bool planned = Plan(n, r);
  // The screen is drawn before the messages below, which it would otherwise clear away.
  DrawScreen(n, r);
  if (u.status == UndoResult::kUndone) {
    ShowMessage(n, "Last Import Undone");
  } else {
    ShowError(n, u.status == UndoResult::kNothing ? "No Import to Undo" : "Undo Refused");
  }
  BlankCells(n, kDetailRow, 0, 80);
  PutText(n, Cut(u.message + ".", 79), kDetailRow, 1);
  (void)planned;
}

// The result of an apply, in a box over the list; T runs the date sort.
void ShowApplied(Norva& n, const Review& r, const ApplyResult& applied) {
  static constexpr LayoutBox kBox{7, 12, 16, 67, ConfigAttr::kMenu, true};
  // The inside is blanked row by row before the box is drawn, so that no list text shows through
  // between the lines of the result.
  for (int row = kBox.top + 1; row < kBox.bottom; ++row) {
    BlankCells(n, row, kBox.left + 1, kBox.right - kBox.left - 1);
  }
  DrawLayoutBox(n, kBox);
  const int64_t cleared = ClearedAfter(r.plan);
  PutText(n,
          "Applied: " + std::to_string(applied.matched) + " matched, " +
              std::to_string(applied.added) + " new",
          8, 14);
  const Statement& s = *r.plan.statement;
  PutText(n, "Statement closing balance", 10, 14);
  PutText(n, RightAligned(s.hasClosing ? CentsText(s.closingCents) : "none", 14), 10, 50);
  PutText(n, "NORVA cleared balance, bank " + std::string(1, r.bank), 11, 14);
  PutText(n, RightAligned(CentsText(cleared), 14), 11, 50);
  if (s.hasClosing) {
    PutText(n, "Difference", 12, 14);
    // Closing balance less cleared balance: 2375.50 against 2370.00 shows 5.50, and 0 means that
    // the two agree.
    PutText(n, RightAligned(CentsText(s.closingCents - cleared), 14), 12, 50);
  }
  PutText(n, "New records are at the end of trans.fil.", 13, 14);
  PutText(n, "T - Sort by date    any other key goes on", 15, 14);
  SetCursor(n, 15, 65);
  const WholeKey k = ReadWholeKey(n, KeyEcho::kNone, KeyFlush::kFlush);
  if (k.Is('T') || k.Is('t')) {
    // The variable carries the sort mode in and the outcome back, so it must be set again before
    // each call.
    char status = kSortDateMode;
    SortFile(n, kTransactionFileName, kTransactionBackupName, sizeof(TransactionRecord), 0, 6,
             status);
    if (status != kSortDone) {
      ShowError(n, status == kSortNoWorkArea ? "Not Enough Storage for Sort"
                                             : "Sort Error, TRANS.FIL Unsorted");
      WaitForAnyKey(n);
    }
  }
}

std::string Today(Norva& n) {
  // CalendarDate gives 0 for a day that does not exist. The first of January of the host's year
  // then stands in, 20260101 for 2026, so the log still gets a valid date.
  const HostDate d = n.host.Today();
  return IsoDate(CalendarDate(d.year, d.month, d.day) ? CalendarDate(d.year, d.month, d.day)
                                                      : static_cast<long>(d.year) * 10000 + 101);
}

// Both kApplied and kNext go on to the next statement of the file; kLeave ends the review of the
// whole file.
enum class Outcome { kApplied, kNext, kLeave };

// The review of one statement until F10, Escape, or a failure.
Outcome ReviewStatement(Norva& n, Review& r, bool* changed) {
  DrawScreen(n, r);
  for (;;) {
    SetCursor(n, 24, 79);
    const WholeKey k = ReadWholeKey(n, KeyEcho::kNone, KeyFlush::kKeep);
    ClearMessage(n);
    // ClearMessage has just removed the note about faulty rules, so it is put back before the
    // key's own message may replace it.
    ShowRulesNote(n, r);
    // This is -1 for a statement without lines; the outer max in the moves below turns that into
    // 0.
    const int last = static_cast<int>(r.plan.lines.size()) - 1;
    if (k.extended) {
      switch (k.code) {
        case key::kUp:
          r.selected = std::max(0, r.selected - 1);
          break;
        case key::kDown:
          r.selected = std::max(0, std::min(last, r.selected + 1));
          break;
        case key::kPgUp:
          r.selected = std::max(0, r.selected - kListRows);
          break;
        case key::kPgDn:
          r.selected = std::max(0, std::min(last, r.selected + kListRows));
          break;
        case key::kHome:
          r.selected = 0;
          break;
        case key::kEnd:
          r.selected = std::max(0, last);
          break;
        case key::kF1:
          ShowHelp(n, kImportHelpTopic);
          DrawScreen(n, r);
          continue;
        case key::kF5:
          // The test for an empty plan comes first because the second half indexes the lines.
          if (r.plan.lines.empty() || !TakeSuggestion(r.plan, r.plan.lines[r.selected])) {
            ShowError(n, "No Suggestion on This Line");
            continue;
          }
          break;
        case key::kF6: {
          const int taken = TakeAllSuggestions(r.plan);
          // The list is drawn before the message, which tells how many lines took their
          // suggestion.
          DrawList(n, r);
          if (taken == 0) {
            ShowError(n, "No Suggestion to Take");
          } else {
            ShowMessage(n, std::to_string(taken) + (taken == 1 ? " Suggestion" : " Suggestions") +
                               " Taken");
          }
          continue;
        }
        case key::kF7:
          if (r.plan.lines.empty()) {
            ShowError(n, "Invalid Response");
          } else {
            MakeRule(n, r);
          }
          continue;
        case key::kF8:
          ShowRuleErrors(n, r);
          if (!r.rules.Ok()) DrawScreen(n, r);
          continue;
        case key::kF10: {
          const ApplyResult applied = ApplyPlan(n.host.Files(), r.plan, r.request.file, Today(n));
          // A failed apply stays in the review with the plan as it was, so the user can read the
          // reason and press F10 again.
          if (applied.status == ApplyResult::kFailed) {
            ShowError(n, "Import Not Applied");
            BlankCells(n, kDetailRow, 0, 80);
            PutText(n, Cut(applied.message + ".", 79), kDetailRow, 1);
            continue;
          }
          const Statement& s = r.file.statements[r.statement];
          // The bank is remembered for an OFX account at its first F10, even if there turns out to
          // be nothing to apply. A tie that exists already is left alone.
          if (s.format == StatementFormat::kOfx &&
              !BankOfAccount(LoadAccountTies(n.host.Files()), s.accountId)) {
            SaveAccountTie(n.host.Files(), s.accountId, r.bank);
          }
          if (applied.status == ApplyResult::kNothing) {
            ShowMessage(n, "Nothing to Apply");
            WaitForAnyKey(n);
            return Outcome::kNext;
          }
          *changed = true;
          ShowApplied(n, r, applied);
          return Outcome::kApplied;
        }
        default:
          ShowError(n, "Invalid Response");
          continue;
      }
      Scroll(r);
      DrawList(n, r);
      continue;
    }
    if (k.Is(key::kEscape)) return Outcome::kLeave;
    // With no lines, only undo and the change of bank make sense. The other keys would index the
    // empty plan, so they are turned away before the switch.
    if (r.plan.lines.empty() && !k.Is('U') && !k.Is('u') && !k.Is('B') && !k.Is('b')) {
      ShowError(n, "Invalid Response");
      continue;
    }
    switch (std::toupper(k.code)) {
      case 'T':
      case ' ':
        Toggle(n, r, true);
        break;
      case 'S':
        Toggle(n, r, false);
        break;
      case key::kTab:
      case 'N':
        NextCandidate(n, r);
        break;
      case 'C':
        SetCategory(n, r);
        break;
      case 'B': {
        // A tied account has its bank fixed by the stored tie, and a change here would contradict
        // it.
        if (r.file.statements[r.statement].format == StatementFormat::kOfx &&
            BankOfAccount(LoadAccountTies(n.host.Files()),
                          r.file.statements[r.statement].accountId)) {
          ShowError(n, "Account Tied in IMPORT.ACC");
          continue;
        }
        const char bank = AskBank(n, r, r.bank);
        // Escape in AskBank keeps the bank and the plan with all edits; a chosen bank, even the
        // same one, makes a new plan. The screen is drawn again in both cases.
        if (bank) {
          r.bank = bank;
          if (!Plan(n, r)) return Outcome::kLeave;
        }
        DrawScreen(n, r);
        continue;
      }
      case 'U':
        if (ConfirmUndo(n)) {
          Undo(n, r);
          *changed = true;
        }
        continue;
      default:
        ShowError(n, "Invalid Response");
        continue;
    }
    DrawList(n, r);
  }
}

// A file that cannot be imported: what is wrong, until a key.
void ShowRefusal(Norva& n, const std::string& path, const std::string& why,
                 const std::vector<std::string>& notes) {
  ClearScreen(n);
  ShowScreenTitle(n, kName, kId);
  PutText(n, "Cannot import " + PathShown(path, 65), 3, 1);
  int row = 5;
  std::string text = why;
  // The reason is broken every 78 characters and may fill rows 5 to 16; the rest of a longer one
  // is dropped.
  while (!text.empty() && row < 17) {
    PutText(n, Cut(text, 78), row++, 1);
    text = text.size() > 78 ? text.substr(78) : "";
  }
  for (const std::string& note : notes) {
    // Counting up before the row is used leaves a blank row between the reason and the first note.
    // Notes end at row 21, above the prompt on 22.
    if (row < 21) PutText(n, Cut(note, 78), ++row, 1);
  }
  PutText(n, "Nothing was changed.  Press any key", 22, 1);
  SetCursor(n, 22, 38);
  WaitForAnyKey(n);
}

// Tells whether something was changed. Leaving in the middle does not take back statements applied
// before, so the flag is returned and not plain false.
bool ReviewFile(Norva& n, const ImportRequest& request, char offered) {
  Review r;
  r.request = request;
  std::string error;
  std::vector<std::string> notes;
  FileSystem& fs = n.host.Files();
  if (!LoadStatement(fs, request.file, request, &r.file, &error, &notes)) {
    ShowRefusal(n, request.file, error, notes);
    return false;
  }
  // The rules and suggestions are read once for the whole file: the
  // categories and the books they count do not change while it is reviewed.
  std::string codesError;
  ReadLiveCategoryCodes(fs, &r.codes, &codesError);
  r.rules = LoadRules(fs, r.codes);
  std::string suggestionsError;
  BuildSuggestions(fs, r.codes, n.centuryPivot, &r.suggestions, &suggestionsError);
  bool changed = false;
  for (r.statement = 0; r.statement < r.file.statements.size(); ++r.statement) {
    const Statement& s = r.file.statements[r.statement];
    // The ties are read anew for each statement, because applying the one before may have added a
    // tie for the same account.
    r.bank = StatementBank(s, r.file, LoadAccountTies(fs), request.bank);
    if (r.bank == 0) {
      // An OFX account gets no bank to accept with Enter, since the answer is stored as its tie on
      // F10. For the other formats the caller's bank is offered.
      r.bank = AskBank(n, r, s.format == StatementFormat::kOfx ? 0 : offered);
      if (r.bank == 0) return changed;
    }
    // The reset has to come before Plan, which holds the old selection within the new plan's
    // lines.
    r.selected = r.top = 0;
    if (!Plan(n, r)) return changed;
    if (ReviewStatement(n, r, &changed) == Outcome::kLeave) return changed;
  }
  return changed;
}

}  // namespace

// Lists names by their ending only to give the user a choice; the ending plays no part in how a
// file is read. Folders, other entries that are not regular files and names without a dot are left
// out.
std::vector<std::string> StatementFileNames(FileSystem& fs) {
  std::vector<std::string> names;
  std::vector<FolderEntry> entries;
  fs.ListFolder("", &entries);
  for (const FolderEntry& entry : entries) {
    if (!entry.regular) continue;
    const std::string& name = entry.name;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) continue;
    std::string ext = name.substr(dot + 1);
    // The ending is compared in small letters, so BANK.QIF is found, while the name itself is
    // listed as it is written.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "ofx" || ext == "qfx" || ext == "qif" || ext == "csv") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The 0 means that no bank is offered on Enter if one has to be asked for.
bool RunImportReview(Norva& n, const ImportRequest& request) { return ReviewFile(n, request, 0); }

void RunImportFromMenu(Norva& n) {
  const std::vector<std::string> names = StatementFileNames(n.host.Files());
  int selected = 0, top = 0;
  constexpr int kPickTop = 7, kPickRows = 13, kFieldWidth = 60;
  const int count = static_cast<int>(names.size());
  for (;;) {
    ClearScreen(n);
    ShowScreenTitle(n, kName, kId);
    PutText(n, n.currentBankName, 3, 1, sizeof n.currentBankName);
    HighlightText(n, 3, 1, sizeof n.currentBankName);
    PutText(n, "Statement file:", 5, 1);
    FillChars(n, 6, 17, kFieldWidth, 0xC4);
    if (names.empty()) {
      PutText(n, "No .ofx, .qfx, .qif or .csv file in this folder: type the file's name.",
              kPickTop + 1, 1);
    } else {
      PutText(n, "Type a name, or pick a file with the arrows and press Enter:", kPickTop, 1);
      for (int i = 0; i < kPickRows && top + i < count; ++i) {
        PutText(n, Cut(names[top + i], 60), kPickTop + 1 + i, 5);
        if (top + i == selected)
          SetAttr(n, kPickTop + 1 + i, 4, 62, HighlightAttr(n.config.entryAttr));
      }
    }
    PutText(n, "F1-Help  ESCape-Return to Menu", 24, 41);
    char field[kFieldWidth];
    // The field starts blank on every pass, so a name typed halfway is gone after F1 or an arrow
    // key.
    std::memset(field, ' ', sizeof field);
    const TextEntry e = ReadPaddedText(n, 5, 17, kFieldWidth, field, TextChars::kPrintable);
    if (e.escaped) return;
    if (e.flags.F(1)) {
      ShowHelp(n, kImportHelpTopic);
      continue;
    }
    if (e.flags.Up() || e.flags.Down()) {
      // With no files count - 1 is -1, and the outer max keeps the selection at 0.
      selected = std::max(0, std::min(count - 1, selected + (e.flags.Up() ? -1 : 1)));
      // The window of 13 names follows the selection in the same way as the review list.
      if (selected < top) top = selected;
      if (selected >= top + kPickRows) top = selected - kPickRows + 1;
      continue;
    }
    std::string path(field, kFieldWidth);
    while (!path.empty() && path.back() == ' ') path.pop_back();
    // Enter on an untouched field means the marked file. With no file to mark, or after another
    // function key, the question is put again.
    if (e.typed == 0) {
      if (e.flags.Any() || names.empty()) continue;
      path = names[selected];
    }
    ImportRequest request;
    request.file = path;
    request.centuryPivot = n.centuryPivot;
    // The menu's current bank is what Enter accepts if the statement does not settle the bank
    // itself. One file is reviewed, and then control returns to the menu whatever the outcome.
    ReviewFile(n, request, n.currentBank);
    return;
  }
}

}  // namespace norva
