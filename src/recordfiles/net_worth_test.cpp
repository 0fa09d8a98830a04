#include "recordfiles/net_worth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/testutil.h"
#include "household/testutil.h"
#include "recordfiles/assets.h"
#include "recordfiles/inventory.h"
#include "recordfiles/testutil.h"

namespace norva {
namespace {

using testing::AssetBytes;
using testing::BankFileBytes;
using testing::Deleted;
using testing::InvestmentBytes;
using testing::Item;
using testing::Padded;
using testing::ReadFile;
using testing::RecordFilesTestData;
using testing::TransactionBytes;
using testing::WriteFile;

std::set<std::string> FolderFiles() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The printed line of `printed` that starts with `start` (80 characters).
std::string LineStarting(const std::string& printed, const std::string& start) {
  // Every line follows a line end (CR or LF).
  for (size_t at = printed.find(start); at != std::string::npos; at = printed.find(start, at + 1)) {
    if (at > 0 && (printed[at - 1] == '\r' || printed[at - 1] == '\n'))
      return printed.substr(at, 80);
  }
  return std::string(80, '?');
}

// The printed lines (80 characters) whose description column holds
// `description`, padded to its 30 characters.
std::vector<std::string> LinesDescribed(const std::string& printed,
                                        const std::string& description) {
  std::vector<std::string> lines;
  for (size_t end = printed.find("\n\r"); end != std::string::npos;
       end = printed.find("\n\r", end + 2)) {
    if (end < 80) continue;
    const std::string line = printed.substr(end - 80, 80);
    if (line.substr(6, 30) == testing::Padded(description, 30)) lines.push_back(line);
  }
  return lines;
}

class NetWorthTest : public testing::FreshRunFixture {
 protected:
  bool Run(std::string_view keys) {
    return RunFresh(keys, [&](Norva& n) {
      ReadSystemDate(n);  // 01/25/90 on the script host
      RunNetWorth(n);
    });
  }

  // Two banks, the second overdrawn, and a type letter that is none of
  // C, D, I, S (it adds, as a deposit does); holdings and inventory
  // items, one of each deleted.
  static void WriteHousehold() {
    WriteFile(kBankFileName, BankFileBytes({"First National", "Credit Union"}));
    WriteFile(kTransactionFileName,
              TransactionBytes("010190", "00000", "Pay", "000010000", 'D', '1') +
                  TransactionBytes("010290", "00101", "Rent", "000003000", 'C', '1') +
                  TransactionBytes("010390", "00000", "Odd", "000000500", 'X', '1') +
                  TransactionBytes("010190", "00000", "Pay", "000005000", 'D', '2') +
                  TransactionBytes("010490", "00000", "Fee", "000008000", 'S', '2'));
    WriteFile(kInvestmentFileName, InvestmentBytes("20001", "Fund", "000010000") +
                                       Deleted(InvestmentBytes("20009", "Gone", "000099900")));
    WriteFile(kInventoryFileName,
              Item{.description = "Stove", .currentValue = "000050000"}.Bytes() +
                  Deleted(Item{.description = "Lamp", .currentValue = "000010000"}.Bytes()) +
                  Item{.description = "Desk", .currentValue = "000030000"}.Bytes());
  }
};

TEST_F(NetWorthTest, StartScreenAndKeys) {
  EXPECT_FALSE(Run("x"));
  EXPECT_EQ(host_->Text(1, 25, 20), "NET WORTH CALC      ");
  EXPECT_EQ(host_->Text(8, 12, 55), "To accurately calculate your net worth, your Checkbook,");
  EXPECT_EQ(host_->Text(11, 12, 31), "prior menu press E (or ESCape).");
  EXPECT_EQ(host_->Attr(8, 11), 0x07);
  EXPECT_EQ(host_->Beeps(), 1);
  for (const char* keys : {"<Esc>", "E", "e", "xH<Esc>E"}) {
    EXPECT_TRUE(Run(keys)) << keys;
    EXPECT_EQ(host_->PrintedText(), "") << keys;
  }
  for (const char* keys : {"G", "g", "<F2>"}) {
    EXPECT_TRUE(Run(keys)) << keys;
    const std::string printed = host_->PrintedText();
    EXPECT_TRUE(printed.starts_with("N E T   W O R T H")) << keys;
    EXPECT_EQ(printed.back(), '\f') << keys;
  }
}

// A sorted asset.fil with every class prints section by section; an
// unsorted one, with accounts of no class among them, prints the same.
TEST_F(NetWorthTest, EverySectionSortedOrNot) {
  const std::string cash = AssetBytes("10000", "Cash", "000015000");
  const std::string bonds = AssetBytes("20002", "Bonds", "000100000");
  const std::string house = AssetBytes("30001", "House", "009000000");
  const std::string boat = Deleted(AssetBytes("30002", "Boat", "000500000"));
  const std::string visa = AssetBytes("40001", "Visa", "000123456");
  const std::string mortgage = AssetBytes("50001", "Mortgage", "006000000");
  const std::string files[] = {
      cash + bonds + house + boat + visa + mortgage,
      mortgage + house + AssetBytes("", "No number", "000000100") + visa + cash + boat +
          AssetBytes("00000", "Zero", "000000100") + bonds + AssetBytes("6", "Six", "000000100"),
  };
  for (const std::string& assets : files) {
    testing::ScopedTempDir dir;
    WriteHousehold();
    WriteFile(kAssetFileName, assets);
    const std::set<std::string> before = FolderFiles();
    ASSERT_TRUE(Run("G"));
    EXPECT_EQ(host_->PrintedText(), RecordFilesTestData("net_worth.prn"));
    EXPECT_EQ(FolderFiles(), before);
    EXPECT_EQ(ReadFile(kAssetFileName), assets);
  }
}

// bank.fil naming all nine banks: each is listed with its own balance, the
// ninth too, and with no other file they make up the assets.
TEST_F(NetWorthTest, NineBanks) {
  std::string trans;
  for (char bank = '1'; bank <= '9'; ++bank) {
    trans +=
        TransactionBytes("010190", "00000", "Pay", std::string("0000") + bank + "0000", 'D', bank);
  }
  WriteFile(kBankFileName, BankFileBytes({"Bank 1", "Bank 2", "Bank 3", "Bank 4", "Bank 5",
                                          "Bank 6", "Bank 7", "Bank 8", "Bank 9"}));
  WriteFile(kTransactionFileName, trans);
  ASSERT_TRUE(Run("G"));
  const std::string printed = host_->PrintedText();
  for (char bank = '1'; bank <= '9'; ++bank) {
    const std::vector<std::string> lines = LinesDescribed(printed, std::string("Bank ") + bank);
    ASSERT_EQ(lines.size(), 1u) << bank;
    // Every bank line's account is "1", whatever the bank.
    EXPECT_EQ(lines[0].substr(0, 6), "1     ") << bank;
    EXPECT_EQ(lines[0].substr(51, 10), std::string("    ") + bank + "00.00") << bank;
  }
  EXPECT_EQ(LineStarting(printed, "      Totals").substr(51, 10), "   4500.00");
}

// asset.fil holding only its placeholder, no other file: the placeholder
// follows the header without a heading (no bank files), every later heading
// is printed, there is no inventory line, and no file is created.
TEST_F(NetWorthTest, PlaceholderOnlyCreatesNothing) {
  WriteFile(kAssetFileName, AssetBytes("10000", "Cash", "000000000"));
  ASSERT_TRUE(Run("G"));
  EXPECT_EQ(host_->PrintedText(), RecordFilesTestData("net_worth_placeholder.prn"));
  EXPECT_EQ(FolderFiles(), std::set<std::string>{kAssetFileName});
}

// The inventory is found whatever the case of its name.
TEST_F(NetWorthTest, InventoryCopiedFromDos) {
  WriteFile("HSEINV.FIL", Item{.description = "Stove", .currentValue = "000050000"}.Bytes());
  ASSERT_TRUE(Run("G"));
  EXPECT_EQ(LineStarting(host_->PrintedText(), "3     Household").substr(51, 10), "    500.00");
}

// Totals beyond what 9 digits hold keep their sign: printed when they fit
// the 10 characters, asterisks when not.
TEST_F(NetWorthTest, TotalsThatDoNotFit) {
  struct Case {
    std::string assets;
    const char* netWorth;
    const char* totals;
  };
  const Case cases[] = {
      // Net worth -9,999,999.99: 9 digits would wrap it round to 0.01.
      {AssetBytes("40001", "Card", "899999999") + AssetBytes("50001", "Loan", "100000000"),
       "9999999.99-", "       .00       .00"},
      {AssetBytes("10000", "Cash", "000010000") + AssetBytes("40001", "A", "899999999") +
           AssetBytes("40002", "B", "899999999") + AssetBytes("50001", "C", "899999999"),
       "********** ", "    100.00    100.00"},
      {AssetBytes("30001", "A", "899999999") + AssetBytes("30002", "B", "899999999"), "********** ",
       "********************"},
  };
  for (const Case& c : cases) {
    testing::ScopedTempDir dir;
    WriteFile(kAssetFileName, c.assets);
    ASSERT_TRUE(Run("G"));
    const std::string printed = host_->PrintedText();
    EXPECT_EQ(LineStarting(printed, "      NET WORTH").substr(68, 11), c.netWorth) << c.netWorth;
    const std::string totals = LineStarting(printed, "      Totals");
    EXPECT_EQ(totals.substr(51, 10) + totals.substr(68, 10), c.totals) << c.netWorth;
  }
}

// 56 counted lines a page: the header's three and 53 accounts (without
// bank files there is no Current Assets heading); then a form feed, the
// header, and the count from zero.
TEST_F(NetWorthTest, PagesBreakAfter56Lines) {
  std::string assets;
  for (int i = 0; i < 60; ++i)
    assets += AssetBytes("1" + std::to_string(1000 + i), "Acct", "000000100");
  WriteFile(kAssetFileName, assets);
  ASSERT_TRUE(Run("G"));
  const std::string printed = host_->PrintedText();
  const std::string header = RecordFilesTestData("net_worth.prn").substr(0, 3 * 82 + 2 * 2);
  ASSERT_EQ(printed.substr(0, header.size()), header);
  const size_t pageEnd = header.size() + 53 * 82;
  EXPECT_EQ(printed.substr(pageEnd, 1 + header.size()), "\f" + header);
  EXPECT_EQ(printed.substr(pageEnd + 1 + header.size(), 5), "11053");
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 2);
}

// The statement's last line counts as any other: when it is the one that
// fills the page, the header of a next page follows before the closing form
// feed. With class 1 accounts only and no other file, 16 lines besides them:
// the header's three, four headings of two and the closing block's five.
TEST_F(NetWorthTest, LastLineThatFillsThePage) {
  const std::string header = RecordFilesTestData("net_worth.prn").substr(0, 3 * 82 + 2 * 2);
  const std::string doubleRule = LineStarting(RecordFilesTestData("net_worth.prn"), "=====");
  struct Case {
    int accounts;
    std::string end;  // what follows the double rule
    int formFeeds;
  };
  const Case cases[] = {
      {39, "\n\r\f", 1},
      {40, "\n\r\f" + header + "\f", 2},
  };
  for (const Case& c : cases) {
    testing::ScopedTempDir dir;
    std::string assets;
    for (int i = 0; i < c.accounts; ++i)
      assets += AssetBytes("1" + std::to_string(1000 + i), "Acct", "000000100");
    WriteFile(kAssetFileName, assets);
    ASSERT_TRUE(Run("G"));
    const std::string printed = host_->PrintedText();
    EXPECT_TRUE(printed.ends_with(doubleRule + c.end)) << c.accounts;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), c.formFeeds) << c.accounts;
  }
}

// A file that cannot be opened leaves out its lines: bank.fil or trans.fil
// the Current Assets heading and the bank lines, the inventory its line.
// The class 1 account then follows the header, and the Investments heading
// still follows an empty line.
TEST_F(NetWorthTest, MissingFilesLeaveOutTheirLines) {
  struct Case {
    bool bankFile;
    bool transFile;
    bool inventoryFile;
    const char* totalAssets;  // banks 45.00, fund 100.00, cash 150.00, inventory 800.00
  };
  const Case cases[] = {
      {true, true, true, "   1095.00"},
      {false, true, true, "   1050.00"},
      {true, false, false, "    250.00"},
      {true, true, false, "    295.00"},
  };
  const std::string cashLine = Padded("10000 Cash", 80).replace(51, 10, "    150.00");
  for (const Case& c : cases) {
    testing::ScopedTempDir dir;
    WriteHousehold();
    WriteFile(kAssetFileName, AssetBytes("10000", "Cash", "000015000"));
    if (!c.bankFile) std::filesystem::remove(kBankFileName);
    if (!c.transFile) std::filesystem::remove(kTransactionFileName);
    if (!c.inventoryFile) std::filesystem::remove(kInventoryFileName);
    const bool banks = c.bankFile && c.transFile;
    const std::string where =
        std::to_string(c.bankFile) + std::to_string(c.transFile) + std::to_string(c.inventoryFile);
    ASSERT_TRUE(Run("G"));
    const std::string printed = host_->PrintedText();
    const std::string header = RecordFilesTestData("net_worth.prn").substr(0, 3 * 82 + 2 * 2);
    EXPECT_EQ(printed.find("Current Assets") != std::string::npos, banks) << where;
    EXPECT_EQ(LinesDescribed(printed, "First National").size(), banks ? 1u : 0u) << where;
    EXPECT_EQ(LinesDescribed(printed, "Household Inventory").size(), c.inventoryFile ? 1u : 0u)
        << where;
    if (!banks) {
      EXPECT_EQ(printed.substr(header.size(), 82), cashLine + "\n\r") << where;
    }
    EXPECT_NE(printed.find(cashLine + "\n\r\r\n      Investments"), std::string::npos) << where;
    EXPECT_EQ(LineStarting(printed, "      Totals").substr(51, 10), c.totalAssets) << where;
  }
}

// A statement over five pages, with accounts in every section and 40
// holdings; the Totals line is the last of the fourth page, so the fifth
// holds the header and the double rule.
TEST_F(NetWorthTest, StatementMatchesItsPages) {
  WriteHousehold();
  std::string holdings;
  for (int i = 0; i < 40; ++i) {
    holdings += InvestmentBytes(std::to_string(20100 + i), "Holding " + std::to_string(i),
                                std::to_string(1000000000 + i * 98765L).substr(1));
  }
  WriteFile(kInvestmentFileName, holdings + Deleted(InvestmentBytes("20999", "Gone", "000000100")));
  struct Block {
    char assetClass;
    int count;
  };
  std::string assets;
  for (const Block& b : {Block{'1', 60}, Block{'2', 5}, Block{'3', 25}, Block{'4', 30},
                         Block{'5', 44}, Block{'1', 0}}) {
    for (int i = 0; i < b.count; ++i) {
      assets += AssetBytes(b.assetClass + std::to_string(1000 + i),
                           std::string("Class ") + b.assetClass + " account " + std::to_string(i),
                           std::to_string(1000000000 + (i + 1) * 13579L).substr(1));
    }
  }
  WriteFile(kAssetFileName, assets + Deleted(AssetBytes("10001", "Gone", "000000100")));
  ASSERT_TRUE(Run("G"));
  EXPECT_EQ(host_->PrintedText(), RecordFilesTestData("net_worth_pages.prn"));
}

}  // namespace
}  // namespace norva
