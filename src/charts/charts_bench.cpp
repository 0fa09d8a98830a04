// Each chart and the yearly report over a generated trans.fil of 1,000,000
// records (years 2020-2026, nine banks, twenty categories), against a
// minimal one-pass reader that reads the file in 64 KiB pieces and looks at
// each record's bank byte, and the same pass through RecordSource. The counters give the peak
// resident memory (flat: it does not grow with the file).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "charts/chart_draw.h"
#include "charts/year_report.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "household/bench_files.h"
#include "household/files.h"
#include "household/record_source.h"

namespace norva {
namespace {

// The year spread in Household divides by this count, so the seven years stay evenly filled if it
// changes.
constexpr int64_t kRecords = 1000000;

// The files are written under relative names, so dir_ is declared first: its folder must exist
// before the constructor's body writes, and it lasts as long as this object.
class Household {
 public:
  Household() : fs_(NewPosixFileSystem()) {
    testing::WriteFile(kBankFileName, testing::NineBanksFile());
    testing::WriteFile(kCategoryFileName, testing::CategoriesFile(20, "Category "));
    testing::WriteTransactionsInPieces(*fs_, kRecords, [&](uint64_t i) {
      TransactionRecord r = BlankTransaction();
      char date[7];
      // i * 7 / kRecords runs from 0 to 6, so the years go from 20 to 26 in file order: record 0
      // is in 2020, record 999,999 in 2026. Days stop at 28, which makes the date valid in
      // February too.
      std::snprintf(date, sizeof date, "%02d%02d%02d", static_cast<int>(1 + i % 12),
                    static_cast<int>(1 + i % 28), static_cast<int>(20 + i * 7 / kRecords));
      std::memcpy(r.date, date, 6);
      const std::string payee = "Grocery Store";
      std::memcpy(r.description, payee.data(), payee.size());
      std::snprintf(r.amount, sizeof r.amount + 1, "%09d", static_cast<int>(i % 500000));
      r.type = "CCDIS"[i % 5];
      // Codes run from 10 to 31, always two digits. That is 22 codes for 20 categories, so some
      // records match no category and the lookup that fails is timed as well.
      std::memcpy(r.categoryCode, std::to_string(10 + i % 22).data(), 2);
      r.bankNumber = static_cast<char>('1' + i % kBankCount);
      return r;
    });
  }

 private:
  testing::ScopedTempDir dir_;
  std::unique_ptr<FileSystem> fs_;
};

// The static is built on the first call and kept for the process. Each benchmark calls this before
// its timed loop, so writing the million records is never timed.
Household& TheHousehold() {
  static Household household;
  return household;
}

void BM_Chart(benchmark::State& state, ChartKind kind) {
  TheHousehold();
  ScriptHost host;
  const ChartChoice choice{kind, 2025, kind == ChartKind::kBudget ? 3 : 0,
                           kind == ChartKind::kBalance ? '1' : '0'};
  for (auto _ : state) {
    // New figures for each pass, so that no sums carry over from the one before.
    ChartFigures figures;
    std::string failed;
    GatherChartFigures(host, 50, RequestFor(choice), figures, &failed);
    ChartCanvas canvas;
    DrawChart(choice, figures, ChartBanks{}, ChartColours(kColourOff), canvas);
    benchmark::DoNotOptimize(canvas);
  }
  state.counters["peak_MB"] = testing::PeakResidentMegabytes();
}

void BM_YearReport(benchmark::State& state) {
  TheHousehold();
  ScriptHost host;
  Norva n(host);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string page, failed;
    MakeYearReport(n, 2025, ".", &page, &failed);
    bytes = page.size();
  }
  state.counters["page_bytes"] = static_cast<double>(bytes);
  state.counters["peak_MB"] = testing::PeakResidentMegabytes();
}

void BM_MinimalReader(benchmark::State& state) {
  TheHousehold();
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  // 1024 records of 64 bytes make the 64 KiB piece, so a full read ends on a record boundary.
  std::vector<char> in(1024 * sizeof(TransactionRecord));
  int64_t perBank[10] = {};
  for (auto _ : state) {
    std::unique_ptr<File> file;
    fs->OpenForReading(kTransactionFileName, &file);
    int32_t got;
    while ((got = file->Read(in.data(), static_cast<uint32_t>(in.size()))) > 0) {
      // A tail shorter than a record is left out. The mask keeps the index within 0 to 7 for any
      // byte, so banks 8 and 9 share slots 0 and 1: the counts are there as work to time, not as
      // results.
      for (int32_t at = 0; at + 64 <= got; at += 64)
        ++perBank[in[static_cast<size_t>(at) + 59] & 7];
    }
    benchmark::DoNotOptimize(perBank);
  }
  state.counters["peak_MB"] = testing::PeakResidentMegabytes();
}

// The same pass through the program's own record reader (RecordSource),
// as every chart reads.
void BM_RecordSourcePass(benchmark::State& state) {
  TheHousehold();
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  int64_t perBank[10] = {};
  for (auto _ : state) {
    // A new source for each pass starts again at the first record.
    TransactionSource source;
    source.Open(*fs, kTransactionFileName);
    TransactionRecord r;
    while (source.Next(r)) ++perBank[r.bankNumber & 7];
    benchmark::DoNotOptimize(perBank);
  }
  state.counters["peak_MB"] = testing::PeakResidentMegabytes();
}

BENCHMARK(BM_MinimalReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordSourcePass)->Unit(benchmark::kMillisecond);
// The middle word only names the run in the results; the kind after it is what BM_Chart receives.
BENCHMARK_CAPTURE(BM_Chart, spending, ChartKind::kSpending)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Chart, budget, ChartKind::kBudget)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Chart, income, ChartKind::kIncome)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Chart, balance, ChartKind::kBalance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearReport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norva

BENCHMARK_MAIN();
