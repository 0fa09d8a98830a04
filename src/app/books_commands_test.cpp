/*
 * Runs the merge and backups subcommands in a temporary folder and checks their exit codes, their
 * output and the files they leave. The fixture's Run parses the words, builds a CommandContext
 * with a fixed clock and local time equal to UTC, and calls the matching command. The output
 * streams are cleared on every run but the files stay, so a later run in a test starts from what
 * the earlier one left. The last test checks the parsers alone and needs no folder.
 */
#include "app/books_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <sstream>
#include <string>

#include "host/script_host.h"
#include "host/test_support.h"
#include "household/books_lock.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::TransactionBytes;
using testing::WriteFile;

// Noon on 25 January 1990, as the dated copy trans-19900125-120000.fil in the restore test shows.
constexpr int64_t kNow = ScriptHost::kDefaultNow;

class BooksCommandsTest : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& args, bool merge) {
    out_.str("");
    err_.str("");
    // The assignment drops the previous command's file system, and any flock it still held, before
    // this command asks for its own.
    files_ = NewPosixFileSystem();  // a flock of its own for each command
    CommandContext context{*files_, me_, [] { return kNow; }, [](int64_t) { return int64_t{0}; },
                           out_,    err_};
    const BooksCommandLine line =
        merge ? ParseMergeCommandLine(args) : ParseBackupsCommandLine(args);
    EXPECT_EQ(line.action, BooksCommandLine::Action::kRun) << line.error;
    return merge ? RunMergeCommand(context, line) : RunBackupsCommand(context, line);
  }

  testing::ScopedTempDir dir_;
  std::unique_ptr<FileSystem> files_;
  HostIdentity me_{"aaaa", "desk", "ann", 99};
  std::ostringstream out_, err_;
  // Amounts are nine digits of cents: 000002500 is the 25.00 that the merge lists.
  const std::string rent_ = TransactionBytes("120190", "00101", "Rent", "000050000", 'C', '1');
  const std::string food_ = TransactionBytes("120290", "00102", "Food", "000002500", 'C', '1');
  const std::string copy_ = "trans.sync-conflict-19901205-101010-LAPTOP1.fil";
};

TEST_F(BooksCommandsTest, MergeAppendsListsAndNeverTwice) {
  WriteFile("trans.fil", rent_);
  WriteFile(copy_, rent_ + food_);
  EXPECT_EQ(Run({copy_}, true), kCommandOk) << err_.str();
  EXPECT_EQ(out_.str(), "12/02/90 00102 Food                                25.00 C bank 1\n");
  EXPECT_NE(err_.str().find("1 record appended to trans.fil"), std::string::npos);
  EXPECT_EQ(ReadFile("trans.fil"), rent_ + food_);
  EXPECT_FALSE(FileExists("norva.lck"));  // its own lock, gone again

  // With its old name back, the copy offers the same two records again; trans.fil now has both, so
  // nothing is appended or listed.
  ASSERT_EQ(std::rename((copy_ + ".merged").c_str(), copy_.c_str()), 0);
  EXPECT_EQ(Run({copy_}, true), kCommandOk);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(ReadFile("trans.fil"), rent_ + food_);

  EXPECT_EQ(Run({"trans.fil"}, true), kCommandFailed);
  EXPECT_NE(err_.str().find("is not a conflict copy of trans.fil"), std::string::npos);
}

// The commands that write refuse any lock but their own; listing does not
// mind one.
TEST_F(BooksCommandsTest, WritingCommandsRefuseAnotherLockWithExit3) {
  WriteFile("trans.fil", rent_);
  WriteFile(copy_, rent_ + food_);
  // The lock began 7200 seconds before noon, which the message must show as 10:00.
  const std::string theirs =
      LockText(LockHolder{"laptop", "bbbb", 5, "bob", kNow - 7200, kNow - 60});
  WriteFile(kLockFileName, theirs);
  EXPECT_EQ(Run({copy_}, true), kCommandLocked);
  EXPECT_NE(err_.str().find("on laptop (user bob) since 1990-01-25 10:00."), std::string::npos)
      << err_.str();
  EXPECT_NE(err_.str().find("norva --take-over"), std::string::npos);
  EXPECT_EQ(ReadFile("trans.fil"), rent_);
  // There is no backups folder here, yet the answer is kCommandLocked and not kCommandFailed: the
  // lock decides first.
  EXPECT_EQ(Run({"--restore", "trans-19900125-120000.fil"}, false), kCommandLocked);
  EXPECT_EQ(ReadFile(kLockFileName), theirs);
  EXPECT_EQ(Run({}, false), kCommandOk);

  // A lock file that cannot be parsed still counts as held, so the merge is refused.
  WriteFile(kLockFileName, "garbage");
  EXPECT_EQ(Run({copy_}, true), kCommandLocked);
  EXPECT_NE(err_.str().find("cannot be read"), std::string::npos);
}

TEST_F(BooksCommandsTest, BackupsListAndRestore) {
  ASSERT_EQ(::mkdir("backups", 0755), 0);
  WriteFile("backups/trans-19900101-080000.fil", rent_);
  WriteFile("backups/trans-19900120-080000.fil", rent_ + food_);
  WriteFile("backups/notes.txt", "x");
  EXPECT_EQ(Run({}, false), kCommandOk);
  // Newest first, with a count of whole 64-byte records: 128 bytes give 2. notes.txt is not a
  // dated copy and must not appear.
  EXPECT_EQ(out_.str(),
            "trans-19900120-080000.fil     1990-01-20 08:00         2\n"
            "trans-19900101-080000.fil     1990-01-01 08:00         1\n");
  WriteFile("trans.fil", food_);
  EXPECT_EQ(Run({"--restore", "backups/trans-19900101-080000.fil"}, false), kCommandOk)
      << err_.str();
  EXPECT_EQ(ReadFile("trans.fil"), rent_);
  // The books that the restore replaced are kept under the time of the run, kNow.
  EXPECT_EQ(ReadFile("backups/trans-19900125-120000.fil"), food_);
  EXPECT_EQ(Run({"--restore", "trans-19900102-080000.fil"}, false), kCommandFailed);
  // A NAME that leads out of backups/ is refused, even though trans.fil exists there.
  EXPECT_EQ(Run({"--restore", "../trans.fil"}, false), kCommandFailed);
}

TEST(BooksCommandLineTest, BadLinesAreTold) {
  struct Case {
    bool merge;
    std::vector<std::string> args;
    const char* error;
  };
  // merge takes COPY and one FOLDER, so a third word is too many; backups takes only FOLDER, so a
  // second one is.
  const Case cases[] = {
      {true, {}, "name the conflict copy"},
      {true, {"x/trans (c).fil"}, "without its folder"},
      {true, {"a", "b", "c"}, "more than one folder"},
      {true, {"--bogus"}, "unknown option --bogus"},
      {false, {"--restore"}, "--restore needs a NAME"},
      {false, {"a", "b"}, "more than one folder"},
  };
  for (const Case& c : cases) {
    const BooksCommandLine line =
        c.merge ? ParseMergeCommandLine(c.args) : ParseBackupsCommandLine(c.args);
    EXPECT_EQ(line.action, BooksCommandLine::Action::kBad) << c.error;
    EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
  }
  // --restore takes the next word as its NAME, which leaves "here" as the folder.
  const BooksCommandLine line = ParseBackupsCommandLine({"--restore", "n", "here"});
  EXPECT_EQ(line.restore, "n");
  EXPECT_EQ(line.folder, "here");
  EXPECT_EQ(ParseMergeCommandLine({"-h"}).action, BooksCommandLine::Action::kHelp);
}

}  // namespace
}  // namespace norva
