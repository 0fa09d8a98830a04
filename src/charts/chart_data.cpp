#include "charts/chart_data.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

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

// A sum of 9-digit amounts (2 decimals, a leading 9 negative) kept as nine
// decimal columns: each amount adds its digits to the columns without
// carrying, and the carries are made once, when the sum is read. The value
// of a character is its low four bits, as in the digit-string arithmetic,
// so for amounts of digits and spaces the result is exactly that of adding
// them one by one into a wide digit string (AddToWide). (A byte whose low
// bits pass 9, found only in a damaged file, counts here at its full value,
// where the place-by-place arithmetic carries at most one.) Exact for
// fewer than 2^59 amounts.
//
// The first eight columns are first gathered eight to a word, one byte
// each: a byte takes 17 digits of at most 15 before it could overflow, so
// every 17 amounts the bytes go out into the columns.
struct ColumnSum {
  uint64_t column[kAmountDigits] = {};
  uint64_t negatives = 0;  // amounts with a leading 9: each stands 10^9 lower
  uint64_t count = 0;
  uint64_t packed = 0;  // columns 0-7, a byte each, not yet in `column`
  int pending = 0;      // amounts in `packed`

  static constexpr int kPackedAmounts = 17;

  void Add(const char* amount) {
    uint64_t word;
    std::memcpy(&word, amount, sizeof word);
    packed += word & 0x0F0F0F0F0F0F0F0FULL;
    column[8] += static_cast<uint8_t>(amount[8]) & 0x0F;
    negatives += amount[0] == '9';
    ++count;
    if (++pending == kPackedAmounts) Unpack();
  }

  void Unpack() {
    for (int i = 0; i < 8; ++i) {
      // The byte of column i lies where the machine put amount[i].
      const int shift = std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i);
      column[i] += (packed >> shift) & 0xFF;
    }
    packed = 0;
    pending = 0;
  }

  // `total` plus (or less) this sum, in kWideDigits digits as AddToWide
  // and SubtractFromWide would leave it.
  void AddTo(WideTotal& total, bool subtract = false) {
    if (count == 0) return;
    Unpack();
    WideTotal up, down;
    // The columns carried: the amounts' unsigned sum.
    uint64_t carry = 0;
    for (int i = kWideDigits - 1; i >= 0; --i) {
      const int digit = i - (kWideDigits - kAmountDigits);
      const uint64_t place = carry + (digit >= 0 ? column[digit] : 0);
      up.digits[i] = static_cast<char>('0' + place % 10);
      carry = place / 10;
    }
    // Each negative amount widened has nine 9s in front, which is 10^9 less.
    uint64_t n = negatives;
    for (int i = kWideDigits - kAmountDigits - 1; i >= 0 && n > 0; --i, n /= 10) {
      down.digits[i] = static_cast<char>('0' + n % 10);
    }
    if (subtract) {
      total.Subtract(up);
      total.Add(down);
    } else {
      total.Add(up);
      total.Subtract(down);
    }
  }
};

// Money in and out of one bank in one month.
struct BalanceCell {
  ColumnSum in, out;
};

class Pass {
 public:
  Pass(int pivot, const ChartRequest& request, ChartFigures& figures, CategorySummaryTable* table)
      : pivot_(pivot), request_(request), f_(figures), table_(table) {
    if (request.balances) years_.resize(kChartMonths / 12);
    f_.firstOfBank.fill(-1);
    f_.lastOfBank.fill(-1);
    archived_.fill(false);
  }

  void MarkArchived(int yy) { archived_[static_cast<size_t>(yy)] = true; }

  // One file of transactions; `archive` for a trans.aYY.
  void Read(TransactionSource& source, bool archive) {
    const std::array<WideTotal, kBankCount> before = archiveCounted_;
    const bool period = request_.categories || request_.flows;
    TransactionRecord r;
    while (source.Next(r)) {
      if (IsDeletedRecord(&r)) continue;
      if (!archive && request_.netWorth) NetWorth(r);
      const int year = YearOf(r.date, pivot_);
      if (period && year == request_.year && !IsBalanceForward(r)) Period(r);
      if (request_.balances) Balance(r, year, archive, before);
    }
    if (archive) CountArchives();
  }

  // The sums read out into `figures` once every file has been read.
  void Finish() {
    for (int m = 0; m < 12; ++m) {
      flowIn_[m].AddTo(f_.flows[static_cast<size_t>(m)].in);
      flowOut_[m].AddTo(f_.flows[static_cast<size_t>(m)].out);
    }
    ClearBankBalances(f_.netWorth);
    for (size_t b = 0; b < kBankCount; ++b) {
      WideTotal balance;
      worthIn_[b].AddTo(balance);
      worthOut_[b].AddTo(balance, true);
      std::memcpy(f_.netWorth.balance[b], balance.digits, kWideDigits);
      AddDigitsNoCarry(balance.digits + kWideDigits - 1, f_.netWorth.total + kWideDigits - 1,
                       f_.netWorth.total + kWideDigits - 1, kWideDigits);
    }
    if (!request_.balances) return;
    f_.change.assign(kChartMonths, {});
    if (f_.firstMonth < 0) return;
    for (int m = f_.firstMonth; m <= f_.lastMonth; ++m) {
      for (size_t b = 0; b < kBankCount; ++b) {
        const auto& year = years_[static_cast<size_t>(m / 12)];
        if (!year) continue;
        BalanceCell& cell = (*year)[static_cast<size_t>(m % 12) * kBankCount + b];
        WideTotal& change = f_.change[static_cast<size_t>(m)][b];
        cell.in.AddTo(change);
        cell.out.AddTo(change, true);
      }
    }
    for (size_t b = 0; b < kBankCount; ++b) {
      for (const auto& [at, amount] : corrections_[b])
        f_.change[static_cast<size_t>(at)][b].Add(amount);
    }
  }

 private:
  // Categories and flows of the requested year.
  void Period(const TransactionRecord& r) {
    if (request_.bank != '0' && r.bankNumber != request_.bank) return;
    const int month = MonthOf(r.date);
    if (request_.categories && (request_.month == 0 || month == request_.month)) table_->Count(r);
    if (request_.flows && month != 0) {
      if (AddsToBalance(r.type)) {
        flowIn_[month - 1].Add(r.amount);
      } else if (SubtractsFromBalance(r.type)) {
        flowOut_[month - 1].Add(r.amount);
      }
    }
  }

  // Net worth's bank balances: trans.fil only, other letters added.
  void NetWorth(const TransactionRecord& r) {
    if (r.bankNumber < '1' || r.bankNumber > '9') return;
    const size_t b = static_cast<size_t>(r.bankNumber - '1');
    if (SubtractsFromBalance(r.type)) {
      worthOut_[b].Add(r.amount);
    } else {
      worthIn_[b].Add(r.amount);
    }
  }

  void Balance(const TransactionRecord& r, int year, bool archive,
               const std::array<WideTotal, kBankCount>& before) {
    if (r.bankNumber < '1' || r.bankNumber > '9') return;
    const bool adds = AddsToBalance(r.type);
    if (!adds && !SubtractsFromBalance(r.type)) return;
    if (year < kFirstChartYear || year > kLastChartYear) return;
    // A date without a month counts at its year's end.
    const int month = MonthOf(r.date);
    const int at = MonthIndex(year, month == 0 ? 12 : month);
    const size_t bank = static_cast<size_t>(r.bankNumber - '1');
    if (adds && IsBalanceForward(r)) {
      if (archived_[static_cast<size_t>(ClosedYearOf(r))]) return;
      // It sums up every cleared record of the years it closes, which
      // includes whatever the older archives here hold: it counts in
      // their place.
      WideTotal amount;
      amount.Add(r.amount);
      amount.Subtract(before[bank]);
      corrections_[bank].emplace_back(at, amount);
      if (archive) archiveForwards_[bank].Add(amount);
    } else {
      auto& cells = years_[static_cast<size_t>(at / 12)];
      if (!cells) cells = std::make_unique<YearCells>();
      BalanceCell& cell = (*cells)[static_cast<size_t>(at % 12) * kBankCount + bank];
      (adds ? cell.in : cell.out).Add(r.amount);
      if (archive) (adds ? archiveIn_ : archiveOut_)[bank].Add(r.amount);
    }
    Extend(f_.firstMonth, f_.lastMonth, at);
    Extend(f_.firstOfBank[bank], f_.lastOfBank[bank], at);
  }

  // What the archives read so far count for each bank.
  void CountArchives() {
    for (size_t b = 0; b < kBankCount; ++b) {
      WideTotal counted = archiveForwards_[b];
      archiveIn_[b].AddTo(counted);
      archiveOut_[b].AddTo(counted, true);
      archiveCounted_[b] = counted;
    }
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
  std::array<ColumnSum, 12> flowIn_{}, flowOut_{};
  std::array<ColumnSum, kBankCount> worthIn_{}, worthOut_{};
  // Each year's months, nine banks each, made when the year's first record
  // comes.
  using YearCells = std::array<BalanceCell, 12 * kBankCount>;
  std::vector<std::unique_ptr<YearCells>> years_;
  // Balance Forward records that count, with what they replace taken off.
  std::array<std::vector<std::pair<int, WideTotal>>, kBankCount> corrections_;
  std::array<ColumnSum, kBankCount> archiveIn_{}, archiveOut_{};
  std::array<WideTotal, kBankCount> archiveForwards_{};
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
  pass.Finish();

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
  // Months past the last one gathered change nothing: the balance stands.
  const int known = static_cast<int>(figures.change.size());
  for (int m = 0; m <= to; ++m) {
    if (m < known) {
      const auto& changes = figures.change[static_cast<size_t>(m)];
      if (bank == '0') {
        for (const WideTotal& c : changes) running.Add(c);
      } else if (bank >= '1' && bank <= '9') {
        running.Add(changes[static_cast<size_t>(bank - '1')]);
      }
    }
    if (m >= from) series.push_back(running);
  }
  return series;
}

}  // namespace norva
