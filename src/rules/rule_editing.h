// Making a rule from a statement line and writing it into rules.txt, for a
// screen that shows the proposed rule, lets the user edit it, and says
// which earlier rule would fit the line first.
//
// Typical use, for a line the user has given category CODE:
//   std::string text = RuleForLine(payee, code);       // shown, edited
//   RuleSet one = ParseRules(text, codes);             // refuse if !one.Ok()
//   int before = RuleFittingFirst(rules, payee, memo, bank, cents);
//   // before != 0: "rule on line N fits first"; offer InsertRule(..., before)
//   InsertRule(fs, text, 0 or before, codes, &error);
//   rules = LoadRules(fs, codes);                      // then match again
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/file_system.h"
#include "household/files.h"
#include "rules/rules.h"

namespace norva {

// The rule proposed for a line whose payee (UTF-8) is `payee` and whose
// category is `code` (two code page 437 bytes as in tcode.fil):
//   payee begins "LEADING WORDS" -> CODE
// The leading words are the payee's words before the first that holds a
// digit, at most three (the first word alone when it holds one), as
// written; quotes and backslashes in them are escaped. Empty when the
// payee has no word.
std::string RuleForLine(std::string_view payee, const char* code);

// The line of the rule of `rules` that fits a statement line first (its
// arguments as MatchRules takes them), whether or not the file has errors:
// the rule that would keep a new rule written at the end from setting the
// line. 0 when no rule fits.
int RuleFittingFirst(const RuleSet& rules, std::string_view payee, std::string_view memo, int bank,
                     int64_t cents);

enum class RuleWriteResult {
  kWritten,
  kBadRule,  // `rule` does not parse or names an unknown code; nothing written
  kFailed,   // rules.txt could not be read or written; it is as it was
};

// Writes the one-line `rule` (UTF-8, without a line end) into rules.txt:
// before line `beforeLine` (1-based) when the file has that line,
// otherwise at its end. The rule is first read as ParseRules reads it,
// with `codes`; a rule with an error is not written. The rest of the file
// keeps its bytes; the new line ends as the file's first line does (CR LF
// or LF), and a last line without an end gets one first. A missing
// rules.txt is created. The file is replaced whole (console/replace_file.h):
// its previous content stays as rules.bak, and a failure part way leaves
// rules.txt as it was. `error` says what went wrong.
RuleWriteResult InsertRule(FileSystem& fs, std::string_view rule, int beforeLine,
                           const CategoryCodeList& codes, std::string* error);

}  // namespace norva
