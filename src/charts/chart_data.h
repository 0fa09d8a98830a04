// The figures behind the charts and the yearly report, gathered in one
// pass over trans.fil and its year-end archives (each read once), and the
// pure arithmetic that turns them into bars and columns.
//
// Sums are the program's own: a category's spending is what the category
// summary adds for it (CategorySummaryTable::Count: every amount under the
// code, whatever its type) over the records of the chosen month or year;
// income and spending of a month split by type (D and I in, C and S out);
// a balance follows the sign rule of the bank summary (D and I add, C and
// S subtract, other letters are passed over). Years are four-digit by the
// century rule. Balance Forward records are left out of spending and
// income; in a balance a Balance Forward counts only when the archive it
// sums up is not in the folder, and then in place of everything the older
// archives in the folder already counted for its bank, so that nothing is
// counted twice. Money stays in digit strings (WideTotal), summed place by
// place; only the geometry of a bar is worked out in whole cents. A month
// without a number (00, 13) counts in a balance at its year's end; a date
// whose year is not two digits counts in no chart.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/digit_string.h"
#include "console/norva.h"
#include "household/bank_balances.h"
#include "household/files.h"

namespace norva {

// A sum the charts keep: a wide digit string (WideAmount: 18 digits, 2
// decimals, ten's complement), zero at first, added to by 9-digit amounts
// as they lie in the records and by other sums.
struct WideTotal {
  char digits[kWideDigits];
  WideTotal() { std::memset(digits, '0', sizeof digits); }
  void Add(const char* amount) { AddToWide(amount, digits); }
  void Subtract(const char* amount) { SubtractFromWide(amount, digits); }
  void Add(const WideTotal& other) { WideAmountRef::At(digits) += WideAmount::At(other.digits); }
  void Subtract(const WideTotal& other) {
    WideAmountRef::At(digits) -= WideAmount::At(other.digits);
  }
};

enum class ChartKind { kSpending, kBudget, kIncome, kBalance };

// What a chart shows.
struct ChartChoice {
  ChartKind kind = ChartKind::kSpending;
  int year = 2000;  // four digits
  int month = 1;    // 1..12; 0 for the whole year (spending only)
  char bank = '0';  // '1'..'9', or '0' for every bank (never for the balance)
};

// The first and last four-digit year the balance series covers.
inline constexpr int kFirstChartYear = 1900;
inline constexpr int kLastChartYear = 2099;
inline constexpr int kChartMonths = (kLastChartYear - kFirstChartYear + 1) * 12;

// One category with its spending in the period and its budget (the
// month's, or the twelve added for a whole year), both 2 decimals.
struct CategoryFigure {
  char code[2];
  char description[30];
  WideTotal spent;
  WideTotal budget;
};

// Income (D, I) and spending (C, S) of one month.
struct MonthFlow {
  WideTotal in;
  WideTotal out;
};

// What one pass gathers. The balance part holds every bank's change in
// each month from January 1900 to December 2099 (flat, allocated once),
// from which any bank's month-end balances follow.
struct ChartFigures {
  std::vector<CategoryFigure> categories;  // tcode.fil order
  std::array<MonthFlow, 12> flows{};       // of the year, January first
  // change[m][bank - 1]: month m counted from January 1900.
  std::vector<std::array<WideTotal, kBankCount>> change;
  int firstMonth = -1, lastMonth = -1;  // with any record of any bank; -1 when none
  std::array<int, kBankCount> firstOfBank{}, lastOfBank{};  // -1 when none
  BankBalances netWorth{};        // trans.fil alone, other letters added (net worth)
  bool haveTransactions = false;  // trans.fil was there
};

enum class ChartPassResult { kOk, kOpenFailed, kNoStorage };

// What the pass is asked for; the pass reads only the files it needs
// (archives only for the balance, or those that may hold the year).
struct ChartRequest {
  int year = 2000;  // categories and flows: this year only
  int month = 0;    // categories: 1..12, or 0 for the whole year
  char bank = '0';  // categories and flows: '0' every bank
  bool categories = false;
  bool flows = false;
  bool balances = false;
  bool netWorth = false;
};

// Reads tcode.fil (when categories are asked for), the archives and
// trans.fil once each. Missing files read as empty. On kOpenFailed
// *failedFile names the file that is there but would not open.
ChartPassResult GatherChartFigures(Host& host, int pivot, const ChartRequest& request,
                                   ChartFigures& figures, std::string* failedFile);

// ---------------------------------------------------------------------------
// The arithmetic of the pictures.

// A digit string of kWideDigits digits (2 decimals) as whole cents.
int64_t WideCents(const WideTotal& value);

// Cells of a bar of `value` on a scale where `max` fills `width` cells:
// rounded to the nearest cell, at least one for any value above zero, none
// for zero or below; `max` itself is exactly `width`.
int BarCells(int64_t value, int64_t max, int width);

// The categories a spending chart shows: those with spending other than
// zero, largest first (equal ones in file order).
std::vector<CategoryFigure> SpendingOrder(const std::vector<CategoryFigure>& all);
// The categories of a budget chart: those with a budget or spending, in
// the order of SpendingOrder.
std::vector<CategoryFigure> BudgetOrder(const std::vector<CategoryFigure>& all);

// The three parts of a budget bar of `width` cells at full scale `max`:
// spending within the budget, the budget not spent, spending over it.
struct BudgetBar {
  int within = 0;
  int unspent = 0;
  int over = 0;
};
BudgetBar BudgetBarCells(int64_t spent, int64_t budget, int64_t max, int width);

// The balances of `bank` ('1'..'9', or '0' for every bank together) at the
// end of each month from `from` to `to` (month indexes, from <= to).
std::vector<WideTotal> BalanceSeries(const ChartFigures& figures, char bank, int from, int to);

// The month index of a year and month (1..12).
constexpr int MonthIndex(int year, int month) { return (year - kFirstChartYear) * 12 + month - 1; }

}  // namespace norva
