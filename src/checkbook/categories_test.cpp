/*
 * Drives the category menu and the category display window through scripted keys, then checks the
 * screen cells, beeps, leftover keys and bytes of tcode.fil. The fixture writes a one-record file
 * first, and a test that needs other contents overwrites it before the first run. Keys either lead
 * out of the menu again, or run out on purpose so that the waiting screen can be examined. Runs
 * within one test share the host and the Norva state, so beep counts add up and a display table
 * loaded by one run can still be there in the next. The two open and write failure tests build a
 * host of their own around a failing file system.
 */
#include "checkbook/categories.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/testutil.h"
#include "host/fault_file_system.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::ReadFile;
using testing::WriteFile;

using testing::CategoryBytes;
using testing::DeletedCategory;

// The record start-up writes: budgets and reserved bytes are spaces.
const std::string kDummy = CategoryBytes("01", "Dummy Category Code", ' ');

// Code i of a generated file: "AA", "AB", ... so file order is key order.
std::string CodeOf(int i) {
  // Two base-26 digits: 40 gives 40 / 26 = 1 and 40 % 26 = 14, so "BO"; 200 gives 7 and 18, so
  // "HS". Beyond 675 the first character would leave the letters.
  return {static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)};
}
std::string DescriptionOf(int i) { return "Category " + std::to_string(i); }

// Records are 140 bytes and in index order, so Categories(41).substr(20 * 140) is exactly records
// 20 to 40.
std::string Categories(int count) {
  std::string file;
  for (int i = 0; i < count; ++i) file += CategoryBytes(CodeOf(i), DescriptionOf(i));
  return file;
}

class CategoriesTest : public testing::ScreenFixture {
 protected:
  CategoriesTest() { WriteFile("tcode.fil", kDummy); }

  // Runs the category menu on `keys`, which must leave it.
  void RunMenu(std::string_view keys) {
    EXPECT_TRUE(RunScreen(keys, [&] { RunCategoryMenu(n); }));
  }
  // Runs the category menu until the keys run out, to look at the screen
  // where it waits.
  void RunMenuUntilWait(std::string_view keys) {
    // Running out of keys is the expected end here: ScriptEnded passes up through the menu at its
    // next wait, and the screen stays as it was at that moment.
    host.AddKeys(keys);
    EXPECT_THROW(RunCategoryMenu(n), ScriptEnded);
    // The exception can cut a run off while a screen is still saved, so the level is put back by
    // hand before the next run needs a slot.
    n.saveLevel = 0;
  }
  // Opens the window directly, without the menu, so no menu action can release the table between
  // two calls.
  void WindowUntilWait(std::string_view keys) {
    host.AddKeys(keys);
    EXPECT_THROW(ShowCategoryWindow(n), ScriptEnded);
    n.saveLevel = 0;
  }
  // Reads a fixed 30 cells, which is why expected messages are padded with blanks to that width.
  // The padding also shows that no tail of a longer message is left behind.
  std::string Message() const { return host.Text(23, 3, 30); }
};

TEST_F(CategoriesTest, MenuScreen) {
  RunMenuUntilWait("");
  EXPECT_EQ(host.Text(1, 25, 14), "CATEGORY CODES");
  EXPECT_EQ(host.Text(1, 75, 3), "T01");
  EXPECT_EQ(host.Text(8, 2, 13), "Key in letter");
  EXPECT_EQ(host.Text(11, 2, 11), "press ENTER");
  EXPECT_EQ(host.Text(5, 23, 34), "A - Add Category                  ");
  EXPECT_EQ(host.Text(9, 23, 34), "S - Sort Category File            ");
  EXPECT_EQ(host.Text(10, 23, 34), "H - HELP                     (F1) ");
  EXPECT_EQ(host.Text(11, 23, 34), "E - Return to Prior Menu (ESCape) ");
  EXPECT_EQ(host.Video().cursorRow, 12);
  EXPECT_EQ(host.Video().cursorCol, 2);
}

// --- Add ----------------------------------------------------------------------

TEST_F(CategoriesTest, AddAppendsRecordWithZeroBudgetsAndReservedTail) {
  // The first A is the menu letter and FD the code. After the description the menu is back, so E
  // leaves it; were the code asked again, E would be taken as a code.
  RunMenu("AFD<Enter>Food and Groceries<Enter>E");
  EXPECT_EQ(ReadFile("tcode.fil"),
            kDummy + "FD" + "Food and Groceries            " + std::string(108, '0'));
  EXPECT_EQ(host.Beeps(), 0);
}

TEST_F(CategoriesTest, OneCharacterCodeIsPaddedAndCaseMatters) {
  // The menu letter comes first each time, so the codes typed are "A" and "a". Both are accepted,
  // so neither counts as a duplicate of the other.
  RunMenu(
      "AA<Enter>Auto<Enter>"
      "Aa<Enter>apples<Enter>E");
  EXPECT_EQ(ReadFile("tcode.fil"),
            kDummy + CategoryBytes("A", "Auto") + CategoryBytes("a", "apples"));
}

TEST_F(CategoriesTest, DuplicateCodeIsRefusedAndAskedAgain) {
  RunMenuUntilWait("A01<Enter>");
  EXPECT_EQ(Message(), "Duplicate Category Code       ");
  EXPECT_EQ(host.Beeps(), 1);
  EXPECT_EQ(host.Text(7, 15, 13), "Category Code");
  const auto& cells = host.Video().cells;
  // Cells are indexed row * 80 + column. The double-line corners put the box at rows 5 to 11 and
  // columns 13 to 65; its shadow falls one row below and one column to the right.
  EXPECT_EQ(cells[5 * 80 + 13], (Cell{0xC9, n.config.entryAttr}));
  EXPECT_EQ(cells[11 * 80 + 65], (Cell{0xBC, n.config.entryAttr}));
  EXPECT_EQ(host.Attr(12, 15), 0x00);  // shadow
  EXPECT_EQ(host.Attr(12, 65), 0x00);
  EXPECT_EQ(host.Attr(6, 66), 0x00);
  // The refused 01 is gone from the field, and the cursor is back on its first cell for another
  // code.
  EXPECT_EQ(host.Text(8, 33, 2), "--");
  EXPECT_EQ(host.Text(14, 15, 33), "Enter Category Code, press enter.");
  EXPECT_EQ(host.Video().cursorRow, 7);
  EXPECT_EQ(host.Video().cursorCol, 33);

  // A duplicate typed in the same visit as the add it repeats is caught too.
  RunMenu(
      "AXY<Enter>One<Enter>"
      "AXY<Enter><Esc>E");
  EXPECT_EQ(ReadFile("tcode.fil"), kDummy + CategoryBytes("XY", "One"));
}

TEST_F(CategoriesTest, EmptyDescriptionAndEscapeDoNotAdd) {
  // Enter on an empty description asks again; Escape there goes back to the
  // code; an empty code redraws; Escape at the code leaves without a write.
  RunMenu("AQQ<Enter><Enter><Esc><Enter><Esc>E");
  EXPECT_EQ(ReadFile("tcode.fil"), kDummy);
}

TEST_F(CategoriesTest, DeleteMarksRecordAndCodeCanBeAddedAgain) {
  WriteFile("tcode.fil", kDummy + CategoryBytes("FD", "Food"));
  RunMenu(
      "LFD<Enter>"
      "AFD<Enter>Food again<Enter>E");
  // Deletion marks the record in place and the new one is appended, so the file grows to three
  // records instead of reusing the freed one.
  EXPECT_EQ(ReadFile("tcode.fil"), kDummy + DeletedCategory(CategoryBytes("FD", "Food")) +
                                       CategoryBytes("FD", "Food again"));
}

TEST_F(CategoriesTest, DeletedRecordIsNeverFound) {
  // The deleted record comes first, so a lookup that ignored the mark would find it at once.
  WriteFile("tcode.fil", DeletedCategory(CategoryBytes("FD", "Food")) + kDummy);
  RunMenuUntilWait("CFD<Enter>");
  EXPECT_EQ(Message(), "Unknown Catetory Code         ");
  RunMenuUntilWait("LFD<Enter>");
  EXPECT_EQ(Message(), "Unknown Catetory Code         ");
  EXPECT_EQ(ReadFile("tcode.fil"), DeletedCategory(CategoryBytes("FD", "Food")) + kDummy);
}

// --- Change -------------------------------------------------------------------

TEST_F(CategoriesTest, ChangeReplacesDescriptionAndKeepsBudgets) {
  // Code and description take 2 + 30 = 32 bytes; the remaining 108 are filled with 7 so that a
  // change that reset them to zeros or blanks would show.
  std::string budgets = CategoryBytes("FD", "Food", '7').substr(32);
  WriteFile("tcode.fil", kDummy + "FD" + std::string("Food", 4) + std::string(26, ' ') + budgets);
  // An empty entry first redraws with a blank description.
  RunMenu("CFD<Enter><Enter>Groceries<Enter>E");
  EXPECT_EQ(ReadFile("tcode.fil"), kDummy + "FD" + "Groceries                     " + budgets);
}

TEST_F(CategoriesTest, ChangeRefusesEmptyAndUnknownCodesOnFreshScreen) {
  struct Case {
    const char* keys;
    const char* message;
  } cases[] = {{"C<Enter>", "Invalid Category Code         "},
               {"CZZ<Enter>", "Unknown Catetory Code         "},
               {"L<Enter>", "Invalid Category Code         "},
               {"LZZ<Enter>", "Unknown Catetory Code         "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The count runs on through the loop, so each case is measured from its own start.
    int beeps = host.Beeps();
    RunMenuUntilWait(c.keys);
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(host.Beeps(), beeps + 1);
    EXPECT_EQ(host.Text(1, 25, 20), "CATEGORY MAINT      ");
    EXPECT_EQ(host.Text(7, 1, 33), "Enter Category Code, press enter.");
    EXPECT_EQ(host.Video().cursorCol, 48);
  }
  EXPECT_EQ(ReadFile("tcode.fil"), kDummy);
}

// Escape drops the description typed so far, even though New was already in the field.
TEST_F(CategoriesTest, ChangeEscapeLeavesFileAsItWas) {
  RunMenu("C01<Enter>New<Esc>E");
  EXPECT_EQ(ReadFile("tcode.fil"), kDummy);
}

// --- Sort ---------------------------------------------------------------------

TEST_F(CategoriesTest, SortOrdersByCodeDropsDeletedAndKeepsBackup) {
  // The order is by byte value, so lower-case "a" (0x61) sorts after "ZZ" (0x5A). The backup is
  // the old file byte for byte, including the deleted MM record that the sorted file loses.
  const std::string before = CategoryBytes("ZZ", "Last") +
                             DeletedCategory(CategoryBytes("MM", "Gone")) +
                             CategoryBytes("AA", "First") + CategoryBytes("a", "Lower");
  WriteFile("tcode.fil", before);
  RunMenu("SE");
  EXPECT_EQ(ReadFile("tcode.fil"), CategoryBytes("AA", "First") + CategoryBytes("ZZ", "Last") +
                                       CategoryBytes("a", "Lower"));
  EXPECT_EQ(ReadFile("tcode.bak"), before);
  EXPECT_EQ(host.Beeps(), 0);
}

TEST_F(CategoriesTest, SortFailureIsReportedOnTheMenu) {
  // Requests of 64016 bytes or more fail, which stops the sort, while smaller ones still succeed
  // and the menu can go on working.
  host.SetAllocationFails([](size_t bytes) { return bytes >= 64016; });
  RunMenuUntilWait("S");
  EXPECT_EQ(Message(), "error in sort routine         ");
  EXPECT_EQ(host.Beeps(), 1);
  EXPECT_EQ(host.Text(1, 25, 20), "CATEGORY CODES      ");
  EXPECT_EQ(ReadFile("tcode.fil"), kDummy);
}

// --- Limits and failures ------------------------------------------------------

TEST_F(CategoriesTest, AddStopsWhenDisplayTableIsFull) {
  // The list takes 201 codes: with 200 in the file one more add succeeds, and the next A is
  // refused at the menu before a code is asked. Codes starting with "!" cannot collide with the
  // generated letters.
  WriteFile("tcode.fil", Categories(200));
  RunMenu("A!!<Enter>Last one<Enter>E");
  EXPECT_EQ(host.Beeps(), 0);
  RunMenuUntilWait("A");
  EXPECT_EQ(Message(), "Category Code Table Full      ");
  EXPECT_EQ(host.Beeps(), 1);
  EXPECT_EQ(ReadFile("tcode.fil"), Categories(200) + CategoryBytes("!!", "Last one"));

  // A deleted category frees its place again.
  RunMenu("LAA<Enter>A!#<Enter>Again<Enter>E");
  // Deleting AA leaves 200 live codes, but its record stays in the file. The new one is therefore
  // the 202nd record, at byte 201 * 140 = 28140.
  EXPECT_EQ(ReadFile("tcode.fil").substr(201 * 140), CategoryBytes("!#", "Again"));
}

TEST_F(CategoriesTest, OpenFailureShowsOpenErrorAndReturns) {
  auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  faults->FailOpen(1, "tcode");
  ScriptHost faulty("x", std::move(faults));
  Norva m(faulty);
  RunCategoryMenu(m);
  EXPECT_EQ(faulty.Text(5, 10, 20), "Open Error TRANS.FIL");
  // The one key answered the wait after the message. Had the menu gone on to ask for a choice, the
  // script would have ended with an exception instead.
  EXPECT_EQ(faulty.KeysLeft(), 0u);
}

TEST_F(CategoriesTest, FailedAppendIsReportedAndCodeNotTaken) {
  auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  // Taken before the move, because the host owns the file system afterwards; the pointer is good
  // as long as the host lives.
  FaultFileSystem* f = faults.get();
  ScriptHost faulty("AQQ<Enter>Lost<Enter>", std::move(faults));
  Norva m(faulty);
  f->FailWrite(1, WriteFault::kNothing, "tcode");
  EXPECT_THROW(RunCategoryMenu(m), ScriptEnded);
  EXPECT_EQ(faulty.Text(23, 3, 21), "Write Error TCODE.FIL");
  EXPECT_EQ(faulty.Beeps(), 1);
  EXPECT_EQ(ReadFile("tcode.fil"), kDummy);

  // In one visit: the code was not taken into the list, so a second try
  // is no duplicate.
  f->FailWrite(1, WriteFault::kNothing, "tcode");
  // The armed failure hits one write, so the first QQ is lost and the second is stored. Two beeps
  // in total, one for each failed write, show that no duplicate message came between.
  faulty.AddKeys("AQQ<Enter>Lost<Enter>AQQ<Enter>Kept<Enter>E");
  m.saveLevel = 0;
  RunCategoryMenu(m);
  EXPECT_EQ(ReadFile("tcode.fil"), kDummy + CategoryBytes("QQ", "Kept"));
  EXPECT_EQ(faulty.Beeps(), 2);
}

// --- The display window -------------------------------------------------------

TEST_F(CategoriesTest, WindowOf41CategoriesPagesToAnEmptyLastPage) {
  // A page has 21 rows, 3 to 23, with two entries each. Entry i stands on row 3 + i / 2, so entry
  // 40 lands on row 23. Reaching that last row is enough to make the window offer another page,
  // though nothing is left to show.
  WriteFile("tcode.fil", Categories(20) + DeletedCategory(CategoryBytes("XX", "Hidden")) +
                             Categories(41).substr(20 * 140));
  WindowUntilWait("");
  EXPECT_EQ(host.Text(1, 25, 16), "CATEGORY DISPLAY");
  EXPECT_EQ(host.Text(1, 75, 3), "T03");
  EXPECT_EQ(host.Text(3, 0, 80),
            " AA Category 0" + std::string(26, ' ') + " AB Category 1" + std::string(26, ' '));
  EXPECT_EQ(host.Text(12, 1, 14), "AS Category 18");
  EXPECT_EQ(host.Text(12, 41, 14), "AT Category 19");
  EXPECT_EQ(host.Text(13, 1, 14), "AU Category 20");  // the deleted record is skipped
  EXPECT_EQ(host.Text(23, 1, 14), "BO Category 40");
  EXPECT_EQ(host.Text(23, 40, 40), std::string(40, ' '));
  EXPECT_EQ(host.Text(24, 5, 20), "Press Enter for More");
  EXPECT_EQ(host.Attr(24, 5), n.config.normalAttr | 0x08);
  EXPECT_EQ(host.Video().cursorCol, 50);

  WindowUntilWait("<Enter>");
  for (int row = 3; row < 24; ++row) EXPECT_EQ(host.Row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(host.Text(24, 5, 21), "Press Enter to Return");
  // The number is the capacity of the table, not the 41 codes loaded.
  EXPECT_EQ(host.Text(24, 40, 28), "Maximum Category Codes 00201");
  EXPECT_EQ(host.Video().cursorCol, 70);
}

TEST_F(CategoriesTest, WindowOf40CategoriesFitsOnePage) {
  WriteFile("tcode.fil", Categories(40));
  WindowUntilWait("");
  // Entry 39 is on row 3 + 19 = 22; row 23 stays unused, so the first page is also the last.
  EXPECT_EQ(host.Text(22, 41, 14), "BN Category 39");
  EXPECT_EQ(host.Row(23), std::string(80, ' '));
  EXPECT_EQ(host.Text(24, 5, 21), "Press Enter to Return");
}

TEST_F(CategoriesTest, WindowEndsAfterItsLastEntryWhenFileHoldsMore) {
  WriteFile("tcode.fil", Categories(203));
  // 201 entries: four full pages of 42, then 17 on the fifth, the last of
  // them alone in its row.
  WindowUntilWait("<Enter><Enter><Enter><Enter>");
  // Four pages take 4 * 42 = 168 entries. The other 33 need 17 rows, 3 to 19, with entry 200 alone
  // on the left; records 201 and 202 of the file do not appear.
  EXPECT_EQ(host.Text(19, 1, 15), CodeOf(200) + " " + DescriptionOf(200));
  EXPECT_EQ(host.Text(19, 41, 30), std::string(30, ' '));
  EXPECT_EQ(host.Row(20), std::string(80, ' '));
  EXPECT_EQ(host.Text(24, 5, 21), "Press Enter to Return");
}

TEST_F(CategoriesTest, WindowFromFieldRestoresScreenAndCursorAndKeepsTable) {
  ClearScreen(n);
  PutText(n, "Category -->", 10, 5);
  SetCursor(n, 10, 20);
  // A copy, not a reference, so it keeps the cells and cursor from before the window draws over
  // them.
  const VideoBuffer before = host.Video();

  // An extended key at the pause is taken whole.
  host.AddKeys("<Down>");
  ShowCategoryWindow(n);
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_EQ(host.Video().cells, before.cells);
  EXPECT_EQ(host.Video().cursorRow, 10);
  EXPECT_EQ(host.Video().cursorCol, 20);
  EXPECT_EQ(n.saveLevel, 0);

  // Kept between uses: the file is not read again.
  WriteFile("tcode.fil", CategoryBytes("NW", "New"));
  WindowUntilWait("");
  EXPECT_EQ(host.Text(3, 1, 22), "01 Dummy Category Code");

  // Until a maintenance action gives it back.
  ReleaseCategoryWindow(n);
  WindowUntilWait("");
  EXPECT_EQ(host.Text(3, 1, 6), "NW New");
}

TEST_F(CategoriesTest, MenuActionsReleaseTheTable) {
  // The first D loads the table before the add. If Add did not release it, the second D would
  // still show the old list without QQ.
  RunMenuUntilWait("D<Enter>AQQ<Enter>Added<Enter>D");
  EXPECT_EQ(host.Text(3, 1, 22), "01 Dummy Category Code");
  EXPECT_EQ(host.Text(3, 41, 8), "QQ Added");
}

TEST_F(CategoriesTest, WindowWithoutMemorySaysSoAndChangesNothing) {
  // Fails requests of exactly this size and no others, so just the window's table is refused.
  host.SetAllocationFails([](size_t bytes) { return bytes == 6448; });
  ClearScreen(n);
  PutText(n, "Category -->", 10, 5);
  SetCursor(n, 10, 20);
  const VideoBuffer before = host.Video();

  WindowUntilWait("");
  EXPECT_EQ(Message(), "Not Enough Storage for Display");
  EXPECT_EQ(host.Beeps(), 1);
  EXPECT_EQ(host.Text(10, 5, 12), "Category -->");
  EXPECT_FALSE(CategoryWindowKept(n));

  // The run above was cut off at the pause and never restored the screen, so it is put back by
  // hand before the complete call.
  host.Video() = before;
  host.AddKeys("<Enter>");
  ShowCategoryWindow(n);
  EXPECT_EQ(host.Video().cells, before.cells);
  EXPECT_EQ(host.Video().cursorCol, 20);
  // Nothing is kept after a failed load, so the next call tries again instead of showing an empty
  // table.
  EXPECT_FALSE(CategoryWindowKept(n));
  EXPECT_EQ(ReadFile("tcode.fil"), kDummy);

  // Memory again: the next call loads and shows the table.
  host.SetAllocationFails(nullptr);
  WindowUntilWait("");
  EXPECT_EQ(host.Text(3, 1, 22), "01 Dummy Category Code");
}

}  // namespace
}  // namespace norva
