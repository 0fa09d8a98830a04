// norva rules check [FOLDER]: reads rules.txt of the folder, reports every
// error, and tells for each rule how many records of trans.fil it would
// set, so that a rule that never fires, or fires too often, is seen.
// Read-only: nothing is created, locked or changed.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "household/files.h"

namespace norva {

// What the arguments after "norva rules" ask for.
struct RulesCommandLine {
  enum class Action { kCheck, kHelp, kBad };
  Action action = Action::kCheck;
  std::string folder;  // empty: the current directory
  std::string error;   // kBad: what is wrong, for the usage message
};

// Reads `args` (the words after "rules"): "check" first, then at most one
// FOLDER; --help anywhere; "--" ends the options. Touches nothing.
RulesCommandLine ParseRulesCommandLine(const std::vector<std::string>& args);

// The usage text of norva rules, lines ended by newlines.
const char* RulesUsageText();

// Process exit statuses of norva rules.
inline constexpr int kRulesOk = 0;
inline constexpr int kRulesFailed = 1;  // the rules have an error, or a file cannot be read
inline constexpr int kRulesUsage = 2;

// Appends the codes of the live records of tcode.fil of `fs` to `codes`,
// opened for reading only (a missing tcode.fil is not created: kNotFound,
// no codes). kFailed, with `error` saying why, when it is there but cannot
// be read to its end.
OpenResult ReadLiveCategoryCodes(FileSystem& fs, CategoryCodeList* codes, std::string* error);

// Checks the rules of the folder `fs`. To `out`: each error as
// "rules.txt:LINE: MESSAGE" (a file that cannot be read as its message
// alone), then a table of the rules that parsed (line,
// records of trans.fil each would set, the rule), then the totals. Each
// record's 30-character description stands for both its payee and its
// memo; the first rule that fits a record is the one counted. To `err`,
// lines starting "norva rules: ": a missing rules.txt and files that
// cannot be read. Returns kRulesOk, or kRulesFailed when rules.txt is
// missing, unreadable or has an error, or trans.fil (or tcode.fil) cannot
// be read.
int RunRulesCheck(FileSystem& fs, std::ostream& out, std::ostream& err);

}  // namespace norva
