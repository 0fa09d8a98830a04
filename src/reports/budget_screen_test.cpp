#include "reports/budget_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/fault_file_system.h"
#include "host/forwarding_file_system.h"
#include "reports/budgets.h"
#include "reports/testutil.h"

namespace norva {
namespace {

using testing::Category;
using testing::ReadFile;
using testing::SameBudgets;
using testing::WriteFile;

constexpr uint8_t kNormal = 0x07;
constexpr uint8_t kMenu = 0x30;
constexpr uint8_t kEntry = 0x1E;
constexpr uint8_t kReverse = 0x61;  // kEntry's halves exchanged

// Twelve budgets from their values, January first.
std::string Budgets(const std::vector<std::string>& months) {
  std::string b;
  for (const std::string& m : months) b += std::string(7 - m.size(), '0') + m;
  EXPECT_EQ(b.size(), 84u);
  return b;
}

const std::string kFood = Category("FD", "Food and groceries",
                                   Budgets({"100", "0", "9500000", "1", "22", "333", "4444",
                                            "55555", "666666", "7", "0", "1234567"}));

// Enter for each of `count` months: each keeps its value.
std::string Keep(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "<Enter>";
  return keys;
}

// tcode.fil's handles as the budget menu opens and closes them.
class TrackedFiles : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  OpenResult Open(const std::string& name, std::unique_ptr<File>* file) override {
    return Track(name, ForwardingFileSystem::Open(name, file), file);
  }
  OpenResult OpenForReading(const std::string& name, std::unique_ptr<File>* file) override {
    return Track(name, ForwardingFileSystem::OpenForReading(name, file), file);
  }
  OpenResult Create(const std::string& name, std::unique_ptr<File>* file) override {
    return Track(name, ForwardingFileSystem::Create(name, file), file);
  }

  int opens = 0;     // tcode.fil opened
  int live = 0;      // tcode.fil handles open now
  int mostLive = 0;  // the most open at once
  std::vector<int> liveAtOpen;

 private:
  class Handle : public ForwardingFile {
   public:
    Handle(std::unique_ptr<File> file, TrackedFiles& owner)
        : ForwardingFile(std::move(file)), owner_(owner) {
      ++owner_.live;
      owner_.mostLive = std::max(owner_.mostLive, owner_.live);
    }
    ~Handle() override { --owner_.live; }

   private:
    TrackedFiles& owner_;
  };

  OpenResult Track(const std::string& name, OpenResult result, std::unique_ptr<File>* file) {
    if (*file && name == "tcode.fil") {
      ++opens;
      liveAtOpen.push_back(live);
      *file = std::make_unique<Handle>(std::move(*file), *this);
    }
    return result;
  }
};

class BudgetScreenTest : public testing::ReportTest {
 protected:
  bool RunMenu(const std::string& keys, std::unique_ptr<FileSystem> files = NewPosixFileSystem()) {
    return Run(
        keys,
        [](Norva& n) {
          n.config.normalAttr = kNormal;
          n.config.menuAttr = kMenu;
          n.config.entryAttr = kEntry;
          RunBudgetMenu(n);
        },
        std::move(files));
  }
  std::string Cell(int row, int col) const { return host_->Text(row, col, 1); }
};

TEST_F(BudgetScreenTest, DisplayShowsTheGridOfTwelveMonths) {
  WriteFile("tcode.fil", Category("AB", "Other") + kFood);
  ASSERT_FALSE(RunMenu("DFD<Enter>"));
  EXPECT_EQ(Id(), "U03  ");
  EXPECT_EQ(host_->Text(1, 25, 20), "   BUDGET DISPLAY   ");
  EXPECT_EQ(host_->Text(4, 30, 2), "FD");
  EXPECT_EQ(host_->Text(4, 35, 30), "Food and groceries            ");
  EXPECT_EQ(host_->Text(6, 12, 59),
            "   Jan   \xB3   Feb   \xB3   Mar   \xB3   Apr   \xB3   May   \xB3   Jun   ");
  EXPECT_EQ(host_->Text(12, 12, 59),
            "   Jul   \xB3   Aug   \xB3   Sep   \xB3   Oct   \xB3   Nov   \xB3   Dec   ");
  // Leading zeros blank, a zero budget blank, a leading 9 no sign.
  const char* const shown[12] = {"    100", "       ", "9500000", "      1", "     22", "    333",
                                 "   4444", "  55555", " 666666", "      7", "       ", "1234567"};
  for (int m = 0; m < 12; ++m) {
    EXPECT_EQ(host_->Text(m < 6 ? 9 : 15, 13 + 10 * (m % 6), 8), std::string(shown[m]) + " ") << m;
  }
  EXPECT_EQ(host_->Text(19, 12, 21), "Press enter to return");
  EXPECT_EQ(host_->Video().cursorRow, 19);

  // The frame: its corners and joins, the three rules and their crossings.
  struct Junction {
    int row, col;
    uint8_t ch;
  };
  const Junction junctions[] = {
      {5, 11, 0xC9},  {5, 21, 0xD1},  {5, 71, 0xBB},  {6, 11, 0xBA},  {17, 11, 0xC8},
      {17, 61, 0xCF}, {17, 71, 0xBC}, {7, 11, 0xC7},  {7, 12, 0xC4},  {7, 31, 0xC5},
      {7, 71, 0xB6},  {11, 11, 0xCC}, {11, 40, 0xCD}, {11, 41, 0xD8}, {11, 71, 0xB9},
      {13, 11, 0xC7}, {13, 51, 0xC5}, {13, 71, 0xB6}, {16, 61, 0xB3}, {16, 70, ' '},
  };
  for (const Junction& j : junctions) {
    EXPECT_EQ(static_cast<uint8_t>(Cell(j.row, j.col)[0]), j.ch) << j.row << "," << j.col;
  }
  // entryAttr over the whole frame, the shadow below and to the right.
  for (int row = 5; row <= 17; ++row) {
    EXPECT_EQ(host_->Attr(row, 11), kEntry) << row;
    EXPECT_EQ(host_->Attr(row, 40), kEntry) << row;
    EXPECT_EQ(host_->Attr(row, 71), kEntry) << row;
  }
  EXPECT_EQ(host_->Attr(18, 11), kNormal);
  EXPECT_EQ(host_->Attr(18, 12), 0x00);
  EXPECT_EQ(host_->Attr(18, 72), 0x00);
  EXPECT_EQ(host_->Attr(5, 72), kNormal);
  EXPECT_EQ(host_->Attr(6, 72), 0x00);
  EXPECT_EQ(host_->Attr(18, 73), kNormal);

  // Any key goes back to the code prompt; Escape there to the menu.
  ASSERT_FALSE(RunMenu("DFD<Enter><F5>"));
  EXPECT_EQ(Id(), "U01  ");
  EXPECT_EQ(host_->Text(18, 12, 26), "Enter Transaction Code -->");
  EXPECT_EQ(host_->Text(20, 12, 34), "Press ESCape to return to Menu    ");
  EXPECT_EQ(host_->Video().cursorRow, 18);
  EXPECT_EQ(host_->Video().cursorCol, 40);
  ASSERT_TRUE(RunMenu("DFD<Enter>x<Esc><Esc>"));
}

TEST_F(BudgetScreenTest, CodePromptFindsLiveCategoriesAsTyped) {
  std::string deleted = Category("XX", "Deleted");
  deleted[0] = deleted[1] = '\xFF';
  WriteFile("tcode.fil", deleted + Category("A ", "One letter") + Category("fd", "Lower") + kFood);
  struct Case {
    std::string typed;
    std::string description;  // empty: not found
  } cases[] = {
      {"A", "One letter"}, {"FD", "Food and groceries"}, {"fd", "Lower"}, {"Fd", ""}, {"XX", ""},
      {"\xFF\xFF", ""},    {"A ", "One letter"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(RunMenu("D" + c.typed + "<Enter>")) << c.typed;
    if (c.description.empty()) {
      EXPECT_EQ(Id(), "U01  ") << c.typed;
      EXPECT_EQ(host_->Text(23, 3, 26), "Transaction Code Not Found") << c.typed;
      EXPECT_EQ(host_->Beeps(), 1) << c.typed;
      EXPECT_EQ(host_->Text(18, 12, 26), "Enter Transaction Code -->");
      EXPECT_EQ(host_->Video().cursorCol, 40);
    } else {
      EXPECT_EQ(Id(), "U03  ") << c.typed;
      EXPECT_EQ(host_->Text(4, 35, c.description.size()), c.description) << c.typed;
    }
  }
  // Enter alone and a function key ask again without a word; the code
  // after a miss is found from the start of the file.
  ASSERT_FALSE(RunMenu("D<Enter><F1>ZZ<Enter>FD<Enter>"));
  EXPECT_EQ(host_->Text(4, 30, 2), "FD");
  EXPECT_EQ(host_->Beeps(), 1);
}

TEST_F(BudgetScreenTest, ChangeOfOneMonthRewritesOnlyItsSevenBytes) {
  const std::string before = Category("AB", "Other", SameBudgets("0000010")) + kFood +
                             Category("ZZ", "Last", SameBudgets("0000020"));
  WriteFile("tcode.fil", before);
  // March from 9500000 to 250; the other months keep theirs.
  ASSERT_TRUE(RunMenu("CFD<Enter>" + Keep(2) + "250<Enter>" + Keep(9) + "<Esc><Esc>"));
  std::string expected = before;
  expected.replace(140 + 32 + 2 * 7, 7, "0000250");
  EXPECT_EQ(ReadFile("tcode.fil"), expected);

  // Escape on January drops every change of the record.
  ASSERT_TRUE(RunMenu("CFD<Enter>1<Enter>2<Enter>3<Enter><Esc><Esc><Esc><Esc><Esc><Esc>"));
  EXPECT_EQ(ReadFile("tcode.fil"), expected);

  // The change is shown by the next display through the same open file.
  ASSERT_FALSE(RunMenu("CFD<Enter>" + Keep(11) + "7<Enter><Esc>DFD<Enter>"));
  EXPECT_EQ(host_->Text(15, 63, 7), "      7");
  expected.replace(140 + 32 + 11 * 7, 7, "0000007");
  EXPECT_EQ(ReadFile("tcode.fil"), expected);
}

TEST_F(BudgetScreenTest, MonthEntryAsksEachMonthInTurn) {
  WriteFile("tcode.fil", kFood);
  // January: highlighted, its Escape hint, the two guide lines.
  ASSERT_FALSE(RunMenu("CFD<Enter>"));
  EXPECT_EQ(host_->Text(19, 12, 44), "Enter monthly budget amount and press enter.");
  EXPECT_EQ(host_->Text(20, 12, 39), "Just press enter to leave amount as is.");
  EXPECT_EQ(host_->Text(21, 12, 41), "Press ESCape to return with no update.   ");
  for (int col = 13; col < 21; ++col) EXPECT_EQ(host_->Attr(9, col), kReverse) << col;
  EXPECT_EQ(host_->Attr(9, 23), kEntry);
  EXPECT_EQ(host_->Video().cursorRow, 9);
  EXPECT_EQ(host_->Video().cursorCol, 13);

  // Changed January and February, Escape on March: February again with
  // its new value, March back in entryAttr with its own.
  ASSERT_FALSE(RunMenu("CFD<Enter>5<Enter>6<Enter>12<Esc>"));
  EXPECT_EQ(host_->Text(21, 12, 41), "Press ESCape to return to previous month.");
  EXPECT_EQ(host_->Text(9, 13, 7), "      5");
  EXPECT_EQ(host_->Text(9, 23, 7), "      6");
  EXPECT_EQ(host_->Text(9, 33, 7), "9500000");
  EXPECT_EQ(host_->Attr(9, 33), kEntry);
  EXPECT_EQ(host_->Attr(9, 23), kReverse);
  EXPECT_EQ(host_->Video().cursorCol, 23);

  // Text typed and rubbed out goes when the month keeps its value; an
  // arrow keeps it too and goes on to the next month.
  ASSERT_FALSE(RunMenu("CFD<Enter>12<BS><BS><Enter><Up><Down>"));
  EXPECT_EQ(host_->Text(9, 13, 8), "    100 ");
  EXPECT_EQ(host_->Attr(9, 13), kEntry);
  EXPECT_EQ(host_->Video().cursorCol, 43);  // April
}

TEST_F(BudgetScreenTest, AnEighthDigitIsRefusedAndAskedAgain) {
  WriteFile("tcode.fil", kFood);
  ASSERT_FALSE(RunMenu("CFD<Enter>12345678<Enter>"));
  EXPECT_EQ(host_->Text(23, 3, 16), "Amount too large");
  EXPECT_EQ(host_->Beeps(), 1);
  EXPECT_EQ(host_->Text(9, 13, 8), std::string(8, ' '));
  EXPECT_EQ(host_->Video().cursorCol, 13);  // January again
  EXPECT_EQ(host_->Text(21, 12, 38), "Press ESCape to return with no update.");

  // Cents are dropped, not rounded; the largest budget is kept whole.
  ASSERT_TRUE(
      RunMenu("CFD<Enter>12345678<Enter>1234.99<Enter>9999999<Enter>" + Keep(10) + "<Esc><Esc>"));
  EXPECT_EQ(ReadFile("tcode.fil").substr(32, 14), "00012349999999");
  EXPECT_EQ(host_->Text(23, 3, 16), std::string(16, ' '));
}

TEST_F(BudgetScreenTest, TheBudgetFileIsOpenedOnceAndClosedOnce) {
  WriteFile("tcode.fil", kFood);
  auto tracked = std::make_unique<TrackedFiles>(NewPosixFileSystem());
  TrackedFiles* files = tracked.get();
  // D and C share one handle, closed when the menu is left.
  ASSERT_TRUE(RunMenu("DFD<Enter>x<Esc>CFD<Enter><Esc><Esc>DFD<Enter>x<Esc>E", std::move(tracked)));
  EXPECT_EQ(files->opens, 1);
  EXPECT_EQ(files->live, 0);
  // P and X read the file only after the screens' handle is closed; the
  // next D opens it again.
  tracked = std::make_unique<TrackedFiles>(NewPosixFileSystem());
  files = tracked.get();
  EXPECT_FALSE(RunMenu("DFD<Enter>x<Esc>P", std::move(tracked)));
  EXPECT_EQ(files->liveAtOpen, (std::vector<int>{0, 0}));
  tracked = std::make_unique<TrackedFiles>(NewPosixFileSystem());
  files = tracked.get();
  ASSERT_TRUE(RunMenu("DFD<Enter>x<Esc>PX01<Enter>DFD<Enter>x<Esc>DFD<Enter>x<Esc><Esc>",
                      std::move(tracked)));
  EXPECT_EQ(files->liveAtOpen, std::vector<int>(files->opens, 0));
  EXPECT_GE(files->opens, 4);
  EXPECT_EQ(files->live, 0);
  // The category list reads the file beside the screens' open handle.
  tracked = std::make_unique<TrackedFiles>(NewPosixFileSystem());
  files = tracked.get();
  ASSERT_TRUE(RunMenu("DFD<Enter>x<Esc>T<Enter><Esc>", std::move(tracked)));
  EXPECT_EQ(files->liveAtOpen, (std::vector<int>{0, 1}));
  EXPECT_EQ(files->live, 0);
}

TEST_F(BudgetScreenTest, FileThatCannotBeOpenedOrWrittenIsNamed) {
  WriteFile("tcode.fil", kFood);
  auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  faults->FailOpen(1, "tcode.fil");
  ASSERT_FALSE(RunMenu("C", std::move(faults)));
  EXPECT_EQ(host_->Text(5, 10, 20), "Open Error TCODE.FIL");
  // After the key the menu is back, and the next choice tries again.
  faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  faults->FailOpen(1, "tcode.fil");
  ASSERT_FALSE(RunMenu("CxDFD<Enter>", std::move(faults)));
  EXPECT_EQ(Id(), "U03  ");

  faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  faults->FailWrite(1, WriteFault::kNothing, "tcode.fil");
  ASSERT_FALSE(RunMenu("CFD<Enter>1<Enter>" + Keep(11), std::move(faults)));
  EXPECT_EQ(host_->Text(23, 3, 21), "Write Error TCODE.FIL");
  EXPECT_EQ(host_->Beeps(), 1);
  EXPECT_EQ(host_->Text(18, 12, 26), "Enter Transaction Code -->");
  EXPECT_EQ(ReadFile("tcode.fil"), kFood);
}

}  // namespace
}  // namespace norva
