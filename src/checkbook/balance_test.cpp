#include "checkbook/balance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "checkbook/checkbook_menu.h"
#include "console/digit_string.h"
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

// The cleared sum of many items is what adding and subtracting each amount
// in turn, place by place, gives, amounts with foreign bytes among them
// (their place-by-place sums depend on what they meet). Shown through a
// file of one deposit of that sum.
TEST_F(BalanceTest, TheClearedSumIsTheSumOfEachItemInTurn) {
  std::mt19937 random(5);
  std::string file;
  char expected[9];
  std::memset(expected, '0', sizeof expected);
  for (int i = 0; i < 3000; ++i) {
    std::string amount(9, '0');
    for (char& c : amount) c = static_cast<char>('0' + random() % 10);
    if (random() % 40 == 0) amount[random() % 9] = ":?@ )"[random() % 5];
    const char type = "CDISX"[random() % 5];
    file += Item("030190", "00000", "Item", amount, type, 'Y', random() % 4 == 0 ? '2' : '1');
    if (file[file.size() - 5] != '1') continue;
    if (AddsToBalance(type)) digit_places::Add<9>(amount.data(), expected);
    if (SubtractsFromBalance(type)) digit_places::Subtract<9>(amount.data(), expected);
  }
  WriteFile("trans.fil", file);
  EXPECT_FALSE(Run("1<Enter>"));
  ASSERT_EQ(Id(), "A062 ");
  const std::string summed = ClearedShown();
  WriteFile("trans.fil", Item("030190", "00000", "Sum", std::string(expected, 9), 'D', 'Y', '1'));
  EXPECT_FALSE(Run("1<Enter>"));
  EXPECT_EQ(ClearedShown(), summed);
}

}  // namespace
}  // namespace norva
