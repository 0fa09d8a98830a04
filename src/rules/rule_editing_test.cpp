/*
 * Checks the way from a statement line to a working rule: the text proposed for a payee, its place
 * in the file, and which rule then fits. Rules are read back through ParseRules or LoadRules and
 * matched again, so a proposal has to work as well as look right. The last test breaks the file
 * operations one by one to show that the rules file is never left half written.
 */
#include "rules/rule_editing.h"

#include <gtest/gtest.h>

#include <string>

#include "host/fault_file_system.h"
#include "host/test_support.h"
#include "rules/rules.h"

namespace norva {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// The codes a rule may name here; "X " is a one-letter code padded to its two bytes.
CategoryCodeList Codes() {
  CategoryCodeList list;
  for (const char* code : {"FO", "HS", "X "}) list.Add(code);
  return list;
}

TEST(RuleEditingTest, TheRuleOfALineTakesThePayeesLeadingWords) {
  struct Case {
    const char* payee;
    const char* code;
    const char* rule;
  } cases[] = {
      {"SQ *BLUE BOTTLE 4471 OAKLAND CA", "FO", "payee begins \"SQ *BLUE BOTTLE\" -> FO"},
      {"AMZN MKTP US*2K4RT1", "HS", "payee begins \"AMZN MKTP\" -> HS"},
      {"  NETFLIX.COM", "HS", "payee begins \"NETFLIX.COM\" -> HS"},
      {"7-ELEVEN 1234", "FO", "payee begins \"7-ELEVEN\" -> FO"},
      {"THE \"BEST\" C:\\ SHOP", "X ", "payee begins \"THE \\\"BEST\\\" C:\\\\\" -> X"},
      {"   ", "FO", ""},
  };
  for (const Case& c : cases) {
    const std::string rule = RuleForLine(c.payee, c.code);
    EXPECT_EQ(rule, c.rule);
    // A payee without words gives no rule, so there is nothing to read back.
    if (rule.empty()) continue;
    // The rule reads back and fits the line it was made from.
    const RuleSet set = ParseRules(rule, Codes());
    ASSERT_TRUE(set.Ok()) << rule;
    EXPECT_EQ(MatchRules(set, c.payee, "", 1, -100).line, 1) << rule;
  }
}

TEST(RuleEditingTest, ARuleMadeFromALineIsWrittenAtTheEndAndAppliedToTheOtherLines) {
  testing::ScopedTempDir dir;
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  const CategoryCodeList codes = Codes();
  const std::string before = "# mine\r\npayee contains \"netflix\" -> HS";  // no last line end
  WriteFile("rules.txt", before);
  const char* lines[] = {"SQ *BLUE BOTTLE 4471", "SQ *BLUE BOTTLE 0932", "NETFLIX.COM",
                         "SAFEWAY 1234"};

  std::string error;
  const std::string rule = RuleForLine(lines[0], "FO");
  ASSERT_EQ(InsertRule(*fs, rule, 0, codes, &error), RuleWriteResult::kWritten) << error;
  // The unfinished last line gets its end first, CR LF like the "# mine" line, and so does the new
  // rule.
  EXPECT_EQ(ReadFile("rules.txt"), before + "\r\n" + rule + "\r\n");
  EXPECT_EQ(ReadFile("rules.bak"), before);

  const RuleSet rules = LoadRules(*fs, codes);
  ASSERT_TRUE(rules.Ok());
  const int expected[] = {3, 3, 2, 0};
  for (size_t i = 0; i < std::size(lines); ++i) {
    EXPECT_EQ(MatchRules(rules, lines[i], "", 1, -500).line, expected[i]) << lines[i];
  }
}

TEST(RuleEditingTest, ANewRuleGoesBeforeTheEarlierRuleThatWouldFitFirst) {
  testing::ScopedTempDir dir;
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  const CategoryCodeList codes = Codes();
  WriteFile("rules.txt", "payee contains \"x\" -> X\npayee contains \"amzn\" -> HS\n");
  const RuleSet rules = LoadRules(*fs, codes);
  // The line a new rule is made for: rule 2 would set it first.
  const std::string payee = "AMZN FRESH 1234";
  const int earlier = RuleFittingFirst(rules, payee, "", 1, -100);
  ASSERT_EQ(earlier, 2);
  std::string error;
  ASSERT_EQ(InsertRule(*fs, "payee begins \"AMZN FRESH\" -> FO", earlier, codes, &error),
            RuleWriteResult::kWritten);
  EXPECT_EQ(ReadFile("rules.txt"),
            "payee contains \"x\" -> X\npayee begins \"AMZN FRESH\" -> FO\n"
            "payee contains \"amzn\" -> HS\n");
  const RuleMatch match = MatchRules(LoadRules(*fs, codes), payee, "", 1, -100);
  EXPECT_EQ(match.line, 2);
  EXPECT_EQ(std::string(match.category, 2), "FO");

  // Before the first line of a file that starts with a byte order mark:
  // the mark stays first.
  WriteFile("rules.txt", "\xEF\xBB\xBFpayee contains \"amzn\" -> HS\n");
  ASSERT_EQ(InsertRule(*fs, "payee begins \"AMZN FRESH\" -> FO", 1, codes, &error),
            RuleWriteResult::kWritten);
  EXPECT_EQ(ReadFile("rules.txt"),
            "\xEF\xBB\xBFpayee begins \"AMZN FRESH\" -> FO\npayee contains \"amzn\" -> HS\n");
  EXPECT_TRUE(LoadRules(*fs, codes).Ok());
}

TEST(RuleEditingTest, ABadRuleOrAFailedWriteLeavesTheFileAsItWas) {
  testing::ScopedTempDir dir;
  const CategoryCodeList codes = Codes();
  const std::string before = "payee contains \"x\" -> X\n";
  WriteFile("rules.txt", before);
  std::string error;
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  // Refused for three reasons: an unknown code, no rule at all, and a line break inside.
  for (const char* bad :
       {"payee begins \"A\" -> QQ", "# only a comment", "payee begins \"A\"\n-> FO"}) {
    EXPECT_EQ(InsertRule(*fs, bad, 0, codes, &error), RuleWriteResult::kBadRule) << bad;
  }
  // Holds the message of the last refusal in the loop.
  EXPECT_EQ(error, "a rule is one line");

  // Each write, sync, open and rename fails in turn, and the machine
  // stops there: rules.txt holds the old content or the new, whole.
  const std::string after = before + "payee begins \"A\" -> FO\n";
  using Arm = void (*)(FaultFileSystem&, int);
  const Arm arms[] = {
      [](FaultFileSystem& f, int n) { f.FailWrite(n); },
      [](FaultFileSystem& f, int n) { f.FailSync(n); },
      [](FaultFileSystem& f, int n) { f.FailOpen(n); },
      [](FaultFileSystem& f, int n) { f.FailRename(n); },
  };
  for (const Arm arm : arms) {
    for (int n = 1; n <= 4; ++n) {
      // Each round starts from the old content, as an earlier one may have written the new.
      WriteFile("rules.txt", before);
      FaultFileSystem faulty(NewPosixFileSystem());
      arm(faulty, n);
      faulty.FailAllAfterFault(true);
      const RuleWriteResult result =
          InsertRule(faulty, "payee begins \"A\" -> FO", 0, codes, &error);
      const std::string now = ReadFile("rules.txt");
      EXPECT_TRUE(now == before || now == after) << n << ": " << now;
      // Success may be reported only with the new content in place; after a failure either content
      // passes the check above.
      if (result == RuleWriteResult::kWritten) {
        EXPECT_EQ(now, after) << n;
      }
      // With n above the number of such calls in one insertion no fault fires, and the insertion
      // must succeed.
      if (!faulty.FaultFired()) {
        EXPECT_EQ(result, RuleWriteResult::kWritten) << n;
      }
    }
  }
}

}  // namespace
}  // namespace norva
