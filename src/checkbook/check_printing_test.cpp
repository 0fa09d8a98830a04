#include "checkbook/check_printing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "checkbook/checkbook_menu.h"
#include "checkbook/recurring.h"
#include "console/print.h"
#include "console/testutil.h"
#include "host/fault_file_system.h"
#include "host/script_host.h"
#include "host/spool_printer.h"
#include "host/test_support.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::Padded;
using testing::ReadFile;
using testing::WriteFile;

std::string TestData(const std::string& name) {
  return testing::TestDataFile(NORVA_CHECKBOOK_TESTDATA, name);
}

const auto Table = testing::BankOneCheckNumbers;
using testing::Recurring;
const auto Placeholder = testing::RecurringPlaceholder;

// A print line (80 characters and LF CR) and a blank line (CR LF).
constexpr size_t kLine = 82;
constexpr size_t kBlank = 2;
// A check with its stub: 15 print lines and 27 blank lines.
constexpr size_t kCheckBytes = 15 * kLine + 27 * kBlank;
// Where the figure line starts within a check: "***", 4 blanks, the
// number and the words, 1 blank.
constexpr size_t kFigureLine = 3 * kLine + 5 * kBlank;

// The keys of one check filled by hand after the date: the next number,
// `payee` alone, `amount`, no memo or category, then F10.
std::string HandCheck(const std::string& amount, const std::string& payee = "X") {
  return "<Enter>" + payee + "<Enter><Enter><Enter><Enter>" + amount + "<Enter><Enter><Enter><F10>";
}

class CheckPrintingTest : public testing::FreshRunFixture {
 protected:
  // The checkbook menu on `keys` (P reaches check printing); true when it
  // was left by itself.
  bool Run(const std::string& keys) {
    return RunOn(keys, [](FaultFileSystem&) {});
  }
  template <typename Arm>
  bool RunOn(const std::string& keys, Arm arm) {
    auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
    arm(*faults);
    return RunFresh(
        keys,
        [](Norva& n) {
          std::memcpy(n.currentBankName, "First Savings                 ", 30);
          RunCheckbookMenu(n);
        },
        std::move(faults));
  }
  std::string Message() const { return host_->Text(23, 3, 30); }
};

constexpr char kAcmeCheck[] =
    "P031590<Enter><Enter>Acme Rent<Enter>12 Main St<Enter>Springfield<Enter><Enter>"
    "1234.56<Enter>March<Enter>RT<Enter><F10>";

TEST_F(CheckPrintingTest, PrintsACheckWithItsStubAndRecordsIt) {
  WriteFile("cknr.fil", Table("011590", "00100"));
  // The first check of a run stops for the alignment after the asterisks
  // and the four blank lines.
  EXPECT_FALSE(Run(kAcmeCheck));
  EXPECT_EQ(host_->Text(21, 5, 41), "Check printer alignment.  If OK, enter G.");
  EXPECT_EQ(host_->Text(22, 5, 54), "Press any other key to pause again for the next check.");
  EXPECT_EQ(host_->PrintedText(), Padded("***", 80) + "\n\r" + "\r\n\r\n\r\n\r\n");

  // G goes on; Escape at the next date ends check printing, and the check
  // is printed whole, without a form feed. The next number carries into
  // its fifth digit.
  struct Case {
    const char* last;
    const char* next;
  };
  for (const Case& c : {Case{"00100", "00101"}, Case{"09999", "10000"}}) {
    SCOPED_TRACE(c.last);
    WriteFile("cknr.fil", Table("011590", c.last));
    std::remove("trans.fil");  // each check the first of the file
    EXPECT_FALSE(Run(std::string(kAcmeCheck) + "G<Esc>"));
    std::string check = TestData("check.prn");
    // The check and its stub carry the number.
    for (size_t at = check.find("00101"); at != std::string::npos; at = check.find("00101", at + 5))
      check.replace(at, 5, c.next);
    EXPECT_EQ(host_->PrintedText(), check);
    EXPECT_EQ(host_->Text(1, 75, 3), "A01");
    EXPECT_EQ(ReadFile("trans.fil"), testing::TransactionBytes("031590", c.next, "Acme Rent",
                                                               "000123456", 'C', '1', "RT"));
    // The table reached cknr.fil when check printing ended, before the menu
    // was left.
    EXPECT_EQ(ReadFile("cknr.fil"), Table("031590", c.next));
    EXPECT_EQ(ReadFile("cknr.bkp"), Table("011590", c.last));
  }
}

// With a printer command each check goes to it as soon as it is printed:
// the first is there by the time the second stops for its alignment.
TEST_F(CheckPrintingTest, EachCheckGoesToThePrinterCommandWhenPrinted) {
  WriteFile("cknr.fil", Table("011590", "00100"));
  const std::string keys = std::string(kAcmeCheck) + "x" + "031690<Enter>" + HandCheck("5.00");
  EXPECT_FALSE(RunFresh(keys, [](Norva& n) {
    SetPrinterCommand(n, "lp -d office", false);
    std::memcpy(n.currentBankName, "First Savings                 ", 30);
    RunCheckbookMenu(n);
  }));
  EXPECT_EQ(host_->Text(21, 5, 41), "Check printer alignment.  If OK, enter G.");
  ASSERT_EQ(host_->CommandRuns().size(), 1u);
  const std::string first(host_->CommandRuns()[0].input.begin(),
                          host_->CommandRuns()[0].input.end());
  EXPECT_EQ(first.substr(0, 4), "***\n");
  EXPECT_NE(first.find("00101"), std::string::npos);
  EXPECT_NE(first.find("Acme Rent"), std::string::npos);
  EXPECT_EQ(first.find('\r'), std::string::npos);
  EXPECT_EQ(ReadFile("trans.fil").size(), 64u);
}

TEST_F(CheckPrintingTest, EscapeAtTheDateSavesTheTableAsItStands) {
  WriteFile("cknr.fil", Table("011590", "00100"));
  // The check screen takes a date into the working entry at once; check
  // printing saves that table when Escape ends it at the date.
  EXPECT_FALSE(Run("C050190<Enter><Esc><Esc>P<Esc>"));
  EXPECT_EQ(host_->Text(1, 75, 3), "A01");
  EXPECT_EQ(ReadFile("cknr.fil"), Table("050190", "00100"));
  EXPECT_EQ(ReadFile("trans.fil"), "");
  EXPECT_EQ(host_->PrintedText(), "");
  // A new recur.fil holds its placeholder.
  EXPECT_EQ(ReadFile("recur.fil"), Placeholder());
}

TEST_F(CheckPrintingTest, WordsLines) {
  struct Case {
    const char* amount;
    const char* words;
  };
  const Case cases[] = {
      {"123456789", "1 Million 234 Thousand 567 Dollars and 89 Cents "},
      {"300000000", "3 Million Dollars and 00 Cents "},
      {"002000510", "20 Thousand 5 Dollars and 10 Cents "},
      {"000000075", "75 Cents "},
      {"000000000", "00 Cents "},
      {"001000000", "10 Thousand Dollars and 00 Cents "},
  };
  for (const Case& c : cases) EXPECT_EQ(AmountInWords(c.amount), c.words) << c.amount;
}

TEST_F(CheckPrintingTest, DigitTemplates) {
  struct Case {
    const char* digits;
    std::string_view tmpl;
    const char* filled;
  };
  const Case cases[] = {
      {"000123456", kAmountTemplate, "    1,234.56 "},
      {"123456789", kAmountTemplate, "1,234,567.89 "},
      {"000000000", kAmountTemplate, "         .00 "},
      {"000000050", kAmountTemplate, "         .50 "},
      {"010000000", kAmountTemplate, "  100,000.00 "},
      {"010586", kDateTemplate, " 1/05/86 "},
      {"120190", kDateTemplate, "12/01/90 "},
  };
  for (const Case& c : cases) EXPECT_EQ(FillDigitTemplate(c.digits, c.tmpl), c.filled) << c.digits;
}

// The figure line of checks of several amounts: the "$" in the first
// blank place going left from column 76, or at column 64 when none of the
// twelve is blank. After G at the first check the others do not pause.
TEST_F(CheckPrintingTest, FigureLineDollarSign) {
  struct Case {
    const char* typed;
    int dollarCol;
    const char* figures;  // columns 65-77
  };
  const Case cases[] = {
      {"1234.56", 68, "   $1,234.56 "},
      {"0", 73, "        $.00 "},
      {"1234567.89", 64, "1,234,567.89 "},
      {".5", 73, "        $.50 "},
  };
  std::string keys = "P";
  for (const Case& c : cases) {
    // The first check's date is typed; Enter takes it for the others.
    keys += (&c == cases ? "031590<Enter>" : "<Enter>") + HandCheck(c.typed);
    if (&c == cases) keys += "G";
  }
  EXPECT_FALSE(Run(keys + "<Esc>"));
  const std::string printed = host_->PrintedText();
  ASSERT_EQ(printed.size(), std::size(cases) * kCheckBytes);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string figure = printed.substr(i * kCheckBytes + kFigureLine, kLine);
    EXPECT_EQ(figure.substr(65, 13), cases[i].figures) << cases[i].typed;
    EXPECT_EQ(figure.find('$'), static_cast<size_t>(cases[i].dollarCol)) << cases[i].typed;
  }
  // Check 0 words: the cents alone.
  EXPECT_EQ(printed.substr(kCheckBytes + 2 * kLine + 4 * kBlank + 9, 9), "00 Cents ");
}

TEST_F(CheckPrintingTest, CheckNumberFollowsTheEntryScreensRule) {
  struct Case {
    const char* typed;
    const char* shown;    // at (6, 64)
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {"12.5", "00012 ", ""},
      {"123456", "23456 ", ""},
      {"1.2.3", "", "Only one decimal point allowed"},
      {"0", "00000 ", ""},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Run(std::string("P031590<Enter>") + c.typed + "<Enter>"));
    if (*c.message) {
      EXPECT_EQ(Message(), Padded(c.message, 30)) << c.typed;
      EXPECT_GE(host_->Beeps(), 1) << c.typed;
    } else {
      EXPECT_EQ(host_->Text(6, 64, 6), c.shown) << c.typed;
      EXPECT_EQ(host_->Text(16, 14, 27), "Enter Data, press enter, or") << c.typed;
    }
  }
  // A check numbered 0 sets the last date but leaves the last number.
  WriteFile("cknr.fil", Table("011590", "00100"));
  EXPECT_FALSE(Run("P020190<Enter>0" + HandCheck("5") + "G<Esc>"));
  EXPECT_EQ(ReadFile("cknr.fil"), Table("020190", "00100"));
}

// Escape at the check number goes back to the date with the screen drawn
// again; a number typed before stays the one offered there, while a check
// printed offers the number after it.
TEST_F(CheckPrintingTest, EscapeToTheDateKeepsTheTypedNumber) {
  struct Case {
    std::string keys;  // after P and the date
    const char* offered;
  };
  const Case cases[] = {
      {"500<Enter><Esc><Esc>", "00500"},
      {"<Enter><Esc><Esc>", "00101"},
      {"500<Enter><Esc>77<Enter><Esc><Esc>", "00077"},
      {"500" + HandCheck("5") + "G", "00501"},
  };
  for (const Case& c : cases) {
    WriteFile("cknr.fil", Table("011590", "00100"));
    EXPECT_FALSE(Run("P031590<Enter>" + c.keys)) << c.keys;
    EXPECT_EQ(host_->Text(6, 64, 5), c.offered) << c.keys;
    EXPECT_EQ(host_->Text(1, 75, 3), "P01") << c.keys;
    EXPECT_EQ(host_->Text(18, 14, 26), "ESCape to end Check Print.") << c.keys;
  }
}

// The 000000 of a new bank names no day: Enter on it is refused as a typed
// date of no calendar is, and the date is asked again.
TEST_F(CheckPrintingTest, TheOfferedDateMustNameADay) {
  for (const char* typed : {"", "133226"}) {
    EXPECT_FALSE(Run(std::string("P") + typed + "<Enter>")) << typed;
    EXPECT_EQ(Message(), Padded("Not a calendar date (mmddyy)", 30)) << typed;
    EXPECT_EQ(host_->Beeps(), 1) << typed;
    EXPECT_EQ(host_->Text(6, 20, 6), "000000") << typed;
    EXPECT_EQ(host_->Text(17, 14, 39), "Enter Date (mmddyy) and press enter, or") << typed;
  }
}

TEST_F(CheckPrintingTest, AmountsOverTheRangeAreRefused) {
  EXPECT_FALSE(Run("P031590<Enter><Enter>X<Enter><Enter><Enter><Enter>9000000<Enter>"));
  EXPECT_EQ(Message(), Padded("Amount too large", 30));
  EXPECT_EQ(host_->Beeps(), 1);
  EXPECT_FALSE(Run("P031590<Enter><Enter>X<Enter><Enter><Enter><Enter>9000000<Enter>12<Enter>"));
  EXPECT_EQ(host_->Text(8, 59, 10), "     12.00");
}

TEST_F(CheckPrintingTest, EscapeAtTheSecondPayeeLineClearsTheFirst) {
  EXPECT_FALSE(Run("P031590<Enter><Enter>Acme<Enter><Esc>"));
  EXPECT_EQ(host_->Text(8, 22, 30), std::string(30, ' '));
  EXPECT_EQ(host_->Text(18, 14, 38), "ESCape to return to Check Number Entry");
}

// F7 picks a recurring check; F10 writes the form back over that record,
// with the date and number of the check, so the file keeps its length.
TEST_F(CheckPrintingTest, PickedCheckIsRewrittenInPlace) {
  WriteFile("cknr.fil", Table("011590", "00100"));
  const std::string power =
      Recurring("Power Co", "000004500", "UT", "120189", "00077", "Box 9", "Bill");
  const std::string deleted =
      "\xFF" + Recurring("Gone", "000000100", "UT", "010190", "00042").substr(1);
  WriteFile("recur.fil", Placeholder() + deleted + power);
  // The window lists the payees; a deleted record cannot be picked.
  EXPECT_FALSE(Run("P031590<Enter><Enter><F7>"));
  EXPECT_EQ(host_->Text(4, 5, 30), Padded("Dummy Record", 30));
  EXPECT_EQ(host_->Text(5, 5, 30), Padded("******DELETED*******", 30));
  EXPECT_EQ(host_->Text(6, 5, 30), Padded("Power Co", 30));
  EXPECT_EQ(host_->Text(20, 5, 34), "Move Highlight to desired item and");
  EXPECT_FALSE(Run("P031590<Enter><Enter><F7><Down><Enter>"));
  EXPECT_EQ(host_->Beeps(), 1);
  EXPECT_EQ(host_->Text(5, 5, 20), "******DELETED*******");

  // The third record, and the first as well.
  std::string rewritten = power;
  rewritten.replace(offsetof(RecurringCheckRecord, lastDate), 11, "03159000101");
  struct Case {
    std::string file;
    const char* moves;
    std::string after;
  };
  const Case cases[] = {
      {Placeholder() + deleted + power, "<Down><Down>", Placeholder() + deleted + rewritten},
      {power + Placeholder(), "", rewritten + Placeholder()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moves);
    WriteFile("cknr.fil", Table("011590", "00100"));
    WriteFile("recur.fil", c.file);
    std::remove("trans.fil");  // each check the first of the file
    ASSERT_TRUE(Run(std::string("P031590<Enter><Enter><F7>") + c.moves +
                    "<Enter><Enter><Enter><Enter><F10>G<Esc><Esc>"));
    EXPECT_EQ(ReadFile("recur.fil"), c.after);
    EXPECT_EQ(ReadFile("trans.fil"), testing::TransactionBytes("031590", "00101", "Power Co",
                                                               "000004500", 'C', '1', "UT"));
    const std::string printed = host_->PrintedText();
    EXPECT_EQ(printed.substr(2 * kLine + 4 * kBlank + 9, 27), "45 Dollars and 00 Cents    ");
  }
}

// The placeholder's blank amount reads as zero, digit by digit: no blank
// reaches the check or trans.fil.
TEST_F(CheckPrintingTest, PlaceholderAmountReadsAsZero) {
  ASSERT_TRUE(Run("P031590<Enter><Enter><F7><Enter><Enter><Enter><Enter><F10>G<Esc><Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"), testing::TransactionBytes("031590", "00001", "Dummy Record",
                                                             "000000000", 'C', '1', ""));
  const std::string figure = host_->PrintedText().substr(kFigureLine, kLine);
  EXPECT_EQ(figure.substr(65, 13), "        $.00 ");
}

TEST_F(CheckPrintingTest, EmptyRecurringFileShowsAnEmptyWindow) {
  WriteFile("recur.fil", "");
  // Enter picks nothing (a beep); Escape goes back to the first pay-to line.
  ASSERT_TRUE(
      Run("P031590<Enter><Enter><F7><Enter><PgDn><End><Enter><Esc>Acme<Enter><Esc><Esc><Esc><Esc><"
          "Esc>"));
  EXPECT_EQ(host_->Beeps(), 2);
  EXPECT_EQ(ReadFile("recur.fil"), "");
  EXPECT_EQ(ReadFile("trans.fil"), "");
}

// F9 stores the form as a new recurring check; F10 then writes the
// printed check's date and number into it.
TEST_F(CheckPrintingTest, AddedCheckGrowsTheFileByOneRecord) {
  WriteFile("cknr.fil", Table("011590", "00100"));
  ASSERT_TRUE(
      Run("P031590<Enter><Enter>Gas Co<Enter>Box 4<Enter><Enter><Enter>"
          "20<Enter>Gas<Enter>UT<Enter><F9><F10>G<Esc><Esc>"));
  EXPECT_EQ(ReadFile("recur.fil"), Placeholder() + Recurring("Gas Co", "000002000", "UT", "031590",
                                                             "00101", "Box 4", "Gas"));
}

TEST_F(CheckPrintingTest, OpenFailureOfTransFilClosesAndReturns) {
  // The menu opens trans.fil first; check printing's open is the second.
  WriteFile("trans.fil", "");
  ASSERT_TRUE(RunOn("P<Enter><Esc>", [](FaultFileSystem& f) { f.FailOpen(2, "trans.fil"); }));
  EXPECT_EQ(ReadFile("recur.fil"), Placeholder());
  EXPECT_EQ(ReadFile("trans.fil"), "");
  EXPECT_EQ(host_->PrintedText(), "");
  // The open error was on its own screen before the menu came back.
  EXPECT_FALSE(RunOn("P", [](FaultFileSystem& f) { f.FailOpen(2, "trans.fil"); }));
  EXPECT_EQ(host_->Text(5, 10, 20), "Open Error TRANS.FIL");
}

// recur.fil gone while its backup is there: check printing says so and
// makes no placeholder that the next sort would turn into the backup.
TEST_F(CheckPrintingTest, MissingRecurringFileWithItsBackupIsToldAndNotMade) {
  WriteFile("recur.bak", "the household's checks");
  EXPECT_FALSE(Run("P"));
  EXPECT_EQ(host_->Text(5, 10, 44), "recur.fil is missing, but recur.bak is here.");
  ASSERT_TRUE(Run("Px<Esc>"));
  EXPECT_FALSE(testing::FileExists("recur.fil"));
  EXPECT_EQ(ReadFile("recur.bak"), "the household's checks");
  EXPECT_EQ(host_->PrintedText(), "");
}

// Control characters in a recurring record never reach the printer or
// trans.fil.
TEST_F(CheckPrintingTest, ControlCharactersOfTheFileAreNotPrinted) {
  std::string record = Recurring("Tab\tCo",
                                 "00000\x01"
                                 "500",
                                 "UT", "010190", "00001",
                                 "Form\x0C"
                                 "feed");
  WriteFile("recur.fil", record);
  ASSERT_TRUE(Run("P031590<Enter><Enter><F7><Enter><Enter><Enter><Enter><F10>G<Esc><Esc>"));
  for (unsigned char c : host_->PrintedText()) {
    EXPECT_TRUE(c >= 0x20 || c == '\r' || c == '\n') << static_cast<int>(c);
  }
  EXPECT_EQ(ReadFile("trans.fil").substr(11, 39), Padded("Tab Co", 30) + "000000500");
}

// The printer is the spool file norva.prn on a disk whose first write to
// it fails: the check, small enough to wait in the spool's buffer, is lost
// when the job ends. That is told, waiting for a key; nothing is recorded
// (no transaction, no last date or number, the recurring record as it
// was), and the form waits at F10 to be printed again.
TEST_F(CheckPrintingTest, ACheckWhosePrintoutFailedIsToldAndNotRecorded) {
  auto runWithFullSpool = [this](const std::string& keys) {
    auto files = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
    files->FailWrite(1, WriteFault::kNothing, "norva.prn");
    SpoolPrinter spool(*files);
    host_ = std::make_unique<ScriptHost>(keys, std::move(files));
    host_->SetPrinter(&spool);
    n_ = std::make_unique<Norva>(*host_);
    const bool ended = testing::RunsToEnd([&] { RunCheckbookMenu(*n_); });
    host_->SetPrinter(nullptr);
    return ended;
  };
  const std::string power = Recurring("Power Co", "000004500", "UT", "120189", "00077");
  WriteFile("cknr.fil", Table("011590", "00100"));
  WriteFile("recur.fil", Placeholder() + power);
  const std::string picked = "P031590<Enter><Enter><F7><Down><Enter><Enter><Enter><Enter><F10>G";
  EXPECT_FALSE(runWithFullSpool(picked));
  EXPECT_EQ(Message(), Padded("Printer Error NORVA.PRN", 30));
  EXPECT_EQ(host_->Beeps(), 2);  // the alignment pause's, then the error's
  EXPECT_EQ(ReadFile("norva.prn"), "");

  // Left field by field back to the date and out: the table is saved as it
  // was.
  std::string leave;
  for (int i = 0; i < 11; ++i) leave += "<Esc>";
  EXPECT_TRUE(runWithFullSpool(picked + "x" + leave));
  EXPECT_EQ(ReadFile("trans.fil"), "");
  EXPECT_EQ(ReadFile("cknr.fil"), Table("011590", "00100"));
  EXPECT_EQ(ReadFile("recur.fil"), Placeholder() + power);

  // F10 again, once the spool takes it: printed once, recorded once.
  EXPECT_FALSE(runWithFullSpool(picked + "x"));
  EXPECT_EQ(Message(), std::string(30, ' '));
  EXPECT_EQ(host_->Text(17, 14, 15), "F10 Print Check");
  EXPECT_TRUE(runWithFullSpool(picked + "x<F10><Esc><Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"),
            testing::TransactionBytes("031590", "00101", "Power Co", "000004500", 'C', '1', "UT"));
  EXPECT_EQ(ReadFile("cknr.fil"), Table("031590", "00101"));
  EXPECT_EQ(ReadFile("norva.prn").size(), kCheckBytes);
  std::string rewritten = power;
  rewritten.replace(offsetof(RecurringCheckRecord, lastDate), 11, "03159000101");
  EXPECT_EQ(ReadFile("recur.fil"), Placeholder() + rewritten);
}

}  // namespace
}  // namespace norva
