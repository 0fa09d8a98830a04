/*
 * Tests the dated copies against real files in a temporary folder, with the time passed in so that
 * each file name is known beforehand. The cases go from the name pattern through copying and
 * pruning to restoring. The fixture gives every test its own folder and host, and tests look at
 * the outcome both through ListDatedBackups and directly on disk. The year-long case works out the
 * expected set of files by its own simple rule and compares it after each press.
 */
#include "household/dated_backups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "host/script_host.h"
#include "host/test_support.h"
#include "household/civil_time.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

// Noon by default, hence the "-120000" in the names expected below.
int64_t At(int year, int month, int day, int hour = 12) {
  return SecondsFromCivil({year, month, day, hour, 0, 0});
}

TEST(DatedBackupNamesTest, ExactPatternWithRealDatesOnly) {
  // 15:00:00 plus 61 seconds carries into the minute: 15:01:01.
  EXPECT_EQ(DatedBackupName(At(2026, 12, 20, 15) + 61), "trans-20261220-150101.fil");
  int64_t utc = 0;
  ASSERT_TRUE(ParseDatedBackupName("trans-20240229-235959.fil", &utc));
  EXPECT_EQ(DatedBackupName(utc), "trans-20240229-235959.fil");
  // Each name breaks one rule: no February 29 in 2023, hour 24, capitals, something after the
  // extension, another extension, the dash one place off, something before the prefix.
  for (const char* name :
       {"trans-20230229-120000.fil", "trans-20261220-240000.fil", "TRANS-20261220-120000.fil",
        "trans-20261220-120000.fil.new", "trans-20261220-120000.bkp", "trans-2026122-1200000.fil",
        "xtrans-20261220-120000.fil"}) {
    EXPECT_FALSE(ParseDatedBackupName(name, &utc)) << name;
  }
}

class DatedBackupsTest : public ::testing::Test {
 protected:
  // Keeps the order of ListDatedBackups, newest first, so back() is the oldest copy.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const DatedBackup& b : ListDatedBackups(host_.Files())) names.push_back(b.name);
    return names;
  }

  testing::ScopedTempDir dir_;
  ScriptHost host_;
};

TEST_F(DatedBackupsTest, SameBytesMakeNoCopyAndASecondInTheSameSecondTakesTheNext) {
  WriteFile("trans.fil", std::string(64, 'a'));
  std::string name;
  const int64_t now = At(2026, 12, 20);
  ASSERT_EQ(MakeDatedBackup(host_.Files(), now, &name), DatedBackupResult::kMade);
  EXPECT_EQ(name, "trans-20261220-120000.fil");
  ASSERT_EQ(MakeDatedBackup(host_.Files(), now, &name), DatedBackupResult::kSame);
  // The bytes must change here, or the third call would answer kSame as the second did; with the
  // same `now`, 12:00:00 is taken and the copy goes to 12:00:01.
  WriteFile("trans.fil", std::string(128, 'b'));
  ASSERT_EQ(MakeDatedBackup(host_.Files(), now, &name), DatedBackupResult::kMade);
  EXPECT_EQ(name, "trans-20261220-120001.fil");
  EXPECT_EQ(ReadFile("backups/" + name), std::string(128, 'b'));
  const std::vector<DatedBackup> list = ListDatedBackups(host_.Files());
  ASSERT_EQ(list.size(), 2u);
  // 128 bytes at 64 a record.
  EXPECT_EQ(list[0].Records(), 2);
}

// A year of presses, three a week with the books changing each time: at
// every moment the ten newest are there and the newest of each of the
// twelve months up to now, and nothing else.
TEST_F(DatedBackupsTest, AYearOfPressesKeepsTenAndTwelveMonths) {
  std::vector<int64_t> made;
  const int64_t start = At(2026, 1, 1);
  for (int i = 0; i < 200; ++i) {
    // Steps of two days and 37 seconds: press 199 falls on 3 February 2027 at 14:02:43, which
    // makes the window March 2026 to February 2027.
    const int64_t now = start + static_cast<int64_t>(i) * 2 * 86400 + i * 37;
    // The fill letter changes with every press, so no press repeats the bytes of the one before
    // and each must answer kMade.
    WriteFile("trans.fil",
              std::string(64 * (1 + i % 5), static_cast<char>('a' + i % 26)) + std::to_string(i));
    std::string name;
    ASSERT_EQ(MakeDatedBackup(host_.Files(), now, &name), DatedBackupResult::kMade) << i;
    made.push_back(now);

    std::set<std::string> expected;
    for (size_t k = made.size() > 10 ? made.size() - 10 : 0; k < made.size(); ++k)
      expected.insert(DatedBackupName(made[k]));
    const CivilTime t = CivilFromSeconds(now);
    const int current = t.year * 12 + t.month - 1;
    for (int m = current - 11; m <= current; ++m) {
      int64_t last = -1;
      // `made` is in ascending order, so the last match is the month's newest press.
      for (int64_t w : made) {
        const CivilTime c = CivilFromSeconds(w);
        if (c.year * 12 + c.month - 1 == m) last = w;
      }
      if (last >= 0) expected.insert(DatedBackupName(last));
    }
    const std::vector<std::string> names = Names();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected) << i;
  }
  // The last press is early in February 2027: nothing of January or
  // February 2026 is left, one copy of each month from March on is.
  const std::vector<std::string> names = Names();
  EXPECT_EQ(names.back().substr(0, 12), "trans-202603");
  // The ten newest reach from 3 February back to 16 January 2027 and so include the newest of both
  // months; March to December 2026 add one copy each.
  EXPECT_EQ(names.size(), 10u + 10u);
}

// Pruning touches only regular files named exactly in the pattern, never
// one dated after now, never the copy just made.
TEST_F(DatedBackupsTest, PruningTouchesNothingElse) {
  ASSERT_EQ(::mkdir("backups", 0755), 0);
  const int64_t now = At(2026, 12, 20);
  for (int day = 1; day <= 15; ++day) {
    WriteFile("backups/" + DatedBackupName(At(2026, 12, day)), "old");
  }
  // None of these may go: five do not parse as dated names, and the last is a proper name dated
  // one day after `now`.
  const std::vector<std::string> others = {"notes.txt",
                                           "trans-20261201-120000.fil.new",
                                           "TRANS-20261201-120000.FIL",
                                           "trans-20261232-120000.fil",
                                           "trans-20261201-120000.bkp",
                                           DatedBackupName(now + 86400)};
  for (const std::string& other : others) WriteFile("backups/" + other, "keep");
  // A folder with a valid dated name, older than the copies that survive; only the check for
  // regular files keeps it out of the pruning.
  ASSERT_EQ(::mkdir(("backups/" + DatedBackupName(At(2026, 12, 2, 1))).c_str(), 0755), 0);

  // The newest listed copy is the one dated tomorrow, holding "keep"; other bytes are needed here
  // to get kMade.
  WriteFile("trans.fil", "new");
  std::string name;
  ASSERT_EQ(MakeDatedBackup(host_.Files(), now, &name), DatedBackupResult::kMade);
  for (const std::string& other : others) EXPECT_TRUE(FileExists("backups/" + other)) << other;
  EXPECT_TRUE(FileExists("backups/" + DatedBackupName(At(2026, 12, 2, 1))));
  EXPECT_TRUE(FileExists("backups/" + name));
  // The future one beside the ten newest (the new one and nine old days).
  std::vector<std::string> names = Names();
  EXPECT_EQ(names.size(), 11u);
  // Ten places: the new copy takes one and December 15 down to 7 the other nine, so December 6 is
  // the first to go. December's monthly place is the new copy's as well and saves no further file.
  EXPECT_FALSE(FileExists("backups/" + DatedBackupName(At(2026, 12, 6))));
  EXPECT_TRUE(FileExists("backups/" + DatedBackupName(At(2026, 12, 7))));
}

TEST_F(DatedBackupsTest, RestoreSavesTheCurrentBooksFirst) {
  WriteFile("trans.fil", "first");
  std::string first;
  ASSERT_EQ(MakeDatedBackup(host_.Files(), At(2026, 11, 1), &first), DatedBackupResult::kMade);
  WriteFile("trans.fil", "second");
  std::string saved;
  ASSERT_EQ(RestoreDatedBackup(host_.Files(), At(2026, 12, 1), first, &saved),
            RestoreResult::kRestored);
  EXPECT_EQ(ReadFile("trans.fil"), "first");
  EXPECT_EQ(saved, "trans-20261201-120000.fil");
  EXPECT_EQ(ReadFile("backups/" + saved), "second");
  // The first name is well formed but has no file; the second does not fit the pattern. Both give
  // the same answer.
  EXPECT_EQ(RestoreDatedBackup(host_.Files(), At(2026, 12, 1), "trans-20200101-000000.fil", &saved),
            RestoreResult::kNotFound);
  EXPECT_EQ(RestoreDatedBackup(host_.Files(), At(2026, 12, 1), "../trans.fil", &saved),
            RestoreResult::kNotFound);
}

}  // namespace
}  // namespace norva
