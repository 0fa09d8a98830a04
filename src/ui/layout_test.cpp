/*
 * Checks the layout helpers by their results: the title record and padded fields as bytes, boxes
 * and a whole screen table as cells of a ScriptHost. Tests that draw build their own host and
 * Norva, so no screen state passes between them. Several expected cells lie on both sides of an
 * edge, which catches a range that is one off.
 */
#include "ui/layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/script_host.h"

namespace norva {
namespace {

TEST(Layout, TitleRecordIsBuiltOneWay) {
  ScreenTitle t = MakeScreenTitle("CHANGE TRANSACTIONS", "A071");
  // The 19-character name gets one space to fill its 20, and the four-character id one to fill its
  // 5.
  EXPECT_EQ(std::string(t.text, 37), "NORVA xxx   CHANGE TRANSACTIONS A071 ");
  t = MakeScreenTitle("A NAME LONGER THAN TWENTY", "TOOLONG");
  // The name is cut after the T of TWENTY and the id follows without a gap, hence "TTOOLO".
  EXPECT_EQ(std::string(t.text, 37), "NORVA xxx   A NAME LONGER THAN TTOOLO");
}

TEST(Layout, BoxWithFillAndShadow) {
  ScriptHost host("");
  Norva n(host);
  n.config.entryAttr = 0x20;
  n.config.normalAttr = 0x1E;
  ClearScreen(n);
  struct Case {
    int indent;
    int firstShadowCol;
  } cases[] = {{1, 11}, {2, 12}};
  for (const Case& c : cases) {
    // The indent 1 case blackens column 11 of row 9, which must be back at 0x1E before the indent
    // 2 case checks it.
    ClearScreen(n);
    DrawLayoutBox(n, {4, 10, 8, 30, ConfigAttr::kEntry, true, true, c.indent});
    EXPECT_EQ(host.Text(4, 10, 1), "\xc9");
    EXPECT_EQ(host.Attr(6, 20), 0x20);                    // inside
    EXPECT_EQ(host.Attr(9, c.firstShadowCol - 1), 0x1E);  // row below, before the shadow
    EXPECT_EQ(host.Attr(9, c.firstShadowCol), 0x00);
    EXPECT_EQ(host.Attr(9, 31), 0x00);  // the corner cell
    EXPECT_EQ(host.Attr(9, 32), 0x1E);
    EXPECT_EQ(host.Attr(4, 31), 0x1E);  // the column starts one row down
    EXPECT_EQ(host.Attr(5, 31), 0x00);
  }
  // A shadow that would fall off the screen is left out.
  ClearScreen(n);
  // The shadow would need row 25 and column 80, so both of its parts are skipped.
  DrawLayoutBox(n, {20, 70, 24, 79, ConfigAttr::kEntry, false, true});
  EXPECT_EQ(host.Attr(21, 75), 0x1E);  // not filled
  EXPECT_EQ(host.Attr(0, 0), 0x1E);
}

TEST(Layout, ScreenTableDrawsTitleBoxesRunsAndTexts) {
  ScriptHost host("");
  Norva n(host);
  static constexpr LayoutBox kBoxes[] = {{5, 5, 9, 20, ConfigAttr::kMenu}};
  static constexpr PlacedRun kRuns[] = {{7, 7, 3, '-'}};
  static constexpr PlacedText kTexts[] = {{6, 7, "Label", 8}, {8, 7, "x"}};
  static constexpr ScreenLayout kScreen{"SOME SCREEN", "Z01", kBoxes, kRuns, kTexts};
  DrawLayout(n, kScreen);
  EXPECT_EQ(host.Text(1, 25, 20), "SOME SCREEN         ");
  EXPECT_EQ(host.Text(1, 75, 5), "Z01  ");
  EXPECT_EQ(host.Attr(5, 5), n.config.menuAttr);
  EXPECT_EQ(host.Text(7, 7, 3), "---");
  EXPECT_EQ(host.Video().cells[6 * 80 + 14].ch, ' ');  // padded to 8 cells
  // The label covers columns 7 to 14; this cell shows that the padding stops there.
  EXPECT_EQ(host.Video().cells[6 * 80 + 15].ch, 0);
  EXPECT_EQ(host.Text(8, 7, 1), "x");
}

TEST(Layout, PadIntoFillsWithSpacesAndCuts) {
  // One guard byte on either side of the 6-byte field reveals a write outside it.
  char field[6 + 2];
  std::memset(field, '#', sizeof field);
  PadInto("ab", field + 1, 6);
  EXPECT_EQ(std::string(field, 8), "#ab    #");
  PadInto("abcdefgh", field + 1, 6);
  EXPECT_EQ(std::string(field, 8), "#abcdef#");
}

}  // namespace
}  // namespace norva
