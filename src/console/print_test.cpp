#include "console/print.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "host/script_host.h"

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

TEST_F(PrintTest, SpoolFailureIsReportedOnceAndPrintingGoesOn) {
  ClearScreen(n_);
  host_.SetPrinterFails(true);
  ClearPrintLine(n_);
  PrintTheLine(n_);
  EXPECT_EQ(host_.Text(23, 3, 30), "Printer spool not writable    ");
  EXPECT_EQ(host_.Beeps(), 1);

  ClearMessage(n_);
  PrintTheLine(n_);
  PrintBlankLine(n_);
  PrintFormFeed(n_);
  EXPECT_EQ(host_.Beeps(), 1);
  EXPECT_EQ(host_.Text(23, 3, 30), std::string(30, ' '));

  // A printer that comes back just takes the bytes.
  host_.SetPrinterFails(false);
  PrintBlankLine(n_);
  EXPECT_EQ(host_.PrintedText(), "\r\n");
}

}  // namespace
}  // namespace norva
