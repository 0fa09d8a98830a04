// The text fields of the checkbook screens keep control characters out of
// the records (they would reach the printer inside a line), and the
// category code keeps FFh out of the first byte of a tcode.fil record; the
// bank menu's box stays whole while the menu waits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "checkbook/banks.h"
#include "checkbook/categories.h"
#include "checkbook/checkbook_menu.h"
#include "host/script_host.h"
#include "host/test_support.h"

namespace norva {
namespace {

using testing::ReadFile;
using testing::WriteFile;

class EntryTextTest : public ::testing::Test {
 protected:
  testing::ScopedTempDir dir_;
  ScriptHost host_{""};
  Norva n_{host_};

  void SetUp() override { std::memcpy(n_.currentBankName, "First Savings                 ", 30); }

  template <typename Fn>
  bool Run(const char* keys, Fn run) {
    host_.AddKeys(keys);
    return testing::RunsToEnd([&] { run(n_); });
  }
};

TEST_F(EntryTextTest, PayeeAndCategoryRefuseControlCharacters) {
  // A Tab and a Ctrl-L in the payee, a Ctrl-A in the category: each beeps
  // and is left out.
  ASSERT_TRUE(
      Run("C10190<Enter><Enter>Gro<Tab>cer\x0c<Enter>12.50<Enter>0\x01"
          "1<Enter><Esc><Esc>",
          RunCheckbookMenu));
  const std::string trans = ReadFile("trans.fil");
  ASSERT_EQ(trans.size(), 64u);
  EXPECT_EQ(trans.substr(11, 30), "Grocer                        ");
  EXPECT_EQ(trans.substr(51, 2), "01");
  EXPECT_EQ(host_.Beeps(), 3);
}

TEST_F(EntryTextTest, RefusedKeyBlanksTheCellAtTheCursorInEntryAttr) {
  n_.config.entryAttr = 0x20;
  EXPECT_FALSE(Run("D10190<Enter>ab<Tab>", RunCheckbookMenu));
  // The memo field is at (11, 27): "ab", then the refused key's blank.
  EXPECT_EQ(host_.Text(11, 27, 3), "ab ");
  EXPECT_EQ(host_.Attr(11, 29), 0x20);
  EXPECT_EQ(host_.Video().cursorCol, 29);
  EXPECT_EQ(host_.Beeps(), 1);
}

TEST_F(EntryTextTest, CategoryCodeRefusesFFAsItsFirstByte) {
  WriteFile("tcode.fil", "");
  // FFh first is refused; the code typed after it is added as usual.
  ASSERT_TRUE(
      Run("A\xff"
          "Q<Enter>Food<Enter>E",
          [](Norva& n) { RunCategoryMenu(n); }));
  const std::string tcode = ReadFile("tcode.fil");
  ASSERT_EQ(tcode.size(), 140u);
  EXPECT_EQ(tcode.substr(0, 6), "Q Food");
  EXPECT_EQ(host_.Beeps(), 1);
}

TEST_F(EntryTextTest, BankNameRefusesControlCharacters) {
  WriteFile("bank.fil", "First Savings                 ");
  ASSERT_TRUE(Run("N1Home<Tab> Bank<Enter>E", RunBankMenu));
  EXPECT_EQ(ReadFile("bank.fil"), "Home Bank                     ");
}

TEST_F(EntryTextTest, BankMenuBoxStaysWholeUnderThePanel) {
  WriteFile("bank.fil", "First Savings                 ");
  // Every item's panel in turn, then the last one shown while it waits.
  EXPECT_FALSE(Run("<Down><Down><Down><Down><Up>", RunBankMenu));
  EXPECT_EQ(host_.Text(14, 39, 1), "\xc9");
  for (int col = 40; col < 74; ++col) EXPECT_EQ(host_.Text(14, col, 1), "\xcd") << col;
  EXPECT_EQ(host_.Text(14, 74, 1), "\xbb");
  EXPECT_EQ(host_.Attr(14, 70), n_.config.menuAttr);
  // The panel itself is where it was.
  EXPECT_EQ(host_.Text(5, 63, 17), "Displays         ");
}

}  // namespace
}  // namespace norva
