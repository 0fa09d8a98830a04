#include "console/print.h"

#include <gtest/gtest.h>

#include <string>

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
