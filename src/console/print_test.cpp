#include "console/print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace norva
