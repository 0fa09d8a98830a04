#include "yearend/year_end.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/testutil.h"
#include "host/fault_file_system.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

const std::string kCleared85 =
    testing::TransactionBytes("031585", "00101", "Grocer", "000001250", 'C', '1', "FD", ' ', 'Y');

class YearEndTest : public testing::FreshRunFixture {
 protected:
  // Runs Z01 in colour (so that the attributes tell apart); true when it
  // returned by itself.
  bool Run(const std::string& keys, std::unique_ptr<FileSystem> files = NewPosixFileSystem()) {
    return RunFresh(
        keys,
        [](Norva& n) {
          n.config = kColourOn;
          RunYearEnd(n);
        },
        std::move(files));
  }
  std::string Message() const { return host_->Text(24, 1, 38); }
};

TEST_F(YearEndTest, ExplainsAndWaitsForGoAhead) {
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(host_->Text(1, 25, 20), "YEAR END PROCESSING ");
  EXPECT_EQ(host_->Text(1, 75, 5), "Z01  ");
  EXPECT_EQ(host_->Video().cells[4 * 80 + 5].ch, 0xC9);
  EXPECT_EQ(host_->Video().cells[18 * 80 + 74].ch, 0xBC);
  EXPECT_EQ(host_->Attr(4, 5), kColourOn.menuAttr);
  EXPECT_EQ(host_->Text(5, 6, 68),
            "Year End processing involves taking all cleared transactions for the");
  EXPECT_EQ(host_->Text(17, 6, 56), "1985 and prior will be stored in a file named TRANS.A85.");
  for (int row = 5; row <= 17; ++row) {
    EXPECT_EQ(host_->Attr(row, 6), kColourOn.entryAttr) << row;
    EXPECT_EQ(host_->Attr(row, 73), kColourOn.entryAttr) << row;
  }
  EXPECT_EQ(host_->Attr(5, 74), kColourOn.menuAttr);
  EXPECT_EQ(host_->Text(20, 21, 24), "Enter G (F2) to Go Ahead");
  EXPECT_EQ(host_->Text(21, 21, 37), "Enter E (ESC) to Return to prior menu");
  EXPECT_EQ(host_->Beeps(), 1);
}

TEST_F(YearEndTest, KeysAtTheExplanation) {
  struct Case {
    const char* keys;
    bool returns;  // else waits for the year
    int beeps;
  } cases[] = {
      {"E", true, 1},      {"e", true, 1},      {"<Esc>", true, 1},
      {"xE", true, 3},     {"<F3>E", true, 3},  {"<Up>e", true, 3},
      {"G<Esc>", true, 1}, {"g<Esc>", true, 1}, {"<F2><Esc>", true, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.keys), c.returns) << c.keys;
    EXPECT_EQ(host_->Beeps(), c.beeps) << c.keys;
  }
  EXPECT_FALSE(Run("G"));
  EXPECT_EQ(host_->Text(23, 21, 35), "Enter two-digits for last year - yy");
  EXPECT_EQ(host_->Text(24, 40, 30), "ESCape to return to prior Menu");
  EXPECT_EQ(host_->Attr(20, 21), 0x07);
  EXPECT_EQ(host_->Attr(21, 57), 0x07);
  EXPECT_EQ(host_->Video().cursorRow, 23);
  EXPECT_EQ(host_->Video().cursorCol, 60);
}

// Anything but two digits is refused and the year asked again; nothing is
// written, and no trans.fil is ever made.
TEST_F(YearEndTest, YearMustBeTwoDigits) {
  for (const char* typed : {"8<Enter>", "<Enter>", "8a<Enter>", " 8<Enter>", "<F1>"}) {
    EXPECT_FALSE(Run(std::string("G") + typed)) << typed;
    EXPECT_EQ(Message(), "Invalid year entered." + std::string(17, ' ')) << typed;
    EXPECT_EQ(host_->Beeps(), 2) << typed;
    EXPECT_EQ(host_->Video().cursorCol, 60) << typed;
  }
  EXPECT_FALSE(Run("G85<Enter>"));
  EXPECT_EQ(Message(), "Error - No Transaction File Found     ");
  EXPECT_TRUE(Run("G85<Enter><Esc>"));
  EXPECT_FALSE(FileExists("trans.fil"));
  EXPECT_FALSE(FileExists("trans.a85"));
}

TEST_F(YearEndTest, ClosesTheYearAndReturnsWithoutAMessage) {
  WriteFile("trans.fil", kCleared85);
  ASSERT_TRUE(Run("G85<Enter>"));
  EXPECT_EQ(ReadFile("trans.a85"), kCleared85);
  EXPECT_EQ(ReadFile("trans.fil").substr(0, 21), "01018600000Balance Fo");
  EXPECT_EQ(ReadFile("trans.bkp"), kCleared85);
  EXPECT_EQ(host_->Beeps(), 1);
}

// A closing that cannot be done says why and asks for the year again.
TEST_F(YearEndTest, RefusedClosingsSayWhy) {
  WriteFile("trans.fil", kCleared85);
  WriteFile("trans.a85", "short");
  EXPECT_FALSE(Run("G85<Enter>"));
  EXPECT_EQ(Message(), "Error - TRANS.A85 Has A Partial Record");
  EXPECT_EQ(ReadFile("trans.a85"), "short");

  auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  faults->FailOpen(1, "trans.tmp");
  EXPECT_FALSE(Run("G84<Enter>", std::move(faults)));
  EXPECT_EQ(Message(), "Error - Disk Error, Nothing Changed   ");
  EXPECT_EQ(ReadFile("trans.fil"), kCleared85);
  EXPECT_FALSE(FileExists("trans.a84"));

  // Only the folder sync after the switch failed: the closing is done but
  // may not last a power loss, and the user is told.
  faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  faults->FailSync(3, "[folder]");
  EXPECT_FALSE(Run("G83<Enter>", std::move(faults)));
  EXPECT_EQ(Message(), "Year End Done - Folder Sync Failed    ");
  EXPECT_TRUE(FileExists("trans.a83"));
  EXPECT_EQ(ReadFile("trans.bkp"), kCleared85);
}

}  // namespace
}  // namespace norva
