#include "app/books_claim.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/main_menu.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "household/books_lock.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

constexpr int64_t kNow = ScriptHost::kDefaultNow;

// A lock of the laptop (another machine) last refreshed `age` seconds ago.
std::string LaptopLock(int64_t age) {
  return LockText(LockHolder{"laptop", "feedfacefeedfacefeedfacefeedface", 812, "bob",
                             kNow - age - 3600, kNow - age});
}

class BooksClaimTest : public ::testing::Test {
 protected:
  // Runs the program; true when it ended by itself (exit code in code_).
  bool Run(const char* keys, RunOptions options = {}) {
    host_ = std::make_unique<ScriptHost>(keys);
    code_ = -1;
    return testing::RunsToEnd([&] { code_ = RunNorva(*host_, options); });
  }
  std::string Screen() const { return host_->ScreenAsUtf8(); }

  testing::ScopedTempDir dir_;
  std::unique_ptr<ScriptHost> host_;
  int code_ = -1;
};

TEST_F(BooksClaimTest, FreshLockOfAnotherMachineRefusesTheStart) {
  WriteFile(kLockFileName, LaptopLock(120));
  ASSERT_TRUE(Run("x"));
  EXPECT_EQ(code_, 1);
  EXPECT_NE(Screen().find("open in NORVA on laptop, user bob,"), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("since 1990-01-25 10:58, last seen 1990-01-25 11:58."), std::string::npos)
      << Screen();
  EXPECT_EQ(ReadFile(kLockFileName), LaptopLock(120));
  EXPECT_FALSE(FileExists("norva.cfg"));  // nothing written

  WriteFile(kLockFileName, "not a lock");
  ASSERT_TRUE(Run("x"));
  EXPECT_EQ(code_, 1);
  EXPECT_NE(Screen().find("norva.lck in this folder cannot be read"), std::string::npos);
  EXPECT_EQ(ReadFile(kLockFileName), "not a lock");
}

TEST_F(BooksClaimTest, OldLockOfAnotherMachineIsTakenOnYAndKeptOnAnyOtherKey) {
  for (const char* key : {"n", "<Esc>", "<F1>"}) {
    WriteFile(kLockFileName, LaptopLock(20 * 60));
    ASSERT_TRUE(Run(key)) << key;
    EXPECT_EQ(code_, 1) << key;
    EXPECT_NE(Screen().find("Press Y to take these books over"), std::string::npos) << key;
    EXPECT_EQ(ReadFile(kLockFileName), LaptopLock(20 * 60)) << key;
  }
  WriteFile(kLockFileName, LaptopLock(20 * 60));
  EXPECT_FALSE(Run("y "));  // Y, then the banner; the main menu waits
  EXPECT_EQ(host_->Text(5, 23, 22), "C - Maintain Checkbook");
}

TEST_F(BooksClaimTest, TakeOverOffersEvenAFreshLock) {
  WriteFile(kLockFileName, LaptopLock(60));
  RunOptions takeOver;
  takeOver.takeOver = true;
  ASSERT_TRUE(Run("n", takeOver));
  EXPECT_EQ(code_, 1);
  EXPECT_NE(Screen().find("That copy may still be running"), std::string::npos) << Screen();
  ASSERT_TRUE(Run("Y e", takeOver));
  EXPECT_EQ(code_, 0);
  EXPECT_FALSE(FileExists(kLockFileName));
}

// A run of this machine that was killed left its lock; the flock is free,
// so its process is gone: taken at once, no question.
TEST_F(BooksClaimTest, LockOfThisMachineLeftByAKilledRunIsTakenAtOnce) {
  ScriptHost probe;
  LockHolder dead{"testhost", probe.Identity().machineId, 1, "tester", kNow - 86400, kNow - 86400};
  WriteFile(kLockFileName, LockText(dead));
  EXPECT_FALSE(Run(" "));
  EXPECT_EQ(host_->Text(5, 23, 22), "C - Maintain Checkbook");
}

// While the run stands at the main menu the other machine takes over; the
// next refresh (five minutes on) ends the run as SIGTERM would and leaves
// the new lock alone.
TEST_F(BooksClaimTest, RunWhoseLockWasTakenOverEndsAtItsNextRefresh) {
  host_ = std::make_unique<ScriptHost>(" ");
  bool interrupted = false;
  std::string message;
  const std::string theirs = LaptopLock(-100);
  try {
    Norva n(*host_);
    ASSERT_TRUE(StartUp(n));
    host_->AddKeys("<Down>");
    host_->ReadKey();  // not due yet: nothing happens
    WriteFile(kLockFileName, theirs);
    host_->AdvanceClock(kLockRefreshSeconds);
    host_->ReadKey();
  } catch (const RunInterrupted& ended) {
    interrupted = ended.signal == SIGTERM;
    message = ended.message;
  }
  EXPECT_TRUE(interrupted);
  EXPECT_EQ(message, "laptop took over these books at 1990-01-25 11:01");
  EXPECT_EQ(ReadFile(kLockFileName), theirs);
}

// Every way out of a run removes its lock: End, Escape, a signal's end at
// a key wait, the key script running out.
TEST_F(BooksClaimTest, EveryLeavePathRemovesTheLock) {
  for (const char* keys : {" e", " <Esc>"}) {
    ASSERT_TRUE(Run(keys)) << keys;
    EXPECT_FALSE(FileExists(kLockFileName)) << keys;
  }
  EXPECT_FALSE(Run(" C"));
  EXPECT_FALSE(FileExists(kLockFileName));
  host_.reset();  // its folder flock goes with it

  ScriptHost host(" CC");
  int waits = 0;
  bool lockWasThere = false;
  try {
    Norva n(host);
    ASSERT_TRUE(StartUp(n));
    lockWasThere = FileExists(kLockFileName);
    // A signal arriving at the check entry's key wait.
    host.SetKeyWaitTask([&] {
      if (++waits == 3) throw RunInterrupted(SIGHUP);
    });
    RunMainMenu(n);
  } catch (const RunInterrupted&) {
  }
  EXPECT_TRUE(lockWasThere);
  EXPECT_FALSE(FileExists(kLockFileName));
}

}  // namespace
}  // namespace norva
