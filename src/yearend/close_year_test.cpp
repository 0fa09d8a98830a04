#include "yearend/close_year.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "console/dates.h"
#include "console/replace_file.h"
#include "host/fault_file_system.h"
#include "host/test_support.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::Cleared;
using testing::FileExists;
using testing::FilesNamedLike;
using testing::ReadFile;
using testing::TransactionBytes;
using testing::WriteFile;

std::string Item(const std::string& date, const std::string& amount, char type, char bank,
                 char clear = 'Y', const std::string& category = "FD") {
  return TransactionBytes(date, "00000", "Item " + date, amount, type, bank, category, ' ', clear);
}

std::string WithCode(std::string record, const char* code) {
  record.replace(offsetof(TransactionRecord, categoryCode), 2, code);
  return record;
}

std::string Forward(const std::string& year, char bank, const std::string& amount) {
  const std::string r = "0101" + year + "00000" + testing::Padded("Balance Forward", 30) + amount +
                        "DZZ0000" + "0Y" + bank + "    ";
  EXPECT_EQ(r.size(), sizeof(TransactionRecord));
  return r;
}

// Year 85 closed over three banks. Bank 1: -100.00 + 250.00 + 1.50
// (interest) = 151.50 forward; bank 2: -75.00 forward; bank 3 nets to zero
// and gets no record. An uncleared check of 85 stays with code ZZ; 1986 and
// a cleared record of bank digit '0' (archived, counted nowhere) as marked.
const std::string kCheck85 = Item("031585", "000010000", 'C', '1');
const std::string kDeposit85 = Item("041585", "000025000", 'D', '1');
const std::string kOpen85 = Item("051585", "000003000", 'C', '1', ' ');
const std::string kLater86 = Item("010286", "000004000", 'C', '1');
const std::string kCheck84 = Item("061584", "000007500", 'C', '2');
const std::string kCharge85 = Item("070185", "000000100", 'S', '3');
const std::string kRefund85 = Item("070285", "000000100", 'D', '3');
const std::string kInterest85 = Item("123185", "000000150", 'I', '1');
const std::string kNoBank85 = Item("080185", "000000999", 'D', '0');

const std::string kOldTrans = kCheck85 + kDeposit85 + kOpen85 + kLater86 + kCheck84 + kCharge85 +
                              kRefund85 + kInterest85 + kNoBank85;
const std::string kNewTrans = Forward("86", '1', "000015150") + Forward("86", '2', "999992500") +
                              WithCode(kOpen85, "ZZ") + kLater86;
const std::string kClosed85 =
    kCheck85 + kDeposit85 + kCheck84 + kCharge85 + kRefund85 + kInterest85 + kNoBank85;

class CloseYearTest : public ::testing::Test {
 protected:
  CloseYearResult Close(const char* year, FileSystem* fs = nullptr,
                        int pivot = kDefaultCenturyPivot) {
    return CloseYear(fs ? *fs : *files_, year, pivot);
  }
  testing::ScopedTempDir dir_;
  std::unique_ptr<FileSystem> files_ = NewPosixFileSystem();
};

TEST_F(CloseYearTest, ForwardRecordsInBankOrderThenTheKeptRecords) {
  WriteFile("trans.fil", kOldTrans);
  WriteFile("trans.bkp", "older");
  ASSERT_EQ(Close("85"), CloseYearResult::kDone);
  EXPECT_EQ(ReadFile("trans.fil"), kNewTrans);
  EXPECT_EQ(ReadFile("trans.a85"), kClosed85);
  EXPECT_EQ(ReadFile("trans.bkp"), kOldTrans);
  EXPECT_FALSE(FileExists("trans.tmp"));
}

// Books of 1995 to 2027 closed by calendar under the pivot: closing 99
// leaves 2000 on, closing 26 takes 1995 to 2026 (000000, no calendar date,
// counts as year 2000 by its digits). Under pivot 0 every year is 19yy, so
// closing 26 takes 1900 to 1926 alone.
TEST_F(CloseYearTest, ClosedYearsAndForwardDatesGoByCalendar) {
  const std::string d95 = Item("063095", "000010000", 'D', '4');
  const std::string c99 = Item("123199", "000002000", 'C', '4');
  const std::string o99 = Item("111599", "000000500", 'C', '4', ' ');
  const std::string d00 = Item("010100", "000003000", 'D', '4');
  const std::string z00 = Item("000000", "000000100", 'S', '4');
  const std::string c26 = Item("063026", "000001000", 'C', '4');
  const std::string o26 = Item("070426", "000000700", 'C', '4', ' ');
  const std::string d27 = Item("010227", "000000400", 'D', '4');
  const std::string trans = d95 + c99 + o99 + d00 + z00 + c26 + o26 + d27;
  struct Case {
    const char* year;
    int pivot;
    std::string archive;
    std::string kept;
  } cases[] = {
      // 100.00 - 20.00 forward into 2000.
      {"99", kDefaultCenturyPivot, d95 + c99,
       Forward("00", '4', "000008000") + WithCode(o99, "ZZ") + d00 + z00 + c26 + o26 + d27},
      // 100.00 - 20.00 + 30.00 - 1.00 - 10.00 forward into 2027.
      {"26", kDefaultCenturyPivot, d95 + c99 + d00 + z00 + c26,
       Forward("27", '4', "000009900") + WithCode(o99, "ZZ") + WithCode(o26, "ZZ") + d27},
      // 30.00 - 1.00 - 10.00.
      {"26", 0, d00 + z00 + c26,
       Forward("27", '4', "000001900") + d95 + c99 + o99 + WithCode(o26, "ZZ") + d27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "year " << c.year << ", pivot " << c.pivot);
    WriteFile("trans.fil", trans);
    std::remove(ArchiveFileName(c.year).c_str());
    ASSERT_EQ(Close(c.year, nullptr, c.pivot), CloseYearResult::kDone);
    EXPECT_EQ(ReadFile("trans.fil"), c.kept);
    EXPECT_EQ(ReadFile(ArchiveFileName(c.year)), c.archive);
  }
}

// A year closed twice keeps both runs' records, and the forward record of
// one closing is a cleared deposit of the next.
TEST_F(CloseYearTest, ASecondClosingAppendsToTheArchive) {
  WriteFile("trans.fil", kOldTrans);
  ASSERT_EQ(Close("85"), CloseYearResult::kDone);
  const std::string late85 = Item("122885", "000002000", 'C', '1');
  WriteFile("trans.fil", ReadFile("trans.fil") + late85);
  ASSERT_EQ(Close("85"), CloseYearResult::kDone);
  EXPECT_EQ(ReadFile("trans.a85"), kClosed85 + late85);
  // Bank 1 had 151.50 forward; the late check makes a second record of
  // -20.00 (the first one, dated 86, is not closed).
  EXPECT_EQ(ReadFile("trans.fil"), Forward("86", '1', "999998000") + kNewTrans);

  ASSERT_EQ(Close("86"), CloseYearResult::kDone);
  // 151.50 - 20.00 - 40.00 (the cleared check of 86), and -75.00.
  EXPECT_EQ(ReadFile("trans.fil"), Forward("87", '1', "000009150") +
                                       Forward("87", '2', "999992500") + WithCode(kOpen85, "ZZ"));
  EXPECT_EQ(ReadFile("trans.a86"), Forward("86", '1', "999998000") +
                                       Forward("86", '1', "000015150") +
                                       Forward("86", '2', "999992500") + kLater86);
}

TEST_F(CloseYearTest, NoTransactionFileWritesNothing) {
  EXPECT_EQ(Close("85"), CloseYearResult::kNoTransactionFile);
  for (const char* name : {"trans.fil", "trans.tmp", "trans.a85", "trans.bkp"})
    EXPECT_FALSE(FileExists(name)) << name;
}

// A piece of a record at the end goes nowhere as a record: an archive
// ending in one is refused before anything changes; one at the end of
// trans.fil is left out of both files and kept in trans.bkp.
TEST_F(CloseYearTest, PiecesOfRecordsAreNeverTakenForRecords) {
  const std::string piece = kCheck85.substr(0, 20);
  WriteFile("trans.fil", kOldTrans);
  WriteFile("trans.a85", kCheck84 + piece);
  EXPECT_EQ(Close("85"), CloseYearResult::kArchiveDamaged);
  EXPECT_EQ(ReadFile("trans.fil"), kOldTrans);
  EXPECT_EQ(ReadFile("trans.a85"), kCheck84 + piece);
  EXPECT_FALSE(FileExists("trans.tmp"));
  EXPECT_FALSE(FileExists("trans.bkp"));

  std::remove("trans.a85");
  WriteFile("trans.fil", kOldTrans + piece);
  ASSERT_EQ(Close("85"), CloseYearResult::kDone);
  EXPECT_EQ(ReadFile("trans.fil"), kNewTrans);
  EXPECT_EQ(ReadFile("trans.a85"), kClosed85);
  EXPECT_EQ(ReadFile("trans.bkp"), kOldTrans + piece);
}

// The files before a closing of 85 with an archive already there (or not),
// and a check of what they hold afterwards.
struct Household {
  bool archiveThere;
  const std::string oldArchive = kCheck84;

  void Write() const {
    for (const char* name : {"trans.fil", "trans.bkp", "trans.a85", "trans.tmp", "trans.bkp.new",
                             "yearend.job", "yearend.job.new"})
      std::remove(name);
    for (const std::string& name : FilesNamedLike(".held-")) std::remove(name.c_str());
    WriteFile("trans.fil", kOldTrans);
    WriteFile("trans.bkp", "older");
    if (archiveThere) WriteFile("trans.a85", oldArchive);
  }
  std::string Before() const { return archiveThere ? oldArchive : ""; }
  std::string After() const { return Before() + kClosed85; }

  // The files of one closing of 85 that nothing stopped.
  void ExpectClosedOnce() const {
    EXPECT_EQ(ReadFile("trans.fil"), kNewTrans);
    EXPECT_EQ(ReadFile("trans.a85"), After());
    EXPECT_EQ(ReadFile("trans.bkp"), kOldTrans);
    EXPECT_FALSE(FileExists("trans.tmp"));
    EXPECT_FALSE(FileExists("yearend.job"));
  }

  // What the user does after a closing that failed or was stopped: the
  // next start gives a swapped-out old trans.fil its backup name and
  // settles the mark, and while trans.fil is not closed yet the year is
  // closed again. Returns what settling found.
  SettleResult SettleAndCloseAgain() const {
    std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
    EXPECT_TRUE(SettleHeldFiles(*fs));
    const bool marked = FileExists("yearend.job");
    const bool oldTrans = ReadFile("trans.fil") == kOldTrans;
    const Settled settled = SettleInterruptedClosing(*fs);
    EXPECT_EQ(settled.result, !marked    ? SettleResult::kNone
                              : oldTrans ? SettleResult::kUndone
                                         : SettleResult::kFinished);
    if (marked) {
      EXPECT_TRUE(settled.yearKnown);
      EXPECT_EQ(std::string(settled.year, 2), "85");
    }
    if (oldTrans) {
      // Undone, or never begun: the archive is as it was.
      EXPECT_EQ(ReadFile("trans.a85"), Before());
      EXPECT_EQ(CloseYear(*fs, "85", kDefaultCenturyPivot), CloseYearResult::kDone);
    }
    ExpectClosedOnce();
    return settled.result;
  }
};

using Arm = std::function<void(FaultFileSystem&, int)>;
// With an archive there or not; the old trans.fil swapped out or copied.
constexpr std::pair<bool, bool> kHouseholdsAndPaths[] = {
    {true, true}, {false, true}, {true, false}, {false, false}};
struct FaultKind {
  const char* name;
  Arm arm;
  int (FaultFileSystem::*count)() const;
};
const FaultKind kFaultKinds[] = {
    {"open", [](FaultFileSystem& f, int nth) { f.FailOpen(nth); }, &FaultFileSystem::Opens},
    {"write", [](FaultFileSystem& f, int nth) { f.FailWrite(nth, WriteFault::kShort); },
     &FaultFileSystem::Writes},
    {"sync", [](FaultFileSystem& f, int nth) { f.FailSync(nth); }, &FaultFileSystem::Syncs},
    {"rename", [](FaultFileSystem& f, int nth) { f.FailRename(nth); }, &FaultFileSystem::Renames},
    {"delete", [](FaultFileSystem& f, int nth) { f.FailDelete(nth); }, &FaultFileSystem::Deletes},
};

// Each file call of a closing fails in turn. A failure reported before the
// switch leaves trans.fil, trans.bkp and the archive as they were, with no
// trans.tmp; one in the switch leaves trans.fil old and the archive cut
// back; only the folder sync after the switch leaves the closing done.
// Whatever the failure, settling and closing again ends as one closing.
TEST_F(CloseYearTest, AFailureAtAnyCallLeavesEverythingAsItWas) {
  for (const auto& [archiveThere, exchange] : kHouseholdsAndPaths) {
    const Household house{archiveThere};
    house.Write();
    FaultFileSystem counting(NewPosixFileSystem());
    counting.SetExchangeSupported(exchange);
    ASSERT_EQ(Close("85", &counting), CloseYearResult::kDone);
    house.ExpectClosedOnce();
    for (const FaultKind& kind : kFaultKinds) {
      for (int nth = 1; nth <= (counting.*kind.count)() + 1; ++nth) {
        SCOPED_TRACE(std::string(kind.name) + " #" + std::to_string(nth) +
                     (archiveThere ? ", archive there" : ", no archive") +
                     (exchange ? ", swapped" : ", copied"));
        house.Write();
        FaultFileSystem faults(NewPosixFileSystem());
        faults.SetExchangeSupported(exchange);
        kind.arm(faults, nth);
        const CloseYearResult result = Close("85", &faults);
        bool archiveNow = false;
        const std::string archive = ReadFile("trans.a85", &archiveNow);
        EXPECT_FALSE(FileExists("trans.tmp"));
        if (!faults.FaultFired()) {
          EXPECT_EQ(result, CloseYearResult::kDone);
        }
        if (result == CloseYearResult::kDone || result == CloseYearResult::kNotConfirmed) {
          EXPECT_EQ(ReadFile("trans.fil"), kNewTrans);
          EXPECT_EQ(ReadFile("trans.bkp"), kOldTrans);
          EXPECT_EQ(archive, house.After());
        } else {
          // (A failed first open is trans.fil's: "no transaction file".)
          EXPECT_TRUE(result == CloseYearResult::kFailed ||
                      result == CloseYearResult::kNoTransactionFile);
          EXPECT_EQ(ReadFile("trans.fil"), kOldTrans);
          EXPECT_EQ(archiveNow, archiveThere);
          EXPECT_EQ(archive, house.Before());
          // The backup is the old trans.fil only when the switch itself
          // failed, after the backup was made.
          const std::string backup = ReadFile("trans.bkp");
          EXPECT_TRUE(backup == "older" || backup == kOldTrans) << backup;
        }
        // Only a closing whose switch may not last keeps its mark on purpose.
        if (result == CloseYearResult::kNotConfirmed) {
          EXPECT_TRUE(FileExists("yearend.job"));
        }
        house.SettleAndCloseAgain();
      }
    }
  }
}

// The machine stops at each call in turn. trans.fil is there, old or new
// and whole; once it is new the archive holds the closed records, and while
// it is old the archive still begins with what it held: no record is in
// neither file. Started again, the program settles the mark the stopped
// closing left, and closing the year again (while trans.fil is old) ends
// as one closing: no record is archived twice.
TEST_F(CloseYearTest, AClosingStoppedAtAnyCallAndRunAgainArchivesEachRecordOnce) {
  for (const auto& [archiveThere, exchange] : kHouseholdsAndPaths) {
    const Household house{archiveThere};
    house.Write();
    FaultFileSystem counting(NewPosixFileSystem());
    counting.SetExchangeSupported(exchange);
    ASSERT_EQ(Close("85", &counting), CloseYearResult::kDone);
    int undone = 0;
    for (const FaultKind& kind : kFaultKinds) {
      for (int nth = 1; nth <= (counting.*kind.count)(); ++nth) {
        SCOPED_TRACE(std::string(kind.name) + " #" + std::to_string(nth) +
                     (archiveThere ? ", archive there" : ", no archive") +
                     (exchange ? ", swapped" : ", copied"));
        house.Write();
        FaultFileSystem faults(NewPosixFileSystem());
        faults.SetExchangeSupported(exchange);
        faults.FailAllAfterFault(true);
        kind.arm(faults, nth);
        Close("85", &faults);
        ASSERT_TRUE(FileExists("trans.fil"));
        const std::string now = ReadFile("trans.fil");
        const std::string archive = ReadFile("trans.a85");
        // Swapped, the old trans.fil may be under its held name until the
        // next start.
        std::unique_ptr<FileSystem> started = NewPosixFileSystem();
        EXPECT_TRUE(SettleHeldFiles(*started));
        if (now == kNewTrans) {
          EXPECT_EQ(archive, house.After());
          EXPECT_EQ(ReadFile("trans.bkp"), kOldTrans);
        } else {
          EXPECT_EQ(now, kOldTrans);
          EXPECT_EQ(archive.substr(0, house.Before().size()), house.Before());
        }
        if (house.SettleAndCloseAgain() == SettleResult::kUndone) ++undone;
      }
    }
    // The stops between the append and the switch are among them.
    EXPECT_GT(undone, 0);
  }
}

// When the archive cannot be cut back either, its extra records are also
// still in trans.fil: twice, never lost, and said so. The mark stays; no
// year is closed until it is settled, which takes them out of the archive.
TEST_F(CloseYearTest, AnArchiveThatCannotBeCutBackIsUndoneWhenSettled) {
  for (bool archiveThere : {true, false}) {
    SCOPED_TRACE(archiveThere ? "archive there" : "no archive");
    const Household house{archiveThere};
    house.Write();
    FaultFileSystem faults(NewPosixFileSystem());
    faults.FailRename(1, "trans.fil");
    faults.FailTruncate(1);
    // A new archive is removed, or emptied when it cannot be.
    if (!archiveThere) faults.FailDelete(1, "trans.a85");
    EXPECT_EQ(Close("85", &faults), CloseYearResult::kNotUndone);
    EXPECT_EQ(ReadFile("trans.fil"), kOldTrans);
    EXPECT_EQ(ReadFile("trans.a85"), house.After());
    EXPECT_TRUE(FileExists("yearend.job"));

    EXPECT_EQ(Close("85"), CloseYearResult::kInterrupted);
    EXPECT_EQ(ReadFile("trans.a85"), house.After());

    // Settling under the same fault fails and keeps the mark.
    faults.ClearFaults();
    faults.FailTruncate(1);
    if (!archiveThere) faults.FailDelete(1, "trans.a85");
    EXPECT_EQ(SettleInterruptedClosing(faults).result, SettleResult::kFailed);
    EXPECT_TRUE(FileExists("yearend.job"));
    EXPECT_EQ(ReadFile("trans.a85"), house.After());

    EXPECT_EQ(house.SettleAndCloseAgain(), SettleResult::kUndone);
  }
}

// On a file system that cannot rename over a file, the live file is
// removed before the rename; when that rename then fails, trans.fil is put
// back from the backup just made. A stop between the two leaves trans.fil
// missing and trans.tmp complete: settling gives it its name.
class NoReplacingRename : public FaultFileSystem {
 public:
  using FaultFileSystem::FaultFileSystem;
  bool RenameOver(const std::string& from, const std::string& to) override {
    return FileSystem::RenameOver(from, to);
  }
};

TEST_F(CloseYearTest, ASwitchFailedHalfWayPutsTransFilBack) {
  const Household house{true};
  house.Write();
  NoReplacingRename faults(NewPosixFileSystem());
  faults.SetExchangeSupported(false);
  faults.FailRename(3, "trans.tmp");  // after its held name and back
  EXPECT_EQ(Close("85", &faults), CloseYearResult::kFailed);
  EXPECT_EQ(ReadFile("trans.fil"), kOldTrans);
  EXPECT_EQ(ReadFile("trans.a85"), house.Before());
  EXPECT_FALSE(FileExists("trans.tmp"));
  EXPECT_FALSE(FileExists("yearend.job"));
}

TEST_F(CloseYearTest, AStopInsideASwitchWithoutReplacingRenameIsFinished) {
  const Household house{true};
  house.Write();
  NoReplacingRename faults(NewPosixFileSystem());
  // A file system without a replacing rename cannot swap names either.
  // trans.tmp goes to its held name and back before the rename.
  faults.SetExchangeSupported(false);
  faults.FailAllAfterFault(true);
  faults.FailRename(3, "trans.tmp");
  Close("85", &faults);
  EXPECT_FALSE(FileExists("trans.fil"));
  EXPECT_TRUE(FileExists("trans.tmp"));
  const Settled settled = SettleInterruptedClosing(*files_);
  EXPECT_EQ(settled.result, SettleResult::kFinished);
  house.ExpectClosedOnce();
}

// A yearend.job this program did not write is left alone, and no year is
// closed while it is there.
TEST_F(CloseYearTest, ADamagedMarkIsLeftAloneAndStopsClosing) {
  const Household house{true};
  house.Write();
  WriteFile("yearend.job", "year 85\n");
  EXPECT_EQ(SettleInterruptedClosing(*files_).result, SettleResult::kDamaged);
  EXPECT_EQ(Close("85"), CloseYearResult::kInterrupted);
  EXPECT_EQ(ReadFile("yearend.job"), "year 85\n");
  EXPECT_EQ(ReadFile("trans.fil"), kOldTrans);
  EXPECT_EQ(ReadFile("trans.a85"), house.Before());
  EXPECT_FALSE(FileExists("trans.bkp.new"));
}

}  // namespace
}  // namespace norva
