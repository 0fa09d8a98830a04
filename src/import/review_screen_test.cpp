#include "import/review_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/testutil.h"
#include "import/testutil.h"

namespace norva {
namespace {

using testing::Cleared;
using testing::ReadFile;
using testing::TransactionBytes;
using testing::WriteFile;
using testing::WriteTransactions;

const char kQif[] =
    "!Type:Bank\n"
    "D11/28/26\nT-125.00\nN1234\nPPlumber\n^\n"
    "D11/29/26\nT-310.00\nN1235\nPRoofer\n^\n"
    "D11/30/26\nT40.00\nPRefund\n^\n"
    "D11/31/26\nT1\n^\n";

const std::string kPlumber = TransactionBytes("110126", "01234", "Plumber", "000012500", 'C', '1');
const std::string kRoofer = TransactionBytes("110226", "01235", "Roofer", "000030000", 'C', '1');
const std::string kRefund =
    TransactionBytes("113026", "00000", "Refund", "000004000", 'D', '1', "  ", ' ', 'Y');

class ReviewScreenTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    WriteFile("bank.fil", testing::BankFileBytes({"First Savings", "Second"}));
    WriteFile("stmt.qif", kQif);
    WriteTransactions({kPlumber, kRoofer});
    request.file = "stmt.qif";
  }
  bool Review(std::string_view keys) {
    return RunScreen(keys, [&] { RunImportReview(n, request); });
  }
  std::string Screen() const {
    std::string s;
    for (int r = 0; r < kScreenRows; ++r) s += host.Row(r) + "\n";
    return s;
  }

  ImportRequest request;
};

TEST_F(ReviewScreenTest, ListsEveryLineWithItsFateAndAppliesWithF10) {
  EXPECT_FALSE(Review("1"));
  EXPECT_EQ(host.Text(1, 75, 3), "I01") << Screen();
  EXPECT_EQ(host.Text(3, 1, 13), "QIF  stmt.qif");
  EXPECT_EQ(host.Text(4, 1, 20), "Bank 1 First Savings");
  EXPECT_EQ(host.Text(17, 1, 30), "Cleared now 0.00, after -85.00");
  EXPECT_EQ(host.Text(6, 0, 80),
            " 11/28/26  1234 Plumber                      -125.00 match 11/01/26 #1234       ")
      << Screen();
  EXPECT_EQ(host.Text(7, 53, 17), "CONFLICT 11/02/26");
  EXPECT_EQ(host.Text(8, 53, 11), "new deposit");
  EXPECT_EQ(host.Text(9, 53, 7), "refused");
  EXPECT_EQ(host.Text(20, 1, 40), "Matches the check of 11/01/26 (record 1)");
  EXPECT_EQ(host.Text(21, 1, 30), "Match 1  New 1  Imported 0  Cl");
  // Down to the refused line: its reason.
  EXPECT_FALSE(Review("1<Down><Down><Down>"));
  EXPECT_EQ(host.Text(20, 1, 29), "Refused: bad date \"11/31/26\".");
  // F10 applies: the conflict is left alone; the balances after it.
  EXPECT_FALSE(Review("1<F10>"));
  EXPECT_EQ(host.Text(8, 14, 25), "Applied: 1 matched, 1 new") << Screen();
  EXPECT_EQ(host.Text(11, 14, 36), "NORVA cleared balance, bank 1       ");
  EXPECT_EQ(host.Text(11, 50, 14), "        -85.00");
  EXPECT_EQ(ReadFile("trans.fil"), Cleared(kPlumber) + kRoofer + kRefund);
  // Once applied, the same file again brings nothing.
  EXPECT_TRUE(Review("1<F10>x"));
  EXPECT_EQ(ReadFile("trans.fil"), Cleared(kPlumber) + kRoofer + kRefund);
}

TEST_F(ReviewScreenTest, EscapeAbandonsAndSkipTakeAndCategoryChangeThePlan) {
  const std::string before = ReadFile("trans.fil");
  EXPECT_TRUE(Review("1<Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"), before);
  EXPECT_FALSE(testing::FileExists("import.log"));
  // Skip the match, take the conflict, give the new deposit a category
  // (after a look at the codes with F1), apply.
  WriteFile("tcode.fil", testing::CategoryBytes("RE", "Refunds"));
  const std::string keys = "1S<Down>T<Down>C<F1>";
  EXPECT_FALSE(Review(keys));
  EXPECT_EQ(host.Text(1, 75, 3), "T03") << Screen();
  EXPECT_TRUE(Review(keys + "xRE<Enter><F10>x"));
  EXPECT_EQ(ReadFile("trans.fil"), kPlumber + Cleared(kRoofer) +
                                       TransactionBytes("113026", "00000", "Refund", "000004000",
                                                        'D', '1', "RE", ' ', 'Y'));
  // U undoes the last import: trans.fil as it was.
  EXPECT_TRUE(Review("1UY<Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"), before);
}

TEST_F(ReviewScreenTest, AFileThatCannotBeReadIsToldAndNothingChanges) {
  request.file = "missing.ofx";
  EXPECT_TRUE(Review("x"));
  request.file = "stmt.qif";
  WriteFile("stmt.qif", "When,What\n");
  EXPECT_FALSE(Review(""));
  EXPECT_EQ(host.Text(3, 1, 22), "Cannot import stmt.qif");
}

TEST_F(ReviewScreenTest, TheMenuItemPicksAFileOfTheFolder) {
  WriteFile("other.txt", "x");
  EXPECT_FALSE(RunScreen("", [&] { RunImportFromMenu(n); }));
  EXPECT_EQ(host.Text(8, 5, 8), "stmt.qif") << Screen();
  EXPECT_FALSE(RunScreen("<Enter>", [&] { RunImportFromMenu(n); }));
  EXPECT_EQ(host.Text(6, 1, 29), "Which bank is this statement?") << Screen();
  // The current bank is offered for a QIF file.
  EXPECT_NE(Screen().find("Enter: bank 1"), std::string::npos) << Screen();
}

}  // namespace
}  // namespace norva
