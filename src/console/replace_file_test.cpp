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

TEST_F(ReplaceFileTest, OldFileBecomesBackupAndNewTakesItsPlace) {
  WriteFile("bank.fil", "old");
  WriteFile("bank.bak", "older");
  ASSERT_TRUE(Replace("new"));
  EXPECT_EQ(ReadFile("bank.fil"), "new");
  EXPECT_EQ(ReadFile("bank.bak"), "old");
  EXPECT_FALSE(FileExists("bank.fil.new"));

  // No file yet: the new one is made, no backup.
  ASSERT_TRUE(ReplaceFile(fs_, "cknr.fil", "cknr.bkp", [](File&) { return true; }));
  EXPECT_TRUE(FileExists("cknr.fil"));
  EXPECT_FALSE(FileExists("cknr.bkp"));
}

// Every step before the new file is in place may fail; the old content must
// then still be under the file's own name and no temporary file is left.
// Here on a file system without hard links, where the old file is renamed.
TEST_F(ReplaceFileTest, AnyFailureLeavesTheOldFileWhole) {
  fs_.SetLinksSupported(false);
  const std::vector<std::pair<const char*, std::function<void(FaultFileSystem&)>>> faults = {
      {"create temp", [](FaultFileSystem& f) { f.FailOpen(1, ".new"); }},
      {"write (disk full)", [](FaultFileSystem& f) { f.FailWrite(1, WriteFault::kShort); }},
      {"sync", [](FaultFileSystem& f) { f.FailSync(1); }},
      {"file to backup", [](FaultFileSystem& f) { f.FailRename(1); }},
      {"temp to file", [](FaultFileSystem& f) { f.FailRename(2); }},
      {"backup copy", [](FaultFileSystem& f) { f.FailOpen(1, "bank.bak"); }},
      {"backup copy written",
       [](FaultFileSystem& f) { f.FailWrite(1, WriteFault::kShort, "bank.bak"); }},
      {"old file read", [](FaultFileSystem& f) { f.FailOpen(2); }},
  };
  for (const auto& [what, arm] : faults) {
    SCOPED_TRACE(what);
    fs_.ClearFaults();
    WriteFile("bank.fil", "old content");
    WriteFile("bank.bak", "older");
    arm(fs_);
    EXPECT_FALSE(Replace("new content"));
    EXPECT_TRUE(fs_.FaultFired());
    EXPECT_EQ(ReadFile("bank.fil"), "old content");
    EXPECT_FALSE(FileExists("bank.fil.new"));
  }
}

// With hard links the old file gets its backup name as a second name and
// the new content replaces it in one step: a stop after any call leaves the
// file under its own name, old or new, and a failed step reports failure
// with the old content in place.
TEST_F(ReplaceFileTest, WithLinksTheFileIsNeverMissing) {
  WriteFile("bank.fil", "old content");
  ASSERT_TRUE(Replace("new content"));
  using Arm = void (FaultFileSystem::*)(int, std::string);
  const std::pair<const char*, Arm> kinds[] = {{"sync", &FaultFileSystem::FailSync},
                                               {"open", &FaultFileSystem::FailOpen},
                                               {"rename or link", &FaultFileSystem::FailRename},
                                               {"delete", &FaultFileSystem::FailDelete}};
  for (const auto& [what, arm] : kinds) {
    for (int nth = 1; nth <= 4; ++nth) {
      SCOPED_TRACE(std::string(what) + " " + std::to_string(nth));
      fs_.ClearFaults();
      fs_.FailAllAfterFault(true);
      // Fresh files: a stop between link and rename leaves the two names
      // on one file, which writing them again would not undo.
      std::remove("bank.fil");
      std::remove("bank.bak");
      WriteFile("bank.fil", "old content");
      WriteFile("bank.bak", "older");
      (fs_.*arm)(nth, "");
      const bool replaced = Replace("new content");
      const std::string now = ReadFile("bank.fil");
      EXPECT_TRUE(now == "old content" || now == "new content") << now;
      if (replaced) {
        EXPECT_EQ(ReadFile("bank.bak"), "old content");
      } else {
        EXPECT_EQ(now, "old content");
      }
      fs_.FailAllAfterFault(false);
      fs_.ClearFaults();
      fs_.Delete("bank.fil.new");
    }
  }
  // A backup that cannot be put in place stops the replace before the
  // file is touched.
  fs_.ClearFaults();
  WriteFile("bank.fil", "old content");
  WriteFile("bank.bak", "older");
  fs_.FailRename(1, "bank.bak");
  EXPECT_FALSE(Replace("new content"));
  EXPECT_EQ(ReadFile("bank.fil"), "old content");
  EXPECT_EQ(ReadFile("bank.bak"), "older");
}

// The machine stops at each call in turn (every call after the fault
// fails), with and without hard links. Whatever the call, the file holds
// the old or the new content whole, a finished replace leaves the old
// content as the backup, and the backup is never the live file under a
// second name: a change made to the file afterwards leaves it alone.
TEST_F(ReplaceFileTest, AStopAtAnyCallLeavesTheFileWholeAndTheBackupApart) {
  auto reset = [] {
    for (const char* name : {"bank.fil", "bank.bak", "bank.fil.new", "bank.bak.new"})
      std::remove(name);
    WriteFile("bank.fil", "old content");
    WriteFile("bank.bak", "older");
  };
  reset();
  ASSERT_TRUE(Replace("new content"));
  const int calls[] = {fs_.Syncs(), fs_.Opens(), fs_.Renames(), fs_.Deletes(), fs_.Writes()};
  using Arm = std::function<void(FaultFileSystem&, int)>;
  const std::pair<const char*, Arm> kinds[] = {
      {"sync", [](FaultFileSystem& f, int nth) { f.FailSync(nth); }},
      {"open", [](FaultFileSystem& f, int nth) { f.FailOpen(nth); }},
      {"rename", [](FaultFileSystem& f, int nth) { f.FailRename(nth); }},
      {"delete", [](FaultFileSystem& f, int nth) { f.FailDelete(nth); }},
      {"write", [](FaultFileSystem& f, int nth) { f.FailWrite(nth, WriteFault::kShort); }},
  };
  for (bool links : {true, false}) {
    for (size_t kind = 0; kind < std::size(kinds); ++kind) {
      for (int nth = 1; nth <= calls[kind] + 1; ++nth) {
        SCOPED_TRACE(std::string(kinds[kind].first) + " " + std::to_string(nth) +
                     (links ? " with links" : " without links"));
        fs_.FailAllAfterFault(false);
        fs_.ClearFaults();
        reset();
        fs_.SetLinksSupported(links);
        fs_.FailAllAfterFault(true);
        kinds[kind].second(fs_, nth);
        const bool replaced = Replace("new content");
        fs_.FailAllAfterFault(false);
        fs_.ClearFaults();
        ASSERT_TRUE(FileExists("bank.fil"));
        const std::string now = ReadFile("bank.fil");
        EXPECT_TRUE(now == "old content" || now == "new content") << now;
        const std::string backup = ReadFile("bank.bak");
        EXPECT_TRUE(backup == "older" || backup == "old content") << backup;
        if (replaced) {
          EXPECT_EQ(now, "new content");
          EXPECT_EQ(backup, "old content");
        }
        WriteFile("bank.fil", "changed later");
        EXPECT_EQ(ReadFile("bank.bak"), backup);
      }
    }
  }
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

  WriteFile("sort.wk1", "again");
  fs_.FailRename(2);
  bool inPlace = true;
  EXPECT_FALSE(ReplaceFileWith(fs_, "trans.fil", "trans.bkp", "sort.wk1", &inPlace));
  EXPECT_EQ(ReadFile("trans.fil"), "sorted");
  EXPECT_FALSE(inPlace);

  // Only the folder sync after the last rename failed: the new content is
  // in place, and the caller is told so.
  WriteFile("sort.wk1", "again");
  fs_.FailSync(2, "[folder]");
  EXPECT_FALSE(ReplaceFileWith(fs_, "trans.fil", "trans.bkp", "sort.wk1", &inPlace));
  EXPECT_EQ(ReadFile("trans.fil"), "again");
  EXPECT_TRUE(inPlace);
  EXPECT_EQ(ReadFile("trans.bkp"), "sorted");
}

}  // namespace
}  // namespace norva
