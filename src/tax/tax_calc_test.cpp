#include "tax/tax_calc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/script_host.h"
#include "host/test_support.h"
#include "tax/tax_table_file.h"
#include "tax/testutil.h"

namespace norva {
namespace {

using testing::AmountText;
using testing::Bytes;
using testing::Row;
using testing::SetAmount;
using testing::TableFile;
using testing::WriteFile;

std::string Padded(std::string_view message) {
  std::string text(message);
  text.resize(38, ' ');
  return text;
}

class TaxCalcTest : public ::testing::Test {
 protected:
  // The Form 1040 head: year (three digits), status, exemption count.
  void Head(const char* year, char status, const char* exemptions) {
    std::memcpy(w.taxYear, year, 3);
    w.filingStatus[0] = status;
    std::memcpy(w.exemptionCount, exemptions, 2);
  }
  std::string Message() const { return host.Text(24, 1, 38); }

  testing::ScopedTempDir dir;
  ScriptHost host;
  Norva n{host};
  TaxWorksheet& w = n.tables.Get<TaxWorksheet>();
};

struct FormCase {
  const char* what;
  const char* year;
  char status;
  const char* exemptions;
  const char* wages;
  const char* scheduleA;
  const char* withheld;
  const char* taxable;
  const char* tax;
  const char* balance;  // as shown before the magnitude is taken
};

constexpr FormCase kFormCases[] = {
    {"1990 single", "090", '1', "01", "20000", "0", "2500", "14700.00", "2205.00", "295.00-"},
    {"year typed with its century digit", "190", '1', "01", "20000", "0", "2500", "14700.00",
     "2205.00", "295.00-"},
    {"exactly at the end of the 15% band", "090", '1', "01", "24750", "0", "0", "19450.00",
     "2917.50", "2917.50"},
    {"a cent into the 28% band", "090", '1', "01", "24750.01", "0", "0", "19450.01", "2917.52",
     "2917.52"},
    {"itemized deductions above the standard", "090", '1', "01", "50000", "10000", "0", "37950.00",
     "8097.52", "8097.52"},
    {"deductions and exemptions above income", "090", '1', "01", "1000", "0", "0", ".00", ".00",
     ".00"},
    {"1987 single, 28% band", "087", '1', "01", "30000", "0", "0", "25560.00", "4900.80",
     "4900.80"},
    {"1988 widow(er), 33% band", "088", '5', "02", "100000", "0", "0", "91100.00", "22600.50",
     "22600.50"},
    {"phase-out: 5% of the excess", "090", '1', "02", "120000", "0", "0", "112650.00", "32293.50",
     "32293.50"},
    {"phase-out: all of 28% of the exemptions", "090", '1', "02", "200000", "0", "0", "192650.00",
     "55090.00", "55090.00"},
    {"status 3 exactly at its limit", "090", '3', "01", "128345", "0", "0", "123570.00", "36708.85",
     "36708.85"},
    {"status 3 a cent above its limit", "090", '3', "01", "128345.01", "0", "0", "123570.01",
     "36708.85", "36708.85"},
    {"status 3 above its limit", "090", '3', "01", "129345", "0", "0", "124570.00", "37038.85",
     "37038.85"},
    {"1991 has no phase-out", "091", '2', "02", "300000", "0", "0", "290000.00", "83015.50",
     "83015.50"},
};

TEST_F(TaxCalcTest, ComputesTheForm1040) {
  for (const FormCase& c : kFormCases) {
    SCOPED_TRACE(c.what);
    w = TaxWorksheet();
    Head(c.year, c.status, c.exemptions);
    SetAmount(w.wages, c.wages);
    SetAmount(w.scheduleADeductions, c.scheduleA);
    SetAmount(w.federalTaxWithheld, c.withheld);
    ASSERT_EQ(CalcTax(n), CalcTaxResult::kDone);
    EXPECT_EQ(AmountText(w.taxableIncome.digits), c.taxable);
    EXPECT_EQ(AmountText(w.tax.digits), c.tax);
    EXPECT_EQ(AmountText(w.balanceDue.digits), c.balance);
  }
  EXPECT_EQ(host.Beeps(), 0);
}

// The years from 1992, one or two cases per era, each figured by hand from
// data/tax/tax_facts.txt. "Itemized" are Schedule A's state taxes (line 5),
// home mortgage interest (9a) and investment interest (11); when any is
// given, F8 on Schedule A runs first and "schedule A" is its total.
struct EraCase {
  const char* what;
  const char* year;
  char status;
  const char* exemptionCount;
  const char* wages;
  const char* stateTaxes;
  const char* mortgageInterest;
  const char* investmentInterest;
  const char* scheduleA;
  const char* exemptions;
  const char* standard;
  const char* taxable;
  const char* tax;
};

constexpr EraCase kEraCases[] = {
    // 60,000 - 3,600 - 2,300 = 54,100; 15% of 21,450 = 3,217.50, + 28% of
    // 30,450 = 11,743.50, + 31% of 2,200 = 682.
    {"1992 single, three bands", "092", '1', "01", "60000", "", "", "", "", "2300.00", "3600.00",
     "54100.00", "12425.50"},
    // Joint figures: 100,000 - 6,000 - 3 x 2,300 = 87,100; 15% of 35,800 =
    // 5,370, + 28% of 50,700 = 19,566, + 31% of 600 = 186.
    {"1992 widow(er) as joint", "092", '5', "03", "100000", "", "", "", "", "6900.00", "6000.00",
     "87100.00", "19752.00"},
    // 150,000 - 114,700 = 35,300: 15 steps of 2,500 (14.12, rounded up), 30%
    // of 2 x 2,500 = 1,500 off. 150,000 - 3,900 - 3,500 = 142,600; base at
    // 117,950: 3,502.50 + 9,296 + 19,034 = 31,832.50, + 36% of 24,650.
    {"1995 single, exemptions phased out", "095", '1', "02", "150000", "", "", "", "", "3500.00",
     "3900.00", "142600.00", "40706.50"},
    // 100,000 - 86,025 = 13,975: 12 steps of 1,250 (11.18), 24% of 2,500 =
    // 600 off. 100,000 - 3,275 - 1,900 = 94,825; base at 71,800: 2,925 +
    // 7,735 + 7,649.25 = 18,309.25, + 36% of 23,025 = 8,289.
    {"1995 married separately, steps of 1,250", "095", '3', "01", "100000", "", "", "", "",
     "1900.00", "3275.00", "94825.00", "26598.25"},
    // 25,000 less the lesser of 3% of 35,300 = 1,059 and 80% of 25,000.
    // 150,000 - 23,941 - 3,500 = 122,559: 31,832.50 + 36% of 4,609 = 1,659.24.
    {"1995 single, itemized deductions limited", "095", '1', "02", "150000", "10000", "15000", "",
     "23941.00", "3500.00", "3900.00", "122559.00", "33491.74"},
    // 40,000 - 4,550 - 2,900 = 32,550: 15% of 27,050 = 4,057.50, + 27.5% of
    // 5,500 = 1,512.50; the credit, 5% of 32,550 = 1,627.50, is at most 300.
    {"2001 single, the credit at its maximum", "001", '1', "01", "40000", "", "", "", "", "2900.00",
     "4550.00", "32550.00", "5270.00"},
    // 20,000 - 7,600 - 5,800 = 6,600: 15% = 990, less 5% = 330 (under 600).
    {"2001 joint, the credit of 5%", "001", '2', "02", "20000", "", "", "", "", "5800.00",
     "7600.00", "6600.00", "660.00"},
    // 250,000 - 156,400 = 93,600. Deductions: 3% = 2,808 (under 80% of
    // 30,000), two thirds of it 1,872 off. Exemptions: 38 steps (37.44), 76%
    // of 6,800 = 5,168, two thirds 3,445.33 off. 250,000 - 28,128 - 3,354.67
    // = 218,517.33; base at 160,850: 782.50 + 3,603.75 + 11,312.50 + 23,450
    // = 39,148.75, + 33% of 57,667.33 = 19,030.22.
    {"2007 single, two thirds of both reductions", "007", '1', "02", "250000", "20000", "10000", "",
     "28128.00", "3354.67", "5350.00", "218517.33", "58178.97"},
    // 1,000,000 - 166,800 = 833,200. Deductions: 80% of the 5,000 besides
    // investment interest = 4,000 (under 3% = 24,996), a third 1,333.33 off.
    // Exemptions: all 3,650 (50 steps at most), a third 1,216.67 off.
    // 1,000,000 - 23,666.67 - 2,433.33 = 973,900; base at 372,950: 835 +
    // 3,840 + 12,075 + 25,004 + 66,462 = 108,216, + 35% of 600,950.
    {"2009 single, a third; 80% of the deductions it applies to", "009", '1', "01", "1000000",
     "5000", "", "20000", "23666.67", "2433.33", "5700.00", "973900.00", "318548.50"},
    // Nothing is reduced: 500,000 - 30,000 - 3,700 = 466,300; base at
    // 379,150: 850 + 3,900 + 12,275 + 25,424 + 67,567.50 = 110,016.50, + 35%
    // of 87,150 = 30,502.50.
    {"2011 single, neither reduction", "011", '1', "01", "500000", "30000", "", "", "30000.00",
     "3700.00", "5800.00", "466300.00", "140519.00"},
    // Joint thresholds 300,000: 3% of 50,000 = 1,500 off 40,000; 20 steps,
    // 40% of 4 x 3,900 = 6,240 off. 350,000 - 38,500 - 9,360 = 302,140; base
    // at 223,050: 1,785 + 8,197.50 + 18,475 + 21,462 = 49,919.50, + 33% of
    // 79,090 = 26,099.70.
    {"2013 joint, its own thresholds", "013", '2', "04", "350000", "20000", "20000", "", "38500.00",
     "9360.00", "12200.00", "302140.00", "76019.20"},
    // Single thresholds 250,000: 3% of 100,000 = 3,000 off; 40 steps, 80% of
    // 3,900 = 3,120 off. 350,000 - 37,000 - 780 = 312,220; base at 183,250:
    // 892.50 + 4,098.75 + 12,900 + 26,712 = 44,603.25, + 33% of 128,970 =
    // 42,560.10.
    {"2013 single, the same income", "013", '1', "01", "350000", "20000", "20000", "", "37000.00",
     "780.00", "6100.00", "312220.00", "87163.35"},
    // No exemptions: 50,000 - 12,000 = 38,000; 10% of 9,525 = 952.50, + 12%
    // of 28,475 = 3,417.
    {"2018 single, no exemptions", "018", '1', "03", "50000", "", "", "", "", ".00", "12000.00",
     "38000.00", "4369.50"},
    // 1,000,000 - 640,600 = 359,400 is more than the 50,000 deducted: 2/37
    // of 50,000 = 2,702.70 off. 1,000,000 - 47,297.30 = 952,702.70; base at
    // 640,600: 1,240 + 4,560 + 12,166 + 23,058 + 17,424 + 134,531.25 =
    // 192,979.25, + 37% of 312,102.70 = 115,478.00 (115,477.999).
    {"2026 single, 2/37 of the deductions", "026", '1', "01", "1000000", "10000", "40000", "",
     "47297.30", ".00", "16100.00", "952702.70", "308457.25"},
    // 660,000 - 640,600 = 19,400, less than the deductions: 2/37 of it =
    // 1,048.65 (1,048.648) off. 660,000 - 48,951.35 = 611,048.65; base at
    // 256,225: 58,448, + 35% of 354,823.65 = 124,188.28 (124,188.2775).
    {"2026 single, 2/37 of the income in the top band", "026", '1', "01", "660000", "10000",
     "40000", "", "48951.35", ".00", "16100.00", "611048.65", "182636.28"},
    // Joint top band from 768,700: nothing off. 300,000 - 50,000 = 250,000;
    // base at 211,400: 2,480 + 9,120 + 24,332 = 35,932, + 24% of 38,600.
    {"2026 joint below the top band", "026", '2', "02", "300000", "10000", "40000", "", "50000.00",
     ".00", "32200.00", "250000.00", "45196.00"},
};

TEST_F(TaxCalcTest, EveryEraFrom1992) {
  for (const EraCase& c : kEraCases) {
    SCOPED_TRACE(c.what);
    w = TaxWorksheet();
    Head(c.year, c.status, c.exemptionCount);
    SetAmount(w.wages, c.wages);
    SetAmount(w.scheduleA.line5, c.stateTaxes);
    SetAmount(w.scheduleA.line9a, c.mortgageInterest);
    SetAmount(w.scheduleA.line11, c.investmentInterest);
    if (*c.scheduleA) {
      ASSERT_TRUE(CalcScheduleA(n, w));
      EXPECT_EQ(AmountText(w.scheduleALines.totalItemized.digits), c.scheduleA);
      EXPECT_EQ(AmountText(w.scheduleADeductions), c.scheduleA);
    }
    ASSERT_EQ(CalcTax(n), CalcTaxResult::kDone);
    EXPECT_EQ(AmountText(w.personalExemptions.digits), c.exemptions);
    EXPECT_EQ(AmountText(w.standardDeduction), c.standard);
    EXPECT_EQ(AmountText(w.taxableIncome.digits), c.taxable);
    EXPECT_EQ(AmountText(w.tax.digits), c.tax);
  }
  EXPECT_EQ(host.Beeps(), 0);
}

TEST_F(TaxCalcTest, FillsEveryForm1040Line) {
  Head("090", '1', "01");
  SetAmount(w.wages, "20000");
  SetAmount(w.federalTaxWithheld, "2500");
  ASSERT_EQ(CalcTax(n), CalcTaxResult::kDone);
  EXPECT_EQ(AmountText(w.totalIncome.digits), "20000.00");
  EXPECT_EQ(AmountText(w.adjustedGrossIncome.digits), "20000.00");
  EXPECT_EQ(AmountText(w.scheduleAIncome.digits), "20000.00");
  EXPECT_EQ(AmountText(w.standardDeduction), "3250.00");
  EXPECT_EQ(AmountText(w.incomeLessDeduction.digits), "16750.00");
  EXPECT_EQ(AmountText(w.personalExemptions.digits), "2050.00");
  EXPECT_EQ(BalanceDueLabel(w), "Amount Overpaid");
}

TEST_F(TaxCalcTest, AddsEveryIncomeAndEveryPayment) {
  Head("090", '1', "00");
  for (char* income :
       {w.wages, w.interestIncome, w.dividendIncome, w.reservedIncome[0], w.reservedIncome[1],
        w.scheduleC, w.scheduleD, w.scheduleE, w.scheduleF, w.otherIncome})
    SetAmount(income, "1000");
  SetAmount(w.adjustments, "500");
  // Taxable income 9,500 - 3,250: tax 937.50.
  SetAmount(w.credits, "100");
  SetAmount(w.otherTaxes, "50");
  SetAmount(w.federalTaxWithheld, "800");
  SetAmount(w.excessFicaWithheld, "10");
  SetAmount(w.otherPayments, "5");
  ASSERT_EQ(CalcTax(n), CalcTaxResult::kDone);
  EXPECT_EQ(AmountText(w.totalIncome.digits), "10000.00");
  EXPECT_EQ(AmountText(w.adjustedGrossIncome.digits), "9500.00");
  EXPECT_EQ(AmountText(w.tax.digits), "937.50");
  EXPECT_EQ(AmountText(w.balanceDue.digits), "72.50");
  EXPECT_EQ(BalanceDueLabel(w), "Amount you owe ");

  SetAmount(w.otherPayments, "77.50");
  ASSERT_EQ(CalcTax(n), CalcTaxResult::kDone);
  EXPECT_EQ(AmountText(w.balanceDue.digits), ".00");
  EXPECT_EQ(BalanceDueLabel(w), "Amount you owe ");
}

TEST_F(TaxCalcTest, PhaseOutGoesByTheLoadedYearDigits) {
  // One flat 28% row: 1 exemption of 2,000 and the standard 3,000 leave
  // 100,000.00 taxable, 28,000.00 before any phase-out.
  const Row flat[] = {{0, 999999, 0, 280, 0}};
  struct {
    const char* year;
    const char* tax;
  } cases[] = {
      {"098", "28522.00"},  // as 88: limit 89,560, 5% of 10,440 below 28% of 2,000
      {"080", "28119.00"},  // as 90: limit 97,620
      {"091", "28000.00"},  // none
      {"095", "28000.00"}, {"078", "28000.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    WriteFile(TaxTableFileName(c.year + 1), TableFile(flat));
    w = TaxWorksheet();
    Head(c.year, '1', "01");
    SetAmount(w.wages, "105000");
    ASSERT_EQ(CalcTax(n), CalcTaxResult::kDone);
    EXPECT_EQ(AmountText(w.taxableIncome.digits), "100000.00");
    EXPECT_EQ(AmountText(w.tax.digits), c.tax);
  }
}

TEST_F(TaxCalcTest, RefusalsLeaveTheWorksheetAsItWas) {
  Head("090", '1', "01");
  SetAmount(w.wages, "20000");
  ASSERT_EQ(CalcTax(n), CalcTaxResult::kDone);
  SetAmount(w.wages, "30000");
  WriteFile("tax87.fil", std::string(826, '0'));

  struct {
    const char* year;
    char status;
    CalcTaxResult result;
    std::string_view message;
  } cases[] = {
      {"086", '1', CalcTaxResult::kTableNotFound, kTaxTableNotFound},
      // A table file that is there but short is named as damaged.
      {"087", '1', CalcTaxResult::kTableNotFound, "TAX87.FIL damaged- Enter valid year."},
      {"090", '0', CalcTaxResult::kBadStatus, kStatusNotValid},
      {"090", '6', CalcTaxResult::kBadStatus, kStatusNotValid},
      {"090", ' ', CalcTaxResult::kBadStatus, kStatusNotValid},
      // The table is looked at first.
      {"086", '7', CalcTaxResult::kTableNotFound, kTaxTableNotFound},
      // A long table cut short (below).
      {"026", '1', CalcTaxResult::kTableNotFound, "TAX26.FIL damaged- Enter valid year."},
  };
  WriteFile("tax26.fil", "NORVATX22026");
  int beeps = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.year) + " status " + c.status);
    Head(c.year, c.status, "01");
    std::string before = Bytes(w);
    EXPECT_EQ(CalcTax(n), c.result);
    EXPECT_EQ(Bytes(w), before);
    EXPECT_EQ(Message(), Padded(c.message));
    EXPECT_EQ(host.Beeps(), ++beeps);
  }
  // The table of 90 is still the one in memory.
  const TaxTableState& loaded = n.tables.Get<TaxTableState>();
  EXPECT_TRUE(loaded.loaded);
  EXPECT_EQ(std::string(loaded.year, 2), "90");
}

TEST(TaxTableDamagedMessageTest, NamesTheFileInCapitals) {
  EXPECT_EQ(TaxTableDamagedMessage("90"), "TAX90.FIL damaged- Enter valid year.");
}

TEST_F(TaxCalcTest, YearWithoutATableBeforeAnyTableIsNotFound) {
  // At the start of a run the worksheet is all zeros: year 00 is 2000,
  // whose table is supplied, and status 0 is refused.
  EXPECT_EQ(CalcTax(n), CalcTaxResult::kBadStatus);
  EXPECT_EQ(Message(), Padded(kStatusNotValid));
  n.tables.Release<TaxTableState>();
  // 86 (1986) has no table.
  Head("086", '0', "00");
  EXPECT_EQ(CalcTax(n), CalcTaxResult::kTableNotFound);
  EXPECT_EQ(Message(), Padded(kTaxTableNotFound));
  w.filingStatus[0] = '1';
  EXPECT_EQ(CalcTax(n), CalcTaxResult::kTableNotFound);
  EXPECT_FALSE(n.tables.Get<TaxTableState>().loaded);
}

TEST_F(TaxCalcTest, MessageLineIsDrawnAgain) {
  ShowTaxMessage(n, kStatusNotValid);
  RedrawTaxMessageLine(n);
  for (int col = 1; col <= 38; ++col) EXPECT_EQ(host.Video().cells[24 * 80 + col].ch, 0xC4);
}

// The rate schedule on rows of its own: tax at the row's ends, the
// rounding, and the search that never leaves the status's rows.
TEST_F(TaxCalcTest, RateScheduleRows) {
  const Row rows[] = {{0, 20000, 0, 150, 0}, {20000, 50000, 3100, 280, 20000}};
  const Row endsLow[] = {{0, 1000, 0, 100, 0}, {0, 1000, 0, 100, 0}, {0, 1000, 0, 100, 0},
                         {0, 1000, 0, 100, 0}, {0, 1000, 0, 100, 0}, {0, 1000, 7, 500, 0}};
  struct {
    std::string file;
    const char* income;
    const char* tax;
  } cases[] = {
      {TableFile(rows), "25000", "4500.00"},
      {TableFile(rows), "20000", "3000.00"},     // at "but not over": that row
      {TableFile(rows), "20000.01", "3100.00"},  // the next
      {TableFile(rows), ".05", ".01"},           // 0.0075 rounds up
      {TableFile(rows), ".03", ".00"},           // 0.0045 rounds down
      {TableFile(endsLow), "5000", "2507.00"},   // no row reaches: the last
      {TableFile(endsLow), "8999999.99", "4500007.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.income);
    TaxTable file;
    std::memcpy(&file, c.file.data(), sizeof file);
    const LongTaxTable table = WidenShortTable(file);
    char income[9];
    SetAmount(income, c.income);
    for (int status = 1; status <= kFilingStatuses; ++status) {
      CarriedAmount tax;
      RateScheduleTax(table, status, income, tax);
      EXPECT_EQ(AmountText(tax.digits), c.tax) << "status " << status;
    }
  }
}

class ScheduleATest : public TaxCalcTest {
 protected:
  void Enter() {
    ScheduleAEntries& e = w.scheduleA;
    struct {
      char* field;
      const char* amount;
    } entries[] = {
        {e.line1a, "2000"}, {e.line1b, "500"},   {e.line1c, "700"},  {e.line5, "1000"},
        {e.line6, "1500"},  {e.line7, "100"},    {e.line9a, "5000"}, {e.line10, "300"},
        {e.line11, "200"},  {e.line12a, "1000"}, {e.line14a, "300"}, {e.line14b, "3000"},
        {e.line15, "200"},  {e.line16, "50"},    {e.line18, "100"},  {e.line19, "400"},
        {e.line20, "600"},  {e.line21, "100"},   {e.line25, "75"},
    };
    for (const auto& entry : entries) SetAmount(entry.field, entry.amount);
  }
  std::string Line(const CarriedAmount& line) const { return AmountText(line.digits); }
};

TEST_F(ScheduleATest, FloorsAndTotals) {
  Head("090", '1', "01");
  SetAmount(w.wages, "40000");
  Enter();
  std::string form1040Lines(reinterpret_cast<const char*>(&w.totalIncome), 80);
  ASSERT_TRUE(CalcScheduleA(n, w));
  const ScheduleALines& l = w.scheduleALines;
  EXPECT_EQ(Line(l.line2), "3200.00");
  EXPECT_EQ(Line(l.line3), "3000.00");  // 7.5% of 40,000
  EXPECT_EQ(Line(l.line4), "200.00");
  EXPECT_EQ(Line(l.line8), "2600.00");
  EXPECT_EQ(Line(l.line12b), "100.00");  // 10% in 1990
  EXPECT_EQ(Line(l.line13), "5600.00");
  EXPECT_EQ(Line(l.line17), "3550.00");
  EXPECT_EQ(Line(l.line22), "700.00");
  EXPECT_EQ(Line(l.line23), "800.00");  // 2% of 40,000
  EXPECT_EQ(Line(l.line24), ".00");     // below the floor
  EXPECT_EQ(Line(l.totalItemized), "12525.00");
  EXPECT_EQ(AmountText(w.scheduleADeductions), "12525.00");
  // The Form 1040 lines wait for the next CalcTax.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&w.totalIncome), 80), form1040Lines);
}

// A line below its floor counts nothing: it never lowers the total.
TEST_F(ScheduleATest, LinesBelowTheirFloorCountNothing) {
  Head("090", '1', "01");
  Enter();
  struct {
    const char* wages;
    const char* line4;   // medical, 3,200.00 before the floor
    const char* line24;  // miscellaneous, 700.00 before the floor
    const char* total;
  } cases[] = {
      {"20000", "1700.00", "300.00", "14325.00"},  // floors 1,500.00 and 400.00
      {"50000", ".00", ".00", "12325.00"},         // floors 3,750.00 and 1,000.00
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wages);
    SetAmount(w.wages, c.wages);
    ASSERT_TRUE(CalcScheduleA(n, w));
    EXPECT_EQ(Line(w.scheduleALines.line4), c.line4);
    EXPECT_EQ(Line(w.scheduleALines.line24), c.line24);
    EXPECT_EQ(Line(w.scheduleALines.totalItemized), c.total);
  }
}

TEST_F(ScheduleATest, FloorsFollowTheIncomeAsEnteredAndRound) {
  Head("090", '1', "01");
  struct {
    const char* wages;
    const char* adjustments;
    const char* line3;
    const char* line23;
  } cases[] = {
      {"12345.67", "0", "925.93", "246.91"},  // 925.92525 and 246.9134
      {"1000", "5000", ".00", ".00"},         // negative adjusted gross income
      {"0", "0", ".00", ".00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wages);
    SetAmount(w.wages, c.wages);
    SetAmount(w.adjustments, c.adjustments);
    SetAmount(w.scheduleA.line1a, "5000");
    SetAmount(w.scheduleA.line20, "5000");
    ASSERT_TRUE(CalcScheduleA(n, w));
    EXPECT_EQ(Line(w.scheduleALines.line3), c.line3);
    EXPECT_EQ(Line(w.scheduleALines.line23), c.line23);
  }
  // With no floor the whole of the medical and miscellaneous lines count.
  EXPECT_EQ(Line(w.scheduleALines.line4), "5000.00");
  EXPECT_EQ(Line(w.scheduleALines.line24), "5000.00");
}

TEST_F(ScheduleATest, PersonalInterestShareOfTheYear) {
  struct {
    const char* year;
    const char* line12b;
  } cases[] = {{"087", "650.00"}, {"088", "400.00"}, {"089", "200.00"}, {"091", ".00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    Head(c.year, '1', "01");
    SetAmount(w.scheduleA.line12a, "1000");
    ASSERT_TRUE(CalcScheduleA(n, w));
    EXPECT_EQ(Line(w.scheduleALines.line12b), c.line12b);
  }
}

// The limitations of itemized deductions go by the filing status: a year
// that has one refuses a status outside 1 to 5, as Calc Tax would.
TEST_F(ScheduleATest, ALimitationWantsTheFilingStatus) {
  struct {
    const char* year;
    bool done;
  } cases[] = {{"095", false}, {"026", false}, {"011", true}, {"018", true}, {"091", true}};
  int beeps = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    Head(c.year, '0', "01");
    SetAmount(w.wages, "40000");
    Enter();
    const std::string before = Bytes(w);
    EXPECT_EQ(CalcScheduleA(n, w), c.done);
    if (!c.done) {
      EXPECT_EQ(Bytes(w), before);
      EXPECT_EQ(Message(), Padded(kStatusNotValid));
      EXPECT_EQ(host.Beeps(), ++beeps);
    }
  }
}

TEST_F(ScheduleATest, MissingTableChangesNothing) {
  Head("086", '1', "01");
  SetAmount(w.wages, "40000");
  Enter();
  std::string before = Bytes(w);
  EXPECT_FALSE(CalcScheduleA(n, w));
  EXPECT_EQ(Bytes(w), before);
  EXPECT_EQ(Message(), Padded(kTaxTableNotFound));
  EXPECT_EQ(host.Beeps(), 1);
}

TEST_F(TaxCalcTest, ScheduleBTotalsAndANegativeLine9) {
  ScheduleBEntries& e = w.scheduleB;
  SetAmount(e.line1, "100");
  for (int i = 0; i < 10; ++i) SetAmount(e.line2[i], "10.05");
  for (int i = 0; i < 8; ++i) SetAmount(e.line4[i], "37.50");
  SetAmount(e.line6, "200");
  SetAmount(e.line7, "150");
  CalcScheduleB(w);
  const ScheduleBLines& l = w.scheduleBLines;
  EXPECT_EQ(AmountText(l.line3.digits), "200.50");
  EXPECT_EQ(AmountText(l.line5.digits), "300.00");
  EXPECT_EQ(AmountText(l.line8.digits), "350.00");
  EXPECT_EQ(AmountText(l.line9.digits), "50.00-");
  EXPECT_EQ(AmountText(w.interestIncome), "200.50");
  EXPECT_EQ(std::string(w.dividendIncome, 9), "999995000");

  // The negative dividends reduce the income.
  Head("090", '1', "01");
  SetAmount(w.wages, "20000");
  ASSERT_EQ(CalcTax(n), CalcTaxResult::kDone);
  EXPECT_EQ(AmountText(w.totalIncome.digits), "20150.50");
}

}  // namespace
}  // namespace norva
