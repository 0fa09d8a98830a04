#include "tax/worksheet_screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "console/screen.h"
#include "console/testutil.h"
#include "host/fault_file_system.h"
#include "host/test_support.h"
#include "tax/tax_calc.h"
#include "tax/testutil.h"
#include "tax/worksheet.h"
#include "tax/worksheet_file.h"

namespace norva {
namespace {

using testing::AmountText;
using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

// Keys from the notice to the first field, and the number of Down presses
// from the year to each Form 1040 field.
constexpr const char* kIn = "x";
constexpr int kWithheldDowns = 15;

std::string Downs(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "<Down>";
  return keys;
}

class EstimatorTest : public testing::ScreenFixture {
 protected:
  EstimatorTest() : EstimatorTest(std::make_unique<FaultFileSystem>(NewPosixFileSystem())) {}
  explicit EstimatorTest(std::unique_ptr<FaultFileSystem> files)
      : ScreenFixture(std::move(files)), faults(static_cast<FaultFileSystem*>(&host.Files())) {}

  // Plays `keys` into the estimator; true when it was left by itself.
  bool Run(const std::string& keys) {
    return RunScreen(keys, [&] { RunTaxEstimator(n); });
  }
  TaxWorksheet& W() { return n.tables.Get<TaxWorksheet>(); }
  std::string Shown(int row, int col) {
    std::string text = host.Text(row, col, 11);
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
  }
  std::string Line24() { return host.Text(24, 1, 38); }
  int CursorRow() { return host.Video().cursorRow; }
  int CursorCol() { return host.Video().cursorCol; }

  // 1990 single, one exemption, wages 20,000.00, withheld 2,500.00.
  static std::string Return1990() {
    return std::string(kIn) + "90<Enter>1<Enter>1<Enter>20000<Enter>" + Downs(kWithheldDowns - 4) +
           "2500<Enter>";
  }

  FaultFileSystem* faults;
};

const std::string kLine(38, '\xc4');

TEST_F(EstimatorTest, NoticeThenTheForm1040ScreenWithItsPanel) {
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(host.Text(1, 25, 20), "INCOME TAX ESTIMATOR");
  EXPECT_EQ(host.Text(1, 75, 5), "F01  ");
  EXPECT_EQ(host.Text(5, 5, 60), "This Income Tax Estimator is provided strictly as a means to");
  EXPECT_EQ(host.Text(15, 5, 47), "from IRS booklets.      Press any Key to Start.");
  EXPECT_FALSE(Run(kIn));
  EXPECT_EQ(host.Text(3, 2, 5), "Year:");
  EXPECT_EQ(host.Text(16, 1, 22), "Adjusted Gross Income:");
  EXPECT_EQ(host.Text(22, 2, 32), "F4 - Read File    F9 - Save File");
  EXPECT_EQ(host.Text(19, 41, 38), "Enter two position year.              ");
  EXPECT_EQ(Line24(), kLine);
  // The worksheet of a new run: every amount zero, the year in reverse.
  EXPECT_EQ(host.Text(3, 8, 3), "000");
  EXPECT_EQ(Shown(6, 28), ".00");
  EXPECT_EQ(host.Attr(3, 8), HighlightAttr(n.config.entryAttr));
  EXPECT_EQ(host.Attr(6, 28), n.config.entryAttr);
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorCol(), 8);
}

TEST_F(EstimatorTest, TheComputedReturnOf1990) {
  EXPECT_FALSE(Run(Return1990() + "<F8>"));
  EXPECT_EQ(Shown(7, 68), "14700.00");
  EXPECT_EQ(Shown(9, 68), "2205.00");
  EXPECT_EQ(host.Text(16, 41, 15), "Amount Overpaid");
  // The magnitude only: no minus at column 78.
  EXPECT_EQ(host.Text(16, 68, 11), "    295.00 ");
  EXPECT_EQ(Shown(3, 68), "20000.00");
  EXPECT_EQ(Shown(5, 68), "3250.00");
  EXPECT_EQ(Shown(6, 68), "2050.00");
  EXPECT_EQ(CursorRow(), 3);  // entry goes on at the year
  // Leaving with Escape (or F10) and coming back: the notice, then the same
  // amounts.
  EXPECT_TRUE(Run(std::string(kIn) + "<Esc>"));
  EXPECT_TRUE(Run(std::string(kIn) + "<Down><F10>"));
  EXPECT_FALSE(Run(kIn));
  EXPECT_EQ(Shown(9, 68), "2205.00");
  EXPECT_EQ(Shown(6, 28), "20000.00");
}

TEST_F(EstimatorTest, HeadFieldsAreDigitsOfTheirWidth) {
  struct Case {
    const char* keys;
    const char* year;
    int beeps;
  } cases[] = {
      {"90<Enter>", "090", 0},
      {"190<Enter>", "190", 0},
      {"1990<Enter>", "199", 1},  // the fourth digit is refused
      {"9.<Enter>", "009", 1},
  };
  for (const Case& c : cases) {
    n.tables.Release<TaxWorksheet>();
    const int beeps = host.Beeps();
    EXPECT_FALSE(Run(std::string(kIn) + c.keys)) << c.keys;
    EXPECT_EQ(std::string(W().taxYear, 3), c.year) << c.keys;
    EXPECT_EQ(host.Beeps() - beeps, c.beeps) << c.keys;
    EXPECT_EQ(CursorRow(), 3) << c.keys;
    EXPECT_EQ(CursorCol(), 21) << c.keys;  // on to the status
  }
  // The status takes one digit; 7 is taken here and refused by Calc Tax,
  // which goes back to the status and puts its line back when it is left.
  EXPECT_FALSE(Run(std::string(kIn) + "90<Enter>78<Enter>"));
  EXPECT_EQ(W().filingStatus[0], '7');
  EXPECT_FALSE(Run(std::string(kIn) + "<F8>"));
  EXPECT_EQ(Line24(), "Status not 1 thru 5                   ");
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorCol(), 21);
  EXPECT_FALSE(Run(std::string(kIn) + "<F8><Enter>"));
  EXPECT_EQ(Line24(), kLine);
  EXPECT_EQ(CursorCol(), 25);
}

TEST_F(EstimatorTest, AmountsThatDoNotFitAreRefusedOnTheMessageLine) {
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {
      {"9999999", "Amount too large"},   // would read as negative
      {"12345678", "Amount too large"},  // eight integer digits
      {"1.2.3", "Only one decimal point allowed"},
  };
  for (const Case& c : cases) {
    const int beeps = host.Beeps();
    EXPECT_FALSE(Run(std::string(kIn) + Downs(3) + c.typed + "<Enter>")) << c.typed;
    EXPECT_EQ(Line24().substr(0, std::strlen(c.message)), c.message) << c.typed;
    EXPECT_EQ(host.Beeps() - beeps, 1) << c.typed;
    EXPECT_EQ(CursorRow(), 6) << c.typed;
    EXPECT_EQ(AmountText(W().wages), ".00") << c.typed;
  }
  // A right one is taken and the line is put back; the most that is taken.
  EXPECT_FALSE(Run(std::string(kIn) + Downs(3) + "9999999<Enter>999999.99<Enter>"));
  EXPECT_EQ(Line24(), kLine);
  EXPECT_EQ(std::string(W().wages, 9), "099999999");
  EXPECT_EQ(Shown(6, 28), "999999.99");
  EXPECT_EQ(CursorRow(), 7);
  // A refusal blanks every cell of the value it was typed over, the last
  // decimal and a minus too (a negative read from a file).
  std::memcpy(W().wages, "999999500", 9);
  EXPECT_FALSE(Run(std::string(kIn) + Downs(3)));
  EXPECT_EQ(host.Text(6, 28, 11), "      5.00-");
  EXPECT_FALSE(Run(std::string(kIn) + Downs(3) + "12345678<Enter>"));
  EXPECT_EQ(host.Text(6, 28, 11), std::string(11, ' '));
  EXPECT_EQ(std::string(W().wages, 9), "999999500");
}

// Decimals beyond the second are cut, not refused nor rounded.
TEST_F(EstimatorTest, AmountsKeepTheirFirstTwoDecimals) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"12.345", "000001234"},
      {"1.239", "000000123"},
      {"1234567.8", "123456780"},
      {".00001", "000000000"},
  };
  for (const Case& c : cases) {
    const int beeps = host.Beeps();
    EXPECT_FALSE(Run(std::string(kIn) + Downs(3) + c.typed + "<Enter>")) << c.typed;
    EXPECT_EQ(std::string(W().wages, 9), c.stored) << c.typed;
    EXPECT_EQ(host.Beeps(), beeps) << c.typed;
    EXPECT_EQ(Line24(), kLine) << c.typed;
    EXPECT_EQ(CursorRow(), 7) << c.typed;
  }
}

// The year, status and exemptions are shown as figures once entered (their
// leading zeros blank); a redrawn screen shows the year and the status as
// their digits and the exemptions as a figure. A key without an action
// leaves the field as it was shown.
TEST_F(EstimatorTest, HeadFieldsShownAsFiguresOnceEntered) {
  struct Case {
    const char* keys;
    const char* year;  // at (3, 8), (3, 21) and (4, 25)
    const char* status;
    const char* exemptions;
  } cases[] = {
      {"", "000", "0", "  "},
      {"<Down>", "   ", "0", "  "},
      {"90<Enter>1<Enter>12<Enter>", " 90", "1", "12"},
      {"190<Enter>1<Enter>1<Enter>", "190", "1", " 1"},
      {"90<Enter>1<Enter>1<Enter><F2><Esc>", "090", "1", " 1"},
      {"90<Enter>1<Enter>1<Enter><F7>", "000", "0", "  "},
      {"90<Enter><Up><F5>", " 90", " ", "  "},  // the status left with Up
      {"<F5>", "000", "0", "  "},
      {"90<Enter>9<Enter>", " 90", "9", "  "},  // no sign: 9 is no negative
  };
  for (const Case& c : cases) {
    n.tables.Release<TaxWorksheet>();
    EXPECT_FALSE(Run(std::string(kIn) + c.keys)) << c.keys;
    EXPECT_EQ(host.Text(3, 8, 3), c.year) << c.keys;
    EXPECT_EQ(host.Text(3, 21, 1), c.status) << c.keys;
    EXPECT_EQ(host.Text(4, 25, 2), c.exemptions) << c.keys;
  }
}

TEST_F(EstimatorTest, ArrowsRunRoundAndKeysWithoutActionKeepTheField) {
  EXPECT_FALSE(Run(std::string(kIn) + "<Up>"));
  EXPECT_EQ(CursorRow(), 14);  // other payments, the last field
  EXPECT_EQ(CursorCol(), 68);
  EXPECT_FALSE(Run(std::string(kIn) + "<Up><Down>"));
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorCol(), 8);
  EXPECT_FALSE(Run(std::string(kIn) + Downs(3) + "12<F5>"));
  EXPECT_EQ(CursorRow(), 6);
  EXPECT_EQ(Shown(6, 28), ".00");  // typed text goes with the key
  EXPECT_FALSE(Run(std::string(kIn) + Downs(3) + "<F6>"));
  EXPECT_EQ(CursorRow(), 6);
  EXPECT_EQ(host.Attr(6, 28), HighlightAttr(n.config.entryAttr));
  EXPECT_EQ(host.Attr(3, 8), n.config.entryAttr);
  EXPECT_EQ(AmountText(W().wages), ".00");
}

TEST_F(EstimatorTest, WithoutTheYearsTableCalcTaxGoesBackToTheYear) {
  EXPECT_FALSE(Run(std::string(kIn) + "86<Enter>1<Enter>1<Enter>5000<Enter><F8>"));
  EXPECT_EQ(Line24(), "Tax Table not found- Enter valid year.");
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorCol(), 8);
  EXPECT_EQ(Shown(9, 68), ".00");
  EXPECT_FALSE(Run(std::string(kIn) + "<F8>90<Enter>"));
  EXPECT_EQ(Line24(), kLine);
}

// This year's return as a new user types it, and the note on the top row
// for a year whose figures are not all confirmed by two sources.
TEST_F(EstimatorTest, LaterYearsAndTheNoteOfUnconfirmedFigures) {
  const std::string blank(80, ' ');
  // 2026 single: 60,000 - 16,100 = 43,900, no exemptions; 10% of 12,400 =
  // 1,240, + 12% of 31,500 = 3,780.
  EXPECT_FALSE(Run(std::string(kIn) + "26<Enter>1<Enter>1<Enter>60000<Enter><F8>"));
  EXPECT_EQ(Line24(), kLine);
  EXPECT_EQ(Shown(5, 68), "16100.00");
  EXPECT_EQ(Shown(6, 68), ".00");
  EXPECT_EQ(Shown(7, 68), "43900.00");
  EXPECT_EQ(Shown(9, 68), "5020.00");
  EXPECT_EQ(host.Text(0, 0, 80), blank);  // 2026's figures are all confirmed

  // 1992's, then 1991's short table in the same visit: the note comes and
  // goes with the year computed.
  EXPECT_FALSE(Run(std::string(kIn) + "92<Enter><F8>"));
  EXPECT_EQ(Shown(5, 68), "3600.00");
  std::string note = "Note: some of the 1992 tax figures are not confirmed by two sources.";
  note.resize(78, ' ');
  EXPECT_EQ(host.Text(0, 1, 78), note);
  EXPECT_EQ(host.Attr(0, 1), host.Attr(0, 79));
  EXPECT_FALSE(Run(std::string(kIn) + "92<Enter><F8>91<Enter><F8>"));
  EXPECT_EQ(Shown(5, 68), "3400.00");
  EXPECT_EQ(host.Text(0, 0, 80), blank);
}

TEST_F(EstimatorTest, ClearAmountsKeepsTheCenturyDigitAndTheSchedules) {
  EXPECT_FALSE(Run(std::string(kIn) + "190<Enter>1<Enter>1<Enter>20000<Enter><F8>"));
  testing::SetAmount(W().scheduleA.line1a, "10");
  EXPECT_FALSE(Run(std::string(kIn) + "<F7>"));
  EXPECT_EQ(std::string(W().taxYear, 3), "100");
  EXPECT_EQ(Shown(6, 28), ".00");
  EXPECT_EQ(Shown(9, 68), ".00");
  EXPECT_EQ(AmountText(W().scheduleA.line1a), "10.00");
  EXPECT_EQ(CursorRow(), 3);
}

TEST_F(EstimatorTest, ScheduleACarriesItsTotalToTheForm1040) {
  // Line 3 is 7.5% of the adjusted gross income the entries give now.
  EXPECT_FALSE(Run(Return1990() + "<F2>"));
  EXPECT_EQ(host.Text(1, 25, 20), "FORM 1040 SCHEDULE A");
  EXPECT_EQ(host.Text(24, 1, 35), "F1-Help F7-Blank F8-Calc ESC-Return");
  EXPECT_EQ(host.Text(20, 41, 33), "Prescription medicines and drugs,");
  EXPECT_FALSE(Run(std::string(kIn) + "<F2>2000<Enter>" + Downs(2) + "3000<Enter><F8>"));
  EXPECT_EQ(Shown(7, 28), "2000.00");
  EXPECT_EQ(Shown(8, 28), "1500.00");
  EXPECT_EQ(Shown(9, 28), "500.00");
  EXPECT_EQ(Shown(14, 28), "3000.00");
  EXPECT_EQ(Shown(18, 68), "3500.00");
  EXPECT_EQ(CursorRow(), 4);
  // Back on the Form 1040 the entry shows at once; the tax changes with F8.
  EXPECT_FALSE(Run(std::string(kIn) + "<F2><Esc>"));
  EXPECT_EQ(host.Text(1, 25, 20), "INCOME TAX ESTIMATOR");
  EXPECT_EQ(Shown(4, 68), "3500.00");
  EXPECT_EQ(Shown(7, 68), ".00");  // not computed yet
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_FALSE(Run(std::string(kIn) + "<F8>"));
  EXPECT_EQ(Shown(7, 68), "14450.00");
  // F7 there blanks the schedule, and only it; F9 there does nothing.
  EXPECT_FALSE(Run(std::string(kIn) + "<F2><F9><F7>"));
  EXPECT_EQ(Shown(18, 68), ".00");
  EXPECT_EQ(Shown(4, 28), ".00");
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(AmountText(W().wages), "20000.00");
}

TEST_F(EstimatorTest, ScheduleBCanCarryNegativeDividends) {
  // Line 1, ten line-2 amounts, then the eight dividends, line 6, line 7.
  EXPECT_FALSE(Run(std::string(kIn) + "<F3>40<Enter>2<Enter>" + Downs(9) + "100<Enter>" + Downs(7) +
                   "150<Enter><F8>"));
  EXPECT_EQ(host.Text(1, 25, 20), "FORM 1040 SCHEDULE B");
  EXPECT_EQ(Shown(15, 28), "42.00");
  EXPECT_EQ(Shown(13, 68), "100.00");
  EXPECT_EQ(Shown(17, 68), "50.00-");
  EXPECT_FALSE(Run(std::string(kIn) + "<F3><Up>"));
  EXPECT_EQ(CursorRow(), 15);  // line 7, the last
  EXPECT_FALSE(Run(std::string(kIn) + "<F3><Esc>"));
  EXPECT_EQ(Shown(7, 28), "42.00");
  EXPECT_EQ(Shown(8, 28), "50.00-");
  // A value typed over it leaves no minus behind.
  EXPECT_FALSE(Run(std::string(kIn) + Downs(5) + "7<Enter>"));
  EXPECT_EQ(host.Text(8, 28, 11), "      7.00 ");
}

TEST_F(EstimatorTest, HelpForTheField) {
  EXPECT_FALSE(Run(std::string(kIn) + "<F1>"));
  bool found = false;
  for (int r = 0; r < 25; ++r)
    found = found || host.Text(r, 0, 80).find("TAX YEAR") != std::string::npos;
  EXPECT_TRUE(found);
  EXPECT_FALSE(Run(std::string(kIn) + "<F1><Esc>"));
  EXPECT_EQ(host.Text(3, 2, 5), "Year:");
  EXPECT_EQ(CursorRow(), 3);
}

TEST_F(EstimatorTest, SaveClearAndReadBack) {
  EXPECT_FALSE(Run(Return1990() + "<F8><F9>"));
  EXPECT_EQ(host.Text(19, 41, 23), "Enter Filename to save.");
  EXPECT_EQ(host.Text(11, 27, 25), std::string(25, ' '));
  EXPECT_FALSE(Run(std::string(kIn) + "<F9>smith<Enter>"));
  const std::string saved = ReadFile("smith");
  ASSERT_EQ(saved.size(), kWorksheetFileBytes);
  EXPECT_EQ(saved.substr(0, 5), "90101");
  EXPECT_EQ(saved.substr(5, 9), "002000000");
  EXPECT_EQ(saved.substr(356, 9), "000250000");
  EXPECT_EQ(saved.substr(489, 10), "0000220500");
  for (char c : saved) ASSERT_TRUE(c >= '0' && c <= '9');
  EXPECT_EQ(host.Text(19, 41, 24), "Enter two position year.");

  // Enter alone at the name writes the same file again; then it is read
  // back over the cleared amounts.
  EXPECT_FALSE(Run(std::string(kIn) + "<Down>2<Enter><F9>"));
  EXPECT_EQ(host.Text(11, 27, 25), "smith" + std::string(20, ' '));
  EXPECT_FALSE(Run(std::string(kIn) + "<F9><Enter>"));
  EXPECT_EQ(ReadFile("smith")[2], '2');
  EXPECT_FALSE(Run(std::string(kIn) + "<F7>"));
  EXPECT_EQ(Shown(6, 28), ".00");
  EXPECT_FALSE(Run(std::string(kIn) + "<F4><Enter>"));
  EXPECT_EQ(std::string(W().taxYear, 3), "090");
  EXPECT_EQ(W().filingStatus[0], '2');
  EXPECT_EQ(Shown(6, 28), "20000.00");
  // The Form 1040 recomputed for status 2.
  EXPECT_EQ(Shown(7, 68), "12500.00");
  EXPECT_EQ(Shown(9, 68), "1875.00");
  EXPECT_EQ(host.Text(16, 41, 15), "Amount Overpaid");
  EXPECT_EQ(CursorRow(), 3);
}

TEST_F(EstimatorTest, ReadRefusesWhatIsNoWorksheetAndKeepsTheWorksheet) {
  WriteFile("letter", "Dear Sir,");
  std::string bad(kWorksheetFileBytes, '0');
  bad[100] = 'x';
  WriteFile("bad", bad);
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"letter", "Not a Worksheet File"},
      {"bad", "Not a Worksheet File"},
      {"missing", "File Not Found - Press Enter"},
      {"../letter", "Not a Worksheet File Name"},
  };
  EXPECT_FALSE(Run(Return1990()));
  const std::string before = testing::Bytes(W());
  for (const Case& c : cases) {
    const int beeps = host.Beeps();
    EXPECT_FALSE(Run(std::string(kIn) + "<F4>" + c.name + "<Enter>")) << c.name;
    EXPECT_EQ(host.Text(19, 41, 38).substr(0, std::strlen(c.message)), c.message) << c.name;
    EXPECT_EQ(host.Beeps() - beeps, 1) << c.name;
    EXPECT_FALSE(Run(std::string(kIn) + "<F4>" + c.name + "<Enter>x")) << c.name;
    EXPECT_EQ(testing::Bytes(W()), before) << c.name;
    EXPECT_EQ(host.Text(6, 2, 16), "Wages, Salaries:") << c.name;
    EXPECT_EQ(CursorRow(), 3) << c.name;
    // The name is not remembered.
    EXPECT_EQ(std::string(n.tables.Get<WorksheetFileState>().name, 25), std::string(25, ' '));
  }
}

TEST_F(EstimatorTest, SaveRefusesOurOwnFilesAndTellsAFailure) {
  WriteFile("bank.fil", "First National");
  for (const char* name : {"BANK.FIL", "tax90.fil", "sub/ws", "trans.a89"}) {
    EXPECT_FALSE(Run(std::string(kIn) + "<F9>" + name + "<Enter>")) << name;
    EXPECT_EQ(host.Text(19, 41, 25), "Not a Worksheet File Name") << name;
  }
  EXPECT_EQ(ReadFile("bank.fil"), "First National");
  EXPECT_FALSE(FileExists("tax90.fil"));
  // No name typed and none remembered: nothing is written.
  EXPECT_FALSE(Run(std::string(kIn) + "<F9><Enter>"));
  EXPECT_EQ(CursorRow(), 3);
  // Escape at the name writes nothing either.
  EXPECT_FALSE(Run(std::string(kIn) + "<F9>ws<Esc>"));
  EXPECT_FALSE(FileExists("ws"));
  // A save that fails leaves the old file whole.
  EXPECT_FALSE(Run(std::string(kIn) + "<F9>ws<Enter>"));
  const std::string old = ReadFile("ws");
  faults->FailWrite(1);
  const int beeps = host.Beeps();
  EXPECT_FALSE(Run(std::string(kIn) + "<Down>3<Enter><F9><Enter>"));
  EXPECT_EQ(host.Text(19, 41, 14), "File Not Saved");
  EXPECT_EQ(host.Beeps() - beeps, 1);
  EXPECT_EQ(ReadFile("ws"), old);
  EXPECT_FALSE(FileExists("ws.new"));
}

}  // namespace
}  // namespace norva
