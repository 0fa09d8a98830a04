/*
 * Tests the lock from its parts up to its life on disk: calendar arithmetic, the six-line text,
 * the verdict on a lock that was found, and then a file that is taken, refreshed, lost and
 * released. The first three need no folder and work on plain second counts around kNow. The file
 * tests run in a temporary folder and move time with the scripted host's clock, so the five-minute
 * limit is hit to the second without waiting. Another run is played by writing its lock text over
 * the file.
 */
#include "household/books_lock.h"

#include <gtest/gtest.h>

#include <string>

#include "host/script_host.h"
#include "host/test_support.h"
#include "household/civil_time.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

constexpr int64_t kNow = ScriptHost::kDefaultNow;  // 1990-01-25 12:00:00 UTC

// The start is put one hour before the refresh, so a lock refreshed at kNow + 7200 also started in
// the future, at kNow + 3600.
LockHolder Holder(const std::string& host, const std::string& machine, int64_t pid,
                  int64_t refreshed) {
  return LockHolder{host, machine, pid, "bob", refreshed - 3600, refreshed};
}

TEST(CivilTimeTest, SecondsAndCalendarBothWays) {
  struct Case {
    int64_t seconds;
    CivilTime t;
  };
  // Picked for the edges: 2000 is a leap year although it ends a century, 4107542399 is the last
  // second before 1 March 2100, and -1 must step back into 1969 instead of rounding towards zero.
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}},          {kNow, {1990, 1, 25, 12, 0, 0}},
      {951782400, {2000, 2, 29, 0, 0, 0}}, {4107542399, {2100, 2, 28, 23, 59, 59}},
      {-1, {1969, 12, 31, 23, 59, 59}},
  };
  for (const Case& c : cases) {
    const CivilTime t = CivilFromSeconds(c.seconds);
    // Packs three fields into one number, so 25 January 1990 becomes 19900125 and a single check
    // covers them all; 12:00:00 becomes 43200 in the same way below.
    EXPECT_EQ(t.year * 10000 + t.month * 100 + t.day, c.t.year * 10000 + c.t.month * 100 + c.t.day)
        << c.seconds;
    EXPECT_EQ(t.hour * 3600 + t.minute * 60 + t.second,
              c.t.hour * 3600 + c.t.minute * 60 + c.t.second)
        << c.seconds;
    EXPECT_EQ(SecondsFromCivil(c.t), c.seconds);
  }
  // 2100 divides by 100 but not by 400, so it has no 29 February.
  EXPECT_FALSE(IsCivilTime({2100, 2, 29, 0, 0, 0}));
  EXPECT_FALSE(IsCivilTime({1990, 13, 1, 0, 0, 0}));
  EXPECT_FALSE(IsCivilTime({1990, 1, 1, 24, 0, 0}));
}

TEST(BooksLockTest, TextRoundTripsAndOddTextIsRefused) {
  const LockHolder h{"desk", "m1", 123, "ann", kNow - 60, kNow};
  const std::string text = LockText(h);
  EXPECT_EQ(text,
            "host=desk\nmachine=m1\npid=123\nuser=ann\n"
            "started=1990-01-25T11:59:00Z\nrefreshed=1990-01-25T12:00:00Z\n");
  LockHolder back;
  ASSERT_TRUE(ParseLockText(text, &back));
  EXPECT_EQ(LockText(back), text);
  ASSERT_TRUE(ParseLockText(text.substr(0, text.size() - 1), &back));  // no last line feed

  // After the two texts that stop early, each entry breaks one rule of an otherwise good lock:
  // line order, a letter in the pid, 30 February, a seventh line, a tab inside a value.
  const char* bad[] = {
      "",
      "host=desk\n",
      "machine=m1\nhost=desk\npid=123\nuser=ann\nstarted=1990-01-25T11:59:00Z\n"
      "refreshed=1990-01-25T12:00:00Z\n",
      "host=desk\nmachine=m1\npid=12x\nuser=ann\nstarted=1990-01-25T11:59:00Z\n"
      "refreshed=1990-01-25T12:00:00Z\n",
      "host=desk\nmachine=m1\npid=123\nuser=ann\nstarted=1990-02-30T11:59:00Z\n"
      "refreshed=1990-01-25T12:00:00Z\n",
      "host=desk\nmachine=m1\npid=123\nuser=ann\nstarted=1990-01-25T11:59:00Z\n"
      "refreshed=1990-01-25T12:00:00Z\nmore=1\n",
      "host=de\tsk\nmachine=m1\npid=123\nuser=ann\nstarted=1990-01-25T11:59:00Z\n"
      "refreshed=1990-01-25T12:00:00Z\n",
  };
  for (const char* text_ : bad) EXPECT_FALSE(ParseLockText(text_, &back)) << text_;
}

// What start-up does about each lock, by machine, age and --take-over.
TEST(BooksLockTest, JudgedByMachineAgeAndTakeOver) {
  const HostIdentity me{"m1", "desk", "ann", 10};
  struct Case {
    const char* what;
    LockState state;
    LockHolder holder;
    LockVerdict plain;
    LockVerdict takeOver;
  };
  // The limit is 900 seconds: an age of 899 is refused and exactly 900 is asked about. A refresh
  // time ahead of the clock counts as fresh, not as very old. In the last row the pid is 9 while
  // this run has 10, yet the same machine is enough to take the books.
  const Case cases[] = {
      {"none", LockState::kNone, {}, LockVerdict::kTake, LockVerdict::kTake},
      {"unreadable", LockState::kUnreadable, {}, LockVerdict::kRefuse, LockVerdict::kAsk},
      {"other machine 2 min", LockState::kForeign, Holder("lap", "m2", 5, kNow - 120),
       LockVerdict::kRefuse, LockVerdict::kAsk},
      {"other machine 14:59", LockState::kForeign, Holder("lap", "m2", 5, kNow - 899),
       LockVerdict::kRefuse, LockVerdict::kAsk},
      {"other machine 15 min", LockState::kForeign, Holder("lap", "m2", 5, kNow - 900),
       LockVerdict::kAsk, LockVerdict::kAsk},
      {"other machine in the future", LockState::kForeign, Holder("lap", "m2", 5, kNow + 7200),
       LockVerdict::kRefuse, LockVerdict::kAsk},
      {"this machine, a run gone", LockState::kForeign, Holder("desk", "m1", 9, kNow - 10),
       LockVerdict::kTake, LockVerdict::kTake},
  };
  for (const Case& c : cases) {
    const LockCheck found{c.state, c.holder};
    EXPECT_EQ(JudgeLock(found, me, kNow, false), c.plain) << c.what;
    EXPECT_EQ(JudgeLock(found, me, kNow, true), c.takeOver) << c.what;
  }
}

// Members are built in order and destroyed in reverse, so the folder is there before the host is
// made and outlasts it.
class BooksLockFileTest : public ::testing::Test {
 protected:
  testing::ScopedTempDir dir_;
  ScriptHost host_;
};

TEST_F(BooksLockFileTest, CheckReadsTheFile) {
  const HostIdentity me = host_.Identity();
  EXPECT_EQ(CheckForeignLock(host_.Files(), me).state, LockState::kNone);
  WriteFile(kLockFileName, "rubbish");
  EXPECT_EQ(CheckForeignLock(host_.Files(), me).state, LockState::kUnreadable);
  // Uses this process's own pid on another machine: an equal pid alone must not make the lock
  // ours.
  WriteFile(kLockFileName, LockText(Holder("lap", "m2", me.processId, kNow)));
  const LockCheck foreign = CheckForeignLock(host_.Files(), me);
  EXPECT_EQ(foreign.state, LockState::kForeign);
  EXPECT_EQ(foreign.holder.host, "lap");
  // The host name differs here, but machine id and pid match, and that decides.
  WriteFile(kLockFileName, LockText(Holder("x", me.machineId, me.processId, kNow)));
  EXPECT_EQ(CheckForeignLock(host_.Files(), me).state, LockState::kOwn);
}

// Written at Take, rewritten once five minutes have passed, removed on
// release; a lock another run has written in the meantime is lost at the
// next refresh and never touched again.
TEST_F(BooksLockFileTest, RefreshesEveryFiveMinutesAndGivesWayToATakeOver) {
  BooksLock lock(host_);
  ASSERT_TRUE(lock.Take());
  LockHolder read;
  ASSERT_TRUE(ParseLockText(ReadFile(kLockFileName), &read));
  EXPECT_EQ(read.host, "testhost");
  EXPECT_EQ(read.started, kNow);
  EXPECT_EQ(read.refreshed, kNow);

  LockHolder other;
  // 299 seconds is one short of the limit; the next single second makes it exactly 300 and due.
  host_.AdvanceClock(299);
  EXPECT_EQ(lock.RefreshIfDue(&other), BooksLock::Refresh::kNotDue);
  host_.AdvanceClock(1);
  EXPECT_EQ(lock.RefreshIfDue(&other), BooksLock::Refresh::kRefreshed);
  ASSERT_TRUE(ParseLockText(ReadFile(kLockFileName), &read));
  EXPECT_EQ(read.refreshed, kNow + 300);
  // The start time must survive a rewrite, because together with machine and pid it is how the run
  // knows its own lock again.
  EXPECT_EQ(read.started, kNow);

  const std::string theirs = LockText(Holder("lap", "m2", 5, kNow + 400));
  WriteFile(kLockFileName, theirs);
  // The last write was at kNow + 300, so the clock has to reach kNow + 600 before the file is read
  // again and the other run is noticed.
  host_.AdvanceClock(300);
  EXPECT_EQ(lock.RefreshIfDue(&other), BooksLock::Refresh::kLost);
  EXPECT_EQ(other.host, "lap");
  EXPECT_FALSE(lock.Held());
  // Enough time passes for a refresh to be due, so kNotDue can now come only from the lock no
  // longer being held.
  host_.AdvanceClock(300);
  EXPECT_EQ(lock.RefreshIfDue(&other), BooksLock::Refresh::kNotDue);
  lock.Release();
  EXPECT_EQ(ReadFile(kLockFileName), theirs);
}

TEST_F(BooksLockFileTest, ReleaseRemovesOnlyThisRunsLock) {
  {
    // The inner scope ends without a Release call, so it is the destructor that has to remove the
    // file.
    BooksLock lock(host_);
    ASSERT_TRUE(lock.Take());
  }
  EXPECT_FALSE(FileExists(kLockFileName));

  // The same machine and process, started at another time: not this run.
  BooksLock lock(host_);
  ASSERT_TRUE(lock.Take());
  LockHolder later = lock.Mine();
  // Stamps hold whole seconds, so one second is the smallest difference the file can show.
  later.started += 1;
  WriteFile(kLockFileName, LockText(later));
  lock.Release();
  EXPECT_TRUE(FileExists(kLockFileName));
}

}  // namespace
}  // namespace norva
