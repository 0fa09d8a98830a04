/*
 * Checks the search for data files on real files in a temporary directory. The fixture makes two
 * folders, handed to the explicit-list functions as the places after the current directory, and
 * each test puts copies in some of the three places and sees which one opens. A last test, outside
 * the fixture, looks at the real directory list of this build.
 */
#include "console/data_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/test_support.h"

namespace norva {
namespace {

using testing::WriteFile;

// One read from the file's current position, at most 64 bytes; a failed read and an empty file
// both give "".
std::string Contents(File& f) {
  char buf[64];
  int32_t got = f.Read(buf, sizeof buf);
  return got > 0 ? std::string(buf, static_cast<size_t>(got)) : std::string();
}

class DataFilesTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so dir exists by now. The relative names here and
  // dir.path() below must mean the same folder, so the fixture relies on the temporary directory
  // being the current one.
  DataFilesTest() {
    ::mkdir("installed", 0755);
    ::mkdir("built", 0755);
    dirs = {dir.path() + "/installed", dir.path() + "/built"};
  }
  testing::ScopedTempDir dir;
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  std::vector<std::string> dirs;
  std::unique_ptr<File> file;
};

// Copies are added from the last place to the first, so each new one has to win over those already
// there.
TEST_F(DataFilesTest, CurrentDirectoryThenInstalledThenBuilt) {
  WriteFile("built/help.txt", "built");
  ASSERT_EQ(OpenDataFileIn(*fs, "help.txt", dirs, &file), OpenResult::kOk);
  EXPECT_EQ(Contents(*file), "built");

  WriteFile("installed/help.txt", "installed");
  ASSERT_EQ(OpenDataFileIn(*fs, "help.txt", dirs, &file), OpenResult::kOk);
  EXPECT_EQ(Contents(*file), "installed");

  WriteFile("help.txt", "here");
  ASSERT_EQ(OpenDataFileIn(*fs, "help.txt", dirs, &file), OpenResult::kOk);
  EXPECT_EQ(Contents(*file), "here");
}

TEST_F(DataFilesTest, CurrentDirectoryFindsAnyCaseOfTheName) {
  WriteFile("HELP.TXT", "dos copy");
  ASSERT_EQ(OpenDataFileIn(*fs, "help.txt", dirs, &file), OpenResult::kOk);
  EXPECT_EQ(Contents(*file), "dos copy");
}

TEST_F(DataFilesTest, NotFoundAnywhereOrOnlyUnopenable) {
  EXPECT_EQ(OpenDataFileIn(*fs, "tax90.fil", dirs, &file), OpenResult::kNotFound);
  EXPECT_EQ(file, nullptr);

  // A directory of that name is there but cannot be opened as a file.
  ::mkdir("tax90.fil", 0755);
  EXPECT_EQ(OpenDataFileIn(*fs, "tax90.fil", dirs, &file), OpenResult::kFailed);
  EXPECT_EQ(file, nullptr);

  // ... and it does not hide a good copy further on.
  WriteFile("built/tax90.fil", "table");
  // The directory made above still fails in the first place, but a later success outweighs it.
  ASSERT_EQ(OpenDataFileIn(*fs, "tax90.fil", dirs, &file), OpenResult::kOk);
  EXPECT_EQ(Contents(*file), "table");
}

TEST_F(DataFilesTest, OpensReadOnlyFiles) {
  WriteFile("installed/help.idx", "index");
  ASSERT_EQ(::chmod("installed/help.idx", 0444), 0);
  ASSERT_EQ(OpenDataFileIn(*fs, "help.idx", dirs, &file), OpenResult::kOk);
  EXPECT_EQ(Contents(*file), "index");
  EXPECT_LT(file->Write("x", 1), 0);
}

TEST_F(DataFilesTest, PairComesFromOnePlace) {
  std::unique_ptr<File> second;
  WriteFile("help.idx", "lone index");  // no help.txt beside it
  WriteFile("installed/help.txt", "lone text");
  WriteFile("built/help.idx", "built index");
  WriteFile("built/help.txt", "built text");
  // Each half exists in an earlier place, but only built has both.
  ASSERT_EQ(OpenDataFilePairIn(*fs, "help.idx", "help.txt", dirs, &file, &second), OpenResult::kOk);
  EXPECT_EQ(Contents(*file), "built index");
  EXPECT_EQ(Contents(*second), "built text");

  ::unlink("built/help.txt");
  // Now no place has both halves, and both pointers still hold files from the call before, which
  // the failure must clear.
  EXPECT_EQ(OpenDataFilePairIn(*fs, "help.idx", "help.txt", dirs, &file, &second),
            OpenResult::kNotFound);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(second, nullptr);

  ::mkdir("help.txt", 0755);  // there, but not a file
  // The index opens in the current directory and its text fails, which outlasts the plain misses
  // further on.
  EXPECT_EQ(OpenDataFilePairIn(*fs, "help.idx", "help.txt", dirs, &file, &second),
            OpenResult::kFailed);
}

TEST(DataDirectoriesTest, BesideTheProgramThenInstalledThenBuildTree) {
  std::vector<std::string> d = DataDirectories();
  // Needs all three data directory macros defined and their paths distinct, since a repeated path
  // is dropped.
  ASSERT_EQ(d.size(), 3u);
  // An install moved under another prefix is found from the program's own
  // folder (here the test's: its sibling share/norva).
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
  ASSERT_GT(length, 0);
  std::string program(self, static_cast<size_t>(length));
  // The first cut drops the program's file name, the second the folder it lies in.
  std::string parent = program.substr(0, program.rfind('/'));
  parent = parent.substr(0, parent.rfind('/'));
  EXPECT_EQ(d[0], parent + "/share/norva");
  EXPECT_EQ(d[1].substr(d[1].size() - 12), "/share/norva");
  EXPECT_EQ(d[2].substr(d[2].size() - 5), "/data");
  for (const std::string& s : d) {
    EXPECT_NE(s.back(), '/');
    EXPECT_EQ(s.find("/../"), std::string::npos) << s;
  }
}

}  // namespace
}  // namespace norva
