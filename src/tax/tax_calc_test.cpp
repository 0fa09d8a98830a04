#include "tax/tax_calc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/script_host.h"
#include "host/test_support.h"
#include "tax/tax_table_file.h"
#include "tax/tax_test_support.h"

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
  };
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

TEST_F(TaxCalcTest, YearZeroBeforeAnyTableIsNotFound) {
  // At the start of a run the worksheet is all zeros: year 00, status 0.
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
    TaxTable table;
    std::memcpy(&table, c.file.data(), sizeof table);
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
