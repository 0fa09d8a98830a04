// The charts against the program's own sums (the category summary, the
// budgets, the bank balances) for a small household, the bars' geometry,
// the balance series across year-end archives, the HTML page's escaping
// and the command line.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "charts/chart_command.h"
#include "charts/chart_data.h"
#include "charts/chart_draw.h"
#include "charts/graphs_menu.h"
#include "charts/year_report.h"
#include "console/screen.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "household/category_summary.h"
#include "household/record_source.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::BankFileBytes;
using testing::CategoryBytes;
using testing::Cleared;
using testing::ScopedTempDir;
using testing::TransactionBytes;
using testing::WriteFile;

// A category with the same budget in every month.
std::string CategoryWithBudget(const std::string& code, const std::string& description,
                               int dollars) {
  // The record is built first and its budgets are then overwritten in place.
  std::string r = CategoryBytes(code, description);
  char budget[8];
  // Budgets are whole dollars in seven digits, so 900 becomes "0000900"; the eighth byte is for
  // the terminator.
  std::snprintf(budget, sizeof budget, "%07d", dollars);
  // The twelve budgets lie side by side from byte 32, January at 32 and December at 109. Seven
  // bytes replace seven, so the record keeps its length.
  for (int m = 0; m < 12; ++m) r.replace(32 + 7 * static_cast<size_t>(m), 7, budget);
  return r;
}

// Nine digits of cents, zero-filled: 12000 gives "000012000". Negative amounts have to be turned
// into their complement first, as BalanceForward does.
std::string Amount(int cents) {
  char text[10];
  std::snprintf(text, sizeof text, "%09d", cents);
  return text;
}

// The date is month, day and two year digits: "011526" is 15 January 2026.
std::string Trans(const std::string& date, const std::string& description, int cents, char type,
                  char bank, const std::string& category) {
  return TransactionBytes(date, "00000", description, Amount(cents), type, bank, category);
}

// A Balance Forward record as year-end writes it (negative amounts in
// ten's complement).
std::string BalanceForward(const std::string& yy, int cents, char bank) {
  // The complement is taken to ten digits' place: -2500 is written as 999997500.
  std::string amount = cents >= 0 ? Amount(cents) : Amount(1000000000 + cents);
  std::string r =
      TransactionBytes("0101" + yy, "00000", "Balance Forward", amount, 'D', bank, "ZZ", '0', 'Y');
  r.replace(53, 4, "0000");
  return r;
}

// Four months of one year in two banks: the month figures must be what the
// category summary adds over the months through m less those through m - 1.
std::string FourMonths() {
  // The file has no year-end archive beside it and lies wholly in 2026, which lets the tests
  // compare sums that select by year with sums that do not.
  return Trans("011526", "Shop", 12000, 'C', '1', "01") +
         Trans("012026", "Rent", 90000, 'C', '1', "02") +
         Trans("020326", "Shop", 4550, 'C', '2', "01") +
         Trans("021026", "Refund", 1000, 'D', '1', "01") +  // adds, as the summary adds it
         Trans("022826", "Blank", 7000, 'C', '1', "  ") +   // counted nowhere
         Trans("030126", "Unknown", 5000, 'C', '1', "QQ") +
         Trans("031526", "Fun", 2500, 'S', '1', "03") +
         Trans("041726", "Rent", 90000, 'C', '2', "02") +
         Trans("042026", "Pay", 250000, 'D', '1', "IN");
}

// Gives four categories, in this order, and two named banks. Tests index the categories by
// position (0 is Groceries, 1 is Rent), and those needing another tcode.fil or bank.fil overwrite
// it after this call.
void WriteHousehold(const std::string& trans) {
  WriteFile("tcode.fil", CategoryWithBudget("01", "Groceries", 100) +
                             CategoryWithBudget("02", "Rent", 900) +
                             CategoryWithBudget("03", "Fun & <games>", 20) +
                             CategoryWithBudget("IN", "Caf\x82 income", 0));
  WriteFile("bank.fil", BankFileBytes({"Checking", "Savings"}));
  WriteFile("trans.fil", trans);
}

// Goes through RequestFor, so a test gets what the chart itself would ask for. With pivot 50 the
// year digits 99 mean 1999 and 26 mean 2026.
ChartFigures Gather(ScriptHost& host, const ChartChoice& choice) {
  ChartFigures f;
  std::string failed;
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_EQ(GatherChartFigures(host, 50, RequestFor(choice), f, &failed), ChartPassResult::kOk);
  return f;
}

// Brings the summary's total into the charts' number type, so both sides are compared in cents.
int64_t SummaryCents(const SummaryEntry& e) {
  WideTotal t;
  t.Add(e.actualTotal);
  return WideCents(t);
}

// The summary can only add up the months through m, so a single month is the difference of two
// runs. Groceries come to 12000 through January and 17550 through February, which leaves 5550 for
// February: the 4550 spent plus the 1000 refund.
TEST(ChartFigures, MonthSpendingIsTheCategorySummaryOfThatMonth) {
  ScopedTempDir dir;
  WriteHousehold(FourMonths());
  ScriptHost host;
  // One running total for each of the four categories WriteHousehold writes.
  std::vector<int64_t> before(4, 0);
  for (int m = 1; m <= 4; ++m) {
    CategorySummaryTable through;
    const char* failed = nullptr;
    // The summary takes the month as two digits; the single "0" in front is enough only up to
    // month 9.
    const std::string month = "0" + std::to_string(m);
    ASSERT_EQ(SumCategories(host, '1', SummaryScope::kAllBanksThroughMonth, month.c_str(), through,
                            &failed),
              SummaryResult::kOk);
    const ChartFigures f = Gather(host, {ChartKind::kSpending, 2026, m, '0'});
    // The loop indexes both tables by the same i, so a difference in size has to stop the test
    // here.
    ASSERT_EQ(f.categories.size(), through.Entries().size());
    for (size_t i = 0; i < f.categories.size(); ++i) {
      const int64_t total = SummaryCents(through.Entries()[i]);
      EXPECT_EQ(WideCents(f.categories[i].spent), total - before[i])
          << "month " << m << " cat " << i;
      before[i] = total;
    }
  }
  // The whole year is the summary of all months; bank 2 alone is the
  // current-bank summary of bank 2.
  CategorySummaryTable all, bank2;
  const char* failed = nullptr;
  ASSERT_EQ(SumCategories(host, '1', SummaryScope::kAllBanks, "", all, &failed),
            SummaryResult::kOk);
  ASSERT_EQ(SumCategories(host, '2', SummaryScope::kCurrentBank, "", bank2, &failed),
            SummaryResult::kOk);
  const ChartFigures year = Gather(host, {ChartKind::kSpending, 2026, 0, '0'});
  const ChartFigures two = Gather(host, {ChartKind::kSpending, 2026, 0, '2'});
  for (size_t i = 0; i < year.categories.size(); ++i) {
    EXPECT_EQ(WideCents(year.categories[i].spent), SummaryCents(all.Entries()[i]));
    EXPECT_EQ(WideCents(two.categories[i].spent), SummaryCents(bank2.Entries()[i]));
    // A whole year's budget is the twelve months added.
    EXPECT_EQ(WideCents(year.categories[i].budget) % 1200, 0);
  }
  // Rent has 900 dollars in each month: 900 * 12 * 100 is 1,080,000 cents.
  EXPECT_EQ(WideCents(year.categories[1].budget), 900 * 12 * 100);
}

TEST(ChartFigures, OtherYearsAndBalanceForwardsAreNotSpending) {
  ScopedTempDir dir;
  // The same month of 1926 (under pivot 50: 2026's digits are 26 too, so
  // use 99 for another year) and a Balance Forward coded to a live ZZ.
  WriteHousehold(Trans("031599", "Old", 5000, 'C', '1', "01") +
                 Trans("031526", "New", 700, 'C', '1', "01") + BalanceForward("26", 99999, '1'));
  // Replaces the categories written above with a list in which ZZ exists. The forward then has a
  // category that could take it, so a zero there shows that the record itself was passed over.
  WriteFile("tcode.fil",
            CategoryWithBudget("01", "Groceries", 100) + CategoryWithBudget("ZZ", "Year end", 0));
  ScriptHost host;
  // Only the 7.00 of March 2026 counts; the 50.00 is from March 1999.
  ChartFigures f = Gather(host, {ChartKind::kSpending, 2026, 3, '0'});
  EXPECT_EQ(WideCents(f.categories[0].spent), 700);
  // The forward is dated 1 January, so January is the month where its 999.99 would show up.
  f = Gather(host, {ChartKind::kSpending, 2026, 1, '0'});
  EXPECT_EQ(WideCents(f.categories[1].spent), 0);
  // The forward has type D, which would otherwise make it January income.
  f = Gather(host, {ChartKind::kIncome, 2026, 0, '0'});
  EXPECT_EQ(WideCents(f.flows[0].in), 0);
  EXPECT_EQ(WideCents(f.flows[2].out), 700);
}

// D records are income, C and S records spending, whatever their category code. February's
// spending therefore includes the 7000 with a blank code, and March's the 5000 with the unknown
// code QQ.
TEST(ChartFigures, IncomeAndSpendingSplitByType) {
  ScopedTempDir dir;
  WriteHousehold(FourMonths());
  ScriptHost host;
  const ChartFigures f = Gather(host, {ChartKind::kIncome, 2026, 0, '0'});
  // The months left out of both lists are zero, so May to December are checked to be empty.
  const int64_t in[12] = {0, 1000, 0, 250000};
  const int64_t out[12] = {102000, 4550 + 7000, 5000 + 2500, 90000};
  for (int m = 0; m < 12; ++m) {
    EXPECT_EQ(WideCents(f.flows[static_cast<size_t>(m)].in), in[m]) << m;
    EXPECT_EQ(WideCents(f.flows[static_cast<size_t>(m)].out), out[m]) << m;
  }
}

// Lengths round to the nearest cell: 33 of 100 in 40 cells is 13.2 and gives 13, while 1249 of
// 10000 is 4.996 and gives 5. A small amount above zero still gets one cell, a negative one gets
// none, and a value above the maximum stops at the full width.
TEST(BarGeometry, LengthsAreProportionalAndTheLargestIsFull) {
  struct Case {
    int64_t value, max;
    int width, cells;
  } cases[] = {
      {100, 100, 44, 44},   {50, 100, 44, 22},    {1, 100000, 44, 1},   {0, 100, 44, 0},
      {-5, 100, 44, 0},     {200, 100, 44, 44},   {33, 100, 40, 13},    {1249, 10000, 40, 5},
      {1250, 10000, 40, 5}, {1251, 10000, 40, 5}, {1263, 10000, 40, 5}, {1313, 10000, 40, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BarCells(c.value, c.max, c.width), c.cells) << c.value << "/" << c.max;
  }
}

// The budget is the mark both parts are measured from: 10000 of 15000 in 40 cells is 26.7, so 27
// cells lie within and 13 over. In the last case the budget alone would round to all 40 cells, and
// one is given up so that the overrun stays visible.
TEST(BarGeometry, TheOverBudgetPartStartsAtTheBudget) {
  struct Case {
    int64_t spent, budget, max;
    BudgetBar bar;
  } cases[] = {
      {15000, 10000, 15000, {27, 0, 13}},  // over: the budget's cells, then the rest apart
      {5000, 10000, 10000, {20, 20, 0}},   // under: spent, then the budget left
      {10000, 10000, 10000, {40, 0, 0}},   // exactly the budget
      {100, 0, 100, {0, 0, 40}},           // no budget: all of it over
      {0, 10000, 10000, {0, 40, 0}},       // nothing spent
      {10001, 10000, 10001, {39, 0, 1}},   // a cent over still shows
  };
  for (const Case& c : cases) {
    const BudgetBar b = BudgetBarCells(c.spent, c.budget, c.max, 40);
    EXPECT_EQ(b.within, c.bar.within) << c.spent << " " << c.budget;
    EXPECT_EQ(b.unspent, c.bar.unspent) << c.spent << " " << c.budget;
    EXPECT_EQ(b.over, c.bar.over) << c.spent << " " << c.budget;
  }
}

// The cells of `ch` in a canvas row from `col`, and where the run starts.
int RunOf(const ChartCanvas& canvas, int row, uint8_t ch, int* start = nullptr) {
  // Counts the cells of `ch` in the whole row without checking that they touch. If there are none,
  // `start` keeps the caller's value.
  int count = 0;
  for (int col = 0; col < kScreenCols; ++col) {
    if (canvas.Char(row, col) != ch) continue;
    if (count == 0 && start) *start = col;
    ++count;
  }
  return count;
}

// The bytes stay in code page 437 and the row keeps its trailing spaces, so it is always 80
// characters.
std::string RowText(const ChartCanvas& canvas, int row) {
  std::string text;
  for (int col = 0; col < kScreenCols; ++col) text += static_cast<char>(canvas.Char(row, col));
  return text;
}

// Bars begin in canvas row 2, and the last row, 18, holds the total.
TEST(ChartDrawing, SpendingBarsLargestFirstInProportion) {
  ScopedTempDir dir;
  WriteHousehold(FourMonths());
  ScriptHost host;
  const ChartChoice choice{ChartKind::kSpending, 2026, 1, '0'};
  const ChartFigures f = Gather(host, choice);
  ChartCanvas canvas;
  DrawChart(choice, f, ChartBanks{}, ChartColours(kColourOff), canvas);
  // January: rent 900.00 full width, groceries 120.00 in proportion.
  EXPECT_NE(RowText(canvas, 2).find("02 Rent"), std::string::npos);
  EXPECT_NE(RowText(canvas, 2).find("900.00"), std::string::npos);
  EXPECT_EQ(RunOf(canvas, 2, kDarkShade), 44);
  EXPECT_NE(RowText(canvas, 3).find("01 Groceries"), std::string::npos);
  // 12000 of 90000 in 44 cells is 5.87, so six cells.
  EXPECT_EQ(RunOf(canvas, 3, kDarkShade), BarCells(12000, 90000, 44));
  // The other two categories have no spending in January, so no third bar is drawn.
  EXPECT_EQ(RunOf(canvas, 4, kDarkShade), 0);
  EXPECT_NE(RowText(canvas, 18).find("1020.00"), std::string::npos);
}

TEST(ChartDrawing, BudgetBarMarksTheOverrun) {
  ScopedTempDir dir;
  WriteHousehold(Trans("031526", "Fun", 3000, 'C', '1', "03") +
                 Trans("031626", "Shop", 5000, 'C', '1', "01"));
  ScriptHost host;
  const ChartChoice choice{ChartKind::kBudget, 2026, 3, '0'};
  const ChartFigures f = Gather(host, choice);
  ChartCanvas canvas;
  DrawChart(choice, f, ChartBanks{}, ChartColours(kColourOn), canvas);
  // Budgets: rent 900 (nothing spent), groceries 100 (50 spent), fun 20 (30
  // spent). Largest spending first; rent, unspent, after them.
  const int64_t max = 90000;
  // Stays 0 if no full block is found, and the check of the starting column then fails.
  int start = 0;
  EXPECT_NE(RowText(canvas, 2).find("01 Groceries"), std::string::npos);
  // The scale is set by the rent budget, the largest figure, although nothing was spent on it.
  // Groceries spent 50.00, which is 2.2 cells and gives two; their budget of 100.00 is 4.4 cells
  // and gives four, which leaves two light ones.
  EXPECT_EQ(RunOf(canvas, 2, kDarkShade), BarCells(5000, max, 40));
  EXPECT_EQ(RunOf(canvas, 2, kLightShade), BarCells(10000, max, 40) - BarCells(5000, max, 40));
  // The description is cut to ten characters to make room for the bar.
  EXPECT_NE(RowText(canvas, 3).find("03 Fun & <gam"), std::string::npos);
  // The budget and the spending come to 0.89 and 1.33 cells, too close to tell apart by rounding,
  // so the expected split is taken from BudgetBarCells.
  const BudgetBar fun = BudgetBarCells(3000, 2000, max, 40);
  EXPECT_EQ(RunOf(canvas, 3, kDarkShade), fun.within);
  EXPECT_EQ(RunOf(canvas, 3, kFullBlock, &start), fun.over);
  // The bar area of the budget chart starts at column 17, and the overrun follows the part within
  // the budget without a gap.
  EXPECT_EQ(start, 17 + fun.within);
  EXPECT_EQ(canvas.Attr(3, start), ChartColours(kColourOn).over);
  EXPECT_EQ(RunOf(canvas, 4, kLightShade), 40);  // rent: all budget left
}

TEST(ChartDrawing, EmptyChartsSaySo) {
  ScopedTempDir dir;
  WriteHousehold(FourMonths());
  ScriptHost host;
  const struct {
    ChartChoice choice;
    const char* text;
  } cases[] = {
      {{ChartKind::kSpending, 2026, 6, '0'}, "No spending in this month"},
      {{ChartKind::kSpending, 2025, 0, '0'}, "No spending in this year"},
      {{ChartKind::kBudget, 2026, 6, '2'}, "No budget and no spending in this month"},
      {{ChartKind::kIncome, 2020, 0, '0'}, "No income and no spending in this year"},
      {{ChartKind::kBalance, 2010, 0, '1'}, "No transactions of this bank in these years"},
  };
  // The categories of WriteHousehold have budgets, and an unspent budget is already something for
  // the budget chart to draw. This list has none.
  WriteFile("tcode.fil", CategoryBytes("01", "Groceries"));
  for (const auto& c : cases) {
    const ChartFigures f = Gather(host, c.choice);
    ChartCanvas canvas;
    DrawChart(c.choice, f, ChartBanks{}, ChartColours(kColourOff), canvas);
    EXPECT_NE(CanvasText(canvas).find(c.text), std::string::npos) << c.text;
  }
}

// The balance of bank 1 at the end of a month, from the series.
int64_t BalanceCents(const ChartFigures& f, int year, int month, char bank = '1') {
  // Asks for a series of a single month, so its only element is the balance at that month's end.
  const int at = MonthIndex(year, month);
  return WideCents(BalanceSeries(f, bank, at, at).at(0));
}

// The balance runs 50000, 70000 after June, 40000 after December, then 39000 and 38500 in 2000.
// Had the forward in trans.fil counted too, January 2000 would show 79000.
TEST(BalanceSeries, AcrossAYearEndArchiveAnd1999To2000) {
  ScopedTempDir dir;
  WriteHousehold("");
  // The 1998 archive is gone: the Balance Forward at the head of the 1999
  // archive stands for it and counts. The one in trans.fil sums up the
  // 1999 archive, which is here, and does not.
  WriteFile("trans.a99", BalanceForward("99", 50000, '1') +
                             Cleared(Trans("061599", "Pay", 20000, 'D', '1', "IN")) +
                             Cleared(Trans("121099", "Rent", 30000, 'C', '1', "02")));
  // Replaces the empty trans.fil from WriteHousehold. The old check has category ZZ like a forward
  // but is an ordinary record, so its 5.00 must be taken off.
  WriteFile("trans.fil", BalanceForward("00", 40000, '1') +
                             Trans("011500", "Shop", 1000, 'C', '1', "01") +
                             Trans("031500", "Old check", 500, 'S', '1', "ZZ"));
  ScriptHost host;
  const ChartFigures f = Gather(host, {ChartKind::kBalance, 2000, 0, '1'});
  EXPECT_EQ(BalanceCents(f, 1999, 1), 50000);
  EXPECT_EQ(BalanceCents(f, 1999, 6), 70000);
  EXPECT_EQ(BalanceCents(f, 1999, 12), 40000);
  EXPECT_EQ(BalanceCents(f, 2000, 1), 39000);
  EXPECT_EQ(BalanceCents(f, 2000, 3), 38500);
  // The arrays are indexed from bank 1, so slot 0 is bank 1. The forward's own month counts as the
  // first one.
  EXPECT_EQ(f.firstOfBank[0], MonthIndex(1999, 1));
  EXPECT_EQ(f.lastOfBank[0], MonthIndex(2000, 3));
}

// A forward that counts replaces the balance so far and is not added to it. With 1998 missing, the
// 30000 at the head of 1999 takes the place of the 10000 from 1997, and the year's deposit of
// 30000 makes 60000.
TEST(BalanceSeries, ForwardsCountOnlyWhereTheirArchiveIsMissing) {
  struct Case {
    const char* what;
    bool a97, a98, a99;
    int64_t end1999, end2000;
  } cases[] = {
      // trans.fil alone: its Balance Forward (for 1999) is all there is.
      {"no archives", false, false, false, 0, 60000 + 700},
      {"every archive", true, true, true, 60000, 60000 + 700},
      // 1998 missing: the 1999 archive's forward replaces what 1997 held.
      {"a gap at 1998", true, false, true, 60000, 60000 + 700},
      // 1999 missing: trans.fil's forward replaces 1997 and 1998.
      {"a gap at 1999", true, true, false, 30000, 60000 + 700},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that no archive of an earlier case is found.
    ScopedTempDir dir;
    WriteHousehold("");
    // Each year: a cleared deposit of 100.00 x year's last digit... kept
    // simple: 1997 +100.00, 1998 +200.00, 1999 +300.00; every forward
    // carries the running cleared balance.
    if (c.a97) WriteFile("trans.a97", Cleared(Trans("050597", "Pay", 10000, 'D', '1', "IN")));
    if (c.a98) {
      WriteFile("trans.a98", BalanceForward("98", 10000, '1') +
                                 Cleared(Trans("050598", "Pay", 20000, 'D', '1', "IN")));
    }
    if (c.a99) {
      WriteFile("trans.a99", BalanceForward("99", 30000, '1') +
                                 Cleared(Trans("050599", "Pay", 30000, 'D', '1', "IN")));
    }
    WriteFile("trans.fil",
              BalanceForward("00", 60000, '1') + Trans("050500", "Pay", 700, 'D', '1', "IN"));
    ScriptHost host;
    const ChartFigures f = Gather(host, {ChartKind::kBalance, 2000, 0, '1'});
    // Without archives the forward is dated January 2000, so the end of 1999 is still zero.
    EXPECT_EQ(BalanceCents(f, 1999, 12), c.end1999) << c.what;
    EXPECT_EQ(BalanceCents(f, 2000, 12), c.end2000) << c.what;
  }
}

// The expected balances come from reading trans.fil again with CountTransaction. The forward of
// -25.00 brings a complement amount into both sums.
TEST(BalanceSeries, AgreesWithTheBankSummary) {
  ScopedTempDir dir;
  WriteHousehold(FourMonths() + BalanceForward("26", -2500, '2'));
  ScriptHost host;
  // The choice names bank 1, but the figures hold the series of both banks, so one gathering
  // serves the loop below.
  const ChartFigures f = Gather(host, {ChartKind::kBalance, 2026, 0, '1'});
  BankBalances sums;
  ClearBankBalances(sums);
  TransactionSource trans;
  ASSERT_EQ(trans.Open(host.Files(), "trans.fil"), OpenResult::kOk);
  TransactionRecord r;
  while (trans.Next(r)) CountTransaction(r, OtherTypes::kPassedOver, sums);
  for (char bank : {'1', '2'}) {
    WideTotal expected;
    // Both sides keep totals in the same digits, so the bytes can be copied over as they are.
    std::memcpy(expected.digits, sums.balance[bank - '1'], kWideDigits);
    EXPECT_EQ(BalanceCents(f, 2026, 12, bank), WideCents(expected)) << bank;
  }
}

TEST(BalanceSeries, ManyAmountsInOneMonthAgreeWithTheBankSummary) {
  ScopedTempDir dir;
  // Hundreds of amounts in one bank and month (the sums gather many
  // before they carry), spaces among their digits, and negative forwards.
  std::string trans;
  // Even i go to bank 1 in March 2025 and odd i to bank 2 in March 2026, so each bank gets 350
  // amounts in one month. The types split as well: bank 1 gets C and I, bank 2 gets D and S.
  for (int i = 0; i < 700; ++i) {
    std::string r = Trans("0310" + std::string(i % 2 ? "26" : "25"), "Item", (i * 7919) % 999999999,
                          "CDIS"[i % 4], static_cast<char>('1' + i % 2), "01");
    // Eight records, i = 0, 89 and so on to 623, get a space in the amount.
    if (i % 89 == 0) r[45] = ' ';
    trans += r;
  }
  trans += BalanceForward("25", -123456, '1') + BalanceForward("26", -99, '2');
  WriteHousehold(trans);
  ScriptHost host;
  // Filled in by hand, because this test wants the balances and the net worth from one pass.
  ChartRequest request;
  request.balances = request.netWorth = true;
  ChartFigures f;
  std::string failed;
  ASSERT_EQ(GatherChartFigures(host, 50, request, f, &failed), ChartPassResult::kOk);
  // The two sums differ in how they treat other types: the balance series is compared with the one
  // that passes them over, the net worth with the one that adds them.
  BankBalances summary, worth;
  ClearBankBalances(summary);
  ClearBankBalances(worth);
  TransactionSource source;
  ASSERT_EQ(source.Open(host.Files(), "trans.fil"), OpenResult::kOk);
  TransactionRecord r;
  while (source.Next(r)) {
    CountTransaction(r, OtherTypes::kPassedOver, summary);
    CountTransaction(r, OtherTypes::kAdded, worth);
  }
  for (char bank : {'1', '2'}) {
    // The month lies after the last record, so the balance there takes in the whole file.
    const int at = MonthIndex(2026, 12);
    // Compares all the digits and not the cents, so a carry lost in any place shows.
    EXPECT_EQ(std::string(BalanceSeries(f, bank, at, at).at(0).digits, kWideDigits),
              std::string(summary.balance[bank - '1'], kWideDigits))
        << bank;
    EXPECT_EQ(std::string(f.netWorth.balance[bank - '1'], kWideDigits),
              std::string(worth.balance[bank - '1'], kWideDigits))
        << bank;
  }
  EXPECT_EQ(std::string(f.netWorth.total, kWideDigits), std::string(worth.total, kWideDigits));
}

TEST(YearReport, FileTextIsEscapedAndConverted) {
  // The byte 0x82 is é in code page 437 and has to come out as UTF-8, while the five characters
  // with a meaning in HTML become entities.
  EXPECT_EQ(HtmlText("Caf\x82 <b> & \"x\" 'y'"), "Café &lt;b&gt; &amp; &quot;x&quot; &#39;y&#39;");
  ScopedTempDir dir;
  WriteHousehold(FourMonths() + Trans("051526", "Caf\x82 & <Bar>", 1234, 'C', '1', "03"));
  WriteFile("bank.fil", BankFileBytes({"M\x81ller & <Sons>"}));
  ScriptHost host;
  Norva n(host);
  std::string page, failed;
  // The folder is put into the page as text, so it needs escaping just as the names from the files
  // do.
  ASSERT_EQ(MakeYearReport(n, 2026, "/home/a&b", &page, &failed), ChartPassResult::kOk);
  EXPECT_NE(page.find("Fun &amp; &lt;games&gt;"), std::string::npos);
  EXPECT_NE(page.find("Müller &amp; &lt;Sons&gt;"), std::string::npos);
  EXPECT_NE(page.find("Café income"), std::string::npos);
  EXPECT_NE(page.find("/home/a&amp;b"), std::string::npos);
  // Finding the escaped form once does not rule out a raw copy elsewhere in the page, so the raw
  // forms are searched for too.
  EXPECT_EQ(page.find("<Sons>"), std::string::npos);
  EXPECT_EQ(page.find("<games>"), std::string::npos);
  // Balance at the year's end (bank 1: every record of 2026) and the net
  // worth statement, made from the same pass.
  EXPECT_NE(page.find("N E T   W O R T H"), std::string::npos);
  // The net worth statement goes into the page, and nothing of it may reach the printer.
  EXPECT_TRUE(host.Printed().empty());
}

// With the date set to 15 January 2026 the screen opens on that month, or on that year for the
// charts of whole years. B goes from all banks through 1 and 2 and back; the balance chart has no
// view of all banks, so there BB returns to bank 1.
TEST(ChartScreen, KeysMoveTheMonthAndTheBankAndPrint) {
  const struct {
    const char* keys;
    ChartKind kind;
    int row;
    const char* shown;
  } cases[] = {
      {"", ChartKind::kSpending, 3, "Spending by category  January 2026"},
      {"", ChartKind::kSpending, 3, "All banks"},
      {"", ChartKind::kSpending, 1, "G02"},
      {"<PgDn>", ChartKind::kSpending, 3, "February 2026"},
      {"<PgUp>", ChartKind::kSpending, 3, "December 2025"},
      {"b", ChartKind::kSpending, 3, "Bank 1 Checking"},
      {"BBB", ChartKind::kSpending, 3, "All banks"},
      {"Y", ChartKind::kSpending, 3, "Spending by category  2026 "},
      {"Y<PgUp>", ChartKind::kSpending, 3, "Spending by category  2025 "},
      {"P", ChartKind::kSpending, 23, "Chart printed"},
      {"<PgUp>", ChartKind::kBudget, 3, "Budget against spending  December 2025"},
      {"<PgDn>", ChartKind::kIncome, 3, "Income against spending  2027"},
      {"", ChartKind::kBalance, 3, "Bank 1 Checking"},
      {"B", ChartKind::kBalance, 3, "Bank 2 Savings"},
      {"BB", ChartKind::kBalance, 3, "Bank 1 Checking"},
      {"<PgUp>", ChartKind::kBalance, 3, "2020-2025"},
  };
  for (const auto& c : cases) {
    ScopedTempDir dir;
    WriteHousehold(FourMonths());
    ScriptHost host(c.keys);
    host.SetDate({2026, 1, 15});
    Norva n(host);
    // Has to come before the chart screen, which takes its first month and year from the date read
    // here.
    ReadSystemDate(n);
    // The keys run out while the screen still waits for one, so the run does not end by itself and
    // the last picture stays on the host to be looked at.
    EXPECT_FALSE(testing::RunsToEnd([&] { RunChartScreen(n, c.kind); })) << c.keys;
    EXPECT_NE(host.Row(c.row).find(c.shown), std::string::npos)
        << c.keys << ": " << host.Row(c.row);
  }
}

TEST(ChartScreen, PrintsTheChartAsTextAndEscapeReturns) {
  ScopedTempDir dir;
  WriteHousehold(FourMonths());
  ScriptHost host("P<Esc>");
  host.SetDate({2026, 1, 15});
  Norva n(host);
  ReadSystemDate(n);
  // Here Escape leaves the screen, so the run does come to its end.
  EXPECT_TRUE(testing::RunsToEnd([&] { RunChartScreen(n, ChartKind::kSpending); }));
  const std::string printed = host.PrintedText();
  EXPECT_EQ(printed.find("C H A R T"), 0u);
  // The bar is printed in the same code page 437 bytes as on the canvas: 44 cells, since rent is
  // January's largest figure.
  EXPECT_NE(printed.find(" 02 Rent             " + std::string(44, '\xB2')), std::string::npos);
  EXPECT_EQ(printed.back(), '\f');
  // 2 header lines and 19 chart lines, each 80 characters and LF CR (the
  // blank one CR LF), and the form feed.
  EXPECT_EQ(printed.size(), 82u + 2u + 19u * 82u + 1u);
}

// Enter without a year takes the year of the date set below, 2026.
TEST(GraphsMenu, WritesTheYearlyReportIntoTheFolder) {
  const struct {
    const char* keys;
    const char* file;
  } cases[] = {
      {"W2025<Enter>", "report-2025.html"}, {"W<Enter>", "report-2026.html"},  // this year
  };
  for (const auto& c : cases) {
    ScopedTempDir dir;
    WriteHousehold(FourMonths());
    ScriptHost host(c.keys);
    host.SetDate({2026, 1, 15});
    Norva n(host);
    ReadSystemDate(n);
    EXPECT_FALSE(testing::RunsToEnd([&] { RunGraphsMenu(n); }));
    EXPECT_NE(host.Row(23).find(std::string(c.file) + " written"), std::string::npos)
        << host.Row(23);
    const std::string page = testing::ReadFile(c.file);
    // With a start of 0, rfind can match only at the beginning, so this tests that the page starts
    // with the doctype.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << c.keys;
    EXPECT_NE(page.find(dir.path()), std::string::npos) << "the page names its folder";
    EXPECT_TRUE(host.Printed().empty());
  }
  // A year outside the charts' years is asked again.
  ScopedTempDir dir;
  WriteHousehold("");
  // After the refusal the menu waits for another year and the keys are used up, so the message is
  // still on the screen.
  ScriptHost host("W1850<Enter>");
  Norva n(host);
  EXPECT_FALSE(testing::RunsToEnd([&] { RunGraphsMenu(n); }));
  EXPECT_NE(host.Row(23).find("Year must be 1900 thru 2099"), std::string::npos) << host.Row(23);
  EXPECT_FALSE(testing::FileExists("report-1850.html"));
}

// Words that do not make a chart are refused: a two-digit year, month 13, a second folder, an
// option without its value, or a month for the income chart, which covers a whole year. Bank 0
// means all banks inside the program but cannot be typed; leaving the option out gives it, except
// for balance, which starts at bank 1.
TEST(ChartCommand, ParsesItsWords) {
  struct Case {
    std::vector<std::string> args;
    ChartCommandLine::Action action;
    ChartKind kind;
    int year, month;
    char bank;
    std::string folder;
  } cases[] = {
      {{"spending", "--year", "2026", "--month", "3"},
       ChartCommandLine::Action::kChart,
       ChartKind::kSpending,
       2026,
       3,
       '0',
       ""},
      {{"budget", "--month=12", "--bank", "2", "books"},
       ChartCommandLine::Action::kChart,
       ChartKind::kBudget,
       2000,
       12,
       '2',
       "books"},
      {{"balance"}, ChartCommandLine::Action::kChart, ChartKind::kBalance, 2000, 1, '1', ""},
      {{"income", "--help"}, ChartCommandLine::Action::kHelp, ChartKind::kIncome, 2000, 1, '0', ""},
      {{}, ChartCommandLine::Action::kBad, ChartKind::kSpending, 2000, 1, '0', ""},
      {{"pie"}, ChartCommandLine::Action::kBad, ChartKind::kSpending, 2000, 1, '0', ""},
      {{"income", "--month", "3"},
       ChartCommandLine::Action::kBad,
       ChartKind::kIncome,
       2000,
       3,
       '0',
       ""},
      {{"spending", "--year", "26"},
       ChartCommandLine::Action::kBad,
       ChartKind::kSpending,
       2000,
       1,
       '0',
       ""},
      {{"spending", "--month", "13"},
       ChartCommandLine::Action::kBad,
       ChartKind::kSpending,
       2000,
       1,
       '0',
       ""},
      {{"spending", "--bank", "0"},
       ChartCommandLine::Action::kBad,
       ChartKind::kSpending,
       2000,
       1,
       '0',
       ""},
      {{"spending", "a", "b"},
       ChartCommandLine::Action::kBad,
       ChartKind::kSpending,
       2000,
       1,
       '0',
       "a"},
      {{"spending", "--year"},
       ChartCommandLine::Action::kBad,
       ChartKind::kSpending,
       2000,
       1,
       '0',
       ""},
  };
  for (const Case& c : cases) {
    const ChartCommandLine line = ParseChartCommandLine(c.args);
    std::string words;
    for (const std::string& a : c.args) words += a + " ";
    EXPECT_EQ(line.action, c.action) << words;
    // For help and for bad input only the action is compared; the other columns of those rows are
    // not checked.
    if (c.action != ChartCommandLine::Action::kChart) continue;
    EXPECT_EQ(line.choice.kind, c.kind) << words;
    // Without --year the 2000 in the table is only a filler, so the year is compared just where
    // one was given.
    if (line.haveYear) {
      EXPECT_EQ(line.choice.year, c.year) << words;
    }
    EXPECT_EQ(line.choice.month, c.month) << words;
    EXPECT_EQ(line.choice.bank, c.bank) << words;
    EXPECT_EQ(line.folder, c.folder) << words;
  }
}

}  // namespace
}  // namespace norva
