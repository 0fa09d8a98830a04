/*
 * Turns the text of a rules file into a matchable set and finds the first rule that fits a
 * statement line. Loading reads the bytes, feeds them line by line to a reader that tokenizes,
 * parses and compiles, and then builds an index once the last line is in. A match folds the line's
 * fields, gathers candidate rules from that index as bits, and tests them in file order until one
 * fits. The index only narrows the choice: the full test of bank, amount and text still decides.
 * Folding has to be the same on both sides, since rule texts and fields are compared byte by byte.
 */
#include "rules/rules.h"

// Must come before pcre2.h is included: it makes the unsuffixed pcre2_ names mean the 8-bit
// library, which takes UTF-8 bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <utility>

#include "host/cp437.h"
#include "rules/rule_text.h"

namespace norva {

// A regex rule's compiled expression and its match limits.
struct RuleSet::Compiled {
  // Owned by this struct. Both free functions accept null, so an object whose compilation failed
  // can be destroyed like a finished one.
  pcre2_code* code = nullptr;
  pcre2_match_context* context = nullptr;
  uint32_t groups = 0;
  std::string prefix;  // every subject it matches starts with these bytes
  ~Compiled() {
    pcre2_match_context_free(context);
    pcre2_code_free(code);
  }
};

// Defaulted here and not in the header, because destroying or moving the vector of unique_ptr
// needs the complete Compiled type.
RuleSet::RuleSet() = default;
RuleSet::~RuleSet() = default;
RuleSet::RuleSet(RuleSet&&) noexcept = default;
RuleSet& RuleSet::operator=(RuleSet&&) noexcept = default;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The bucket of the four bytes at `p`, for the index of rules by piece.
constexpr uint32_t kGramBuckets = 4096;
constexpr size_t kGram = 4;
// Reads four bytes, so the caller keeps `p` at least kGram bytes before the end of its text. The
// copy avoids an unaligned load. Different pieces may share a bucket, which costs a needless try
// of a rule but loses no match. The value depends on the machine's byte order, so it is of use
// only within one run.
uint32_t GramBucket(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return (v * 0x9E3779B1u) >> 20;  // the top 12 bits
}
static_assert(kGramBuckets == 1u << 12);

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Covers ASCII and Latin-1 only; other characters come back unchanged. For example e-acute, 0xE9,
// becomes 0xC9, while sharp s, 0xDF, lies below the range and stays.
char32_t UpperCase(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 0x20;
  // Latin-1: a-grave to thorn, except the division sign; y-diaeresis has
  // its capital elsewhere.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
  if (cp == 0xFF) return 0x178;
  return cp;
}

// Compares single bytes, not characters, which is enough for the ASCII keywords it is given: no
// byte of 0x80 or more is turned into an ASCII letter.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperCase(static_cast<uint8_t>(x)) == UpperCase(static_cast<uint8_t>(y));
         });
}

// One piece of a rule's line.
struct Token {
  enum Kind { kWord, kQuoted, kArrow } kind = kWord;
  // Contains and begins rules and descriptions use `text`, while a regex uses `raw`, so that its
  // backslashes reach PCRE2 untouched.
  std::string text;  // a word; a quoted text unescaped
  std::string raw;   // a quoted text as written between its quotes
};

// Splits a line into tokens up to a '#' outside quotes. False, with
// `error`, for a quote that is not closed.
bool Tokenize(std::string_view line, std::vector<Token>* tokens, std::string* end,
              std::string* error) {
  size_t at = 0;
  while (true) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at >= line.size() || line[at] == '#') break;
    Token token;
    if (line[at] == '"') {
      token.kind = Token::kQuoted;
      size_t i = at + 1;
      for (; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          token.raw += line[i];
          token.text += line[++i];
        } else {
          token.text += line[i];
        }
        token.raw += line[i];
      }
      if (i >= line.size()) {
        *error = "a quote is not closed";
        return false;
      }
      at = i + 1;
    } else if (line.compare(at, 2, "->") == 0) {
      token.kind = Token::kArrow;
      token.text = "->";
      at += 2;
    } else {
      // A word also ends at a quote, a '#' or an arrow, so blanks around those are optional:
      // 0..50->HS gives three tokens. A lone '-' does not end it, which lets -5 be one word. The
      // first character has passed the tests above, so a word holds at least one character.
      const size_t start = at;
      while (at < line.size() && !IsBlank(line[at]) && line[at] != '"' && line[at] != '#' &&
             line.compare(at, 2, "->") != 0) {
        ++at;
      }
      token.text = line.substr(start, at - start);
    }
    tokens->push_back(std::move(token));
  }
  *end = std::string(Trimmed(line.substr(0, at)));
  return true;
}

// "12", "12.5", "+0.01", "-1500.00": dollars to cents, at most 7 integer
// digits as a record holds. `sign` tells whether one was written.
bool ParseDollars(std::string_view text, int64_t* cents, bool* sign) {
  *sign = !text.empty() && (text[0] == '+' || text[0] == '-');
  const bool negative = *sign && text[0] == '-';
  if (*sign) text.remove_prefix(1);
  int64_t dollars = 0, fraction = 0;
  size_t i = 0, digits = 0;
  // Digits past the ones a record holds are counted, never added up, so a
  // long run of them is refused instead of overflowing.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    if (digits < 7) dollars = dollars * 10 + (text[i] - '0');
  }
  // At least one integer digit is needed, so .50 is refused and 0.50 is taken.
  if (digits == 0 || digits > 7) return false;
  if (i < text.size()) {
    if (text[i] != '.') return false;
    size_t decimals = 0;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals) {
      if (decimals < 2) fraction = fraction * 10 + (text[i] - '0');
    }
    if (decimals == 0 || decimals > 2 || i < text.size()) return false;
    // A single decimal stands for tens of cents: 12.5 has dollars 12 and fraction 5, which becomes
    // 50, giving 1250 cents.
    if (decimals == 1) fraction *= 10;
  }
  *cents = (dollars * 100 + fraction) * (negative ? -1 : 1);
  return true;
}

bool ParseAmount(std::string_view text, Rule* rule) {
  // Without ".." both bounds are the whole text, so 12.50 becomes the range 1250 to 1250. With it,
  // 0..50 splits into 0 and 50 and gives 0 to 5000 cents.
  const size_t dots = text.find("..");
  std::string_view low = text, high = text;
  if (dots != std::string_view::npos) {
    low = text.substr(0, dots);
    high = text.substr(dots + 2);
    if (low.empty() && high.empty()) return false;
  }
  bool lowSign = false, highSign = false;
  // An open bound keeps these extremes. The low one stops one above INT64_MIN, because that value
  // is kNoAmount.
  rule->lowCents = INT64_MIN + 1;
  rule->highCents = INT64_MAX;
  if (!low.empty() && !ParseDollars(low, &rule->lowCents, &lowSign)) return false;
  if (!high.empty() && !ParseDollars(high, &rule->highCents, &highSign)) return false;
  // One sign makes both bounds signed: in -50..20 the 20 is then money in, not a size.
  rule->signedAmount = lowSign || highSign;
  // Sizes start at zero, so ..50 without a sign means 0 to 5000 cents.
  if (!rule->signedAmount && low.empty()) rule->lowCents = 0;
  rule->hasAmount = true;
  // A range written high to low, such as 50..0, is refused here. For signed bounds the lower
  // number comes first: -100..-50.
  return rule->lowCents <= rule->highCents;
}

// The plain text an expression starting with ^ demands at the start of
// every subject it matches ("^RENT (\w+)": "RENT "), so that most lines are
// turned away without running it. Only the surest case is read: no
// alternative anywhere, ASCII letters, digits, spaces and escaped
// punctuation up to the first other character; a character a quantifier
// follows is not demanded. Empty when nothing is sure.
std::string AnchoredPrefix(std::string_view pattern) {
  // A '|' turns the prefix off even where it is escaped or inside brackets, since telling those
  // cases apart would take a real parse of the expression.
  if (pattern.empty() || pattern[0] != '^' || pattern.find('|') != std::string_view::npos) {
    return {};
  }
  std::string prefix;
  size_t at = 1;
  while (at < pattern.size()) {
    const char c = pattern[at];
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == ' ' || c == '-' || c == '&' || c == '\'' || c == ',' || c == '/' ||
                       c == ':' || c == '#' || c == '@' || c == '!' || c == '%' || c == '=';
    // Only a backslash before ASCII punctuation is a literal character; \d or \b has a meaning of
    // its own and ends the prefix.
    const bool escaped = c == '\\' && at + 1 < pattern.size() &&
                         static_cast<uint8_t>(pattern[at + 1]) < 0x80 &&
                         std::ispunct(static_cast<unsigned char>(pattern[at + 1]));
    if (!plain && !escaped) break;
    prefix += escaped ? pattern[at + 1] : c;
    at += escaped ? 2 : 1;
  }
  if (at < pattern.size() && !prefix.empty()) {
    const char next = pattern[at];
    // These may allow zero repeats of the last character, so ^AB?C demands only "A". A '+' needs
    // at least one, so the character before it stays. Only the last character can be affected, as
    // the loop stopped at the first special one.
    if (next == '?' || next == '*' || next == '{') prefix.pop_back();
  }
  return prefix;
}

// Checks the $ signs of a description: $0 to $`groups`, or $$.
std::string DescriptionProblem(std::string_view description, bool regex, uint32_t groups) {
  for (size_t i = 0; i < description.size(); ++i) {
    if (description[i] != '$') continue;
    // A '$' at the end of the text gets '\0' here and so fails the digit test below.
    const char next = i + 1 < description.size() ? description[i + 1] : '\0';
    // Steps over the character after the '$', so that $$1 reads as a dollar sign and a plain 1.
    // One digit is taken: $12 is group 1 followed by a 2.
    ++i;
    if (next == '$') continue;
    if (next < '0' || next > '9') {
      return "a $ in the description is followed by a group number or by another $";
    }
    if (!regex) return "only a regex rule has groups ($" + std::string(1, next) + ")";
    if (static_cast<uint32_t>(next - '0') > groups) {
      return "the regex has no group $" + std::string(1, next);
    }
  }
  return {};
}

}  // namespace

// Reads the lines of a rules file into a RuleSet.
class RuleReader {
 public:
  // Keeps references only, so the set and the codes must outlive the reader. Lines are added first
  // and Finish is called after the last one, because the index counts the texts of all rules.
  RuleReader(RuleSet& set, const CategoryCodeList& codes) : set_(set), codes_(codes) {}

  void Line(int number, std::string_view line) {
    if (!IsUtf8(line)) return Error(number, "the line is not UTF-8 text");
    const std::string_view body = Trimmed(line);
    if (body.empty() || body[0] == '#') return;
    Rule rule;
    rule.line = number;
    std::unique_ptr<RuleSet::Compiled> compiled;
    std::string problem = Parse(body, rule, compiled);
    // A line with a problem leaves its error and no rule; reading goes on, so later lines are
    // still checked.
    if (!problem.empty()) return Error(number, problem);
    // Tells the matcher which fields need folding at all; regex rules look at the unfolded text.
    if (rule.kind != RuleKind::kRegex) {
      (rule.field == RuleField::kPayee ? set_.foldPayee_ : set_.foldMemo_) = true;
    }
    // Both vectors grow together, so that compiled_[i] belongs to rules_[i]. It is null for a rule
    // that is not a regex.
    set_.rules_.push_back(std::move(rule));
    set_.compiled_.push_back(std::move(compiled));
  }

  void Error(int line, std::string message) { set_.errors_.push_back({line, std::move(message)}); }

  // Indexes the rules read, for MatchParsedRules. A rule goes under the
  // piece of its text that the fewest rules' texts hold (a word many
  // rules share, such as a city, is no good key), the later one of equals.
  void Finish() {
    const size_t n = set_.rules_.size();
    // The length counts bytes of the folded text. A shorter one has no whole piece to look up.
    auto indexable = [&](size_t i) {
      const Rule& rule = set_.rules_[i];
      return rule.kind != RuleKind::kRegex && rule.pattern.size() >= kGram;
    };
    // How often each bucket occurs in the rule texts, apart for payee and memo.
    std::vector<uint16_t> texts[2] = {std::vector<uint16_t>(kGramBuckets),
                                      std::vector<uint16_t>(kGramBuckets)};
    for (size_t i = 0; i < n; ++i) {
      if (!indexable(i)) continue;
      const std::string& text = set_.rules_[i].pattern;
      for (size_t at = 0; at + kGram <= text.size(); ++at) {
        uint16_t& count = texts[FieldIndex(set_.rules_[i])][GramBucket(text.data() + at)];
        // Stops at the top value; wrapping round to zero would make the commonest piece look like
        // the rarest.
        if (count < UINT16_MAX) ++count;
      }
    }
    buckets_.assign(n, -1);
    // Rounded up to whole words: 65 rules take two.
    set_.always_.assign((n + 63) / 64, 0);
    for (size_t i = 0; i < n; ++i) {
      if (!indexable(i)) {
        set_.always_[i / 64] |= uint64_t{1} << (i % 64);
        continue;
      }
      const std::string& text = set_.rules_[i].pattern;
      const std::vector<uint16_t>& count = texts[FieldIndex(set_.rules_[i])];
      for (size_t at = 0; at + kGram <= text.size(); ++at) {
        const auto b = static_cast<int32_t>(GramBucket(text.data() + at));
        // A text that occurs in a field brings all its pieces along, so indexing it under just one
        // of them cannot miss a line it fits.
        if (buckets_[i] < 0 || count[b] <= count[buckets_[i]]) buckets_[i] = b;
      }
    }
    // A counting sort for each field: count, turn the counts into start positions, then place the
    // rules.
    for (size_t field = 0; field < 2; ++field) {
      std::vector<uint32_t>& start = set_.gramStart_[field];
      std::vector<uint32_t>& rules = set_.gramRules_[field];
      auto indexed = [&](size_t i) {
        return buckets_[i] >= 0 && FieldIndex(set_.rules_[i]) == field;
      };
      start.assign(kGramBuckets + 1, 0);
      for (size_t i = 0; i < n; ++i) {
        // Counted one slot up, so that the sums below give starts. With two rules in bucket 0 and
        // one in bucket 1, `start` begins 0, 2, 3.
        if (indexed(i)) ++start[static_cast<size_t>(buckets_[i]) + 1];
      }
      for (size_t b = 0; b < kGramBuckets; ++b) start[b + 1] += start[b];
      rules.resize(start[kGramBuckets]);
      // The next free place of each bucket, kept in a copy because `start` itself must stay as it
      // is for matching.
      std::vector<uint32_t> next(start.begin(), start.end() - 1);
      for (size_t i = 0; i < n; ++i) {
        if (indexed(i)) rules[next[static_cast<size_t>(buckets_[i])]++] = static_cast<uint32_t>(i);
      }
    }
  }

 private:
  // The same numbering as in the calls of AddCandidates: 0 is the payee, 1 the memo.
  static size_t FieldIndex(const Rule& rule) { return rule.field == RuleField::kPayee ? 0 : 1; }

  // Walks the tokens once with `at` as the next one to read. Returns an empty string when the line
  // is a rule, else the problem; `rule` and `compiled` may then be half filled, and Line drops
  // them.
  std::string Parse(std::string_view body, Rule& rule,
                    std::unique_ptr<RuleSet::Compiled>& compiled) {
    std::vector<Token> tokens;
    std::string problem;
    if (!Tokenize(body, &tokens, &rule.text, &problem)) return problem;
    size_t at = 0;
    // Quoted text does not count as a keyword, whatever it says.
    auto word = [&](std::string_view expected) {
      return at < tokens.size() && tokens[at].kind == Token::kWord &&
             EqualsIgnoringCase(tokens[at].text, expected);
    };
    auto shown = [&]() {
      return at >= tokens.size() ? std::string("the end of the line")
                                 : "\"" + tokens[at].text + "\"";
    };

    if (word("payee")) {
      rule.field = RuleField::kPayee;
    } else if (word("memo")) {
      rule.field = RuleField::kMemo;
    } else {
      return "a rule starts with payee or memo, not " + shown();
    }
    ++at;
    if (word("contains")) {
      rule.kind = RuleKind::kContains;
    } else if (word("begins")) {
      rule.kind = RuleKind::kBegins;
    } else if (word("regex")) {
      rule.kind = RuleKind::kRegex;
    } else {
      return "contains, begins or regex is expected, not " + shown();
    }
    ++at;
    if (at >= tokens.size() || tokens[at].kind != Token::kQuoted) {
      return "the text to look for is expected in double quotes, not " + shown();
    }
    if (tokens[at].text.empty()) return "the text to look for is empty";
    if (rule.kind == RuleKind::kRegex) {
      rule.pattern = tokens[at].raw;
      problem = Compile(rule.pattern, compiled);
      if (!problem.empty()) return problem;
    } else {
      // Blanks at the ends are kept as one space, so " ARCO" asks for a space before the word. It
      // does not fit a field that starts with ARCO, since fields are trimmed.
      rule.pattern = FoldForMatch(tokens[at].text, false);
    }
    ++at;

    while (at < tokens.size() && tokens[at].kind == Token::kWord) {
      const bool bank = word("bank");
      if (!bank && !word("amount")) break;
      const std::string what = bank ? "bank" : "amount";
      // Bank 0 can stand for "not given" because only 1 to 9 are accepted below.
      if (bank ? rule.bank != 0 : rule.hasAmount) return what + " is given twice";
      ++at;
      if (at >= tokens.size() || tokens[at].kind != Token::kWord) {
        return what + " needs a value, not " + shown();
      }
      const std::string& value = tokens[at].text;
      if (bank) {
        if (value.size() != 1 || value[0] < '1' || value[0] > '9') {
          return "a bank is 1 to 9, not \"" + value + "\"";
        }
        rule.bank = value[0] - '0';
      } else if (!ParseAmount(value, &rule)) {
        return "an amount is dollars such as 12.50, or a range such as 0..50 (low to high), "
               "not \"" +
               value + "\"";
      }
      ++at;
    }
    if (at >= tokens.size() || tokens[at].kind != Token::kArrow) {
      return "-> and a category code are expected, not " + shown();
    }
    ++at;
    if (at >= tokens.size() || tokens[at].kind != Token::kWord) {
      return "a category code is expected after ->, not " + shown();
    }
    // Converted before the length check, as the limit of two applies to code page 437 bytes and
    // not to UTF-8 bytes.
    const std::string code = Utf8ToCp437(tokens[at].text);
    if (code.size() > 2) return "a category code has one or two characters, not " + shown();
    // Padded to the two-byte form the code list is searched with: a lone F becomes "F ".
    rule.category[0] = code[0];
    rule.category[1] = code.size() > 1 ? code[1] : ' ';
    if (!codes_.Contains(rule.category)) {
      return "category code \"" + tokens[at].text + "\" is not in tcode.fil";
    }
    ++at;
    if (at < tokens.size() && tokens[at].kind == Token::kQuoted) {
      rule.hasDescription = true;
      rule.description = tokens[at].text;
      problem = DescriptionProblem(rule.description, rule.kind == RuleKind::kRegex,
                                   compiled ? compiled->groups : 0);
      if (!problem.empty()) return problem;
      ++at;
    }
    if (at < tokens.size()) return shown() + " after the category is not understood";
    return {};
  }

  static std::string Compile(const std::string& pattern,
                             std::unique_ptr<RuleSet::Compiled>& compiled) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    compiled = std::make_unique<RuleSet::Compiled>();
    // PCRE2_MATCH_INVALID_UTF lets a payee or memo with malformed bytes still be searched; without
    // it the match would end in a UTF error.
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &code, &offset, nullptr);
    if (compiled->code == nullptr) {
      PCRE2_UCHAR message[256];
      pcre2_get_error_message(code, message, sizeof message);
      // The message is built from `code` and `offset`, so the empty object can go first.
      compiled.reset();
      return "the regex does not compile: " + std::string(reinterpret_cast<char*>(message)) +
             " (at character " + std::to_string(offset + 1) + ")";
    }
    // Without JIT (not every system lets a program make code) the
    // interpreter answers the same.
    pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE);
    pcre2_pattern_info(compiled->code, PCRE2_INFO_CAPTURECOUNT, &compiled->groups);
    compiled->prefix = AnchoredPrefix(pattern);
    // The limits live in this context and work only if it is passed to pcre2_match. JIT code heeds
    // the match limit; the depth and heap limits bind the interpreter.
    compiled->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(compiled->context, kRegexMatchLimit);
    pcre2_set_depth_limit(compiled->context, kRegexMatchLimit);
    pcre2_set_heap_limit(compiled->context, 4096);  // KiB
    return {};
  }

  RuleSet& set_;
  const CategoryCodeList& codes_;
  std::vector<int32_t> buckets_;  // by rule; -1: not indexed
};

RuleSet ParseRules(std::string_view text, const CategoryCodeList& codes) {
  RuleSet set;
  RuleReader reader(set, codes);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int number = 0;
  while (!text.empty()) {
    // When no line feed is left, find gives npos and the minimum makes the rest of the text the
    // last line.
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    reader.Line(++number, line);
    // Blank and comment lines are numbered too, so errors point at the line an editor shows. The
    // minimum keeps a last line without a line feed from removing one byte too many.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  reader.Finish();
  return set;
}

OpenResult ReadRulesFile(FileSystem& fs, std::string* text, std::string* error) {
  text->clear();
  std::unique_ptr<File> file;
  const OpenResult opened = fs.OpenForReading(kRulesFileName, &file);
  if (opened == OpenResult::kNotFound) return opened;
  // Stays true only while nothing has failed: a failed open skips the loop and shares the error
  // path with a failed read.
  bool read = opened == OpenResult::kOk;
  char buffer[16384];
  while (read) {
    const int32_t got = file->Read(buffer, sizeof buffer);
    if (got <= 0) {
      // Zero bytes is the end of the file, a negative count a failure.
      read = got == 0;
      break;
    }
    text->append(buffer, static_cast<size_t>(got));
  }
  if (read) return OpenResult::kOk;
  const std::string why = fs.LastErrorReason();
  *error = std::string(kRulesFileName) + " cannot be read" + (why.empty() ? "" : ": " + why);
  // Drops what was read before the failure, so a caller cannot take part of a file for the whole.
  text->clear();
  return OpenResult::kFailed;
}

RuleSet LoadRules(FileSystem& fs, const CategoryCodeList& codes) {
  std::string text, error;
  const OpenResult read = ReadRulesFile(fs, &text, &error);
  RuleSet set;
  // An untouched set can be matched as it is: it has no candidates and no field to fold.
  if (read == OpenResult::kNotFound) return set;
  if (read == OpenResult::kOk) {
    set = ParseRules(text, codes);
  } else {
    // The error makes Ok() false, so MatchRules finds nothing. Finish is not needed, as there are
    // no rules to index.
    RuleReader(set, codes).Error(0, error);
  }
  // Set after the assignment above, which replaces the whole set, this flag included. It is also
  // true for a file that could not be read.
  set.fileFound_ = true;
  return set;
}

std::string FoldForMatch(std::string_view text, bool trim) {
  std::string out;
  out.reserve(text.size());
  // A run of blanks is only noted here and written as one space when the next character comes. "
  // Blue \t bottle " becomes "BLUE BOTTLE" with `trim` and " BLUE BOTTLE " without.
  bool space = false;
  for (size_t at = 0; at < text.size();) {
    if (IsBlank(text[at])) {
      space = true;
      ++at;
      continue;
    }
    if (space && (!trim || !out.empty())) out += ' ';
    space = false;
    const auto byte = static_cast<uint8_t>(text[at]);
    if (byte < 0x80) {
      out += static_cast<char>(UpperCase(byte));
      ++at;
      continue;
    }
    const size_t start = at;
    bool valid;
    const char32_t cp = DecodeUtf8(text, &at, &valid);
    const char32_t upper = valid ? UpperCase(cp) : cp;
    // Unchanged characters are copied as their original bytes instead of being encoded again,
    // which carries malformed bytes through as they were.
    if (upper == cp) {
      out.append(text.substr(start, at - start));
    } else {
      std::string encoded;
      AppendUtf8(&encoded, upper);
      out += encoded;
    }
  }
  if (space && !trim) out += ' ';
  return out;
}

// Matching, with what one line needs worked out once for all rules.
struct RuleMatcher {
  // Made anew for each statement line. It holds references and views, so the rule set and the
  // caller's payee and memo must outlive it.
  const RuleSet& set;
  std::string_view payee, memo;  // trimmed
  std::string foldedPayee, foldedMemo;
  int bank;
  int64_t cents;
  // Created at the first regex rule tried, reused by later ones, and read by Describe.
  pcre2_match_data* data = nullptr;
  int gaveUpLine = 0;

  // The rules worth trying on this line, as RuleSet's bits.
  std::vector<uint64_t> candidates;

  RuleMatcher(const RuleSet& s, std::string_view p, std::string_view m, int b, int64_t c)
      : set(s), payee(Trimmed(p)), memo(Trimmed(m)), bank(b), cents(c), candidates(set.always_) {
    if (set.foldPayee_) {
      foldedPayee = FoldForMatch(payee, true);
      AddCandidates(foldedPayee, 0);
    }
    if (set.foldMemo_) {
      foldedMemo = FoldForMatch(memo, true);
      AddCandidates(foldedMemo, 1);
    }
  }
  ~RuleMatcher() { pcre2_match_data_free(data); }
  // A copy would free the same match data twice.
  RuleMatcher(const RuleMatcher&) = delete;
  RuleMatcher& operator=(const RuleMatcher&) = delete;

  bool AmountFits(const Rule& rule) const {
    if (!rule.hasAmount) return true;
    // Must precede the negation below, since kNoAmount is INT64_MIN and has no positive
    // counterpart.
    if (cents == kNoAmount) return false;
    // Without signs the size counts: -1250 is compared as 1250 and fits 12.50. With signs it stays
    // -1250 and fits -50..0.
    const int64_t value = rule.signedAmount || cents >= 0 ? cents : -cents;
    return value >= rule.lowCents && value <= rule.highCents;
  }

  // Adds the rules of `field` indexed under a piece of `text`.
  void AddCandidates(const std::string& text, size_t field) {
    const std::vector<uint32_t>& start = set.gramStart_[field];
    const std::vector<uint32_t>& rules = set.gramRules_[field];
    for (size_t at = 0; at + kGram <= text.size(); ++at) {
      const uint32_t b = GramBucket(text.data() + at);
      for (uint32_t k = start[b]; k < start[b + 1]; ++k) {
        // Setting a bit twice changes nothing, so a piece that occurs again in the text does no
        // harm. Neither does a rule of another piece in the same bucket, as Fits compares the
        // whole text.
        candidates[rules[k] / 64] |= uint64_t{1} << (rules[k] % 64);
      }
    }
  }

  bool Fits(size_t i) {
    const Rule& rule = set.rules_[i];
    // Bank and amount come first, being far cheaper than a text search or a regex.
    if (rule.bank != 0 && rule.bank != bank) return false;
    if (!AmountFits(rule)) return false;
    const bool onPayee = rule.field == RuleField::kPayee;
    switch (rule.kind) {
      case RuleKind::kContains:
        return (onPayee ? foldedPayee : foldedMemo).find(rule.pattern) != std::string::npos;
      case RuleKind::kBegins:
        return (onPayee ? foldedPayee : foldedMemo).starts_with(rule.pattern);
      case RuleKind::kRegex:
        break;
    }
    const RuleSet::Compiled& compiled = *set.compiled_[i];
    // Ten pairs hold $0 to $9, all that a description can name.
    if (data == nullptr) data = pcre2_match_data_create(10, nullptr);
    const std::string_view subject = onPayee ? payee : memo;
    // Skips the regex when the field lacks the demanded start. An empty prefix lets any field
    // through.
    if (!subject.starts_with(compiled.prefix)) return false;
    const int result = pcre2_match(compiled.code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                   subject.size(), 0, 0, data, compiled.context);
    if (result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT ||
        result == PCRE2_ERROR_HEAPLIMIT || result == PCRE2_ERROR_JIT_STACKLIMIT) {
      if (gaveUpLine == 0) gaveUpLine = rule.line;
    }
    // Zero is a match too: PCRE2 returns it when the expression has more groups than the match
    // data has room for. No match, and giving up at a limit, are negative.
    return result >= 0;
  }

  // The description of a rule that fits, groups put in (the match data
  // still holds the regex's match).
  std::string Describe(const Rule& rule) const {
    // Call it right after Fits returned true for this same rule, since another regex would
    // overwrite the match data. With ^RENT (\w+) on "RENT MAPLE", group 1 spans 5 to 10, and "Rent
    // $1" becomes "Rent MAPLE".
    std::string out;
    const std::string_view subject = rule.field == RuleField::kPayee ? payee : memo;
    const PCRE2_SIZE* ovector = data ? pcre2_get_ovector_pointer(data) : nullptr;
    const uint32_t pairs = data ? pcre2_get_ovector_count(data) : 0;
    for (size_t i = 0; i < rule.description.size(); ++i) {
      const char c = rule.description[i];
      if (c != '$' || i + 1 >= rule.description.size()) {
        out += c;
        continue;
      }
      const char next = rule.description[++i];
      if (next == '$') {
        out += '$';
        continue;
      }
      const auto group = static_cast<uint32_t>(next - '0');
      // For other kinds of rule the match data may be null or left over from a regex that was
      // tried earlier, so it must not be read.
      if (rule.kind != RuleKind::kRegex || group >= pairs) continue;
      const PCRE2_SIZE start = ovector[2 * group], end = ovector[2 * group + 1];
      // A group that took no part adds nothing. The second test keeps the subtraction from
      // wrapping, as \K in a lookahead can put the start after the end.
      if (start == PCRE2_UNSET || end < start) continue;
      out.append(subject.substr(start, end - start));
    }
    // Removes the blank an empty group may leave at an end: "Rent $1" then gives "Rent".
    return std::string(Trimmed(out));
  }
};

RuleMatch MatchParsedRules(const RuleSet& rules, std::string_view payee, std::string_view memo,
                           int bank, int64_t cents) {
  RuleMatch match;
  RuleMatcher matcher(rules, payee, memo, bank, cents);
  for (size_t w = 0; w < matcher.candidates.size() && !match; ++w) {
    // Takes the lowest set bit and clears it, which keeps file order: for binary 1100 rule 2 is
    // tried, then rule 3. Setting match.line ends both loops, as line numbers start at 1.
    for (uint64_t bits = matcher.candidates[w]; bits != 0 && !match; bits &= bits - 1) {
      const size_t i = w * 64 + static_cast<size_t>(std::countr_zero(bits));
      if (!matcher.Fits(i)) continue;
      const Rule& rule = rules.Rules()[i];
      match.line = rule.line;
      std::memcpy(match.category, rule.category, 2);
      match.hasDescription = rule.hasDescription;
      if (rule.hasDescription) match.description = matcher.Describe(rule);
    }
  }
  // Reported even when another rule fits, since the one that gave up might have come first.
  match.gaveUpLine = matcher.gaveUpLine;
  return match;
}

RuleMatch MatchRules(const RuleSet& rules, std::string_view payee, std::string_view memo, int bank,
                     int64_t cents) {
  // One error anywhere in the file turns off all its rules. Otherwise a later rule could win a
  // line meant for the broken one.
  if (!rules.Ok()) return RuleMatch();
  return MatchParsedRules(rules, payee, memo, bank, cents);
}

}  // namespace norva
