/*
 * Drives the screen functions against a scripted host and reads characters, attributes, cursor and
 * beeps back from it. Most tests clear the screen first, so that cells a call should leave alone
 * have a known value to compare with. Text reads a cleared cell as a space although it holds 00h,
 * so telling the two apart takes a look at the cell itself.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/script_host.h"

namespace norva {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  // host_ must stay declared before n_, because members are built in declaration order and n_ is
  // constructed from host_.
  ScriptHost host_;
  Norva n_{host_};
};

TEST_F(ScreenTest, RunsWrapToNextRowAndStopAtScreenEnd) {
  ClearScreen(n_);
  // One cell more than a row, so the last x must land in column 0 of row 6.
  FillChars(n_, 5, 0, 81, 'x');
  EXPECT_EQ(host_.Row(5), std::string(80, 'x'));
  EXPECT_EQ(host_.Text(6, 0, 2), "x ");
  PutText(n_, "abc", 5, 10, 0);  // length 0 writes nothing
  EXPECT_EQ(host_.Text(5, 10, 1), "x");
  PutText(n_, "tail", 24, 78);  // cut at the last cell, nothing past it
  EXPECT_EQ(host_.Text(24, 78, 2), "ta");
  EXPECT_EQ(host_.Video().cells[0].ch, 0x00);  // cleared cells hold 00h, not a space
}

TEST_F(ScreenTest, AttributeOperations) {
  n_.config = kColourOn;
  ClearScreen(n_);
  EXPECT_EQ(host_.Attr(12, 40), 0x1E);
  SetAttr(n_, 0, 0, 2, 0x70);
  HighlightText(n_, 0, 0, 3);
  EXPECT_EQ(host_.Attr(0, 0), 0x78);
  // The third cell still has 1Eh from the clear, and bit 3 is already set in it.
  EXPECT_EQ(host_.Attr(0, 2), 0x1E);  // bright already
  HighlightText(n_, 1, 0, 0);
  EXPECT_EQ(host_.Attr(1, 0), 0x1E);
  SetPlainAttr(n_, 2, 0, 1);
  EXPECT_EQ(host_.Attr(2, 0), 0x07);
  EXPECT_EQ(HighlightAttr(0x07), 0x70);
  // Swapping the halves of 2Fh gives F2h, and clearing bit 7 leaves 72h.
  EXPECT_EQ(HighlightAttr(0x2F), 0x72);
}

TEST_F(ScreenTest, BoxFrameAndInteriorUntouched) {
  ClearScreen(n_);
  PutText(n_, "in", 3, 3);
  DrawBox(n_, 2, 2, 4, 5, 0x4F);
  EXPECT_EQ(host_.Text(2, 2, 4), "\xC9\xCD\xCD\xBB");
  EXPECT_EQ(host_.Text(3, 2, 4), "\xBAin\xBA");
  EXPECT_EQ(host_.Text(4, 2, 4), "\xC8\xCD\xCD\xBC");
  EXPECT_EQ(host_.Attr(4, 5), 0x4F);
  // The inner cell keeps the attribute that ClearScreen gave it.
  EXPECT_EQ(host_.Attr(3, 3), 0x07);
}

TEST_F(ScreenTest, TitleOverwritesVersionAndShowsDate) {
  host_.SetDate({2001, 2, 3});
  // Must run before ShowTitle, which only copies the display field and does not ask the host for
  // the date.
  ReadSystemDate(n_);
  EXPECT_EQ(std::string(n_.dates.display, 8), "02/03/01");
  EXPECT_EQ(std::string(n_.dates.compact, 6), "020301");
  ClearScreen(n_);
  ScreenTitle title = MakeTitle("NORVA xxx   TRANSACTION MENU    A01  ");
  ShowTitle(n_, title);
  EXPECT_EQ(std::string(title.text + 6, 5), "3.1  ");
  EXPECT_EQ(host_.Text(1, 1, 12), "NORVA 3.1   ");
  EXPECT_EQ(host_.Text(1, 25, 20), "TRANSACTION MENU    ");
  EXPECT_EQ(host_.Text(1, 54, 8), "02/03/01");
  EXPECT_EQ(host_.Text(1, 75, 5), "A01  ");
  EXPECT_EQ(host_.Text(2, 1, 79), std::string(79, '\xC4'));
  // The rule covers columns 1 to 79, so column 0 stays as cleared.
  EXPECT_EQ(host_.Text(2, 0, 1), " ");
}

TEST_F(ScreenTest, MessageBoxShowAndClear) {
  n_.config = kColourOn;
  ClearScreen(n_);
  ShowError(n_, "Invalid Response");
  EXPECT_EQ(host_.Beeps(), 1);
  EXPECT_EQ(host_.Text(22, 1, 1), "\xC9");
  EXPECT_EQ(host_.Text(24, 34, 1), "\xBC");
  // One blank, the message padded to 30 characters and one more blank make up the 32 inner cells.
  EXPECT_EQ(host_.Text(23, 2, 32), " Invalid Response               ");
  EXPECT_EQ(host_.Attr(23, 2), 0x4F);
  ClearMessage(n_);
  for (int r = 22; r <= 24; ++r) {
    EXPECT_EQ(host_.Text(r, 1, 34), std::string(34, ' '));
    EXPECT_EQ(host_.Attr(r, 1), 0x1E);
    EXPECT_EQ(host_.Attr(r, 34), 0x1E);
  }
}

TEST_F(ScreenTest, SelectionListGeometry) {
  std::string lines =
      std::string(36, 'a') + std::string(36, 'b') + std::string(36, 'c') + std::string(36, 'd');
  // Four lines put the bottom edge on row 4 + 6 = 10 and the prompt on row 4 + 8 = 12.
  ShowSelectionList(n_, lines.data(), 4, 36);
  EXPECT_EQ(host_.Text(5, 20, 1), "\xC9");
  EXPECT_EQ(host_.Text(10, 60, 1), "\xBC");
  EXPECT_EQ(host_.Text(6, 22, 36), std::string(36, 'a'));
  EXPECT_EQ(host_.Text(9, 22, 36), std::string(36, 'd'));
  EXPECT_EQ(host_.Text(12, 22, 19), "Enter Selection -->");
  EXPECT_EQ(host_.Attr(12, 22), 0x0F);
  EXPECT_EQ(host_.Video().cursorRow, 12);
  EXPECT_EQ(host_.Video().cursorCol, 43);
}

TEST_F(ScreenTest, SaveRestoreStackTwoDeep) {
  ClearScreen(n_);
  PutText(n_, "one", 0, 0);
  SaveScreen(n_);
  PutText(n_, "two", 0, 0);
  // Changing an attribute as well shows that a save keeps whole cells, not just their characters.
  SetAttr(n_, 0, 0, 1, 0x4F);
  SaveScreen(n_);
  PutText(n_, "xxx", 0, 0);
  RestoreScreen(n_);
  EXPECT_EQ(host_.Text(0, 0, 3), "two");
  EXPECT_EQ(host_.Attr(0, 0), 0x4F);
  RestoreScreen(n_);
  EXPECT_EQ(host_.Text(0, 0, 3), "one");
  // The level went 1, 2 on the saves and 1, 0 on the restores.
  EXPECT_EQ(n_.saveLevel, 0);
}

TEST_F(ScreenTest, BankNameIsBright) {
  ClearScreen(n_);
  std::memcpy(n_.currentBankName, "First National Savings Bank   ", 30);
  ShowBankName(n_);
  EXPECT_EQ(host_.Text(3, 1, 30), "First National Savings Bank   ");
  EXPECT_EQ(host_.Attr(3, 1), 0x0F);
}

}  // namespace
}  // namespace norva
