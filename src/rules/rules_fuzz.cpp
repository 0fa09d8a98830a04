// Fuzzer for the rules file reader on any bytes: the input is read as
// rules.txt and the rules are matched against a few statement lines (and
// the input's first line as a payee). Whatever the bytes: errors and rules
// carry lines of the input in order, each rule's text reads back alone as
// the same one rule, descriptions are UTF-8, and the rule made from a
// UTF-8 payee reads back and fits it. The same bytes read as trans.fil
// records build suggestions: each record's cleaned payee then has one, a
// known code that is neither ZZ nor blank, or none.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/fuzz_check.h"
#include "rules/rule_editing.h"
#include "rules/rule_text.h"
#include "rules/rules.h"
#include "rules/suggestions.h"

namespace {

using namespace norva;

CategoryCodeList Codes() {
  CategoryCodeList list;
  for (const char* code : {"FO", "HS", "RE", "A ", "\x82\x82"}) list.Add(code);
  return list;
}

void CheckMatch(const RuleSet& rules, std::string_view payee, std::string_view memo, int bank,
                int64_t cents) {
  const RuleMatch match = MatchParsedRules(rules, payee, memo, bank, cents);
  if (!match) return;
  if (IsUtf8(payee) && IsUtf8(memo)) FUZZ_CHECK(IsUtf8(match.description));
  FUZZ_CHECK(!MatchRules(rules, payee, memo, bank, cents) == !rules.Ok());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CategoryCodeList codes = Codes();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RuleSet rules = ParseRules(text, codes);

  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  lines += !text.empty() && text.back() != '\n';
  int last = 0;
  for (const RuleError& e : rules.Errors()) {
    FUZZ_CHECK(e.line > last && static_cast<size_t>(e.line) <= lines);
    last = e.line;
  }
  last = 0;
  for (const Rule& rule : rules.Rules()) {
    FUZZ_CHECK(rule.line > last && static_cast<size_t>(rule.line) <= lines);
    last = rule.line;
    const RuleSet alone = ParseRules(rule.text, codes);
    FUZZ_CHECK(alone.Ok() && alone.Rules().size() == 1);
    FUZZ_CHECK(alone.Rules()[0].pattern == rule.pattern);
    FUZZ_CHECK(alone.Rules()[0].description == rule.description);
  }

  const std::string_view first = text.substr(0, std::min(text.find('\n'), text.size()));
  for (int bank = 1; bank <= 2; ++bank) {
    CheckMatch(rules, "SQ *BLUE BOTTLE 4471 OAKLAND CA", "RENT JONES", bank, -4500);
    CheckMatch(rules, "AMZN MKTP US*2K4RT1", "", bank, 1200);
    CheckMatch(rules, first, first, bank, kNoAmount);
  }
  if (IsUtf8(first) && first.find('\r') == std::string_view::npos) {
    const std::string rule = RuleForLine(first, "FO");
    if (!rule.empty()) {
      const RuleSet made = ParseRules(rule, codes);
      FUZZ_CHECK(made.Ok() && made.Rules().size() == 1);
      FUZZ_CHECK(MatchRules(made, first, "", 1, 0).line == 1);
    }
  }

  SuggestionBuilder builder(codes);
  std::vector<TransactionRecord> records(size / sizeof(TransactionRecord));
  if (!records.empty())
    std::memcpy(records.data(), data, records.size() * sizeof(TransactionRecord));
  for (const TransactionRecord& r : records) builder.Add(r);
  const SuggestionTable table = builder.Finish();
  for (const TransactionRecord& r : records) {
    SuggestionTable::Code code{};
    if (!table.SuggestCleaned(CleanPayee(r.description, sizeof r.description), &code)) continue;
    FUZZ_CHECK(codes.Contains(code.data()));
    FUZZ_CHECK(code != (SuggestionTable::Code{'Z', 'Z'}) &&
               code != (SuggestionTable::Code{' ', ' '}));
  }
  return 0;
}
