// The payee rules at import: every new line of a plan goes through the
// rules of rules.txt, matched against the statement's own payee and memo
// (not cut to a record's width), its bank and its signed amount. A rule
// that fits sets the new record's category, and its description when the
// rule gives one. A line no rule fits gets the suggestion of the books
// (rules/suggestions.h), which is only shown until the user takes it. A
// category the user typed or took stays whatever the rules say.
#pragma once

#include <string>

#include "import/matching.h"
#include "rules/rules.h"
#include "rules/suggestions.h"

namespace norva {

// The UTF-8 payee and memo of a line as the statement has them, for the
// rules and the suggestions (a line built without them, the code page 437
// text in UTF-8).
std::string RulePayee(const StatementLine& line);
std::string RuleMemo(const StatementLine& line);

// True when `p` is a line that becomes a new record (also while skipped
// from being one), the only kind the user sets a category on.
bool TakesCategory(const PlannedLine& p);

// Matches every line of `plan` that has a new record (PlannedLine::reason
// empty: it is new, or could be made new) and whose category the user did
// not set (kUser), afresh: what an earlier match set is taken back first (category
// blank, the statement's description). `rules` null or with errors sets
// nothing; `suggestions` null suggests nothing. Returns how many lines a
// rule set.
int MatchPlanRules(ImportPlan& plan, const RuleSet* rules, const SuggestionTable* suggestions);

// The user's category for line `p` (two code page 437 bytes): kUser with
// that code and the statement's description. A blank code gives the line
// back to the rules: kNone, to be matched again by MatchPlanRules.
void SetUserCategory(const ImportPlan& plan, PlannedLine& p, const char* code);

// Takes the suggestion of `p` as the user's category; false when it has
// none.
bool TakeSuggestion(const ImportPlan& plan, PlannedLine& p);

// Takes every suggestion of the plan; returns how many.
int TakeAllSuggestions(ImportPlan& plan);

// The category a line shows ("  " when none), and whether it is set.
inline bool HasCategory(const PlannedLine& p) {
  return p.newRecord.categoryCode[0] != ' ' || p.newRecord.categoryCode[1] != ' ';
}

}  // namespace norva
