#include "recordfiles/inventory.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/testutil.h"
#include "recordfiles/testutil.h"

namespace norva {
namespace {

using testing::Deleted;
using testing::Item;
using testing::ReadFile;
using testing::RecordFilesTestData;
using testing::WriteFile;

class InventoryTest : public testing::FreshRunFixture {
 protected:
  bool Run(std::string_view keys) {
    return RunFresh(keys, [&](Norva& n) { RunInventory(n); });
  }
  // The names of the folder's files of the inventory, whatever their case.
  static std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (strncasecmp(name.c_str(), "hseinv.", 7) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(InventoryTest, NewFileHoldsThePlaceholder) {
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(ReadFile(kInventoryFileName), (Item{.description = "Dummy Record"}.Bytes()));
  EXPECT_EQ(host_->Text(1, 25, 20), "HOUSEHOLD INVENTORY ");
  EXPECT_EQ(host_->Text(4, 5, 42), "Dummy Record                              ");
  EXPECT_EQ(host_->Text(24, 42, 14), "F1  - HELP (H)");
  EXPECT_EQ(host_->Text(23, 42, 35), "ESC - Done-Return To Prior Menu (E)");
}

TEST_F(InventoryTest, ListRowsAndDeletedRows) {
  WriteFile(kInventoryFileName,
            Item{.location = "Kitchen", .description = "Stove"}.Bytes() +
                Deleted(Item{.location = "Den", .description = "Lamp"}.Bytes()));
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(host_->Text(4, 5, 42), "Stove                           Kitchen   ");
  EXPECT_EQ(host_->Text(5, 5, 42), "******DELETED*******                      ");
}

// Every field typed in add, as stored and as the display form shows it.
TEST_F(InventoryTest, FormRoundTrip) {
  WriteFile(kInventoryFileName, "");
  const std::string keys =
      "ATelevision<Enter>Den<Enter>70190<Enter>450.505<Enter>Main St TV<Enter>SN123<Enter>"
      "M-9<Enter>2 years<Enter>300<Enter>1063090<Enter>Colour<Enter>Remote too<Enter>";
  const Item item{.location = "Den",
                  .description = "Television",
                  .datePurchased = "070190",
                  .purchasePrice = "000045050",
                  .placePurchased = "Main St TV",
                  .currentValue = "000030000",
                  .dateValued = "063090",
                  .warranty = "2 years",
                  .serialNumber = "SN123",
                  .modelNumber = "M-9",
                  .comments1 = "Colour",
                  .comments2 = "Remote too"};
  ASSERT_TRUE(Run(keys + "<Esc>"));
  EXPECT_EQ(ReadFile(kInventoryFileName), item.Bytes());

  EXPECT_FALSE(Run("D"));
  struct Shown {
    int row, col;
    std::string text;
  };
  const Shown shown[] = {
      {1, 25, "INVENTORY DISPLAY   "},
      {5, 8, "Description Television"},
      {5, 51, "Location Den       "},
      {7, 8, "Date Purchased 070190"},
      {7, 30, "Purchase Price/Cost     450.50"},
      {9, 8, "Place Purchased Main St TV"},
      {9, 45, "Serial Number SN123"},
      {11, 8, "Model Number M-9"},
      {11, 32, "Warranty Period 2 years"},
      {13, 8, "Current Value     300.00"},
      {13, 33, "Date Valued 063090"},
      {15, 8, "Comments Colour"},
      {17, 8, "Comments Remote too"},
      {19, 8, std::string(30, ' ')},  // no prompt on the display
  };
  for (const Shown& s : shown) {
    EXPECT_EQ(host_->Text(s.row, s.col, static_cast<int>(s.text.size())), s.text) << s.text;
  }
  // The box and its shadow; the prompt line keeps entryAttr on the
  // shadow's row.
  EXPECT_EQ(host_->Attr(4, 4), 0x07);
  EXPECT_EQ(host_->Attr(18, 70), 0x07);
  EXPECT_EQ(host_->Attr(10, 71), 0x00);
  EXPECT_EQ(host_->Attr(19, 5), 0x00);
  EXPECT_EQ(host_->Attr(19, 7), 0x00);
  EXPECT_EQ(host_->Attr(19, 8), 0x07);
  EXPECT_EQ(host_->Attr(19, 37), 0x07);
  EXPECT_EQ(host_->Attr(19, 38), 0x00);

  // The prompts and the ESC hint while a field is read.
  EXPECT_FALSE(Run("C<Enter><Enter>"));
  EXPECT_EQ(host_->Text(1, 25, 20), "INVENTORY CHANGE    ");
  EXPECT_EQ(host_->Text(19, 8, 30), "Enter Date Purchased, ENTER   ");
  EXPECT_EQ(host_->Text(20, 8, 31), "Press ESCape for previous entry");
  EXPECT_EQ(host_->Text(7, 23, 6), "070190");
}

// The field being read is highlighted over its value's cells: a date's
// six, though seven keys may be typed, an amount's ten.
TEST_F(InventoryTest, HighlightCoversTheValueCells) {
  struct Case {
    const char* keys;  // after C, to the field
    int row, col, cells;
  };
  const Case cases[] = {
      {"<Enter><Enter>", 7, 23, 6},
      {"<Enter><Enter><Enter>", 7, 50, 10},
      {"<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>", 13, 45, 6},
  };
  WriteFile(kInventoryFileName, Item{.description = "Lamp", .datePurchased = "070190"}.Bytes());
  for (const Case& c : cases) {
    EXPECT_FALSE(Run(std::string("C") + c.keys)) << c.keys;
    EXPECT_EQ(host_->Attr(c.row, c.col - 1), 0x07) << c.keys;
    for (int i = 0; i < c.cells; ++i) EXPECT_EQ(host_->Attr(c.row, c.col + i), 0x70) << c.keys;
    EXPECT_EQ(host_->Attr(c.row, c.col + c.cells), 0x07) << c.keys;
  }
  // Left with Enter, the date gives its cells back.
  EXPECT_FALSE(Run("C<Enter><Enter><Enter>"));
  EXPECT_EQ(host_->Attr(7, 23), 0x07);
}

// A date may be 000000, not known; any other typed date must name a day.
// Change keeps a stored date on Enter alone, one that names no day too.
TEST_F(InventoryTest, DatesAreUnknownOrCalendarDates) {
  WriteFile(kInventoryFileName, "");
  std::string keys = "ALamp<Enter>Den<Enter>1133226<Enter>";
  EXPECT_FALSE(Run(keys));
  EXPECT_EQ(host_->Text(23, 3, 28), "Not a calendar date (mmddyy)");
  EXPECT_EQ(host_->Beeps(), 1);
  EXPECT_EQ(host_->Text(19, 8, 27), "Enter Date Purchased, ENTER");
  EXPECT_EQ(ReadFile(kInventoryFileName), "");
  keys += "0<Enter>";
  for (int field = 3; field < 12; ++field) keys += "<Enter>";
  ASSERT_TRUE(Run(keys + "<Esc>"));
  EXPECT_EQ(ReadFile(kInventoryFileName), (Item{.location = "Den",
                                                .description = "Lamp",
                                                .datePurchased = "000000",
                                                .purchasePrice = "000000000",
                                                .currentValue = "000000000",
                                                .dateValued = "000000"}
                                               .Bytes()));

  const std::string odd = Item{.description = "Old", .datePurchased = "133226"}.Bytes();
  WriteFile(kInventoryFileName, odd);
  keys = "C";
  for (int field = 0; field < 12; ++field) keys += "<Enter>";
  ASSERT_TRUE(Run(keys + "<Esc>"));
  EXPECT_EQ(host_->Beeps(), 0);
  EXPECT_EQ(ReadFile(kInventoryFileName), odd);
}

// Typing a new location (the field over byte 0) undeletes an item.
TEST_F(InventoryTest, NewLocationUndeletes) {
  const Item lamp{.location = "Den", .description = "Lamp"};
  WriteFile(kInventoryFileName, Deleted(lamp.Bytes()));
  std::string keys = "C<Enter>Hall<Enter>";
  for (int field = 2; field < 12; ++field) keys += "<Enter>";
  ASSERT_TRUE(Run(keys + "<Esc>"));
  const Item hall{.location = "Hall", .description = "Lamp"};
  EXPECT_EQ(ReadFile(kInventoryFileName), hall.Bytes());
}

// Both sorts, each dropping deleted items; the backup keeps the file as it
// was. A file copied from DOS as HSEINV.FIL stays the one file of that name.
TEST_F(InventoryTest, SortsByDescriptionAndByLocation) {
  const Item a{.location = "Kitchen", .description = "Toaster"};
  const Item b{.location = "Den", .description = "Television"};
  const Item c{.location = "Kitchen", .description = "Stove"};
  const Item gone{.location = "Attic", .description = "Aardvark"};
  const std::string file = a.Bytes() + Deleted(gone.Bytes()) + b.Bytes() + c.Bytes();
  struct Case {
    const char* keys;
    std::string sorted;
  };
  const Case cases[] = {
      {"<F7>", c.Bytes() + b.Bytes() + a.Bytes()},
      {"S", c.Bytes() + b.Bytes() + a.Bytes()},
      {"<F8>", b.Bytes() + c.Bytes() + a.Bytes()},
      {"t", b.Bytes() + c.Bytes() + a.Bytes()},
  };
  for (const Case& k : cases) {
    testing::ScopedTempDir dir;
    WriteFile("HSEINV.FIL", file);
    EXPECT_FALSE(Run(k.keys)) << k.keys;
    EXPECT_EQ(host_->Text(24, 5, 27), "Sort Complete              ") << k.keys;
    EXPECT_EQ(ReadFile("HSEINV.FIL"), k.sorted) << k.keys;
    EXPECT_EQ(ReadFile(kInventoryBackupName), file) << k.keys;
    const std::vector<std::string> names{"HSEINV.FIL", "HSEINV.bak"};
    EXPECT_EQ(Files(), names) << k.keys;
  }
}

TEST_F(InventoryTest, PrintedInventory) {
  WriteFile(
      kInventoryFileName,
      Item{.location = "Kitchen",
           .description = "Refrigerator",
           .datePurchased = "070190",
           .purchasePrice = "000089999",
           .placePurchased = "Sears",
           .currentValue = "000050000",
           .dateValued = "012590"}
              .Bytes() +
          Deleted(Item{.location = "Attic", .description = "Trunk", .currentValue = "000010000"}
                      .Bytes()) +
          Item{.location = "Den",
               .description = "Television",
               .datePurchased = "112289",
               .purchasePrice = "000045050",
               .currentValue = "000030000"}
              .Bytes());
  ASSERT_TRUE(Run("P1<Esc><Esc>"));
  EXPECT_EQ(host_->PrintedText(), RecordFilesTestData("inventory.prn"));
}

TEST_F(InventoryTest, PrintPanel) {
  EXPECT_FALSE(Run("Px"));
  EXPECT_EQ(host_->Text(1, 25, 20), "INVENTORY PRINT     ");
  EXPECT_EQ(host_->Beeps(), 1);
  for (int row = 6; row <= 9; ++row) EXPECT_EQ(host_->Attr(row, 19), 0x07) << row;
  EXPECT_EQ(host_->Attr(6, 62), 0x07);
}

// 60 items: 54 on the first page, a form feed and the header, 6 more, the
// total of all 60.
TEST_F(InventoryTest, PrintedInventoryPagesAfter54Items) {
  std::string file;
  for (int i = 0; i < 60; ++i) {
    file += Item{.location = "Room", .description = "Item", .currentValue = "000000100"}.Bytes();
  }
  WriteFile(kInventoryFileName, file);
  ASSERT_TRUE(Run("P1<Esc><Esc>"));
  const std::string printed = host_->PrintedText();
  const std::string expected = RecordFilesTestData("inventory.prn");
  const std::string header = expected.substr(0, 3 * 82 + 2 * 2);
  const size_t detail = 82;
  ASSERT_EQ(printed.size(), 2 * header.size() + 1 + 60 * detail + 3 * 82 + 1);
  EXPECT_EQ(printed.substr(header.size() + 54 * detail, header.size() + 1), "\f" + header);
  const std::string total = printed.substr(printed.size() - 1 - 2 * 82, 82);
  EXPECT_EQ(total.substr(60, 12), "       60.00");
}

// 109 items: two full pages of 54, a third with the last item and the
// total; the date is read again for each page's header.
TEST_F(InventoryTest, PrintedInventoryMatchesItsPages) {
  std::string file;
  for (int i = 0; i < 109; ++i) {
    const std::string n = std::to_string(i);
    file += Item{.location = "Room " + std::to_string(i % 7),
                 .description = "Item " + n,
                 .datePurchased = "0" + std::to_string(i % 9 + 1) + "1589",
                 .purchasePrice = std::to_string(1000000000 + i * 12345L).substr(1),
                 .currentValue = std::to_string(1000000000 + i * 5432L).substr(1)}
                .Bytes();
    if (i % 50 == 10) file += Deleted(Item{.description = "Gone"}.Bytes());
  }
  WriteFile(kInventoryFileName, file);
  ASSERT_TRUE(Run("P1<Esc><Esc>"));
  EXPECT_EQ(host_->PrintedText(), RecordFilesTestData("inventory_pages.prn"));
}

// The total of current values is never printed with the wrong sign: up to
// 9,999,999.99 it is printed, beyond that it is asterisks.
TEST_F(InventoryTest, TotalsThatDoNotFitAreAsterisks) {
  struct Case {
    const char* first;
    const char* second;
    const char* printed;
  };
  const Case cases[] = {
      {"800000000", "100000000", "9000000.00"},
      {"899999999", "099999999", "9999999.98"},
      {"899999999", "899999999", "**********"},
  };
  for (const Case& c : cases) {
    WriteFile(kInventoryFileName, Item{.description = "A", .currentValue = c.first}.Bytes() +
                                      Item{.description = "B", .currentValue = c.second}.Bytes());
    ASSERT_TRUE(Run("P1<Esc><Esc>"));
    const std::string printed = host_->PrintedText();
    EXPECT_EQ(printed.substr(printed.size() - 1 - 2 * 82 + 62, 11), std::string(c.printed) + " ")
        << c.printed;
  }
}

}  // namespace
}  // namespace norva
