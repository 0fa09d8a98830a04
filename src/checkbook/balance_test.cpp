#include "checkbook/balance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "checkbook/checkbook_menu.h"
#include "console/testutil.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::Cleared;
using testing::ReadFile;
using testing::TransactionBytes;
using testing::WriteFile;

// A transaction of category 01 as balancing sees it.
std::string Item(const std::string& date, const std::string& number, const std::string& text,
                 const std::string& amount, char type, char clear, char bank) {
  return TransactionBytes(date, number, text, amount, type, bank, "01", ' ', clear);
}

// Bank 1: a deposit of 100.00, a check of 250.00 and a cleared service
// charge of 1.00; bank 2: a check of 5.00.
const std::string kDeposit = Item("030190", "00000", "Salary", "000010000", 'D', ' ', '1');
const std::string kCheck = Item("030590", "00101", "Landlord", "000025000", 'C', ' ', '1');
const std::string kOtherBank = Item("030690", "00007", "Elsewhere", "000000500", 'C', ' ', '2');
const std::string kCharge = Item("033190", "00000", "Fee", "000000100", 'S', 'Y', '1');

class BalanceTest : public testing::FreshRunFixture {
 protected:
  // Runs balancing from the checkbook menu on `keys` (item B is typed
  // first); true when the menu was left by itself.
  bool Run(const std::string& keys) {
    return RunFresh("B" + keys, [](Norva& n) {
      std::memcpy(n.currentBankName, "First Savings                 ", 30);
      RunCheckbookMenu(n);
    });
  }
  std::string Id() const { return host_->Text(1, 75, 5); }
  std::string StatementShown() const { return host_->Text(16, 46, 11); }
  std::string ClearedShown() const { return host_->Text(18, 46, 11); }
};

TEST_F(BalanceTest, QuestionShowsTheItemLine) {
  WriteFile("trans.fil", kOtherBank + kCheck);
  EXPECT_FALSE(Run("50<Enter>"));
  EXPECT_EQ(Id(), "A061 ");
  EXPECT_EQ(host_->Text(3, 2, 30), "First Savings                 ");
  EXPECT_EQ(host_->Text(7, 1, 75), "03/05/90  Chk   101 Landlord" + std::string(31, ' ') +
                                       "    250.00" + std::string(6, ' '));
  EXPECT_EQ(host_->Text(10, 1, 32), "Has this item been cleared (Y/N)");
  EXPECT_EQ(host_->Video().cursorRow, 10);
  EXPECT_EQ(host_->Video().cursorCol, 35);
}

TEST_F(BalanceTest, LowerCaseYClearsAndTwoRunsAskOnlyWhatIsLeft) {
  WriteFile("trans.fil", kDeposit + kCheck + kOtherBank + kCharge);
  // First run: the deposit stays open, the check clears at once. Cleared
  // amount: -250.00 - 1.00, shown with a trailing minus.
  EXPECT_FALSE(Run("50<Enter>ny"));
  EXPECT_EQ(Id(), "A062 ");
  EXPECT_EQ(StatementShown(), "     50.00 ");
  EXPECT_EQ(ClearedShown(), "    251.00-");
  EXPECT_EQ(host_->Attr(17, 40), n_->config.menuAttr);
  EXPECT_EQ(ReadFile("trans.fil"), kDeposit + Cleared(kCheck) + kOtherBank + kCharge);

  // Second run: only the deposit is asked about (one answer reaches the
  // result screen); 100.00 - 251.00.
  EXPECT_FALSE(Run("0<Enter>Y"));
  EXPECT_EQ(Id(), "A062 ");
  EXPECT_EQ(ClearedShown(), "    151.00-");
  EXPECT_EQ(ReadFile("trans.fil"), Cleared(kDeposit) + Cleared(kCheck) + kOtherBank + kCharge);

  // The key at the result screen goes back to the menu.
  ASSERT_TRUE(Run("0<Enter><Enter><Esc>"));
}

TEST_F(BalanceTest, BankWithoutItemsGoesStraightToTheResult) {
  WriteFile("trans.fil", kOtherBank);
  EXPECT_FALSE(Run("1234.5<Enter>"));
  EXPECT_EQ(Id(), "A062 ");
  EXPECT_EQ(StatementShown(), "   1234.50 ");
  EXPECT_EQ(ClearedShown(), "       .00 ");
  EXPECT_EQ(ReadFile("trans.fil"), kOtherBank);
}

TEST_F(BalanceTest, EscapeAtAQuestionKeepsMarksAndStartsOver) {
  WriteFile("trans.fil", kDeposit + kCheck);
  EXPECT_FALSE(Run("10<Enter>y<Esc>"));
  EXPECT_EQ(Id(), "A06  ");
  EXPECT_EQ(ReadFile("trans.fil"), Cleared(kDeposit) + kCheck);
}

TEST_F(BalanceTest, ExtendedKeyAnswersOneQuestionOnly) {
  WriteFile("trans.fil", kDeposit + kCheck);
  EXPECT_FALSE(Run("10<Enter><F1>"));
  EXPECT_EQ(Id(), "A061 ");
  EXPECT_EQ(host_->Text(7, 21, 8), "Landlord");
}

TEST_F(BalanceTest, OverlongStatementIsRefusedAndAskedAgain) {
  WriteFile("trans.fil", kDeposit);
  EXPECT_FALSE(Run("12345678<Enter>"));
  EXPECT_EQ(Id(), "A06  ");
  EXPECT_EQ(host_->Text(23, 3, 30), "Amount too large              ");
  EXPECT_EQ(host_->Beeps(), 1);

  EXPECT_FALSE(Run("12345678<Enter>12.345<Enter>99.99<Enter>n"));
  EXPECT_EQ(Id(), "A062 ");
  EXPECT_EQ(host_->Beeps(), 2);
  EXPECT_EQ(StatementShown(), "     99.99 ");
  EXPECT_EQ(ReadFile("trans.fil"), kDeposit);
}

}  // namespace
}  // namespace norva
