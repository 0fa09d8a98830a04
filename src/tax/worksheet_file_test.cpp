/*
 * Checks the worksheet file layer from the name rules up to failed saves. The name tests call pure
 * functions and touch no disk; the file tests save a sample record through WriteWorksheetFile,
 * look at the raw bytes at fixed offsets, and read them back with ReadWorksheetFile. Those offsets
 * count from the second year digit, since the first is not in the file, so a change to the layout
 * of TaxWorksheet means working out the literals here again. The last test saves through a file
 * system that fails on demand.
 */
#include "tax/worksheet_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/fault_file_system.h"
#include "host/test_support.h"
#include "tax/testutil.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::SetAmount;
using testing::WriteFile;

TEST(WorksheetFileName, TypedNameOrTheRememberedOneWithoutTrailingBlanks) {
  WorksheetFileState state;
  EXPECT_EQ(WorksheetFileName("", state), "");
  EXPECT_EQ(WorksheetFileName("   ", state), "");
  EXPECT_EQ(WorksheetFileName("smith 90  ", state), "smith 90");
  // Five bytes go in without a terminator; the other 20 stay blank, and the trimming drops them.
  std::memcpy(state.name, "jones", 5);
  EXPECT_EQ(WorksheetFileName("", state), "jones");
  EXPECT_EQ(WorksheetFileName(" ", state), "jones");
  EXPECT_EQ(WorksheetFileName("other", state), "other");
}

// The near misses mark the edges of the patterns: "tax9.fil" is one character short of
// "tax##.fil", and "trans.axx" has letters where '#' wants digits. A ".new" ending is stripped
// repeatedly before the lookup, so "bank.fil.NEW.new" comes down to "bank.fil" and is refused,
// while "ws.new" comes down to "ws" and passes.
TEST(WorksheetFileName, NamesOfTheProgramsOwnFilesAndPathsAreRefused) {
  struct Case {
    const char* name;
    bool refused;
  } cases[] = {
      {"", true},
      {".", true},
      {"..", true},
      {"../ws", true},
      {"/tmp/ws", true},
      {"sub/ws", true},
      {"trans.fil", true},
      {"TRANS.FIL", true},
      {"Bank.Fil", true},
      {"tcode.bak", true},
      {"cknr.bkp", true},
      {"trans.bkp", true},
      {"asset.fil", true},
      {"invst.bak", true},
      {"recur.fil", true},
      {"indxcd.fil", true},
      {"HSEINV.fil", true},
      {"hseinv.bak", true},
      {"norva.cfg", true},
      {"norva.prn", true},
      {"help.txt", true},
      {"help.idx", true},
      {"tax90.fil", true},
      {"TAX87.FIL", true},
      {"trans.a89", true},
      {"trans.tmp", true},
      {"sort.wk1", true},
      {"sort.wk4", true},
      {"trans.fil.new", true},
      {"bank.fil.NEW.new", true},
      // Names of the household's own choosing.
      {"ws", false},
      {"smith90", false},
      {"trans", false},
      {"trans.fi", false},
      {"tax9.fil", false},
      {"taxes.fil", false},
      {"trans.axx", false},
      {"ws.new", false},
      {"my return", false},
      {"...", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsRefusedWorksheetName(c.name), c.refused) << c.name;
}

// The tests use bare names such as "ws", which land in the temporary folder held by `dir`.
class WorksheetFileTest : public ::testing::Test {
 protected:
  // A worksheet with a figure in every group, its carries as the
  // arithmetic leaves them (00h, 01h, FFh).
  static TaxWorksheet Sample() {
    TaxWorksheet w;
    std::memcpy(w.taxYear, "190", 3);
    w.filingStatus[0] = '2';
    std::memcpy(w.exemptionCount, "03", 2);
    SetAmount(w.wages, "41000");
    SetAmount(w.reservedIncome[1], "7");
    SetAmount(w.otherPayments, "12.34");
    SetAmount(w.balanceDue.digits, "-295");
    // Non-digit carries and a NUL separator make sure that a save has something to turn into '0'.
    w.balanceDue.carry = '\xff';
    w.tax.carry = '\x01';
    w.totalIncome.carry = '\0';
    SetAmount(w.scheduleA.line25, "99.99");
    SetAmount(w.scheduleALines.totalItemized.digits, "500");
    w.scheduleALines.line3.carry = '\x01';
    SetAmount(w.scheduleB.line7, "3");
    SetAmount(w.scheduleBLines.line9.digits, "-3");
    w.scheduleBLines.line9.carry = '\xff';
    w.separator3 = '\0';
    return w;
  }

  testing::ScopedTempDir dir;
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
};

TEST_F(WorksheetFileTest, SavedFileIsTheImageWithCarriesAsZerosAndReadsBack) {
  const TaxWorksheet w = Sample();
  ASSERT_TRUE(WriteWorksheetFile(*fs, "ws", w));
  const std::string bytes = ReadFile("ws");
  ASSERT_EQ(bytes.size(), kWorksheetFileBytes);
  // Year "90" without its first digit, status "2", exemptions "03".
  EXPECT_EQ(bytes.substr(0, 5), "90203");
  EXPECT_EQ(bytes.substr(5, 9), "004100000");
  // Offset 41 is 5 + 4 * 9, the fifth nine-digit amount counting wages as the first; 7 dollars are
  // 700 cents.
  EXPECT_EQ(bytes.substr(41, 9), "000000700");
  // Every byte is a digit, the carries and separators '0'.
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_TRUE(bytes[i] >= '0' && bytes[i] <= '9') << i;
  // The carry FFh is saved as '0', then come the nine digits of -295.00 in ten's complement:
  // 1000000000 - 29500 = 999970500.
  EXPECT_EQ(bytes.substr(499, 10), "0999970500");
  EXPECT_EQ(bytes.substr(992 + 30, 10), "0999999700");
  EXPECT_FALSE(FileExists("ws.new"));

  // Read over a worksheet whose first year digit is its own.
  TaxWorksheet back;
  back.taxYear[0] = '1';
  ASSERT_EQ(ReadWorksheetFile(*fs, "ws", back), WorksheetRead::kOk);
  EXPECT_EQ(std::string(WorksheetFileImage(back), kWorksheetFileBytes), bytes);
  EXPECT_EQ(back.taxYear[0], '1');
  TaxWorksheet zero;
  zero.taxYear[0] = '0';
  ASSERT_EQ(ReadWorksheetFile(*fs, "ws", zero), WorksheetRead::kOk);
  EXPECT_EQ(std::string(zero.taxYear, 3), "090");
}

TEST_F(WorksheetFileTest, AnythingButAWorksheetIsRefusedAndTheWorksheetStays) {
  ASSERT_TRUE(WriteWorksheetFile(*fs, "ws", Sample()));
  // Each bad case below changes one thing in a good file, so a refusal can only come from that
  // change.
  const std::string good = ReadFile("ws");
  std::string carryNotDigit = good;
  carryNotDigit[429] = '\x01';  // a carry byte: read as it may be
  struct Case {
    const char* what;
    std::string bytes;
    WorksheetRead result;
  } cases[] = {
      {"empty", "", WorksheetRead::kNotAWorksheet},
      {"one byte short", good.substr(0, kWorksheetFileBytes - 1), WorksheetRead::kNotAWorksheet},
      {"one byte long", good + "0", WorksheetRead::kNotAWorksheet},
      {"a letter in an amount", good.substr(0, 6) + "x" + good.substr(7),
       WorksheetRead::kNotAWorksheet},
      {"a blank status", good.substr(0, 2) + " " + good.substr(3), WorksheetRead::kNotAWorksheet},
      {"a letter in Schedule B", good.substr(0, 1031) + "x0", WorksheetRead::kNotAWorksheet},
      {"a carry byte of another value", carryNotDigit, WorksheetRead::kOk},
  };
  for (const Case& c : cases) {
    WriteFile("other", c.bytes);
    TaxWorksheet w;
    // A wage unlike the sample's lets the comparison show a partly overwritten record.
    SetAmount(w.wages, "1");
    const std::string before = testing::Bytes(w);
    EXPECT_EQ(ReadWorksheetFile(*fs, "other", w), c.result) << c.what;
    if (c.result != WorksheetRead::kOk) {
      EXPECT_EQ(testing::Bytes(w), before) << c.what;
    } else {
      // The 01h put at offset 429 is this carry; reading replaces it with '0' before the copy into
      // the record.
      EXPECT_EQ(w.totalIncome.carry, '0') << c.what;
    }
  }
  TaxWorksheet w;
  EXPECT_EQ(ReadWorksheetFile(*fs, "missing", w), WorksheetRead::kNotFound);
}

TEST_F(WorksheetFileTest, AFailedSaveLeavesTheOldFileWholeAndMakesNoOtherFile) {
  auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  ASSERT_TRUE(WriteWorksheetFile(*faults, "ws", TaxWorksheet()));
  const std::string old = ReadFile("ws");
  // One fault for each stage of a save, in order: the write, the sync and the rename. Sample()
  // differs from the blank worksheet saved first, so an old file that had been overwritten would
  // show.
  for (int call = 0; call < 3; ++call) {
    faults->ClearFaults();
    if (call == 0) faults->FailWrite(1, WriteFault::kShort);
    if (call == 1) faults->FailSync(1);
    if (call == 2) faults->FailRename(1);
    EXPECT_FALSE(WriteWorksheetFile(*faults, "ws", Sample())) << call;
    EXPECT_EQ(ReadFile("ws"), old) << call;
    EXPECT_FALSE(FileExists("ws.new")) << call;
    EXPECT_FALSE(FileExists("ws.bak")) << call;
  }
}

}  // namespace
}  // namespace norva
