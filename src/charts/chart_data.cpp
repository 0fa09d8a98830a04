#include "charts/chart_data.h"

#include <algorithm>
#include <cstring>

#include "console/dates.h"
#include "console/digits.h"
#include "household/archives.h"
#include "household/category_summary.h"
#include "household/record_source.h"

namespace norva {
namespace {

// The four-digit year of a stored date, or -1 when its year bytes are not
// digits.
int YearOf(const char* date, int pivot) {
  if (date[4] < '0' || date[4] > '9' || date[5] < '0' || date[5] > '9') return -1;
  return FullYear((date[4] - '0') * 10 + (date[5] - '0'), pivot);
}

// The month 1..12 of a stored date, or 0 when it names none.
int MonthOf(const char* date) {
  if (date[0] < '0' || date[0] > '9' || date[1] < '0' || date[1] > '9') return 0;
  const int m = (date[0] - '0') * 10 + (date[1] - '0');
  return m >= 1 && m <= 12 ? m : 0;
}

// Whole-dollar budget digits (7, spaces read as zero) as a wide amount.
WideTotal BudgetAmount(const char* digits) {
  WideTotal t;
  for (int i = 0; i < 7; ++i) {
    t.digits[kWideDigits - 9 + i] = static_cast<char>('0' + (digits[i] & 0x0F) % 10);
  }
  return t;
}

class Pass {
 public:
  Pass(int pivot, const ChartRequest& request, ChartFigures& figures, CategorySummaryTable* table)
      : pivot_(pivot), request_(request), f_(figures), table_(table) {
    if (request.balances) f_.change.assign(kChartMonths, {});
    f_.firstOfBank.fill(-1);
    f_.lastOfBank.fill(-1);
    ClearBankBalances(f_.netWorth);
    archived_.fill(false);
  }

  void MarkArchived(int yy) { archived_[static_cast<size_t>(yy)] = true; }

  // One file of transactions; `archive` for a trans.aYY.
  void Read(TransactionSource& source, bool archive) {
    const std::array<WideTotal, kBankCount> before = archiveCounted_;
    TransactionRecord r;
    while (source.Next(r)) {
      if (IsDeletedRecord(&r)) continue;
      if (!archive && request_.netWorth) CountTransaction(r, OtherTypes::kAdded, f_.netWorth);
      const bool forward = IsBalanceForward(r);
      if (!forward) Period(r);
      if (request_.balances) Balance(r, forward, archive, before);
    }
  }

 private:
  // Categories and flows of the requested period.
  void Period(const TransactionRecord& r) {
    if (!request_.categories && !request_.flows) return;
    if (request_.bank != '0' && r.bankNumber != request_.bank) return;
    if (YearOf(r.date, pivot_) != request_.year) return;
    const int month = MonthOf(r.date);
    if (request_.categories && (request_.month == 0 || month == request_.month)) table_->Count(r);
    if (request_.flows && month != 0) {
      MonthFlow& flow = f_.flows[static_cast<size_t>(month - 1)];
      if (AddsToBalance(r.type)) {
        flow.in.Add(r.amount);
      } else if (SubtractsFromBalance(r.type)) {
        flow.out.Add(r.amount);
      }
    }
  }

  void Balance(const TransactionRecord& r, bool forward, bool archive,
               const std::array<WideTotal, kBankCount>& before) {
    if (r.bankNumber < '1' || r.bankNumber > '9') return;
    const bool adds = AddsToBalance(r.type);
    if (!adds && !SubtractsFromBalance(r.type)) return;
    const int year = YearOf(r.date, pivot_);
    if (year < kFirstChartYear || year > kLastChartYear) return;
    // A date without a month counts at its year's end.
    const int month = MonthOf(r.date);
    const int at = MonthIndex(year, month == 0 ? 12 : month);
    const size_t bank = static_cast<size_t>(r.bankNumber - '1');
    WideTotal amount;
    if (adds) {
      amount.Add(r.amount);
    } else {
      amount.Subtract(r.amount);
    }
    if (forward) {
      if (archived_[static_cast<size_t>(ClosedYearOf(r))]) return;
      // It sums up every cleared record of the years it closes, which
      // includes whatever the older archives here hold.
      amount.Subtract(before[bank]);
    }
    f_.change[static_cast<size_t>(at)][bank].Add(amount);
    if (archive) archiveCounted_[bank].Add(amount);
    Extend(f_.firstMonth, f_.lastMonth, at);
    Extend(f_.firstOfBank[bank], f_.lastOfBank[bank], at);
  }

  static void Extend(int& first, int& last, int at) {
    if (first < 0 || at < first) first = at;
    if (last < 0 || at > last) last = at;
  }

  const int pivot_;
  const ChartRequest& request_;
  ChartFigures& f_;
  CategorySummaryTable* table_;
  std::array<bool, 100> archived_;
  std::array<WideTotal, kBankCount> archiveCounted_{};
};

}  // namespace

ChartPassResult GatherChartFigures(Host& host, int pivot, const ChartRequest& request,
                                   ChartFigures& figures, std::string* failedFile) {
  figures = ChartFigures{};
  FileSystem& fs = host.Files();
  CategorySummaryTable table;
  if (request.categories) {
    const char* failed = nullptr;
    switch (LoadSummaryCategories(host, table, &failed)) {
      case SummaryResult::kOk:
        break;
      case SummaryResult::kNoStorage:
        return ChartPassResult::kNoStorage;
      case SummaryResult::kOpenFailed:
        *failedFile = failed;
        return ChartPassResult::kOpenFailed;
    }
  }
  Pass pass(pivot, request, figures, request.categories ? &table : nullptr);
  const std::vector<std::string> archives = ArchiveNames(fs, pivot);
  for (const std::string& name : archives) pass.MarkArchived(ArchiveYear(name));
  const bool periodOnly = !request.balances;
  for (const std::string& name : archives) {
    // An archive holds records of its year and earlier ones only.
    if (periodOnly && FullYear(ArchiveYear(name), pivot) < request.year) continue;
    TransactionSource source;
    const OpenResult opened = source.Open(fs, name.c_str());
    if (opened == OpenResult::kFailed) {
      *failedFile = name;
      return ChartPassResult::kOpenFailed;
    }
    pass.Read(source, true);
  }
  TransactionSource trans;
  const OpenResult opened = trans.Open(fs, kTransactionFileName);
  if (opened == OpenResult::kFailed) {
    *failedFile = kTransactionFileName;
    return ChartPassResult::kOpenFailed;
  }
  figures.haveTransactions = opened == OpenResult::kOk;
  pass.Read(trans, false);

  if (request.categories) {
    for (const SummaryEntry& e : table.Entries()) {
      CategoryFigure c;
      std::memcpy(c.code, e.code, sizeof c.code);
      std::memcpy(c.description, e.description, sizeof c.description);
      c.spent.Add(e.actualTotal);
      if (request.month == 0) {
        for (const auto& budget : e.monthlyBudget) c.budget.Add(BudgetAmount(budget));
      } else {
        c.budget = BudgetAmount(e.monthlyBudget[request.month - 1]);
      }
      figures.categories.push_back(c);
    }
  }
  return ChartPassResult::kOk;
}

int64_t WideCents(const WideTotal& value) {
  int64_t v = 0;
  for (char c : value.digits) v = v * 10 + ((c & 0x0F) % 10);
  // Ten's complement over kWideDigits places: a leading 9 is negative.
  constexpr int64_t kModulus = 1000000000000000000;  // 10^18
  static_assert(kWideDigits == 18);
  return value.digits[0] == '9' ? v - kModulus : v;
}

int BarCells(int64_t value, int64_t max, int width) {
  if (value <= 0 || max <= 0 || width <= 0) return 0;
  if (value >= max) return width;
  const __int128 scaled =
      (static_cast<__int128>(value) * width * 2 + max) / (static_cast<__int128>(max) * 2);
  return std::clamp(static_cast<int>(scaled), 1, width);
}

std::vector<CategoryFigure> SpendingOrder(const std::vector<CategoryFigure>& all) {
  std::vector<CategoryFigure> shown;
  for (const CategoryFigure& c : all) {
    if (WideCents(c.spent) != 0) shown.push_back(c);
  }
  std::stable_sort(shown.begin(), shown.end(),
                   [](const CategoryFigure& a, const CategoryFigure& b) {
                     return WideCents(a.spent) > WideCents(b.spent);
                   });
  return shown;
}

std::vector<CategoryFigure> BudgetOrder(const std::vector<CategoryFigure>& all) {
  std::vector<CategoryFigure> shown;
  for (const CategoryFigure& c : all) {
    if (WideCents(c.spent) != 0 || WideCents(c.budget) != 0) shown.push_back(c);
  }
  std::stable_sort(shown.begin(), shown.end(),
                   [](const CategoryFigure& a, const CategoryFigure& b) {
                     return WideCents(a.spent) > WideCents(b.spent);
                   });
  return shown;
}

BudgetBar BudgetBarCells(int64_t spent, int64_t budget, int64_t max, int width) {
  BudgetBar bar;
  const int spentCells = BarCells(spent, max, width);
  const int budgetCells = BarCells(budget, max, width);
  if (spent <= budget) {
    bar.within = spentCells;
    bar.unspent = budgetCells - spentCells;
  } else {
    // The budget's own cells stay "within"; what passes them is over, at
    // least one cell so that an overrun always shows.
    bar.within = std::min(budgetCells, spentCells);
    bar.over = std::max(spentCells - bar.within, 1);
    if (bar.within + bar.over > width) bar.within = width - bar.over;
  }
  return bar;
}

std::vector<WideTotal> BalanceSeries(const ChartFigures& figures, char bank, int from, int to) {
  std::vector<WideTotal> series;
  if (figures.change.empty() || from > to) return series;
  WideTotal running;
  for (int m = 0; m <= to; ++m) {
    const auto& changes = figures.change[static_cast<size_t>(m)];
    if (bank == '0') {
      for (const WideTotal& c : changes) running.Add(c);
    } else {
      running.Add(changes[static_cast<size_t>(bank - '1')]);
    }
    if (m >= from) series.push_back(running);
  }
  return series;
}

}  // namespace norva
