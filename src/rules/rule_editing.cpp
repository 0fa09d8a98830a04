/*
 * Proposes a rule from a payee's leading words and writes a rule into the rules file. InsertRule
 * works in memory: it parses the rule, reads the whole file, splices the line in and only then
 * replaces the file, so a refusal on the way has touched nothing.
 */
#include "rules/rule_editing.h"

#include <vector>

#include "console/replace_file.h"
#include "rules/rule_text.h"
#include "rules/rules.h"

namespace norva {
namespace {

bool HoldsDigit(std::string_view word) {
  for (char c : word) {
    if (c >= '0' && c <= '9') return true;
  }
  return false;
}

}  // namespace

std::string RuleForLine(std::string_view payee, const char* code) {
  std::vector<std::string_view> words;
  for (size_t at = 0; at < payee.size();) {
    while (at < payee.size() && (payee[at] == ' ' || payee[at] == '\t')) ++at;
    const size_t start = at;
    while (at < payee.size() && payee[at] != ' ' && payee[at] != '\t') ++at;
    if (at > start) words.push_back(payee.substr(start, at - start));
  }
  if (words.empty()) return {};
  size_t take = 1;
  while (take < words.size() && take < 3 && !HoldsDigit(words[take])) ++take;
  // The loop above never tests the first word: "7-ELEVEN STORE" comes out of it with two words and
  // is cut back to one here.
  if (HoldsDigit(words[0])) take = 1;
  std::string text = "payee begins \"";
  for (size_t i = 0; i < take; ++i) {
    if (i > 0) text += ' ';
    for (char c : words[i]) {
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
  }
  text += "\" -> ";
  // A one-letter code is stored with a space after it, which the rule leaves out: "X " is written
  // as X.
  std::string codeText = Cp437ToUtf8(code, code[1] == ' ' ? 1 : 2);
  return text + codeText;
}

int RuleFittingFirst(const RuleSet& rules, std::string_view payee, std::string_view memo, int bank,
                     int64_t cents) {
  return MatchParsedRules(rules, payee, memo, bank, cents).line;
}

RuleWriteResult InsertRule(FileSystem& fs, std::string_view rule, int beforeLine,
                           const CategoryCodeList& codes, std::string* error) {
  // Checked before parsing, since ParseRules takes text of several lines.
  if (rule.find_first_of("\r\n") != std::string_view::npos) {
    *error = "a rule is one line";
    return RuleWriteResult::kBadRule;
  }
  const RuleSet parsed = ParseRules(rule, codes);
  if (!parsed.Ok()) {
    *error = parsed.Errors().front().message;
    return RuleWriteResult::kBadRule;
  }
  // A comment parses without an error but yields no rule.
  if (parsed.Rules().empty()) {
    *error = "the line holds no rule";
    return RuleWriteResult::kBadRule;
  }
  std::string text;
  // A missing file is no failure: the text stays empty and the rule becomes its first line.
  if (ReadRulesFile(fs, &text, error) == OpenResult::kFailed) return RuleWriteResult::kFailed;

  const size_t firstEnd = text.find('\n');
  const std::string lineEnd =
      firstEnd != std::string::npos && firstEnd > 0 && text[firstEnd - 1] == '\r' ? "\r\n" : "\n";
  // Where line `beforeLine` starts (line 1 after a byte order mark), or
  // the end of the file.
  size_t at = text.size();
  if (beforeLine >= 1) {
    size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (int line = 1; line < beforeLine && start < text.size(); ++line) {
      const size_t end = text.find('\n', start);
      start = end == std::string::npos ? text.size() : end + 1;
    }
    // When the file has fewer lines, the start has run to the end of the text and the rule is
    // appended.
    if (start < text.size()) at = start;
  }
  std::string insert(rule);
  insert += lineEnd;
  // Without this the rule would run on from an unfinished last line: "a" must become "a", line
  // end, rule, line end.
  if (at == text.size() && !text.empty() && text.back() != '\n') insert = lineEnd + insert;
  text.insert(at, insert);

  const bool written =
      ReplaceFile(fs, fs.NameInFolder(kRulesFileName), kRulesBackupName, [&text](File& file) {
        size_t done = 0;
        while (done < text.size()) {
          // Pieces of at most 1 MiB keep the size within what Write takes and returns as 32-bit
          // numbers.
          const size_t piece = std::min<size_t>(text.size() - done, 1 << 20);
          if (file.Write(text.data() + done, static_cast<uint32_t>(piece)) !=
              static_cast<int32_t>(piece)) {
            return false;
          }
          done += piece;
        }
        return true;
      });
  if (!written) {
    *error = std::string(kRulesFileName) + " could not be written";
    return RuleWriteResult::kFailed;
  }
  return RuleWriteResult::kWritten;
}

}  // namespace norva
