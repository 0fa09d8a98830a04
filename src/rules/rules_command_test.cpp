/*
 * Tests the command in two halves: the argument parser against a table of word lists, and the
 * whole check against small files written to a temporary folder. The check is compared by its
 * exact output and exit status, so column widths, singular and plural words and the order of the
 * report are all pinned. One folder is reused for a good rules file, a faulty one and none, with
 * the same records throughout.
 */
#include "rules/rules_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/test_support.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::CategoryBytes;
using testing::TransactionBytes;
using testing::WriteFile;

struct Result {
  int status;
  std::string out, err;
};

// The file system is given no folder, while the tests write their files by bare name, so the
// temporary folder must be set up before this is called and outlive it.
Result Check() {
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  std::ostringstream out, err;
  const int status = RunRulesCheck(*fs, out, err);
  return {status, out.str(), err.str()};
}

TEST(RulesCommandTest, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    RulesCommandLine::Action action;
    std::string folder;
  } cases[] = {
      {{"check"}, RulesCommandLine::Action::kCheck, ""},
      {{"check", "money"}, RulesCommandLine::Action::kCheck, "money"},
      {{"check", "--", "--odd"}, RulesCommandLine::Action::kCheck, "--odd"},
      {{"check", "--help"}, RulesCommandLine::Action::kHelp, ""},
      {{}, RulesCommandLine::Action::kBad, ""},
      {{"apply"}, RulesCommandLine::Action::kBad, ""},
      {{"check", "a", "b"}, RulesCommandLine::Action::kBad, ""},
      {{"check", "--apply"}, RulesCommandLine::Action::kBad, ""},
  };
  for (const Case& c : cases) {
    const RulesCommandLine line = ParseRulesCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << ::testing::PrintToString(c.args);
    // The folder has a meaning for kCheck alone; the empty strings in the other rows are
    // placeholders and are not compared.
    if (c.action == RulesCommandLine::Action::kCheck) {
      EXPECT_EQ(line.folder, c.folder);
    }
  }
}

// The counts follow from the order of the rules. The three bottle records fit rules 1 and 3 but go
// to rule 1, so rule 3 shows 0; with one AMZN record that makes 3 + 1 = 4 set out of 6.
TEST(RulesCommandTest, CountsWhatEachRuleWouldSetAndReportsErrors) {
  testing::ScopedTempDir dir;
  WriteFile("tcode.fil", CategoryBytes("FO", "Food") + CategoryBytes("HS", "House") +
                             CategoryBytes("UT", "Utilities"));
  std::string trans;
  for (int i = 0; i < 3; ++i) {
    trans +=
        TransactionBytes("120526", "00000", "SQ *BLUE BOTTLE 4471", "000000450", 'C', '1', "  ");
  }
  // Amounts are in cents: this one is 20.00 and falls in the range 0..50, while the next, 90.00,
  // is outside it and stays unset.
  trans += TransactionBytes("120526", "00000", "AMZN MKTP US*2K4RT1", "000002000", 'C', '1', "  ");
  trans += TransactionBytes("120526", "00000", "AMZN MKTP US*2K4RT1", "000009000", 'C', '1', "  ");
  // Type 'D' does not give a negative amount, so the rule for -500..-0.01 must not count this
  // refund although its text fits.
  trans += TransactionBytes("120526", "00000", "PG&E REFUND", "000001000", 'D', '2', "  ");
  // A first byte of 0xFF marks the record as deleted. It replaces the original byte, which keeps
  // the record's length, and the record must be absent from the total of 6.
  trans +=
      "\xFF" + TransactionBytes("120526", "00000", "AMZN deleted", "000000100", 'C', '1').substr(1);
  WriteFile("trans.fil", trans);

  WriteFile("rules.txt",
            "payee contains \"blue bottle\" -> FO \"Blue Bottle\"\n"
            "payee begins \"AMZN\" amount 0..50 -> HS\n"
            "payee contains \"bottle\" -> HS\n"
            "payee contains \"pg&e\" amount -500..-0.01 -> UT\n");
  Result r = Check();
  EXPECT_EQ(r.status, kRulesOk) << r.err;
  EXPECT_EQ(r.out,
            " line  records  rule\n"
            "    1        3  payee contains \"blue bottle\" -> FO \"Blue Bottle\"\n"
            "    2        1  payee begins \"AMZN\" amount 0..50 -> HS\n"
            "    3        0  payee contains \"bottle\" -> HS\n"
            "    4        0  payee contains \"pg&e\" amount -500..-0.01 -> UT\n"
            "4 rules; trans.fil: 6 records, 4 set by a rule\n");

  // An unknown code: reported with its line, exit 1, the rest still counted.
  WriteFile("rules.txt",
            "payee contains \"blue bottle\" -> FO   # coffee\n"
            "payee begins \"AMZN\" -> QQ\n");
  // The faulty line drops out of the table, so both AMZN records are now unset and the total falls
  // from 4 to 3. The shown rule text also loses its trailing "# coffee".
  r = Check();
  EXPECT_EQ(r.status, kRulesFailed);
  EXPECT_EQ(r.out,
            "rules.txt:2: category code \"QQ\" is not in tcode.fil\n"
            " line  records  rule\n"
            "    1        3  payee contains \"blue bottle\" -> FO\n"
            "1 rule; trans.fil: 6 records, 3 set by a rule\n"
            "1 error: no rule is applied until it is mended\n");

  // No rules file is a failure, not a pass.
  std::remove("rules.txt");
  // With no rules file the message goes to `err` and the run ends before trans.fil is read.
  r = Check();
  EXPECT_EQ(r.status, kRulesFailed);
  EXPECT_EQ(r.err, "norva rules: there is no rules.txt in the folder\n");
  // Nothing was created.
  EXPECT_FALSE(testing::FileExists("rules.txt"));
}

}  // namespace
}  // namespace norva
