#include "ui/record_file_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/print.h"
#include "console/replace_file.h"
#include "console/testutil.h"
#include "host/fault_file_system.h"

namespace norva {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// A small file of 8-byte records: a 4-character name and an amount of 4
// digits with 2 decimals, three list rows.
constexpr ListColumn kColumns[] = {
    {ListColumn::kText, 0, 4, 5},
    {ListColumn::kAmount, 4, 4, 12, 2},
};
constexpr PlacedText kListTexts[] = {{20, 5, "F2 - Add (A)", 35}};
constexpr LayoutBox kFormBoxes[] = {{4, 9, 12, 58, ConfigAttr::kEntry, true, true}};
constexpr PlacedText kFormLabels[] = {{5, 11, "Name"}, {7, 11, "Amount"}};
constexpr FormField kFields[] = {
    {.kind = FieldKind::kText,
     .row = 5,
     .col = 26,
     .width = 4,
     .offset = 0,
     .prompts = {{{14, 11, "Enter Name, Press Enter", 33}}}},
    {.kind = FieldKind::kAmount,
     .row = 7,
     .col = 26,
     .width = 5,
     .offset = 4,
     .digits = 4,
     .decimals = 2,
     .prompts = {{{14, 11, "Enter Amount, Press Enter", 33}}},
     .cutDecimals = true},
};
constexpr std::string_view kPanel[] = {"F2  - Print (1)", "ESC - Return (E)", "F1  - Help  (H)"};

void PrintNames(Norva& n, RecordFile& file, const RecordFileProfile&) {
  ForEachLiveRecord(file, [&](const char* record) {
    ClearPrintLine(n);
    PutPrintText(n, 0, record, 4);
    PrintTheLine(n);
  });
  PrintFormFeed(n);
}
constexpr PrintOption kOptions[] = {{'1', 0x3C, PrintNames}};
constexpr PlacedBytes kPlaceholder[] = {{0, "Zero"}, {4, "0000"}};

constexpr RecordFileProfile kSmall{
    .fileName = "small.fil",
    .backupName = "small.bak",
    .recordLength = 8,
    .rows = 3,
    .firstRow = 4,
    .list = {"SMALL FILE", "S01"},
    .listTexts = kListTexts,
    .columns = kColumns,
    .deletedText = "*DLT*",
    .add = {"ADD SMALL", "S02"},
    .change = {"CHG SMALL", "S03"},
    .display = {"DISPLAY SMALL", "S04"},
    .formBoxes = kFormBoxes,
    .formLabels = kFormLabels,
    .fields = kFields,
    .promptArea = {14, 11, 33, 1},
    .escHints = {{15, 11}, {15, 11}},
    .displayPrompt = {14, 11, "Press Enter to Return", 33},
    .print = {"PRINT SMALL", "S05"},
    .panelLines = kPanel,
    .panelWidth = 30,
    .panelAttr = {3, 24, 33},
    .printOptions = kOptions,
    .sortKey = {0, 4},
    .listHelp = 62,
    .printHelp = 68,
    .placeholder = kPlaceholder,
};

std::string Rec(const std::string& name, const std::string& amount = "0100") {
  std::string r = name;
  r.resize(4, ' ');
  return r + amount;
}

// Records "R000" .. of `count`, amounts 1.00 up.
std::string Records(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    std::string name = "R00" + std::to_string(i);
    std::string amount = "0" + std::to_string(i + 1) + "00";
    bytes += Rec(name, amount);
  }
  return bytes;
}

class RecordFileManagerTest : public testing::FreshRunFixture {
 protected:
  // Runs the small list with `keys`; true when it came back by itself.
  bool Run(std::string_view keys, std::unique_ptr<FileSystem> files = NewPosixFileSystem()) {
    return RunFresh(
        keys, [](Norva& n) { RunRecordFile(n, kSmall); }, std::move(files));
  }
  // The names on the three list rows ("" for a blank row).
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 4; r < 7; ++r) {
      std::string text = host_->Text(r, 5, 4);
      rows.push_back(text == "    " ? "" : text);
    }
    return rows;
  }
  // The list row the bar is on, or -1.
  int BarRow() {
    for (int r = 4; r < 7; ++r) {
      if (host_->Attr(r, 5) == 0x70) return r;
    }
    return -1;
  }
};

TEST_F(RecordFileManagerTest, ListScreen) {
  WriteFile("small.fil", Records(2));
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(host_->Text(1, 25, 20), "SMALL FILE          ");
  EXPECT_EQ(host_->Text(4, 5, 12), "R000    1.00");
  EXPECT_EQ(host_->Text(5, 12, 5), " 2.00");
  EXPECT_EQ(host_->Text(20, 5, 12), "F2 - Add (A)");
  EXPECT_EQ(host_->Attr(4, 76), 0x70);  // the bar, 72 cells
  EXPECT_EQ(host_->Attr(4, 77), 0x07);
  EXPECT_EQ(host_->Attr(3, 3), 0x07);
  EXPECT_EQ(BarRow(), 4);
}

// Paging by record counts of none, a short page, a full page, one more and
// two pages and a bit: what each key sequence leaves on the rows.
TEST_F(RecordFileManagerTest, PagingByCount) {
  struct Case {
    int count;
    const char* keys;
    std::vector<std::string> rows;
    int bar;
  };
  const Case cases[] = {
      {0, "", {"", "", ""}, 4},
      {0, "<PgDn><End><PgUp><Home><Down><Up>", {"", "", ""}, 4},
      {1, "<Down><Down>", {"R000", "", ""}, 4},
      {1, "<PgDn><End><PgUp>", {"R000", "", ""}, 4},
      {3, "<Down><Down><Down>", {"R000", "R001", "R002"}, 6},
      {3, "<PgDn><PgDn>", {"R000", "R001", "R002"}, 4},
      {4, "<PgDn>", {"R003", "", ""}, 4},
      {4, "<PgDn><PgDn>", {"R001", "R002", "R003"}, 4},
      {4, "<End>", {"R001", "R002", "R003"}, 4},
      {4, "<PgDn><PgUp>", {"R000", "R001", "R002"}, 4},
      {7, "<PgDn><PgDn>", {"R006", "", ""}, 4},
      {7, "<PgDn><PgDn><PgDn>", {"R004", "R005", "R006"}, 4},
      {7, "<PgDn><PgDn><PgUp>", {"R001", "R002", "R003"}, 4},
      {7, "<End><PgUp>", {"R001", "R002", "R003"}, 4},
      {7, "<End><Home><Up>", {"R000", "R001", "R002"}, 4},
  };
  for (const Case& c : cases) {
    WriteFile("small.fil", Records(c.count));
    EXPECT_FALSE(Run(c.keys)) << c.count << c.keys;
    EXPECT_EQ(Rows(), c.rows) << c.count << c.keys;
    EXPECT_EQ(BarRow(), c.bar) << c.count << c.keys;
    EXPECT_EQ(host_->Beeps(), 0) << c.count << c.keys;
  }
}

// A page shown afresh takes the bar off the row it was on: after paging or
// a sort with the bar moved down, only the first row is highlighted.
TEST_F(RecordFileManagerTest, NewPageLeavesOneBar) {
  const char* keys[] = {"<Down><Down><Home>", "<Down><End>",   "<Down><Down><PgDn>",
                        "<Down><PgUp>",       "<Down><Down>S", "<End><Down><PgUp>"};
  for (const char* k : keys) {
    WriteFile("small.fil", Records(7));
    EXPECT_FALSE(Run(k)) << k;
    for (int r = 4; r < 7; ++r) {
      EXPECT_EQ(host_->Attr(r, 5), r == 4 ? 0x70 : 0x07) << k << " row " << r;
      EXPECT_EQ(host_->Attr(r, 76), r == 4 ? 0x70 : 0x07) << k << " row " << r;
    }
  }
}

// Keys the list has no use for beep and change nothing: the byte FFh (a
// no-break space) is no arrow, and F9, F10 and Right are no command.
TEST_F(RecordFileManagerTest, UnclaimedKeysBeepAndLeaveTheBar) {
  for (const char* keys : {"<Down>\xFF", "<Down><F9>", "<Down><F10>", "<Down><Right>", "<Down>7"}) {
    WriteFile("small.fil", Records(3));
    EXPECT_FALSE(Run(keys)) << keys;
    EXPECT_EQ(BarRow(), 5) << keys;
    EXPECT_EQ(host_->Beeps(), 1) << keys;
    EXPECT_EQ(host_->Text(1, 25, 20), "SMALL FILE          ") << keys;
  }
}

TEST_F(RecordFileManagerTest, MissingFileGetsThePlaceholder) {
  EXPECT_TRUE(Run("<Esc>"));
  EXPECT_EQ(ReadFile("small.fil"), "Zero0000");
}

TEST_F(RecordFileManagerTest, MissingFileWithItsBackupIsToldNotReplaced) {
  for (const std::string& copy : {std::string("small.bak"), TemporaryFileName("small.fil")}) {
    testing::ScopedTempDir dir;
    WriteFile(copy, Records(2));
    ASSERT_TRUE(Run("x")) << copy;
    const std::string told = "small.fil is missing, but " + copy + " is here.";
    EXPECT_EQ(host_->Text(5, 10, static_cast<int>(told.size())), told);
    bool exists = true;
    ReadFile("small.fil", &exists);
    EXPECT_FALSE(exists) << copy;
    EXPECT_EQ(ReadFile(copy), Records(2));
  }
}

TEST_F(RecordFileManagerTest, OpenFailureIsDiskError) {
  WriteFile("small.fil", Records(1));
  auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  faults->FailOpen(1, "small.fil");
  ASSERT_TRUE(Run("x", std::move(faults)));
  EXPECT_EQ(host_->Text(5, 10, 20), "Disk Error          ");
}

// Every command on a file without a record: nothing hangs, the record
// commands beep, an add writes the first record at offset 0.
TEST_F(RecordFileManagerTest, EmptyFileRunsEveryCommand) {
  for (bool sortedEmpty : {false, true}) {
    testing::ScopedTempDir dir;
    // Either a 0-byte file, or every record deleted and then sorted.
    const std::string start = sortedEmpty ? "L<Down>L<Down><Down>LS" : "";
    WriteFile("small.fil", sortedEmpty ? Records(3) : "");
    ASSERT_TRUE(Run(start + "DC<F5>L<PgDn><End>P1<F7>E" + "S" + "H<Esc>" + "<Esc>")) << sortedEmpty;
    EXPECT_EQ(host_->Beeps(), 4 + 1) << sortedEmpty;  // D C F5 L, the F7 on the panel
    EXPECT_EQ(host_->PrintedText(), "\x0C");
    EXPECT_EQ(ReadFile("small.fil"), "");

    ASSERT_TRUE(Run("Ab<Enter>1.5<Enter><Esc>"));
    EXPECT_EQ(ReadFile("small.fil"), Rec("b", "0150"));
  }
}

TEST_F(RecordFileManagerTest, AddEscapePaths) {
  WriteFile("small.fil", Records(4));
  // Escape on the first field: nothing written, the list shown as by End.
  EXPECT_FALSE(Run("A<Esc>"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"R001", "R002", "R003"}));
  EXPECT_EQ(ReadFile("small.fil"), Records(4));
  // Escape on the second field blanks both fields and asks the first
  // again, empty: Enter alone there keeps it blank.
  EXPECT_FALSE(Run("Axy<Enter>12<Esc>"));
  EXPECT_EQ(host_->Text(5, 26, 4), "    ");
  EXPECT_EQ(host_->Text(7, 26, 5), "     ");
  EXPECT_EQ(host_->Text(15, 11, 31), "Press ESCape to Return to Menu ");
  EXPECT_TRUE(Run("Axy<Enter>12<Esc><Enter>12.345<Enter><Esc>"));
  EXPECT_EQ(ReadFile("small.fil"), Records(4) + Rec("", "1234"));
}

TEST_F(RecordFileManagerTest, ChangeKeepsWhatIsNotTypedAndEscapeKeepsStored) {
  WriteFile("small.fil", Records(3));
  // Enter alone keeps both fields; Escape on the amount then Enter again
  // keeps the stored amount.
  EXPECT_TRUE(Run("<Down>C<Enter>9<Esc><Enter><Enter><Esc>"));
  EXPECT_EQ(ReadFile("small.fil"), Records(3));
  EXPECT_TRUE(Run("<Down>CAbc<Enter><Enter><Esc>"));
  EXPECT_EQ(ReadFile("small.fil").substr(8, 8), Rec("Abc", "0200"));
  // Escape on the first field writes nothing; the record is on top.
  EXPECT_FALSE(Run("<Down><Down>C<Esc>"));
  EXPECT_EQ(BarRow(), 4);
  EXPECT_EQ(Rows()[0], "R000");  // one page: shown as by Home
}

TEST_F(RecordFileManagerTest, DeleteMarksAndTypingTheFirstFieldUndeletes) {
  WriteFile("small.fil", Records(3));
  EXPECT_FALSE(Run("<Down>L"));
  EXPECT_EQ(host_->Text(5, 5, 6), "*DLT* ");
  std::string file = Records(3);
  file[8] = '\xFF';
  EXPECT_EQ(ReadFile("small.fil"), file);
  // Changing only the amount leaves it deleted.
  EXPECT_TRUE(Run("<Down>C<Enter>7<Enter><Esc>"));
  file.replace(12, 4, "0700");
  EXPECT_EQ(ReadFile("small.fil"), file);
  // A new name covers byte 0.
  EXPECT_TRUE(Run("<Down>CNew<Enter><Enter><Esc>"));
  EXPECT_EQ(ReadFile("small.fil").substr(8, 8), Rec("New", "0700"));
}

TEST_F(RecordFileManagerTest, DisplayWaitsForAKey) {
  WriteFile("small.fil", Records(2));
  EXPECT_FALSE(Run("<Down><Enter>"));
  EXPECT_EQ(host_->Text(1, 25, 20), "DISPLAY SMALL       ");
  EXPECT_EQ(host_->Text(5, 26, 4), "R001");
  EXPECT_EQ(host_->Text(7, 26, 5), " 2.00");
  EXPECT_EQ(host_->Text(14, 11, 21), "Press Enter to Return");
  EXPECT_TRUE(Run("<Down>Dx<Esc>"));
}

// A file whose length is not a whole number of records: the piece is no
// record, every write stays on whole records and an add covers the piece.
TEST_F(RecordFileManagerTest, PartialTailIsNoRecord) {
  for (const std::string& tail : {std::string("\x1A"), std::string("R00")}) {
    testing::ScopedTempDir dir;
    WriteFile("small.fil", Records(3) + tail);
    EXPECT_FALSE(Run("<End><Down><Down><Down>"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"R000", "R001", "R002"}));
    EXPECT_EQ(BarRow(), 6);
    ASSERT_TRUE(Run("<End><Down><Down>L<Esc>"));
    std::string file = Records(3);
    file[16] = '\xFF';
    EXPECT_EQ(ReadFile("small.fil"), file + tail);
    ASSERT_TRUE(Run("AZ<Enter>1<Enter><Esc>"));
    EXPECT_EQ(ReadFile("small.fil"), file + Rec("Z"));
  }
}

TEST_F(RecordFileManagerTest, SortDropsDeletedAndReportsFailure) {
  WriteFile("small.fil", Rec("c") + Rec("a") + Rec("b"));
  EXPECT_FALSE(Run("<Down><Down>LS"));
  EXPECT_EQ(ReadFile("small.fil"), Rec("a") + Rec("c"));
  EXPECT_EQ(host_->Text(24, 5, 27), "Sort Complete              ");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a   ", "c   ", ""}));
  // No second key: a beep.
  EXPECT_FALSE(Run("T<F8>"));
  EXPECT_EQ(host_->Beeps(), 2);

  // A rename that fails leaves the file whole under its own name.
  WriteFile("small.fil", Rec("c") + Rec("a"));
  auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  faults->FailRename(1);
  EXPECT_FALSE(Run("S", std::move(faults)));
  EXPECT_EQ(ReadFile("small.fil"), Rec("c") + Rec("a"));
  EXPECT_EQ(host_->Text(24, 5, 27), "Sort Failed, File Unchanged");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"c   ", "a   ", ""}));
}

// A record that does not reach the disk is told, held until a key, and the
// list that follows shows what the file holds; a short write leaves no
// record the list would show. The same for the placeholder of a new file.
TEST_F(RecordFileManagerTest, FailedWritesAreTold) {
  struct Case {
    const char* what;
    const char* keys;
    WriteFault how;
    std::vector<std::string> rows;  // after the key that reads the message
  };
  const Case cases[] = {
      {"add", "AZ<Enter>1<Enter>", WriteFault::kNothing, {"R000", "R001", ""}},
      {"add cut short", "AZ<Enter>1<Enter>", WriteFault::kShort, {"R000", "R001", ""}},
      {"change", "<Down>CNew<Enter><Enter>", WriteFault::kNothing, {"R000", "R001", ""}},
      {"delete", "<Down>L", WriteFault::kNothing, {"R000", "R001", ""}},
  };
  for (const Case& c : cases) {
    testing::ScopedTempDir dir;
    WriteFile("small.fil", Records(2));
    auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
    faults->FailWrite(1, c.how, "small.fil");
    EXPECT_FALSE(Run(c.keys, std::move(faults))) << c.what;
    EXPECT_EQ(host_->Text(23, 3, 21), "Write Error SMALL.FIL") << c.what;
    EXPECT_EQ(host_->Beeps(), 1) << c.what;

    faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
    faults->FailWrite(1, c.how, "small.fil");
    EXPECT_FALSE(Run(std::string(c.keys) + "x", std::move(faults))) << c.what;
    EXPECT_EQ(host_->Text(1, 25, 10), "SMALL FILE") << c.what;
    EXPECT_EQ(Rows(), c.rows) << c.what;
    EXPECT_EQ(host_->Text(23, 3, 21), std::string(21, ' ')) << c.what;
    EXPECT_EQ(ReadFile("small.fil").substr(0, 16), Records(2)) << c.what;
  }
  // A new file whose placeholder could not be written: told, then an
  // empty list.
  auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  faults->FailWrite(1, WriteFault::kNothing, "small.fil");
  EXPECT_FALSE(Run("x", std::move(faults)));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(host_->Beeps(), 1);
}

TEST_F(RecordFileManagerTest, PrintPanel) {
  WriteFile("small.fil", Rec("a") + Rec("b"));
  EXPECT_FALSE(Run("<Down>LPx"));
  EXPECT_EQ(host_->Text(1, 25, 20), "PRINT SMALL         ");
  EXPECT_EQ(host_->Text(6, 25, 15), "F2  - Print (1)");
  EXPECT_EQ(host_->Attr(7, 24), 0x07);
  EXPECT_EQ(host_->Beeps(), 1);
  ASSERT_TRUE(Run("P1<F2><Esc><Esc>"));
  const std::string line = std::string("a") + std::string(79, ' ') + "\n\r";
  EXPECT_EQ(host_->PrintedText(), line + "\x0C" + line + "\x0C");
}

}  // namespace
}  // namespace norva
