/*
 * Gives the lines of an import plan their categories, from the payee rules, from the user or from
 * a suggestion the user takes. MatchPlanRules can be run again at any time: it clears what it set
 * before and leaves the user's choices alone. Both it and SetUserCategory start from Reset, so
 * nothing of an earlier choice survives in the record.
 */
#include "import/line_rules.h"

#include <cstring>

#include "rules/rule_text.h"

namespace norva {

std::string RulePayee(const StatementLine& line) {
  return line.payeeText.empty() ? Cp437ToUtf8(line.payee.data(), line.payee.size())
                                : line.payeeText;
}

std::string RuleMemo(const StatementLine& line) {
  return line.memoText.empty() ? Cp437ToUtf8(line.memo.data(), line.memo.size()) : line.memoText;
}

// A skipped line counts only if it was planned as new: a skipped match has no new record to
// categorize.
bool TakesCategory(const PlannedLine& p) {
  return p.reason.empty() && (p.action == LineAction::kNew ||
                              (p.action == LineAction::kSkipped && p.planned == LineAction::kNew));
}

namespace {

// Brings back the statement's description too, since a rule may have replaced it.
void Reset(const ImportPlan& plan, PlannedLine& p) {
  SetStatementDescription(plan.statement->lines[p.line], &p.newRecord);
  p.newRecord.categoryCode[0] = p.newRecord.categoryCode[1] = ' ';
  p.categoryOrigin = CategoryOrigin::kNone;
  p.ruleLine = 0;
  p.suggested = false;
  p.suggestion[0] = p.suggestion[1] = ' ';
}

}  // namespace

int MatchPlanRules(ImportPlan& plan, const RuleSet* rules, const SuggestionTable* suggestions) {
  // Faulty rules count as none: lines are still reset and still get suggestions.
  if (rules && !rules->Ok()) rules = nullptr;
  int set = 0;
  for (PlannedLine& p : plan.lines) {
    // Every line that could become new is matched, so that one the user
    // turns into a new record (Tab) shows its category at once.
    if (!p.reason.empty() || p.categoryOrigin == CategoryOrigin::kUser) continue;
    Reset(plan, p);
    const StatementLine& l = plan.statement->lines[p.line];
    const std::string payee = RulePayee(l);
    const std::string memo = RuleMemo(l);
    // The bank digit becomes a number ('3' gives 3), and the cents keep their sign.
    const RuleMatch match =
        rules ? MatchRules(*rules, payee, memo, plan.bank - '0', l.cents) : RuleMatch{};
    if (match) {
      std::memcpy(p.newRecord.categoryCode, match.category, 2);
      if (match.hasDescription) {
        const std::string text = Utf8ToCp437(match.description, sizeof p.newRecord.description);
        // Blanks first, so that a shorter text leaves no rest of the old one.
        std::memset(p.newRecord.description, ' ', sizeof p.newRecord.description);
        std::memcpy(p.newRecord.description, text.data(), text.size());
      }
      p.categoryOrigin = CategoryOrigin::kRule;
      p.ruleLine = match.line;
      ++set;
      // A rule wins: the line gets no suggestion.
      continue;
    }
    SuggestionTable::Code code;
    if (suggestions && suggestions->Suggest(payee.empty() ? memo : payee, &code)) {
      p.suggested = true;
      // Kept apart from categoryCode, which stays blank until the user takes the suggestion.
      std::memcpy(p.suggestion, code.data(), 2);
    }
  }
  return set;
}

void SetUserCategory(const ImportPlan& plan, PlannedLine& p, const char* code) {
  Reset(plan, p);
  if (code[0] == ' ' && code[1] == ' ') return;
  std::memcpy(p.newRecord.categoryCode, code, 2);
  p.categoryOrigin = CategoryOrigin::kUser;
}

bool TakeSuggestion(const ImportPlan& plan, PlannedLine& p) {
  if (!TakesCategory(p) || !p.suggested || p.categoryOrigin != CategoryOrigin::kNone) return false;
  // Copied first, because SetUserCategory resets the line and blanks p.suggestion before it reads
  // the code.
  const char code[2] = {p.suggestion[0], p.suggestion[1]};
  SetUserCategory(plan, p, code);
  return true;
}

int TakeAllSuggestions(ImportPlan& plan) {
  int taken = 0;
  for (PlannedLine& p : plan.lines) taken += TakeSuggestion(plan, p);
  return taken;
}

}  // namespace norva
