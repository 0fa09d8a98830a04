/*
 * Drives the import command from its argument list to the bytes it leaves on disk. The table test
 * checks ParseImportCommandLine alone. The fixture tests go through Run, which parses the
 * arguments, empties the shared out and err streams and calls RunImportCommand with a fixed time.
 * They then compare the exit code, the listing or error text, and the contents of trans.fil,
 * import.acc and import.log. Runs within one test build on the files left by earlier runs, so
 * their order is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "import/import.h"
#include "import/testutil.h"

namespace norva {
namespace {

using testing::Cleared;
using testing::ReadFile;
using testing::TransactionBytes;
using testing::WriteFile;
using testing::WriteTransactions;

TEST(ImportCommandLine, Table) {
  // One argument list and what it must parse to. For kHelp and kBad the loop compares the action
  // and nothing more, so the other columns of those rows are filler.
  struct Case {
    std::vector<std::string> args;
    ImportCommandLine::Action action;
    ImportRequest::Mode mode;
    std::string file, folder;
    // The bank as a digit character, '3' and not 3; 0 means that no --bank was given.
    char bank;
  } cases[] = {
      {{"s.ofx"}, ImportCommandLine::Action::kImport, ImportRequest::Mode::kScreen, "s.ofx", "", 0},
      {{"s.qif", "--bank", "3", "--dry-run", "home"},
       ImportCommandLine::Action::kImport,
       ImportRequest::Mode::kDryRun,
       "s.qif",
       "home",
       '3'},
      {{"--apply", "--bank=9", "s.csv"},
       ImportCommandLine::Action::kImport,
       ImportRequest::Mode::kApply,
       "s.csv",
       "",
       '9'},
      {{"--undo", "home"},
       ImportCommandLine::Action::kImport,
       ImportRequest::Mode::kUndo,
       "",
       "home",
       0},
      {{"--undo"}, ImportCommandLine::Action::kImport, ImportRequest::Mode::kUndo, "", "", 0},
      {{"--", "-odd.ofx"},
       ImportCommandLine::Action::kImport,
       ImportRequest::Mode::kScreen,
       "-odd.ofx",
       "",
       0},
      {{"--help", "x"}, ImportCommandLine::Action::kHelp, ImportRequest::Mode::kScreen, "", "", 0},
      {{}, ImportCommandLine::Action::kBad, ImportRequest::Mode::kScreen, "", "", 0},
      {{"s", "--dry-run", "--apply"},
       ImportCommandLine::Action::kBad,
       ImportRequest::Mode::kScreen,
       "",
       "",
       0},
      {{"s", "--bank", "0"},
       ImportCommandLine::Action::kBad,
       ImportRequest::Mode::kScreen,
       "",
       "",
       0},
      {{"s", "--bank"}, ImportCommandLine::Action::kBad, ImportRequest::Mode::kScreen, "", "", 0},
      {{"s", "--century-pivot", "100"},
       ImportCommandLine::Action::kBad,
       ImportRequest::Mode::kScreen,
       "",
       "",
       0},
      {{"s", "a", "b"}, ImportCommandLine::Action::kBad, ImportRequest::Mode::kScreen, "", "", 0},
      {{"--undo", "--bank", "2"},
       ImportCommandLine::Action::kBad,
       ImportRequest::Mode::kScreen,
       "",
       "",
       0},
      {{"s", "--frobnicate"},
       ImportCommandLine::Action::kBad,
       ImportRequest::Mode::kScreen,
       "",
       "",
       0},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const ImportCommandLine line = ParseImportCommandLine(c.args);
    EXPECT_EQ(line.action, c.action);
    if (line.action != ImportCommandLine::Action::kImport) continue;
    EXPECT_EQ(line.request.mode, c.mode);
    EXPECT_EQ(line.request.file, c.file);
    EXPECT_EQ(line.request.folder, c.folder);
    EXPECT_EQ(line.request.bank, c.bank);
  }
  // The table has no columns for these two options, so their values are checked here. 30 is
  // accepted as a pivot where the table has 100 refused.
  EXPECT_EQ(ParseImportCommandLine({"s", "--century-pivot", "30"}).request.centuryPivot, 30);
  EXPECT_EQ(ParseImportCommandLine({"s", "--profile", "Zweite"}).request.profile, "Zweite");
}

// Four lines, one for each outcome against the records of DryRunApplyAgainAndUndo: A1 agrees with
// check 1234, A2 has the number of check 1235 but another amount, A3 has no record yet, and the
// date of A4 is one digit short.
const char kStatement[] =
    "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>\n"
    "<BANKACCTFROM><ACCTID>778<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>\n"
    "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20261128<TRNAMT>-125.00<FITID>A1<CHECKNUM>1234"
    "<NAME>Plumber</STMTTRN>\n"
    "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20261129<TRNAMT>-310.00<FITID>A2<CHECKNUM>1235"
    "<NAME>Roofer</STMTTRN>\n"
    "<STMTTRN><TRNTYPE>INT<DTPOSTED>20261130<TRNAMT>0.50<FITID>A3<NAME>Interest</STMTTRN>\n"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>2026113<TRNAMT>-1<FITID>A4</STMTTRN>\n"
    "</BANKTRANLIST><LEDGERBAL><BALAMT>875.50<DTASOF>20261130</LEDGERBAL></STMTRS>"
    "</STMTTRNRS></BANKMSGSRSV1></OFX>\n";

// The member initialisers build dir before fs, and fs is destroyed first. Tests pass bare file
// names to both the helpers and the command.
class ImportCommandTest : public ::testing::Test {
 protected:
  // Returns the command's exit code. Both streams are emptied first, so a test sees the text of
  // its latest run alone. Arguments that do not parse as an import fail the test with the parser's
  // error, but the run still goes on.
  int Run(const std::vector<std::string>& args) {
    const ImportCommandLine line = ParseImportCommandLine(args);
    EXPECT_EQ(line.action, ImportCommandLine::Action::kImport) << line.error;
    out.str("");
    err.str("");
    return RunImportCommand(*fs, line.request, "2026-12-20 10:00:00", out, err);
  }

  testing::ScopedTempDir dir;
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  std::ostringstream out, err;
};

TEST_F(ImportCommandTest, DryRunApplyAgainAndUndo) {
  WriteFile("stmt.ofx", kStatement);
  // Amounts are in cents and dates are month, day, year. The books hold an opening 1000.00 already
  // cleared, then uncleared checks of 125.00 and 300.00; the statement has 310.00 for the second,
  // which makes it the conflict.
  WriteTransactions({Cleared(TransactionBytes("103026", "00000", "Opening", "000100000", 'D', '2')),
                     TransactionBytes("110126", "01234", "Plumber", "000012500", 'C', '2'),
                     TransactionBytes("110126", "01235", "Roofer", "000030000", 'C', '2')});
  const std::string before = ReadFile("trans.fil");
  // The account is tied to no bank yet.
  EXPECT_EQ(Run({"stmt.ofx", "--dry-run"}), kImportNoBank);
  EXPECT_NE(err.str().find("--bank"), std::string::npos);

  EXPECT_EQ(Run({"stmt.ofx", "--dry-run", "--bank", "2"}), kImportOk) << err.str();
  // A match or conflict names its record, counted from 1: Plumber is the second record, so 2. The
  // cleared total is what an apply would give: 1000.00 - 125.00 + 0.50 = 875.50. The conflicting
  // check stays out of it.
  EXPECT_EQ(out.str(),
            "statement\tOFX\t778\t2\n"
            "A1\t2026-11-28\t01234\t-125.00\tPlumber\tmatch\t2\t\t\n"
            "A2\t2026-11-29\t01235\t-310.00\tRoofer\tconflict\t3\t\t\n"
            "A3\t2026-11-30\t\t0.50\tInterest\tnew\t\t\t\n"
            "A4\t\t\t\t\trefused: bad date \"2026113\"\t\t\t\n"
            "closing\t875.50\n"
            "cleared\t875.50\n");
  // Neither the books nor the tie between account and bank may be written by a dry run, although
  // --bank was given.
  EXPECT_EQ(ReadFile("trans.fil"), before);
  EXPECT_FALSE(testing::FileExists("import.acc"));

  EXPECT_EQ(Run({"stmt.ofx", "--apply", "--bank", "2"}), kImportOk) << err.str();
  // After an apply the counts stand for the lines that went in, and the listing keeps those left
  // for the user: the conflict A2 and the refused A4.
  EXPECT_EQ(out.str(),
            "statement\tOFX\t778\t2\n"
            "applied\t1 matched\t1 new\t0 already imported\t0 already cleared\t1 conflicts\t"
            "1 refused\n"
            "A2\t2026-11-29\t01235\t-310.00\tRoofer\tconflict\t3\t\t\n"
            "A4\t\t\t\t\trefused: bad date \"2026113\"\t\t\t\n"
            "closing\t875.50\n"
            "cleared\t875.50\n");
  EXPECT_EQ(ReadFile("import.acc"), "778\t2\n");
  const std::string after = ReadFile("trans.fil");
  // Three records plus the interest line. A match marks the existing record in place, so Plumber
  // adds nothing to the size.
  EXPECT_EQ(after.size(), 4 * 64u);

  // Tied now: no --bank needed, and nothing new comes in.
  EXPECT_EQ(Run({"stmt.ofx", "--apply"}), kImportOk) << err.str();
  // The two already imported are A1 and A3, known from import.log. The conflict A2 was not logged,
  // so it is not counted among them.
  EXPECT_NE(out.str().find("0 matched\t0 new\t2 already imported"), std::string::npos) << out.str();
  EXPECT_EQ(ReadFile("trans.fil"), after);
  // The account is tied to bank 2 by the first apply; naming another bank is an error, not a new
  // tie.
  EXPECT_EQ(Run({"stmt.ofx", "--apply", "--bank", "3"}), kImportFailed);

  EXPECT_EQ(Run({"--undo"}), kImportOk) << err.str();
  // Undo has to bring back the same bytes, including the cleared mark of the matched check. It
  // also removes the log's one block, so a second undo finds no import and fails.
  EXPECT_EQ(ReadFile("trans.fil"), before);
  EXPECT_EQ(Run({"--undo"}), kImportFailed);
}

TEST_F(ImportCommandTest, FileErrorsApplyNothing) {
  EXPECT_EQ(Run({"missing.ofx", "--apply", "--bank", "1"}), kImportFailed);
  EXPECT_NE(err.str().find("missing.ofx: no such file"), std::string::npos) << err.str();
  WriteFile("odd.csv", "When,What\n1,2\n");
  EXPECT_EQ(Run({"odd.csv", "--apply", "--bank", "1"}), kImportFailed);
  EXPECT_NE(err.str().find("columns found \"When\", \"What\""), std::string::npos) << err.str();
  WriteFile("s.qif", "!Type:Bank\nD1/2/26\nT-5\n^\n");
  EXPECT_EQ(Run({"s.qif", "--apply"}), kImportNoBank);
  // Checked before the run that succeeds, because that one creates trans.fil. It covers the
  // missing file, the unknown columns and the missing bank together.
  EXPECT_FALSE(testing::FileExists("trans.fil"));
  EXPECT_EQ(Run({"s.qif", "--apply", "--bank", "1"}), kImportOk) << err.str();
  // D1/2/26 is read as January 2 and becomes 010226; T-5 becomes 500 cents with 'C'. Without a
  // payee the description is blank.
  EXPECT_EQ(ReadFile("trans.fil"),
            TransactionBytes("010226", "00000", "", "000000500", 'C', '1', "  ", ' ', 'Y'));
}

TEST_F(ImportCommandTest, AnotherCopyInTheFolderIsRefusedForApplyAndUndo) {
  WriteFile("s.qif", "!Type:Bank\nD1/2/26\nT-5\n^\n");
  // A second file system object plays the other copy and holds the folder lock for the rest of the
  // test.
  std::unique_ptr<FileSystem> running = NewPosixFileSystem();
  ASSERT_EQ(running->LockFolder(), FileSystem::LockResult::kOk);
  EXPECT_EQ(Run({"s.qif", "--apply", "--bank", "1"}), kImportLocked);
  // There is no import to undo here, which would otherwise give kImportFailed. Getting
  // kImportLocked shows that the lock is tried before the log is looked at.
  EXPECT_EQ(Run({"--undo"}), kImportLocked);
  EXPECT_FALSE(testing::FileExists("trans.fil"));
  // A dry run changes nothing and may run beside it.
  EXPECT_EQ(Run({"s.qif", "--dry-run", "--bank", "1"}), kImportOk);
}

// The listing's fields of each line, by tab.
std::vector<std::vector<std::string>> ListedLines(const std::string& listing) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    // Keeps lines whose first field starts with a digit, which drops heads such as "statement" and
    // "closing". Lines with ids like A1 would be dropped too. The cast is needed because isdigit
    // is undefined for negative char values.
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    // Starts with one empty field and adds one per tab, so empty columns at the end are kept:
    // eight tabs give nine fields.
    std::vector<std::string> fields(1);
    for (char c : line) {
      if (c == '\t') {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    lines.push_back(fields);
  }
  return lines;
}

TEST_F(ImportCommandTest, AMonthWithADozenRulesComesInWithItsCategoriesEachShowingItsRule) {
  testing::WriteMonth("month.qif");
  EXPECT_EQ(Run({"month.qif", "--dry-run", "--bank", "1"}), kImportOk) << err.str();
  const auto listed = ListedLines(out.str());
  ASSERT_EQ(listed.size(), std::size(testing::kMonthLines)) << out.str();
  for (size_t i = 0; i < listed.size(); ++i) {
    const testing::MonthLine& want = testing::kMonthLines[i];
    SCOPED_TRACE(listed[i][4]);
    ASSERT_EQ(listed[i].size(), 9u);
    EXPECT_EQ(listed[i][5], "new");
    // A rule number of 0 in the table means that no rule applies; both the category and the rule
    // column must then be empty.
    EXPECT_EQ(listed[i][7], want.rule ? want.code : "");
    EXPECT_EQ(listed[i][8], want.rule ? std::to_string(want.rule) : "");
  }
  EXPECT_FALSE(testing::FileExists("trans.fil"));

  EXPECT_EQ(Run({"month.qif", "--apply", "--bank", "1"}), kImportOk) << err.str();
  const std::string books = ReadFile("trans.fil");
  ASSERT_EQ(books.size(), std::size(testing::kMonthLines) * 64);
  // ApplyPlan adds new records by date, and in file order among equal dates. kMonthLines has to be
  // in that same order for record i to belong to entry i.
  for (size_t i = 0; i < std::size(testing::kMonthLines); ++i) {
    const testing::MonthLine& want = testing::kMonthLines[i];
    TransactionRecord r;
    std::memcpy(&r, books.data() + i * 64, 64);
    SCOPED_TRACE(want.description);
    // The record's fields have fixed widths and no closing zero, so the lengths are given. The
    // code is compared for lines without a rule as well.
    EXPECT_EQ(std::string(r.categoryCode, 2), want.code);
    EXPECT_EQ(std::string(r.description, 30), testing::Padded(want.description, 30));
  }
}

TEST_F(ImportCommandTest, ARulesFileWithAnUnknownCodeAppliesNothing) {
  testing::WriteMonth("month.qif");
  // The bad rule is appended after the month's good ones, and the errors below must name it by its
  // line, 16.
  WriteFile("rules.txt", std::string(testing::kMonthRules) + "payee contains \"corner\" -> QQ\n");
  EXPECT_EQ(Run({"month.qif", "--apply", "--bank", "1"}), kImportFailed);
  EXPECT_NE(err.str().find("norva import: rules.txt:16: "), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("nothing was applied"), std::string::npos) << err.str();
  EXPECT_FALSE(testing::FileExists("trans.fil"));
  EXPECT_FALSE(testing::FileExists("import.log"));
  // A dry run lists the errors and the plan without rules.
  EXPECT_EQ(Run({"month.qif", "--dry-run", "--bank", "1"}), kImportOk);
  EXPECT_NE(err.str().find("rules.txt:16: "), std::string::npos) << err.str();
  const auto listed = ListedLines(out.str());
  ASSERT_EQ(listed.size(), std::size(testing::kMonthLines));
  // One bad line puts the whole rules file out of use: every statement line is still listed, but
  // none gets a category, not even from the good rules.
  for (const auto& fields : listed) {
    EXPECT_EQ(fields[7], "") << fields[4];
    EXPECT_EQ(fields[8], "") << fields[4];
  }
}

}  // namespace
}  // namespace norva
