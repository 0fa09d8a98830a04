/*
 * Feeds rules text to the parser and checks which rule, if any, fits a given payee, memo, bank and
 * amount. Rules are identified by their line in the text, so adding or removing a line in a test's
 * text shifts the expected numbers. Besides matching, the tests pin the order of precedence, the
 * reporting of errors, the limit on regex backtracking and the loading of rules.txt from a folder.
 */
#include "rules/rules.h"

#include <gtest/gtest.h>

#include <string>

#include "host/file_system.h"
#include "host/test_support.h"

namespace norva {
namespace {

CategoryCodeList Codes(std::initializer_list<const char*> codes) {
  CategoryCodeList list;
  for (const char* code : codes) list.Add(code);
  return list;
}

// Codes are two bytes as stored in tcode.fil: a one-letter code is padded with a blank, and
// "\x82\x82" is the code page 437 form of the two accented letters that the rules text writes in
// UTF-8.
const CategoryCodeList kCodes = Codes({"FO", "HS", "RE", "UT", "CA", "X ", "\x82\x82"});

constexpr char kRules[] =
    "# household rules\n"
    "payee contains \"blue  bottle\" -> FO \"Blue Bottle\"\n"
    "payee begins \"AMZN\" amount 0..50 -> HS\n"
    "memo regex \"^RENT (\\w+)\" bank 2 -> RE \"Rent $1\"   # the landlord\n"
    "\n"
    "PAYEE CONTAINS \"pg&e\" amount -500..-0.01 -> UT\n"
    "payee contains \"caf\xC3\xA9\" -> CA \"$$ Caf\xC3\xA9\"\n"
    "payee regex \"(?i)^check (\\d+)( x)?$\" -> X \"Check nr $1$2\"\r\n"
    "payee begins \"AMZN\" -> \xC3\xA9\xC3\xA9\n"
    "payee contains \"say \\\"hi\\\"\" amount 12.5 -> HS\n"
    "payee regex \"^SHELL ?OIL\\*{0,1} \" -> FO\n"
    "payee regex \"^ZZTOP|CORP\" -> HS\n";

TEST(RulesTest, EachKindOfPatternAgainstATableOfLines) {
  const RuleSet rules = ParseRules(kRules, kCodes);
  ASSERT_TRUE(rules.Ok()) << rules.Errors().front().line << ": " << rules.Errors().front().message;
  ASSERT_EQ(rules.Rules().size(), 10u);

  struct Case {
    const char* payee;
    const char* memo;
    int bank;
    int64_t cents;
    int line;  // 0: no rule fits
    const char* category;
    const char* description;  // nullptr: the rule gives none
  } cases[] = {
      // contains: either case, runs of spaces as one, anywhere, trimmed.
      {"SQ *BLUE BOTTLE 4471 OAKLAND CA", "", 1, -450, 2, "FO", "Blue Bottle"},
      {"sq *blue \t  bottle", "", 1, -450, 2, "FO", "Blue Bottle"},
      {"SQ *BLUEBOTTLE", "", 1, -450, 0, nullptr, nullptr},
      // begins, with an amount range of sizes: money out of 0 to 50 dollars.
      {"AMZN MKTP US*2K4RT1", "", 1, -4999, 3, "HS", nullptr},
      {"  amzn mktp", "", 1, -5000, 3, "HS", nullptr},
      {"AMZN MKTP", "", 1, 1200, 3, "HS", nullptr},         // a refund is a size too
      {"AMZN MKTP", "", 1, -5001, 9, "\x82\x82", nullptr},  // too large: the later rule
      {"THE AMZN", "", 1, -100, 0, nullptr, nullptr},
      // regex on the memo, only for bank 2, a group into the description.
      {"ACH", "RENT JONES 12/26", 2, -150000, 4, "RE", "Rent JONES"},
      {"ACH", "RENT JONES 12/26", 3, -150000, 0, nullptr, nullptr},
      {"ACH", "rent JONES", 2, -150000, 0, nullptr, nullptr},  // case as written
      // A signed range: money out only.
      {"PG&E WEB ONLINE", "", 1, -12345, 6, "UT", nullptr},
      {"PG&E WEB ONLINE", "", 1, 12345, 0, nullptr, nullptr},
      {"PG&E WEB ONLINE", "", 1, kNoAmount, 0, nullptr, nullptr},
      // Latin-1 letters in either case; $$ is a dollar sign.
      {"CAF\xC3\x89 ROMA", "", 1, -300, 7, "CA", "$ Caf\xC3\xA9"},
      // (?i) and a group that took no part; digits of a check.
      {"Check 1042", "", 1, -300, 8, "X ", "Check nr 1042"},
      // An exact amount, and quotes in the text.
      {"SAY \"HI\" INC", "", 4, 1250, 10, "HS", nullptr},
      {"SAY \"HI\" INC", "", 4, 1251, 0, nullptr, nullptr},
      // What an anchored expression demands at the start, and no more.
      {"SHELLOIL* 123", "", 1, -100, 11, "FO", nullptr},
      {"SHELL OIL 123", "", 1, -100, 11, "FO", nullptr},
      {"SHELL GAS", "", 1, -100, 0, nullptr, nullptr},
      {"BIG CORP", "", 1, -100, 12, "HS", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payee + std::string(" / ") + c.memo);
    const RuleMatch match = MatchRules(rules, c.payee, c.memo, c.bank, c.cents);
    EXPECT_EQ(match.line, c.line);
    // Rows where no rule fits hold null pointers for category and description, which must not
    // reach the string comparisons below.
    if (c.line == 0) continue;
    // Exactly two bytes are compared, so the padding blank of "X " counts.
    EXPECT_EQ(std::string(match.category, 2), c.category);
    EXPECT_EQ(match.hasDescription, c.description != nullptr);
    if (c.description != nullptr) {
      EXPECT_EQ(match.description, c.description);
    }
  }
}

TEST(RulesTest, TheFirstRuleThatFitsWins) {
  const RuleSet rules = ParseRules(
      "payee contains \"coffee\" bank 2 -> CA\n"
      "payee contains \"coffee\" -> FO\n"
      "payee contains \"coffee\" -> HS\n",
      kCodes);
  ASSERT_TRUE(rules.Ok());
  EXPECT_EQ(MatchRules(rules, "JOE'S COFFEE", "", 2, -100).line, 1);
  EXPECT_EQ(MatchRules(rules, "JOE'S COFFEE", "", 1, -100).line, 2);
}

TEST(RulesTest, EveryErrorIsReportedWithItsLineAndNoRuleIsApplied) {
  constexpr char text[] =
      "payee contains \"coffee\" -> FO\n"
      "payee contains \"tea\" -> QQ\n"
      "payee has \"x\" -> FO\n"
      "payee contains coffee -> FO\n"
      "payee contains \"\" -> FO\n"
      "payee contains \"x\" bank 0 -> FO\n"
      "payee contains \"x\" amount 50..10 -> FO\n"
      "payee contains \"x\" amount 12345678 -> FO\n"
      "payee contains \"x\" amount 1.234 -> FO\n"
      "payee contains \"x\" bank 1 bank 2 -> FO\n"
      "payee contains \"x\" FO\n"
      "payee contains \"x\" -> FOO\n"
      "payee contains \"x\" -> FO \"a\" extra\n"
      "payee regex \"(unclosed\" -> FO\n"
      "payee regex \"(a)\" -> FO \"$2\"\n"
      "payee contains \"a\" -> FO \"$1\"\n"
      "payee contains \"a\" -> FO \"5 $\"\n"
      "payee contains \"open -> FO\n"
      "payee contains \"\xFF\" -> FO\n"
      "payee contains \"x\" amount 11111111111111111111 -> FO\n"
      "payee contains \"x\" amount 1.11111111111111111111111 -> FO\n";
  const RuleSet rules = ParseRules(text, kCodes);
  std::vector<int> lines;
  for (const RuleError& e : rules.Errors()) lines.push_back(e.line);
  // Comparing the whole list proves three things at once: no faulty line is missed, none is
  // reported twice, and the errors come in file order.
  EXPECT_EQ(lines, (std::vector<int>{2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                     12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
  EXPECT_EQ(rules.Errors().front().message, "category code \"QQ\" is not in tcode.fil");
  EXPECT_FALSE(rules.Ok());
  // The rule of line 1 is read, but nothing is applied while errors stand.
  EXPECT_EQ(MatchParsedRules(rules, "COFFEE", "", 1, 0).line, 1);
  // The same line that fitted through MatchParsedRules is withheld by MatchRules, because one
  // error anywhere holds back the whole file.
  EXPECT_FALSE(MatchRules(rules, "COFFEE", "", 1, 0));
}

TEST(RulesTest, ABacktrackingRegexGivesUpInsteadOfHanging) {
  const RuleSet rules = ParseRules(
      "payee regex \"^(a+)+$\" -> FO\n"
      "payee contains \"a\" -> HS\n",
      kCodes);
  ASSERT_TRUE(rules.Ok());
  // The closing "b" makes the match fail, but only after trying the ways to split 40 letters into
  // groups, 2^39 of them for a plain backtracking matcher.
  const std::string payee = std::string(40, 'a') + "b";
  const RuleMatch match = MatchRules(rules, payee, "", 1, 0);
  // Giving up counts as not fitting: the line is recorded, and matching goes on to the next rule,
  // which sets the payee.
  EXPECT_EQ(match.gaveUpLine, 1);
  EXPECT_EQ(match.line, 2);
}

TEST(RulesTest, LoadRulesReadsTheFolderAndAMissingFileIsNoError) {
  testing::ScopedTempDir dir;
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  // Loaded before the file exists. Ok is true here, so FileFound is what tells a missing file from
  // an empty one.
  const RuleSet none = LoadRules(*fs, kCodes);
  EXPECT_TRUE(none.Ok());
  EXPECT_FALSE(none.FileFound());
  EXPECT_TRUE(none.Rules().empty());

  // The upper-case name must be found as rules.txt, and the byte order mark and carriage return
  // must not show in the rule's text.
  testing::WriteFile("RULES.TXT", "\xEF\xBB\xBFpayee begins \"amzn\" -> HS\r\n");
  const RuleSet one = LoadRules(*fs, kCodes);
  EXPECT_TRUE(one.Ok());
  EXPECT_TRUE(one.FileFound());
  ASSERT_EQ(one.Rules().size(), 1u);
  EXPECT_EQ(one.Rules()[0].text, "payee begins \"amzn\" -> HS");
  EXPECT_EQ(MatchRules(one, "AMZN MKTP", "", 1, 0).line, 1);
}

}  // namespace
}  // namespace norva
