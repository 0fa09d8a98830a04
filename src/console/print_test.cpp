#include "console/print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "host/fault_file_system.h"
#include "host/script_host.h"
#include "host/spool_printer.h"
#include "host/test_support.h"

namespace norva {
namespace {

class PrintTest : public ::testing::Test {
 protected:
  ScriptHost host_;
  Norva n_{host_};
};

TEST_F(PrintTest, LineBlankLineAndFormFeedBytes) {
  // Before any report clears it, the line holds zero bytes.
  PrintTheLine(n_);
  EXPECT_EQ(host_.PrintedText(), std::string(80, '\0') + "\n\r");
  host_.ClearPrinted();

  ClearPrintLine(n_);
  PutPrintText(n_, 0, "CHECK REGISTER");
  PutPrintText(n_, 75, "PAGE 12");  // cut at column 79
  PutPrintText(n_, 80, "x");        // past the line: nothing
  PutPrintText(n_, 20, "abcdef", 3);
  PrintTheLine(n_);
  std::string expected(80, ' ');
  expected.replace(0, 14, "CHECK REGISTER");
  expected.replace(20, 3, "abc");
  expected.replace(75, 5, "PAGE ");
  EXPECT_EQ(host_.PrintedText(), expected + "\n\r");  // 82 bytes, trailing spaces sent
  host_.ClearPrinted();

  PrintBlankLine(n_);
  PrintFormFeed(n_);
  EXPECT_EQ(host_.PrintedText(), "\r\n\x0C");
  EXPECT_EQ(host_.Beeps(), 0);
}

TEST_F(PrintTest, AmountsArePlacedAsTheirTextWouldBe) {
  struct Case {
    int col;
    const char* digits;
    int width;
    int decimals;
    std::string expected;  // the print line, over 'x's
  };
  const std::string x(80, 'x');
  const auto at = [&](int col, const std::string& text) {
    std::string line = x;
    line.replace(col, std::min<size_t>(text.size(), 80 - col), text.substr(0, 80 - col));
    return line;
  };
  const std::vector<Case> cases = {
      // Only the characters shown are written: no blank where the minus
      // of a negative value would go.
      {10, "000123456", 9, 2, at(10, "   1234.56")},
      {10, "999999500", 9, 2, at(10, "      5.00-")},
      {0, "0012345", 7, 0, at(0, "  12345")},
      // Near the end the text is cut at column 79.
      {75, "999999500", 9, 2, at(75, "     ")},
      {69, "999999500", 9, 2, at(69, "      5.00-")},
      // Nothing for a column or width outside the line's and the fields'.
      {-1, "000123456", 9, 2, x},
      {80, "000123456", 9, 2, x},
      {10, "000123456", 0, 0, x},
      {10, "0000000000000000001", 19, 2, x},
  };
  for (const Case& c : cases) {
    std::memset(n_.printLine.text, 'x', kPrintLineWidth);
    PutPrintAmount(n_, c.col, c.digits, c.width, c.decimals);
    EXPECT_EQ(std::string(n_.printLine.text, kPrintLineWidth), c.expected)
        << c.col << " " << c.digits;
  }
  // A typed value goes the same way.
  std::memset(n_.printLine.text, 'x', kPrintLineWidth);
  PutPrintAmount(n_, 10, Amount("999999500"));
  EXPECT_EQ(std::string(n_.printLine.text, kPrintLineWidth), at(10, "      5.00-"));
}

// A job whose bytes the printer refused runs on without a word and is told
// at its end, waiting for a key; the next job starts afresh.
TEST_F(PrintTest, AFailedJobIsToldAtItsEnd) {
  ClearScreen(n_);
  host_.SetPrinterFails(true);
  ClearPrintLine(n_);
  PrintTheLine(n_);
  PrintBlankLine(n_);
  PrintFormFeed(n_);
  PrintTheLine(n_);
  EXPECT_EQ(host_.Text(23, 3, 30), std::string(30, ' '));
  EXPECT_EQ(host_.Beeps(), 0);

  host_.SetPrinterFails(false);  // too late for this job
  host_.AddKeys("x");
  EXPECT_FALSE(EndPrintJob(n_));
  EXPECT_EQ(host_.Text(23, 3, 30), "Printer Error NORVA.PRN       ");
  EXPECT_EQ(host_.Beeps(), 1);
  EXPECT_EQ(host_.KeysLeft(), 0u);

  // A printer that comes back just takes the bytes.
  ClearMessage(n_);
  PrintBlankLine(n_);
  EXPECT_TRUE(EndPrintJob(n_));
  EXPECT_EQ(host_.PrintedText(), "\r\n");
  EXPECT_EQ(host_.Beeps(), 1);
  EXPECT_EQ(host_.Text(23, 3, 30), std::string(30, ' '));
}

// The spool takes a short job into its buffer without a file call; its
// write fails only when the job ends, and that is told too.
TEST_F(PrintTest, AJobLostWhenTheSpoolIsWrittenOutIsTold) {
  testing::ScopedTempDir dir;
  FaultFileSystem files(NewPosixFileSystem());
  files.FailWrite(1);
  files.FailAllAfterFault(true);  // the disk stays full
  SpoolPrinter spool(files);
  host_.SetPrinter(&spool);
  ClearScreen(n_);
  ClearPrintLine(n_);
  for (int i = 0; i < 40; ++i) PrintTheLine(n_);
  EXPECT_EQ(host_.Beeps(), 0);
  host_.AddKeys("x");
  EXPECT_FALSE(EndPrintJob(n_));
  EXPECT_EQ(host_.Text(23, 3, 30), "Printer Error NORVA.PRN       ");
  EXPECT_EQ(testing::ReadFile("norva.prn"), "");
  host_.SetPrinter(nullptr);
}

std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Prints `pages` pages of one line each and ends the job.
bool PrintPages(Norva& n, int pages, std::string_view text = "a line") {
  for (int i = 0; i < pages; ++i) {
    ClearPrintLine(n);
    PutPrintText(n, 0, text);
    PrintTheLine(n);
    PrintFormFeed(n);
  }
  return EndPrintJob(n);
}

TEST_F(PrintTest, TheJobIsToldByANoticeThatGoesWithTheNextKey) {
  struct Case {
    int pages;
    const char* notice;
  };
  for (const Case& c :
       {Case{1, "Printed 1 page to norva.prn   "}, Case{2, "Printed 2 pages to norva.prn  "},
        Case{0, "menu text                     "}}) {
    ScriptHost host;
    Norva n(host);
    ClearScreen(n);
    PutText(n, "menu text", 23, 3);
    EXPECT_TRUE(PrintPages(n, c.pages));
    EXPECT_EQ(host.Text(23, 3, 9), "menu text");  // nothing before a key is read
    EXPECT_FALSE(testing::RunsToEnd([&] { WaitForAnyKey(n); }));
    EXPECT_EQ(host.Text(23, 3, 30), c.notice) << c.pages;
    EXPECT_EQ(host.Beeps(), 0);
    // The key that comes takes it away; the next key read shows nothing.
    host.AddKeys("x");
    WaitForAnyKey(n);
    EXPECT_EQ(host.Text(23, 3, 30), Pad("menu text", 30)) << c.pages;
    EXPECT_EQ(host.Attr(23, 3), n.config.normalAttr);
    EXPECT_FALSE(testing::RunsToEnd([&] { WaitForAnyKey(n); }));
    EXPECT_EQ(host.Text(23, 3, 9), "menu text");
  }
}

TEST_F(PrintTest, AMessageOfTheScreensOwnStaysAfterAJob) {
  ClearScreen(n_);
  EXPECT_TRUE(PrintPages(n_, 3));
  ShowMessage(n_, "Sort Complete");
  EXPECT_FALSE(testing::RunsToEnd([&] { WaitForAnyKey(n_); }));
  EXPECT_EQ(host_.Text(23, 3, 30), Pad("Sort Complete", 30));
  // Many pages: the box grows to hold the notice.
  EXPECT_TRUE(PrintPages(n_, 1000));
  ClearMessage(n_);
  EXPECT_FALSE(testing::RunsToEnd([&] { WaitForAnyKey(n_); }));
  EXPECT_EQ(host_.Text(23, 3, 31), "Printed 1000 pages to norva.prn");
  EXPECT_EQ(host_.Text(22, 35, 1), "\xBB");
}

TEST_F(PrintTest, ThePrinterCommandGetsEachJobAsUtf8OrAsPrinted) {
  SetPrinterCommand(n_, "lp -d office", false);
  EXPECT_TRUE(PrintPages(n_, 2, "Total \xC4\xC4 5.00"));
  ASSERT_EQ(host_.CommandRuns().size(), 1u);
  EXPECT_EQ(host_.CommandRuns()[0].command, "lp -d office");
  const std::string text = "Total \u2500\u2500 5.00\n\fTotal \u2500\u2500 5.00\n\f";
  EXPECT_EQ(host_.CommandRuns()[0].input, std::vector<uint8_t>(text.begin(), text.end()));
  host_.ClearPrinted();
  SetPrinterCommand(n_, "cat > /dev/lp0", true);
  EXPECT_TRUE(PrintPages(n_, 1, "raw"));
  ASSERT_EQ(host_.CommandRuns().size(), 2u);
  EXPECT_EQ(host_.CommandRuns()[1].input, host_.Printed());
  // A job that printed nothing goes nowhere.
  EXPECT_TRUE(EndPrintJob(n_));
  EXPECT_EQ(host_.CommandRuns().size(), 2u);
}

TEST_F(PrintTest, AFailingPrinterCommandIsToldWithItsOutput) {
  struct Case {
    CommandOutcome outcome;
    const char* told;
  };
  const Case cases[] = {
      {{CommandOutcome::Kind::kExited, 1, "lp: The printer or class does not exist.\n"},
       "The printer command failed: exit status 1."},
      {{CommandOutcome::Kind::kExited, 127, "sh: 1: lpx: not found\n"},
       "The printer command failed: exit status 127."},
      {{CommandOutcome::Kind::kTimedOut, 0, ""}, "The printer command timed out after 30 seconds."},
      {{CommandOutcome::Kind::kSignalled, 9, ""}, "The printer command was ended by signal 9."},
  };
  for (const Case& c : cases) {
    ScriptHost host;
    Norva n(host);
    ClearScreen(n);
    PutText(n, "the report screen", 10, 10);
    SetPrinterCommand(n, "lp", false);
    host.SetPrinterCommandOutcome(c.outcome);
    EXPECT_FALSE(testing::RunsToEnd([&] { PrintPages(n, 1); }));
    const std::string screen = host.ScreenAsUtf8();
    EXPECT_NE(screen.find(c.told), std::string::npos) << screen;
    EXPECT_NE(screen.find("The job is kept in norva.prn."), std::string::npos) << c.told;
    const std::string output = c.outcome.output.substr(0, c.outcome.output.find('\n'));
    EXPECT_NE(screen.find(output), std::string::npos) << c.told;
    EXPECT_EQ(host.Beeps(), 1);
  }
  // A key puts the screen back; the job is not told as printed.
  host_.SetPrinterCommandOutcome({CommandOutcome::Kind::kExited, 2, "no paper"});
  SetPrinterCommand(n_, "lp", false);
  ClearScreen(n_);
  PutText(n_, "the report screen", 10, 10);
  host_.AddKeys("x");
  EXPECT_FALSE(PrintPages(n_, 1));
  EXPECT_EQ(host_.Text(10, 10, 17), "the report screen");
  EXPECT_EQ(host_.Text(5, 2, 1), " ");
  EXPECT_FALSE(testing::RunsToEnd([&] { WaitForAnyKey(n_); }));
  EXPECT_EQ(host_.Text(23, 3, 30), std::string(30, ' '));
}

}  // namespace
}  // namespace norva
