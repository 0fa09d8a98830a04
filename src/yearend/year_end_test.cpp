#include "yearend/year_end.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/dates.h"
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

  // Only the folder sync after the switch failed (the third: after the
  // mark's and the new archive's; the fourth where the old trans.fil is
  // copied to trans.bkp, which has its own): the closing is done but may
  // not last a power loss, and the user is told. Its mark stays until the
  // next Z01 finds trans.fil replaced.
  for (const auto& [exchange, lastFolderSync] : {std::pair{true, 3}, std::pair{false, 4}}) {
    SCOPED_TRACE(exchange ? "swapped" : "copied");
    std::remove("trans.a86");
    std::remove("trans.bkp");
    WriteFile("trans.fil", kCleared85);
    faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
    faults->SetExchangeSupported(exchange);
    faults->FailSync(lastFolderSync, "[folder]");
    EXPECT_FALSE(Run("G86<Enter>", std::move(faults)));
    EXPECT_EQ(Message(), "Year End Done - Folder Sync Failed    ");
    EXPECT_EQ(ReadFile("trans.a86"), kCleared85);
    EXPECT_EQ(ReadFile("trans.bkp"), kCleared85);
    EXPECT_TRUE(FileExists("yearend.job"));
    EXPECT_FALSE(Run(""));
    EXPECT_EQ(Message(), "Year End 86 interrupted - finished    ");
    EXPECT_FALSE(FileExists("yearend.job"));
    EXPECT_EQ(ReadFile("trans.a86"), kCleared85);
  }
}

// A closing stopped part way is settled when Z01 is entered, before the
// explanation asks to go ahead: the message waits for a key with a beep.
// While the mark cannot be settled no year may be closed: Z01 returns.
TEST_F(YearEndTest, AStoppedClosingIsSettledFirst) {
  struct Case {
    const char* what;
    const char* mark;  // written as yearend.job; nullptr: a stopped closing leaves it
    bool failCutBack;
    const char* message;
    bool goesOn;  // the explanation follows
  } cases[] = {
      {"stopped before the switch", nullptr, false, "Year End 85 interrupted - undone", true},
      {"the cut-back fails again", nullptr, true, "Year End 85 interrupted - Disk Error", false},
      {"not a mark", "garbage\n", false, "Error - YEAREND.JOB Damaged", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto prepare = [&c] {
      for (const char* name : {"trans.a85", "trans.bkp", "yearend.job"}) std::remove(name);
      WriteFile("trans.fil", kCleared85);
      if (c.mark) {
        WriteFile("yearend.job", c.mark);
        return;
      }
      FaultFileSystem stop(NewPosixFileSystem());
      stop.FailAllAfterFault(true);
      stop.FailRename(1, "trans.fil");
      CloseYear(stop, "85", kDefaultCenturyPivot);
      ASSERT_EQ(ReadFile("trans.a85"), kCleared85);
    };
    auto files = [&c] {
      auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
      if (c.failCutBack) {
        faults->FailDelete(1, "trans.a85");
        faults->FailTruncate(1, "trans.a85");
      }
      return faults;
    };
    prepare();
    EXPECT_FALSE(Run("", files()));
    EXPECT_EQ(Message(), testing::Padded(c.message, 38));
    EXPECT_EQ(host_->Text(5, 6, 20), "Year End processing ");
    EXPECT_EQ(host_->Beeps(), 1);
    EXPECT_EQ(ReadFile("trans.fil"), kCleared85);
    EXPECT_EQ(FileExists("yearend.job"), !c.goesOn);
    EXPECT_EQ(FileExists("trans.a85"), !c.goesOn && !c.mark);

    prepare();
    EXPECT_EQ(Run("x", files()), !c.goesOn);
    if (c.goesOn) {
      EXPECT_EQ(host_->Beeps(), 2);  // the explanation's own
      EXPECT_EQ(Message(), std::string(38, ' '));
    }
  }
}

// Neither the switch nor the cut-back: the state is said across row 24, a
// key waited for, and Z01 returns; the next Z01 (or main menu item) takes
// the records back out of the archive.
TEST_F(YearEndTest, AClosingNeitherDoneNorUndoneSaysWhereTheRecordsAre) {
  WriteFile("trans.fil", kCleared85);
  auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  faults->FailRename(1, "trans.fil");
  faults->FailDelete(1, "trans.a85");
  faults->FailTruncate(1);
  EXPECT_FALSE(Run("G85<Enter>", std::move(faults)));
  EXPECT_EQ(host_->Text(24, 1, 79),
            testing::Padded("Disk Error - Records In TRANS.A85 And Still In TRANS.FIL", 79));
  EXPECT_EQ(host_->Beeps(), 2);
  EXPECT_EQ(ReadFile("trans.a85"), kCleared85);
  EXPECT_EQ(ReadFile("trans.fil"), kCleared85);

  EXPECT_FALSE(Run(""));
  EXPECT_EQ(Message(), testing::Padded("Year End 85 interrupted - undone", 38));
  EXPECT_FALSE(FileExists("trans.a85"));
  EXPECT_TRUE(Run("G85<Enter>"));
  EXPECT_EQ(ReadFile("trans.a85"), kCleared85);
  EXPECT_EQ(ReadFile("trans.fil").substr(0, 21), "01018600000Balance Fo");
}

}  // namespace
}  // namespace norva
