/*
 * Exercises recognising conflict copies by name, finding them in a folder, and comparing and
 * merging a copy of trans.fil. The merge tests share a fixture with a temporary folder, a host and
 * three ready 64-byte records, from which each test builds its files by joining strings. Results
 * are compared as bytes, so the order of records and their flags are checked along with their
 * number.
 */
#include "household/transaction_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script_host.h"
#include "host/test_support.h"
#include "household/archives.h"
#include "household/conflict_copies.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::Cleared;
using testing::FileExists;
using testing::ReadFile;
using testing::TransactionBytes;
using testing::WriteFile;

// An empty `live` means the name is no conflict copy. The expected names also pin the spelling:
// "TRANS...FIL" gives "trans.fil" and "hseinv...bak" gives "HSEINV.bak", so the answer does not
// follow the case of the copy's name. The refused names include a seven-digit date, an underscore
// in the device part, an archive ending that is not two digits, and copies already marked merged.
TEST(ConflictCopyNamesTest, ThreeSyncToolsAndNothingElse) {
  struct Case {
    const char* name;
    const char* live;
  };
  const Case cases[] = {
      // Syncthing
      {"trans.sync-conflict-20261220-154927-ABCDEFG.fil", "trans.fil"},
      {"TRANS.sync-conflict-20261220-154927.FIL", "trans.fil"},
      {"hseinv.sync-conflict-20261220-154927-7XQ2ZZZ.bak", "HSEINV.bak"},
      {"trans.sync-conflict-20261220-154927-ABCDEFG.a25", "trans.a25"},
      // Dropbox
      {"trans (Ann's conflicted copy 2026-12-20).fil", "trans.fil"},
      {"norva (Desktop's conflicted copy 2026-12-20) (1).lck", "norva.lck"},
      {"CKNR (laptop's Conflicted Copy 2026-12-20).FIL", "cknr.fil"},
      // Nextcloud and ownCloud
      {"tcode (conflicted copy 2026-12-20 154927).fil", "tcode.fil"},
      // Not conflict copies
      {"trans.fil", ""},
      {"trans (Ann's conflicted copy 2026-12-20).fil.merged", ""},
      {"trans.sync-conflict-20261220-154927-ABCDEFG.fil.MERGED", ""},
      {"trans.sync-conflict-2026122-154927.fil", ""},
      {"trans.sync-conflict-20261220-154927-AB_CD.fil", ""},
      {"notes (conflicted copy 2026-12-20).txt", ""},
      {"trans (copy).fil", ""},
      {"trans.sync-conflict-20261220-154927.a2x", ""},
      {" (conflicted copy).fil", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ConflictCopyOf(c.name), c.live) << c.name;
}

class TransactionMergeTest : public ::testing::Test {
 protected:
  // Expects a completed comparison, since an empty list from a refused one would otherwise pass
  // for "nothing lacking".
  std::vector<TransactionRecord> Lacking(const std::string& copy) {
    const CopyComparison c = CompareTransactionCopy(host_.Files(), copy);
    EXPECT_EQ(c.outcome, CopyComparison::Outcome::kCompared);
    return c.lacking;
  }
  static std::string Bytes(const std::vector<TransactionRecord>& records) {
    std::string out;
    for (const TransactionRecord& r : records) out += testing::Bytes(r);
    return out;
  }

  // Declared before `host_`, so the folder is set up before the host is built and removed after
  // the host is gone.
  testing::ScopedTempDir dir_;
  ScriptHost host_;
  const std::string rent_ = TransactionBytes("120190", "00101", "Rent", "000050000", 'C', '1');
  const std::string food_ = TransactionBytes("120290", "00102", "Food", "000002500", 'C', '1');
  const std::string pay_ = TransactionBytes("120390", "00000", "Pay", "000200000", 'D', '1');
  const std::string copy_ = "trans (laptop's conflicted copy 1990-12-05).fil";
};

// The live file is written as TRANS.FIL and must still be found for a copy named in lower case.
// The bank copy has no live file beside it and is listed all the same, ahead of the trans copy.
// The sizes are two records (128) against one (64).
TEST_F(TransactionMergeTest, FindsCopiesOfEveryKeptFileBesideTheLiveOnes) {
  WriteFile("TRANS.FIL", rent_);
  WriteFile(copy_, rent_ + food_);
  WriteFile("bank.sync-conflict-19901205-101010.fil", "x");
  WriteFile("notes.txt", "x");
  const std::vector<ConflictCopy> copies = FindConflictCopies(host_.Files());
  // Stops the test here on a wrong count, because the lines below index both entries.
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].liveName, "bank.fil");
  EXPECT_FALSE(copies[0].liveExists);
  EXPECT_EQ(copies[1].name, copy_);
  EXPECT_EQ(copies[1].size, 128);
  EXPECT_TRUE(copies[1].liveExists);
  EXPECT_EQ(copies[1].liveSize, 64);
}

// A record cleared or printed on one side only is the same record; one
// entered twice on the other machine (two equal checks) is lacking as many
// times as the books hold it fewer; one deleted there counts for nothing;
// one archived by the year-end here is held.
TEST_F(TransactionMergeTest, LackingCountsFlagsRepeatsDeletionsAndArchives) {
  std::string deleted = food_;
  deleted[0] = '\xFF';
  // The books hold rent once, pay twice (here and in trans.a89) and food not at all. Against the
  // copy's one rent, two foods and three pays, that leaves both foods and the third pay lacking.
  WriteFile("trans.fil", Cleared(rent_) + pay_);
  WriteFile("trans.a89", pay_);
  WriteFile(copy_, rent_ + food_ + food_ + pay_ + pay_ + pay_ + deleted);
  EXPECT_EQ(Bytes(Lacking(copy_)), food_ + food_ + pay_);

  // Now the flag is set on the copy's side instead, which must make no difference either.
  WriteFile("trans.fil", rent_ + food_);
  WriteFile(copy_, Cleared(rent_) + food_);
  EXPECT_TRUE(Lacking(copy_).empty());
}

TEST_F(TransactionMergeTest, MergeAppendsExactlyTheLackingOnceAndRenamesTheCopy) {
  const std::string live = Cleared(rent_) + pay_;
  // The four loose bytes must vanish from the new trans.fil, or the appended records would start
  // off the 64-byte grid; the backup keeps them.
  WriteFile("trans.fil", live + "frag");
  WriteFile(copy_, rent_ + food_ + pay_ + food_);
  std::vector<TransactionRecord> appended;
  ASSERT_EQ(MergeTransactionCopy(host_.Files(), copy_, &appended), MergeResult::kMerged);
  EXPECT_EQ(Bytes(appended), food_ + food_);
  EXPECT_EQ(ReadFile("trans.fil"), live + food_ + food_);
  EXPECT_EQ(ReadFile(kMergeBackupName), live + "frag");
  EXPECT_FALSE(FileExists(copy_));
  ASSERT_TRUE(FileExists(copy_ + ".merged"));

  // The same copy again (renamed back by hand): nothing more.
  ASSERT_EQ(std::rename((copy_ + ".merged").c_str(), copy_.c_str()), 0);
  // The books now hold food twice, as often as the copy does, so nothing is lacking. `appended`
  // still has the first run's records at this point, and the merge has to empty it.
  ASSERT_EQ(MergeTransactionCopy(host_.Files(), copy_, &appended), MergeResult::kMerged);
  EXPECT_TRUE(appended.empty());
  EXPECT_EQ(ReadFile("trans.fil"), live + food_ + food_);
}

TEST_F(TransactionMergeTest, BalanceForwardOnOneSideRefusesTheMerge) {
  const std::string forward =
      TransactionBytes("010191", "00000", "Balance Forward", "000150000", 'D', '1', "ZZ");
  // The "0000" in the reserved bytes is what makes this a year-end record; the two flags are left
  // out when records are compared.
  std::string bf = forward;
  bf.replace(offsetof(TransactionRecord, reserved1), 4, "0000");
  bf[offsetof(TransactionRecord, printFlag)] = '0';
  bf[offsetof(TransactionRecord, clearFlag)] = 'Y';
  std::vector<TransactionRecord> appended;
  // The first round puts the forward in the copy alone, the second in trans.fil alone; each is
  // caught by a different check of the comparison.
  for (const bool onCopy : {true, false}) {
    WriteFile("trans.fil", onCopy ? rent_ : bf + rent_);
    WriteFile(copy_, onCopy ? bf + rent_ + food_ : rent_ + food_);
    EXPECT_EQ(CompareTransactionCopy(host_.Files(), copy_).outcome,
              CopyComparison::Outcome::kYearEndOnOneSide);
    EXPECT_EQ(MergeTransactionCopy(host_.Files(), copy_, &appended),
              MergeResult::kYearEndOnOneSide);
    // A refused copy keeps its name, so it can still be found.
    EXPECT_TRUE(FileExists(copy_));
  }
  // Both sides with it: an ordinary merge.
  WriteFile("trans.fil", bf + rent_);
  WriteFile(copy_, bf + rent_ + food_);
  EXPECT_EQ(Bytes(Lacking(copy_)), food_);
  // A deposit typed with the payee "Balance Forward" is no Balance Forward.
  TransactionRecord typed;
  // `forward` has the same payee and code but spaces in its reserved bytes.
  std::memcpy(&typed, forward.data(), sizeof typed);
  EXPECT_FALSE(IsYearEndBalanceForward(typed));
}

// The first copy is 67 bytes, three over a record. The empty one divides evenly by 64 and so needs
// a refusal of its own. Neither may alter trans.fil.
TEST_F(TransactionMergeTest, CopyOfPiecesIsRefused) {
  WriteFile("trans.fil", rent_);
  WriteFile(copy_, rent_ + "abc");
  std::vector<TransactionRecord> appended;
  EXPECT_EQ(MergeTransactionCopy(host_.Files(), copy_, &appended), MergeResult::kNotRecords);
  WriteFile(copy_, "");
  EXPECT_EQ(MergeTransactionCopy(host_.Files(), copy_, &appended), MergeResult::kNotRecords);
  EXPECT_EQ(ReadFile("trans.fil"), rent_);
}

}  // namespace
}  // namespace norva
