#include "ui/menu_driver.h"

#include <gtest/gtest.h>

#include <utility>

#include "console/screen.h"
#include "host/script_host.h"

namespace norva {
namespace {

constexpr MenuItem kItems[] = {
    {"A - First", 'A', 0x3C, {"first panel"}},
    {"B - Second", 'B', 0x3D, {"second panel", "line two"}},
    {"C - Third", 'C', 0x3D, {"third panel"}},
    {"H - Help", 'H', 0x3B, {}},
    {"X - Exit", 'X', 0x1B, {}},
};
constexpr MenuTable kTable{20, 4, 10, kItems};

struct MenuRunResult {
  int choice;
  int beeps;
};

MenuRunResult RunKeys(const char* keys) {
  ScriptHost host(keys);
  Norva n(host);
  int choice = RunMenu(n, kTable);
  return {choice, host.Beeps()};
}

TEST(MenuDriver, SelectsItemsByKey) {
  struct Case {
    const char* keys;
    int choice;
    int beeps;
  } cases[] = {
      {"b", 1, 0},                    // lower case selects like upper case
      {"C", 2, 0},                    //
      {"<F3>", 1, 0},                 // a shared function key picks the first item carrying it
      {"<Enter>", 0, 0},              // Enter on a fresh menu runs item 0
      {"<Down><Down><Enter>", 2, 0},  //
      {"<Up><Enter>", 0, 0},          // no wrap at the top
      {"<Down><Down><Down><Down><Down><Down><Enter>", 4, 0},  // nor at the bottom
      {"p<Enter>", 1, 0},         // 'P' is the Down arrow's code when no item claims it
      {"<Down>-", 1, 0},          // '-' is Enter's code once bit 5 is cleared
      {"<Esc>", kMenuEscape, 0},  //
      {"7<F10><Right>A", 0, 3},   // digits and unclaimed keys are refused
  };
  for (const Case& c : cases) {
    MenuRunResult r = RunKeys(c.keys);
    EXPECT_EQ(r.choice, c.choice) << c.keys;
    EXPECT_EQ(r.beeps, c.beeps) << c.keys;
  }
}

TEST(MenuDriver, DrawsFrameLabelsHighlightAndPanel) {
  ScriptHost host("<Down>");
  Norva n(host);
  n.config = kColourOn;
  EXPECT_THROW(RunMenu(n, kTable), ScriptEnded);
  EXPECT_EQ(host.Text(4, 10, 1), "\xC9");
  EXPECT_EQ(host.Text(10, 31, 1), "\xBC");  // (T + n + 1, C + L + 1)
  EXPECT_EQ(host.Text(6, 11, 20), "B - Second          ");
  EXPECT_EQ(host.Attr(5, 11), 0x2F);  // item 0 back in menuAttr
  EXPECT_EQ(host.Attr(6, 11), 0x72);  // highlight: halves exchanged, blink cleared
  EXPECT_EQ(host.Attr(6, 30), 0x72);
  EXPECT_EQ(host.Text(5, 37, 17), "second panel     ");
  EXPECT_EQ(host.Text(6, 37, 17), "line two         ");
}

TEST(MenuDriver, InvalidResponseShownUntilNextKey) {
  ScriptHost host("9");
  Norva n(host);
  EXPECT_THROW(RunMenu(n, kTable), ScriptEnded);
  EXPECT_EQ(host.Text(23, 3, 30), "Invalid Response              ");
  EXPECT_EQ(host.Beeps(), 1);

  host.AddKeys("<Up>");  // refused too, but first it clears the box
  EXPECT_THROW(RunMenu(n, kTable), ScriptEnded);
  EXPECT_EQ(host.Text(23, 3, 30), std::string(30, ' '));
  EXPECT_EQ(host.Attr(23, 3), n.config.normalAttr);
}

TEST(MenuDriver, PlainMenuWritesNoPanel) {
  ScriptHost host("");
  Norva n(host);
  ClearScreen(n);
  EXPECT_THROW(RunMenuPlain(n, kTable), ScriptEnded);
  EXPECT_EQ(host.Text(5, 37, 17), std::string(17, ' '));
}

// A table of entries is read through its items: the labels shown, the
// letters and function keys matched, the chosen index that of the entry.
TEST(MenuDriver, EntriesTableChoosesItsEntry) {
  using Action = int (*)();
  static constexpr MenuEntry<Action> kEntries[] = {
      {{"A - First", 'A', key::kF2}, [] { return 10; }},
      {{"B - Second", 'B', key::kF3}, [] { return 20; }},
      {{"X - Exit", 'X', kNoFunctionKey}, [] { return 30; }},
  };
  constexpr MenuTable kEntriesTable{20, 4, 10, kEntries};
  for (const auto& [keys, action] :
       {std::pair{"b", 20}, std::pair{"<F3>", 20}, std::pair{"<Down><Down><Enter>", 30}}) {
    ScriptHost host(keys);
    Norva n(host);
    const int choice = RunMenuPlain(n, kEntriesTable);
    ASSERT_GE(choice, 0) << keys;
    EXPECT_EQ(kEntries[choice].action(), action) << keys;
    EXPECT_EQ(host.Text(6, 11, 20), "B - Second          ") << keys;
  }
}

// The guide writes its text alone or padded to 18 cells with spaces, from
// the row asked, and leaves the cursor at (12, 2).
TEST(MenuDriver, GuideTextOrPaddedFields) {
  struct Case {
    int topRow;
    GuideCells cells;
    uint8_t after;  // the cell behind "press ENTER" (column 13)
  } cases[] = {{8, GuideCells::kPadded, ' '}, {8, GuideCells::kText, 0}, {5, GuideCells::kText, 0}};
  for (const Case& c : cases) {
    ScriptHost host("");
    Norva n(host);
    ClearScreen(n);
    ShowMenuGuide(n, c.topRow, c.cells);
    EXPECT_EQ(host.Text(c.topRow, 2, 13), "Key in letter") << c.topRow;
    EXPECT_EQ(host.Text(c.topRow + 1, 2, 16), "code or position") << c.topRow;
    EXPECT_EQ(host.Text(c.topRow + 2, 2, 13), "highlight and") << c.topRow;
    EXPECT_EQ(host.Text(c.topRow + 3, 2, 11), "press ENTER") << c.topRow;
    const auto cell = [&](int row, int col) { return host.Video().cells[row * kScreenCols + col]; };
    EXPECT_EQ(cell(c.topRow + 3, 13).ch, c.after) << c.topRow;
    EXPECT_EQ(cell(c.topRow + 3, 19).ch, c.after) << c.topRow;
    EXPECT_EQ(cell(c.topRow + 3, 20).ch, 0) << c.topRow;  // past the field
    EXPECT_EQ(cell(c.topRow - 1, 2).ch, 0) << c.topRow;
    EXPECT_EQ(host.Video().cursorRow, 12);
    EXPECT_EQ(host.Video().cursorCol, 2);
  }
}

}  // namespace
}  // namespace norva
