// Date sort of a generated trans.fil of 64-byte records, the largest sort
// the program runs, at 100,000 and 1,000,000 records (NORVA_BENCH_RECORDS
// sets the larger count). BM_LineSortTool runs
// the system's `sort` on the same records written one per line, with the
// same key (year, then month and day) and stable, as a yardstick, and BM_Cat
// reads the file with `cat`, the floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "console/sort.h"
#include "host/script_host.h"
#include "host/test_support.h"

namespace norva {
namespace {

constexpr int kRecordLength = 64;

// Records shaped like transactions: date mmddyy, check number, payee,
// amount, category, bank; dates spread over ten years, so keys repeat.
// Written to `name` in pieces (and, with `lines`, one record per line), so
// that building the file does not raise the memory of the run.
void WriteTransactions(const char* name, int64_t count, bool lines) {
  std::mt19937 random(1990);
  std::FILE* out = std::fopen(name, "wb");
  if (out == nullptr) return;
  char record[kRecordLength + 1];
  for (int64_t i = 0; i < count; ++i) {
    auto pick = [&random](unsigned below) { return static_cast<unsigned>(random() % below); };
    std::snprintf(record, sizeof record, "%02u%02u%02u%05dPAYEE %024u%09u%-2u1C          ",
                  1 + pick(12), 1 + pick(28), (85 + pick(10)) % 100, static_cast<int>(i % 100000),
                  static_cast<unsigned>(random()), pick(1000000000), pick(100));
    std::fwrite(record, 1, kRecordLength, out);
    if (lines) std::fputc('\n', out);
  }
  std::fclose(out);
}

// The records sorted: 100,000, and 1,000,000 or NORVA_BENCH_RECORDS.
const int64_t kLargeCount = testing::BenchmarkRecords(1000000);

void BM_DateSortTransFil(benchmark::State& state) {
  testing::ScopedTempDir dir;
  WriteTransactions("trans.src", state.range(0), false);
  ScriptHost host;
  Norva n(host);
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::copy_file("trans.src", "trans.fil",
                               std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    char status = kSortDateMode;
    SortFile(n, "trans.fil", "trans.bkp", kRecordLength, 0, 6, status);
    if (status != kSortDone) state.SkipWithError("sort failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DateSortTransFil)
    ->Arg(100000)
    ->Arg(kLargeCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LineSortTool(benchmark::State& state) {
  testing::ScopedTempDir dir;
  WriteTransactions("trans.txt", state.range(0), true);
  for (auto _ : state) {
    if (std::system("LC_ALL=C sort -s -k1.5,1.6 -k1.1,1.4 trans.txt -o sorted.txt") != 0) {
      state.SkipWithError("sort tool failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LineSortTool)
    ->Arg(100000)
    ->Arg(kLargeCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// `cat trans.fil > /dev/null` of the same records: the floor.
void BM_Cat(benchmark::State& state) {
  testing::ScopedTempDir dir;
  WriteTransactions("trans.fil", state.range(0), false);
  for (auto _ : state) {
    if (!testing::CatToNowhere("trans.fil")) state.SkipWithError("cat failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Cat)->Arg(100000)->Arg(kLargeCount)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace norva

BENCHMARK_MAIN();
