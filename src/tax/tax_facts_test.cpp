#include "tax/tax_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "host/script_host.h"
#include "host/test_support.h"
#include "tax/tax_calc.h"
#include "tax/tax_table_file.h"
#include "tax/testutil.h"

namespace norva {
namespace {

std::string FactsText() {
  std::ifstream in(NORVA_TAX_FACTS_FILE, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file as it lies, "" when missing.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string TwoDigits(int year) {
  return {static_cast<char>('0' + year % 100 / 10), static_cast<char>('0' + year % 10)};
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
    ASSERT_EQ(facts.years.size(), 40u);  // 1987 to 2026
  }
  // The built table of a year, read as the estimator reads it (the year
  // digits by the default century rule).
  const LongTaxTable& Table(const YearFacts& year) {
    const std::string yy = TwoDigits(year.year);
    EXPECT_EQ(UseTaxTable(n, yy.c_str()), TableLoad::kOk) << year.year;
    return n.tables.Get<TaxTableState>().table;
  }
  // The bytes of the year's built file.
  static std::string Built(const YearFacts& year) {
    return FileBytes(std::string(NORVA_BUILT_DATA_DIR) + "/tax" + TwoDigits(year.year) + ".fil");
  }

  testing::ScopedTempDir dir;
  ScriptHost host;
  Norva n{host};
  TaxFacts facts;
};

// The built files against the facts: the tax at both ends of every band
// of every year and status, computed as CalcTax does, is within 2 cents
// of the exact figure, and exact (to the cent) for every rate but 28%, in
// the short tables; in the long ones it is the exact figure rounded, or
// within a cent where the band's base has a fraction of a cent (2001,
// married filing separately).
TEST_F(TaxTablesTest, EveryBandEndFromTheFacts) {
  int checked = 0;
  for (const YearFacts& year : facts.years) {
    const LongTaxTable& table = Table(year);
    for (int status = 1; status <= kFilingStatuses; ++status) {
      for (const BracketFacts& band :
           year.brackets[static_cast<int>(kScheduleOfStatus[status - 1])]) {
        int64_t low = band.over == 0 ? 0 : band.over * 100 + 1;
        // The top band up to the short table's end, or the largest taxable
        // income a worksheet holds.
        int64_t high = band.Top() ? (year.Long() ? 899999999 : 99999900) : band.butNotOver * 100;
        for (int64_t cents : {low, high}) {
          SCOPED_TRACE(::testing::Message() << "year " << year.year << " status " << status
                                            << " income " << cents << " cents");
          char income[9];
          ToDigits(cents, income);
          CarriedAmount tax;
          RateScheduleTax(table, status, income, tax);
          TaxUnits exact = ExactTax(band, cents);
          TaxUnits got = ToCents(tax.digits) * kUnitsPerCent;
          const int64_t rounded = (exact + kUnitsPerCent / 2) / kUnitsPerCent;
          if (!year.Long()) {
            EXPECT_LE(std::abs(got - exact), 2 * kUnitsPerCent);
            if (band.rate != 280) {
              EXPECT_EQ(ToCents(tax.digits), rounded);
            }
          } else if (band.base % kUnitsPerCent == 0) {
            EXPECT_EQ(ToCents(tax.digits), rounded);
          } else {
            EXPECT_LE(std::abs(ToCents(tax.digits) - rounded), 1);
          }
          ++checked;
        }
      }
    }
  }
  // Two ends of each band of five statuses: 1987-1991 as before; from
  // 1992 three bands (1992), five (1993-2001), six (2002-2012) and seven
  // (2013-2026).
  EXPECT_EQ(checked, 2 * (5 * 5 + 3 * 5 * 4 + 5 * 3) + 2 * 5 * (3 + 9 * 5 + 11 * 6 + 14 * 7));
}

// The short tables are the files they have always been, byte for byte.
TEST_F(TaxTablesTest, ShortTablesAreKeptAsTheyWere) {
  for (const YearFacts& year : facts.years) {
    if (year.Long()) continue;
    SCOPED_TRACE(year.year);
    const std::string name = "tax" + TwoDigits(year.year) + ".fil";
    const std::string kept = FileBytes(std::string(NORVA_TAX_TESTDATA) + "/short_tables/" + name);
    ASSERT_EQ(kept.size(), kTaxTableBytes);
    EXPECT_EQ(Built(year), kept);
  }
}

TEST_F(TaxTablesTest, FilesHoldTheYearFiguresAndSoundRows) {
  for (const YearFacts& year : facts.years) {
    if (year.Long()) continue;
    SCOPED_TRACE(year.year);
    const std::string bytes = Built(year);
    ASSERT_EQ(bytes.size(), kTaxTableBytes);
    TaxTable table;
    std::memcpy(&table, bytes.data(), sizeof table);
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

// The long tables: which reductions and credits each era has (as known
// from the law, not from the facts), whether a year's figures are all
// confirmed by two sources, and every figure of the facts in its place.
TEST_F(TaxTablesTest, LongTablesHoldTheYearFigures) {
  // The years with a figure the estimate uses marked "?" in the facts.
  const std::set<int> unconfirmed = {1992, 1993, 1994, 1995, 1996, 1997,
                                     2000, 2001, 2004, 2005, 2007};
  int longYears = 0;
  for (const YearFacts& year : facts.years) {
    if (!year.Long()) continue;
    ++longYears;
    const int y = year.year;
    SCOPED_TRACE(y);
    const std::string bytes = Built(year);
    ASSERT_TRUE(IsLongTaxTableImage(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes.size(), kLongTaxTableBytes);
    LongTaxTable t;
    std::memcpy(&t, bytes.data(), sizeof t);
    EXPECT_EQ(std::string(t.year, 4), std::to_string(y));
    EXPECT_EQ(t.unconfirmed[0], unconfirmed.count(y) ? '1' : '0');

    // Exemptions phase out and itemized deductions are limited in
    // 1992-2009 and 2013-2017, by two thirds in 2006-2007 and one third in
    // 2008-2009; the credit is 2001's, the top-bracket reduction 2026's.
    const bool reduced = y <= 2009 || (y >= 2013 && y <= 2017);
    EXPECT_EQ(Dollars(t.phaseOutRate, 4), reduced ? 200 : 0);
    EXPECT_EQ(Dollars(t.limitRate, 4), reduced ? 300 : 0);
    EXPECT_EQ(Dollars(t.limitMost, 4), reduced ? 8000 : 0);
    EXPECT_EQ(std::string(t.share, 2), y == 2006 || y == 2007   ? "23"
                                       : y == 2008 || y == 2009 ? "13"
                                                                : "11");
    EXPECT_EQ(Dollars(t.creditRate, 4), y == 2001 ? 500 : 0);
    EXPECT_EQ(std::string(t.topLimit, 4), y == 2026 ? "0237" : "0000");
    EXPECT_EQ(Dollars(t.exemption, 9), y >= 2018 ? 0 : year.exemptionCents);
    EXPECT_EQ(Dollars(t.personalInterestPercent, 3), 0);

    for (int status = 1; status <= kFilingStatuses; ++status) {
      SCOPED_TRACE(status);
      const StatusFigures& f = t.status[status - 1];
      const int i = status - 1;
      EXPECT_EQ(Dollars(f.standardDeduction, 9), year.standardCents[i]);
      EXPECT_EQ(Dollars(f.phaseOutStep, 9), !reduced ? 0 : status == 3 ? 125000 : 250000);
      EXPECT_EQ(Dollars(f.phaseOutOver, 9), year.phaseOutOverCents[i]);
      EXPECT_EQ(Dollars(f.limitOver, 9), year.limitOverCents[i]);
      EXPECT_EQ(Dollars(f.creditMost, 9), year.creditMostCents[i]);
      const auto& bands = year.brackets[static_cast<int>(kScheduleOfStatus[i])];
      EXPECT_EQ(Dollars(f.topLimitOver, 9), y == 2026 ? bands.back().over * 100 : 0);
      ASSERT_EQ(Dollars(f.bandCount, 1), static_cast<int64_t>(bands.size()));
      for (size_t r = 0; r < bands.size(); ++r) {
        const LongRateRow& row = f.bands[r];
        EXPECT_EQ(Dollars(row.over, 9), bands[r].over * 100);
        EXPECT_EQ(Dollars(row.butNotOver, 9),
                  bands[r].Top() ? 999999999 : bands[r].butNotOver * 100);
        EXPECT_EQ(Dollars(row.baseTax, 9), (bands[r].base + kUnitsPerCent / 2) / kUnitsPerCent);
        EXPECT_EQ(Dollars(row.rate, 3), bands[r].rate);
      }
    }
    // The widow(er) has the joint figures.
    EXPECT_EQ(std::memcmp(&t.status[4], &t.status[1], sizeof t.status[1]), 0);
  }
  EXPECT_EQ(longYears, 35);
}

// Every year from 1992 and every filing status through Calc Tax, at an
// income below every phase-out: the year's standard deduction and
// exemptions, and the schedule's tax of the facts (less 2001's credit of
// 5%, at most 300, 600 joint, 500 head of household).
TEST_F(TaxTablesTest, CalcTaxForEveryYearAndStatus) {
  for (const YearFacts& year : facts.years) {
    if (!year.Long()) continue;
    for (int status = 1; status <= kFilingStatuses; ++status) {
      SCOPED_TRACE(::testing::Message() << year.year << " status " << status);
      TaxWorksheet& w = n.tables.Get<TaxWorksheet>();
      w = TaxWorksheet();
      const std::string yy = TwoDigits(year.year);
      w.taxYear[1] = yy[0];
      w.taxYear[2] = yy[1];
      w.filingStatus[0] = static_cast<char>('0' + status);
      std::memcpy(w.exemptionCount, "02", 2);
      testing::SetAmount(w.wages, "60000");
      ASSERT_EQ(CalcTax(n, w), CalcTaxResult::kDone);

      const int64_t standard = year.standardCents[status - 1];
      const int64_t exemptions = 2 * year.exemptionCents;
      EXPECT_EQ(ToCents(w.standardDeduction), standard);
      EXPECT_EQ(ToCents(w.personalExemptions.digits), exemptions);
      const int64_t taxable = 6000000 - standard - exemptions;
      ASSERT_EQ(ToCents(w.taxableIncome.digits), taxable);
      const auto& bands = year.brackets[static_cast<int>(kScheduleOfStatus[status - 1])];
      const BracketFacts& band = *std::find_if(bands.begin(), bands.end(), [&](const auto& b) {
        return b.Top() || b.butNotOver * 100 >= taxable;
      });
      int64_t tax = (ExactTax(band, taxable) + kUnitsPerCent / 2) / kUnitsPerCent;
      if (year.year == 2001) {
        const int64_t most = status == 2 || status == 5 ? 60000 : status == 4 ? 50000 : 30000;
        tax -= std::min((taxable * 5 + 50) / 100, most);
      }
      // A base with a fraction of a cent (2001, married separately) is
      // rounded in the table.
      EXPECT_LE(std::abs(ToCents(w.tax.digits) - tax), band.base % kUnitsPerCent == 0 ? 0 : 1);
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

TEST(TaxFactsTest, LongYears) {
  const std::string head = "year 2020 exemption 0 standard 1 2 3 4\n";
  const std::string others = "Y-1 0 over 10\nY-2 0 over 10\nZ 0 over 10\n";
  const std::string bands = "X 0 10,000 10\nX 10,000 over 12\n" + others;
  const std::string eight =
      "X 0 1 10\nX 1 2 10\nX 2 3 10\nX 3 4 10\nX 4 5 10\nX 5 6 10\nX 6 7 10\nX 7 over 10\n";
  struct {
    const char* what;
    std::string text;
    const char* error;
  } refused[] = {
      {"five standard deductions", "year 2020 exemption 0 standard 1 2 3 4 5\n" + bands,
       "expected: year YYYY"},
      {"a base given", head + "X 0 over 10 0\n" + others,
       "expected: STATUS OVER BUT-NOT-OVER RATE"},
      {"eight bands", head + eight + others, "more than seven"},
      {"a mark in a short year",
       "year 91 exemption 1 interest 0 standard 1 2 3 4 5\nX 0 over 15? 0\nY-1 0 over 15 0\n"
       "Y-2 0 over 15 0\nZ 0 over 15 0\n",
       "bad band"},
      {"a long line in a short year",
       "year 91 exemption 1 interest 0 standard 1 2 3 4 5\nshare 1/2\n", "unknown line"},
      {"one file for two years",
       "year 87 exemption 1 interest 0 standard 1 2 3 4 5\nX 0 over 15 0\n"
       "Y-1 0 over 15 0\nY-2 0 over 15 0\nZ 0 over 15 0\n"
       "year 1987 exemption 0 standard 1 2 3 4\n" +
           bands,
       "given twice"},
      {"share above one", head + "share 3/2\n" + bands, "share must be"},
      {"phase-out without a step", head + "phase-out 2 per 0 0 0 0 over 1 1 1 1\n" + bands,
       "step of 0"},
      {"limit short of figures", head + "limit 3 most 80 over 1 2 3\n" + bands, "expected: limit"},
      {"a bad fraction", head + "top-limit 2:37\n" + bands, "bad fraction"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    TaxFacts f = ParseTaxFacts(c.text);
    EXPECT_TRUE(f.years.empty());
    EXPECT_NE(f.error.find(c.error), std::string::npos) << f.error;
  }

  // Bases are the tax at the end of the band below; a "?" marks the year;
  // status 5 takes the joint figures.
  TaxFacts good = ParseTaxFacts(
      "year 2020 exemption 0 standard 1 2 3? 4\n"
      "phase-out 2 per 2,500 2,500 1,250 2,500 over 10 20 30 40\nshare 2/3\ntop-limit 2/37\n" +
      bands);
  ASSERT_EQ(good.error, "");
  const YearFacts& y = good.years[0];
  EXPECT_TRUE(y.Long());
  EXPECT_EQ(y.FileYear(), 20);
  EXPECT_TRUE(y.unconfirmed);
  EXPECT_EQ(y.brackets[0][1].base, 100000 * kUnitsPerCent);  // 10% of 10,000
  EXPECT_EQ(y.standardCents[4], 200);
  EXPECT_EQ(y.phaseOutRate, 200);
  EXPECT_EQ(y.phaseOutStepCents[2], 125000);
  EXPECT_EQ(y.phaseOutOverCents[4], 2000);
  EXPECT_EQ(y.share.num * 10 + y.share.den, 23);
  EXPECT_EQ(y.topLimit.num * 100 + y.topLimit.den, 237);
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
