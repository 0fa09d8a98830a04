/*
 * Drives the reports menu with scripted keys over small data files in a temporary directory, then
 * checks the printed text, the screen cells and the files' bytes. Run builds a fresh host for each
 * call, so Printed() and the screen tell of the latest run alone, while the files stay from one
 * run to the next. A run that returns true left the menu by itself; one that returns false ran out
 * of keys, which is how a test stops on a screen that waits and reads it.
 */
#include "reports/summaries.h"

#include <gtest/gtest.h>

#include <string>

#include "host/fault_file_system.h"
#include "reports/reports_menu.h"
#include "reports/testutil.h"

namespace norva {
namespace {

using testing::Category;
using testing::Occurrences;
using testing::ReadFile;
using testing::TestData;
using testing::Transaction;
using testing::WriteFile;

class SummaryTest : public testing::ReportTest {
 protected:
  bool RunMenu(const std::string& keys) {
    return Run(keys, [](Norva& n) { RunReportsMenu(n); });
  }
};

TEST_F(SummaryTest, PrintedSummariesMatchTheirPages) {
  // Every kind of transaction adds; a blank code, a code of no live
  // category (unknown, deleted, or the bytes of the table's end mark) and
  // the other bank (for S) count nowhere.
  const std::string tcode = TestData("summary_tcode.fil");
  const std::string trans = TestData("summary_trans.fil");
  WriteFile("tcode.fil", tcode);
  WriteFile("trans.fil", trans);
  ASSERT_TRUE(RunMenu("S<Esc>"));
  EXPECT_EQ(Printed(), TestData("summary_bank.prn"));
  EXPECT_EQ(Id(), "C01  ");  // the menu stays on the screen
  // The files written above are still there, but the host is new, so the text printed by S is not
  // in front of this one.
  ASSERT_TRUE(RunMenu("T<Esc>"));
  EXPECT_EQ(Printed(), TestData("summary_all.prn"));
  EXPECT_EQ(ReadFile("tcode.fil"), tcode);
  EXPECT_EQ(ReadFile("trans.fil"), trans);
}

// Both summaries over three pages: 100 categories fill two pages of 50, so
// the third holds the header and the total.
TEST_F(SummaryTest, PrintedSummariesMatchTheirPagesOverSeveralPages) {
  // The ten deleted records that ManyCategories mixes in must take no line, or the page breaks
  // would move.
  WriteFile("tcode.fil", testing::ManyCategories(100));
  WriteFile("trans.fil", testing::ManyTransactions(100));
  ASSERT_TRUE(RunMenu("S<Esc>"));
  EXPECT_EQ(Printed(), TestData("summary_bank_pages.prn"));
  ASSERT_TRUE(RunMenu("T<Esc>"));
  EXPECT_EQ(Printed(), TestData("summary_all_pages.prn"));
}

TEST_F(SummaryTest, PagesHoldFiftyCategories) {
  std::string tcode;
  // Codes 10 to 60: the fiftieth category is 59 and the fifty-first is 60.
  for (int i = 0; i < 51; ++i) tcode += Category(std::to_string(10 + i), "Category");
  WriteFile("tcode.fil", tcode);
  ASSERT_TRUE(RunMenu("T<Esc>"));
  const std::string printed = Printed();
  EXPECT_EQ(Occurrences(printed, "TRANSACTION SUMMARY"), 2);
  const size_t fiftieth = printed.find(" 59  Category");
  ASSERT_NE(fiftieth, std::string::npos);
  // The match starts in the first column of an 80-character line, so its LF CR stands at +80 and
  // +81, the form feed at +82, and the next page's title at +83.
  EXPECT_EQ(printed.substr(fiftieth + 80, 3), "\n\r\f");
  EXPECT_EQ(printed.find("TRANSACTION SUMMARY", fiftieth), fiftieth + 83);
  EXPECT_GT(printed.find(" 60  Category"), fiftieth + 83);
}

TEST_F(SummaryTest, EveryLiveCategoryOfALargeFileIsCounted) {
  // More categories than the category menu lets one add.
  std::string tcode;
  std::string trans;
  for (int i = 0; i < 250; ++i) {
    // Two letters keep the 250 codes distinct, from Aa (i = 0) to Jp (249 = 9 * 26 + 15).
    std::string code = {static_cast<char>('A' + i / 26), static_cast<char>('a' + i % 26)};
    tcode += Category(code, "Many");
    trans += Transaction("010190", "000000100", 'C', code);
  }
  WriteFile("tcode.fil", tcode);
  WriteFile("trans.fil", trans);
  ASSERT_TRUE(RunMenu("T<Esc>"));
  const std::string printed = Printed();
  // The description fills 36 columns and the amount 10, right-aligned: 4 + 32 here, 5 + 31 for
  // TOTAL below.
  EXPECT_EQ(Occurrences(printed, "Many" + std::string(32, ' ') + "      1.00"), 250);
  EXPECT_NE(printed.find("TOTAL" + std::string(31, ' ') + "    250.00"), std::string::npos);
}

TEST_F(SummaryTest, ACodeHeldTwiceCountsForItsFirstCategoryOnly) {
  // A file written elsewhere may hold a code twice, or a deleted record
  // with it in front; the first live one takes the transactions.
  std::string deleted = Category("AB", "Deleted");
  // FFh in the first byte makes the record a deleted one.
  deleted[0] = '\xFF';
  WriteFile("tcode.fil",
            deleted + Category("CD", "Other") + Category("AB", "First") + Category("AB", "Second"));
  // 2.50 of type C in bank 1 and 1.00 of type D in bank 2: under T both add, giving 3.50 on the
  // first live AB and .00 on the second.
  WriteFile("trans.fil", Transaction("010190", "000000250", 'C', "AB") +
                             Transaction("020190", "000000100", 'D', "AB", '2'));
  ASSERT_TRUE(RunMenu("T<Esc>"));
  const std::string printed = Printed();
  EXPECT_NE(printed.find(" AB  First" + std::string(31, ' ') + "      3.50"), std::string::npos);
  EXPECT_NE(printed.find(" AB  Second" + std::string(30, ' ') + "       .00"), std::string::npos);
  EXPECT_NE(printed.find(" CD  Other" + std::string(31, ' ') + "       .00"), std::string::npos);
  EXPECT_EQ(printed.find("Deleted"), std::string::npos);
}

TEST_F(SummaryTest, ShortMemoryIsToldAndNothingPrinted) {
  WriteFile("tcode.fil", Category("AB", "Groceries"));
  // Run calls prepare_ before it builds the Norva, so every allocation asked of the host fails
  // from the start, whatever its size.
  prepare_ = [](ScriptHost& host) { host.SetAllocationFails([](size_t) { return true; }); };
  // False because the message is still waiting for a key when the script ends.
  EXPECT_FALSE(RunMenu("S"));
  EXPECT_EQ(host_->Text(23, 3, 29), "Not Enough Storage for Report");
  EXPECT_EQ(host_->Beeps(), 1);
  EXPECT_TRUE(Printed().empty());
}

TEST_F(SummaryTest, CategoryFileThatCannotBeOpenedIsNamed) {
  WriteFile("tcode.fil", Category("AB", "Groceries"));
  // The file exists and only its opening fails, which must not pass for a missing file. RunMenu
  // takes no file system, so Run is called directly.
  auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  faults->FailOpen(1, "tcode.fil");
  ASSERT_FALSE(Run(
      "S", [](Norva& n) { RunReportsMenu(n); }, std::move(faults)));
  EXPECT_EQ(host_->Text(5, 10, 20), "Open Error TCODE.FIL");
  EXPECT_TRUE(Printed().empty());
}

TEST_F(SummaryTest, BankScreenShowsEveryBankAndTheSignedTotal) {
  // A bank's name takes 30 bytes and two more follow it, so the second name starts at byte 32. The
  // file ends right after that name, without its two bytes, and the name must still show.
  WriteFile("bank.fil", std::string("First Savings") + std::string(17, ' ') + std::string(2, '\0') +
                            "Credit Union" + std::string(18, ' '));
  // Bank 1: 100.00 - 25.25 + .75 = 75.50. Bank 2: -50.00 - 1.00 = -51.00. Total: 24.50. The two
  // amounts of 9.99 must reach neither a bank nor the total.
  WriteFile("trans.fil", Transaction("010190", "000010000", 'D', "  ", '1') +
                             Transaction("010290", "000002525", 'C', "AB", '1') +
                             Transaction("010290", "000000075", 'I', "  ", '1') +
                             Transaction("010290", "000005000", 'C', "  ", '2') +
                             Transaction("010290", "000000100", 'S', "  ", '2') +
                             Transaction("010290", "000000999", 'X', "  ", '3') +  // no type
                             Transaction("010290", "000000999", 'D', "  ", '0'));  // no bank
  EXPECT_FALSE(RunMenu("B"));
  EXPECT_EQ(Id(), "C04  ");
  EXPECT_EQ(host_->Text(5, 18, 43), "Bank" + std::string(32, ' ') + "Balance");
  EXPECT_EQ(host_->Text(6, 18, 43), std::string(43, '-'));
  // Balances are read one column wider than the rules and headings, as the 44th column holds the
  // sign: a space or a minus.
  EXPECT_EQ(host_->Text(7, 18, 44), "1 First Savings" + std::string(18, ' ') + "     75.50 ");
  EXPECT_EQ(host_->Text(8, 18, 44), "2 Credit Union" + std::string(19, ' ') + "     51.00-");
  // Row 7 is bank 1, so rows 9 to 15 are banks 3 to 9.
  for (int row = 9; row <= 15; ++row) {
    // No name, no transactions: the digit and a zero balance.
    EXPECT_EQ(host_->Text(row, 18, 44), std::string(1, static_cast<char>('1' + row - 7)) +
                                            std::string(32, ' ') + "       .00 ")
        << row;
  }
  EXPECT_EQ(host_->Text(16, 18, 43), std::string(43, '-'));
  EXPECT_EQ(host_->Text(17, 18, 44), "Total" + std::string(28, ' ') + "     24.50 ");
  EXPECT_EQ(host_->Text(18, 18, 43), std::string(43, '='));
  EXPECT_EQ(host_->Text(23, 5, 21), "Press ENTER to return");
  // Enter leaves the balances and Esc the menu, so this run ends by itself.
  ASSERT_TRUE(RunMenu("B<Enter><Esc>"));
}

TEST_F(SummaryTest, EveryItemInTurnLeavesTheFilesAsTheyWere) {
  const std::string tcode = TestData("summary_tcode.fil");
  const std::string trans = TestData("summary_trans.fil");
  WriteFile("tcode.fil", tcode);
  WriteFile("trans.fil", trans);
  // One session through the menu's items; the last key, E, has to leave the menu for the run to
  // count as ended.
  ASSERT_TRUE(RunMenu("STB<Enter>RADA<Enter><Enter>x<F1>xDA<Esc><Esc>RSAB<Enter>E"));
  EXPECT_EQ(Occurrences(Printed(), "\f"), 4);
  EXPECT_EQ(ReadFile("tcode.fil"), tcode);
  EXPECT_EQ(ReadFile("trans.fil"), trans);
}

}  // namespace
}  // namespace norva
