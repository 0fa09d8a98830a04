#include "reports/register.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/fault_file_system.h"
#include "host/spool_printer.h"
#include "reports/reports_menu.h"
#include "reports/testutil.h"

namespace norva {
namespace {

using testing::PrintedLine;
using testing::ReadFile;
using testing::Transaction;
using testing::WriteFile;

// An 80-character print line with `text` placed at the given columns.
std::string Line(std::initializer_list<std::pair<int, std::string>> fields) {
  std::string line(80, ' ');
  for (const auto& [col, text] : fields) line.replace(col, text.size(), text);
  return line;
}

// The printed summary line `label` with its selected and total figures.
std::string SummaryLine(const std::string& label, const std::string& selected,
                        const std::string& total) {
  return Line({{11, label}, {41, selected}, {61, total}});
}

std::string Checks(int count, char bank = '1') {
  std::string records;
  for (int i = 0; i < count; ++i) records += Transaction("010290", "000000100", 'C', "FD", bank);
  return records;
}

class RegisterTest : public testing::ReportTest {
 protected:
  bool RunMenu(const std::string& keys) {
    return Run(keys, [](Norva& n) { RunReportsMenu(n); });
  }
  // The register line of detail line `k` of the first page.
  std::string Detail(int k) const { return PrintedLine(Printed(), 3 + k); }
};

TEST_F(RegisterTest, PrintedRegisterMatchesItsPages) {
  // 57 lines of bank 1 (a deposit, 54 checks, a service charge, a record of
  // an unknown type) among another bank's: a full page of 55, a new header,
  // two lines, the summary after two blank lines. The balance ends below
  // zero, so the net is negative next to the service charges.
  const std::string trans = testing::TestData("register_trans.fil");
  WriteFile("trans.fil", trans);
  ASSERT_TRUE(RunMenu("RA<Esc>"));
  EXPECT_EQ(Printed(), testing::TestData("register_all.prn"));
  EXPECT_EQ(ReadFile("trans.fil"), trans);
}

// `lines` transactions of bank 1 of every type, some cleared, some without
// a code, with one of bank 2 after every sixth.
std::string ManyRegisterLines(int lines) {
  static constexpr char kTypes[] = {'D', 'C', 'C', 'I', 'S', 'C'};
  std::string trans;
  for (int i = 0, listed = 0; listed < lines; ++i) {
    const char bank = i % 7 == 3 ? '2' : '1';
    if (bank == '1') ++listed;
    const std::string date = testing::Digits(i % 12 + 1, 2) + testing::Digits(i % 28 + 1, 2) + "90";
    trans += Transaction(date, testing::Digits((i * 4567L) % 100000, 9), kTypes[i % 6],
                         i % 5 == 0 ? "  " : "FD", bank, "Payee " + std::to_string(i),
                         i % 4 == 0 ? 'Y' : ' ', testing::Digits(i * 3, 5));
  }
  return trans;
}

// Registers over several pages: 110 lines fill two pages of 55, so the
// third holds the header and the summary after two blank lines; with 96,
// the second page holds 41 and the summary goes to a page of its own,
// without a header.
TEST_F(RegisterTest, PrintedRegisterMatchesItsPagesOverSeveralPages) {
  struct Case {
    int lines;
    const char* expected;
  };
  const Case cases[] = {{110, "register_pages.prn"}, {96, "register_summary_page.prn"}};
  for (const Case& c : cases) {
    WriteFile("trans.fil", ManyRegisterLines(c.lines));
    ASSERT_TRUE(RunMenu("RA<Esc>"));
    EXPECT_EQ(Printed(), testing::TestData(c.expected)) << c.expected;
  }
}

const std::string kPrinterError = "Printer Error NORVA.PRN       ";

// The spool sits on a disk that is full: every page is lost. Each printout
// says so when it ends, waiting for a key, and the next printout is told
// again.
TEST_F(RegisterTest, APrintoutThatCannotBeWrittenIsToldEachTime) {
  WriteFile("trans.fil", testing::TestData("register_trans.fil"));
  FaultFileSystem full(NewPosixFileSystem());
  full.FailWrite(1);
  full.FailAllAfterFault(true);
  SpoolPrinter spool(full);
  prepare_ = [&spool](ScriptHost& host) { host.SetPrinter(&spool); };
  EXPECT_FALSE(RunMenu("RA"));
  EXPECT_EQ(host_->Text(23, 3, 30), kPrinterError);
  const int beeps = host_->Beeps();
  EXPECT_FALSE(RunMenu("RAxRA"));
  EXPECT_EQ(host_->Text(23, 3, 30), kPrinterError);
  EXPECT_EQ(host_->Beeps(), 2 * beeps);
  EXPECT_TRUE(RunMenu("RAx<Esc>"));
  EXPECT_EQ(ReadFile("norva.prn"), "");
  host_->SetPrinter(nullptr);
}

TEST_F(RegisterTest, SummaryStartsAfterTwoBlankLinesOrOnAFreshPage) {
  struct Case {
    int lines;
    std::string before;  // the bytes in front of the summary's first line
    int headers;
  };
  const std::vector<Case> cases = {
      {40, std::string("\n\r\r\n\r\n"), 1},
      {41, std::string("\n\r\f"), 1},
      // The 55th line brings the next header at once; the summary follows
      // it as on a page with no lines.
      {55, std::string("\n\r\r\n\r\n\r\n"), 2},
  };
  for (const Case& c : cases) {
    WriteFile("trans.fil", Checks(c.lines));
    ASSERT_TRUE(RunMenu("RA<Esc>"));
    const std::string printed = Printed();
    const size_t summary =
        printed.find(Line({{11, "Register Summary"}, {43, "Selected"}, {66, "Total"}}));
    ASSERT_NE(summary, std::string::npos) << c.lines;
    EXPECT_EQ(printed.substr(summary - c.before.size(), c.before.size()), c.before) << c.lines;
    EXPECT_EQ(testing::Occurrences(printed, "C H E C K"), c.headers) << c.lines;
    EXPECT_EQ(printed.back(), '\f');
  }
}

TEST_F(RegisterTest, NegativeBalanceHasItsSignInColumn78) {
  WriteFile("trans.fil",
            Transaction("010190", "000001000", 'D', "  ") +
                Transaction("010290", "000002250", 'C', "FD", '1', "Rent", ' ', "00007"));
  ASSERT_TRUE(RunMenu("RA<Esc>"));
  EXPECT_EQ(Detail(1), Line({{0, "01/02/90"},
                             {10, "Chk"},
                             {14, "    7"},
                             {20, "Rent"},
                             {55, "FD"},
                             {58, "     22.50"},
                             {68, "     12.50-"}}));
  EXPECT_NE(Printed().find(SummaryLine("Net", "     12.50-", "     12.50-")), std::string::npos);
}

// The start date selects by calendar under the century pivot: from
// 010100 on only 2000 and later is listed, from 010190 the 1990s and 2000.
TEST_F(RegisterTest, StartDateLeavesEarlierRecordsOutButInTheBalance) {
  WriteFile("trans.fil", Transaction("120589", "000005000", 'D', "  ") +
                             Transaction("010190", "000001000", 'D', "  ") +
                             Transaction("010100", "000000300", 'C', "  ") +
                             Transaction("123199", "000000100", 'C', "  ") +
                             Transaction("020190", "000000500", 'I', "  ", '2'));  // other bank
  struct Case {
    std::string start;
    std::vector<std::string> listed;  // date and balance after it
  } cases[] = {
      // Five digits get a leading zero.
      {"10190", {"01/01/90     60.00", "01/01/00     57.00", "12/31/99     56.00"}},
      {"010100", {"01/01/00     57.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    ASSERT_TRUE(RunMenu("RD" + c.start + "<Enter><Esc>"));
    for (size_t i = 0; i < c.listed.size(); ++i) {
      const std::string line = Detail(static_cast<int>(i));
      EXPECT_EQ(line.substr(0, 8) + line.substr(68, 10), c.listed[i]);
    }
    const std::string printed = Printed();
    EXPECT_EQ(testing::Occurrences(printed, " Chk ") + testing::Occurrences(printed, " Dep "),
              static_cast<int>(c.listed.size()));
  }
  const std::string printed = Printed();
  EXPECT_NE(printed.find(SummaryLine("Checks", "      3.00", "      4.00")), std::string::npos);
  EXPECT_NE(printed.find(SummaryLine("Net", "      3.00-", "     56.00")), std::string::npos);
}

// A date of the wrong length, or one that names no day, is told and asked
// again.
TEST_F(RegisterTest, WrongStartDatesAreToldAndAskedAgain) {
  const std::pair<std::string, std::string> cases[] = {
      {"1234", "Date must be 5 or 6 digits  "},
      {"133226", "Not a calendar date (mmddyy)"},
      {"022999", "Not a calendar date (mmddyy)"},
  };
  for (const auto& [typed, message] : cases) {
    EXPECT_FALSE(RunMenu("RD" + typed + "<Enter>")) << typed;
    EXPECT_EQ(host_->Text(23, 3, 28), message);
    EXPECT_EQ(host_->Beeps(), 1) << typed;
    EXPECT_EQ(host_->Text(20, 5, 19), "Enter Starting Date");
    EXPECT_EQ(host_->Video().cursorCol, 27);
  }
}

TEST_F(RegisterTest, SelectionsListTheirRecords) {
  WriteFile("trans.fil", Transaction("010190", "000000100", 'C', "A ", '1', "One A", 'Y') +
                             Transaction("010190", "000000200", 'C', "AB", '1', "Two AB", 'y') +
                             Transaction("010190", "000000300", 'C', "  ", '1', "Three blank") +
                             Transaction("010190", "000000400", 'C', "a ", '1', "Four a", 'Y') +
                             Transaction("010190", "000000500", 'C', "A ", '2', "Other bank"));
  struct Case {
    std::string keys;
    std::vector<std::string> listed;
  };
  const std::vector<Case> cases = {
      {"RSA<Enter>", {"One A"}},
      {"RSa<Enter>", {"Four a"}},
      {"RS<Enter>", {"Three blank"}},
      {"RSZZ<Enter>", {}},
      // Only an exact upper-case Y counts as cleared.
      {"RU", {"Two AB", "Three blank"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(RunMenu(c.keys + "<Esc>")) << c.keys;
    for (size_t i = 0; i < c.listed.size(); ++i) {
      EXPECT_EQ(Detail(static_cast<int>(i)).substr(20, c.listed[i].size()), c.listed[i]) << c.keys;
    }
    EXPECT_EQ(testing::Occurrences(Printed(), "01/01/90"), static_cast<int>(c.listed.size()))
        << c.keys;
  }
}

TEST_F(RegisterTest, DisplayShowsTwentyOneLinesThenAsks) {
  std::string trans;
  for (int i = 1; i <= 22; ++i) {
    trans += Transaction("0101" + std::string(i < 10 ? "0" : "") + std::to_string(i), "000000100",
                         'D', "  ", '1', "Item " + std::to_string(i));
  }
  WriteFile("trans.fil", trans);
  EXPECT_FALSE(RunMenu("DA"));
  EXPECT_EQ(Id(), "R01  ");
  EXPECT_EQ(host_->Text(3, 1, 8), "01/01/01");
  EXPECT_EQ(host_->Text(23, 21, 7), "Item 21");
  EXPECT_EQ(host_->Text(23, 69, 10), "     21.00");
  EXPECT_EQ(host_->Text(24, 5, 20), "Press Enter for More");
  EXPECT_EQ(host_->Text(24, 40, 24), "ESCape to return to Menu");
  EXPECT_EQ(host_->Video().cursorRow, 24);
  EXPECT_EQ(host_->Video().cursorCol, 30);

  // The next screen holds the 22nd line; then the totals.
  EXPECT_FALSE(RunMenu("DA<Enter>"));
  EXPECT_EQ(host_->Text(3, 21, 7), "Item 22");
  EXPECT_EQ(host_->Text(24, 5, 22), "Press Enter for Totals");
  EXPECT_FALSE(RunMenu("DA<Enter><Enter>"));
  EXPECT_EQ(host_->Text(6, 12, 16), "Register Summary");
  EXPECT_EQ(host_->Text(8, 12, 8), "Deposits");
  EXPECT_EQ(host_->Text(8, 42, 10), "     22.00");
  EXPECT_EQ(host_->Text(13, 12, 3), "Net");
  EXPECT_EQ(host_->Text(24, 5, 20), "Press Enter for Menu");
  EXPECT_TRUE(Printed().empty());
  ASSERT_TRUE(RunMenu("DA<Enter><Enter>x<Esc>"));
}

TEST_F(RegisterTest, EscapeAbandonsTheDisplayAndTheNextRunStartsOver) {
  std::string trans;
  for (int i = 0; i < 25; ++i) trans += Transaction("010190", "000000100", 'D', "  ");
  WriteFile("trans.fil", trans);
  EXPECT_FALSE(RunMenu("DA<Esc>"));
  EXPECT_EQ(Id(), "R02  ");
  // Still display mode, from the first record, the balance from zero.
  EXPECT_FALSE(RunMenu("DA<Esc>A"));
  EXPECT_EQ(Id(), "R01  ");
  EXPECT_EQ(host_->Text(3, 69, 10), "      1.00");
  EXPECT_EQ(host_->Text(23, 69, 10), "     21.00");
  EXPECT_TRUE(Printed().empty());
}

TEST_F(RegisterTest, MissingTransFilePrintsAnEmptyRegister) {
  ASSERT_TRUE(RunMenu("RA<Esc>"));
  const std::string printed = Printed();
  EXPECT_EQ(PrintedLine(printed, 0).substr(0, 27), "C H E C K   R E G I S T E R");
  EXPECT_NE(printed.find(SummaryLine("Deposits", "       .00", "       .00")), std::string::npos);
  EXPECT_NE(printed.find(SummaryLine("Net", "       .00", "       .00")), std::string::npos);
  EXPECT_FALSE(testing::FileExists("trans.fil"));
}

TEST_F(RegisterTest, TrailingPieceOfARecordEndsTheFile) {
  const std::string whole = Transaction("010190", "000000100", 'D', "  ");
  WriteFile("trans.fil", whole + whole.substr(0, 40));
  ASSERT_TRUE(RunMenu("RA<Esc>"));
  EXPECT_EQ(Detail(0).substr(68, 10), "      1.00");
  EXPECT_NE(Printed().find(SummaryLine("Deposits", "      1.00", "      1.00")), std::string::npos);
}

TEST_F(RegisterTest, TransFileThatCannotBeOpenedIsNamed) {
  WriteFile("trans.fil", Checks(1));
  auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  faults->FailOpen(1, "trans.fil");
  ASSERT_TRUE(Run(
      "x", [](Norva& n) { RunReportsMenu(n); }, std::move(faults)));
  EXPECT_EQ(host_->Text(5, 10, 20), "Open Error TRANS.FIL");
  EXPECT_TRUE(Printed().empty());
}

}  // namespace
}  // namespace norva
