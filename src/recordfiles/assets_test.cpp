/*
 * Drives the asset and investment profiles with scripted keystrokes and checks what they leave
 * behind: file bytes, screen text, beeps and printed output. Each run starts the program anew,
 * while the data files stay on disk between runs of a test, so one run can check what the one
 * before it wrote. Expected records are built byte for byte by helpers, and whole printouts are
 * compared with stored .prn files. ExtendedPrice is also called directly, without a run.
 */
#include "recordfiles/assets.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/testutil.h"
#include "recordfiles/testutil.h"

namespace norva {
namespace {

using testing::AssetBytes;
using testing::Field;
using testing::InvestmentBytes;
using testing::RecordFilesTestData;

using testing::ReadFile;
using testing::WriteFile;

class AssetFilesTest : public testing::FreshRunFixture {
 protected:
  // True when the script leaves the manager by itself, as with a closing Escape. A script that
  // stops inside a screen gives false, and that screen can then be read through host_, so
  // EXPECT_FALSE marks a deliberate stop and not an error. The date is read first because
  // investment records are stamped with it.
  bool Run(const RecordFileProfile& profile, std::string_view keys) {
    return RunFresh(keys, [&](Norva& n) {
      ReadSystemDate(n);  // 01/25/90 on the script host
      RunRecordFile(n, profile);
    });
  }
};

// Each file: the placeholder a missing file gets, one record added through
// the form and shown again by Display.
TEST_F(AssetFilesTest, PlaceholderAndFormRoundTrip) {
  // The row and text of one amount on the display form differ by file: asset value on row 9,
  // investment price on row 11, both ten columns wide.
  struct Case {
    const RecordFileProfile* profile;
    std::string placeholder;
    const char* addKeys;
    std::string added;
    int valueRow;
    const char* shown;
  };
  // The asset amount 123.456 loses its third decimal and is stored as 000012345. The investment
  // types only quantity and price; 3 x 33.3333 = 99.9999 gives the extended price 000010000, and
  // the date comes from the script host.
  const Case cases[] = {
      {&kAssetProfile, AssetBytes("10000", "Cash", "000000000"),
       "A12<Enter>Car loan<Enter>123.456<Enter>", AssetBytes("12", "Car loan", "000012345"), 9,
       "    123.45"},
      {&kInvestmentProfile,
       InvestmentBytes("20001", "Dummy Record", "000000000", "000000000", "000000000", "012590"),
       "A30001<Enter>Fund<Enter>3<Enter>33.3333<Enter>",
       InvestmentBytes("30001", "Fund", "000030000", "000333333", "000010000", "012590"), 11,
       "   33.3333"},
  };
  // A new directory for each case means the file is missing, so the first run has to create it
  // with the placeholder. The second run appends the typed record, and the third shows it.
  for (const Case& c : cases) {
    testing::ScopedTempDir dir;
    ASSERT_TRUE(Run(*c.profile, "<Esc>"));
    EXPECT_EQ(ReadFile(std::string(c.profile->fileName)), c.placeholder);
    ASSERT_TRUE(Run(*c.profile, std::string(c.addKeys) + "<Esc>"));
    EXPECT_EQ(ReadFile(std::string(c.profile->fileName)), c.placeholder + c.added);
    // The added record is the second one, hence the Down before D. The script ends on the display
    // form to leave it on the screen.
    EXPECT_FALSE(Run(*c.profile, "<Down>D"));
    // The description starts after the five account characters, so substr(5, 8) is its first
    // eight.
    EXPECT_EQ(host_->Text(7, 26, 8), c.added.substr(5, 8));
    EXPECT_EQ(host_->Text(c.valueRow, 26, 10), c.shown);
  }
}

// With no keys at all the run stops on the list. The investment list has column headings on row 4
// and its first record on row 5; the asset list has none, so its first record is already on row 4.
TEST_F(AssetFilesTest, ListRows) {
  WriteFile(kInvestmentFileName,
            InvestmentBytes("20001", "Fund", "000030000", "000333333", "000010000", "012590"));
  EXPECT_FALSE(Run(kInvestmentProfile, ""));
  EXPECT_EQ(host_->Text(4, 4, 74),
            " Acct. Description................... ....Quan...Curr Pr....Ext Pr...Date ");
  EXPECT_EQ(host_->Text(5, 5, 72),
            "20001 Fund                             3.0000   33.3333    100.00 012590");
  WriteFile(kAssetFileName, AssetBytes("40001", "Visa", "000012345"));
  EXPECT_FALSE(Run(kAssetProfile, ""));
  EXPECT_EQ(host_->Text(4, 5, 47), "40001 Visa                               123.45");
}

TEST_F(AssetFilesTest, ExtendedPriceRoundsHalfUpAndRefusesWhatDoesNotFit) {
  struct Case {
    const char* quantity;
    const char* price;
    const char* extended;  // nullptr: refused
  };
  // Both factors carry four implied decimals, so the raw product carries eight and six are
  // dropped. Row two gives 1 x 499999, just under the half of 500000, and becomes 0; row three
  // gives 10000 x 50 = 500000, exactly half, and becomes 1. The largest result accepted is
  // 899999999, since a leading 9 reads as negative.
  const Case cases[] = {
      {"000030000", "000333333", "000010000"},  // 3 x 33.3333 = 99.9999 -> 100.00
      {"000000001", "000499999", "000000000"},  // 0.0001 x 49.9999
      {"000010000", "000000050", "000000001"},  // 1 x 0.0050
      {"010000000", "089999999", "899999990"},  // 1000 x 8999.9999
      {"010000000", "090000000", nullptr},      // 9,000,000.00 reads negative
      {"100000000", "010000000", nullptr},      // 10,000 x 1,000.0000 = 10,000,000.00
      {"100010000", "010000000", nullptr},      // 10,001,000.00, not its low 1,000.00
      {"899999999", "899999999", nullptr},     {"000000000", "899999999", "000000000"},
  };
  for (const Case& c : cases) {
    // The word has exactly nine letters, the size of the result field, so the comparison below
    // also proves that a refused call wrote nothing.
    char extended[10] = "unchanged";
    EXPECT_EQ(ExtendedPrice(c.quantity, c.price, extended), c.extended != nullptr) << c.quantity;
    EXPECT_EQ(std::string(extended, 9), c.extended ? c.extended : "unchanged") << c.quantity;
  }
}

// The file starts with an old date and an extended price of .07 that does not match 3 x 33.3333,
// so both must be worked out afresh for the first check to pass.
TEST_F(AssetFilesTest, InvestmentChangeRedatesAndRefusesAnOverflowingProduct) {
  WriteFile(kInvestmentFileName,
            InvestmentBytes("20001", "Fund", "000030000", "000333333", "000000007", "010188"));
  // Only the description typed: the date and extended price still follow.
  ASSERT_TRUE(Run(kInvestmentProfile, "C<Enter>Bonds<Enter><Enter><Enter><Esc>"));
  EXPECT_EQ(ReadFile(kInvestmentFileName),
            InvestmentBytes("20001", "Bonds", "000030000", "000333333", "000010000", "012590"));
  // 50000 x 50000 does not fit: told, asked again, nothing written.
  EXPECT_FALSE(Run(kInvestmentProfile, "C<Enter><Enter>50000<Enter>50000<Enter>"));
  EXPECT_EQ(host_->Text(23, 3, 24), "Extended price too large");
  EXPECT_EQ(host_->Beeps(), 1);
  // Runs do not continue one another, so the refused entry is typed again, this time with enough
  // Escapes to leave the manager. The file must still hold the record of the first change.
  ASSERT_TRUE(
      Run(kInvestmentProfile, "C<Enter><Enter>50000<Enter>50000<Enter><Esc><Esc><Esc><Esc><Esc>"));
  EXPECT_EQ(ReadFile(kInvestmentFileName),
            InvestmentBytes("20001", "Bonds", "000030000", "000333333", "000010000", "012590"));
}

TEST_F(AssetFilesTest, AmountsThatDoNotFitAreRefused) {
  // 123456789 has two integer digits too many; 9000000 would read negative.
  WriteFile(kAssetFileName, AssetBytes("10000", "Cash", "000000000"));
  // A refused amount is asked for again at once, with no key needed to clear the message, so the
  // three values follow one another in one form. The last is the largest that fits and is stored
  // as 899999999.
  ASSERT_TRUE(
      Run(kAssetProfile, "C<Enter><Enter>123456789<Enter>9000000<Enter>8999999.99<Enter><Esc>"));
  EXPECT_EQ(ReadFile(kAssetFileName), AssetBytes("10000", "Cash", "899999999"));
  EXPECT_EQ(host_->Beeps(), 2);
}

TEST_F(AssetFilesTest, Printouts) {
  // A record is deleted by overwriting its first byte with FFh, so substr(1) drops the byte that
  // the mark replaces and the length stays 50.
  WriteFile(kAssetFileName, AssetBytes("10000", "Cash", "000001050") + "\xFF" +
                                AssetBytes("1000", "Gone", "000000100").substr(1) +
                                AssetBytes("40001", "Visa", "000012345"));
  // P opens the print panel and 1 picks the listing; one Escape leaves the panel, the other the
  // list.
  ASSERT_TRUE(Run(kAssetProfile, "P1<Esc><Esc>"));
  EXPECT_EQ(host_->PrintedText(), RecordFilesTestData("assets.prn"));

  // The last holding is 125.5 x 33.125 = 4157.1875, rounded to 4157.19.
  WriteFile(
      kInvestmentFileName,
      InvestmentBytes("20001", "Fund", "000030000", "000333333", "000010000", "012590") + "\xFF" +
          InvestmentBytes("20002", "Gone", "000010000", "000010000", "000000100", "012590")
              .substr(1) +
          InvestmentBytes("20003", "Shares", "001255000", "000331250", "000415719", "011590"));
  ASSERT_TRUE(Run(kInvestmentProfile, "P1<Esc><Esc>"));
  EXPECT_EQ(host_->PrintedText(), RecordFilesTestData("investments.prn"));

  // Every holding deleted: the header, the closing rules and a zero total.
  WriteFile(kInvestmentFileName, "\xFF" + InvestmentBytes("20002", "Gone", "000010000", "000010000",
                                                          "000000100", "012590")
                                              .substr(1));
  ASSERT_TRUE(Run(kInvestmentProfile, "P1<Esc><Esc>"));
  const std::string printed = host_->PrintedText();
  const std::string expected = RecordFilesTestData("investments.prn");
  // The header is 250 bytes: three lines of 80 columns with two line-end bytes each, and two blank
  // lines of two bytes.
  const std::string header = expected.substr(0, 3 * 82 + 2 * 2);
  const std::string closing = "\r\n" + Field(std::string(60, ' ') + "----------", 80) + "\n\r" +
                              Field(std::string(60, ' ') + "       .00", 80) + "\n\r" +
                              Field(std::string(60, ' ') + "==========", 80) + "\n\r\f";
  EXPECT_EQ(printed, header + closing);
}

TEST_F(AssetFilesTest, AssetListingPagesAfter56Lines) {
  std::string file;
  // Accounts 11000 to 11056, one more than fits on a page.
  for (int i = 0; i < 57; ++i)
    file += AssetBytes("1" + std::to_string(1000 + i), "Account", "000000100");
  WriteFile(kAssetFileName, file);
  ASSERT_TRUE(Run(kAssetProfile, "P1<Esc><Esc>"));
  const std::string printed = host_->PrintedText();
  const std::string header = RecordFilesTestData("assets.prn").substr(0, 3 * 82 + 2 * 2);
  // 56 lines, a form feed and the header, the 57th line, a form feed.
  ASSERT_EQ(printed.size(), 2 * header.size() + 57 * 82 + 2);
  EXPECT_EQ(printed.substr(header.size() + 56 * 82, header.size() + 1), "\f" + header);
  EXPECT_EQ(printed.back(), '\f');
}

// 112 accounts fill two pages of 56, so the header comes once more on a
// page of its own before the closing form feed.
TEST_F(AssetFilesTest, AssetListingMatchesItsPages) {
  std::string file;
  for (int i = 0; i < 112; ++i) {
    // Adding 1000000000 and dropping the leading 1 keeps the zeros in front: i = 1 gives
    // 000007331.
    const std::string value = std::to_string(1000000000 + (i * 7331L) % 100000000).substr(1);
    // A value that starts with 9 reads as negative, so i = 4, 13, 22 and so on cover negative
    // amounts in the listing.
    file += AssetBytes(std::to_string(10000 + i * 397), "Account " + std::to_string(i),
                       i % 9 == 4 ? "9" + value.substr(1) : value);
    // Deleted records follow i = 29, 59 and 89; they print nothing and do not count towards the 56
    // lines.
    if (i % 30 == 29) file += testing::Deleted(AssetBytes("10000", "Gone", "000000100"));
  }
  WriteFile(kAssetFileName, file);
  ASSERT_TRUE(Run(kAssetProfile, "P1<Esc><Esc>"));
  EXPECT_EQ(host_->PrintedText(), RecordFilesTestData("assets_pages.prn"));
}

}  // namespace
}  // namespace norva
