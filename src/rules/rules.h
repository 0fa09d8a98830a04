// Payee rules: rules.txt in the household folder says which category (and
// which clean description) a statement line gets, by what its payee or memo
// holds, its bank and its amount. The rules are read once into a RuleSet
// and matched against each line in order; the first rule that fits wins.
//
// rules.txt is UTF-8 text, one rule a line; blank lines and lines starting
// with '#' are comments, and a '#' outside quotes ends a rule's line:
//
//   payee contains "blue bottle" -> FO "Blue Bottle"
//   payee begins "AMZN" amount 0..50 -> HS
//   memo regex "^RENT (\w+)" bank 2 -> RE "Rent $1"
//
//   FIELD   payee | memo
//   HOW     contains: the text appears in the field, letters in either
//           case (A-Z and the Latin-1 letters), a run of spaces or tabs
//           counted as one space; begins: the same, at the field's start;
//           regex: a Perl-compatible regular expression (PCRE2, UTF-8,
//           case as written unless it says (?i)), compiled once
//   "TEXT"  in double quotes; \" is a quote, \\ a backslash (a regex gets
//           its text as written: PCRE2 reads \" and \\ the same way)
//   bank N  only lines of bank N (1 to 9)
//   amount A | amount A..B | amount A.. | amount ..B
//           dollars with up to two decimals, bounds included. Without a
//           sign a bound is the amount's size, money in or out; when either
//           bound has a sign (+ or -) the range is signed from the bank's
//           side: money out (checks, charges) below zero, money in above.
//   -> CODE a category code of tcode.fil (one or two characters)
//   "DESCRIPTION"  optional: the line's new description; in a regex rule
//           $0 is the text matched, $1 to $9 its groups (empty when a group
//           took no part); $$ is a dollar sign.
//
// Keywords may be written in any case; `bank` and `amount` in either order.
// Leading and trailing spaces of a payee or memo are not part of it. A file
// with any error (a line that does not parse, a code tcode.fil does not
// have, a regex that does not compile, text that is not UTF-8) sets nothing
// at all until it is mended: MatchRules then finds no rule.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"
#include "household/files.h"

namespace norva {

inline constexpr char kRulesFileName[] = "rules.txt";
inline constexpr char kRulesBackupName[] = "rules.bak";

// A regex gives up on one subject after this many steps of its matcher
// (PCRE2's match limit), so a pattern that backtracks without end costs
// about a millisecond a line, never a hang; it then counts as not fitting.
inline constexpr uint32_t kRegexMatchLimit = 100000;

// What a rule looks at and how.
enum class RuleField { kPayee, kMemo };
enum class RuleKind { kContains, kBegins, kRegex };

// An amount that is not known (a damaged record): rules with an amount
// never fit it; rules without one may.
inline constexpr int64_t kNoAmount = INT64_MIN;

// One rule as read. The compiled expression of a regex rule is held by the
// RuleSet.
struct Rule {
  int line = 0;      // in rules.txt, 1-based
  std::string text;  // the line as written, without its comment and end spaces
  RuleField field = RuleField::kPayee;
  RuleKind kind = RuleKind::kContains;
  std::string pattern;  // contains/begins: folded (FoldForMatch); regex: as written
  int bank = 0;         // 1..9; 0: any bank
  bool hasAmount = false;
  bool signedAmount = false;  // the bounds are signed (else sizes)
  int64_t lowCents = 0;       // inclusive bounds, in cents
  int64_t highCents = 0;
  char category[2] = {' ', ' '};  // code page 437, space-padded, as in tcode.fil
  bool hasDescription = false;
  std::string description;  // UTF-8, with $n and $$ as written
};

// A problem of the rules file, with the line it is on (0: the file as a
// whole, such as a read failure). `message` is UTF-8, a short sentence
// without the line number.
struct RuleError {
  int line = 0;
  std::string message;
};

// The rules of one file, in file order, and its errors. Movable, not
// copyable; const methods may be called from several threads at once.
class RuleSet {
 public:
  RuleSet();
  ~RuleSet();
  RuleSet(RuleSet&&) noexcept;
  RuleSet& operator=(RuleSet&&) noexcept;

  // No error: the rules may be applied.
  bool Ok() const { return errors_.empty(); }
  const std::vector<RuleError>& Errors() const { return errors_; }
  // Every rule that parsed, in file order (also when others did not).
  const std::vector<Rule>& Rules() const { return rules_; }
  // True when rules.txt was there to read (LoadRules); a missing file is no
  // error and holds no rules.
  bool FileFound() const { return fileFound_; }

 private:
  friend class RuleReader;
  friend struct RuleMatcher;
  friend RuleSet LoadRules(FileSystem& fs, const CategoryCodeList& codes);
  struct Compiled;
  std::vector<Rule> rules_;
  std::vector<std::unique_ptr<Compiled>> compiled_;  // by rule; empty for non-regex
  // Which rules a line is tried on. Most contains and begins rules are
  // indexed under one four-byte piece of their text (a hashed bucket, the
  // piece the fewest rules' texts hold), and tried only on a line that
  // holds a piece of that bucket; the others (regex rules, texts shorter than four
  // bytes) are `always_` tried. Rules are bits of words (rule i is bit
  // i % 64 of word i / 64); by field f, those of bucket b are
  // gramRules_[f][gramStart_[f][b] .. gramStart_[f][b + 1] - 1].
  std::vector<uint64_t> always_;
  std::vector<uint32_t> gramStart_[2];
  std::vector<uint32_t> gramRules_[2];
  std::vector<RuleError> errors_;
  bool fileFound_ = false;
  bool foldPayee_ = false;  // a contains/begins rule looks at the payee
  bool foldMemo_ = false;
};

// Reads the text of a rules file (UTF-8, lines ended by LF or CR LF, an
// optional byte order mark), checking each code against `codes` (the live
// categories of tcode.fil). Every error of every line is kept.
RuleSet ParseRules(std::string_view text, const CategoryCodeList& codes);

// The bytes of rules.txt of the folder `fs` (found regardless of case),
// opened for reading only: kOk; kNotFound (`text` empty); kFailed with
// `error` saying why.
OpenResult ReadRulesFile(FileSystem& fs, std::string* text, std::string* error);

// Reads rules.txt of the folder `fs` (ReadRulesFile) with ParseRules, checking codes against
// `codes`. A missing file gives an empty set without errors (FileFound false); one that cannot be
// read gives an error on line 0.
RuleSet LoadRules(FileSystem& fs, const CategoryCodeList& codes);

// What MatchRules found for one line.
struct RuleMatch {
  int line = 0;                   // the rule's line in rules.txt; 0: no rule fits
  char category[2] = {' ', ' '};  // the rule's code, code page 437 as in tcode.fil
  bool hasDescription = false;    // the rule gives a description
  std::string description;        // UTF-8, groups put in, end spaces trimmed
  int gaveUpLine = 0;             // the first regex rule that hit kRegexMatchLimit on
                                  // this line (it counted as not fitting); 0: none
  explicit operator bool() const { return line != 0; }
};

// The first rule of `rules` that fits a statement line: its `payee` and
// `memo` as the statement has them (UTF-8, not cut to a record's width),
// its `bank` (1..9) and its signed amount `cents` from the bank's side
// (money out below zero; kNoAmount when unknown). No rule fits when the
// set has errors (Ok() false).
RuleMatch MatchRules(const RuleSet& rules, std::string_view payee, std::string_view memo, int bank,
                     int64_t cents);

// The same, whether or not the set has errors: what the rules that did
// parse would do (norva rules check counts with it; never apply it).
RuleMatch MatchParsedRules(const RuleSet& rules, std::string_view payee, std::string_view memo,
                           int bank, int64_t cents);

// `text` as contains and begins compare it: letters in upper case (ASCII
// and Latin-1), every run of spaces and tabs one space, no spaces at either
// end when `trim`. Bytes that are not UTF-8 are kept as they are.
std::string FoldForMatch(std::string_view text, bool trim);

}  // namespace norva
