#include "checkbook/checkbook_menu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "console/testutil.h"
#include "host/fault_file_system.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

// One trans.fil record as the entry screens write it.
std::string Record(const std::string& date, const std::string& number, const std::string& text,
                   const std::string& amount, char type, const std::string& code, char bank = '1') {
  return testing::TransactionBytes(date, number, text, amount, type, bank, code);
}

const auto Table = testing::BankOneCheckNumbers;

class CheckbookMenuTest : public testing::FreshRunFixture {
 protected:
  // Runs the checkbook menu on `keys`; true when it was left by itself.
  bool Run(const std::string& keys) {
    return RunOn(keys, std::make_unique<FaultFileSystem>(NewPosixFileSystem()),
                 [](FaultFileSystem&) {});
  }
  // The same with faults armed by `arm` before the menu starts.
  template <typename Arm>
  bool RunOn(const std::string& keys, std::unique_ptr<FaultFileSystem> faults, Arm arm) {
    faults_ = faults.get();
    arm(*faults_);
    return RunFresh(
        keys,
        [](Norva& n) {
          std::memcpy(n.currentBankName, "First Savings                 ", 30);
          RunCheckbookMenu(n);
        },
        std::move(faults));
  }
  std::string Message() const { return host_->Text(23, 3, 30); }

  FaultFileSystem* faults_ = nullptr;
};

std::unique_ptr<FaultFileSystem> Faults() {
  return std::make_unique<FaultFileSystem>(NewPosixFileSystem());
}

TEST_F(CheckbookMenuTest, FirstCheckOffersDateZeroAndNumberOne) {
  EXPECT_FALSE(Run("C"));
  EXPECT_EQ(host_->Text(1, 25, 20), "CHECK ENTRY         ");
  EXPECT_EQ(host_->Text(1, 75, 5), "A02  ");
  EXPECT_EQ(host_->Text(8, 17, 6), "000000");
  EXPECT_EQ(host_->Text(8, 65, 5), "00001");
  EXPECT_EQ(host_->Text(15, 43, 30), "First Savings                 ");
  EXPECT_EQ(host_->Text(18, 10, 42), "Press Enter to accept date as is, or      ");
  EXPECT_EQ(host_->Text(20, 10, 42), "ESCape to end Check Entry.                ");
  EXPECT_EQ(host_->Attr(10, 40), n_->config.entryAttr);
  EXPECT_EQ(host_->Attr(17, 11), 0x00);  // shadow below the box
  EXPECT_EQ(host_->Attr(7, 75), 0x00);   // and to its right
}

// 000000, offered by a new bank, names no day: Enter on it is refused as a
// typed 133226 or 022999 is, and the date is asked again with nothing
// stored. 022900 is 29 February 2000 under the default pivot.
TEST_F(CheckbookMenuTest, DatesThatNameNoDayAreRefused) {
  for (const char* typed : {"<Enter>", "133226<Enter>", "022999<Enter>"}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(Run(std::string("C") + typed));
    EXPECT_EQ(Message(), "Not a calendar date (mmddyy)  ");
    EXPECT_EQ(host_->Beeps(), 1);
    EXPECT_EQ(host_->Text(8, 17, 6), "000000");
    EXPECT_EQ(host_->Video().cursorCol, 17);
    EXPECT_EQ(ReadFile("trans.fil"), "");
  }
  ASSERT_TRUE(Run("C<Enter>022900<Enter><Enter>Grocer<Enter>12.50<Enter>01<Enter><Esc><Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"), Record("022900", "00001", "Grocer", "000001250", 'C', "01"));
  EXPECT_EQ(ReadFile("cknr.fil"), Table("022900", "00001"));
}

TEST_F(CheckbookMenuTest, LeavingSavesTableAndKeepsThePreviousAsBackup) {
  WriteFile("cknr.fil", Table("031590", "00100"));
  ASSERT_TRUE(Run("C41590<Enter><Esc><Esc><Esc>"));
  EXPECT_EQ(ReadFile("cknr.bkp"), Table("031590", "00100"));
  EXPECT_EQ(ReadFile("cknr.fil"), Table("041590", "00100"));  // the date counts once accepted
  EXPECT_EQ(ReadFile("trans.fil"), "");

  ASSERT_TRUE(Run("<Esc>"));  // an untouched table is written back as it is
  EXPECT_EQ(ReadFile("cknr.bkp"), Table("041590", "00100"));
  EXPECT_EQ(ReadFile("cknr.fil"), Table("041590", "00100"));
}

TEST_F(CheckbookMenuTest, EnterAtDateTakesTheLastDateAlsoOnTheNextScreen) {
  WriteFile("cknr.fil", Table("031590", "00100"));
  // A date of the wrong length is refused and asked again.
  EXPECT_FALSE(Run("C123<Enter>"));
  EXPECT_EQ(Message(), "Date must be 5 or 6 digits    ");
  EXPECT_EQ(host_->Beeps(), 1);
  EXPECT_EQ(host_->Text(8, 17, 6), "031590");

  ASSERT_TRUE(
      Run("C41590<Enter><Enter>Rent<Enter>5<Enter><Enter><Esc>"
          "D<Enter><Enter>100<Enter><Enter><Esc><Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"), Record("041590", "00101", "Rent", "000000500", 'C', "") +
                                       Record("041590", "00000", "", "000010000", 'D', ""));
  EXPECT_EQ(ReadFile("cknr.fil"), Table("041590", "00101"));
}

TEST_F(CheckbookMenuTest, TypedCheckNumbers) {
  WriteFile("cknr.fil", Table("031590", "00100"));
  // 0 stores 00000 and leaves the count at 100, so Enter still offers 101;
  // six digits keep the last five, which then count.
  ASSERT_TRUE(
      Run("C<Enter>0<Enter>A<Enter>1<Enter><Enter>"
          "<Enter><Enter>B<Enter>2<Enter><Enter>"
          "<Enter>123456<Enter>C<Enter>3<Enter><Enter>"
          "<Enter><Enter>D<Enter>4<Enter><Enter><Esc><Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"), Record("031590", "00000", "A", "000000100", 'C', "") +
                                       Record("031590", "00101", "B", "000000200", 'C', "") +
                                       Record("031590", "23456", "C", "000000300", 'C', "") +
                                       Record("031590", "23457", "D", "000000400", 'C', ""));
  EXPECT_EQ(ReadFile("cknr.fil"), Table("031590", "23457"));
}

TEST_F(CheckbookMenuTest, LastCheckNumberWrapsToZero) {
  WriteFile("cknr.fil", Table("031590", "99999"));
  ASSERT_TRUE(Run("C<Enter><Enter>W<Enter>1<Enter><Enter><Esc><Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"), Record("031590", "00000", "W", "000000100", 'C', ""));
}

TEST_F(CheckbookMenuTest, EscapeAtAmountKeepsTheNumberAdvancedWithoutARecord) {
  // Amount -> description -> check number -> a fresh screen, which already
  // offers the number after the one accepted.
  EXPECT_FALSE(Run("C10190<Enter><Enter>Payee<Enter><Esc><Esc><Esc>"));
  EXPECT_EQ(host_->Text(8, 65, 5), "00002");
  ASSERT_TRUE(Run("C10190<Enter><Enter>Payee<Enter><Esc><Esc><Esc><Esc><Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"), "");
  EXPECT_EQ(ReadFile("cknr.fil"), Table("010190", "00001"));
}

TEST_F(CheckbookMenuTest, MalformedAmountsAreRefusedAndAskedAgain) {
  struct Case {
    const char* screen;  // keys up to the amount field
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"C10190<Enter><Enter>P<Enter>", "12345678", "Amount too large              "},
      {"C10190<Enter><Enter>P<Enter>", "9000000", "Amount too large              "},
      {"C10190<Enter><Enter>P<Enter>", "1.234", "Only 2 decimal places allowed "},
      {"C10190<Enter><Enter>P<Enter>", "1.2.3", "Only one decimal point allowed"},
      {"D10190<Enter>M<Enter>", "123456789.5", "Amount too large              "},
      {"S10190<Enter>M<Enter>", "5.001", "Only 2 decimal places allowed "},
      {"C10190<Enter>1.2.3", "", "Only one decimal point allowed"},  // the check number field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + c.typed);
    EXPECT_FALSE(Run(std::string(c.screen) + c.typed + "<Enter>"));
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(host_->Beeps(), 1);
    EXPECT_EQ(ReadFile("trans.fil"), "");
  }
  // After the refusal a proper amount is taken and nothing else is stored.
  EXPECT_FALSE(Run("D10190<Enter>M<Enter>12345678<Enter>1234567.89<Enter>"));
  EXPECT_EQ(host_->Text(14, 29, 11), "1234567.89 ");
  EXPECT_EQ(host_->Text(23, 3, 19), std::string(19, ' '));  // the refusal is cleared
  ASSERT_TRUE(Run("D10190<Enter>M<Enter>12345678<Enter>1234567.89<Enter><Enter><Esc><Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"), Record("010190", "00000", "M", "123456789", 'D', ""));
}

TEST_F(CheckbookMenuTest, ARefusalGoesWithTheFieldAndThePromptsComeBack) {
  // On A03-A05 the prompt rows 21-23 run under the message box (rows 22-24,
  // columns 1-34); on A02 they do not. Leaving the amount field after a
  // refusal, by Escape or an empty Enter, takes the box away, and the lines
  // asked next are whole.
  struct Case {
    const char* keys;
    int promptRow;
    int promptCol;
    const char* prompt;  // the second prompt line then on the screen
  };
  const Case cases[] = {
      {"D10190<Enter>M<Enter>12345678<Enter><Esc>", 22, 22, "ESCape to return to Date Entry."},
      {"D10190<Enter>M<Enter>12345678<Enter><Enter>", 22, 22, "ESCape to return to Memo Entry."},
      {"S10190<Enter>M<Enter>1.2.3<Enter><Enter>", 22, 22, "ESCape to return to Memo Entry."},
      {"C10190<Enter><Enter>P<Enter>1.234<Enter><Esc>", 19, 10,
       "ESCape to return to Check Number Entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_FALSE(Run(c.keys));
    EXPECT_EQ(host_->Beeps(), 1);
    EXPECT_EQ(Message(), std::string(30, ' '));
    EXPECT_EQ(host_->Text(22, 1, 1), " ");  // no frame left of the box
    EXPECT_EQ(host_->Attr(23, 10), n_->config.normalAttr);
    EXPECT_EQ(host_->Text(c.promptRow, c.promptCol, 42),
              c.prompt + std::string(42 - std::strlen(c.prompt), ' '));
  }
}

TEST_F(CheckbookMenuTest, AcceptedNumberAndAmountShowNothingOfTheTypedTextBesideThem) {
  // Six typed digits keep five; eleven typed characters format to ten.
  EXPECT_FALSE(Run("C10190<Enter>123456<Enter>P<Enter>00000000005<Enter>"));
  EXPECT_EQ(host_->Text(8, 65, 6), "23456 ");
  EXPECT_EQ(host_->Text(11, 62, 11), "      5.00 ");
  EXPECT_FALSE(Run("D10190<Enter>M<Enter>1234567.890<Enter>"));
  EXPECT_EQ(host_->Text(14, 29, 11), "1234567.89 ");
}

TEST_F(CheckbookMenuTest, EmptyAmountIsAskedAgain) {
  ASSERT_TRUE(Run("I10190<Enter><Enter><Enter><Enter>.75<Enter>zz<Enter><Esc><Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"), Record("010190", "00000", "", "000000075", 'I', "zz"));
  EXPECT_EQ(host_->Beeps(), 0);
}

TEST_F(CheckbookMenuTest, DateSortThenANewCheckOffersTheNextNumber) {
  const std::string first = Record("010190", "00001", "A", "000000100", 'C', "");
  const std::string second = Record("123189", "00002", "B", "000000200", 'C', "");
  ASSERT_TRUE(
      Run("C010190<Enter><Enter>A<Enter>1<Enter><Enter>"
          "123189<Enter><Enter>B<Enter>2<Enter><Enter><Esc>"
          "T"
          "C<Enter><Enter>N<Enter>3<Enter><Enter><Esc><Esc>"));
  EXPECT_EQ(ReadFile("trans.bkp"), first + second);
  EXPECT_EQ(ReadFile("trans.fil"),
            second + first + Record("123189", "00003", "N", "000000300", 'C', ""));
  EXPECT_EQ(ReadFile("cknr.fil"), Table("123189", "00003"));
}

TEST_F(CheckbookMenuTest, MenuShowsTheWorkingEntryAndRecurringAndPrintComeBackToIt) {
  WriteFile("cknr.fil", Table("031590", "00100"));
  EXPECT_FALSE(Run("R<Esc>P<Esc>"));
  EXPECT_TRUE(FileExists("recur.fil"));
  EXPECT_EQ(host_->Text(1, 25, 20), "TRANSACTION MENU    ");
  EXPECT_EQ(host_->Text(1, 75, 5), "A01  ");
  EXPECT_EQ(host_->Text(3, 1, 30), "First Savings                 ");
  EXPECT_EQ(host_->Text(23, 5, 25), "Last Date Entered  031590");
  EXPECT_EQ(host_->Text(23, 36, 31), "Last Check Number Entered 00100");
  EXPECT_EQ(host_->Text(5, 23, 16), "C - Enter Checks");
  EXPECT_EQ(host_->Text(15, 23, 34), "E - Return to Prior Menu (ESCape) ");
  EXPECT_EQ(host_->Beeps(), 0);
  EXPECT_TRUE(FileExists("trans.fil"));
}

TEST_F(CheckbookMenuTest, F1AtCategoryShowsTheCodesThenAsksAgain) {
  WriteFile("tcode.fil", "01Dummy Category Code" + std::string(119, ' '));
  EXPECT_FALSE(Run("C10190<Enter><Enter>P<Enter>1<Enter><F1>"));
  EXPECT_EQ(host_->Text(1, 75, 5), "T03  ");
  ASSERT_TRUE(Run("C10190<Enter><Enter>P<Enter>1<Enter>x<F1> 01<Enter><Esc><Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"), Record("010190", "00001", "P", "000000100", 'C', "01"));
}

TEST_F(CheckbookMenuTest, ChangeEntriesReturnsToAMenuThatStillAppends) {
  ASSERT_TRUE(Run("G<Esc>C10190<Enter><Enter>X<Enter>1<Enter><Enter><Esc><Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"), Record("010190", "00001", "X", "000000100", 'C', ""));
}

TEST_F(CheckbookMenuTest, BalanceReturnsToAMenuThatStillAppends) {
  // A full run: the question answered, the result screen left by its key;
  // balancing closes trans.fil and the menu must open it again.
  std::string old = Record("010190", "00007", "Old", "000000500", 'C', "");
  WriteFile("trans.fil", old);
  ASSERT_TRUE(Run("B10<Enter>y<Enter>C10190<Enter><Enter>X<Enter>1<Enter><Enter><Esc><Esc>"));
  old[58] = 'Y';
  EXPECT_EQ(ReadFile("trans.fil"), old + Record("010190", "00001", "X", "000000100", 'C', ""));
}

TEST_F(CheckbookMenuTest, LeavingHelpByAnExtendedKeyGivesBackTheMenuScreen) {
  // With help texts or without, F1 or an arrow leaves help and the menu
  // shows again exactly as before: no scan code reaches it as a key.
  WriteFile("help.idx", std::string("103") + '\0' + '\0' + '\0' + '\0');
  WriteFile("help.txt", "  \r\nCheckbook help\r\n***\r\n");
  EXPECT_FALSE(Run(""));
  const VideoBuffer before = host_->Video();
  for (const char* keys : {"<F1><F1>", "H<Up>", "<F1><Down>", "H<Left>"}) {
    SCOPED_TRACE(keys);
    EXPECT_FALSE(Run(keys));
    EXPECT_TRUE(host_->Video().cells == before.cells);
    EXPECT_EQ(host_->Video().cursorRow, before.cursorRow);
    EXPECT_EQ(host_->Video().cursorCol, before.cursorCol);
    EXPECT_EQ(host_->Beeps(), 0);
    EXPECT_EQ(n_->saveLevel, 0);
  }
}

TEST_F(CheckbookMenuTest, FailedAppendIsToldOnTheNextScreen) {
  EXPECT_FALSE(
      RunOn("C10190<Enter><Enter>X<Enter>1<Enter><Enter>", Faults(),
            [](FaultFileSystem& f) { f.FailWrite(1, WriteFault::kNothing, "trans.fil"); }));
  EXPECT_EQ(host_->Text(1, 75, 5), "A02  ");
  EXPECT_EQ(Message(), "Write Error TRANS.FIL         ");
  EXPECT_EQ(host_->Beeps(), 1);
  EXPECT_EQ(ReadFile("trans.fil"), "");
}

TEST_F(CheckbookMenuTest, UnreadableCheckNumberFileIsNotOverwritten) {
  WriteFile("cknr.fil", Table("031590", "00100"));
  ASSERT_TRUE(RunOn("<Esc><F1>", Faults(), [](FaultFileSystem& f) { f.FailOpen(1, "cknr"); }));
  EXPECT_EQ(ReadFile("cknr.fil"), Table("031590", "00100"));
  EXPECT_FALSE(FileExists("cknr.bkp"));
  EXPECT_EQ(Message(), "Write Error CKNR.FIL          ");
}

TEST_F(CheckbookMenuTest, FailedTableSaveIsToldOnLeaving) {
  WriteFile("cknr.fil", Table("031590", "00100"));
  // The new cknr.fil cannot be written: the old one stays and the user is
  // told, with a key to read it.
  ASSERT_FALSE(RunOn("<Esc>", Faults(),
                     [](FaultFileSystem& f) { f.FailWrite(1, WriteFault::kShort, "cknr"); }));
  EXPECT_EQ(Message(), "Write Error CKNR.FIL          ");
  EXPECT_EQ(host_->Beeps(), 1);
  EXPECT_EQ(ReadFile("cknr.fil"), Table("031590", "00100"));
}

TEST_F(CheckbookMenuTest, FailedReopenAfterSortStillSavesTheTable) {
  const std::string keys = "C10190<Enter><Enter>X<Enter>1<Enter><Enter><Esc>T";
  // A dry run up to the menu after the sort: its last open is the reopen.
  EXPECT_FALSE(Run(keys));
  const int reopen = faults_->Opens();
  std::remove("trans.fil");
  std::remove("trans.bkp");
  std::remove("cknr.fil");
  ASSERT_TRUE(
      RunOn(keys + "<Enter>", Faults(), [reopen](FaultFileSystem& f) { f.FailOpen(reopen); }));
  EXPECT_EQ(host_->Text(5, 10, 20), "Open Error TRANS.FIL");
  EXPECT_EQ(ReadFile("trans.fil"), Record("010190", "00001", "X", "000000100", 'C', ""));
  EXPECT_EQ(ReadFile("cknr.fil"), Table("010190", "00001"));
}

// A date sort that fails says so in the message box and waits for a key;
// trans.fil stays whole under its name. Before, the failure was silent.
TEST_F(CheckbookMenuTest, FailedDateSortIsTold) {
  const std::string file = Record("020190", "00000", "B", "000000100", 'D', "") +
                           Record("010190", "00000", "A", "000000100", 'D', "");
  // The backup fails as a copy (copied: the file system cannot swap two
  // names) or as the rename of the swapped-out old file to its name (after
  // the rename to the held name and the swap).
  const struct {
    const char* what;
    bool exchange;
    void (*arm)(FaultFileSystem&);
  } cases[] = {
      {"work file", true,
       [](FaultFileSystem& f) { f.FailWrite(1, WriteFault::kShort, "sort.wk"); }},
      {"backup copied", false, [](FaultFileSystem& f) { f.FailOpen(1, "trans.bkp"); }},
      {"backup renamed", true, [](FaultFileSystem& f) { f.FailRename(3, "trans.bkp"); }},
      {"result", true, [](FaultFileSystem& f) { f.FailRename(1, "trans.fil"); }},
      {"result", false, [](FaultFileSystem& f) { f.FailRename(1, "trans.fil"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.exchange ? ", swapped" : ", copied"));
    WriteFile("trans.fil", file);
    auto faults = Faults();
    faults->SetExchangeSupported(c.exchange);
    ASSERT_FALSE(RunOn("T", std::move(faults), c.arm));
    EXPECT_TRUE(faults_->FaultFired());
    EXPECT_EQ(Message(), "Sort Error, TRANS.FIL Unsorted");
    EXPECT_EQ(ReadFile("trans.fil"), file);
    EXPECT_FALSE(FileExists("sort.wk1"));
  }
}

// A host whose key reads end the run (as the terminal's do on Ctrl-C,
// SIGTERM or SIGHUP) once `keys` keys have been read.
class InterruptedHost : public ScriptHost {
 public:
  InterruptedHost(const std::string& keys, int signal) : ScriptHost(keys), signal_(signal) {}
  uint8_t ReadKey() override {
    if (KeysLeft() == 0) throw RunInterrupted{signal_};
    return ScriptHost::ReadKey();
  }

 private:
  int signal_;
};

// Ending the run from any screen of the checkbook leaves cknr.fil as
// leaving the menu would: the check just entered is counted, so the next
// start does not offer its number again. A record half typed is not written.
TEST_F(CheckbookMenuTest, RunEndedBySignalSavesTheCheckNumbers) {
  const struct {
    const char* where;
    const char* keys;
    const char* trans;
  } cases[] = {
      {"menu", "C10190<Enter><Enter>X<Enter>1<Enter><Enter><Esc>", "checks"},
      {"entry screen date", "C10190<Enter><Enter>X<Enter>1<Enter><Enter>", "checks"},
      {"half-typed check", "C10190<Enter><Enter>X<Enter>1<Enter><Enter><Enter><Enter>Y", "checks"},
  };
  const std::string oneCheck = Record("010190", "00001", "X", "000000100", 'C', "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    std::remove("trans.fil");
    std::remove("cknr.fil");
    std::remove("cknr.bkp");
    InterruptedHost host(c.keys, 15);
    Norva n(host);
    int caught = 0;
    try {
      RunCheckbookMenu(n);
    } catch (const RunInterrupted& e) {
      caught = e.signal;
    }
    EXPECT_EQ(caught, 15);
    EXPECT_EQ(ReadFile("trans.fil"), oneCheck);
    // The half-typed second check had taken number 00002 already, as
    // escaping from it would have.
    const std::string number = std::string(c.where) == "half-typed check" ? "00002" : "00001";
    EXPECT_EQ(ReadFile("cknr.fil"), Table("010190", number));
    EXPECT_FALSE(FileExists("cknr.fil.new"));
  }
}

// An item the application adds shows above help and runs with the session:
// trans.fil open, the working entry current. When it closes trans.fil, the
// menu opens it again, so the entry screens append as before.
TEST_F(CheckbookMenuTest, AddedItemRunsWithTheSessionAndTheFileIsOpenedAgain) {
  int runs = 0;
  bool fileWasOpen = false;
  const CheckbookMenuItem added[] = {
      {{"M - Added Item", 'M', kNoFunctionKey}, [&](Norva& n, CheckbookSession& s) {
         ++runs;
         fileWasOpen = s.trans != nullptr;
         std::memcpy(WorkingEntry(n, s).lastCheckNumber, "00041", 5);
         CloseTransactions(s);
       }}};
  auto menu = [&](Norva& n) {
    std::memcpy(n.currentBankName, "First Savings                 ", 30);
    RunCheckbookMenuWith(n, added);
  };
  EXPECT_FALSE(RunFresh("", menu));
  EXPECT_EQ(host_->Text(13, 23, 16), "P - Print Checks");
  EXPECT_EQ(host_->Text(14, 23, 14), "M - Added Item");
  EXPECT_EQ(host_->Text(15, 23, 8), "H - HELP");
  EXPECT_EQ(host_->Text(17, 22, 1), "\xC8");  // the frame a row longer

  ASSERT_TRUE(RunFresh("mC120526<Enter><Enter>Grocer<Enter>12.50<Enter>01<Enter><Esc><Esc>", menu));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(fileWasOpen);
  EXPECT_EQ(ReadFile("trans.fil"), Record("120526", "00042", "Grocer", "000001250", 'C', "01"));
  EXPECT_EQ(ReadFile("cknr.fil"), Table("120526", "00042"));
}

}  // namespace
}  // namespace norva
