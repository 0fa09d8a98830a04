/*
 * Turns the words after "norva rules" into an action and a folder, and runs the check itself as a
 * dry run over the live records. The check goes in a fixed order: the category codes are read
 * first because the rules are parsed against them, then the rules, then one pass over trans.fil
 * that tallies matches by rule line. Errors in the rules do not stop the pass, so the table still
 * covers the rules that parsed. A file that cannot be read ends the run with a message on `err`
 * and no totals.
 */
#include "rules/rules_command.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "rules/record_pass.h"
#include "rules/rule_text.h"
#include "rules/rules.h"
#include "ui/record_file.h"

namespace norva {
namespace {

std::string Plural(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

OpenResult ReadLiveCategoryCodes(FileSystem& fs, CategoryCodeList* codes, std::string* error) {
  std::unique_ptr<File> opened;
  const OpenResult result = fs.OpenForReading(kCategoryFileName, &opened);
  if (result != OpenResult::kOk) {
    // kNotFound leaves `error` untouched, so a caller may show the message only after kFailed.
    if (result == OpenResult::kFailed)
      *error = std::string(kCategoryFileName) + " cannot be opened";
    return result;
  }
  RecordFile file(std::move(opened), sizeof(CategoryRecord));
  CategoryRecord record;
  while (file.ReadNext(&record)) {
    if (!IsDeleted(record)) codes->Add(record.code);
  }
  // The loop ends on any false from ReadNext. A cursor short of the record count means it stopped
  // early, and a partial code list would make good rules look wrong.
  if (file.Cursor() != file.Count()) {
    *error = std::string(kCategoryFileName) + " could not be read to its end";
    return OpenResult::kFailed;
  }
  return OpenResult::kOk;
}

RulesCommandLine ParseRulesCommandLine(const std::vector<std::string>& args) {
  RulesCommandLine line;
  auto bad = [&line](std::string why) {
    line.action = RulesCommandLine::Action::kBad;
    line.error = std::move(why);
    return line;
  };
  // `options` turns false at the first "--", after which a word such as "--odd" is taken as a
  // folder. A second "--" is then an ordinary word too.
  bool haveCheck = false, options = true;
  for (const std::string& arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      // Help wins over whatever follows it, but not over a mistake before it: "apply --help" is
      // still kBad.
      line.action = RulesCommandLine::Action::kHelp;
      return line;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return bad("unknown option " + arg);
    } else if (!haveCheck) {
      if (arg != "check") return bad("unknown rules command \"" + arg + "\" (check)");
      haveCheck = true;
    } else if (const std::string why = TakeFolderWord(arg, &line.folder); !why.empty()) {
      return bad(why);
    }
  }
  // Reached with no words at all, or with nothing but "--".
  if (!haveCheck) return bad("say check");
  return line;
}

const char* RulesUsageText() {
  return "usage: norva rules check [FOLDER]\n"
         "\n"
         "Reads the payee rules of FOLDER (default: the current directory), the\n"
         "file rules.txt, and reports every error in it; then, for each rule, how\n"
         "many records of trans.fil it would set (the first rule that fits a\n"
         "record's description counts). Nothing in the folder is changed.\n"
         "\n"
         "  -h, --help  print this text and exit\n"
         "\n"
         "Exit status: 0 the rules have no error, 1 an error in the rules or a\n"
         "file missing or unreadable, 2 a bad command line. See norva(1).\n";
}

int RunRulesCheck(FileSystem& fs, std::ostream& out, std::ostream& err) {
  CategoryCodeList codes;
  std::string error;
  // A missing tcode.fil is let through, and the rules are then read against an empty code list.
  if (ReadLiveCategoryCodes(fs, &codes, &error) == OpenResult::kFailed) {
    err << "norva rules: " << error << "\n";
    return kRulesFailed;
  }
  const RuleSet rules = LoadRules(fs, codes);
  if (!rules.FileFound()) {
    err << "norva rules: there is no " << kRulesFileName << " in the folder\n";
    return kRulesFailed;
  }
  for (const RuleError& e : rules.Errors()) {
    if (e.line > 0) out << kRulesFileName << ":" << e.line << ": ";
    out << e.message << "\n";
  }

  // Records each rule would set, and where a regex gave up, by rule line.
  std::map<int, int64_t> set, gaveUp;
  int64_t records = 0, matched = 0;
  const OpenResult read = ForEachTransaction(
      fs, kTransactionFileName,
      [&](const TransactionRecord& r) {
        ++records;
        const std::string description = Cp437ToUtf8(r.description, sizeof r.description);
        // Any byte other than '1' to '9' becomes bank 0, a number that the rules reader refuses in
        // a rule. '3' gives 3, a blank gives 0.
        const int bank = r.bankNumber >= '1' && r.bankNumber <= '9' ? r.bankNumber - '0' : 0;
        // MatchParsedRules works even while the file has errors, where MatchRules would fit
        // nothing and every count would be 0.
        const RuleMatch match =
            MatchParsedRules(rules, description, description, bank, RecordCents(r));
        // Tallied apart from the match, since a later rule can still fit a record on which an
        // earlier regex gave up. Such a record is in both maps.
        if (match.gaveUpLine != 0) ++gaveUp[match.gaveUpLine];
        if (match) ++set[match.line], ++matched;
      },
      &error);
  // kNotFound is no failure here: the table is printed with zeros and the totals line says "(not
  // found)".
  if (read == OpenResult::kFailed) {
    err << "norva rules: " << error << "\n";
    return kRulesFailed;
  }
  for (const auto& [line, count] : gaveUp) {
    out << kRulesFileName << ":" << line << ": the regex gave up on "
        << Plural(count, "record", "records")
        << " (too much backtracking); they count as not set by it\n";
  }
  if (!rules.Rules().empty()) {
    out << " line  records  rule\n";
    for (const Rule& rule : rules.Rules()) {
      char head[32];
      // The widths line up with the heading: 5 for the line, 8 for the count. A rule that fitted
      // nothing has no entry in `set`, hence the lookup with 0 as its fallback.
      std::snprintf(head, sizeof head, "%5d %8lld  ", rule.line,
                    static_cast<long long>(set.count(rule.line) ? set.at(rule.line) : 0));
      out << head << rule.text << "\n";
    }
  }
  out << Plural(static_cast<int64_t>(rules.Rules().size()), "rule", "rules") << "; "
      << kTransactionFileName << ": " << Plural(records, "record", "records")
      << (read == OpenResult::kNotFound ? " (not found)" : "") << ", " << matched
      << " set by a rule\n";
  if (!rules.Ok()) {
    out << Plural(static_cast<int64_t>(rules.Errors().size()), "error", "errors")
        << ": no rule is applied until "
        << (rules.Errors().size() == 1 ? "it is mended" : "they are mended") << "\n";
  }
  return rules.Ok() ? kRulesOk : kRulesFailed;
}

}  // namespace norva
