/*
 * Tests the host layer: key scripts, the POSIX file system, the spool printer, fault injection,
 * call forwarding, the script host and the code page 437 tables. The disk tests use plain names in
 * a ScopedTempDir and check what was really written with ReadFile and FileExists, apart from the
 * file system under test. Many arm a fault in a FaultFileSystem first, then compare return values,
 * disk contents and call counts. Since faults count calls from the moment they are armed, the
 * order of arming and calling is part of each such test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/cp437.h"
#include "host/fault_file_system.h"
#include "host/file_system.h"
#include "host/forwarding_file_system.h"
#include "host/script_host.h"
#include "host/spool_printer.h"
#include "host/test_support.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// Built from the iterators, so zero bytes stay in the string; extended keys begin with one.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Shows that key names ignore case, that line ends in a script type nothing, and that <lt> gives a
// literal "<", after which "F1>" is plain text.
TEST(ParseKeyScriptTest, TurnsNotationIntoDosKeyBytes) {
  struct Case {
    const char* script;
    std::string bytes;
  };
  // The expected bytes with a zero in them carry an explicit length, since a plain literal would
  // stop at the zero. A function key is 0 and then a code that rises by one per key: F1 is 3Bh, so
  // F10 is 3Bh + 9 = 44h.
  const Case cases[] = {
      {"C12.50", "C12.50"},
      {"<Enter><esc><BS><TAB>", "\x0D\x1B\x08\x09"},
      {"<lt>", "<"},
      {"<lt>F1>", "<F1>"},
      {"<F1>", std::string("\0\x3B", 2)},
      {"<F10>", std::string("\0\x44", 2)},
      {"<Up><PgDn><Del>", std::string("\0\x48\0\x51\0\x53", 6)},
      {"a\r\nb\n<Enter>\n", "ab\x0D"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bytes(ParseKeyScript(c.script)), c.bytes) << c.script;
  }
}

// A name must match as a whole, so "<Enterx>" is not taken as Enter with something behind it. An
// unclosed name rejects the entire script, the good keys "ab" before it included.
TEST(ParseKeyScriptTest, RejectsUnknownAndUnclosedNames) {
  EXPECT_THROW(ParseKeyScript("<F11>"), std::invalid_argument);
  EXPECT_THROW(ParseKeyScript("<Enterx>"), std::invalid_argument);
  EXPECT_THROW(ParseKeyScript("ab<Enter"), std::invalid_argument);
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
  // Declared after dir_ and so destroyed before it: the file system is gone by the time the
  // folder's own object ends.
  std::unique_ptr<FileSystem> files_ = NewPosixFileSystem();
};

TEST_F(PosixFileSystemTest, MissingFileIsNotFound) {
  std::unique_ptr<File> file;
  EXPECT_EQ(files_->Open("trans.fil", &file), OpenResult::kNotFound);
  // Read straight after the Open, before the Delete below can fail and set an error of its own.
  EXPECT_EQ(files_->LastError(), 2);
  EXPECT_FALSE(files_->Exists("trans.fil"));
  EXPECT_FALSE(files_->Delete("trans.fil"));
}

// Every call here spells the name in another case than the disk does. The lookup is case-blind,
// but a rename's target is made as it was given, which is why trans.bkp is then read back in lower
// case.
TEST_F(PosixFileSystemTest, FindsUpperCaseNameAndDeletesAndRenamesIt) {
  WriteFile("TRANS.FIL", "abc");
  std::unique_ptr<File> file;
  ASSERT_EQ(files_->Open("trans.fil", &file), OpenResult::kOk);
  // Zero-filled and longer than the 3 bytes read, so the text ends in a NUL and can be made into a
  // string below.
  char got[8] = {};
  EXPECT_EQ(file->Read(got, sizeof got), 3);
  EXPECT_EQ(std::string(got), "abc");
  file.reset();

  EXPECT_TRUE(files_->Exists("trans.fil"));
  ASSERT_TRUE(files_->Rename("trans.fil", "trans.bkp"));
  EXPECT_FALSE(FileExists("TRANS.FIL"));
  EXPECT_EQ(ReadFile("trans.bkp"), "abc");

  EXPECT_TRUE(files_->Delete("TRANS.BKP"));
  EXPECT_FALSE(FileExists("trans.bkp"));
}

// POSIX rename() would silently replace the target, so the refusal has to come from the file
// system class. A caller that relies on it must find both files as they were; just which error
// code is set is left open.
TEST_F(PosixFileSystemTest, RenameOntoExistingTargetFailsAndKeepsBoth) {
  WriteFile("trans.tmp", "new");
  WriteFile("trans.fil", "old");
  EXPECT_FALSE(files_->Rename("trans.tmp", "trans.fil"));
  EXPECT_NE(files_->LastError(), 0);
  EXPECT_EQ(ReadFile("trans.tmp"), "new");
  EXPECT_EQ(ReadFile("trans.fil"), "old");
}

// A FIFO, a folder or a device in a data or help file's place is refused
// at once; opening a FIFO used to wait for a writer that never came.
TEST_F(PosixFileSystemTest, FilesThatAreNotRegularAreRefusedWithoutWaiting) {
  // Three kinds of non-regular file: a FIFO, a folder and a link to a device. The link shows that
  // what counts is the file a name leads to, not the link itself.
  ASSERT_EQ(::mkfifo("help.txt", 0644), 0);
  ASSERT_EQ(::mkdir("bank.fil", 0755), 0);
  ASSERT_EQ(::symlink("/dev/null", "tcode.fil"), 0);
  struct Try {
    const char* name;
    bool forReading;
  } tries[] = {{"help.txt", true},
               {"help.txt", false},
               {"bank.fil", false},
               {"bank.fil", true},
               {"tcode.fil", false}};
  for (const Try& t : tries) {
    SCOPED_TRACE(t.name);
    // Run on a thread so that a hang fails the test instead of stopping it;
    // a writer opened afterwards lets a hung open go.
    auto opened = std::async(std::launch::async, [&] {
      // The thread makes its own file system and file, so it shares no changing state with the
      // test's thread even if the open hangs.
      std::unique_ptr<FileSystem> files = NewPosixFileSystem();
      std::unique_ptr<File> file;
      return t.forReading ? files->OpenForReading(t.name, &file) : files->Open(t.name, &file);
    });
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "open waited";
      // A reader stuck in open() on a FIFO goes on once a writer opens it. Without this the get()
      // below would wait for ever. O_NONBLOCK keeps this open from waiting too: with no reader
      // there it just fails.
      int fd = ::open(t.name, O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
    // kFailed and not kNotFound: the name is there but cannot be used, and a caller may answer a
    // missing file by creating one.
    EXPECT_EQ(opened.get(), OpenResult::kFailed);
  }
  std::unique_ptr<File> file;
  EXPECT_EQ(files_->Create("help.txt", &file), OpenResult::kFailed);
}

// The folder is held by one file system at a time, until it is destroyed;
// each may claim it again without harm.
TEST_F(PosixFileSystemTest, FolderLockIsHeldUntilTheHolderEnds) {
  EXPECT_EQ(files_->LockFolder(), FileSystem::LockResult::kOk);
  EXPECT_EQ(files_->LockFolder(), FileSystem::LockResult::kOk);
  std::unique_ptr<FileSystem> second = NewPosixFileSystem();
  EXPECT_EQ(second->LockFolder(), FileSystem::LockResult::kHeld);
  // Destroying the holder is what releases the folder. The second file system was refused a moment
  // ago and may simply ask again; a kHeld answer is not remembered.
  files_.reset();
  EXPECT_EQ(second->LockFolder(), FileSystem::LockResult::kOk);
  EXPECT_TRUE(second->SyncFolder());
}

TEST_F(PosixFileSystemTest, SeeksPast4GbInEveryDirection) {
  // A sparse file: the bytes below the one written take no room.
  constexpr int64_t kFar = (int64_t{5} << 30) + 7;
  // kFar is 5 * 2^30 + 7 = 5368709127, above 2^32, so a position cut to 32 bits anywhere would
  // come out as 1073741831. Both rounds make the same calls, which shows that the wrapper hands on
  // 64-bit offsets whole.
  for (bool faulty : {false, true}) {
    SCOPED_TRACE(faulty ? "through the fault wrapper" : "posix");
    FaultFileSystem faults(NewPosixFileSystem());
    FileSystem& fs = faulty ? static_cast<FileSystem&>(faults) : *files_;
    std::unique_ptr<File> file;
    ASSERT_EQ(fs.Create("big.fil", &file), OpenResult::kOk);
    ASSERT_EQ(file->Seek(kFar, SeekFrom::kStart), kFar);
    ASSERT_EQ(file->Write("x", 1), 1);
    EXPECT_EQ(file->Size(), kFar + 1);
    // From the end at kFar + 1, going back kFar leads to 1, and going on by kFar - 1 leads to
    // kFar, where the "x" lies. The two relative moves are each over 4 GB, one in either
    // direction.
    EXPECT_EQ(file->Seek(0, SeekFrom::kEnd), kFar + 1);
    EXPECT_EQ(file->Seek(-kFar, SeekFrom::kCurrent), 1);
    EXPECT_EQ(file->Seek(kFar - 1, SeekFrom::kCurrent), kFar);
    char got = 0;
    EXPECT_EQ(file->Read(&got, 1), 1);
    EXPECT_EQ(got, 'x');
    EXPECT_EQ(file->Seek(-1, SeekFrom::kStart), -1);
    file.reset();
    EXPECT_TRUE(fs.Delete("big.fil"));
  }
}

class SpoolPrinterTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
  std::unique_ptr<FileSystem> files_ = NewPosixFileSystem();
};

TEST_F(SpoolPrinterTest, AppendsEveryByteUnchangedAcrossPrinters) {
  const std::string first("Line 1\n\r\x0C", 9);
  // The literal is split after \xC9 because the "e" of "end" is a hex digit and would be read as
  // part of the escape. The length of 10 takes in the literal's closing NUL, so the run ends in a
  // zero byte.
  const std::string second(
      "\r\n\0\xFF\xC9"
      "end\x0C",
      10);
  WriteFile("norva.prn", "kept");
  {
    // This printer is never flushed, so its bytes reach the spool only because its destructor
    // writes them. The text already in norva.prn must stay in front of them.
    SpoolPrinter printer(*files_);
    for (char c : first) EXPECT_TRUE(printer.PrintByte(static_cast<uint8_t>(c)));
  }
  {
    SpoolPrinter printer(*files_);
    for (char c : second) EXPECT_TRUE(printer.PrintByte(static_cast<uint8_t>(c)));
    EXPECT_TRUE(printer.Flush());
    // Flushed bytes are on disk while the printer is still in use.
    EXPECT_EQ(ReadFile("norva.prn"), "kept" + first + second);
  }
  EXPECT_EQ(ReadFile("norva.prn"), "kept" + first + second);
}

// With a 4096-byte buffer, 20000 bytes fill it four times (16384) and leave 3616 for the
// destructor to write. As 7 is odd, i * 7 runs through all 256 byte values, zero included.
TEST_F(SpoolPrinterTest, LongOutputCrossesBufferBoundariesIntact) {
  std::string report;
  for (int i = 0; i < 20000; ++i) report.push_back(static_cast<char>(i * 7));
  {
    SpoolPrinter printer(*files_, "norva.prn", 4096);
    for (char c : report) ASSERT_TRUE(printer.PrintByte(static_cast<uint8_t>(c)));
  }
  EXPECT_EQ(ReadFile("norva.prn"), report);
}

// The spool is opened for the first byte, not by the constructor, so a run that prints nothing
// creates no file.
TEST_F(SpoolPrinterTest, NothingPrintedLeavesNoSpool) {
  { SpoolPrinter printer(*files_); }
  EXPECT_FALSE(FileExists("norva.prn"));
}

TEST_F(SpoolPrinterTest, ReportsFailuresAndRecoversAfterThem) {
  FaultFileSystem faults(NewPosixFileSystem());
  SpoolPrinter printer(faults);
  faults.FailOpen(1);
  EXPECT_FALSE(printer.PrintByte('x'));

  EXPECT_TRUE(printer.PrintByte('a'));
  // The three bytes after this are accepted because they only go into the buffer; the armed write
  // happens at the Flush. Of "abcd" 4 / 2 = 2 bytes are written, "cd" is dropped and not tried
  // again, and "e" follows "ab" directly.
  faults.FailWrite(1, WriteFault::kShort);
  EXPECT_TRUE(printer.PrintByte('b'));
  EXPECT_TRUE(printer.PrintByte('c'));
  EXPECT_TRUE(printer.PrintByte('d'));
  EXPECT_FALSE(printer.Flush());  // half of "abcd" reached the disk

  EXPECT_TRUE(printer.PrintByte('e'));
  EXPECT_TRUE(printer.Flush());
  EXPECT_EQ(ReadFile("norva.prn"), "abe");
}

TEST_F(SpoolPrinterTest, PageEndsWriteOutAndKeepTheSpoolOpen) {
  FaultFileSystem faults(NewPosixFileSystem());
  SpoolPrinter printer(faults);
  EXPECT_TRUE(printer.PrintByte('a'));
  EXPECT_TRUE(printer.WriteOutPending());
  EXPECT_EQ(ReadFile("norva.prn"), "a");  // on disk, the spool still open

  // Stays armed through the page below, since "b" goes to the spool that is already open. It fires
  // at "d", the first byte after the failed write, and having fired once it lets "e" open the
  // spool.
  faults.FailOpen(1);  // not reached: the next page needs no open
  EXPECT_TRUE(printer.PrintByte('b'));
  EXPECT_TRUE(printer.WriteOutPending());
  EXPECT_TRUE(printer.WriteOutPending());  // nothing pending
  EXPECT_EQ(ReadFile("norva.prn"), "ab");

  // A failed write is told and its bytes dropped, as with Flush; the next
  // byte opens the spool afresh (here the armed open fault takes it).
  faults.FailWrite(1);
  EXPECT_TRUE(printer.PrintByte('c'));
  EXPECT_FALSE(printer.WriteOutPending());
  EXPECT_FALSE(printer.PrintByte('d'));
  EXPECT_TRUE(printer.PrintByte('e'));
  EXPECT_TRUE(printer.Flush());
  EXPECT_EQ(ReadFile("norva.prn"), "abe");
}

TEST_F(SpoolPrinterTest, ScriptHostSendsPrintedBytesToThePrinter) {
  SpoolPrinter printer(*files_);
  ScriptHost host;
  // The host keeps only a pointer, so the printer is declared first and outlives it. Set this way,
  // the host also keeps its own copy of the bytes, which PrintedText returns.
  host.SetPrinter(&printer);
  for (char c : std::string("ab\x0C")) EXPECT_TRUE(host.PrintByte(static_cast<uint8_t>(c)));
  EXPECT_TRUE(host.FlushPrinter());
  EXPECT_EQ(ReadFile("norva.prn"), "ab\x0C");
  EXPECT_EQ(host.PrintedText(), "ab\x0C");
}

TEST_F(SpoolPrinterTest, BulkPrintingMatchesByteByByteThroughFaults) {
  // The same report printed twice, byte by byte and in runs of every
  // length, under the same faults: the same results, the same spool.
  std::string report;
  for (int i = 0; i < 9000; ++i) report.push_back(static_cast<char>(i * 13));
  struct Fault {
    const char* what;
    // Which open or write is to fail, counted from 1; 0 arms nothing.
    int openNth, writeNth;
    WriteFault how;
    bool sticky;
  };
  const Fault faults[] = {
      {"no fault", 0, 0, WriteFault::kNothing, false},
      {"first open fails", 1, 0, WriteFault::kNothing, false},
      {"a later open fails", 3, 0, WriteFault::kNothing, false},
      {"a buffer write fails", 0, 2, WriteFault::kNothing, false},
      {"a buffer write is cut short", 0, 1, WriteFault::kShort, false},
      {"the disk stays full", 0, 2, WriteFault::kNothing, true},
      {"the spool never opens", 1, 0, WriteFault::kNothing, true},
  };
  // Apart from 1, no length divides the 1024-byte buffer, so runs meet its end at changing places;
  // 5000 is longer than several buffers together.
  const size_t runs[] = {1, 7, 82, 1000, 5000};
  for (const Fault& fault : faults) {
    for (size_t run : runs) {
      SCOPED_TRACE(std::string(fault.what) + ", runs of " + std::to_string(run));
      // Index 0 holds the pass byte by byte, which sets what is expected, and index 1 the pass in
      // runs.
      std::vector<bool> results[2];
      std::string spools[2];
      for (int bulk = 0; bulk < 2; ++bulk) {
        // The printer appends, so a spool left by the pass before would end up in this one's
        // result.
        std::remove("norva.prn");
        // New for each pass, so that the Nth open or write is counted from the same start. It
        // stands outside the block below because the printer may still write through it when it is
        // destroyed.
        FaultFileSystem files(NewPosixFileSystem());
        if (fault.openNth) files.FailOpen(fault.openNth);
        if (fault.writeNth) files.FailWrite(fault.writeNth, fault.how);
        files.FailAllAfterFault(fault.sticky);
        {
          SpoolPrinter printer(files, "norva.prn", 1024);
          for (size_t at = 0; at < report.size(); at += run) {
            const size_t count = std::min(run, report.size() - at);
            const auto* bytes = reinterpret_cast<const uint8_t*>(report.data() + at);
            bool ok = true;
            if (bulk) {
              ok = printer.PrintBytes(bytes, count);
            } else {
              // The call comes before `&& ok`, so the bytes after a lost one are still handed
              // over, as PrintBytes promises. With the operands swapped, the first loss would skip
              // the rest of the run.
              for (size_t i = 0; i < count; ++i) ok = printer.PrintByte(bytes[i]) && ok;
            }
            results[bulk].push_back(ok);
            // True for the first run that starts at or after each multiple of 3000: with runs of 7
            // that is at 0, 3003 (3003 % 3000 = 3, below 7) and so on. With runs of 5000 it
            // flushes after each run. The result is recorded too, so both ways must report a loss
            // at the same point.
            if (at % 3000 < run) results[bulk].push_back(printer.Flush());
          }
          results[bulk].push_back(printer.Flush());
        }
        // Read after the printer's destructor has run. "(none)" tells a spool that was never made,
        // as when no open succeeds, from one that is empty.
        spools[bulk] = FileExists("norva.prn") ? ReadFile("norva.prn") : "(none)";
      }
      EXPECT_EQ(results[1], results[0]);
      EXPECT_EQ(spools[1], spools[0]);
    }
  }
}

TEST_F(SpoolPrinterTest, ScriptHostPrintsRunsAsItPrintsBytes) {
  SpoolPrinter printer(*files_);
  ScriptHost host;
  host.SetPrinter(&printer);
  const std::string text("ab\r\n\x0C", 5);
  EXPECT_TRUE(host.PrintBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  // A null pointer is accepted when the count is 0.
  EXPECT_TRUE(host.PrintBytes(nullptr, 0));
  EXPECT_TRUE(host.FlushPrinter());
  EXPECT_EQ(host.PrintedText(), text);
  EXPECT_EQ(ReadFile("norva.prn"), text);

  // A printer that fails loses the run, and says so; an empty run is no loss.
  host.ClearPrinted();
  host.SetPrinterFails(true);
  EXPECT_FALSE(host.PrintBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  EXPECT_TRUE(host.PrintBytes(nullptr, 0));
  EXPECT_EQ(host.PrintedText(), "");

  // Under a stall limit each byte is a call: the limit strikes inside the
  // run, after the bytes before it were printed.
  host.SetPrinterFails(false);
  // With a limit of 3, "a", "b" and the carriage return get through and the fourth byte throws, so
  // the host cannot hand the run over as one piece here.
  host.SetStallLimit(3);
  EXPECT_THROW(host.PrintBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
               ScriptStalled);
  EXPECT_EQ(host.PrintedText(), "ab\r");
}

// norva-script's printer: the bytes go to the spool as they come and no
// copy grows with the printout; a page's end finds them in the file, and a
// spool that failed while the program waited for a key is told at the next
// page's end.
TEST_F(SpoolPrinterTest, AStreamedPrinterKeepsNothingAndStillTellsAFailure) {
  FaultFileSystem files(NewPosixFileSystem());
  SpoolPrinter printer(files);
  ScriptHost host("ab");
  // With kStreamed the host keeps no copy, which is why PrintedText stays empty below although the
  // spool holds every byte.
  host.SetPrinter(&printer, ScriptHost::PrintedBytes::kStreamed);
  const std::string page("line\r\n\x0C", 7);
  EXPECT_TRUE(host.PrintBytes(reinterpret_cast<const uint8_t*>(page.data()), page.size()));
  EXPECT_TRUE(host.PrintByte('x'));
  EXPECT_TRUE(host.FlushPrinter());
  EXPECT_EQ(ReadFile("norva.prn"), page + "x");
  EXPECT_EQ(host.PrintedText(), "");

  EXPECT_TRUE(host.PrintByte('y'));
  // Armed while "y" is still buffered, so the write that fails is the one made when ReadKey closes
  // the spool. ReadKey itself gives its key as usual; the loss is held until the next
  // FlushPrinter, which reports it once. "z" then goes to a working spool and only "y" is missing
  // at the end.
  files.FailWrite(1);
  EXPECT_EQ(host.ReadKey(), 'a');  // the spool is closed here, and fails
  EXPECT_FALSE(host.FlushPrinter());
  EXPECT_TRUE(host.PrintByte('z'));
  EXPECT_EQ(host.ReadKey(), 'b');
  EXPECT_TRUE(host.FlushPrinter());
  EXPECT_EQ(ReadFile("norva.prn"), page + "xz");
}

class FaultFileSystemTest : public ::testing::Test {
 protected:
  // Appends to the file, creating it when it is not there. It returns void because ASSERT_EQ needs
  // that; when that check fails, *result is left unset. The write's own result is handed back
  // unchecked, since these tests expect some writes to fail.
  void Write(const std::string& name, const std::string& bytes, int32_t* result = nullptr) {
    std::unique_ptr<File> file;
    // A missing file costs two calls of the open kind, Open and then Create, which matters to a
    // test that counts or fails opens.
    ASSERT_EQ(faults_.Open(name, &file) == OpenResult::kOk ? OpenResult::kOk
                                                           : faults_.Create(name, &file),
              OpenResult::kOk);
    file->Seek(0, SeekFrom::kEnd);
    int32_t put = file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (result) *result = put;
  }

  ScopedTempDir dir_;
  FaultFileSystem faults_{NewPosixFileSystem()};
};

TEST_F(FaultFileSystemTest, FailsTheNthWriteCountedOverAllFiles) {
  // The count runs across files: a.fil takes write 1, b.fil write 2 and a.fil write 3. b.fil
  // exists but is empty, because it was created before its write failed, and the failed write is
  // part of Writes().
  faults_.FailWrite(2);
  int32_t put[3];
  Write("a.fil", "1111", &put[0]);
  Write("b.fil", "2222", &put[1]);
  Write("a.fil", "3333", &put[2]);
  EXPECT_EQ(put[0], 4);
  EXPECT_EQ(put[1], -1);
  EXPECT_EQ(put[2], 4);
  EXPECT_EQ(ReadFile("a.fil"), "11113333");
  EXPECT_EQ(ReadFile("b.fil"), "");
  EXPECT_TRUE(faults_.FaultFired());
  EXPECT_EQ(faults_.Writes(), 3);
}

TEST_F(FaultFileSystemTest, ShortWriteAndNameMatch) {
  // ".TMP" matches trans.tmp without regard to case. The write to trans.fil does not use up the
  // fault, so the next one is the first match and gets 6 / 2 = 3 bytes onto the disk.
  faults_.FailWrite(1, WriteFault::kShort, ".TMP");
  int32_t put[2];
  Write("trans.fil", "abcdef", &put[0]);
  Write("trans.tmp", "abcdef", &put[1]);
  EXPECT_EQ(put[0], 6);
  EXPECT_EQ(put[1], 3);
  EXPECT_EQ(ReadFile("trans.tmp"), "abc");
}

TEST_F(FaultFileSystemTest, FailsRenameOpenAndSync) {
  WriteFile("trans.fil", "old");
  WriteFile("trans.tmp", "new");
  faults_.FailRename(1);
  EXPECT_FALSE(faults_.Rename("trans.tmp", "trans.bkp"));
  EXPECT_EQ(faults_.LastError(), 5);
  EXPECT_TRUE(FileExists("trans.tmp"));
  EXPECT_FALSE(FileExists("trans.bkp"));
  EXPECT_TRUE(faults_.Rename("trans.tmp", "trans.bkp"));

  std::unique_ptr<File> file;
  // Opens and creates share one count: other.fil does not match, opening trans.fil is the first
  // match and the Create is the second, which fails. The kNotFound for other.fil is the real file
  // system's answer.
  faults_.FailOpen(2, "trans.fil");
  EXPECT_EQ(faults_.Open("other.fil", &file), OpenResult::kNotFound);
  EXPECT_EQ(faults_.Open("trans.fil", &file), OpenResult::kOk);
  file.reset();
  EXPECT_EQ(faults_.Create("trans.fil", &file), OpenResult::kFailed);
  EXPECT_EQ(ReadFile("trans.fil"), "old");  // a failed create empties nothing

  ASSERT_EQ(faults_.Open("trans.fil", &file), OpenResult::kOk);
  faults_.FailSync(1);
  EXPECT_FALSE(file->Sync());
  EXPECT_TRUE(file->Sync());
}

// Truncate takes an append back: the file is cut, the position stays; a
// faulted truncate cuts nothing.
TEST_F(FaultFileSystemTest, TruncateCutsTheFileAndCanBeFailed) {
  WriteFile("trans.a85", "0123456789");
  std::unique_ptr<File> file;
  ASSERT_EQ(faults_.Open("trans.a85", &file), OpenResult::kOk);
  // Puts the position at 10, past where the file is cut to 4, so that the later Seek by 0 can show
  // that Truncate did not move it.
  ASSERT_EQ(file->Seek(0, SeekFrom::kEnd), 10);
  faults_.FailTruncate(1, "trans.a");
  EXPECT_FALSE(file->Truncate(4));
  EXPECT_EQ(file->Size(), 10);
  EXPECT_TRUE(file->Truncate(4));
  EXPECT_EQ(file->Size(), 4);
  EXPECT_EQ(file->Seek(0, SeekFrom::kCurrent), 10);
  EXPECT_FALSE(file->Truncate(-1));
  file.reset();
  EXPECT_EQ(ReadFile("trans.a85"), "0123");
  // The faulted call, the one that cut the file and the one refused for its negative length all
  // count.
  EXPECT_EQ(faults_.Truncates(), 3);
}

TEST_F(FaultFileSystemTest, EverythingFailsAfterACrash) {
  faults_.FailAllAfterFault(true);
  faults_.FailWrite(1);
  int32_t put;
  // Making a.fil comes before the fault, so the empty file is on the disk when everything after
  // the write starts to fail. The later calls fail though no fault was armed for their kinds.
  Write("a.fil", "x", &put);
  EXPECT_EQ(put, -1);
  std::unique_ptr<File> file;
  EXPECT_EQ(faults_.Create("b.fil", &file), OpenResult::kFailed);
  EXPECT_FALSE(faults_.Rename("a.fil", "c.fil"));
  EXPECT_FALSE(faults_.Delete("a.fil"));
  // The sticky setting stays on, but it only acts once a fault has fired. Forgetting that is
  // enough to let the Delete through.
  faults_.ClearFaults();
  EXPECT_TRUE(faults_.Delete("a.fil"));
}

// A file system that answers every call itself and notes its name, and hands
// out files that do the same; nothing touches the disk.
class CallLog : public FileSystem {
 public:
  explicit CallLog(std::vector<std::string>* log) : log_(log) {}
  OpenResult Open(const std::string&, std::unique_ptr<File>* file) override {
    return Hand("Open", file);
  }
  OpenResult OpenForReading(const std::string&, std::unique_ptr<File>* file) override {
    return Hand("OpenForReading", file);
  }
  OpenResult Create(const std::string&, std::unique_ptr<File>* file) override {
    return Hand("Create", file);
  }
  bool Delete(const std::string&) override { return Note("Delete"); }
  bool Rename(const std::string&, const std::string&) override { return Note("Rename"); }
  bool Link(const std::string&, const std::string&) override { return Note("Link"); }
  bool RenameOver(const std::string&, const std::string&) override { return Note("RenameOver"); }
  ExchangeResult Exchange(const std::string&, const std::string&) override {
    Note("Exchange");
    return ExchangeResult::kDone;
  }
  bool FileIdentity(const std::string&, uint64_t*) override { return Note("FileIdentity"); }
  bool Exists(const std::string&) override { return Note("Exists"); }
  // The true that Note returns becomes 1 here, and likewise for the file calls that return a
  // number. The value means nothing; the test looks only at the log.
  int LastError() const override { return Note("LastError"); }
  std::string LastErrorReason() const override {
    Note("LastErrorReason");
    return {};
  }
  std::string NameInFolder(const std::string& name) override {
    Note("NameInFolder");
    return name;
  }
  std::string FolderPath() override {
    Note("FolderPath");
    return ".";
  }
  bool SyncFolder() override { return Note("SyncFolder"); }
  LockResult LockFolder() override {
    Note("LockFolder");
    return LockResult::kOk;
  }
  bool ListFolder(const std::string&, std::vector<FolderEntry>*) override {
    return Note("ListFolder");
  }
  bool MakeFolder(const std::string&) override { return Note("MakeFolder"); }

 private:
  class LoggedFile : public File {
   public:
    // Files keep a pointer to the CallLog that made them, so their calls land in the same log; it
    // must outlive them.
    explicit LoggedFile(const CallLog* owner) : owner_(owner) {}
    int32_t Read(void*, uint32_t) override { return owner_->Note("Read"); }
    int32_t Write(const void*, uint32_t) override { return owner_->Note("Write"); }
    int64_t Seek(int64_t, SeekFrom) override { return owner_->Note("Seek"); }
    bool Sync() override { return owner_->Note("Sync"); }
    int64_t Size() override { return owner_->Note("Size"); }
    bool Truncate(int64_t) override { return owner_->Note("Truncate"); }

   private:
    const CallLog* owner_;
  };

  // Const so that the const LastError can be logged too; the log itself is reached through a
  // pointer and can still grow.
  bool Note(const char* call) const {
    log_->push_back(call);
    return true;
  }
  OpenResult Hand(const char* call, std::unique_ptr<File>* file) {
    Note(call);
    *file = std::make_unique<LoggedFile>(this);
    return OpenResult::kOk;
  }

  // Not owned: the CallLog is moved into the wrapper under test, while the test keeps the vector
  // and reads it.
  std::vector<std::string>* log_;
};

// Each wrapper passes each call on as it came, to the same call below (not
// to a default that does something else), when it has nothing to change:
// the forwarding file system itself, the fault injector with no fault armed,
// and the script host's counting file system under a stall limit.
TEST(ForwardingFileSystemTest, EveryCallReachesTheSameCallBelow) {
  struct Call {
    const char* name;
    std::function<void(FileSystem&)> call;
  };
  const std::string a = "a.fil", b = "b.fil";
  // Pairs each call with the name CallLog notes for it. A virtual method added to FileSystem is
  // not picked up by itself: it needs an entry here and an override in CallLog, or a wrapper that
  // fails to forward it goes unnoticed. The same holds for File and the table below.
  const Call fileSystemCalls[] = {
      {"Open",
       [&](FileSystem& fs) {
         std::unique_ptr<File> f;
         fs.Open(a, &f);
       }},
      {"OpenForReading",
       [&](FileSystem& fs) {
         std::unique_ptr<File> f;
         fs.OpenForReading(a, &f);
       }},
      {"Create",
       [&](FileSystem& fs) {
         std::unique_ptr<File> f;
         fs.Create(a, &f);
       }},
      {"Delete", [&](FileSystem& fs) { fs.Delete(a); }},
      {"Rename", [&](FileSystem& fs) { fs.Rename(a, b); }},
      {"Link", [&](FileSystem& fs) { fs.Link(a, b); }},
      {"RenameOver", [&](FileSystem& fs) { fs.RenameOver(a, b); }},
      {"Exchange", [&](FileSystem& fs) { fs.Exchange(a, b); }},
      {"FileIdentity",
       [&](FileSystem& fs) {
         uint64_t id = 0;
         fs.FileIdentity(a, &id);
       }},
      {"Exists", [&](FileSystem& fs) { fs.Exists(a); }},
      {"LastError", [&](FileSystem& fs) { fs.LastError(); }},
      {"LastErrorReason", [&](FileSystem& fs) { fs.LastErrorReason(); }},
      {"NameInFolder", [&](FileSystem& fs) { fs.NameInFolder(a); }},
      {"FolderPath", [&](FileSystem& fs) { fs.FolderPath(); }},
      {"SyncFolder", [&](FileSystem& fs) { fs.SyncFolder(); }},
      {"LockFolder", [&](FileSystem& fs) { fs.LockFolder(); }},
      {"ListFolder",
       [&](FileSystem& fs) {
         std::vector<FolderEntry> entries;
         fs.ListFolder(a, &entries);
       }},
      {"MakeFolder", [&](FileSystem& fs) { fs.MakeFolder(a); }},
  };
  struct FileCall {
    const char* name;
    std::function<void(File&)> call;
  };
  char buffer[4] = {};
  const FileCall fileCalls[] = {
      {"Read", [&](File& f) { f.Read(buffer, sizeof buffer); }},
      {"Write", [&](File& f) { f.Write(buffer, sizeof buffer); }},
      {"Seek", [&](File& f) { f.Seek(1, SeekFrom::kEnd); }},
      {"Sync", [&](File& f) { f.Sync(); }},
      {"Size", [&](File& f) { f.Size(); }},
      {"Truncate", [&](File& f) { f.Truncate(1); }},
  };
  struct Wrapper {
    const char* name;
    // Each function builds its wrapper around the base and calls back while the wrapper is still
    // alive, because the wrappers are constructed in different ways and ScriptHost hands out its
    // file system only through Files().
    std::function<void(std::unique_ptr<FileSystem>, const std::function<void(FileSystem&)>&)> use;
  };
  const Wrapper wrappers[] = {
      {"ForwardingFileSystem",
       [](std::unique_ptr<FileSystem> base, const std::function<void(FileSystem&)>& use) {
         ForwardingFileSystem fs(std::move(base));
         use(fs);
       }},
      {"FaultFileSystem",
       [](std::unique_ptr<FileSystem> base, const std::function<void(FileSystem&)>& use) {
         FaultFileSystem fs(std::move(base));
         use(fs);
       }},
      {"ScriptHost under a stall limit",
       [](std::unique_ptr<FileSystem> base, const std::function<void(FileSystem&)>& use) {
         ScriptHost host("", std::move(base));
         // Far above the 25 or so calls made here, so the limit is in force but does not strike.
         host.SetStallLimit(1000);
         use(host.Files());
       }},
  };
  for (const Wrapper& w : wrappers) {
    SCOPED_TRACE(w.name);
    std::vector<std::string> log;
    w.use(std::make_unique<CallLog>(&log), [&](FileSystem& fs) {
      for (const Call& c : fileSystemCalls) {
        log.clear();
        c.call(fs);
        // Comparing with a list of exactly one name also catches detours: a RenameOver that fell
        // back on the base class's default would log Delete and Rename instead.
        EXPECT_EQ(log, std::vector<std::string>{c.name});
      }
      std::unique_ptr<File> file;
      // The calls on a file must go through the file the wrapper hands out, so one is opened
      // through it.
      ASSERT_EQ(fs.Open(a, &file), OpenResult::kOk);
      for (const FileCall& c : fileCalls) {
        log.clear();
        c.call(*file);
        EXPECT_EQ(log, std::vector<std::string>{c.name});
      }
    });
  }
}

// The swap of two names and the serial number that follows a file from name
// to name; names are found without regard to case, as for every call.
TEST_F(PosixFileSystemTest, SwapsTwoNamesAndKnowsAFileUnderEither) {
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  WriteFile("TRANS.FIL", "old");
  WriteFile("trans.tmp", "new");
  uint64_t oldFile = 0, newFile = 0, now = 0;
  ASSERT_TRUE(fs->FileIdentity("trans.fil", &oldFile));
  ASSERT_TRUE(fs->FileIdentity("trans.tmp", &newFile));
  EXPECT_NE(oldFile, newFile);
  // Needs a disk that can swap two names; kRefused fails the test. The contents change places
  // while each name keeps its spelling, and the number read for trans.tmp is now the one TRANS.FIL
  // had before.
  ASSERT_EQ(fs->Exchange("trans.tmp", "trans.fil"), FileSystem::ExchangeResult::kDone);
  EXPECT_EQ(ReadFile("TRANS.FIL"), "new");
  EXPECT_EQ(ReadFile("trans.tmp"), "old");
  ASSERT_TRUE(fs->FileIdentity("trans.tmp", &now));
  EXPECT_EQ(now, oldFile);
  // Both names must be there; nothing moves otherwise.
  EXPECT_EQ(fs->Exchange("trans.tmp", "missing.fil"), FileSystem::ExchangeResult::kFailed);
  // The failed swap must leave the name that does exist untouched.
  EXPECT_EQ(ReadFile("trans.tmp"), "old");
  EXPECT_FALSE(fs->FileIdentity("missing.fil", &now));
}

// The backups folder and the conflict-copy scan read folders this way: every
// entry but "." and "..", files told from folders, sizes of files only.
TEST_F(PosixFileSystemTest, ListsAFolderAndMakesOne) {
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  WriteFile("TRANS.FIL", "12345");
  EXPECT_TRUE(fs->MakeFolder("backups"));
  EXPECT_TRUE(fs->MakeFolder("backups"));  // already there
  WriteFile("backups/trans-19900125-120000.fil", "ab");
  EXPECT_FALSE(fs->MakeFolder("TRANS.FIL"));  // a file stands there

  std::vector<FolderEntry> entries;
  ASSERT_TRUE(fs->ListFolder("", &entries));
  // ListFolder promises no order, so the entries are sorted by byte value, which puts "TRANS.FIL"
  // before "backups" (T is 54h, b is 62h).
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "TRANS.FIL");
  EXPECT_TRUE(entries[0].regular);
  EXPECT_EQ(entries[0].size, 5);
  EXPECT_GT(entries[0].modified, 0);
  EXPECT_EQ(entries[1].name, "backups");
  EXPECT_FALSE(entries[1].regular);

  ASSERT_TRUE(fs->ListFolder("backups", &entries));
  // The vector still held the two entries of the first listing, so a size of 1 shows that it is
  // replaced and not added to. The failed listing below must empty it as well.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "trans-19900125-120000.fil");
  EXPECT_EQ(entries[0].size, 2);
  EXPECT_FALSE(fs->ListFolder("nowhere", &entries));
  EXPECT_TRUE(entries.empty());
}

// A test sets the clock and the identity, moves the clock, and the key-wait
// task runs at every key read, before the key is given, and may end the run.
TEST(ScriptHostTest, ClockIdentityAndKeyWaitTask) {
  ScriptHost host("ab");
  EXPECT_EQ(host.Now(), ScriptHost::kDefaultNow);
  host.AdvanceClock(300);
  EXPECT_EQ(host.Now(), ScriptHost::kDefaultNow + 300);
  host.SetIdentity({"m1", "desk", "ann", 77});
  EXPECT_EQ(host.Identity().hostName, "desk");
  EXPECT_EQ(host.Identity().processId, 77);

  int runs = 0;
  host.SetKeyWaitTask([&] {
    // Throws on the second key read only. The task runs before the key is taken, so the "b" is not
    // lost: once the task is removed, the next ReadKey returns it and `runs` stays at 2.
    if (++runs == 2) throw RunInterrupted{15, "taken"};
  });
  EXPECT_EQ(host.ReadKey(), 'a');
  EXPECT_EQ(runs, 1);
  EXPECT_THROW(host.ReadKey(), RunInterrupted);
  host.SetKeyWaitTask(nullptr);
  EXPECT_EQ(host.ReadKey(), 'b');
  EXPECT_EQ(runs, 2);
}

TEST(SystemIdentityTest, NamesThisProcess) {
  const HostIdentity id = SystemIdentity();
  EXPECT_EQ(id.processId, static_cast<int64_t>(::getpid()));
  // Any of the three may be empty when it is unknown, and an empty string passes. What they may
  // not hold is a space, an equals sign or a line end.
  for (const std::string& part : {id.machineId, id.hostName, id.userName}) {
    EXPECT_EQ(part.find_first_of(" =\n"), std::string::npos) << part;
  }
  EXPECT_GT(SystemNow(), ScriptHost::kDefaultNow);
}

TEST(Cp437Test, BoxCharactersRoundTrip) {
  struct Case {
    uint8_t ch;
    char32_t cp;
    const char* utf8;
  };
  // The UTF-8 text is checked apart from the code point, so a wrong table entry and a wrong
  // encoding show up separately: U+2554 must become the three bytes E2 95 94. Byte 00h is one-way,
  // since it shows as a space and a space has its own byte, 20h.
  const Case cases[] = {
      {0xC9, U'\u2554', "╔"}, {0xCD, U'\u2550', "═"}, {0xBB, U'\u2557', "╗"},
      {0xBA, U'\u2551', "║"}, {0xDA, U'\u250C', "┌"}, {0xC4, U'\u2500', "─"},
      {0xB3, U'\u2502', "│"}, {0xD9, U'\u2518', "┘"}, {0xB0, U'\u2591', "░"},
      {0xDB, U'\u2588', "█"}, {0xC5, U'\u253C', "┼"}, {0x00, U' ', " "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.ch), c.cp) << int(c.ch);
    std::string utf8;
    AppendUtf8(&utf8, Cp437ToUnicode(c.ch));
    EXPECT_EQ(utf8, c.utf8) << int(c.ch);
  }
  for (int ch = 0x20; ch <= 0xFF; ++ch) {
    if (ch == 0x7F) continue;  // shown as a house, typed as Delete
    // An empty optional never equals a number, so a character that cannot be mapped back fails
    // here as well as one mapped to the wrong byte.
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(ch))), ch) << ch;
  }
  // The euro sign is not in code page 437, and the answer must be no value rather than some
  // substitute byte.
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC').has_value());
}

}  // namespace
}  // namespace norva
