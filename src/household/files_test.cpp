/*
 * Checks the household record files byte by byte: each file test puts known bytes on disk or
 * starts with none, runs the load, find, append, rewrite or save functions, and compares the
 * results or the bytes left behind. Tests that use files share the fixture, whose host supplies
 * the file system. Tests of saving under failure put a FaultFileSystem in its place, which makes a
 * chosen call fail, and then read the real files directly. An open record file is closed by
 * resetting its pointer before its bytes are read back. The sign rule, the bank thresholds and the
 * code list are tested in memory alone.
 */
#include "household/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/testutil.h"
#include "host/fault_file_system.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

using testing::Bytes;
using testing::CategoryRecordOf;
using testing::TransactionRecordOf;

using testing::SetField;

// Gives the file tests a screen fixture with its host, so that the open failure test can also look
// at the screen and the waiting keys.
class CheckbookFilesTest : public testing::ScreenFixture {
 protected:
  FileSystem& fs() { return host.Files(); }
};

// --- trans.fil -------------------------------------------------------------

TEST_F(CheckbookFilesTest, TransactionsAppendReadAndRewriteInPlace) {
  std::unique_ptr<RecordFile> file;
  // A file just created answers kNotFound, not kOk, so success is tested as "not kFailed" here and
  // in the tests below.
  ASSERT_NE(OpenTransactionFile(fs(), &file), OpenResult::kFailed);
  ASSERT_TRUE(FileExists("trans.fil"));
  EXPECT_EQ(file->Count(), 0);

  const TransactionRecord a = TransactionRecordOf("010190", "Grocer", TransactionType::kCheck, '1');
  const TransactionRecord b = TransactionRecordOf("010290", "Pay", TransactionType::kDeposit, '2');
  const TransactionRecord c =
      TransactionRecordOf("010390", "Fee", TransactionType::kServiceCharge, '1');
  ASSERT_TRUE(AppendTransaction(*file, a));
  ASSERT_TRUE(AppendTransaction(*file, b));
  file->SetCursor(0);  // appending must not care where we are
  ASSERT_TRUE(AppendTransaction(*file, c));
  // Closing comes first, so that the comparison sees the finished file and not one still held
  // open.
  file.reset();
  EXPECT_EQ(ReadFile("trans.fil"), Bytes(a) + Bytes(b) + Bytes(c));

  // Mark the second one cleared, the way balancing does.
  ASSERT_NE(OpenTransactionFile(fs(), &file), OpenResult::kFailed);
  TransactionRecord r;
  ASSERT_TRUE(ReadNextTransaction(*file, r));
  // Two reads leave the position behind record 2, so the rewrite goes one record back and replaces
  // bytes 64 to 127.
  ASSERT_TRUE(ReadNextTransaction(*file, r));
  EXPECT_EQ(Bytes(r), Bytes(b));
  r.clearFlag = 'Y';
  ASSERT_TRUE(RewriteTransaction(*file, r));
  // The rewrite must leave the position where it was, behind record 2. A position left in front of
  // it would return the cleared record again instead of the third.
  ASSERT_TRUE(ReadNextTransaction(*file, r));
  EXPECT_EQ(Bytes(r), Bytes(c));
  EXPECT_FALSE(ReadNextTransaction(*file, r));
  file.reset();

  TransactionRecord bCleared = b;
  bCleared.clearFlag = 'Y';
  EXPECT_EQ(ReadFile("trans.fil"), Bytes(a) + Bytes(bCleared) + Bytes(c));
}

TEST_F(CheckbookFilesTest, RewriteBeforeAnyRecordWritesNothing) {
  WriteFile("trans.fil", Bytes(TransactionRecordOf("010190", "X", 'C', '1')));
  std::unique_ptr<RecordFile> file;
  ASSERT_NE(OpenTransactionFile(fs(), &file), OpenResult::kFailed);
  // Right after opening, the position is 0 and there is no record one back from it. The call must
  // refuse and not write over the first record, which the different date and description would
  // reveal.
  EXPECT_FALSE(RewriteTransaction(*file, TransactionRecordOf("999999", "Y", 'C', '1')));
  file.reset();
  EXPECT_EQ(ReadFile("trans.fil"), Bytes(TransactionRecordOf("010190", "X", 'C', '1')));
}

// An interrupted append leaves a fragment: readers stop before it, and the
// next append puts its record where the fragment began, so everything stays
// in step.
TEST_F(CheckbookFilesTest, FragmentAtEndIsNoRecordAndIsOverwrittenByAppend) {
  const TransactionRecord a = TransactionRecordOf("010190", "Whole", 'D', '1');
  const TransactionRecord b = TransactionRecordOf("020290", "Next", 'C', '1');
  // The file is 64 + 20 = 84 bytes long. The append must start at byte 64, where its 64 bytes
  // cover the whole fragment and end the file at 128; starting at 84 would put every later record
  // out of step.
  WriteFile("trans.fil", Bytes(a) + std::string(20, 'x'));

  std::unique_ptr<RecordFile> file;
  ASSERT_NE(OpenTransactionFile(fs(), &file), OpenResult::kFailed);
  // Starts as the other record, so that finding the first one here afterwards proves both that the
  // good read filled it and that the failed read left it alone.
  TransactionRecord r = b;
  ASSERT_TRUE(ReadNextTransaction(*file, r));
  EXPECT_FALSE(ReadNextTransaction(*file, r));
  EXPECT_EQ(Bytes(r), Bytes(a));  // untouched by the failed read
  ASSERT_TRUE(AppendTransaction(*file, b));
  file.reset();
  EXPECT_EQ(ReadFile("trans.fil"), Bytes(a) + Bytes(b));
}

TEST_F(CheckbookFilesTest, UpperCaseFilesFromDosAreUsed) {
  const TransactionRecord a = TransactionRecordOf("123189", "Old entry", 'C', '1');
  WriteFile("TRANS.FIL", Bytes(a));
  std::unique_ptr<RecordFile> file;
  ASSERT_NE(OpenTransactionFile(fs(), &file), OpenResult::kFailed);
  TransactionRecord r;
  ASSERT_TRUE(ReadNextTransaction(*file, r));
  EXPECT_EQ(Bytes(r), Bytes(a));
  ASSERT_TRUE(AppendTransaction(*file, a));
  file.reset();
  // The append must reach the file under the name it already has; a second file in lower case
  // would split the transactions between two files.
  EXPECT_EQ(ReadFile("TRANS.FIL"), Bytes(a) + Bytes(a));
  EXPECT_FALSE(FileExists("trans.fil"));

  // The replaced files: the old content becomes the backup, the new one
  // keeps the name the file already had.
  const std::string oldTable = std::string(98, '1') + "2";
  // The last byte differs from the rest, so the comparison after loading also proves that the 99th
  // byte, the end of bank 9's entry, is read.
  WriteFile("CKNR.FIL", oldTable);
  CheckNumberTable table;
  ASSERT_EQ(LoadCheckNumberTable(fs(), table), OpenResult::kOk);
  EXPECT_EQ(Bytes(table), oldTable);
  // Changes byte 10 of the table (six date bytes, then the fifth digit), so that the new file and
  // the backup cannot be mistaken for each other.
  table.ForBank('1').lastCheckNumber[4] = '7';
  ASSERT_TRUE(SaveCheckNumberTable(fs(), table));
  EXPECT_EQ(ReadFile("CKNR.FIL"), Bytes(table));
  EXPECT_EQ(ReadFile("cknr.bkp"), oldTable);
  EXPECT_FALSE(FileExists("cknr.fil"));

  WriteFile("BANK.FIL", std::string("First Bank") + std::string(20, ' '));
  BankTable banks;
  ASSERT_EQ(LoadBankTable(fs(), banks), OpenResult::kOk);
  // A file with one bank has no filler behind the name, so it counts 30 bytes and not 32.
  EXPECT_EQ(banks.byteCount, 30);
  EXPECT_EQ(Bytes(banks.ForBank('1').name, 10), "First Bank");
}

TEST_F(CheckbookFilesTest, OpenFailureIsReportedAndItsScreenWaitsForOneKey) {
  std::filesystem::create_directory("trans.fil");  // exists but cannot be opened as a file
  std::filesystem::create_directory("tcode.fil");
  // The script counts as three keys: two for the extended key F1 and one for Z. One wait for a key
  // must take both halves of F1 and leave the Z.
  host.AddKeys("<F1>Z");
  PutText(n, "caller", 0, 0);
  std::unique_ptr<RecordFile> file;
  EXPECT_EQ(OpenTransactionFile(fs(), &file), OpenResult::kFailed);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(OpenCategoryFile(fs(), &file), OpenResult::kFailed);
  EXPECT_EQ(file, nullptr);
  // The file layer shows nothing and reads no key; the caller decides.
  EXPECT_EQ(host.Text(0, 0, 6), "caller");
  EXPECT_EQ(host.KeysLeft(), 3u);
  ShowOpenError(n, kTransactionFileName);
  EXPECT_EQ(host.Text(5, 10, 20), "Open Error TRANS.FIL");
  // The caller's text in row 0 is gone: showing the error clears what stood there, which opening
  // the file must not do.
  EXPECT_EQ(host.Row(0), std::string(80, ' '));
  EXPECT_EQ(host.KeysLeft(), 1u);  // the extended key was read whole, nothing more
}

TEST(TransactionSignTest, DepositsAndInterestAddChecksAndChargesSubtract) {
  for (char type : {'D', 'I'})
    EXPECT_TRUE(AddsToBalance(type) && !SubtractsFromBalance(type)) << type;
  for (char type : {'C', 'S'})
    EXPECT_TRUE(!AddsToBalance(type) && SubtractsFromBalance(type)) << type;
  // The lower-case letter shows that the case of the type counts: 'd' is no deposit and belongs to
  // neither side.
  for (char type : {' ', 'X', 'd'})
    EXPECT_FALSE(AddsToBalance(type) || SubtractsFromBalance(type)) << type;
}

// --- cknr.fil --------------------------------------------------------------

TEST_F(CheckbookFilesTest, MissingCheckNumberFileIsCreatedEmptyAndReadsAsZeros) {
  CheckNumberTable table;
  // Filled with a letter first, so that a byte the load forgets to set shows up as 'x' and not by
  // chance as '0'.
  std::memset(&table, 'x', sizeof table);
  EXPECT_EQ(LoadCheckNumberTable(fs(), table), OpenResult::kNotFound);
  EXPECT_EQ(Bytes(table), std::string(99, '0'));
  bool exists = false;
  // An empty file and a missing one both read as an empty string here; only the flag tells that
  // the file was created.
  EXPECT_EQ(ReadFile("cknr.fil", &exists), "");
  EXPECT_TRUE(exists);
}

TEST_F(CheckbookFilesTest, ShortCheckNumberFileKeepsWhatItHasAndTheRestIsZero) {
  const std::string bank1 = "0315900012";  // ten of the eleven bytes of bank 1
  // The lengths are 0, 10 and 17 bytes: nothing, bank 1 short of its last digit, and bank 1 whole
  // with the date of bank 2. The last case must be followed by 99 - 17 = 82 zeros. An empty file
  // that exists gives kOk, unlike a missing one.
  for (const std::string& content : {std::string(), bank1, bank1 + "3" + "041590"}) {
    WriteFile("cknr.fil", content);
    CheckNumberTable table;
    std::memset(&table, 'x', sizeof table);
    ASSERT_EQ(LoadCheckNumberTable(fs(), table), OpenResult::kOk);
    EXPECT_EQ(Bytes(table), content + std::string(99 - content.size(), '0')) << content;
  }
}

TEST_F(CheckbookFilesTest, SaveCheckNumberTableKeepsThePreviousFileAsBackup) {
  const std::string first = std::string(99, '1');
  WriteFile("cknr.fil", first);
  // An older backup must not block the save; it is replaced by the file that was current until
  // now.
  WriteFile("cknr.bkp", "stale");
  CheckNumberTable table;
  ASSERT_EQ(LoadCheckNumberTable(fs(), table), OpenResult::kOk);
  std::memcpy(table.ForBank('3').lastDate, "122590", 6);
  std::memcpy(table.ForBank('3').lastCheckNumber, "00123", 5);
  ASSERT_TRUE(SaveCheckNumberTable(fs(), table));

  const std::string second = ReadFile("cknr.fil");
  // Bank 3 has entry 2, which starts at byte 2 x 11 = 22. Its 11 bytes change and the 66 behind
  // them stay, 99 in all.
  EXPECT_EQ(second, std::string(22, '1') + "12259000123" + std::string(66, '1'));
  EXPECT_EQ(ReadFile("cknr.bkp"), first);

  // Saving with no cknr.fil at all (first run) needs no backup to exist.
  std::filesystem::remove("cknr.fil");
  std::filesystem::remove("cknr.bkp");
  ASSERT_TRUE(SaveCheckNumberTable(fs(), table));
  EXPECT_EQ(ReadFile("cknr.fil"), second);
}

// Every single failed call of a save (each write, sync, open, rename and
// delete in turn) leaves cknr.fil with the old or the new bytes whole, and
// the old ones exactly when the save reports failure. Stopping the machine
// at any of those calls leaves the old or the new bytes whole under
// cknr.fil, or the old under cknr.bkp.
TEST_F(CheckbookFilesTest, SaveCheckNumberTableSurvivesEveryFailurePoint) {
  const std::string oldBytes = std::string(99, '4');
  // Old and new contents differ in every byte, so a file mixed from both can equal neither.
  CheckNumberTable table;
  std::memset(&table, '5', sizeof table);
  const std::string newBytes = Bytes(table);

  using Arm = void (*)(FaultFileSystem&, int);
  // Each row pairs the way to make the k-th call of one kind fail with the counter for calls of
  // that kind. Both write rows use the same counter, since a short write is only another way for
  // the same call to fail.
  const struct {
    const char* name;
    Arm arm;
    int (*count)(const FaultFileSystem&);
  } kinds[] = {
      {"write", [](FaultFileSystem& f, int k) { f.FailWrite(k); },
       [](const FaultFileSystem& f) { return f.Writes(); }},
      {"short write", [](FaultFileSystem& f, int k) { f.FailWrite(k, WriteFault::kShort); },
       [](const FaultFileSystem& f) { return f.Writes(); }},
      {"sync", [](FaultFileSystem& f, int k) { f.FailSync(k); },
       [](const FaultFileSystem& f) { return f.Syncs(); }},
      {"open", [](FaultFileSystem& f, int k) { f.FailOpen(k); },
       [](const FaultFileSystem& f) { return f.Opens(); }},
      {"rename", [](FaultFileSystem& f, int k) { f.FailRename(k); },
       [](const FaultFileSystem& f) { return f.Renames(); }},
      {"delete", [](FaultFileSystem& f, int k) { f.FailDelete(k); },
       [](const FaultFileSystem& f) { return f.Deletes(); }},
  };
  for (const auto& kind : kinds) {
    int calls = 0;
    {
      WriteFile("cknr.fil", oldBytes);
      // A first save without a fault counts the calls of this kind, so the loop below can fail
      // each of them in turn without a fixed number that would go stale when the save changes.
      FaultFileSystem probe(NewPosixFileSystem());
      ASSERT_TRUE(SaveCheckNumberTable(probe, table));
      calls = kind.count(probe);
    }
    for (int nth = 1; nth <= calls; ++nth) {
      for (bool crash : {false, true}) {
        // Every round starts from the old file and no backup, because the round before may have
        // renamed, replaced or removed either.
        std::filesystem::remove("cknr.bkp");
        WriteFile("cknr.fil", oldBytes);
        FaultFileSystem faults(NewPosixFileSystem());
        // In a crash round every call after the failed one fails too, as if the machine had
        // stopped there; otherwise the save may still clean up or put the old file back.
        faults.FailAllAfterFault(crash);
        kind.arm(faults, nth);
        const bool saved = SaveCheckNumberTable(faults, table);
        SCOPED_TRACE(std::string(kind.name) + " #" + std::to_string(nth) + (crash ? " crash" : ""));
        // A round whose fault never fired would test an undisturbed save and prove nothing.
        ASSERT_TRUE(faults.FaultFired());
        bool exists = false;
        const std::string now = ReadFile("cknr.fil", &exists);
        // The one failure that comes after the new table is in place is
        // the sync of the folder behind the last rename; it is reported too.
        const bool lastFolderSync = std::string(kind.name) == "sync" && nth == calls;
        if (!crash) {
          // The condition groups as (saved or last folder sync) ? new : old. A save that reports
          // success must show the new bytes and a failed one the old, apart from that last sync,
          // which fails with the new file already in place.
          EXPECT_EQ(now, saved || lastFolderSync ? newBytes : oldBytes);
        } else if (exists) {
          EXPECT_TRUE(now == oldBytes || now == newBytes) << now;
        } else {
          // The name can be missing only when the stop came between moving the old file away and
          // moving the new one in; the old bytes must then be whole under the backup name.
          EXPECT_EQ(ReadFile("cknr.bkp"), oldBytes);
        }
      }
    }
  }
}

TEST_F(CheckbookFilesTest, FailedBankSaveKeepsFileAndChangedFlag) {
  const std::string first = "First" + std::string(25, ' ');
  WriteFile("bank.fil", first);
  BankTable table;
  ASSERT_EQ(LoadBankTable(fs(), table), OpenResult::kOk);
  // Raises the count from 30 to 62, so the save has two banks to write when its first write is cut
  // short.
  table.byteCount += 32;
  SetField(table.ForBank('2').name, 30, "Second");
  table.changed = true;

  FaultFileSystem faults(NewPosixFileSystem());
  faults.FailWrite(1, WriteFault::kShort);
  EXPECT_FALSE(SaveBankTable(faults, table));
  EXPECT_TRUE(table.changed);
  EXPECT_EQ(ReadFile("bank.fil"), first);
  // No backup may appear: the old file is moved aside only after the new content has been written.
  EXPECT_FALSE(FileExists("bank.bak"));
}

// --- bank.fil --------------------------------------------------------------

TEST(BankThresholdTest, ByteCountDecidesWhichBanksArePresent) {
  struct Case {
    int byteCount;
    int banks;  // banks 1..banks present, the rest not
  };
  // The cases sit on both sides of each threshold: 35 bytes still mean one bank and 36 mean two,
  // while 209 mean six and 210 seven. Sizes a save produces fall well between them: two banks give
  // 62 bytes, nine give 30 + 32 x 8 = 286.
  const Case cases[] = {
      {0, 1},   {30, 1},  {35, 1},  {36, 2},  {70, 2},  {71, 3},  {110, 3},
      {111, 4}, {140, 4}, {141, 5}, {175, 5}, {176, 6}, {209, 6}, {210, 7},
      {244, 7}, {245, 8}, {274, 8}, {275, 9}, {288, 9},
  };
  for (const Case& c : cases) {
    BankTable table;
    table.byteCount = c.byteCount;
    MarkPresentBanks(table);
    std::string expected;
    for (int bank = 1; bank <= 9; ++bank) {
      expected += bank <= c.banks ? static_cast<char>('0' + bank) : ' ';
      EXPECT_EQ(BankPresentAt(bank, c.byteCount), bank <= c.banks)
          << c.byteCount << " bank " << bank;
    }
    // The marks have no terminating zero, so the length must be given.
    EXPECT_EQ(std::string(table.present, 9), expected) << c.byteCount;
  }
}

TEST_F(CheckbookFilesTest, LoadBankTableReadsAtMost288Bytes) {
  std::string nine;
  for (int k = 1; k <= 9; ++k)
    nine += std::string(30, static_cast<char>('0' + k)) + std::string(2, '\0');
  // The nine full slots make 9 x 32 = 288 bytes. What follows must neither be counted nor run past
  // the end of the slots.
  WriteFile("bank.fil", nine + "trailing junk");
  BankTable table;
  ASSERT_EQ(LoadBankTable(fs(), table), OpenResult::kOk);
  EXPECT_EQ(table.byteCount, 288);
  EXPECT_EQ(Bytes(table.slots, sizeof table.slots), nine);
  EXPECT_EQ(std::string(table.present, 9), "123456789");
}

TEST_F(CheckbookFilesTest, SecondBankGivesA62ByteFileAndTheOldOneAsBackup) {
  const std::string first = "Default Bank Name - Pls Change";
  WriteFile("bank.fil", first);
  BankTable table;
  ASSERT_EQ(LoadBankTable(fs(), table), OpenResult::kOk);
  ASSERT_EQ(table.byteCount, 30);
  EXPECT_EQ(std::string(table.present, 9), "1        ");

  // What adding a bank does to the table.
  table.byteCount += 32;
  SetField(table.ForBank('2').name, 30, "Savings");
  table.changed = true;
  // The marks do not follow the count by themselves and must be set again after it changes; 62 is
  // over 35, so bank 2 appears.
  MarkPresentBanks(table);
  EXPECT_EQ(table.present[1], '2');

  ASSERT_TRUE(SaveBankTable(fs(), table));
  EXPECT_FALSE(table.changed);
  const std::string written = ReadFile("bank.fil");
  ASSERT_EQ(written.size(), 62u);
  // The two zero bytes are the filler of slot 1, zeroed by the load and now inside the file
  // because another slot follows. The last slot is cut after its name: 32 + 30 = 62.
  EXPECT_EQ(written, first + std::string(2, '\0') + "Savings" + std::string(23, ' '));
  EXPECT_EQ(ReadFile("bank.bak"), first);
}

TEST_F(CheckbookFilesTest, MissingBankFileReadsAsEmptyTable) {
  BankTable table;
  // Leftover slots and a false count show that loading a missing file resets both and does not
  // merely leave them alone.
  std::memset(table.slots, 'x', sizeof table.slots);
  table.byteCount = 99;
  EXPECT_EQ(LoadBankTable(fs(), table), OpenResult::kNotFound);
  EXPECT_EQ(table.byteCount, 0);
  EXPECT_EQ(Bytes(table.slots, sizeof table.slots), std::string(288, '\0'));
  EXPECT_EQ(std::string(table.present, 9), "1        ");
  // Unlike the other three files, a missing bank.fil is not created by loading it.
  EXPECT_FALSE(FileExists("bank.fil"));
}

// --- tcode.fil -------------------------------------------------------------

TEST_F(CheckbookFilesTest, FindCategorySkipsDeletedRecordsAndRewritesInPlace) {
  CategoryRecord deleted = CategoryRecordOf("AB", "Was AB");
  deleted.code[0] = deleted.code[1] = static_cast<char>(DeletedMark);
  CategoryRecord halfMarked = CategoryRecordOf("AB", "First byte only");
  // Only the first byte is marked here, and the second is still 'B'. That is enough to make the
  // record deleted.
  halfMarked.code[0] = static_cast<char>(DeletedMark);
  const CategoryRecord live = CategoryRecordOf("AB", "Food");
  const CategoryRecord other = CategoryRecordOf("A", "Other");
  WriteFile("tcode.fil", Bytes(deleted) + Bytes(halfMarked) + Bytes(other) + Bytes(live));

  std::unique_ptr<RecordFile> file;
  ASSERT_NE(OpenCategoryFile(fs(), &file), OpenResult::kFailed);
  CategoryRecord found;
  // Searching for the mark itself must fail although the code bytes match, since deleted records
  // are passed over before they can be found.
  EXPECT_FALSE(FindCategory(*file, deleted.code, found));
  EXPECT_FALSE(FindCategory(*file, halfMarked.code, found));
  EXPECT_FALSE(FindCategory(*file, "ab", found));  // case matters
  ASSERT_TRUE(FindCategory(*file, "A ", found));
  EXPECT_EQ(Bytes(found), Bytes(other));
  // Each search starts again at the first record, so it succeeds although the searches before it
  // ran to the end or stopped elsewhere.
  ASSERT_TRUE(FindCategory(*file, "AB", found));
  EXPECT_EQ(Bytes(found), Bytes(live));
  // The live record is the fourth, so the position behind it is 4 and the rewrite replaces bytes
  // 420 to 559.
  EXPECT_EQ(file->Cursor(), 4);

  SetField(found.description, 30, "Groceries");
  ASSERT_TRUE(RewriteCategory(*file, found));
  file.reset();
  EXPECT_EQ(ReadFile("tcode.fil"),
            Bytes(deleted) + Bytes(halfMarked) + Bytes(other) + Bytes(found));
}

TEST_F(CheckbookFilesTest, ReadCategoryCodesListsEveryLiveCodeInFileOrder) {
  // More live codes than any fixed table would hold, with deleted ones
  // between them.
  std::string file;
  std::vector<CategoryCodeList::Code> expected;
  for (int i = 0; i < 150; ++i) {
    // Gives every number its own code: 0 is "Aa", 3 is "Ad", 26 is "Ba" and 149 is "Ft".
    const std::string code = {static_cast<char>('A' + i / 26), static_cast<char>('a' + i % 26)};
    CategoryRecord r = CategoryRecordOf(code, "x");
    // Deletes numbers 3, 10, 17 and so on up to 143, which makes 21 deleted and 129 live records.
    if (i % 7 == 3) {
      r.code[0] = static_cast<char>(DeletedMark);
    } else {
      expected.push_back({code[0], code[1]});
    }
    file += Bytes(r);
  }
  WriteFile("tcode.fil", file);

  CategoryCodeList list;
  list.Add("ZZ");  // a previous visit's list is replaced
  ASSERT_EQ(ReadCategoryCodes(fs(), list), OpenResult::kOk);
  EXPECT_EQ(list.Codes(), expected);
  EXPECT_TRUE(list.Contains("Ba"));
  EXPECT_FALSE(list.Contains("Ad"));  // deleted (i == 3)
}

TEST_F(CheckbookFilesTest, ReadCategoryCodesCreatesMissingFileEmpty) {
  CategoryCodeList list;
  ASSERT_EQ(ReadCategoryCodes(fs(), list), OpenResult::kNotFound);
  EXPECT_EQ(list.Size(), 0u);
  bool exists = false;
  EXPECT_EQ(ReadFile("tcode.fil", &exists), "");
  EXPECT_TRUE(exists);
}

TEST(CategoryCodeListTest, DeletedCodeCanBeAddedAgain) {
  CategoryCodeList list;
  list.Add("A ");
  // Differs from the first code only in case, so removing one must leave the other.
  list.Add("a ");
  EXPECT_TRUE(list.Contains("A "));
  EXPECT_FALSE(list.Contains("Ab"));
  EXPECT_TRUE(list.Remove("A "));
  EXPECT_FALSE(list.Contains("A "));
  EXPECT_FALSE(list.Remove("A "));
  list.Add("A ");
  // The code added again goes to the end of the list and does not return to its old place.
  EXPECT_EQ(list.Codes(), (std::vector<CategoryCodeList::Code>{{'a', ' '}, {'A', ' '}}));
}

}  // namespace
}  // namespace norva
