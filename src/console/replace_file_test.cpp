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
      {"backup stays", [](FaultFileSystem& f) { f.FailDelete(1, "bank.bak"); }},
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
  // A link that fails alone falls back to renaming, which still succeeds.
  fs_.ClearFaults();
  WriteFile("bank.fil", "old content");
  fs_.FailRename(1, "bank.bak");
  ASSERT_TRUE(Replace("new content"));
  EXPECT_EQ(ReadFile("bank.fil"), "new content");
  EXPECT_EQ(ReadFile("bank.bak"), "old content");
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
  EXPECT_FALSE(ReplaceFileWith(fs_, "trans.fil", "trans.bkp", "sort.wk1"));
  EXPECT_EQ(ReadFile("trans.fil"), "sorted");
}

}  // namespace
}  // namespace norva
