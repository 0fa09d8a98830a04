/*
 * Drives the backup screen through whole program runs with scripted keys and a fixed clock. Each
 * test writes bank.fil and trans.fil into a temporary folder, runs one or more key scripts there,
 * then checks both the screen and the files. The files outlast a run, so a second run sees the
 * copies the first one made.
 */
#include "app/backup_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "host/fault_file_system.h"
#include "host/script_host.h"
#include "host/test_support.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

class BackupScreenTest : public ::testing::Test {
 protected:
  bool Shows(const std::string& text) const {
    return host_->ScreenAsUtf8().find(text) != std::string::npos;
  }
  // Every run gets a fresh host. The leading space in the scripts passes the banner, and "s" then
  // picks the backup item. The offset of 3600 seconds shows a copy named 120000 as 13:00.
  void Run(const char* keys, int64_t now, std::unique_ptr<FileSystem> fs = NewPosixFileSystem()) {
    host_ = std::make_unique<ScriptHost>(keys, std::move(fs));
    host_->SetNow(now);
    host_->SetLocalOffset(3600);
    // The result is not checked, because these scripts run out of keys inside the program instead
    // of leaving it.
    testing::RunsToEnd([&] { RunNorva(*host_); });
  }

  // Declared before host_, so it is destroyed after it and the folder outlives the host.
  testing::ScopedTempDir dir_;
  std::unique_ptr<ScriptHost> host_;
};

// S keeps trans.bkp and a dated copy, and lists the copies with their
// local times and record counts; S again with the same books makes none.
TEST_F(BackupScreenTest, EachBackupKeepsADatedCopyListedOnS01) {
  WriteFile("bank.fil", "Bank");
  // 128 bytes are two 64-byte records, the 2 expected at the end of the listed line.
  WriteFile("trans.fil", std::string(128, 'a'));
  Run(" s", ScriptHost::kDefaultNow);
  EXPECT_EQ(ReadFile("trans.bkp"), std::string(128, 'a'));
  EXPECT_EQ(ReadFile("backups/trans-19900125-120000.fil"), std::string(128, 'a'));
  EXPECT_EQ(host_->Text(1, 75, 3), "S01");
  EXPECT_TRUE(Shows("Saved in trans.bkp and backups/trans-19900125-120000.fil."));
  EXPECT_TRUE(Shows("trans-19900125-120000.fil     1990-01-25 13:00         2"))
      << host_->ScreenAsUtf8();

  Run(" s<Esc>s", ScriptHost::kDefaultNow + 60);
  EXPECT_TRUE(Shows("backups/trans-19900125-120000.fil holds the same."));
  // The name a copy made 60 seconds later would have had.
  EXPECT_FALSE(FileExists("backups/trans-19900125-120100.fil"));
}

// R on the chosen copy, after Y: its bytes in trans.fil, the books as they
// stood saved first; any other answer changes nothing.
TEST_F(BackupScreenTest, RestoreTheChosenCopyAfterY) {
  WriteFile("bank.fil", "Bank");
  WriteFile("trans.fil", std::string(64, 'a'));
  Run(" s<Esc>", ScriptHost::kDefaultNow);
  WriteFile("trans.fil", std::string(64, 'b'));
  // S first saves the 'b' books as a new copy at the top, so Down is needed to reach the older 'a'
  // copy; "n" then declines.
  Run(" s<Down>rn", ScriptHost::kDefaultNow + 100);
  EXPECT_EQ(ReadFile("trans.fil"), std::string(64, 'b'));
  Run(" s<Down>ry", ScriptHost::kDefaultNow + 200);
  EXPECT_EQ(ReadFile("trans.fil"), std::string(64, 'a'));
  EXPECT_TRUE(Shows("Restored trans.fil from trans-19900125-120000.fil."));
  // The clock is at 200 seconds here, yet the name is from 100 seconds: the 'b' books already had
  // a dated copy, and that one is reported.
  EXPECT_TRUE(Shows("The books as they stood are kept as trans-19900125-120140.fil."));
  EXPECT_EQ(ReadFile("backups/trans-19900125-120140.fil"), std::string(64, 'b'));
}

TEST_F(BackupScreenTest, F1ShowsItsHelp) {
  WriteFile("bank.fil", "Bank");
  WriteFile("trans.fil", std::string(64, 'a'));
  Run(" s<F1>", ScriptHost::kDefaultNow);
  EXPECT_TRUE(Shows("Each S keeps trans.fil twice")) << host_->ScreenAsUtf8();
}

TEST_F(BackupScreenTest, FailedDatedCopyIsTold) {
  WriteFile("bank.fil", "Bank");
  WriteFile("trans.fil", std::string(64, 'a'));
  auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  // The fault is aimed at backups/ only, so trans.bkp must still come out whole.
  faults->FailWrite(1, WriteFault::kShort, "backups/");
  Run(" s", ScriptHost::kDefaultNow, std::move(faults));
  EXPECT_EQ(host_->Text(23, 3, 19), "Write Error BACKUPS");
  EXPECT_EQ(ReadFile("trans.bkp"), std::string(64, 'a'));
  // A short write must not leave a partial file under the copy's final name.
  EXPECT_FALSE(FileExists("backups/trans-19900125-120000.fil"));
}

}  // namespace
}  // namespace norva
