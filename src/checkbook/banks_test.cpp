#include "checkbook/banks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "console/testutil.h"
#include "host/fault_file_system.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "household/files.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

std::string Name(const std::string& text) { return testing::Padded(text, 30); }
using testing::BankFileBytes;

class BankMenuTest : public testing::ScreenFixture {
 protected:
  void SetUp() override { host.SetDate({1990, 1, 25}); }

  // Starts as start-up leaves things: bank 1 current, its name from bank.fil.
  void StartWith(const std::string& bankFile) {
    WriteFile("bank.fil", bankFile);
    n.currentBank = '1';
    std::memset(n.currentBankName, ' ', sizeof n.currentBankName);
    std::memcpy(n.currentBankName, bankFile.data(), std::min<size_t>(30, bankFile.size()));
  }

  // Runs the menu on `keys`; true when it returned by itself, false when the
  // keys ran out (the screen then shows where it stopped).
  bool Run(const char* keys) {
    return RunScreen(keys, [&] { RunBankMenu(n); });
  }

  std::string Message() const { return host.Text(23, 3, 30); }
  std::string CurrentName() const { return std::string(n.currentBankName, 30); }
};

TEST_F(BankMenuTest, ScreenListsTheBanksOfTheFile) {
  StartWith(BankFileBytes({"First Bank", "Second Bank"}));
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(host.Text(1, 25, 20), "BANK ACCOUNT MENU   ");
  EXPECT_EQ(host.Text(1, 75, 5), "D01  ");
  EXPECT_EQ(host.Text(3, 1, 30), Name("First Bank"));
  EXPECT_EQ(host.Attr(3, 1), 0x0F);
  EXPECT_EQ(host.Text(13, 41, 14), "Assigned Banks");
  EXPECT_EQ(host.Text(15, 41, 32), "1 " + Name("First Bank"));
  EXPECT_EQ(host.Text(16, 41, 32), "2 " + Name("Second Bank"));
  EXPECT_EQ(host.Text(17, 41, 32), std::string(32, ' '));
  EXPECT_EQ(host.Text(5, 23, 34), "C - Change Current Bank           ");
  EXPECT_EQ(host.Text(5, 63, 15), "Change from the");
}

TEST_F(BankMenuTest, RefusedBankNumbersAreAskedAgain) {
  const std::string file = BankFileBytes({"Only Bank"});
  StartWith(file);
  const struct {
    const char* keys;
    const char* message;
  } cases[] = {
      {"C2", "Bank Not Currently in Use"},      {"CX", "Unknown Bank Number - Retry"},
      {"C<F1>", "Unknown Bank Number - Retry"}, {"N9", "Bank Not Currently in Use"},
      {"N0", "Unknown Bank Number - Retry"},
  };
  for (const auto& c : cases) {
    int beeps = host.Beeps();
    EXPECT_FALSE(Run(c.keys)) << c.keys;
    EXPECT_EQ(Message(), Name(c.message)) << c.keys;
    EXPECT_EQ(host.Beeps(), beeps + 1) << c.keys;
    EXPECT_EQ(host.Video().cursorRow, 13);
    EXPECT_EQ(host.Video().cursorCol, 28);
    EXPECT_EQ(n.currentBank, '1');
  }
  // Nothing refused reaches the file.
  EXPECT_TRUE(Run("C2<Esc>N9<Esc>E"));
  EXPECT_EQ(ReadFile("bank.fil"), file);
  EXPECT_FALSE(FileExists("bank.bak"));
}

TEST_F(BankMenuTest, LeavingWithoutChangesTouchesNoFile) {
  std::string file = BankFileBytes({"First Bank", "Second Bank"});
  StartWith(file);
  n.firstRunNote = true;
  // Select bank 2, a refused key, an add given up, help, Escape at a prompt.
  EXPECT_TRUE(Run("C2A<Esc>Q<F1> N<Esc>E"));
  EXPECT_FALSE(n.firstRunNote);
  EXPECT_EQ(n.currentBank, '2');
  EXPECT_EQ(CurrentName(), Name("Second Bank"));
  EXPECT_EQ(ReadFile("bank.fil"), file);
  EXPECT_FALSE(FileExists("bank.bak"));
}

TEST_F(BankMenuTest, AddGivenUpOffersTheSlotAgainAndBackupKeepsTheOldFile) {
  std::string file = BankFileBytes({"First Bank"});
  StartWith(file);
  EXPECT_FALSE(Run("A"));
  EXPECT_EQ(host.Text(16, 21, 21), "Add New Bank Name -->");
  EXPECT_EQ(host.Attr(16, 43) & 0x08, 0x08);
  EXPECT_EQ(host.Video().cursorRow, 16);
  EXPECT_EQ(host.Video().cursorCol, 43);
  EXPECT_TRUE(Run("A<Esc>E"));
  EXPECT_EQ(ReadFile("bank.fil"), file);
  EXPECT_FALSE(FileExists("bank.bak"));

  EXPECT_TRUE(Run("A<Esc>ASavings<Enter>E"));
  EXPECT_EQ(ReadFile("bank.fil"), BankFileBytes({"First Bank", "Savings"}));
  EXPECT_EQ(ReadFile("bank.fil").size(), 62u);
  EXPECT_EQ(ReadFile("bank.bak"), file);
  // The new bank is listed but does not become current.
  EXPECT_EQ(n.currentBank, '1');

  // An empty name is a bank with a blank name.
  EXPECT_TRUE(Run("A<Enter>E"));
  EXPECT_EQ(ReadFile("bank.fil"), BankFileBytes({"First Bank", "Savings", ""}));
  EXPECT_EQ(ReadFile("bank.bak"), BankFileBytes({"First Bank", "Savings"}));
}

// A bank.fil that cannot be saved on leaving is told, with a key to read
// the message; the old file stays and the typed name is kept in memory.
TEST_F(BankMenuTest, FailedSaveIsTold) {
  std::string file = BankFileBytes({"First Bank"});
  auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
  faults->FailWrite(1, WriteFault::kShort, "bank.fil");
  ScriptHost failing("", std::move(faults));
  Norva m{failing};
  WriteFile("bank.fil", file);
  m.currentBank = '1';
  failing.AddKeys("ASavings<Enter>E");
  EXPECT_THROW(RunBankMenu(m), ScriptEnded);
  EXPECT_EQ(failing.Text(23, 3, 30), "Write Error BANK.FIL          ");
  EXPECT_EQ(ReadFile("bank.fil"), file);
}

TEST_F(BankMenuTest, NineBanksAndNoMore) {
  StartWith(BankFileBytes({"Bank 1"}));
  std::string keys;
  for (char k = '2'; k <= '9'; ++k) keys += std::string("ABank ") + k + "<Enter>";
  EXPECT_TRUE(Run((keys + "E").c_str()));
  std::string nine = BankFileBytes(
      {"Bank 1", "Bank 2", "Bank 3", "Bank 4", "Bank 5", "Bank 6", "Bank 7", "Bank 8", "Bank 9"});
  EXPECT_EQ(ReadFile("bank.fil"), nine);
  EXPECT_EQ(nine.size(), 286u);

  int beeps = host.Beeps();
  EXPECT_FALSE(Run("A"));
  EXPECT_EQ(Message(), Name("No More Available Banks"));
  EXPECT_EQ(host.Beeps(), beeps + 1);
  EXPECT_EQ(host.Text(23, 41, 32), "9 " + Name("Bank 9"));
  // The next key clears the message; leaving writes nothing.
  EXPECT_TRUE(Run("E"));
  EXPECT_EQ(ReadFile("bank.fil"), nine);
  EXPECT_EQ(ReadFile("bank.bak"), BankFileBytes({"Bank 1"}));
}

TEST_F(BankMenuTest, RenamingTheCurrentBankShowsAtOnce) {
  StartWith(BankFileBytes({"First Bank", "Second Bank"}));
  EXPECT_FALSE(Run("C2N2"));
  EXPECT_EQ(host.Text(16, 21, 17), "Enter Changes -->");
  EXPECT_FALSE(Run("N2Household<Enter>"));
  EXPECT_EQ(host.Text(3, 1, 30), Name("Household"));
  EXPECT_EQ(host.Text(16, 41, 32), "2 " + Name("Household"));
  EXPECT_EQ(CurrentName(), Name("Household"));

  // Renaming another bank leaves the current one's name alone.
  EXPECT_TRUE(Run("N1Main<Enter>E"));
  EXPECT_EQ(CurrentName(), Name("Household"));
  EXPECT_EQ(n.currentBank, '2');
  EXPECT_EQ(ReadFile("bank.fil"), BankFileBytes({"Main", "Household"}));
  EXPECT_EQ(ReadFile("bank.bak"), BankFileBytes({"First Bank", "Second Bank"}));
}

TEST_F(BankMenuTest, TheTableStaysInMemoryOnceChanged) {
  StartWith(BankFileBytes({"First Bank"}));
  EXPECT_TRUE(Run("ASavings<Enter>E"));
  // Something replaces bank.fil behind the program's back; the table in
  // memory is what the next visit shows.
  WriteFile("bank.fil", BankFileBytes({"Other"}));
  EXPECT_FALSE(Run("C2"));
  EXPECT_EQ(host.Text(16, 41, 32), "2 " + Name("Savings"));
  EXPECT_EQ(CurrentName(), Name("Savings"));
}

TEST_F(BankMenuTest, ABankAddedToAShortFileStaysPresent) {
  // An empty bank.fil (left by a damaged disk): the new bank's slot must be
  // written whole, or the next reading would not find it.
  WriteFile("bank.fil", "");
  EXPECT_TRUE(Run("ASavings<Enter>E"));
  std::string expected = std::string(32, '\0') + Name("Savings");
  EXPECT_EQ(ReadFile("bank.fil"), expected);
  n.tables.Release<BankTable>();
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(host.Text(16, 41, 32), "2 " + Name("Savings"));
}

}  // namespace
}  // namespace norva
