#include "console/replace_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "host/fault_file_system.h"
#include "host/test_support.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

class ReplaceFileTest : public ::testing::Test {
 protected:
  bool Replace(const std::string& content) {
    return ReplaceFile(fs_, "bank.fil", "bank.bak", [&](File& file) {
      return file.Write(content.data(), static_cast<uint32_t>(content.size())) ==
             static_cast<int32_t>(content.size());
    });
  }

  testing::ScopedTempDir dir_;
  FaultFileSystem fs_{NewPosixFileSystem()};
};

// The two ways the old content becomes the backup: swapped out of the live
// name and renamed, or, where the file system cannot swap names, copied.
constexpr bool kBothPaths[] = {true, false};
const char* PathName(bool exchange) { return exchange ? "swapped" : "copied"; }

TEST_F(ReplaceFileTest, OldFileBecomesBackupAndNewTakesItsPlace) {
  for (bool exchange : kBothPaths) {
    SCOPED_TRACE(PathName(exchange));
    fs_.SetExchangeSupported(exchange);
    for (const char* name : {"bank.fil", "bank.bak", "cknr.fil", "cknr.bkp"}) std::remove(name);
    WriteFile("bank.fil", "old");
    WriteFile("bank.bak", "older");
    uint64_t oldFile = 0, backup = 0;
    ASSERT_TRUE(fs_.FileIdentity("bank.fil", &oldFile));
    ASSERT_TRUE(Replace("new"));
    EXPECT_EQ(ReadFile("bank.fil"), "new");
    EXPECT_EQ(ReadFile("bank.bak"), "old");
    EXPECT_FALSE(FileExists("bank.fil.new"));
    EXPECT_TRUE(testing::FilesNamedLike(".held-").empty());
    // Swapped, the backup is the old file itself: nothing was copied.
    ASSERT_TRUE(fs_.FileIdentity("bank.bak", &backup));
    EXPECT_EQ(backup == oldFile, exchange);

    // No file yet: the new one is made, no backup.
    ASSERT_TRUE(ReplaceFile(fs_, "cknr.fil", "cknr.bkp", [](File&) { return true; }));
    EXPECT_TRUE(FileExists("cknr.fil"));
    EXPECT_FALSE(FileExists("cknr.bkp"));
  }
}

// Every step before the new file is in place may fail, and so may the
// backup's rename after the swap (the old content is then swapped back);
// the old content must then be under the file's own name, the backup as
// it was, and no temporary or held file left.
TEST_F(ReplaceFileTest, AnyFailureLeavesTheOldFileWhole) {
  const struct {
    const char* what;
    bool exchange;
    std::function<void(FaultFileSystem&)> arm;
  } faults[] = {
      {"create temp", true, [](FaultFileSystem& f) { f.FailOpen(1, ".new"); }},
      {"write (disk full)", true, [](FaultFileSystem& f) { f.FailWrite(1, WriteFault::kShort); }},
      {"sync", true, [](FaultFileSystem& f) { f.FailSync(1); }},
      {"temp to held name", true, [](FaultFileSystem& f) { f.FailRename(1); }},
      {"swap", true, [](FaultFileSystem& f) { f.FailRename(2); }},
      {"held to backup", true, [](FaultFileSystem& f) { f.FailRename(3); }},
      {"create temp", false, [](FaultFileSystem& f) { f.FailOpen(1, ".new"); }},
      {"write (disk full)", false, [](FaultFileSystem& f) { f.FailWrite(1, WriteFault::kShort); }},
      {"sync", false, [](FaultFileSystem& f) { f.FailSync(1); }},
      {"temp to held name", false, [](FaultFileSystem& f) { f.FailRename(1); }},
      {"held name back", false, [](FaultFileSystem& f) { f.FailRename(2); }},
      {"backup copy renamed", false, [](FaultFileSystem& f) { f.FailRename(3); }},
      {"temp to file", false, [](FaultFileSystem& f) { f.FailRename(4); }},
      {"backup copy", false, [](FaultFileSystem& f) { f.FailOpen(1, "bank.bak"); }},
      {"backup copy written", false,
       [](FaultFileSystem& f) { f.FailWrite(1, WriteFault::kShort, "bank.bak"); }},
      {"old file read", false, [](FaultFileSystem& f) { f.FailOpen(2); }},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(std::string(fault.what) + ", " + PathName(fault.exchange));
    fs_.ClearFaults();
    fs_.SetExchangeSupported(fault.exchange);
    WriteFile("bank.fil", "old content");
    WriteFile("bank.bak", "older");
    fault.arm(fs_);
    EXPECT_FALSE(Replace("new content"));
    EXPECT_TRUE(fs_.FaultFired());
    EXPECT_EQ(ReadFile("bank.fil"), "old content");
    EXPECT_FALSE(FileExists("bank.fil.new"));
    EXPECT_TRUE(testing::FilesNamedLike(".held-").empty());
    const std::string backup = ReadFile("bank.bak");
    EXPECT_TRUE(backup == "older" || (!fault.exchange && backup == "old content")) << backup;
  }
}

// The machine stops at each call in turn (every call after the fault
// fails), on both paths. Whatever the call, the file holds the old or the
// new content whole, the backup the older or the old content, and a
// finished replace leaves the old content as the backup. Started again,
// the program gives old content swapped out before the stop its backup
// name (nothing of it is ever emptied); the backup is never the live file
// under a second name, so a change made to the file afterwards leaves it
// alone; and the next replace keeps what the file held before it.
TEST_F(ReplaceFileTest, AStopAtAnyCallLeavesTheFileWholeAndTheBackupApart) {
  auto reset = [] {
    for (const char* name : {"bank.fil", "bank.bak", "bank.fil.new", "bank.bak.new"})
      std::remove(name);
    for (const std::string& name : testing::FilesNamedLike(".held-")) std::remove(name.c_str());
    WriteFile("bank.fil", "old content");
    WriteFile("bank.bak", "older");
  };
  using Arm = std::function<void(FaultFileSystem&, int)>;
  const std::pair<const char*, Arm> kinds[] = {
      {"sync", [](FaultFileSystem& f, int nth) { f.FailSync(nth); }},
      {"open", [](FaultFileSystem& f, int nth) { f.FailOpen(nth); }},
      {"rename", [](FaultFileSystem& f, int nth) { f.FailRename(nth); }},
      {"delete", [](FaultFileSystem& f, int nth) { f.FailDelete(nth); }},
      {"write", [](FaultFileSystem& f, int nth) { f.FailWrite(nth, WriteFault::kShort); }},
  };
  for (bool exchange : kBothPaths) {
    fs_.SetExchangeSupported(exchange);
    reset();
    FaultFileSystem counted{NewPosixFileSystem()};
    counted.SetExchangeSupported(exchange);
    ASSERT_TRUE(ReplaceFile(counted, "bank.fil", "bank.bak",
                            [](File& file) { return file.Write("new content", 11) == 11; }));
    const int calls[] = {counted.Syncs(), counted.Opens(), counted.Renames(), counted.Deletes(),
                         counted.Writes()};
    for (size_t kind = 0; kind < std::size(kinds); ++kind) {
      for (int nth = 1; nth <= calls[kind] + 1; ++nth) {
        SCOPED_TRACE(std::string(kinds[kind].first) + " " + std::to_string(nth) + ", " +
                     PathName(exchange));
        fs_.FailAllAfterFault(false);
        fs_.ClearFaults();
        reset();
        fs_.FailAllAfterFault(true);
        kinds[kind].second(fs_, nth);
        const bool replaced = Replace("new content");
        fs_.FailAllAfterFault(false);
        fs_.ClearFaults();
        ASSERT_TRUE(FileExists("bank.fil"));
        const std::string now = ReadFile("bank.fil");
        EXPECT_TRUE(now == "old content" || now == "new content") << now;
        std::string backup = ReadFile("bank.bak");
        EXPECT_TRUE(backup == "older" || backup == "old content") << backup;
        if (replaced) {
          EXPECT_EQ(now, "new content");
          EXPECT_EQ(backup, "old content");
        }
        EXPECT_TRUE(SettleHeldFiles(fs_));
        EXPECT_TRUE(testing::FilesNamedLike(".held-").empty());
        backup = ReadFile("bank.bak");
        if (now == "new content") {
          EXPECT_EQ(backup, "old content");
        }
        WriteFile("bank.fil", "changed later");
        EXPECT_EQ(ReadFile("bank.bak"), backup);
        ASSERT_TRUE(Replace("newest"));
        EXPECT_EQ(ReadFile("bank.bak"), "changed later");
      }
    }
  }
}

// A stopped replace's held file met by the next replace, not by a start:
// the old content it holds takes the backup name before the replace makes
// its own backup. A held name whose file is not the one it was named after
// holds new content that never took the live name's place, and goes; a
// name only like a held one is left alone.
TEST_F(ReplaceFileTest, TheNextReplaceSettlesWhatAStopLeftHeld) {
  WriteFile("bank.fil", "old content");
  WriteFile("bank.bak", "older");
  fs_.FailAllAfterFault(true);
  fs_.FailRename(3);  // the held name's rename to the backup name
  EXPECT_FALSE(Replace("new content"));
  fs_.FailAllAfterFault(false);
  fs_.ClearFaults();
  ASSERT_EQ(testing::FilesNamedLike(".held-").size(), 1u);
  EXPECT_EQ(ReadFile("bank.fil"), "new content");
  EXPECT_EQ(ReadFile(testing::FilesNamedLike(".held-")[0]), "old content");
  WriteFile("bank.bak.held-1", "never in place");
  WriteFile("bank.bak.held-xyz", "not ours");
  ASSERT_TRUE(Replace("newest"));
  EXPECT_EQ(ReadFile("bank.fil"), "newest");
  EXPECT_EQ(ReadFile("bank.bak"), "new content");
  EXPECT_EQ(testing::FilesNamedLike(".held-"), std::vector<std::string>{"bank.bak.held-xyz"});

  // Settled for this backup name only, another's stays for its own turn.
  WriteFile("cknr.bkp.held-1", "never in place");
  ASSERT_TRUE(Replace("again"));
  EXPECT_TRUE(FileExists("cknr.bkp.held-1"));
  EXPECT_TRUE(SettleHeldFiles(fs_));
  EXPECT_FALSE(FileExists("cknr.bkp.held-1"));
}

// Each rename that replaced a file is made to last by syncing the folder
// before the call returns.
TEST_F(ReplaceFileTest, TheFolderIsSyncedAfterTheRenames) {
  WriteFile("bank.fil", "old");
  ASSERT_TRUE(Replace("new"));
  EXPECT_GE(fs_.Renames(), 2);
  EXPECT_EQ(fs_.UnsyncedRenames(), 0);

  WriteFile("sort.wk1", "sorted");
  ASSERT_TRUE(ReplaceFileWith(fs_, "bank.fil", "bank.bak", "sort.wk1"));
  EXPECT_EQ(fs_.UnsyncedRenames(), 0);

  ASSERT_TRUE(WriteFileWhole(fs_, "trans.bkp", [](File& f) { return f.Write("x", 1) == 1; }));
  EXPECT_EQ(ReadFile("trans.bkp"), "x");
  EXPECT_EQ(fs_.UnsyncedRenames(), 0);

  // A folder that cannot be synced is a failed replace, not a quiet one.
  fs_.FailSync(1, "[folder]");
  EXPECT_FALSE(WriteFileWhole(fs_, "trans.bkp", [](File& f) { return f.Write("y", 1) == 1; }));
  EXPECT_TRUE(fs_.FaultFired());
}

TEST_F(ReplaceFileTest, ReadyFileTakesThePlace) {
  WriteFile("trans.fil", "old");
  WriteFile("sort.wk3", "sorted");
  ASSERT_TRUE(ReplaceFileWith(fs_, "trans.fil", "trans.bkp", "sort.wk3"));
  EXPECT_EQ(ReadFile("trans.fil"), "sorted");
  EXPECT_EQ(ReadFile("trans.bkp"), "old");
  EXPECT_FALSE(FileExists("sort.wk3"));

  // Swapped, the backup name is the last folder sync's only rename before
  // it; copied, the backup copy has a folder sync of its own.
  for (const auto& [exchange, lastFolderSync] : {std::pair{true, 1}, std::pair{false, 2}}) {
    SCOPED_TRACE(PathName(exchange));
    fs_.SetExchangeSupported(exchange);
    WriteFile("trans.fil", "sorted");
    WriteFile("sort.wk1", "again");
    fs_.FailRename(2);
    bool inPlace = true;
    EXPECT_FALSE(ReplaceFileWith(fs_, "trans.fil", "trans.bkp", "sort.wk1", &inPlace));
    EXPECT_EQ(ReadFile("trans.fil"), "sorted");
    EXPECT_FALSE(inPlace);
    EXPECT_FALSE(FileExists("sort.wk1"));

    // Only the folder sync after the last rename failed: the new content is
    // in place, and the caller is told so.
    WriteFile("sort.wk1", "again");
    fs_.FailSync(lastFolderSync, "[folder]");
    EXPECT_FALSE(ReplaceFileWith(fs_, "trans.fil", "trans.bkp", "sort.wk1", &inPlace));
    EXPECT_TRUE(fs_.FaultFired());
    EXPECT_EQ(ReadFile("trans.fil"), "again");
    EXPECT_TRUE(inPlace);
    EXPECT_EQ(ReadFile("trans.bkp"), "sorted");
    fs_.ClearFaults();
  }
}

}  // namespace
}  // namespace norva
