/*
 * Decides what each statement line means for trans.fil: a match, a new record, a conflict or
 * nothing to do. PlanImport first prepares the lines and indexes their amounts and check numbers,
 * then reads trans.fil once and keeps just the records that could answer a line. Matcher then goes
 * through the lines in date order and gives a record to at most one of them. The files are only
 * read here: the result is an ImportPlan, which ChooseAlternative can change afterwards.
 */
#include "import/matching.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "console/dates.h"
#include "household/record_source.h"

namespace norva {
namespace {

// Identity parts are joined by '|'; a part's own '|' and '%' are written
// as %7C and %25, so that two different lines never give one identity.
void AppendPart(std::string* out, std::string_view part) {
  // The separator depends on there being text already, so the first part of an identity must not
  // be empty. Both callers begin with one that never is.
  if (!out->empty()) *out += '|';
  for (char c : part) {
    // Control bytes are escaped as well, a tab as %09. The cast keeps bytes from 0x80 up out of
    // this branch where char is signed.
    if (c == '|' || c == '%' || static_cast<unsigned char>(c) < 0x20) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      *out += '%';
      *out += kHex[static_cast<unsigned char>(c) >> 4];
      *out += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      *out += c;
    }
  }
}

// On a character that is no digit, `*value` is left as it was.
bool DigitsValue(const char* digits, int n, int64_t* value) {
  int64_t v = 0;
  for (int i = 0; i < n; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
    v = v * 10 + (digits[i] - '0');
  }
  *value = v;
  return true;
}

// Zero stands for "no number": 00000 gives it, and so does a field that is not all digits. 01234
// gives 1234.
int CheckValue(const char* digits) {
  int64_t v = 0;
  return DigitsValue(digits, 5, &v) ? static_cast<int>(v) : 0;
}

// The size is checked first, as the other overload reads five characters without looking.
int CheckValue(const std::string& digits) {
  return digits.size() == 5 ? CheckValue(digits.data()) : 0;
}

// An unknown day counts as very far away: outside the matching window, yet still comparable, so a
// check found by its number can be chosen without a valid date.
long DistanceDays(long a, long b) {
  if (a == kNoDay || b == kNoDay) return 1L << 40;
  return a > b ? a - b : b - a;
}

// Fills from the right with leading zeros: 4000 in nine places is 000004000. The value must not be
// negative, and digits beyond the width are dropped.
void FillDigits(char* field, int width, int64_t value) {
  for (int i = width - 1; i >= 0; --i) {
    field[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// The lines' amounts and numbers, for telling at once in the pass whether
// a record can answer any line. A bit per hashed amount turns most records
// away before any lookup.
struct LineIndex {
  // Must be sorted before Answers is called, which searches it by halves. PlanImport does this
  // once all lines are added.
  std::unordered_map<int64_t, std::vector<long>> daysByCents;  // sorted
  std::unordered_set<int> checkNumbers;
  std::vector<uint64_t> amountBits = std::vector<uint64_t>(kAmountBitWords, 0);

  static constexpr size_t kAmountBitWords = 1 << 12;  // 2^18 bits
  static size_t Bit(int64_t cents) {
    // The shift by 46 leaves the top 18 bits, 0 to 262143, so the word index (the value over 64)
    // stays below 4096. Shift and kAmountBitWords have to change together.
    return static_cast<size_t>((static_cast<uint64_t>(cents) * 0x9E3779B97F4A7C15ULL) >> 46);
  }
  void AddAmount(int64_t cents, long day) {
    daysByCents[cents].push_back(day);
    amountBits[Bit(cents) >> 6] |= uint64_t{1} << (Bit(cents) & 63);
  }
  // False is certain; true may come from another amount with the same bit, so the map is still
  // asked.
  bool MayHave(int64_t cents) const {
    return (amountBits[Bit(cents) >> 6] >> (Bit(cents) & 63)) & 1;
  }

  // Whether a record of `cents` and check number `check` could answer a
  // line; its day (computed only when it may matter) by `dayOf`.
  template <class DayOf>
  bool Answers(int64_t cents, int check, char type, const DayOf& dayOf, long* day) const {
    // A shared check number is enough whatever the amount or date, because Decide must also see
    // the records that conflict.
    const bool byNumber =
        check != 0 && type == TransactionType::kCheck && checkNumbers.count(check) != 0;
    if (!byNumber && !MayHave(cents)) return false;
    const auto it = daysByCents.find(cents);
    if (!byNumber && it == daysByCents.end()) return false;
    *day = dayOf();
    // Returns before `it` is used: a record found by number may have an amount no line has, and
    // `it` is then the end.
    if (byNumber) return true;
    if (*day == kNoDay) return false;
    const auto& days = it->second;
    // The first line day not before the window's start. If it is also not past the window's end,
    // some line lies within kMatchDays of the record.
    const auto first = std::lower_bound(days.begin(), days.end(), *day - kMatchDays);
    return first != days.end() && *first <= *day + kMatchDays;
  }
};

// Hands out the plan's records to its lines. Index must run once, after the records are complete;
// then Decide runs once per line, and its results depend on the order of the calls, since a record
// given to one line is gone for the next.
class Matcher {
 public:
  Matcher(ImportPlan& plan, const ImportHistory& history) : plan_(plan), history_(history) {}

  void Index() {
    for (size_t i = 0; i < plan_.records.size(); ++i) {
      const CandidateRecord& r = plan_.records[i];
      // Positions go in by rising index, which is file order, so Nearest can settle ties in favour
      // of the earliest record.
      byCents_[r.cents].push_back(static_cast<int>(i));
      const int check = CheckValue(r.record.checkNumber);
      if (check != 0 && r.record.type == TransactionType::kCheck) {
        byCheck_[check].push_back(static_cast<int>(i));
      }
    }
    taken_.assign(plan_.records.size(), false);
  }

  // Tries the cases from the surest to the weakest: already logged, refused, same check number,
  // same amount at a near date, and at last new. The first that fits is final.
  void Decide(PlannedLine& p, const StatementLine& l, long lineDay) {
    auto logged = identities_.find(p.identity);
    if (logged == identities_.end()) {
      const auto it = history_.identities.find(p.identity);
      if (it != history_.identities.end()) {
        // The history is const, so a count is copied here on first use and run down in the copy.
        // With a logged count of 2 and three equal lines, the first two are already imported and
        // the third is decided like any other line.
        logged = identities_.emplace(p.identity, it->second).first;
      }
    }
    if (logged != identities_.end() && logged->second > 0) {
      --logged->second;
      Set(p, LineAction::kAlreadyImported, -1);
      return;
    }
    if (!p.reason.empty()) {
      Set(p, LineAction::kRefused, -1);
      return;
    }
    const int check = CheckValue(l.checkNumber);
    if (check != 0) {
      const auto it = byCheck_.find(check);
      if (it != byCheck_.end()) {
        const std::vector<int>& group = it->second;
        auto same = [&](const CandidateRecord& r) { return !r.cleared && r.cents == l.cents; };
        // No date limit here: number and amount together are enough, and the date only chooses
        // among several.
        if (int c = Nearest(group, lineDay, same, &p.alternatives); c >= 0) {
          Set(p, LineAction::kMatch, c);
          return;
        }
        auto other = [&](const CandidateRecord& r) { return !r.cleared; };
        std::vector<int> conflicting;
        // The number fits an open record but the amount does not, like check 99 of 300.00 against
        // 305.00. The record is held for this line, and the user decides.
        if (int c = Nearest(group, lineDay, other, &conflicting); c >= 0) {
          p.alternatives = conflicting;
          Set(p, LineAction::kConflict, c);
          return;
        }
        // Records cleared by an earlier import are left out, as they already answer the line that
        // brought them in.
        auto hand = [&](const CandidateRecord& r) {
          return r.cleared && !r.broughtIn && r.cents == l.cents;
        };
        if (int c = Nearest(group, lineDay, hand, nullptr); c >= 0) {
          Set(p, LineAction::kAlreadyCleared, c);
          return;
        }
      }
    }
    // By amount and date; a numbered line only against records that have
    // no number (the user may have left it out).
    const auto it = byCents_.find(l.cents);
    if (it != byCents_.end() && lineDay != kNoDay) {
      auto near = [&](const CandidateRecord& r) {
        return DistanceDays(r.day, lineDay) <= kMatchDays &&
               (check == 0 || CheckValue(r.record.checkNumber) == 0);
      };
      auto open = [&](const CandidateRecord& r) { return !r.cleared && near(r); };
      if (int c = Nearest(it->second, lineDay, open, &p.alternatives); c >= 0) {
        Set(p, LineAction::kMatch, c);
        return;
      }
      auto hand = [&](const CandidateRecord& r) { return r.cleared && !r.broughtIn && near(r); };
      if (int c = Nearest(it->second, lineDay, hand, nullptr); c >= 0) {
        Set(p, LineAction::kAlreadyCleared, c);
        return;
      }
    }
    // No free record fits, so the line becomes a record of its own.
    Set(p, LineAction::kNew, -1);
  }

 private:
  // The untaken record of `group` (in file order) that `fits`, nearest in
  // date, ties to the earliest; -1 when none. Every record that fits, taken
  // or not, goes to `all` when given.
  template <class Fits>
  int Nearest(const std::vector<int>& group, long day, const Fits& fits, std::vector<int>* all) {
    int best = -1;
    long bestDistance = 0;
    for (int c : group) {
      const CandidateRecord& r = plan_.records[c];
      if (!fits(r)) continue;
      if (all) all->push_back(c);
      if (taken_[c]) continue;
      const long d = DistanceDays(r.day, day);
      // Strictly less, so the earlier record keeps a tie: with records on days 100 and 104 and a
      // line on day 102, the one on day 100 stays.
      if (best < 0 || d < bestDistance) {
        best = c;
        bestDistance = d;
      }
    }
    return best;
  }

  void Set(PlannedLine& p, LineAction action, int candidate) {
    // `planned` keeps this first decision, while `action` may be changed later by the user's
    // choice.
    p.planned = p.action = action;
    p.candidate = candidate;
    // A conflict takes its record as well, so no later line is matched to it.
    if (candidate >= 0) taken_[candidate] = true;
    if (action != LineAction::kMatch && action != LineAction::kConflict) p.alternatives.clear();
  }

  ImportPlan& plan_;
  const ImportHistory& history_;
  std::unordered_map<std::string, int> identities_;  // what is left of each logged count
  std::unordered_map<int64_t, std::vector<int>> byCents_;
  std::unordered_map<int, std::vector<int>> byCheck_;
  // Runs parallel to plan_.records.
  std::vector<bool> taken_;
};

}  // namespace

const char* ActionName(LineAction action) {
  switch (action) {
    case LineAction::kMatch:
      return "match";
    case LineAction::kNew:
      return "new";
    case LineAction::kAlreadyImported:
      return "already imported";
    case LineAction::kAlreadyCleared:
      return "already cleared";
    case LineAction::kConflict:
      return "conflict";
    case LineAction::kRefused:
      return "refused";
    case LineAction::kSkipped:
      return "skipped";
  }
  return "?";
}

// Gives the signed effect of a record on its balance: 000012500 is -12500 for a check and 12500
// for a deposit. With a leading 9, 999987500 less 1000000000 is -12500 before the type's sign is
// applied. Returns false for a bad amount or another type, and the caller then passes over the
// record.
bool RecordCents(const TransactionRecord& record, int64_t* cents) {
  int64_t v = 0;
  if (!DigitsValue(record.amount, 9, &v)) return false;
  // A leading 9 is a negative amount (only a Balance Forward has one).
  if (record.amount[0] == '9') v -= 1000000000;
  if (AddsToBalance(record.type)) {
    *cents = v;
  } else if (SubtractsFromBalance(record.type)) {
    *cents = -v;
  } else {
    return false;
  }
  return true;
}

// For example ofx|ACC|F1|-12500. Without a FITID the line's own data has to do, so two equal lines
// share one identity; the history therefore keeps counts and not just names.
std::string LineIdentity(const Statement& statement, const StatementLine& line, char bank) {
  std::string id;
  if (statement.format == StatementFormat::kOfx && !line.fitid.empty()) {
    AppendPart(&id, "ofx");
    AppendPart(&id, statement.accountId);
    AppendPart(&id, line.fitid);
    AppendPart(&id, std::to_string(line.cents));
    return id;
  }
  AppendPart(&id, "line");
  AppendPart(&id, std::string(1, bank));
  AppendPart(&id, std::to_string(line.date));
  AppendPart(&id, std::to_string(line.cents));
  AppendPart(&id, line.checkNumber);
  AppendPart(&id, line.payee);
  return id;
}

// For example 110126|01234|000012500|C|1. Description, category and cleared mark are left out, so
// a change to them does not hide a record that an import brought in.
std::string RecordKey(const TransactionRecord& r) {
  std::string key;
  AppendPart(&key, std::string_view(r.date, sizeof r.date));
  AppendPart(&key, std::string_view(r.checkNumber, sizeof r.checkNumber));
  AppendPart(&key, std::string_view(r.amount, sizeof r.amount));
  AppendPart(&key, std::string_view(&r.type, 1));
  AppendPart(&key, std::string_view(&r.bankNumber, 1));
  return key;
}

void SetStatementDescription(const StatementLine& line, TransactionRecord* record) {
  const std::string& text = line.payee.empty() ? line.memo : line.payee;
  std::memset(record->description, ' ', sizeof record->description);
  // Longer text is cut to the field, and shorter text keeps the blanks set above.
  std::memcpy(record->description, text.data(), std::min(text.size(), sizeof record->description));
}

bool MakeNewRecord(const StatementLine& line, char bank, int pivot, TransactionRecord* record,
                   std::string* why) {
  const int year = static_cast<int>(line.date / 10000);
  const int yy = year % 100;
  // The record stores two digits of the year, so the year must come back the same through the
  // pivot; otherwise the record would later be read in another century.
  if (FullYear(yy, pivot) != year) {
    *why = "the year " + std::to_string(year) + " is outside the century window";
    return false;
  }
  TransactionRecord& r = *record;
  r = BlankTransaction();
  FillDigits(r.date, 2, line.date / 100 % 100);
  FillDigits(r.date + 2, 2, line.date % 100);
  FillDigits(r.date + 4, 2, yy);
  // The amount is stored without its sign, which the type chosen below carries.
  const int64_t magnitude = line.cents < 0 ? -line.cents : line.cents;
  FillDigits(r.amount, 9, magnitude);
  SetStatementDescription(line, &r);
  const bool out = line.cents < 0;
  // A number on incoming money is not used, and the line goes on to interest or deposit. A zero
  // amount with a number is still a check.
  if (!line.checkNumber.empty() && (out || line.cents == 0)) {
    r.type = TransactionType::kCheck;
    std::memcpy(r.checkNumber, line.checkNumber.data(), 5);
  } else if (out && (line.kind == "FEE" || line.kind == "SRVCHG")) {
    r.type = TransactionType::kServiceCharge;
  } else if (!out && line.cents > 0 && (line.kind == "INT" || line.kind == "DIV")) {
    r.type = TransactionType::kInterest;
  } else if (line.cents > 0) {
    r.type = TransactionType::kDeposit;
  } else {
    // Money going out without a number is a check too, and keeps the number field of the blank
    // record.
    r.type = TransactionType::kCheck;
  }
  r.categoryCode[0] = r.categoryCode[1] = ' ';
  // The bank has already posted the line, so its record starts out as cleared.
  r.clearFlag = 'Y';
  r.bankNumber = bank;
  return true;
}

bool PlanImport(FileSystem& fs, const Statement& statement, char bank, const ImportHistory& history,
                int pivot, ImportPlan* plan) {
  *plan = ImportPlan{};
  plan->bank = bank;
  // Only the address is kept: the caller must keep the statement alive as long as the plan.
  plan->statement = &statement;

  // The lines first: their days, identities and what records could answer.
  LineIndex index;
  // Lines with a reason against them keep kNoDay and stay out of the index, so no record is
  // collected for their sake.
  std::vector<long> lineDays(statement.lines.size(), kNoDay);
  for (size_t i = 0; i < statement.lines.size(); ++i) {
    const StatementLine& l = statement.lines[i];
    PlannedLine p;
    p.line = i;
    p.identity = LineIdentity(statement, l, bank);
    p.reason = l.error;
    if (p.reason.empty()) MakeNewRecord(l, bank, pivot, &p.newRecord, &p.reason);
    if (p.reason.empty()) {
      lineDays[i] = DayNumber(l.date);
      index.AddAmount(l.cents, lineDays[i]);
      if (const int check = CheckValue(l.checkNumber); check != 0) index.checkNumbers.insert(check);
    }
    plan->lines.push_back(std::move(p));
  }
  // Answers depends on this order, so it has to be done before the pass begins.
  for (auto& [cents, days] : index.daysByCents) std::sort(days.begin(), days.end());

  // One pass over trans.fil: the bank's cleared balance and every record
  // that could answer a line.
  TransactionSource source;
  const OpenResult opened = source.Open(fs, kTransactionFileName);
  if (opened == OpenResult::kFailed) {
    // No half-made plan is left: without the records, every line would look undecided.
    plan->lines.clear();
    return false;
  }
  int64_t cleared = 0;
  std::unordered_map<std::string, int> keysLeft = history.recordKeys;
  TransactionRecord r;
  int64_t at = 0;
  // `at` also counts the records passed over by `continue`, so it is the position in the file and,
  // at the end, the number of records read.
  for (; source.Next(r); ++at) {
    if (r.bankNumber != bank || IsDeletedRecord(r.date)) continue;
    int64_t cents;
    // Types that are none of C, D, I and S count nowhere, as in Balance
    // checkbook's cleared sum.
    if (!RecordCents(r, &cents)) continue;
    const bool isCleared = r.clearFlag == 'Y';
    // Added before the test for a fitting line, because the balance needs every cleared record of
    // the bank.
    if (isCleared) cleared += cents;
    const int check = r.type == TransactionType::kCheck ? CheckValue(r.checkNumber) : 0;
    long day = kNoDay;
    // Called only if number or amount may fit, which spares the date work for most other records.
    auto dayOf = [&] {
      return IsCalendarDate(r.date, pivot) ? DayNumber(CalendarDate(r.date, pivot)) : kNoDay;
    };
    if (!index.Answers(cents, check, r.type, dayOf, &day)) continue;
    CandidateRecord c;
    c.index = at;
    c.record = r;
    c.day = day;
    c.cents = cents;
    c.cleared = isCleared;
    if (isCleared && !keysLeft.empty()) {
      // Records with equal keys cannot be told apart: the first ones in
      // the file count as the ones earlier imports brought in.
      const auto it = keysLeft.find(RecordKey(r));
      if (it != keysLeft.end() && it->second > 0) {
        --it->second;
        c.broughtIn = true;
      }
    }
    plan->records.push_back(c);
  }
  plan->recordCount = at;
  plan->clearedCents = cleared;

  // Then the lines in posting-date order, file order among equal dates.
  std::vector<size_t> order(statement.lines.size());
  // Only this list of positions is sorted; plan->lines keeps the order of the statement.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return statement.lines[a].date < statement.lines[b].date;
  });
  // Made only now, as it indexes plan->records, which must no longer change.
  Matcher matcher(*plan, history);
  matcher.Index();
  for (size_t i : order) matcher.Decide(plan->lines[i], statement.lines[i], lineDays[i]);
  return true;
}

bool ChooseAlternative(ImportPlan& plan, size_t line, int alternative) {
  PlannedLine& p = plan.lines[line];
  if (alternative < 0) {
    // A refused line has no usable new record, so it cannot be turned into one.
    if (p.reason.empty() == false) return false;
    p.action = LineAction::kNew;
    p.candidate = -1;
    return true;
  }
  // An index past the end throws std::out_of_range, before the plan is changed.
  const int c = p.alternatives.at(alternative);
  for (size_t i = 0; i < plan.lines.size(); ++i) {
    const PlannedLine& other = plan.lines[i];
    // A record may serve one line only. A skipped line does not hold its candidate, so that record
    // can be chosen here.
    if (i != line && other.candidate == c &&
        (other.action == LineAction::kMatch || other.action == LineAction::kConflict ||
         other.action == LineAction::kAlreadyCleared)) {
      return false;
    }
  }
  p.action = LineAction::kMatch;
  p.candidate = c;
  return true;
}

// Counts by the current action, so the user's choices show in it.
PlanCounts CountActions(const ImportPlan& plan) {
  PlanCounts counts;
  for (const PlannedLine& p : plan.lines) {
    switch (p.action) {
      case LineAction::kMatch:
        ++counts.matched;
        break;
      case LineAction::kNew:
        ++counts.added;
        break;
      case LineAction::kAlreadyImported:
        ++counts.alreadyImported;
        break;
      case LineAction::kAlreadyCleared:
        ++counts.alreadyCleared;
        break;
      case LineAction::kConflict:
        ++counts.conflicts;
        break;
      case LineAction::kRefused:
        ++counts.refused;
        break;
      case LineAction::kSkipped:
        ++counts.skipped;
        break;
    }
  }
  return counts;
}

}  // namespace norva
