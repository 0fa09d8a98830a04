#include "reports/budgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/testutil.h"

namespace norva {
namespace {

using testing::Category;
using testing::Occurrences;
using testing::PrintedLine;
using testing::SameBudgets;
using testing::TestData;
using testing::Transaction;
using testing::WriteFile;

class BudgetTest : public testing::ReportTest {
 protected:
  bool RunMenu(const std::string& keys) {
    return Run(keys, [](Norva& n) { RunBudgetMenu(n); });
  }
};

TEST_F(BudgetTest, ComparisonMatchesItsPage) {
  // Months 01 to 03 of any year and every bank; 10.49 rounds to 10 and
  // 10.50 to 11; a deposit adds like a check; a blank code counts nowhere.
  WriteFile("tcode.fil", TestData("comparison_tcode.fil"));
  WriteFile("trans.fil", TestData("comparison_trans.fil"));
  ASSERT_TRUE(RunMenu("X03<Enter><Esc>"));
  EXPECT_EQ(Printed(), TestData("comparison_03.prn"));
}

TEST_F(BudgetTest, DecemberBudgetKeepsItsValueBesideTheSpending) {
  // The actual total lies right behind December's budget.
  WriteFile("tcode.fil", TestData("comparison_tcode.fil"));
  WriteFile("trans.fil", TestData("comparison_trans.fil"));
  ASSERT_TRUE(RunMenu("X12<Enter><Esc>"));
  EXPECT_EQ(PrintedLine(Printed(), 6),
            " FD  Food                                    125         50           75        ");
  EXPECT_NE(Printed().find("Thru December "), std::string::npos);
}

TEST_F(BudgetTest, MonthPromptRefusesWhatIsNoMonth) {
  struct Case {
    std::string typed;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"3<Enter>", "Month must be 2 positions long"}, {"<Enter>", "Month must be 2 positions long"},
      {"13<Enter>", "Month must be 01 thru 12"},      {"00<Enter>", "Month must be 01 thru 12"},
      {" 3<Enter>", "Month must be 01 thru 12"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(RunMenu("X" + c.typed)) << c.typed;
    EXPECT_EQ(host_->Text(23, 3, 30), c.message + std::string(30 - c.message.size(), ' '))
        << c.typed;
    EXPECT_EQ(host_->Beeps(), 1) << c.typed;
    EXPECT_EQ(host_->Video().cursorRow, 20);
    EXPECT_EQ(host_->Video().cursorCol, 63);
    EXPECT_TRUE(Printed().empty());
  }
  EXPECT_EQ(host_->Text(20, 5, 56), "Enter Month thru which comparison is to be made. (01-12)");
  ASSERT_FALSE(RunMenu("X<Esc>"));
  EXPECT_EQ(Id(), "U01  ");
  EXPECT_TRUE(Printed().empty());
}

TEST_F(BudgetTest, ComparisonPagesHoldFiftySixCategories) {
  std::string tcode;
  for (int i = 0; i < 57; ++i) tcode += Category(std::to_string(10 + i), "Category");
  WriteFile("tcode.fil", tcode);
  ASSERT_TRUE(RunMenu("X01<Enter><Esc>"));
  const std::string printed = Printed();
  EXPECT_EQ(Occurrences(printed, "E X P E N S E"), 2);
  const size_t last = printed.find(" 65  Category");  // the 56th
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(printed.substr(last + 80, 3), "\n\r\f");
  EXPECT_NE(printed.find(" 66  Category", last), std::string::npos);
}

TEST_F(BudgetTest, BudgetListingPrintsTwoLinesACategory) {
  std::string budgets =
      "0000100" + std::string(7, '0') + "9500000" + SameBudgets("0000001").substr(21);
  // Twelve different budgets: each month in its own place on its own line.
  std::string months;
  for (int m = 1; m <= 12; ++m)
    months += "00000" + std::string(m < 10 ? "0" : "") + std::to_string(m);
  std::string tcode = Category("A ", "A long description over twenty", budgets) + "\xFF\xFF" +
                      Category("XX", "Deleted").substr(2) +
                      Category("WR", "Wraps", SameBudgets("9500000")) +
                      Category("MO", "Month by month", months);
  WriteFile("tcode.fil", tcode);
  ASSERT_TRUE(RunMenu("P<Esc>"));
  const std::string printed = Printed();
  EXPECT_EQ(PrintedLine(printed, 0), "B U D G E T   F I L E" + std::string(51, ' ') + "01/25/90");
  EXPECT_EQ(PrintedLine(printed, 3),
            " A   A long description o    100         9500000       1       1       1        ");
  EXPECT_EQ(PrintedLine(printed, 4),
            "                               1       1       1       1       1       1 9500109");
  // Twelve times 9500000 kept in seven digits.
  EXPECT_EQ(PrintedLine(printed, 5).substr(0, 10), " WR  Wraps");
  EXPECT_EQ(PrintedLine(printed, 6).substr(73, 7), "4000000");
  EXPECT_EQ(PrintedLine(printed, 7),
            " MO  Month by month            1       2       3       4       5       6        ");
  EXPECT_EQ(PrintedLine(printed, 8),
            "                               7       8       9      10      11      12      78");
  EXPECT_EQ(Occurrences(printed, "Deleted"), 0);
  EXPECT_EQ(printed.back(), '\f');
}

TEST_F(BudgetTest, BudgetListingPagesHoldNineteenCategories) {
  std::string tcode;
  for (int i = 0; i < 20; ++i) tcode += Category(std::to_string(10 + i), "Category");
  WriteFile("tcode.fil", tcode);
  ASSERT_TRUE(RunMenu("P<Esc>"));
  const std::string printed = Printed();
  EXPECT_EQ(Occurrences(printed, "B U D G E T"), 2);
  const size_t nineteenth = printed.find(" 28  Category");
  ASSERT_NE(nineteenth, std::string::npos);
  // Its second line, its blank line, then the next page at once.
  EXPECT_EQ(printed.substr(nineteenth + 82 + 80, 5), "\n\r\r\n\f");
}

// The budget listing as printed: one page of a few categories; 38
// categories fill two pages of 19, so the header comes once more on a page
// of its own before the closing form feed.
TEST_F(BudgetTest, BudgetListingMatchesItsPages) {
  struct Case {
    std::string tcode;
    const char* expected;
  };
  const Case cases[] = {
      {testing::ManyCategories(7), "budget_listing.prn"},
      {testing::ManyCategories(38), "budget_listing_pages.prn"},
  };
  for (const Case& c : cases) {
    WriteFile("tcode.fil", c.tcode);
    ASSERT_TRUE(RunMenu("P<Esc>")) << c.expected;
    EXPECT_EQ(Printed(), TestData(c.expected)) << c.expected;
  }
}

// The comparison over three pages: 112 categories fill two pages of 56, so
// the third holds the header and the totals.
TEST_F(BudgetTest, ComparisonMatchesItsPages) {
  WriteFile("tcode.fil", testing::ManyCategories(112));
  WriteFile("trans.fil", testing::ManyTransactions(112));
  ASSERT_TRUE(RunMenu("X07<Enter><Esc>"));
  EXPECT_EQ(Printed(), TestData("comparison_pages.prn"));
}

TEST_F(BudgetTest, MenuItemsComeBackToTheMenu) {
  WriteFile("tcode.fil", Category("AB", "Groceries"));
  ASSERT_TRUE(RunMenu("D<Esc>C<Esc><Esc>"));
  EXPECT_TRUE(Printed().empty());
  EXPECT_FALSE(RunMenu("T"));
  EXPECT_EQ(host_->Text(1, 75, 3), "T03");
  ASSERT_TRUE(RunMenu("T<Enter>E"));
}

}  // namespace
}  // namespace norva
