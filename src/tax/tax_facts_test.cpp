#include "tax/tax_facts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/script_host.h"
#include "host/test_support.h"
#include "tax/tax_calc.h"
#include "tax/tax_table_file.h"
#include "tax/tax_test_support.h"

namespace norva {
namespace {

std::string FactsText() {
  std::ifstream in(NORVA_TAX_FACTS_FILE, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Test-side conversions between cents and 9-digit amounts.
void ToDigits(int64_t cents, char* amount) { testing::PutDigits(amount, 9, cents); }
int64_t ToCents(const char* amount) {
  int64_t v = 0;
  for (int i = 0; i < 9; ++i) v = v * 10 + (amount[i] - '0');
  return v;
}
int64_t Dollars(const char* field, int width) {
  int64_t v = 0;
  for (int i = 0; i < width; ++i) v = v * 10 + (field[i] - '0');
  return v;
}

class TaxTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    facts = ParseTaxFacts(FactsText());
    ASSERT_EQ(facts.error, "");
    ASSERT_EQ(facts.years.size(), 5u);
  }
  // The built table of a year, read as the estimator reads it.
  const TaxTable& Table(int year) {
    const char yy[2] = {static_cast<char>('0' + year / 10), static_cast<char>('0' + year % 10)};
    EXPECT_EQ(UseTaxTable(n, yy), TableLoad::kOk) << year;
    return n.tables.Get<TaxTableState>().table;
  }

  testing::ScopedTempDir dir;
  ScriptHost host;
  Norva n{host};
  TaxFacts facts;
};

// The built files against the facts: the tax at both ends of every band
// of every year and status, computed as CalcTax does, is within 2 cents
// of the exact figure, and exact (to the cent) for every rate but 28%.
TEST_F(TaxTablesTest, EveryBandEndWithinTwoCents) {
  int checked = 0;
  for (const YearFacts& year : facts.years) {
    const TaxTable& table = Table(year.year);
    for (int status = 1; status <= kFilingStatuses; ++status) {
      for (const BracketFacts& band :
           year.brackets[static_cast<int>(kScheduleOfStatus[status - 1])]) {
        int64_t low = band.over == 0 ? 0 : band.over * 100 + 1;
        int64_t high = (band.Top() ? 999999 : band.butNotOver) * 100;
        for (int64_t cents : {low, high}) {
          SCOPED_TRACE(::testing::Message() << "year " << year.year << " status " << status
                                            << " income " << cents << " cents");
          char income[9];
          ToDigits(cents, income);
          CarriedAmount tax;
          RateScheduleTax(table, status, income, tax);
          TaxUnits exact = ExactTax(band, cents);
          TaxUnits got = ToCents(tax.digits) * kUnitsPerCent;
          EXPECT_LE(std::abs(got - exact), 2 * kUnitsPerCent);
          if (band.rate != 280) {
            EXPECT_EQ(ToCents(tax.digits), (exact + kUnitsPerCent / 2) / kUnitsPerCent);
          }
          ++checked;
        }
      }
    }
  }
  EXPECT_EQ(checked, 2 * (5 * 5 + 3 * 5 * 4 + 5 * 3));
}

TEST_F(TaxTablesTest, FilesHoldTheYearFiguresAndSoundRows) {
  for (const YearFacts& year : facts.years) {
    SCOPED_TRACE(year.year);
    const TaxTable& table = Table(year.year);
    EXPECT_EQ(Dollars(table.exemption, 6), year.exemptionCents);
    EXPECT_EQ(Dollars(table.personalInterestPercent, 3), year.interestPercent);
    for (int status = 1; status <= kFilingStatuses; ++status) {
      EXPECT_EQ(Dollars(table.standardDeduction[status - 1], 6), year.standardCents[status - 1]);
      const auto& bands = year.brackets[static_cast<int>(kScheduleOfStatus[status - 1])];
      for (int r = 0; r < kRateRows; ++r) {
        const RateScheduleRow& row = table.rates[status - 1][r];
        const BracketFacts& band = bands[std::min<size_t>(r, bands.size() - 1)];
        EXPECT_EQ(Dollars(row.over, 6), band.over);
        EXPECT_EQ(Dollars(row.butNotOver, 6), band.Top() ? 999999 : band.butNotOver);
        EXPECT_EQ(Dollars(row.rate, 3), band.rate);
        // The excess is never negative inside the band.
        EXPECT_LE(Dollars(row.ofAmountOver, 6), band.over);
      }
    }
  }
}

// The program's own phase-out figures meet the facts: the flat 28% band
// of 1988-1990 starts at the limit, and for status 3 the fixed amount is
// what the 33% band's tax at its end exceeds 28% of the income by.
TEST_F(TaxTablesTest, PhaseOutFiguresMeetTheBands) {
  for (const YearFacts& year : facts.years) {
    if (year.year < 88 || year.year > 90) continue;
    const char yy[2] = {static_cast<char>('0' + year.year / 10),
                        static_cast<char>('0' + year.year % 10)};
    for (int status = 1; status <= kFilingStatuses; ++status) {
      SCOPED_TRACE(::testing::Message() << year.year << " status " << status);
      const auto& bands = year.brackets[static_cast<int>(kScheduleOfStatus[status - 1])];
      const BracketFacts& flat = bands.back();
      const BracketFacts& below = bands[bands.size() - 2];
      ASSERT_TRUE(flat.flat);
      ASSERT_NE(PhaseOutLimit(yy, status), nullptr);
      EXPECT_EQ(ToCents(PhaseOutLimit(yy, status)), flat.over * 100);
      TaxUnits jump = ExactTax(below, flat.over * 100) - ExactTax(flat, flat.over * 100);
      EXPECT_EQ(jump, status == 3 ? ToCents(PhaseOutFixedAmount(yy)) * kUnitsPerCent : 0);
    }
  }
}

TEST(TaxFactsTest, RefusesBrokenFacts) {
  const std::string head = "year 90 exemption 2,050 interest 10 standard 1 2 3 4 5\n";
  const std::string others =
      "Y-1 0 over 15 0\n"
      "Y-2 0 over 15 0\n"
      "Z 0 over 15 0\n";
  struct {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"nothing", "# only a comment\n", "no year"},
      {"unknown line", head + "W 0 over 15 0\n" + others, "unknown line"},
      {"band before a year", "X 0 over 15 0\n", "band before"},
      {"short year line", "year 90 exemption 2050\n", "expected: year"},
      {"bad number", head + "X 0 1o000 15 0\nX 10000 over 28 1500\n" + others, "bad band"},
      {"three decimals", head + "X 0 over 15 0.001\n" + others, "bad base"},
      {"missing schedule", head + "X 0 over 15 0\nY-1 0 over 15 0\nZ 0 over 15 0\n",
       "schedule Y-2: missing"},
      {"gap", head + "X 0 10000 15 0\nX 10001 over 28 1500\n" + others, "do not meet"},
      {"not from 0", head + "X 100 over 15 0\n" + others, "start at 0"},
      {"no top band", head + "X 0 10000 15 0\n" + others, "top band"},
      {"wrong base", head + "X 0 10000 15 0\nX 10000 over 28 1500.01\n" + others,
       "base is not the tax"},
      {"seven bands",
       head +
           "X 0 1 15 0\nX 1 2 15 .15\nX 2 3 15 .30\nX 3 4 15 .45\nX 4 5 15 .60\n"
           "X 5 6 15 .75\nX 6 over 15 .90\n" +
           others,
       "more than six"},
      {"year twice", head + "X 0 over 15 0\n" + others + head, "given twice"},
      {"too large",
       head + "X 0 over 15 0\n" + others +
           "year 91 exemption 20,000 interest 0 standard 1 2 3 4 5\n"
           "X 0 over 15 0\n" +
           others,
       "exemption does not fit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TaxFacts f = ParseTaxFacts(c.text);
    EXPECT_TRUE(f.years.empty());
    EXPECT_NE(f.error.find(c.error), std::string::npos) << f.error;
  }
  // The same pieces put together soundly are taken.
  TaxFacts good = ParseTaxFacts(head + "X 0 10000 15 0\nX 10000 over 28 1,500\n" + others);
  EXPECT_EQ(good.error, "");
  ASSERT_EQ(good.years.size(), 1u);
  EXPECT_EQ(good.years[0].brackets[0][1].base, 150000 * kUnitsPerCent);
}

TEST(TaxFactsTest, FittedRowsStayAtOrBelowTheBandStart) {
  struct {
    BracketFacts band;
    FittedRow row;
  } cases[] = {
      // 28% from 19,450 with base 2,917.50 cannot be exact: 2 cents over.
      {{19450, 47050, 280, 291750 * kUnitsPerCent, false}, {2915, 19441}},
      // 33% is exact a little below the start.
      {{47050, 97620, 330, 1064550 * kUnitsPerCent, false}, {10629, 47000}},
      // Already whole dollars at the start.
      {{54000, -1, 385, 1475400 * kUnitsPerCent, false}, {14754, 54000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.band.over);
    FittedRow row = FitRow(c.band);
    EXPECT_EQ(row.baseTax, c.row.baseTax);
    EXPECT_EQ(row.ofAmountOver, c.row.ofAmountOver);
  }
}

}  // namespace
}  // namespace norva
