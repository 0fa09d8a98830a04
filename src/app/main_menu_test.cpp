#include "app/main_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "console/dates.h"
#include "host/fault_file_system.h"
#include "host/forwarding_file_system.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "household/testutil.h"
#include "yearend/close_year.h"

namespace norva {
namespace {

using testing::ReadFile;
using testing::WriteFile;

class MainMenuTest : public ::testing::Test {
 protected:
  // Runs the whole program on `keys`; returns true when it ended by itself
  // (its exit code is then in exitCode_).
  bool RunProgram(const char* keys, std::unique_ptr<FileSystem> files = NewPosixFileSystem()) {
    host_ = std::make_unique<ScriptHost>(keys, std::move(files));
    exitCode_ = -1;
    return testing::RunsToEnd([&] { exitCode_ = RunNorva(*host_); });
  }

  testing::ScopedTempDir dir_;
  std::unique_ptr<ScriptHost> host_;
  int exitCode_ = -1;
};

TEST_F(MainMenuTest, FirstRunCreatesFilesAndShowsNote) {
  EXPECT_FALSE(RunProgram(" "));
  EXPECT_EQ(ReadFile("norva.cfg"), std::string("N\x07\x07\x07\x70", 5) + std::string(20, '\0'));
  EXPECT_EQ(ReadFile("bank.fil"), "Default Bank Name - Pls Change");
  EXPECT_EQ(ReadFile("tcode.fil"), "01Dummy Category Code" + std::string(119, ' '));

  EXPECT_EQ(host_->Text(1, 1, 12), "NORVA 3.1   ");
  EXPECT_EQ(host_->Text(1, 25, 20), "CHECKBOOK PROGRAM   ");
  EXPECT_EQ(host_->Text(1, 54, 8), "01/25/90");
  EXPECT_EQ(host_->Text(5, 23, 34), "C - Maintain Checkbook            ");
  EXPECT_EQ(host_->Text(18, 23, 34), "H - HELP                     (F1) ");
  EXPECT_EQ(host_->Text(20, 23, 34), "E - End                  (ESCape) ");
  EXPECT_EQ(host_->Text(5, 63, 17), "Checks           ");
  EXPECT_EQ(host_->Text(18, 59, 19), "NOTE: No Bank File ");
  EXPECT_EQ(host_->Attr(18, 59), 0x70);
  EXPECT_EQ(host_->Text(8, 2, 18), "Key in letter     ");
  EXPECT_EQ(host_->Video().cursorRow, 12);
  EXPECT_EQ(host_->Video().cursorCol, 2);
}

TEST_F(MainMenuTest, SecondRunHasNoNoteAndKeepsFiles) {
  WriteFile("bank.fil", "My Bank                       ");
  WriteFile("tcode.fil", std::string(140, 'x'));
  EXPECT_FALSE(RunProgram(" "));
  EXPECT_EQ(host_->Text(18, 59, 19), std::string(19, ' '));
  EXPECT_EQ(ReadFile("tcode.fil"), std::string(140, 'x'));
  EXPECT_EQ(ReadFile("bank.fil"), "My Bank                       ");
}

TEST_F(MainMenuTest, AnyKeyLeavesTheBannerAndNothingElse) {
  WriteFile("bank.fil", "Bank");
  for (const char* keys : {"<Up>", "<Down>", "<F1>", "x"}) {
    EXPECT_FALSE(RunProgram(keys)) << keys;
    EXPECT_EQ(host_->Text(1, 75, 5), "MENU ") << keys;
    EXPECT_EQ(host_->Text(23, 3, 30), std::string(30, ' ')) << keys;  // no "Invalid Response"
    EXPECT_EQ(host_->Beeps(), 1) << keys;                             // the banner's only
  }
}

TEST_F(MainMenuTest, EndAndEscapeSayFarewell) {
  for (const char* keys : {" e", " <Esc>", " <F10>"}) {
    EXPECT_TRUE(RunProgram(keys)) << keys;
    EXPECT_EQ(exitCode_, 0) << keys;
    EXPECT_EQ(host_->Text(3, 22, 36), "     Thank you for using NORVA.     ") << keys;
    EXPECT_EQ(host_->Text(5, 23, 10), std::string(10, ' ')) << keys;
  }
}

TEST_F(MainMenuTest, UnbuiltItemsComeBackToTheMenu) {
  // Each item returns and the menu is drawn again with item 0 highlighted;
  // the reports and budget menus are left with Escape.
  EXPECT_TRUE(RunProgram(" <Down>w<F8><F7>p<Esc>u<Esc>e"));
  EXPECT_EQ(host_->Text(3, 22, 36), "     Thank you for using NORVA.     ");
}

TEST_F(MainMenuTest, ColourOptionTwiceGivesBackTheFile) {
  std::string original = std::string("N\x07\x07\x07\x70", 5) + std::string(19, '\0') + "R";
  WriteFile("norva.cfg", original);
  WriteFile("bank.fil", "Bank");
  EXPECT_FALSE(RunProgram(" l"));
  EXPECT_EQ(ReadFile("norva.cfg"),
            std::string("Y\x1E\x2F\x20\x4F", 5) + std::string(19, '\0') + "R");
  EXPECT_EQ(host_->Attr(0, 0), 0x1E);  // the menu is redrawn in the new set
  EXPECT_FALSE(RunProgram(" l"));
  EXPECT_EQ(ReadFile("norva.cfg"), original);
}

TEST_F(MainMenuTest, ColourOptionOnOddFlagOrMissingFile) {
  WriteFile("norva.cfg", std::string("Q\x1E\x2F\x20\x4F", 5) + std::string(20, '\0'));
  WriteFile("bank.fil", "Bank");
  EXPECT_FALSE(RunProgram(" l"));
  EXPECT_EQ(ReadFile("norva.cfg"), std::string("N\x07\x07\x07\x70", 5) + std::string(20, '\0'));

  // norva.cfg gone since start-up: switch from what is in force, write anew.
  host_.reset();  // the run before has ended and left the folder
  ScriptHost host(" ");
  Norva n(host);
  ASSERT_TRUE(StartUp(n));
  std::remove("norva.cfg");
  ToggleColours(n);
  EXPECT_EQ(n.config.colourFlag, 'Y');
  EXPECT_EQ(ReadFile("norva.cfg"), std::string("Y\x1E\x2F\x20\x4F", 5) + std::string(20, '\0'));
}

TEST_F(MainMenuTest, BackupCopiesTransactionFile) {
  WriteFile("bank.fil", "Bank");
  std::string big;
  for (int i = 0; i < 5000; ++i) big.push_back(static_cast<char>('A' + i % 26));
  for (const std::string& content : {std::string(), big}) {
    WriteFile("trans.fil", content);
    WriteFile("trans.bkp", "old backup");
    EXPECT_FALSE(RunProgram(" s"));
    EXPECT_EQ(ReadFile("trans.bkp"), content);
    EXPECT_EQ(ReadFile("trans.fil"), content);
    EXPECT_FALSE(testing::FileExists("trans.bkp.new"));
  }
}

// Passes every call on to the real file system and notes the size of each
// read from trans.fil as it came back.
class ReadRecordingFileSystem : public ForwardingFileSystem {
 public:
  ReadRecordingFileSystem() : ForwardingFileSystem(NewPosixFileSystem()) {}
  std::vector<int32_t> transReads;

  OpenResult Open(const std::string& name, std::unique_ptr<File>* file) override {
    OpenResult r = ForwardingFileSystem::Open(name, file);
    if (r == OpenResult::kOk && name == "trans.fil")
      *file = std::make_unique<Recording>(std::move(*file), this);
    return r;
  }

 private:
  class Recording : public ForwardingFile {
   public:
    Recording(std::unique_ptr<File> f, ReadRecordingFileSystem* owner)
        : ForwardingFile(std::move(f)), owner_(owner) {}
    int32_t Read(void* buffer, uint32_t n) override {
      int32_t got = ForwardingFile::Read(buffer, n);
      owner_->transReads.push_back(got);
      return got;
    }

   private:
    ReadRecordingFileSystem* owner_;
  };
};

TEST_F(MainMenuTest, BackupReadsInPiecesOf2016Bytes) {
  WriteFile("bank.fil", "Bank");
  WriteFile("trans.fil", std::string(5000, 'T'));
  auto files = std::make_unique<ReadRecordingFileSystem>();
  ReadRecordingFileSystem* recorder = files.get();
  ScriptHost host(" ", std::move(files));
  Norva n(host);
  ASSERT_TRUE(StartUp(n));
  ASSERT_TRUE(BackupTransactions(n));
  EXPECT_EQ(recorder->transReads, (std::vector<int32_t>{2016, 2016, 968, 0}));
  EXPECT_EQ(ReadFile("trans.bkp"), std::string(5000, 'T'));
}

TEST_F(MainMenuTest, FailedCopyLeavesOldBackupWhole) {
  WriteFile("bank.fil", "Bank");
  WriteFile("trans.fil", std::string(5000, 'T'));
  WriteFile("trans.bkp", "old backup");
  // The second piece only half reaches the disk, as on a disk that fills.
  auto files = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  FaultFileSystem* faults = files.get();
  faults->FailWrite(2, WriteFault::kShort, "trans.bk");
  ScriptHost host(" ", std::move(files));
  Norva n(host);
  ASSERT_TRUE(StartUp(n));
  EXPECT_FALSE(BackupTransactions(n));
  EXPECT_TRUE(faults->FaultFired());
  EXPECT_EQ(ReadFile("trans.bkp"), "old backup");
  EXPECT_EQ(ReadFile("trans.fil"), std::string(5000, 'T'));
  EXPECT_FALSE(testing::FileExists("trans.bkp.new"));
}

TEST_F(MainMenuTest, KeysReachTheirModules) {
  WriteFile("bank.fil", "Bank");
  struct Case {
    const char* keys;
    const char* screenId;  // at (1, 75) when the keys have run out
  } cases[] = {
      // Checkbook: its letter in either case, F9, Enter on item 0 (Up does not wrap).
      {" c", "A01  "},
      {" C", "A01  "},
      {" <F9>", "A01  "},
      {" <Enter>", "A01  "},
      {" <Up><Enter>", "A01  "},
      // Bank accounts and categories: F3 and F4, letters, the arrows.
      {" <F3>", "D01  "},
      {" b", "D01  "},
      {" <Down><Down><Enter>", "D01  "},
      {" <F4>", "T01  "},
      {" t", "T01  "},
      // Year end, by its letter in either case.
      {" y", "Z01  "},
      {" Y", "Z01  "},
      // F8 is net worth's (the first of seven items carrying it), not the colour option
      // or the backup: its start screen, with nothing changed.
      {" <F8>", "Y01  "},
      {" w", "Y01  "},
      {" V", "H01  "},
      {" 7", "MENU "},  // refused
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(RunProgram(c.keys)) << c.keys;
    EXPECT_EQ(host_->Text(1, 75, 5), c.screenId) << c.keys;
  }
  EXPECT_EQ(ReadFile("norva.cfg")[0], 'N');
  EXPECT_FALSE(testing::FileExists("trans.bkp"));
  EXPECT_EQ(host_->Text(23, 3, 30), "Invalid Response              ");
}

TEST_F(MainMenuTest, BackupWithoutTransactionFileKeepsOldBackup) {
  WriteFile("bank.fil", "Bank");
  WriteFile("trans.bkp", "old backup");
  ScriptHost bare(" ");
  Norva plain(bare);
  ASSERT_TRUE(testing::RunsToEnd([&] { EXPECT_FALSE(BackupTransactions(plain)); }));
  EXPECT_EQ(ReadFile("trans.bkp"), "old backup");
  EXPECT_FALSE(testing::FileExists("trans.fil"));

  // No buffer to be had: nothing changes either.
  WriteFile("trans.fil", "new content");
  ScriptHost host(" ");
  host.SetAllocationFails([](size_t bytes) { return bytes == 2016; });
  Norva n(host);
  ASSERT_TRUE(StartUp(n));
  EXPECT_FALSE(BackupTransactions(n));
  EXPECT_EQ(ReadFile("trans.bkp"), "old backup");
}

// A bank.fil or tcode.fil that cannot be opened ends the start-up with a
// message naming it, and a status that says the program did not run.
TEST_F(MainMenuTest, StartUpOpenErrorNamesTheFileAndEndsProgram) {
  // The second line names the file as the folder spells it, and why.
  const struct {
    const char* name;
    const char* text;
    const char* detail;
  } cases[] = {
      {"bank.fil", "Open Error BANK.FIL ", "bank.fil: it is a folder"},
      {"BANK.FIL", "Open Error BANK.FIL ", "BANK.FIL: it is a folder"},
      {"tcode.fil", "Open Error TCODE.FIL", "tcode.fil: it is a folder"},
      {"Tcode.Fil", "Open Error TCODE.FIL", "Tcode.Fil: it is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScopedTempDir fresh;
    if (std::string(c.name) == "tcode.fil" || std::string(c.name) == "Tcode.Fil") {
      WriteFile("bank.fil", "Bank");
    }
    ::mkdir(c.name, 0755);  // a directory cannot be opened as a data file
    int code = 0;
    ScriptHost host("  ");
    EXPECT_TRUE(testing::RunsToEnd([&] { code = RunNorva(host); }));
    EXPECT_EQ(host.Text(5, 10, 20), c.text);
    EXPECT_EQ(host.Text(7, 10, static_cast<int>(std::strlen(c.detail)) + 1),
              std::string(c.detail) + " ");
    EXPECT_EQ(code, 1);
  }
}

// A kept file missing while its backup or its half-made new copy is there:
// start-up names both, says what to copy back, creates nothing and ends
// with a failure status. Without the backup it is a first run as ever.
TEST_F(MainMenuTest, MissingFileWithItsBackupIsReportedAndNothingCreated) {
  const struct {
    const char* missing;
    const char* copy;
    const char* line1;
    const char* line2;
  } cases[] = {
      {"trans.fil", "trans.bkp", "trans.fil is missing, but trans.bkp is here.",
       "To carry on from that copy, copy trans.bkp to trans.fil."},
      {"bank.fil", "bank.bak", "bank.fil is missing, but bank.bak is here.",
       "To carry on from that copy, copy bank.bak to bank.fil."},
      {"cknr.fil", "cknr.fil.new", "cknr.fil is missing, but cknr.fil.new is here.",
       "To carry on from that copy, copy cknr.fil.new to cknr.fil."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy);
    testing::ScopedTempDir fresh;
    for (const char* present : {"trans.fil", "bank.fil", "tcode.fil", "cknr.fil"}) {
      if (std::string(present) != c.missing) WriteFile(present, "kept");
    }
    WriteFile(c.copy, "the copy");
    int code = 0;
    ScriptHost host(" ");
    EXPECT_TRUE(testing::RunsToEnd([&] { code = RunNorva(host); }));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(host.Text(5, 10, 60),
              std::string(c.line1) + std::string(60 - std::strlen(c.line1), ' '));
    EXPECT_EQ(host.Text(6, 10, 60),
              std::string(c.line2) + std::string(60 - std::strlen(c.line2), ' '));
    EXPECT_EQ(ReadFile(c.copy), "the copy");
    EXPECT_FALSE(testing::FileExists("norva.cfg"));
    EXPECT_FALSE(testing::FileExists(c.missing));
  }
}

// One copy per folder: while another holds it, start-up says so and ends
// without writing anything.
TEST_F(MainMenuTest, SecondCopyInTheFolderIsRefused) {
  std::unique_ptr<FileSystem> other = NewPosixFileSystem();
  ASSERT_EQ(other->LockFolder(), FileSystem::LockResult::kOk);
  int code = 0;
  ScriptHost host(" ");
  EXPECT_TRUE(testing::RunsToEnd([&] { code = RunNorva(host); }));
  EXPECT_EQ(code, 1);
  EXPECT_EQ(host.Text(5, 10, 48), "Another copy of NORVA is running in this folder.");
  EXPECT_FALSE(testing::FileExists("norva.cfg"));
  EXPECT_FALSE(testing::FileExists("bank.fil"));
  EXPECT_FALSE(testing::FileExists("tcode.fil"));

  // Once the other copy has ended the folder is free again.
  other.reset();
  ScriptHost next(" ");
  EXPECT_FALSE(testing::RunsToEnd([&] { RunNorva(next); }));
  EXPECT_EQ(next.Text(5, 23, 22), "C - Maintain Checkbook");
}

// Item S that cannot make its copy says so and waits for a key; the old
// backup stays whole. Before, it was quietly dropped.
TEST_F(MainMenuTest, FailedBackupIsReported) {
  WriteFile("bank.fil", "Bank");
  WriteFile("trans.fil", std::string(3000, 'T'));
  WriteFile("trans.bkp", "old backup");
  for (int fault = 0; fault < 3; ++fault) {
    SCOPED_TRACE(fault);
    auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
    if (fault == 0) faults->FailWrite(1, WriteFault::kShort, "trans.bkp");
    if (fault == 1) faults->FailRename(1, "trans.bkp");
    if (fault == 2) faults->FailOpen(1, "trans.bkp");
    ScriptHost host(" s", std::move(faults));
    EXPECT_FALSE(testing::RunsToEnd([&] { RunNorva(host); }));
    EXPECT_EQ(host.Text(23, 3, 21), "Write Error TRANS.BKP");
    EXPECT_EQ(ReadFile("trans.bkp"), "old backup");
    EXPECT_FALSE(testing::FileExists("trans.bkp.new"));
  }
}

// A year end stopped between the archive's append and the switch (here by
// a stop at the switch's rename): the archive holds the records that are
// still in trans.fil.
const std::string kOlderArchived =
    testing::TransactionBytes("021584", "00100", "Older", "000000700", 'C', '1', "FD", ' ', 'Y');
const std::string kCleared85 =
    testing::TransactionBytes("031585", "00101", "Grocer", "000001250", 'C', '1', "FD", ' ', 'Y');
void StopAYearEnd() {
  WriteFile("bank.fil", "Bank");
  WriteFile("trans.fil", kCleared85);
  WriteFile("trans.a85", kOlderArchived);
  FaultFileSystem stop(NewPosixFileSystem());
  stop.FailAllAfterFault(true);
  stop.FailRename(1, "trans.fil");
  CloseYear(stop, "85", kDefaultCenturyPivot);
  ASSERT_EQ(ReadFile("trans.a85"), kOlderArchived + kCleared85);
  ASSERT_TRUE(testing::FileExists("yearend.job"));
}

// Start-up settles it before the banner and says so, waiting for a key.
TEST_F(MainMenuTest, StartUpSettlesAStoppedYearEnd) {
  StopAYearEnd();
  EXPECT_FALSE(RunProgram(""));
  EXPECT_EQ(host_->Text(24, 1, 38), testing::Padded("Year End 85 interrupted - undone", 38));
  EXPECT_EQ(host_->Beeps(), 1);
  EXPECT_EQ(ReadFile("trans.a85"), kOlderArchived);
  EXPECT_EQ(ReadFile("trans.fil"), kCleared85);
  EXPECT_FALSE(testing::FileExists("yearend.job"));
  EXPECT_FALSE(testing::FileExists("trans.tmp"));

  // A run without a mark shows nothing of it: the banner's beep alone.
  EXPECT_FALSE(RunProgram("x"));
  EXPECT_EQ(host_->Text(1, 75, 5), "MENU ");
  EXPECT_EQ(host_->Beeps(), 1);
}

// A year end stopped just after the new trans.fil was swapped in, with the
// old one still under its held name: start-up gives it its name trans.bkp,
// then finds the closing finished.
TEST_F(MainMenuTest, StartUpGivesASwappedOutFileItsBackupName) {
  WriteFile("bank.fil", "Bank");
  WriteFile("trans.fil", kCleared85);
  WriteFile("trans.bkp", "older");
  {
    FaultFileSystem stop(NewPosixFileSystem());
    stop.FailAllAfterFault(true);
    stop.FailRename(3, ".held-");  // to the held name, the swap, then this
    CloseYear(stop, "85", kDefaultCenturyPivot);
  }
  ASSERT_EQ(testing::FilesNamedLike(".held-").size(), 1u);
  EXPECT_FALSE(RunProgram(""));
  EXPECT_EQ(host_->Text(24, 1, 38), testing::Padded("Year End 85 interrupted - finished", 38));
  EXPECT_TRUE(testing::FilesNamedLike(".held-").empty());
  EXPECT_EQ(ReadFile("trans.bkp"), kCleared85);
  EXPECT_EQ(ReadFile("trans.a85"), kCleared85);
}

// The archive of a stopped year end cannot be cut back: the mark stays,
// and until it is settled every item that could change trans.fil is
// refused after telling so (trans.fil must stay as the mark knows it).
class ArchiveWillNotOpen : public FaultFileSystem {
 public:
  using FaultFileSystem::FaultFileSystem;
  OpenResult Open(const std::string& name, std::unique_ptr<File>* file) override {
    return name == "trans.a85" ? OpenResult::kFailed : FaultFileSystem::Open(name, file);
  }
};

TEST_F(MainMenuTest, ItemsWaitForAStoppedYearEndToBeSettled) {
  StopAYearEnd();
  const std::string disk = testing::Padded("Year End 85 interrupted - Disk Error", 38);
  auto broken = [] { return std::make_unique<ArchiveWillNotOpen>(NewPosixFileSystem()); };
  EXPECT_FALSE(RunProgram("", broken()));
  EXPECT_EQ(host_->Text(24, 1, 38), disk);

  // The checkbook is refused, the menu shown again; so is Year End's Z01.
  EXPECT_FALSE(RunProgram("x c", broken()));
  EXPECT_EQ(host_->Text(24, 1, 38), disk);
  EXPECT_FALSE(RunProgram("x cx", broken()));
  EXPECT_EQ(host_->Text(1, 75, 5), "MENU ");
  EXPECT_FALSE(RunProgram("x y", broken()));
  EXPECT_EQ(host_->Text(1, 75, 5), "Z01  ");
  EXPECT_EQ(host_->Text(24, 1, 38), disk);
  EXPECT_FALSE(RunProgram("x yx", broken()));
  EXPECT_EQ(host_->Text(1, 75, 5), "MENU ");
  EXPECT_TRUE(RunProgram("x e", broken()));
  EXPECT_EQ(ReadFile("trans.a85"), kOlderArchived + kCleared85);
  EXPECT_EQ(ReadFile("trans.fil"), kCleared85);

  // Once the archive can be cut back, the next item settles it first.
  auto later = [] {
    auto files = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
    files->FailTruncate(1);  // still at start-up
    return files;
  };
  EXPECT_FALSE(RunProgram("x c", later()));
  EXPECT_EQ(host_->Text(24, 1, 38), testing::Padded("Year End 85 interrupted - undone", 38));
  EXPECT_FALSE(RunProgram("x cx", later()));
  EXPECT_EQ(host_->Text(1, 75, 5), "A01  ");
  EXPECT_EQ(ReadFile("trans.a85"), kOlderArchived);
  EXPECT_FALSE(testing::FileExists("yearend.job"));
}

}  // namespace
}  // namespace norva
